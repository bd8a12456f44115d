/*
 * Keeps one provider function pointer and calls it afresh on every Combat(), so callers should
 * expect the answer to change.
 */
#include "combat/combat_link.h"

namespace kestrel {

namespace {
CombatLinkProvider& Provider() {
  static CombatLinkProvider provider = nullptr;
  return provider;
}
}  // namespace

CombatLink* Combat() {
  CombatLinkProvider provider = Provider();
  return provider ? provider() : nullptr;
}

void SetCombatLink(CombatLinkProvider provider) { Provider() = provider; }

}  // namespace kestrel
