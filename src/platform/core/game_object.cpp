/*
 * Keeps an object's active state and component list in step with its World. A change of the own
 * flag or of the parent's state is stored, reported to the World and then passed down the tree.
 */
#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace kestrel {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  // The transform is a direct member and does not pass through AttachComponent, so its owner and
  // life-cycle marks are set here.
  transform_.gameObject_ = this;
  transform_.born_ = true;
  transform_.awoken_ = true;
  transform_.started_ = true;
}

GameObject::~GameObject() = default;

void GameObject::setLayer(int l) { layer_ = l < 0 ? 0 : (l > 31 ? 31 : l); }

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_.parent();
  RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // Nothing changed here, so nothing below can change either: switching a child under an inactive
  // parent ends at this line.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  world_->OnActivationChanged(*this, now);
  // The callbacks may have changed the state again; children follow what holds now.
  std::vector<Transform*> kids = transform_.children();
  for (Transform* c : kids) c->gameObject().RefreshActiveInHierarchy(activeInHierarchy_);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> c, unsigned hooks) {
  // The owner must be set before OnComponentAdded, which receives the component.
  c->gameObject_ = this;
  c->hooks_ = hooks;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->OnComponentAdded(ref);
  return ref;
}

}  // namespace kestrel
