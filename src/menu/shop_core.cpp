/*
 * Carries out the steps shared by the shop pages on fields borrowed by reference through v_, so a
 * ShopCore keeps no state of its own and can be built afresh for each call. Open loads the balance
 * and the owned set and settles which item is shown. Next and Previous move the index and swap
 * neighbouring models; the page then redraws with ShowPrice, ShowOwned and ShowStats. ShowPrice
 * has to run before ShowOwned, which replaces the price text of an owned item. Buy records a
 * purchase in SavedState, and RefuseForCoins explains one that failed for lack of coins.
 */
#include "menu/shop_core.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/store/saved_state.h"
#include "platform/ui/text.h"
#include "progress/game_enum.h"
#include "progress/saved_game.h"
#include "progress/shop_rules.h"

namespace kestrel {

namespace {
constexpr float kNoteSeconds = 2.5f;
constexpr float kShakeSeconds = 0.45f;
// Upper bound of the sideways shake, in the price bar's local units; it shrinks evenly to 0, so
// halfway through the bound is 7.
constexpr float kShakeUnits = 14;

void SetActive(const Ref<GameObject>& go, bool on) {
  if (GameObject* p = go.get()) p->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* p = t.get()) p->text = s;
}
// Null for an index outside the vector, so callers skip a step instead of reading past the end.
// The sign is tested first because a negative int cast to size_t becomes a huge number.
template <class V>
const V* At(const std::vector<V>& v, int i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

int ShopCore::Open() {
  RefreshCoins();
  v_.purchased = SavedState::GetString(v_.ownedKey);
  SetActive(v_.loading, false);
  if (OwnsAll(v_.purchased, ItemCount())) {
    SetActive(v_.selectBtn, true);
    SetActive(v_.buyBtn, false);
  }
  ShowStats();
  if (!SavedState::HasKey(v_.latestKey)) SavedState::SetInt(v_.latestKey, 0);
  const int latest = SavedState::GetInt(v_.latestKey);
  // A saved 0 leaves the index as it stands, and so does a saved index with no model. With 3 saved
  // and ten models, the page opens on item 3.
  if (latest != 0 && At(v_.models, latest)) v_.index = latest;
  v_.selectedIndex = v_.index;
  // Show exactly the item the next level uses, with its price, controls and stats.
  ShowOnly(v_.index);
  UpdateBrowseButtons();
  return latest;
}

// Checks the saved owned set, not the page's copy. If item 2 was the last owned one shown and the
// page closes on unbought item 4, the index goes back to 2.
void ShopCore::Close() {
  if (!OwnsItem(SavedState::GetString(v_.ownedKey), v_.index)) v_.index = v_.lastOwnedIndex;
}

void ShopCore::ShowOnly(int index) {
  for (int i = 0; static_cast<size_t>(i) < v_.models.size(); ++i) SetActive(v_.models[static_cast<size_t>(i)], i == index);
}

void ShopCore::UpdateBrowseButtons() {
  SetActive(v_.previousBtn, v_.index > 0);
  SetActive(v_.nextBtn, v_.index < static_cast<int>(v_.models.size()) - 1);
}

// Moves only the index, the models and the browse buttons; the caller redraws price and stats when
// this returns true.
bool ShopCore::Next() {
  if (v_.index >= ItemCount() - 1) return false;
  SetActive(v_.previousBtn, true);
  ++v_.index;
  if (auto* m = At(v_.models, v_.index)) SetActive(*m, true);
  if (auto* m = At(v_.models, v_.index - 1)) SetActive(*m, false);
  if (v_.index >= static_cast<int>(v_.models.size()) - 1) SetActive(v_.nextBtn, false);
  return true;
}

bool ShopCore::Previous() {
  if (v_.index <= 0) return false;
  SetActive(v_.nextBtn, true);
  --v_.index;
  if (auto* m = At(v_.models, v_.index)) SetActive(*m, true);
  if (auto* m = At(v_.models, v_.index + 1)) SetActive(*m, false);
  if (v_.index <= 0) SetActive(v_.previousBtn, false);
  return true;
}

bool ShopCore::Buy(int index) {
  // The price of the item being bought, and never twice.
  if (const int* price = At(v_.costs, index)) v_.cost = *price;
  // Ownership comes from the store, so an outdated copy on the page cannot let the same item be
  // bought twice.
  const bool owned = OwnsItem(SavedState::GetString(v_.ownedKey), index);
  // A refusal leaves the owned set, lastBought and the store untouched; only the cost may have
  // changed by now.
  if (!CanSpendCoins(v_.totalCoins, v_.cost) || owned || index < 0 || index >= ItemCount()) return false;
  v_.purchased = WithItemOwned(v_.purchased, index, static_cast<size_t>(ItemCount()));
  v_.lastBought = index;
  // Index, owned set and balance are one purchase: saved together or not at all.
  SavedState::Transaction purchase;
  SavedState::SetInt(v_.latestKey, index);
  Log("latest unlocked vehicle index::", SavedState::GetInt(v_.latestKey));
  SavedState::SetString(v_.ownedKey, v_.purchased);
  v_.purchased = SavedState::GetString(v_.ownedKey);
  Log("you can buy");
  v_.totalCoins = SpendCoins(v_.cost);
  Log("totalcoins after purchase::", v_.totalCoins);
  purchase.Commit();
  return true;
}

void ShopCore::RefreshCoins() {
  v_.totalCoins = SavedState::GetInt(GameEnum::totalCoins);
  SetText(v_.totalCoinsText, std::to_string(v_.totalCoins));
  Log("totalcoins::", v_.totalCoins);
}

void ShopCore::ShowPrice() {
  if (const int* price = At(v_.costs, v_.index)) v_.cost = *price;
  SetText(v_.priceText, std::to_string(v_.cost));
  ShowCoinIcon(true);
  // A refusal note speaks of an earlier attempt, so it goes away when a price is shown anew.
  if (Text* note = v_.noteText.get()) note->gameObject().SetActive(false);
}

void ShopCore::ShowCoinIcon(bool on) {
  Text* price = v_.priceText.get();
  Transform* bar = price ? price->transform().parent() : nullptr;
  if (Transform* icon = bar ? bar->Find("CoinIcon") : nullptr) icon->gameObject().SetActive(on);
}

// The buttons follow `index`, but the label and lastOwnedIndex change only when `index` is also
// the item shown. For an unowned item the label is left alone, so it must already hold the price.
bool ShopCore::ShowOwned(int index) {
  v_.purchased = SavedState::GetString(v_.ownedKey);
  const bool has = OwnsItem(v_.purchased, index);
  SetActive(v_.selectBtn, has);
  SetActive(v_.buyBtn, !has);
  if (has && index == v_.index) v_.lastOwnedIndex = index;
  if (has && index == v_.index) {
    // Bought already: the price means nothing now; say what the item is to the player.
    SetText(v_.priceText, index == v_.selectedIndex ? "SELECTED" : "OWNED");
    ShowCoinIcon(false);
  }
  return has;
}

void ShopCore::Select() {
  if (OwnsItem(SavedState::GetString(v_.ownedKey), v_.index)) v_.selectedIndex = v_.index;
}

bool ShopCore::RefuseForCoins(int index) {
  const int* price = At(v_.costs, index);
  if (!price || OwnsItem(SavedState::GetString(v_.ownedKey), index) || CanSpendCoins(v_.totalCoins, *price)) return false;
  Log("purchase refused: ", *price, " coins needed, ", v_.totalCoins, " held");
  if (Text* note = v_.noteText.get()) {
    // With a price of 500 and 300 coins held, the note asks for 200 more.
    note->text = "NOT ENOUGH COINS: " + std::to_string(*price - v_.totalCoins) + " MORE NEEDED";
    GameObject& go = note->gameObject();
    go.SetActive(true);
    // Without this, the timer of an earlier refusal would hide the new note too soon.
    Tween::Cancel(go);
    // The empty step function makes this tween a plain timer. The Ref lets the callback do nothing
    // if the note is gone by then.
    Tween::Value(go, 0.0f, 1.0f, kNoteSeconds, [](float) {}).setOnComplete([ref = Ref<GameObject>(&go)] {
      if (GameObject* g = ref.get()) g->SetActive(false);
    });
  }
  // The price shakes from side to side and settles where it stood.
  Text* priceLabel = v_.priceText.get();
  if (Transform* bar = priceLabel ? priceLabel->transform().parent() : nullptr) {
    GameObject& go = bar->gameObject();
    // A second shake begun midway would take a shifted position for the resting one and leave the
    // bar there.
    if (!Tween::IsTweening(go)) {
      const Vector3 rest = bar->localPosition();
      // The sine makes three full swings while 1 - t damps them: at t = 0.25 the offset is 14 *
      // 0.75 * -1 = -10.5.
      Tween::Value(go, 0.0f, 1.0f, kShakeSeconds, [ref = Ref<GameObject>(&go), rest](float t) {
        if (GameObject* g = ref.get())
          g->transform().setLocalPosition(rest + Vector3{kShakeUnits * (1 - t) * std::sin(t * 6 * Mathf::PI), 0, 0});
      }).setOnComplete([ref = Ref<GameObject>(&go), rest] {
        if (GameObject* g = ref.get()) g->transform().setLocalPosition(rest);
      });
    }
  }
  return true;
}

void ShopCore::ShowStats() {
  if (auto* name = At(v_.names, v_.index)) SetText(v_.nameText, *name);
  // The first column stands for all four: when it is empty, the stat labels keep their text and
  // only the name changes.
  if (v_.statColumns[0]->empty()) return;
  for (int i = 0; i < 4; ++i)
    if (auto* s = At(*v_.statColumns[i], v_.index)) SetText(*v_.statTexts[i], *s);
}

}  // namespace kestrel
