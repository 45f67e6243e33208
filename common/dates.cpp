#include "common/dates.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/basic.h"
#include "common/timing.h"

namespace zol {

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86400;
// 1970-01-01 as a day serial: converts between the serial and the civil-day arithmetic.
constexpr std::int64_t UNIX_EPOCH_SERIAL = 25569;
// Serials of 0001-01-01 and of the day after 9999-12-31.
constexpr std::int64_t FIRST_SERIAL = -693593;
constexpr std::int64_t END_SERIAL = 2958466;

constexpr std::array<const char*, 12> MONTH_NAMES = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// Value of a text of digits only (callers check that first).
int digitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Days from 1970-01-01 to a Gregorian date, and back (valid for any year of the range).
std::int64_t daysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

Civil civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

// A serial rounded to whole seconds; false for a serial outside the years 1 to 9999.
bool serialSeconds(double serial, std::int64_t& seconds) {
  if (!std::isfinite(serial) || serial < static_cast<double>(FIRST_SERIAL) ||
      serial >= static_cast<double>(END_SERIAL))
    return false;
  seconds = std::llround(serial * static_cast<double>(SECONDS_PER_DAY));
  // Rounding up the last half second of 9999-12-31 would leave the range.
  return seconds < END_SERIAL * SECONDS_PER_DAY;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::string twoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string fourDigits(int value) { return twoDigits(value / 100) + twoDigits(value % 100); }

std::string storedDate(int year, int month, int day) {
  return fourDigits(year) + twoDigits(month) + twoDigits(day);
}

// How a date-format code lays a date out.
enum class Order { MonthDayYear, DayMonthYear, YearMonthDay };

struct Layout {
  Order order;
  bool fourDigitYear;
  bool monthName;
  bool separators;
};

Layout layoutOf(int code) {
  const bool shortForm = code < 0;
  Layout layout{Order::DayMonthYear, true, false, true};  // 7, also for unknown codes
  switch (shortForm ? -code : code) {
    case 1: layout = {Order::MonthDayYear, false, false, true}; break;
    case 2: layout = {Order::DayMonthYear, false, false, true}; break;
    case 3: layout = {Order::DayMonthYear, false, true, true}; break;
    case 4: layout = {Order::YearMonthDay, false, false, true}; break;
    case 5: layout = {Order::YearMonthDay, true, false, true}; break;
    case 6: layout = {Order::MonthDayYear, true, false, true}; break;
    case 10: layout = {Order::DayMonthYear, true, true, true}; break;
    default: break;
  }
  if (shortForm) {
    layout.fourDigitYear = false;
    layout.separators = !layout.monthName;  // "14DEC26" keeps within 8 characters
  }
  return layout;
}

int windowedYear(int twoDigitYear) { return twoDigitYear < 50 ? 2000 + twoDigitYear : 1900 + twoDigitYear; }

// Month number of a name such as "DEC" or "December" (any case), 0 when none.
int monthOfName(std::string_view name) {
  if (name.size() < 3) return 0;
  const std::string upper = UCASE(name);
  for (std::size_t i = 0; i < MONTH_NAMES.size(); ++i) {
    const std::string_view month = MONTH_NAMES[i];
    if (upper.compare(0, 3, month) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Splits a typed text into runs of digits and runs of letters; anything else separates.
std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isDigit(text[i]) && !isLetter(text[i])) {
      ++i;
      continue;
    }
    const bool digits = isDigit(text[i]);
    const std::size_t start = i;
    while (i < text.size() && (digits ? isDigit(text[i]) : isLetter(text[i]))) ++i;
    parts.push_back(text.substr(start, i - start));
  }
  return parts;
}

// Reads hours, minutes and seconds of a typed time; false when it is not a time.
bool parseTime(std::string_view text, int& hours, int& minutes, int& seconds) {
  const std::vector<std::string_view> parts = tokens(text);
  std::array<std::string_view, 3> fields{"", "00", "00"};
  if (parts.size() == 1 && (parts[0].size() == 4 || parts[0].size() == 6)) {
    for (std::size_t i = 0; i * 2 < parts[0].size(); ++i) fields[i] = parts[0].substr(i * 2, 2);
  } else if (parts.size() == 2 || parts.size() == 3) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].size() > 2) return false;
      fields[i] = parts[i];
    }
  } else {
    return false;
  }
  for (std::string_view field : fields)
    if (!allDigits(field)) return false;
  hours = digitsValue(fields[0]);
  minutes = digitsValue(fields[1]);
  seconds = digitsValue(fields[2]);
  return hours < 24 && minutes < 60 && seconds < 60;
}

}  // namespace

