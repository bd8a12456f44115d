#pragma once
// Routines: C++20 coroutines started on a component. Each co_await names what the routine
// waits for; the world resumes it after the frame's Update once that holds.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace kestrel {

// A ready-test the scheduler polls once per frame.
struct Wait {
  std::function<bool()> ready;
};

struct WaitForSeconds {  // game time: stands still while the time scale is 0
  double seconds;
};
struct WaitForSecondsRealtime {
  double seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

// Shared between a running routine and whoever started it.
struct RoutineState {
  bool done = false;
  bool stopped = false;
  int id = 0;
};

// Returned by StartCoroutine; awaiting it waits for that routine to finish.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool valid() const { return state_ != nullptr; }
  bool finished() const { return !state_ || state_->done || state_->stopped; }
  int id() const { return state_ ? state_->id : 0; }

 private:
  std::shared_ptr<RoutineState> state_;
};

Wait MakeWait(WaitForSeconds w);
Wait MakeWait(WaitForSecondsRealtime w);
Wait MakeWait(NextFrame w);
inline Wait MakeWait(WaitUntil w) { return {std::move(w.condition)}; }
inline Wait MakeWait(WaitWhile w) {
  return {[c = std::move(w.condition)] { return !c(); }};
}
inline Wait MakeWait(RoutineHandle h) {
  return {[h] { return h.finished(); }};
}
inline Wait MakeWait(Wait w) { return w; }

class Routine {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class A>
    auto await_transform(A&& a) {
      wait = MakeWait(std::forward<A>(a));
      return std::suspend_always{};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

}  // namespace kestrel
