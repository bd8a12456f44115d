#pragma once
// Progression helpers shared by every page: the first-run values and the coin balance. Every
// write of the balance goes through the three operations here: paying a reward (`AddCoins`),
// paying a level result and a shop's purchase.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace kestrel {

// Fills in the progression keys that are still absent (coins 0, bike 0 and gun 0 owned,
// level 1 open). A present key is never changed, so coins paid before the first menu stay.
void SetSavedDefaults();

// Adds `coins` to the balance, held at the ends of the int range (see CoinSum), logs
// "TotalCoins::<balance>" and refreshes every coin label whose page still exists.
void AddCoins(int coins);

// balance + coins, held at INT_MAX (or INT_MIN) instead of wrapping round: a player near the
// top of the range keeps the top, never a negative balance. Every coin addition uses it.
int CoinSum(int balance, int coins);

// Pays a level result (complete or fail) straight into the store: no log line and no label
// refresh (the result page shows its own), held at the int range like AddCoins.
void PayLevelCoins(int coins);

// Whether a shop may sell at `price`: the balance it read last covers the price and so does
// the stored one (coins spent elsewhere since then must not be spent twice).
bool CanSpendCoins(int shownBalance, int price);

// Takes `price` off the stored balance and returns the new balance. Coins paid while the shop
// showed an older balance are kept.
int SpendCoins(int price);

// Pages that show the balance add themselves here when they are created; a destroyed
// page (for example one of a scene that was replaced) is skipped and dropped.
class CoinLabels {
 public:
  // Calls page.UpdateCoinText() on every AddCoins while the page lives.
  template <class Page>
  static void Add(Page& page) {
    AddRefresher(page, [ref = Ref<Page>(page)] {
      if (Page* p = ref.get()) p->UpdateCoinText();
    });
  }
  // Runs `refresh` on every AddCoins while `owner` lives. Adding the same owner again
  // replaces its refresher.
  static void AddRefresher(const Object& owner, std::function<void()> refresh);
  static void RefreshAll();
  static size_t count();  // live entries

 private:
  struct Entry {
    std::weak_ptr<LifeToken> owner;
    std::function<void()> refresh;
  };
  static std::vector<Entry>& Entries();
};

}  // namespace kestrel
