/*
 * Supplies the game's time and converts it to and from text. Now returns the held moment if there
 * is one, otherwise system time plus an offset; StartAt, HoldAt and Reset change that pair under
 * the same mutex, so a reader never sees half a change. The text functions use none of this state.
 * Both parsers check their fields through ReadFields, then ParseLocal applies the current time
 * zone and ParseStamp the offset written in the text.
 */
#include "platform/core/clock.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace kestrel::Clock {
namespace {

using Sys = std::chrono::system_clock;

std::mutex offsetMutex;
Sys::duration offset{0};
std::optional<TimePoint> held;

// Accepts exactly n decimal digits, with no sign or space, and leaves out untouched on failure.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

// Reads "YYYY-MM-DDTHH:MM:SS" at the start of `s` into `tm` (fields only).
bool ReadFields(std::string_view s, std::tm& tm) {
  int y, mo, d, h, mi, se;
  // The length test must come first; it makes the fixed positions below valid to read.
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
  if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
      !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
    return false;
  // Starting at 1971 keeps results clear of -1, which the callers take as failure.
  if (y < 1971 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The table allows 29 days in February and the leap test takes the last away in ordinary years.
  // Without this check the library would quietly turn 30 February into a day in March.
  if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  return true;
}

TimePoint FromTimeT(std::time_t t) { return Sys::from_time_t(t); }

std::time_t ToTimeT(TimePoint t) {
  // Floor, not a plain cast, so moments before 1970 round down too: -0.5 s becomes -1, not 0.
  return static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count());
}

}  // namespace

TimePoint Now() {
  std::lock_guard lock(offsetMutex);
  return held ? *held : Sys::now() + offset;
}

void HoldAt(TimePoint t) {
  std::lock_guard lock(offsetMutex);
  held = t;
}

void StartAt(TimePoint t) {
  std::lock_guard lock(offsetMutex);
  held.reset();
  // Storing the gap instead of t lets Now keep moving. The hold is cleared first because it would
  // win over the offset.
  offset = t - Sys::now();
}

void Reset() {
  std::lock_guard lock(offsetMutex);
  held.reset();
  offset = Sys::duration{0};
}

std::optional<TimePoint> ParseLocal(std::string_view text) {
  std::tm tm;
  if (text.size() != 19 || !ReadFields(text, tm)) return std::nullopt;
  // Asks mktime to work out daylight saving itself; the zero left by ReadFields would mean
  // standard time.
  tm.tm_isdst = -1;
  tzset();
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return FromTimeT(t);
}

std::string FormatStamp(TimePoint t) {
  std::time_t tt = ToTimeT(t);
  std::tm tm{};
  // localtime_r is not required to read the time zone setting by itself.
  tzset();
  localtime_r(&tt, &tm);
  long off = tm.tm_gmtoff / 60;
  char sign = off < 0 ? '-' : '+';
  // Made positive before splitting, so the minutes get no sign of their own: -210 minutes prints
  // as -03:30.
  if (off < 0) off = -off;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, sign, off / 60, off % 60);
  return buf;
}

std::optional<TimePoint> ParseStamp(std::string_view text) {
  std::tm tm;
  if (text.size() != 25 || !ReadFields(text, tm)) return std::nullopt;
  int oh, om;
  if ((text[19] != '+' && text[19] != '-') || text[22] != ':' || !Digits(text, 20, 2, oh) || !Digits(text, 23, 2, om) ||
      oh > 14 || om > 59)
    return std::nullopt;
  long off = (oh * 60L + om) * 60L * (text[19] == '-' ? -1 : 1);
  std::time_t utc = timegm(&tm);
  if (utc == static_cast<std::time_t>(-1)) return std::nullopt;
  // timegm reads the local fields as if they were UTC, so the offset is taken off: 07:30 at +01:00
  // gives 06:30 UTC.
  return FromTimeT(utc - off);
}

std::string HttpDate(TimePoint t) {
  std::time_t tt = ToTimeT(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  // Fixed English names keep the text independent of the locale.
  static constexpr const char* kDay[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDay[tm.tm_wday], tm.tm_mday, kMon[tm.tm_mon],
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

double HoursBetween(TimePoint a, TimePoint b) { return std::chrono::duration<double, std::ratio<3600>>(a - b).count(); }

TimePoint AddHours(TimePoint t, double hours) {
  return t + std::chrono::duration_cast<Sys::duration>(std::chrono::duration<double, std::ratio<3600>>(hours));
}

TimePoint AddSeconds(TimePoint t, double seconds) {
  return t + std::chrono::duration_cast<Sys::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace kestrel::Clock
