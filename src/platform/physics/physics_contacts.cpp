// Contacts of a physics step: Bullet's manifolds read after the solve, de-duplicated per
// collider pair, compared with the last step and delivered as enter/stay/exit.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

namespace {
// Contact points closer than this count as touching (Bullet keeps points up to its margin).
constexpr float kTouchDistance = 0.01f;
}  // namespace


// Builds events_ by merging two lists sorted by key: this step's touching pairs and previous_.
// With previous {P, Q} and current {Q, R}, P gets Exit, Q gets Stay and R gets Enter. Deliver
// sends the events later.
void PhysicsWorld::GatherContacts() {
  touches_.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int nc = m->getNumContacts();
    if (nc == 0) continue;
    int best = 0;
    // The deepest point stands for the manifold, since distance is negative when shapes overlap.
    // If even that one is too far apart, the manifold does not count as touching.
    for (int k = 1; k < nc; ++k)
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
    const btManifoldPoint& pt = m->getContactPoint(best);
    if (pt.getDistance() > kTouchDistance) continue;
    ColliderRec* c0 = Resolve(m->getBody0(), pt.m_index0);
    ColliderRec* c1 = Resolve(m->getBody1(), pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const bool trigger = IsTriggerObject(m->getBody0()) || IsTriggerObject(m->getBody1());
    // The key is ordered by collider address, so a pair has the same key whichever body Bullet
    // lists first. The swapped flag remembers the original order for the normal's direction.
    const bool swapped = c1->c < c0->c;
    PairKey key{swapped ? c1->c : c0->c, swapped ? c0->c : c1->c, trigger};
    touches_.push_back({key, m, swapped});
  }
  // Sorting puts manifolds of the same pair side by side, to be grouped into one event, and gives
  // the order the merge below depends on.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

  current_.clear();
  events_.clear();
  size_t prevI = 0;
  for (size_t i = 0; i < touches_.size();) {
    size_t j = i;
    while (j < touches_.size() && touches_[j].key == touches_[i].key) ++j;
    const PairKey& key = touches_[i].key;
    current_.push_back(key);
    // Old keys smaller than the current one can no longer turn up in the sorted touches, so those
    // pairs have parted.
    while (prevI < previous_.size() && previous_[prevI] < key) {
      events_.push_back({Phase::Exit, previous_[prevI], {}, {}});
      ++prevI;
    }
    Phase phase = Phase::Enter;
    if (prevI < previous_.size() && previous_[prevI] == key) {
      phase = Phase::Stay;
      ++prevI;
    }
    Event e{phase, key, {}, {}};
    // Trigger callbacks receive only the other collider, so no contact data is gathered for them.
    if (!key.trigger) {
      FillCollision(e.forA, &touches_[i], j - i, true);
      FillCollision(e.forB, &touches_[i], j - i, false);
    }
    events_.push_back(std::move(e));
    i = j;
  }
  for (; prevI < previous_.size(); ++prevI) events_.push_back({Phase::Exit, previous_[prevI], {}, {}});
  // The pairs just seen, already in key order, become the list the next step compares with.
  std::swap(current_, previous_);
}

// Describes the contact as one side sees it: self receives the callback and other is what it met.
// The count touches from first must all share one key.
void PhysicsWorld::FillCollision(Collision& out, const Touch* first, size_t count, bool forA) {
  Collider* self = forA ? first->key.a : first->key.b;
  Collider* other = forA ? first->key.b : first->key.a;
  ColliderRec* otherRec = other->rec_;
  ColliderRec* selfRec = self->rec_;
  out.collider = other;
  out.rigidbody = otherRec && otherRec->owner ? otherRec->owner->rb : nullptr;
  out.gameObject = &other->gameObject();
  out.transform = &other->transform();
  Vector3 mid;
  for (size_t i = 0; i < count; ++i) {
    const Touch& t = first[i];
    // Is the receiver body0 of this manifold?
    const bool selfIs0 = (t.swapped ? t.key.b : t.key.a) == self;
    const btPersistentManifold* m = t.manifold;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      // A manifold accepted for its deepest point may still hold points that are too far apart.
      if (p.getDistance() > kTouchDistance) continue;
      // Bullet's normal points from body1 to body0.
      btVector3 n = selfIs0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
      // Halfway between the points on the two surfaces.
      Vector3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      out.contacts.push_back({point, FromBt(n), p.getDistance()});
      mid = point;
    }
  }
  // Velocity of the body at the contact point: linear part plus angular velocity crossed with the
  // offset from the centre of mass. A collider without a body counts as standing still.
  auto velAt = [&](ColliderRec* r) {
    if (!r || !r->owner) return Vector3{};
    // Velocities from before the solve: what the bodies met with.
    const BodyRec& b = *r->owner;
    return FromBt(b.preLinear + b.preAngular.cross(ToBt(mid) - b.body->getCenterOfMassPosition()));
  };
  out.relativeVelocity = velAt(selfRec) - velAt(otherRec);
}

