#pragma once
// Progression helpers shared by every page: the first-run values and the one coin-credit
// operation, with the coin labels it refreshes.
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
