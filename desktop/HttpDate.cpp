/*
 * Parses the date of an HTTP header into a TDateTime and formats the current local time for a mail
 * header. Parsing drops everything from "GMT" on and everything up to the first comma. It then
 * reads day, month name and year as words, followed by an optional hour:minute[:second] time. Any
 * part that is missing or out of range makes the result 0.
 */
#include "HttpDate.h"

#include "AsciiText.h"
#include <cstdio>
#include <ctime>
#include <sstream>

namespace scovadoc {
namespace {

// Takes 1 to 4 digits only, so the value stays below 10000; signs and blanks fail.
bool ReadNumber(const std::string& text, int& value) {
  if (text.empty() || text.size() > 4) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // `month` must be 1 to 12; ParseHttpDate calls this only after a month name matched. For
  // example, 1900 is not a leap year and 2000 is.
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

TDateTime ParseHttpDate(const std::string& text) {
  std::string rest = text;
  if (auto gmt = rest.find("GMT"); gmt != std::string::npos) rest.erase(gmt);
  // A weekday before the comma is dropped unchecked; text with no comma is read from its start.
  if (auto comma = rest.find(','); comma != std::string::npos) rest.erase(0, comma + 1);
  std::istringstream words(Trim(rest));
  std::string dayText, monthText, yearText, timeText;
  if (!(words >> dayText >> monthText >> yearText)) return 0;
  // Whatever follows the year is taken as the time.
  std::getline(words, timeText);
  timeText = Trim(timeText);

  static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // ASCII upper-casing lets "oct" and "Oct" match "OCT".
  for (char& c : monthText)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (monthText == months[i]) month = i + 1;
  int day = 0, year = 0;
  if (month == 0 || !ReadNumber(dayText, day) || !ReadNumber(yearText, year)) return 0;
  if (year < 1 || day < 1 || day > DaysInMonth(year, month)) return 0;

  int hour = 0, minute = 0, second = 0;
  if (!timeText.empty()) {
    std::istringstream parts(timeText);
    std::string h, m, s;
    std::getline(parts, h, ':');
    std::getline(parts, m, ':');
    std::getline(parts, s);
    // Seconds may be left out, so "07:28" gives 07:28:00, but empty hours or minutes fail.
    if (!ReadNumber(h, hour) || !ReadNumber(m, minute) || (!s.empty() && !ReadNumber(s, second))) return 0;
    if (hour > 23 || minute > 59 || second > 59) return 0;
  }
  return EncodeDateTime(year, month, day, hour, minute, second);
}

std::string MailDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // tm_gmtoff is in seconds east of UTC; 3600 becomes 60 minutes and is printed as "+0100".
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
                months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

}  // namespace scovadoc