// Forgets each pair that involves c, so no Exit follows for it in a later step. Pending events are
// blanked and not erased, because Deliver may be walking events_ by index at that moment.
void PhysicsWorld::PurgePairs(const Collider* c) {
  std::erase_if(previous_, [c](const PairKey& k) { return k.a == c || k.b == c; });
  for (Event& e : events_)
    if (e.key.a == c || e.key.b == c) e.key.a = e.key.b = nullptr;
}

namespace {
// The objects that hear about a collider's contacts: its own and its body's.
template <class F>
void ForReceivers(Collider* c, Rigidbody* body, F&& call) {
  // The second slot stays null when the body sits on the collider's own object, so that object is
  // not called twice.
  GameObject* objs[2] = {&c->gameObject(), body && &body->gameObject() != &c->gameObject() ? &body->gameObject() : nullptr};
  for (GameObject* go : objs) {
    if (!go || !go->activeInHierarchy()) continue;
    const auto& comps = go->components();
    // Walked by index with the size read again on each pass, as a callback may change the
    // component list.
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* comp = comps[i].get();
      if (comp->isActiveAndEnabled() && !comp->destroyPending()) call(*comp);
    }
  }
}
}  // namespace

void PhysicsWorld::Deliver() {
  for (size_t i = 0; i < events_.size(); ++i) {
    // Callbacks may remove colliders; PurgePairs then blanks their events.
    auto live = [&] {
      const Event& e = events_[i];
      return e.key.a && e.key.b && e.key.a->rec_ && e.key.b->rec_;
    };
    if (!live()) continue;
    Event& e = events_[i];
    const Phase ph = e.phase;
    Collider* a = e.key.a;
    Collider* b = e.key.b;
    // Both bodies are looked up before the first callback, while the records are known to exist.
    Rigidbody* bodyA = a->rec_->owner ? a->rec_->owner->rb : nullptr;
    Rigidbody* bodyB = b->rec_->owner ? b->rec_->owner->rb : nullptr;
    if (e.key.trigger) {
      auto send = [ph](Collider* other) {
        return [ph, other](Component& comp) {
          if (ph == Phase::Enter) comp.OnTriggerEnter(*other);
          else if (ph == Phase::Stay) comp.OnTriggerStay(*other);
          else comp.OnTriggerExit(*other);
        };
      };
      ForReceivers(a, bodyA, send(b));
      // The first side's callbacks may have removed either collider, so the pair is checked again
      // before the second side hears of it.
      if (live()) ForReceivers(b, bodyB, send(a));
      continue;
    }
    if (ph == Phase::Exit) {
      // GatherContacts leaves Exit events empty. They are filled here, after the live check, with
      // no contact points and zero relative velocity.
      e.forA = Collision{b, bodyB, &b->gameObject(), &b->transform(), {}, {}};
      e.forB = Collision{a, bodyA, &a->gameObject(), &a->transform(), {}, {}};
    }
    // Moved into locals, so the data handed to callbacks does not live in events_.
    Collision forA = std::move(e.forA), forB = std::move(e.forB);
    auto send = [ph](const Collision* col) {
      return [ph, col](Component& comp) {
        if (ph == Phase::Enter) comp.OnCollisionEnter(*col);
        else if (ph == Phase::Stay) comp.OnCollisionStay(*col);
        else comp.OnCollisionExit(*col);
      };
    };
    ForReceivers(a, bodyA, send(&forA));
    if (live()) ForReceivers(b, bodyB, send(&forB));
  }
  events_.clear();
}

}  // namespace kestrel
