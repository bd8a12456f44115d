#pragma once
// A push client for tests: known or unknown device, posts held until the test answers them
// (or answered at once), every request kept.
#include <deque>
#include <string>
#include <vector>

#include "platform/services/push_service.h"

namespace kestrel::testing {

class FakePushClient : public PushClient {
 public:
  struct Post {
    Json request;
    DoneCallback ok;
    FailCallback fail;
  };

  bool knownDevice = true;
  bool answerAtOnce = true;
  int failPostNumber = 0;  // 1-based post that fails (0: none)
  std::vector<Json> requests;
  std::deque<Post> pending;

  void Initialize(const std::string& appId) override { appId_ = appId; }
  void GetIds(IdsCallback done) override {
    done(knownDevice ? PushDeviceIds{"player-1", "token-1"} : PushDeviceIds{});
  }
  void PostNotification(const Json& request, DoneCallback ok, FailCallback fail) override {
    requests.push_back(request);
    if (!answerAtOnce) {
      pending.push_back({request, std::move(ok), std::move(fail)});
      return;
    }
    if (static_cast<int>(requests.size()) == failPostNumber)
      fail("refused");
    else
      ok();
  }
  void Answer(bool success) {
    Post p = std::move(pending.front());
    pending.pop_front();
    if (success)
      p.ok();
    else
      p.fail("refused");
  }
};

}  // namespace kestrel::testing
