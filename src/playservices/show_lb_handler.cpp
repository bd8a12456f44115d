/*
 * Connects the button on this object to the leaderboard request in PlayServicesCalls.
 */
#include "playservices/show_lb_handler.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "playservices/play_services_calls.h"

namespace kestrel {

void ShowLBHandler::Start() {
  Button* b = GetComponent<Button>();
  if (!b || registered_) return;
  registered_ = true;
  // This listener has no owner and stays with the event, so it holds a Ref and does nothing once
  // the handler is gone.
  Ref<ShowLBHandler> self(this);
  b->onClick.AddListener([self] {
    if (ShowLBHandler* h = self.get()) h->OnClick();
  });
}

void ShowLBHandler::OnClick() {
  Log("--- Show Leaderboards click");
  PlayServicesCalls::ShowLeaderBoards();
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ShowLBHandler)
