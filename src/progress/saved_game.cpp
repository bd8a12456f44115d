/*
 * Keeps the coin balance and the first-run progression keys in SavedState, and the list of pages
 * that show the balance. Payments and purchases go through CreditBalance, which reads the stored
 * balance, adds to it and writes it back, so no page's older figure is written. Of the balance
 * operations, AddCoins alone runs the label refreshers afterwards.
 */
#include "progress/saved_game.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "progress/game_enum.h"
#include "platform/core/log.h"
#include "platform/store/saved_state.h"

namespace kestrel {

namespace {
// A token that can still be locked may already be marked dead, so both are tested.
bool Alive(const std::weak_ptr<LifeToken>& w) {
  auto t = w.lock();
  return t && t->alive;
}
}  // namespace

void SetSavedDefaults() {
  if (!SavedState::HasKey(GameEnum::totalCoins)) SavedState::SetInt(GameEnum::totalCoins, 0);
  // The saved format of a fresh install: item 0 owned. A shop with more items reads the
  // missing characters as not owned and pads the string when one is bought.
  if (!SavedState::HasKey(GameEnum::vehiclePurchased)) SavedState::SetString(GameEnum::vehiclePurchased, "1000000000");
  if (!SavedState::HasKey(GameEnum::gunPurchased)) SavedState::SetString(GameEnum::gunPurchased, "1000000000");
  if (!SavedState::HasKey(GameEnum::levelUnlocked)) {
    SavedState::SetInt(GameEnum::levelUnlocked, 1);
    Log("totalLevelsStartSet::", SavedState::GetInt(GameEnum::levelUnlocked));
  }
}

int CoinSum(int balance, int coins) {
  // Summed in 64 bits because int overflow is undefined: 2147483000 + 1000 gives 2147484000, which
  // is then held at 2147483647.
  const int64_t sum = static_cast<int64_t>(balance) + coins;
  return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

namespace {
int CreditBalance(int coins) {
  const int balance = CoinSum(SavedState::GetInt(GameEnum::totalCoins, 0), coins);
  SavedState::SetInt(GameEnum::totalCoins, balance);
  return balance;
}
}  // namespace

void AddCoins(int coins) {
  const int balance = CreditBalance(coins);
  Log("TotalCoins::", balance);
  CoinLabels::RefreshAll();
}

void PayLevelCoins(int coins) { CreditBalance(coins); }

bool CanSpendCoins(int shownBalance, int price) {
  return price >= 0 && shownBalance >= price && SavedState::GetInt(GameEnum::totalCoins, 0) >= price;
}

// -INT_MIN does not fit an int, so that price becomes INT_MAX. The balance is not tested here;
// CanSpendCoins does that.
int SpendCoins(int price) { return CreditBalance(price == INT_MIN ? INT_MAX : -price); }

std::vector<CoinLabels::Entry>& CoinLabels::Entries() {
  static std::vector<Entry> entries;
  return entries;
}

void CoinLabels::AddRefresher(const Object& owner, std::function<void()> refresh) {
  auto& entries = Entries();
  std::erase_if(entries, [](const Entry& e) { return !Alive(e.owner); });
  for (auto& e : entries)
    if (e.owner.lock() == owner.lifeToken()) {
      e.refresh = std::move(refresh);
      return;
    }
  entries.push_back({owner.lifeToken(), std::move(refresh)});
}

void CoinLabels::RefreshAll() {
  std::erase_if(Entries(), [](const Entry& e) { return !Alive(e.owner); });
  // A refresher may add pages; run over a copy.
  auto entries = Entries();
  // Tested again for each entry, as an earlier refresher in this pass may have destroyed a later
  // owner.
  for (auto& e : entries)
    if (Alive(e.owner)) e.refresh();
}

size_t CoinLabels::count() {
  std::erase_if(Entries(), [](const Entry& e) { return !Alive(e.owner); });
  return Entries().size();
}

}  // namespace kestrel
