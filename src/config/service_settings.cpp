/*
 * Reads the service settings once, checks their shape and copies sections into components'
 * registered fields. GameFile keeps either the parsed document or the error text, and Game,
 * ApplyGame and PackageId all draw on it: Game throws on a bad file, while the other two leave or
 * return built-in values.
 */
#include "config/service_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/content_file.h"
#include "platform/core/log.h"

namespace kestrel::ServiceSettings {

namespace {

struct Loaded {
  Json doc;
  std::string error;  // empty when `doc` is good
};

const Loaded& GameFile() {
  // A local static is initialised once, even with several threads, so the file is read and a
  // failure logged a single time. Later calls get the stored outcome, and edits to the file are
  // not seen until the next run.
  static const Loaded loaded = [] {
    Loaded l;
    try {
      const std::string path = Path();
      l.doc = Parse(ReadContentFile(path), path);
    } catch (const ContentError& e) {
      l.error = e.what();
      LogError("Service settings refused, running on built-in values: ", l.error);
    }
    return l;
  }();
  return loaded;
}

}  // namespace

std::string Path() {
  // A variable that is set but empty counts as unset.
  if (const char* f = std::getenv("KESTREL_SERVICES"); f && *f) return f;
  return AssetPath("services.json");
}

Json Parse(const std::string& text, const std::string& source) {
  Json doc = ParseContentJson(text, source);
  if (!doc.is_object()) throw ContentError(source + ": must be an object of sections");
  for (const auto& [name, section] : doc.items())
    if (!section.is_object()) throw ContentError(source + ": section \"" + name + "\" must be an object");
  const Json* app = doc.contains("application") ? &doc["application"] : nullptr;
  if (!app || !app->contains("packageId") || !(*app)["packageId"].is_string() ||
      (*app)["packageId"].get<std::string>().empty())
    throw ContentError(source + ": \"application\" needs a non-empty string \"packageId\"");
  return doc;
}

const Json& Game() {
  const Loaded& l = GameFile();
  if (!l.error.empty()) throw ContentError(l.error);
  return l.doc;
}

void Apply(const Json& doc, Component& c, const std::string& source) {
  const std::string section(c.typeName());
  if (!doc.is_object() || !doc.contains(section)) return;
  const TypeInfo& type = c.typeInfo();
  struct Change {
    const FieldInfo* field;
    const Json* value;
    Json before;
  };
  // Every name is checked and its old value saved before anything is written, so an unknown field
  // leaves nothing to undo.
  std::vector<Change> changes;
  for (const auto& [name, value] : doc[section].items()) {
    const FieldInfo* f = type.FindField(name);
    if (!f) throw ContentError(source + ": " + section + "." + name + ": " + section + " has no such field");
    if (!f->set || f->isStatic)
      throw ContentError(source + ": " + section + "." + name + ": not a settable field of " + section);
    changes.push_back({f, &value, f->get ? f->get(&c) : Json()});
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    try {
      changes[i].field->set(&c, *changes[i].value);
    } catch (const std::exception& e) {
      // If the third field fails, i is 2 and j runs 1, 0, giving the first two their old values
      // back. The failing field is not restored here, so its setter must leave it unchanged when
      // it throws.
      for (size_t j = i; j-- > 0;) changes[j].field->set(&c, changes[j].before);
      throw ContentError(source + ": " + section + "." + changes[i].field->name + ": " + e.what());
    }
  }
}

bool ApplyGame(Component& c) {
  const Loaded& l = GameFile();
  if (!l.error.empty()) return false;
  try {
    Apply(l.doc, c, Path());
    // Also reached when the file has no section for this component's type, since Apply then
    // returns without a change.
    return true;
  } catch (const ContentError& e) {
    LogError("Service settings: ", e.what());
    return false;
  }
}

std::string PackageId() {
  const Loaded& l = GameFile();
  if (!l.error.empty()) return kBuiltInPackageId;
  // Parse has already refused a document without this string, so the lookup finds it.
  return l.doc["application"]["packageId"].get<std::string>();
}

}  // namespace kestrel::ServiceSettings
