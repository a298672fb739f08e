/*
 * Converts between the program's TDateTime values, which count days since 1899-12-30 with the time
 * of day as the fraction, and civil dates, Unix times, file times and the packed 32-bit DOS
 * date-time layout. EncodeDateTime and DecodeDateTime rest on two integer day-count conversions
 * against 1970-01-01, and the other functions go through them; decoding first rounds to whole
 * milliseconds. The text functions take their separators from the current locale's date and time
 * formats and write durations in Italian.
 */
#include "TimeTexts.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <time.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <thread>

#include "ProgramPaths.h"
#include "StartupEnvironment.h"

namespace scovadoc {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so February ends the shifted year and a leap day falls at its
  // very end; 146097 is the number of days in one 400-year Gregorian cycle.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the shifted year, with 1 March as 0: for m=3, d=1 it is (153*0+2)/5 + 1 - 1 = 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// DaysFromCivil(1899, 12, 30) is -25569, so adding 25569 turns a day count since 1970 into one
// since 1899-12-30.
constexpr int64_t kEpochOffsetDays = -DaysFromCivil(1899, 12, 30);  // 1899-12-30 is day 0

// The first character of a strftime pattern that is neither part of a
// conversion nor a letter or digit: "%d/%m/%Y" gives "/".
std::string SeparatorOf(const char* pattern, const char* fallback) {
  if (pattern) {
    for (const char* p = pattern; *p; ++p) {
      if (*p == '%') {
        // An E or O modifier belongs to the conversion, so "%Ey" skips three characters; a '%' at
        // the very end skips only itself.
        if (p[1] == 'E' || p[1] == 'O') ++p;
        if (p[1]) ++p;
        continue;
      }
      unsigned char c = static_cast<unsigned char>(*p);
      // Spaces, letters and digits are passed over, so "%H.%M" yields "."; a pattern without any
      // other character yields the fallback.
      if (c != ' ' && !std::isalnum(c)) return std::string(1, *p);
    }
  }
  return fallback;
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Appends one unit of a duration from its digit string; zero units are left out.
void AppendUnit(std::string& out, std::string digits, const char* singular, const char* plural) {
  bool zero = true;
  for (char c : digits) zero = zero && c == '0';
  if (zero) return;
  if (!out.empty()) out += ", ";
  while (digits.size() >= 2 && digits[0] == '0') digits.erase(0, 1);
  out += digits;
  out += ' ';
  out += digits == "1" ? singular : plural;
}

}  // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffsetDays;
  const double frac =
      (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / static_cast<double>(kMsPerDay);
  return static_cast<double>(days) + frac;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  // Whole milliseconds since the origin, rounded, so 23:59:59.9996 becomes the next day.
  const int64_t totalMs = std::llround(value * static_cast<double>(kMsPerDay));
  int64_t days = totalMs / kMsPerDay;
  int64_t ms = totalMs % kMsPerDay;
  // Division truncates toward zero, so negative values move back one day: -0.25 gives days 0 and
  // ms -21600000, then day -1 at 18:00, which is 1899-12-29.
  if (ms < 0) {
    ms += kMsPerDay;
    --days;
  }
  DateTimeParts p{};
  CivilFromDays(days - kEpochOffsetDays, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3'600'000);
  p.Minute = static_cast<int>(ms / 60'000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

TDateTime FromUnixTime(int64_t seconds, int64_t nanoseconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  localtime_r(&t, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, static_cast<int>(nanoseconds / 1'000'000));
}

TDateTime Now() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FromUnixTime(ts.tv_sec, ts.tv_nsec);
}

std::string DateSeparator() { return SeparatorOf(nl_langinfo(D_FMT), "/"); }
std::string TimeSeparator() { return SeparatorOf(nl_langinfo(T_FMT), ":"); }

std::string DurationText(TDateTime start, TDateTime end, bool showSeconds, bool showMilliseconds) {
  std::string out;
  // Whole days of the absolute difference; adding the double epsilon keeps a difference computed
  // just below a whole number from losing a day.
  const double days = std::trunc(std::fabs(end - start) + 2.2204460493e-16);
  if (days > 0) AppendUnit(out, std::to_string(static_cast<int64_t>(days)), "giorno", "giorni");
  // The time of day of the difference, as "hh:nn:ss:zzz" would show it.
  int64_t ms = std::llround(std::fabs(end - start) * static_cast<double>(kMsPerDay)) % kMsPerDay;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(ms / 3'600'000));
  // Each unit goes to AppendUnit as a zero-padded string, so end - start = 1.5 yields "1 giorno,
  // 12 ore" and units that are zero vanish.
  AppendUnit(out, buf, "ora", "ore");
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(ms / 60'000 % 60));
  AppendUnit(out, buf, "minuto", "minuti");
  if (showSeconds) {
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(ms / 1000 % 60));
    AppendUnit(out, buf, "secondo", "secondi");
  }
  if (showMilliseconds) {
    std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(ms % 1000));
    AppendUnit(out, buf, "millesimo", "millesimi");
  }
  return out;
}

