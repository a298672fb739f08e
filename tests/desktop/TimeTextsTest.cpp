/*
 * Tests the date and time helpers, which work on TDateTime values counted in days with the time of
 * day as the fraction. The suite covers duration wording, formatting modes, rounding, the packed
 * date form, file times and time-stamped temporary names. Formatting tests fix the time locale
 * first so their expected separators hold on any machine.
 */
#include "TimeTexts.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <clocale>

#include "TestSupport.h"

namespace scovadoc {
namespace {

// One millisecond as a fraction of a day, since a day has 86,400,000 ms.
constexpr double kMs = 1.0 / 86'400'000.0;

TDateTime Duration(int days, int h, int m, int s, int ms) {
  // For example, Duration(0,1,1,5,10) is 3,665,010 ms, which is about 0.042419 days.
  return days + (((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms) * kMs;
}

// Each non-zero unit is named in singular or plural and the names are joined with ", ". Units
// switched off are left out: a 7-second length with seconds off gives "". A length of 0.4 ms
// rounds to nothing and also gives "".
TEST(DurationText, NamesEachNonZeroUnitInItalian) {
  const TDateTime start = EncodeDateTime(2021, 3, 5, 10, 0, 0);
  const struct {
    TDateTime length;
    bool seconds, millis;
    const char* text;
  } cases[] = {
      {Duration(0, 1, 1, 5, 10), true, true, "1 ora, 1 minuto, 5 secondi, 10 millesimi"},
      {Duration(2, 0, 3, 0, 0), true, true, "2 giorni, 3 minuti"},
      {Duration(1, 0, 0, 0, 0), true, true, "1 giorno"},
      {Duration(100, 0, 0, 0, 0), true, true, "100 giorni"},
      {Duration(0, 0, 0, 7, 0), false, true, ""},
      {Duration(0, 0, 0, 7, 0), true, false, "7 secondi"},
      {Duration(0, 0, 0, 0, 1), true, true, "1 millesimo"},
      {Duration(0, 0, 0, 0, 10), true, true, "10 millesimi"},
      {Duration(0, 2, 0, 1, 0), true, true, "2 ore, 1 secondo"},
      {0.4 * kMs, true, true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DurationText(start, start + c.length, c.seconds, c.millis), c.text) << c.text;
}

class DateTimeTextTest : public ::testing::Test {
 protected:
  // The C time locale fixes the separators that the expected strings use.
  void SetUp() override { std::setlocale(LC_TIME, "C"); }
};

TEST_F(DateTimeTextTest, ModesWithTheLocaleSeparators) {
  const TDateTime v = EncodeDateTime(2021, 3, 5, 14, 7, 9, 45);
  const char* expected[] = {"05/03/2021", "14:07:09", "05/03/2021 14:07:09", "05/03/2021 14:07:09",
                            "05/03/2021 14:07:09.045", "14:07:09", "07:09", ""};
  // Mode 7 and negative modes produce an empty text.
  for (int mode = 0; mode <= 7; ++mode) EXPECT_EQ(DateTimeText(v, mode), expected[mode]) << "mode " << mode;
  EXPECT_EQ(DateTimeText(v, -1), "");
}

TEST_F(DateTimeTextTest, RoundsToTheNearestMillisecond) {
  // Adding 0.6 ms to 23:59:59.999 rounds up to the next millisecond, which carries into the next
  // day and the next year.
  const TDateTime v = EncodeDateTime(2021, 12, 31, 23, 59, 59, 999) + 0.6 * kMs;
  EXPECT_EQ(DateTimeText(v, 4), "01/01/2022 00:00:00.000");
}

TEST_F(DateTimeTextTest, PackedDatesRoundTripWithEvenSeconds) {
  const uint32_t packed = PackDateTime(EncodeDateTime(2020, 2, 1, 10, 11, 13));
  // The packed form keeps seconds in two-second steps, so 13 seconds reads back as 12.
  EXPECT_EQ(PackedDateText(packed, 2), "01/02/2020 10:11:12");
  EXPECT_EQ(PackedDateText(0, 2), "") << "month 0 is no date";
  // Adding 3 to the day field, which starts at bit 16, turns 28 February into an impossible date.
  EXPECT_EQ(PackedDateText(PackDateTime(EncodeDateTime(2021, 2, 28)) + (3u << 16), 0), "")
      << "31 February is no date";
}

TEST(FileDateTime, PrecisionsAndMissingFiles) {
  test::TempDir dir;
  const std::string path = dir / "f.txt";
  test::WriteFile(path, "x");
  const TDateTime when = EncodeDateTime(2015, 10, 21, 7, 28, 0, 250);
  // Set the file's time from the local time we expect to read back.
  struct tm local {};
  // tm_year counts from 1900, giving 2015, and tm_mon counts from 0, giving October. A tm_isdst of
  // -1 lets mktime decide daylight saving, so this local time maps to the right instant.
  local.tm_year = 115, local.tm_mon = 9, local.tm_mday = 21, local.tm_hour = 7, local.tm_min = 28, local.tm_isdst = -1;
  // Access and modification times are both set to the same second plus 250,000,000 ns, which is
  // 250 ms.
  struct timespec times[2] = {{mktime(&local), 250'000'000}, {mktime(&local), 250'000'000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  // Precisions 2 and 4 keep the milliseconds, 0 keeps only the date, 1 keeps only the time of day,
  // and 3 drops the milliseconds. A missing file gives -1.
  EXPECT_NEAR(FileDateTime(path, 2), when, kMs / 2);
  EXPECT_NEAR(FileDateTime(path, 4), when, kMs / 2);
  EXPECT_EQ(FileDateTime(path, 0), EncodeDateTime(2015, 10, 21));
  EXPECT_NEAR(FileDateTime(path, 1), when - EncodeDateTime(2015, 10, 21), kMs / 2);
  EXPECT_NEAR(FileDateTime(path, 3), EncodeDateTime(2015, 10, 21, 7, 28, 0), kMs / 2);
  EXPECT_EQ(FileDateTime(dir / "missing.txt", 0), -1);
}

TEST(UniqueTempFileName, TimeStampedAndNeverAnExistingFile) {
  test::TempDir dir;
  const std::string first = UniqueTempFileName(dir.path().string(), "pre_", "bat");
  // folder/pre_yyyy_mm_dd_hh_nn_ss_zzz.bat
  const std::string name = first.substr(dir.path().string().size() + 1);
  // Only the length is compared with the sample name, since the time stamp itself varies.
  ASSERT_EQ(name.size(), std::string("pre_2021_03_05_14_07_09_045.bat").size()) << first;
  EXPECT_EQ(name.substr(0, 4), "pre_");
  EXPECT_EQ(name.substr(name.size() - 4), ".bat");
  for (size_t i = 4; i < name.size() - 4; ++i)
    EXPECT_TRUE(std::string("0123456789_").find(name[i]) != std::string::npos) << first;
  // Creating the first file forces the next call to pick another name, even within the same
  // millisecond.
  test::WriteFile(first, "");
  const std::string second = UniqueTempFileName(dir.path().string(), "pre_", "bat");
  EXPECT_NE(first, second);

  const std::string plain = UniqueTempFileName(dir.path().string() + "/", "", "");
  // A folder given with a trailing slash does not produce a doubled slash. With an empty prefix
  // and extension, the name begins "scovadoc2" and ends in ".tmp".
  EXPECT_EQ(plain.rfind(dir.path().string() + "/scovadoc2", 0), 0u) << plain;
  EXPECT_EQ(plain.substr(plain.size() - 4), ".tmp");
  // An extension given with its leading dot is accepted.
  EXPECT_EQ(UniqueTempFileName(dir.path().string(), "a", ".eml").find(dir.path().string() + "/a"), 0u);
}

}  // namespace
}  // namespace scovadoc
