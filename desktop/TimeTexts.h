// Time stamps and durations: the date-time value shared by the program, the
// Italian duration text, date and time texts, file times and unique work-file names.
#pragma once

#include <cstdint>
#include <string>

namespace scovadoc {

// A local date-time as whole days since 30 December 1899 plus the time of day as
// a fraction of a day, so that the difference of two values is a duration in days.
using TDateTime = double;

TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);

struct DateTimeParts {
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
// Splits a value, rounding to the nearest millisecond.
DateTimeParts DecodeDateTime(TDateTime value);

// The current local time, to the millisecond.
TDateTime Now();

// A local time from seconds and nanoseconds since the Unix epoch.
TDateTime FromUnixTime(int64_t seconds, int64_t nanoseconds = 0);

// The separators of the user's locale (LC_TIME), "/" and ":" when it gives none.
std::string DateSeparator();
std::string TimeSeparator();

// "1 ora, 1 minuto, 5 secondi, 10 millesimi": the elapsed time from start to end.
// Zero units are left out, so a difference under a millisecond gives "".
std::string DurationText(TDateTime start, TDateTime end, bool showSeconds, bool showMilliseconds);

// Date and/or time text of a value. Modes: 0 date, 1 time, 2 and 3 date and time,
// 4 date, time and ".zzz" milliseconds, 5 time, 6 minutes and seconds; others "".
std::string DateTimeText(TDateTime value, int mode);

// FAT packed date-time word: bits 25-31 year - 1980, 21-24 month, 16-20 day,
// 11-15 hours, 5-10 minutes, 0-4 seconds / 2.
uint32_t PackDateTime(TDateTime value);
bool UnpackDateTime(uint32_t packed, TDateTime& value);

// DateTimeText of a packed date; "" when the word holds no valid date.
std::string PackedDateText(uint32_t packed, int mode);

// Last modification of a file as a local date-time, or -1 when it does not
// exist. Precision: 0 the date only, 1 the time of day only, 2 and 4 unchanged,
// 3 without milliseconds.
TDateTime FileDateTime(const std::string& path, int precision);

// folder + prefix + "yyyy_mm_dd_hh_nn_ss_zzz" + extension for a name that did not
// exist when chosen. An empty extension becomes ".tmp", an empty folder the user's
// temporary folder, an empty prefix the program's name.
std::string UniqueTempFileName(const std::string& folder, const std::string& prefix,
                               const std::string& extension);

}  // namespace scovadoc
