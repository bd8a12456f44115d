#pragma once
// The one calendar clock of the game: the local date and time that schedules (return
// notifications) count with. It follows the system clock, or runs on from a start time given
// with --clock so schedules can be tried across simulated days. Times are instants; local
// wall-clock text is made only at the edges, so a change of time zone or daylight-saving
// time between two starts cannot move a saved moment.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::Clock {

using TimePoint = std::chrono::system_clock::time_point;

// Now, by the system clock shifted to the start time when one was set.
TimePoint Now();
// From now on Now() runs on from `t`.
void StartAt(TimePoint t);
// Tests: Now() stands still at `t` until StartAt or Reset.
void HoldAt(TimePoint t);
// Back to the plain system clock.
void Reset();

// "YYYY-MM-DDTHH:MM:SS" read as a local wall-clock time in the current time zone; nullopt when
// malformed or out of range. A time skipped by a daylight-saving change reads as the moment
// the system library gives it (one hour later).
std::optional<TimePoint> ParseLocal(std::string_view text);

// Saved form: local time with its UTC offset, "2027-03-03T07:30:00+01:00" (whole seconds).
std::string FormatStamp(TimePoint t);
// Reads FormatStamp's form back to the same instant; nullopt when malformed.
std::optional<TimePoint> ParseStamp(std::string_view text);

// UTC in the web date form, "Wed, 03 Mar 2027 06:30:00 GMT".
std::string HttpDate(TimePoint t);

// (a - b) in hours, as a real number.
double HoursBetween(TimePoint a, TimePoint b);
TimePoint AddHours(TimePoint t, double hours);
TimePoint AddSeconds(TimePoint t, double seconds);

}  // namespace kestrel::Clock
