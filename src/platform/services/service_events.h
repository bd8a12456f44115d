#pragma once
// The record of every call the game makes into the platform stand-ins (toasts, web views,
// links opened, adverts, pushes, ...), in order, for the automation driver and tests. Each
// event is {"seq","time","kind", ...the kind's own members}; `seq` counts from 0 for the run
// and `time` is real seconds since the start of the run.
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrel::ServiceEvents {

using Json = nlohmann::json;

// Appends an event. `members` is an object whose members join seq, time and kind (any
// member named seq, time or kind is overwritten). Returns the event's seq.
int64_t Record(std::string_view kind, const Json& members = Json::object());
// Events with seq >= `since`, oldest first. Only the newest kMaxKept are kept.
std::vector<Json> Since(int64_t since);
// The seq the next event gets.
int64_t Next();
// Forgets every event (tests); seq keeps counting.
void Clear();

inline constexpr size_t kMaxKept = 10000;

}  // namespace kestrel::ServiceEvents
