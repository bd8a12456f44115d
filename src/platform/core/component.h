#pragma once
// Components: the unit of game behaviour. The world calls a component's hooks at fixed
// moments of the frame (see frame_order.md). Hooks are public virtuals; a component that
// overrides none of the per-frame hooks costs nothing per frame.
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/contact.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace kestrel {

class GameObject;
class Transform;
class Collider;
class World;
struct TypeInfo;
template <class T>
class Reflector;
// Defined in field_registry.h; instantiated where a type registers (KESTREL_REGISTER).
template <class T>
TypeInfo& EnsureTypeInfo();

enum Hook : unsigned {
  kHookStart = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookUpdate = 1u << 2,
  kHookLateUpdate = 1u << 3,
};

class Component : public Object {
 public:
  ~Component() override = default;

  virtual std::string_view typeName() const = 0;
  // Fields and operations of this component's type (field_registry.h).
  virtual TypeInfo& typeInfo() const = 0;

  // Lifecycle hooks, in the order the world calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts (the other party); raised on the components of both objects.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Active in hierarchy, enabled, and woken.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Delayed calls on operations this component's type registers by name (field registry).
  void Invoke(std::string_view op, double seconds);
  void InvokeRepeating(std::string_view op, double first, double interval);
  void CancelInvoke(std::string_view op);
  void CancelInvoke();
  bool IsInvoking(std::string_view op) const;
  bool IsInvoking() const;

  // Runs the routine up to its first wait right away, then once per frame after Update.
  RoutineHandle StartCoroutine(Routine r);
  void StopCoroutine(const RoutineHandle& h);
  void StopAllCoroutines();

  unsigned hooks() const { return hooks_; }
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  unsigned hooks_ = 0;
  bool enabled_ = true;
  bool born_ = false;    // false while its build scope is open
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
};

// Which per-frame hooks a component type overrides, found at compile time: a member
// pointer to an inherited hook has Component's type, an overriding one does not.
template <class T>
constexpr unsigned HookMaskOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  return m;
}

// Put inside each component class: gives it its type name.
#define KESTREL_COMPONENT(Type)                                                     \
 public:                                                                            \
  static constexpr std::string_view kTypeName = #Type;                              \
  std::string_view typeName() const override { return kTypeName; }                  \
  ::kestrel::TypeInfo& typeInfo() const override { return ::kestrel::EnsureTypeInfo<Type>(); } \
                                                                                    \
 private:

}  // namespace kestrel
