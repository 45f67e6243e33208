/*
 * Checks the date and time routines of common/dates.h: day serials counted from serial 0 (stored
 * as "18991230"), their conversion back to stored dates and times, validity checks, display forms
 * chosen by a numeric code, and the reading of typed dates and times. Most tests are tables. Each
 * row goes through several routines, so the routines must agree with each other as well as with
 * the expected value. A rejected value is seen either as a 0 or empty result, or as an output
 * string left unchanged.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "common/timing.h"

using namespace zol;

namespace {

// One day given in both readable text forms, with the serial that both must yield and that must
// convert back to the stored form.
struct KnownDate {
  const char* stored;
  const char* usForm;  // MM-DD-YYYY, the other form DATETOSERIAL reads
  int serial;
};

// The rows around the end of February in 1900, 2000 and 2100 test the leap rule. Serials 60 and 61
// are consecutive with no 29th between them, while 2000 has its 29th at 36585. The last row and
// the 99991231 row are the lowest and highest days accepted, and the unusable serials below lie
// one past each.
const KnownDate KNOWN_DATES[] = {
    {"18991230", "12-30-1899", 0},      {"18991231", "12-31-1899", 1},
    {"19000101", "01-01-1900", 2},      {"19000228", "02-28-1900", 60},
    {"19000301", "03-01-1900", 61},     {"19500101", "01-01-1950", 18264},
    {"19700101", "01-01-1970", 25569},  {"20000229", "02-29-2000", 36585},
    {"20000301", "03-01-2000", 36586},  {"20261214", "12-14-2026", 46370},
    {"20491231", "12-31-2049", 54788},  {"21000228", "02-28-2100", 73109},
    {"21000301", "03-01-2100", 73110},  {"99991231", "12-31-9999", 2958465},
    {"00010101", "01-01-0001", -693593},
};

TEST(Dates, DaySerialsOfKnownDates) {
  for (const auto& d : KNOWN_DATES) {
    EXPECT_EQ(DATETOSERIAL(d.stored), d.serial) << d.stored;
    EXPECT_EQ(DATETOSERIAL(d.usForm), d.serial) << d.usForm;
    EXPECT_EQ(SERIALTODATE(d.serial), d.stored) << d.serial;
    // 0.99998 of a day is 86398.27 seconds, which rounds to 23:59:58 and stays below the 86399.5
    // seconds where rounding would move to the next day, so the date must not change.
    EXPECT_EQ(SERIALTODATE(d.serial + 0.99998), d.stored) << d.serial;  // 23:59:58
    EXPECT_EQ(INVALIDDATE(d.stored), 0) << d.stored;
  }
}

TEST(Dates, UnreadableDatesAndSerials) {
  // Rejected inputs include a seven-digit text, month 13, the 29th of February in a non-leap year,
  // dash or slash separators other than MM-DD-YYYY, and a two-digit year.
  for (const char* text : {"", "2026121", "20261314", "20260229", "2026-12-14", "12/14/26", "ABCDEFGH"})
    EXPECT_EQ(DATETOSERIAL(text), 0) << text;
  // "246000" has hour 24 and "126000" has minute 60; both fail as wholes rather than wrapping.
  for (const char* text : {"", "12", "1234567", "246000", "126000", "12:34:60", "12:3a"})
    EXPECT_EQ(TIMETOSERIAL(text), 0.0) << text;
  // NaN, infinity, far-off values, and one day past each end of the accepted range all give empty
  // text from both routines.
  const double unusable[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e12, -1e9,
                             2958466.0, -693594.0};
  for (double serial : unusable) {
    EXPECT_EQ(SERIALTODATE(serial), "") << serial;
    EXPECT_EQ(SERIALTOTIME(serial), "") << serial;
  }
}

TEST(Dates, EverySecondOfADayRoundTripsAndRoundsConsistently) {
  const double day = DATETOSERIAL("20261214");
  for (int s = 0; s < 86400; ++s) {
    // Builds HHMMSS one digit at a time. For s = 45296: 45296/36000 = 1, 45296/3600 % 10 = 2,
    // 45296/600 % 6 = 3, 45296/60 % 10 = 4, 45296/10 % 6 = 5 and 45296 % 10 = 6, which gives
    // "123456".
    const std::string time = std::string{char('0' + s / 36000), char('0' + s / 3600 % 10),
                                         char('0' + s / 600 % 6), char('0' + s / 60 % 10),
                                         char('0' + s / 10 % 6), char('0' + s % 10)};
    const double serial = day + TIMETOSERIAL(time);
    // ASSERT rather than EXPECT, so the first wrong second ends the 86400-step loop instead of
    // reporting thousands of failures.
    ASSERT_EQ(SERIALTOTIME(serial), time) << s;
    ASSERT_EQ(SERIALTODATE(serial), "20261214") << s;
  }
  EXPECT_DOUBLE_EQ(TIMETOSERIAL("12:00:00"), 0.5);
  // The four-digit HHMM form is read too: "1800" is 18/24 = 0.75.
  EXPECT_DOUBLE_EQ(TIMETOSERIAL("1800"), 0.75);
  // The last half second of a day rounds into the next day, date and time together.
  EXPECT_EQ(SERIALTOTIME(day + 86399.6 / 86400), "000000");
  EXPECT_EQ(SERIALTODATE(day + 86399.6 / 86400), "20261215");
  // Before the origin the fraction still counts forward from midnight.
  EXPECT_EQ(SERIALTODATE(-0.25), "18991229");
  EXPECT_EQ(SERIALTOTIME(-0.25), "180000");
  // Stamps made as 1970 serial + seconds / 86400 (files of other programs).
  EXPECT_EQ(SERIALTODATE(25569 + 1797254130 / 86400.0), "20261214");
  EXPECT_EQ(SERIALTOTIME(25569 + 1797254130 / 86400.0), "131530");
}

// The numeric form returns 0 or -1. Years run from 1 to 9999, and the 29th of February is valid in
// 2000 and 2024 but not in 1900 or 2100.
TEST(Dates, InvalidDate) {
  struct Case { int year, month, day, result; };
  const Case numbers[] = {{2026, 12, 14, 0}, {2024, 2, 29, 0}, {2000, 2, 29, 0}, {1900, 2, 29, -1},
                          {2100, 2, 29, -1}, {2026, 2, 29, -1}, {2026, 13, 1, -1}, {2026, 0, 1, -1},
                          {2026, 4, 31, -1}, {2026, 1, 0, -1},  {2026, 1, 32, -1}, {0, 1, 1, -1},
                          {10000, 1, 1, -1}, {2026, -1, 5, -1}};
  for (const auto& c : numbers)
    EXPECT_EQ(INVALIDDATE(c.year, c.month, c.day), c.result) << c.year << "-" << c.month << "-" << c.day;

  // The text form trims surrounding spaces. For bad text only a nonzero result is required, not a
  // particular value.
  for (const char* valid : {"20261214", " 20240229 ", "20261231"})
    EXPECT_EQ(INVALIDDATE(valid), 0) << valid;
  for (const char* invalid : {"20261314", "20260229", "20261200", "202612", "", "        ",
                              "2026121A", "2026-1-1", "+2026121", "202612141"})
    EXPECT_NE(INVALIDDATE(invalid), 0) << invalid;
}

TEST(Dates, DisplayFormsOfEachCode) {
  struct Case { int code; const char* date; const char* shown; };
  // Positive codes give dashed forms, and 10 gives a four-digit month-name form. Among the
  // negative codes, -3 and -10 drop the dashes, -1 matches 1, -5 matches 4 and -7 matches 2. The
  // unlisted codes 0 and 99 fall back to code 7's form, and -99 to the two-digit-year day-month
  // form.
  const Case cases[] = {
      {1, "20261214", "12-14-26"},     {2, "20261214", "14-12-26"},    {3, "20261214", "14-DEC-26"},
      {4, "20261214", "26-12-14"},     {5, "20261214", "2026-12-14"},  {6, "20261214", "12-14-2026"},
      {7, "20261214", "14-12-2026"},   {10, "20261214", "14-DEC-2026"}, {3, "19990105", "05-JAN-99"},
      {-1, "20261214", "12-14-26"},    {-3, "20261214", "14DEC26"},    {-5, "20261214", "26-12-14"},
      {-7, "20261214", "14-12-26"},    {-10, "20000229", "29FEB00"},   {0, "20261214", "14-12-2026"},
      {99, "20261214", "14-12-2026"},  {-99, "20261214", "14-12-26"},
      // What cannot be read is shown as it stands; nothing stored is hidden.
      {5, " 20261214  ", "2026-12-14"}, {5, "        ", ""},            {5, "12-14-26", "12-14-26"},
      {3, "20261314", "20261314"},     {5, "2026121", "2026121"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DATEFORMAT(c.date, c.code), c.shown) << c.code << " " << c.date;
    // Seeded with "old" so the overload that writes into a string is shown to replace the text,
    // not add to it.
    std::string shown = "old";
    DATEFORMAT(c.date, shown, c.code);
    EXPECT_EQ(shown, c.shown);
  }
  // Negative codes fit in 8 characters. The longest positive form, "14-DEC-2026", is 11.
  for (int code : {1, 2, 3, 4, 5, 6, 7, 10, -1, -3, -7})
    EXPECT_LE(DATEFORMAT("20261214", code).size(), code < 0 ? 8u : 11u) << code;
}

TEST(Dates, EveryDisplayFormReadsBack) {
  // Two-digit years stay within 1950 to 2049; the four-digit forms carry any year.
  const char* dates[] = {"19500101", "19991231", "20000229", "20261214", "20491231"};
  const char* wideDates[] = {"18991230", "21000301", "99991231"};
  for (int code : {1, 2, 3, 4, 5, 6, 7, 10, -1, -2, -3, -4, -5, -6, -7, -10}) {
    for (const char* date : dates) {
      // Seeded with "x" so a parse that fails to write leaves a visible mismatch.
      std::string stored = "x";
      EXPECT_TRUE(GETFORMDATE(DATEFORMAT(date, code), stored, code)) << code << " " << date;
      EXPECT_EQ(stored, date) << code;
    }
    // Only codes 5, 6, 7 and 10 show a four-digit year, so only they can carry a year outside the
    // window back.
    if (code != 5 && code != 6 && code != 7 && code != 10) continue;
    for (const char* date : wideDates) {
      std::string stored = "x";
      EXPECT_TRUE(GETFORMDATE(DATEFORMAT(date, code), stored, code)) << code << " " << date;
      EXPECT_EQ(stored, date) << code;
    }
  }
}

TEST(Dates, TypedDates) {
  struct Case { const char* typed; int code; std::optional<std::string> stored; };
  // nullopt marks a rejection: GETFORMDATE returns false and the seeded stored date must survive.
  // Empty fields, separators included, succeed and store an empty date.
  const Case cases[] = {
      {"14/12/2026", 7, "20261214"}, {"14.12.26", 2, "20261214"},   {"141226", 2, "20261214"},
      {"14122026", 7, "20261214"},   {"20261214", 5, "20261214"},   {"261214", 4, "20261214"},
      {"14dec26", 3, "20261214"},    {"14-December-2026", 7, "20261214"},
      {"14-12-26", 3, "20261214"},   {"12-14-26", 1, "20261214"},   {"1-2-26", 2, "20260201"},
      {" 5-jan-99 ", 3, "19990105"}, {"29-02-2000", 7, "20000229"},  {"14-12-49", 2, "20491214"},
      {"14-12-50", 2, "19501214"},
      // Emptied fields, the date mask's separators included, clear the date.
      {"", 7, ""}, {"  -  -    ", 7, ""}, {"   -   -  ", 3, ""},
      // Unreadable or impossible: the stored date stays.
      {"dd-mm-yyyy", 7, std::nullopt}, {"29-02-2026", 7, std::nullopt}, {"31-04-2026", 7, std::nullopt},
      {"14-13-26", 2, std::nullopt},   {"00-12-26", 2, std::nullopt},   {"14-12-126", 2, std::nullopt},
      {"14-12-6", 2, std::nullopt},    {"14-XYZ-26", 3, std::nullopt},  {"14-12", 2, std::nullopt},
      {"1412261", 2, std::nullopt},    {"14-12-2026-1", 7, std::nullopt}, {"123-12-26", 2, std::nullopt},
      {"14-DE-26", 3, std::nullopt},   {"14-12-0000", 7, std::nullopt}};
  for (const auto& c : cases) {
    std::string stored = "19991231";
    EXPECT_EQ(GETFORMDATE(c.typed, stored, c.code), c.stored.has_value()) << c.typed;
    EXPECT_EQ(stored, c.stored.value_or("19991231")) << c.typed << " code " << c.code;
  }
}

TEST(Times, DisplayAndTypedTimes) {
  struct Shown { const char* stored; const char* shown; };
  // TIMEFORMAT adds colons to six digits, pads four digits with ":00", trims spaces, turns blanks
  // into empty text and leaves anything else as it stands.
  const Shown shown[] = {{"123456", "12:34:56"}, {"000000", "00:00:00"}, {" 235959 ", "23:59:59"},
                         {"1234", "12:34:00"},   {"", ""},                 {"      ", ""},
                         {"12345", "12345"},     {"AB", "AB"}};
  for (const auto& c : shown) EXPECT_EQ(TIMEFORMAT(c.stored), c.shown) << c.stored;

  struct Typed { const char* typed; std::optional<std::string> stored; };
  // Fields of one or two digits separated by ':' or '.' are accepted, as are four or six digits
  // run together, with missing seconds becoming 00. Hour 24, minute or second 60, five digits or
  // four fields are refused.
  const Typed typed[] = {
      {"12:34:56", "123456"}, {"12:34", "123400"},   {"1234", "123400"},    {"123456", "123456"},
      {"9:05", "090500"},     {"9.5.7", "090507"},   {"23:59:59", "235959"}, {"", ""},
      {"  :  :  ", ""},       {"24:00:00", std::nullopt}, {"12:60", std::nullopt},
      {"12:34:60", std::nullopt}, {"12:34:5x", std::nullopt}, {"12345", std::nullopt},
      {"123:45", std::nullopt},   {"12", std::nullopt},       {"1:2:3:4", std::nullopt},
      {"HH:MM:SS", std::nullopt}};
  for (const auto& c : typed) {
    std::string stored = "010203";
    EXPECT_EQ(GETFORMTIME(c.typed, stored), c.stored.has_value()) << c.typed;
    EXPECT_EQ(stored, c.stored.value_or("010203")) << c.typed;
  }

  // Each displayed time, typed back in, gives the same stored text.
  for (const char* time : {"000000", "095907", "123456", "235959"}) {
    std::string stored;
    EXPECT_TRUE(GETFORMTIME(TIMEFORMAT(time), stored));
    EXPECT_EQ(stored, time);
  }
}

}  // namespace