double NOW() { return clock::localSerial(); }

double nowToTheSecond() { return std::floor(NOW() * static_cast<double>(SECONDS_PER_DAY)) / static_cast<double>(SECONDS_PER_DAY); }

std::string GETTIMEZONE() { return NUMTEXT(clock::hoursToUtc() + 0.0); }

void GETTIMEZONE(std::string& hours) { hours = GETTIMEZONE(); }

int INVALIDDATE(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return -1;
  return day >= 1 && day <= daysInMonth(year, month) ? 0 : -1;
}

int INVALIDDATE(std::string_view yyyymmdd) {
  const std::string date = TRIM(yyyymmdd);
  if (date.size() != 8 || !allDigits(date)) return -1;
  return INVALIDDATE(digitsValue(date.substr(0, 4)), digitsValue(date.substr(4, 2)),
                     digitsValue(date.substr(6, 2)));
}

int DATETOSERIAL(std::string_view date) {
  const std::string text = TRIM(date);
  std::string stored;
  if (text.size() == 8 && allDigits(text)) {
    stored = text;
  } else if (text.size() == 10 && !isDigit(text[2]) && !isDigit(text[5])) {  // MM-DD-YYYY
    stored = text.substr(6, 4) + text.substr(0, 2) + text.substr(3, 2);
  }
  if (INVALIDDATE(stored) != 0) return 0;
  return static_cast<int>(daysFromCivil(digitsValue(stored.substr(0, 4)),
                                        digitsValue(stored.substr(4, 2)),
                                        digitsValue(stored.substr(6, 2))) +
                          UNIX_EPOCH_SERIAL);
}

double TIMETOSERIAL(std::string_view time) {
  int hours = 0, minutes = 0, seconds = 0;
  if (!parseTime(time, hours, minutes, seconds)) return 0.0;
  return (hours * 3600 + minutes * 60 + seconds) / static_cast<double>(SECONDS_PER_DAY);
}

std::string SERIALTODATE(double serial) {
  std::int64_t seconds = 0;
  if (!serialSeconds(serial, seconds)) return "";
  // The clock is stamped on every spot of a busy cluster: the same day is written once.
  thread_local std::int64_t lastDay = 0;
  thread_local std::string lastText;
  const std::int64_t day = floorDiv(seconds, SECONDS_PER_DAY);
  if (lastText.empty() || day != lastDay) {
    const Civil date = civilFromDays(day - UNIX_EPOCH_SERIAL);
    lastText = storedDate(date.year, date.month, date.day);
    lastDay = day;
  }
  return lastText;
}

