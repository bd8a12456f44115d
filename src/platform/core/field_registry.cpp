/*
 * Holds the parts of the registry that need no template: number lists and object paths to and from
 * JSON, lookup by name, and the one map of types. The map owns each TypeInfo through a unique_ptr,
 * so pointers from Find and All stay valid while further types are added.
 */
#include "platform/core/field_registry.h"

namespace kestrel {

Json FloatsToJson(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

void FloatsFromJson(const Json& j, float* v, int n, const char* what) {
  // The length must match exactly: two or four numbers for a Vector3 are refused.
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    throw FieldError(std::string("expected ") + what + " as a list of " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) throw FieldError(std::string(what) + ": not a number");
    v[i] = j[static_cast<size_t>(i)].get<float>();
  }
}

Json PathJson(const GameObject* go) {
  if (!go) return nullptr;
  return go->world().PathOf(*go);
}

// JSON null means no object, while a path that finds nothing in the current world throws, so a
// misspelt path is not taken for a cleared reference.
GameObject* ObjectFromPathJson(const Json& j) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) throw FieldError("expected an object path or null");
  GameObject* go = World::current()->FindByPath(j.get<std::string>());
  if (!go) throw FieldError("no object at " + j.get<std::string>());
  return go;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& TypeRegistry::Map() {
  // Built on first use, so registrations that run during static initialisation of another source
  // file find it ready.
  static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m;
  return m;
}

TypeInfo* TypeRegistry::Find(std::string_view typeName) {
  auto& m = Map();
  auto it = m.find(typeName);
  return it == m.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [k, v] : Map()) out.push_back(v.get());
  return out;
}

}  // namespace kestrel
