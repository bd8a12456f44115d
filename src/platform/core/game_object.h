/*
 * Stores an object's components and finds them by type, on the object itself, below it or above
 * it. AddComponent creates a component and hands it to AttachComponent, which stores it and
 * informs the World. The searches walk the transform tree and skip components that are waiting to
 * be destroyed. The accessors of Component at the end forward to the object that owns it.
 */
#pragma once
// A named thing in a scene: a transform plus components, with tag, layer and active flag.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace kestrel {

class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // Held by value, so an object has exactly one transform; it is not in components().
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  bool persistent() const { return persistent_; }

  // Adds a component. Its Awake and OnEnable run now when the object is active, or when
  // the enclosing build scope closes (so the builder can set fields first).
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  Component& AttachComponent(std::unique_ptr<Component> c, unsigned hooks);
  void RefreshActiveInHierarchy(bool parentActive);

  // Not owned; the World must outlive the object.
  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached result of the own flag and the parent's state, renewed by RefreshActiveInHierarchy.
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  uint64_t serial_ = 0;  // creation order
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// The reference stays valid when components_ grows, because the vector moves only the owning
// pointers. The hook mask is computed here, the last place that knows the concrete type T.
template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  AttachComponent(std::move(c), HookMaskOf<T>());
  return ref;
}

// Matches by dynamic_cast, so T may be a base class or an interface. With several matches the one
// added first wins.
template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_same_v<T, Transform>) {
    // The method is const but returns a mutable pointer, as it does for other components.
    return const_cast<Transform*>(&transform_);
  } else {
    for (const auto& c : components_)
      if (!c->destroyPending())
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyPending())
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  return out;
}

// Searches depth first, beginning with this object. Unless inactive ones are included, an inactive
// object ends the search of its whole branch.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* p = GetComponent<T>()) return p;
  for (Transform* child : transform_.children())
    if (T* p = child->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
  return nullptr;
}

// Uses the same order and the same cut at inactive objects, but collects every match: parent
// first, then each child's subtree in turn.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* p : GetComponents<T>()) out.push_back(p);
  for (Transform* child : transform_.children()) {
    auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

// Begins with this object and climbs until a transform has no parent. Active flags are not
// considered.
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* p = t->gameObject().GetComponent<T>()) return p;
  return nullptr;
}

// Defined here because the body needs the complete GameObject. The owner is set by
// AttachComponent, after construction, so a component's constructor cannot use these searches.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace kestrel