std::string SERIALTOTIME(double serial) {
  std::int64_t seconds = 0;
  if (!serialSeconds(serial, seconds)) return "";
  const int ofDay = static_cast<int>(seconds - floorDiv(seconds, SECONDS_PER_DAY) * SECONDS_PER_DAY);
  std::string text(6, '0');
  const int parts[] = {ofDay / 3600, ofDay / 60 % 60, ofDay % 60};
  for (std::size_t i = 0; i < 3; ++i) {
    text[2 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
    text[2 * i + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return text;
}

std::string DATEFORMAT(std::string_view stored, int formatCode) {
  const std::string date = TRIM(stored);
  const int month = date.size() == 8 && allDigits(date) ? digitsValue(date.substr(4, 2)) : 0;
  if (month < 1 || month > 12) return date;
  const Layout layout = layoutOf(formatCode);
  const std::string year = layout.fourDigitYear ? date.substr(0, 4) : date.substr(2, 2);
  const std::string monthText = layout.monthName ? MONTH_NAMES[static_cast<std::size_t>(month - 1)]
                                                 : date.substr(4, 2);
  const std::string day = date.substr(6, 2);
  const std::string sep = layout.separators ? "-" : "";
  switch (layout.order) {
    case Order::MonthDayYear: return monthText + sep + day + sep + year;
    case Order::YearMonthDay: return year + sep + monthText + sep + day;
    case Order::DayMonthYear: break;
  }
  return day + sep + monthText + sep + year;
}

void DATEFORMAT(std::string_view stored, std::string& shown, int formatCode) {
  shown = DATEFORMAT(stored, formatCode);
}

bool GETFORMDATE(std::string_view typed, std::string& stored, int formatCode) {
  const std::vector<std::string_view> parts = tokens(typed);
  if (parts.empty()) {
    stored.clear();
    return true;
  }
  const Layout layout = layoutOf(formatCode);
  std::string_view dayText, monthText, yearText;
  auto assign = [&](std::string_view first, std::string_view second, std::string_view third) {
    switch (layout.order) {
      case Order::MonthDayYear:
        monthText = first;
        dayText = second;
        yearText = third;
        break;
      case Order::DayMonthYear:
        dayText = first;
        monthText = second;
        yearText = third;
        break;
      case Order::YearMonthDay:
        yearText = first;
        monthText = second;
        dayText = third;
        break;
    }
  };
  if (parts.size() == 3) {
    assign(parts[0], parts[1], parts[2]);
  } else if (parts.size() == 1 && allDigits(parts[0]) &&
             (parts[0].size() == 6 || parts[0].size() == 8)) {
    // Digits without separators: the year takes four of eight digits.
    const std::string_view digits = parts[0];
    const std::size_t yearWidth = digits.size() - 4;
    if (layout.order == Order::YearMonthDay)
      assign(digits.substr(0, yearWidth), digits.substr(yearWidth, 2), digits.substr(yearWidth + 2));
    else
      assign(digits.substr(0, 2), digits.substr(2, 2), digits.substr(4));
  } else {
    return false;
  }

  if (!allDigits(dayText) || dayText.size() > 2 || !allDigits(yearText)) return false;
  int month = 0;
  if (allDigits(monthText) && monthText.size() <= 2) month = digitsValue(monthText);
  else if (!allDigits(monthText)) month = monthOfName(monthText);
  int year = 0;
  if (yearText.size() == 4) year = digitsValue(yearText);
  else if (yearText.size() == 2) year = windowedYear(digitsValue(yearText));
  const int day = digitsValue(dayText);
  if (INVALIDDATE(year, month, day) != 0) return false;
  stored = storedDate(year, month, day);
  return true;
}

std::string DATETODAY(int formatCode) { return DATEFORMAT(SERIALTODATE(NOW()), formatCode); }

std::string TIMEFORMAT(std::string_view stored) {
  const std::string time = TRIM(stored);
  if (!allDigits(time) || (time.size() != 6 && time.size() != 4)) return time;
  return time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + (time.size() == 6 ? time.substr(4, 2) : "00");
}

bool GETFORMTIME(std::string_view typed, std::string& stored) {
  if (tokens(typed).empty()) {
    stored.clear();
    return true;
  }
  int hours = 0, minutes = 0, seconds = 0;
  if (!parseTime(typed, hours, minutes, seconds)) return false;
  stored = twoDigits(hours) + twoDigits(minutes) + twoDigits(seconds);
  return true;
}

}  // namespace zol
