/*
 * Keeps a bounded in-memory log of service events, numbered from 0 by a counter that Record
 * advances; a number taken from Next and later passed to Since selects the events recorded from
 * then on.
 */
#include "platform/services/service_events.h"

#include <chrono>
#include <deque>
#include <string>

namespace kestrel::ServiceEvents {

namespace {
struct Store {
  std::deque<Json> events;
  int64_t next = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
Store& S() {
  static Store s;
  return s;
}
}  // namespace

int64_t Record(std::string_view kind, const Json& members) {
  Store& s = S();
  // A non-object is dropped; members named seq, time or kind are overwritten below.
  Json e = members.is_object() ? members : Json::object();
  const int64_t seq = s.next++;
  e["seq"] = seq;
  e["time"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
  e["kind"] = std::string(kind);
  s.events.push_back(std::move(e));
  while (s.events.size() > kMaxKept) s.events.pop_front();
  return seq;
}

std::vector<Json> Since(int64_t since) {
  std::vector<Json> out;
  for (const Json& e : S().events)
    if (e["seq"].get<int64_t>() >= since) out.push_back(e);
  return out;
}

int64_t Next() { return S().next; }

// The counter goes on, so numbers are not reused.
void Clear() { S().events.clear(); }

}  // namespace kestrel::ServiceEvents