std::string DateTimeText(TDateTime value, int mode) {
  // Modes 1 and 5, and modes 2 and 3, give the same text; mode 6 falls to the default, minutes and
  // seconds only.
  if (mode < 0 || mode > 6) return {};
  const DateTimeParts p = DecodeDateTime(value);
  const std::string ds = DateSeparator(), ts = TimeSeparator();
  char year[16];
  std::snprintf(year, sizeof year, "%04d", p.Year);
  const std::string date = TwoDigits(p.Day) + ds + TwoDigits(p.Month) + ds + year;
  const std::string time = TwoDigits(p.Hour) + ts + TwoDigits(p.Minute) + ts + TwoDigits(p.Second);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03d", p.Millisecond);
  switch (mode) {
    case 0: return date;
    case 1:
    case 5: return time;
    case 2:
    case 3: return date + " " + time;
    case 4: return date + " " + time + millis;
    default: return TwoDigits(p.Minute) + ts + TwoDigits(p.Second);
  }
}

uint32_t PackDateTime(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  // Seven bits of year counted from 1980 cover 1980 to 2107, and other years return 0; seconds are
  // stored halved, so 13 s packs as 6 and unpacks as 12.
  if (p.Year < 1980 || p.Year > 2107) return 0;
  return (static_cast<uint32_t>(p.Year - 1980) << 25) | (static_cast<uint32_t>(p.Month) << 21) |
         (static_cast<uint32_t>(p.Day) << 16) | (static_cast<uint32_t>(p.Hour) << 11) |
         (static_cast<uint32_t>(p.Minute) << 5) | static_cast<uint32_t>(p.Second / 2);
}

bool UnpackDateTime(uint32_t packed, TDateTime& value) {
  const int year = static_cast<int>(packed >> 25) + 1980;
  const int month = static_cast<int>(packed >> 21 & 0xF);
  const int day = static_cast<int>(packed >> 16 & 0x1F);
  const int hour = static_cast<int>(packed >> 11 & 0x1F);
  const int minute = static_cast<int>(packed >> 5 & 0x3F);
  const int second = static_cast<int>(packed & 0x1F) * 2;
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return false;
  // A day past the end of its month (31 February) is no date either.
  int y, m, d;
  CivilFromDays(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)), y, m, d);
  // The round trip through the day count normalises an overflowing day: 2023-02-31 comes back as 3
  // March, the month differs, and the value is refused.
  if (m != month) return false;
  value = EncodeDateTime(year, month, day, hour, minute, second);
  return true;
}

std::string PackedDateText(uint32_t packed, int mode) {
  TDateTime value;
  return UnpackDateTime(packed, value) ? DateTimeText(value, mode) : std::string();
}

TDateTime FileDateTime(const std::string& path, int precision) {
  struct stat st {};
  // -1, a time before day 0, marks an empty path or a file that cannot be examined.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  TDateTime value = FromUnixTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  switch (precision) {
    // Precision 0 keeps the date, 1 only the time of day, and 3 drops the milliseconds by
    // re-encoding; any other value returns the full time.
    case 0: return std::trunc(value);
    case 1: return value - std::trunc(value);
    case 3: {
      DateTimeParts p = DecodeDateTime(value);
      return EncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
    }
    default: return value;
  }
}

std::string UniqueTempFileName(const std::string& folder, const std::string& prefix,
                               const std::string& extension) {
  std::string ext = extension.empty() ? ".tmp" : extension;
  if (ext[0] != '.') ext.insert(0, ".");
  std::string dir = folder.empty() ? TempFolder() : folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string pre = prefix.empty() ? kProgramName : prefix;
  for (;;) {
    const DateTimeParts p = DecodeDateTime(Now());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d_%02d_%02d_%02d_%02d_%02d_%03d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second, p.Millisecond);
    std::string name = dir + pre + stamp + ext;
    struct stat st {};
    // Any existing entry counts as taken, even a dangling symbolic link, since lstat does not
    // follow links; the name is only checked, not created.
    if (::lstat(name.c_str(), &st) != 0) return name;
    // The stamp has millisecond resolution, so the loop yields and retries until the clock reaches
    // a name that is free.
    std::this_thread::yield();
  }
}

}  // namespace scovadoc
