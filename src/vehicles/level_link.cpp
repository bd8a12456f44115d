#include "vehicles/level_link.h"

#include <optional>
#include <string_view>

#include "platform/core/field_registry.h"

namespace kestrel {

namespace {

Ref<Component>& LinkRef() {
  static Ref<Component> ref;
  return ref;
}

Component* ComponentOfType(const GameObject* go, std::string_view type) {
  if (!go) return nullptr;
  for (const auto& c : go->components())
    if (!c->destroyPending() && c->typeName() == type) return c.get();
  return nullptr;
}

// The live component a class-wide `_instance` handle of that type points at.
Component* InstanceOf(std::string_view type) {
  const TypeInfo* t = TypeRegistry::Find(type);
  const FieldInfo* f = t ? t->FindField("_instance") : nullptr;
  if (!f || !f->isStatic || !f->get) return nullptr;
  return ComponentOfType(ObjectFromPathJson(f->get(nullptr)), type);
}

std::optional<Json> Get(Component* c, std::string_view field) {
  const FieldInfo* f = c ? c->typeInfo().FindField(field) : nullptr;
  if (!f || !f->get) return std::nullopt;
  return f->get(c);
}

bool Set(Component* c, std::string_view field, const Json& v) {
  const FieldInfo* f = c ? c->typeInfo().FindField(field) : nullptr;
  if (!f || !f->set) return false;
  try {
    f->set(c, v);
  } catch (const FieldError&) {
    return false;
  }
  return true;
}

void Call(Component* c, std::string_view method) {
  if (const MethodInfo* m = c ? c->typeInfo().FindMethod(method) : nullptr) m->call(c, Json::array());
}

GameObject* ObjectField(Component* c, std::string_view field) {
  auto j = Get(c, field);
  return j ? ObjectFromPathJson(*j) : nullptr;
}

// The level controller reached through the field registry by its registered names, so the
// vehicles need no compile-time tie to it. Rebuilt on every Level() call; never kept.
class RegistryLevel final : public LevelLink {
 public:
  Component* gm = nullptr;

  bool startGame() const override { return Bool("startGame"); }
  void setStartGame(bool on) override { Set(gm, "startGame", on); }
  bool isPreLf() const override { return Bool("isPreLf"); }
  bool startTimer() const override {
    auto j = Get(InstanceOf("LevelData"), "startTimer");
    return j && j->is_boolean() && j->get<bool>();
  }
  GameObject* currentPlayerBike() const override { return ObjectField(gm, "currentPlayerBike"); }
  void ShowExtraText(const std::string& text) override {
    if (GameObject* strip = ObjectField(gm, "extraTextStrip")) strip->SetActive(true);
    Set(ComponentOfType(ObjectField(gm, "extraText"), "Text"), "text", text);
  }
  void ShowLevelFailPageAfter(double seconds) override {
    if (gm->typeInfo().FindMethod("ShowLevelFailPage")) gm->Invoke("ShowLevelFailPage", seconds);
  }
  float ReduceHealth(float amount) override {
    Component* image = ComponentOfType(ObjectField(gm, "playerHealth"), "Image");
    auto fill = Get(image, "fillAmount");
    if (!fill || !fill->is_number()) return 1;
    const float left = fill->get<float>() - amount;
    Set(image, "fillAmount", left);
    return left;
  }
  void BloodFadeIn() override { Call(gm, "BloodFadeIn"); }
  void YouCrashed() override { Call(gm, "YouCrashed"); }

 private:
  bool Bool(std::string_view field) const {
    auto j = Get(gm, field);
    return j && j->is_boolean() && j->get<bool>();
  }
};

}  // namespace

void SetLevelLink(Component& levelController) { LinkRef() = Ref<Component>(&levelController); }

LevelLink* Level() {
  if (auto* explicitLink = dynamic_cast<LevelLink*>(LinkRef().get())) return explicitLink;
  static RegistryLevel byName;
  byName.gm = InstanceOf("GameManager");
  return byName.gm ? &byName : nullptr;
}

}  // namespace kestrel
