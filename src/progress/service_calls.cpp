/*
 * Finds a class by name in the type registry and works on its live component through JSON values.
 * Instance turns the class-wide `instance` field into a component, and CallInstance and Read build
 * on it. A failed lookup at any step ends in null or nullopt.
 */
#include "progress/service_calls.h"

#include "platform/core/log.h"

namespace kestrel::service {

namespace {
const FieldInfo* StaticField(std::string_view typeName, std::string_view field) {
  TypeInfo* t = TypeRegistry::Find(typeName);
  if (!t) return nullptr;
  const FieldInfo* f = t->FindField(field);
  // A per-object field counts as absent, since callers read the result with a null object.
  return f && f->isStatic ? f : nullptr;
}
}  // namespace

Component* Instance(std::string_view typeName) {
  const FieldInfo* f = StaticField(typeName, "instance");
  if (!f || !f->get) return nullptr;
  GameObject* go = ObjectFromPathJson(f->get(nullptr));
  if (!go) return nullptr;
  // The path leads to an object, so the component is picked by exact type name.
  for (const auto& c : go->components())
    if (!c->destroyPending() && c->typeName() == typeName) return c.get();
  return nullptr;
}

std::optional<Json> CallInstance(std::string_view typeName, std::string_view method, const Json& args) {
  Component* c = Instance(typeName);
  if (!c) return std::nullopt;
  const MethodInfo* m = c->typeInfo().FindMethod(method);
  if (!m) return std::nullopt;
  try {
    return m->call(c, args);
  } catch (const FieldError& e) {
    LogWarning(typeName, ".", method, ": ", e.what());
    return std::nullopt;
  }
}

std::optional<Json> Read(std::string_view typeName, std::string_view field) {
  if (const FieldInfo* f = StaticField(typeName, field); f && f->get) return f->get(nullptr);
  Component* c = Instance(typeName);
  if (!c) return std::nullopt;
  const FieldInfo* f = c->typeInfo().FindField(field);
  if (!f || !f->get) return std::nullopt;
  return f->get(c);
}

}  // namespace kestrel::service
