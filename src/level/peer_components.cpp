/*
 * Looks up components, fields and methods by name at run time and passes values as Json. Instance
 * builds on GetStatic and Find, and its result can go straight into Get, Set or Call, which accept
 * null. A failed lookup gives an empty result or false; Set and Call also log a FieldError as a
 * warning and return false.
 */
#include "level/peer_components.h"

#include "platform/core/log.h"

namespace kestrel::peer {

Component* Find(const GameObject* go, std::string_view typeName) {
  if (!go) return nullptr;
  for (const auto& c : go->components())
    if (!c->destroyPending() && c->typeName() == typeName) return c.get();
  return nullptr;
}

std::vector<Component*> FindAll(World& world, std::string_view typeName) {
  std::vector<Component*> out;
  for (GameObject* go : world.AllObjects()) {
    // Find has no such test for activity, so it also returns components on inactive objects.
    if (go->destroyPending() || !go->activeInHierarchy()) continue;
    for (const auto& c : go->components())
      if (!c->destroyPending() && c->typeName() == typeName) out.push_back(c.get());
  }
  return out;
}

std::optional<Json> Get(Component* c, std::string_view field) {
  if (!c) return std::nullopt;
  const FieldInfo* f = c->typeInfo().FindField(field);
  if (!f || !f->get) return std::nullopt;
  return f->get(c);
}

bool Set(Component* c, std::string_view field, const Json& value) {
  if (!c) return false;
  const FieldInfo* f = c->typeInfo().FindField(field);
  if (!f || !f->set) return false;
  try {
    f->set(c, value);
  } catch (const FieldError& e) {
    LogWarning(c->typeName(), ".", field, ": ", e.what());
    return false;
  }
  return true;
}

bool Call(Component* c, std::string_view method, const Json& args) {
  if (!c) return false;
  const MethodInfo* m = c->typeInfo().FindMethod(method);
  if (!m) return false;
  try {
    m->call(c, args);
  } catch (const FieldError& e) {
    LogWarning(c->typeName(), ".", method, ": ", e.what());
    return false;
  }
  return true;
}

std::optional<Json> GetStatic(std::string_view typeName, std::string_view field) {
  TypeInfo* t = TypeRegistry::Find(typeName);
  if (!t) return std::nullopt;
  const FieldInfo* f = t->FindField(field);
  // The getter below is called with a null component, so fields that belong to an object must be
  // turned away here.
  if (!f || !f->isStatic || !f->get) return std::nullopt;
  return f->get(nullptr);
}

Component* Instance(std::string_view typeName, std::string_view field) {
  auto path = GetStatic(typeName, field);
  // The handle reads as its object's path, and the component is looked up afresh in the current
  // world; a handle that does not read as a string ends here.
  if (!path || !path->is_string()) return nullptr;
  GameObject* go = World::current()->FindByPath(path->get<std::string>());
  return Find(go, typeName);
}

}  // namespace kestrel::peer
