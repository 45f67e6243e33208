#include "converter/time_text.h"

#include <algorithm>
#include <vector>

#include "common/basic.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/text_formats.h"

namespace zol::converter {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool separator(char c) { return c == ':' || c == '.' || c == '/'; }

std::string twoDigits(int n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// The value of a part of one or two digits; -1 for anything else.
int partValue(std::string_view part) {
  if (part.empty() || part.size() > 2) return -1;
  int value = 0;
  for (char c : part) {
    if (!digit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The parts of a time written with separators, the blanks that pad a part no part of
// it, or of one written with blanks between its parts.
std::vector<std::string> partsOf(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  if (text.find_first_of(":./") != std::string::npos) {
    for (char c : text) {
      if (separator(c)) {
        parts.push_back(TRIM(part));
        part.clear();
      } else {
        part += c;
      }
    }
    parts.push_back(TRIM(part));
    return parts;
  }
  for (char c : text) {
    if (c != ' ') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

std::string TimeOfDay::hhmm() const { return twoDigits(hour) + twoDigits(minute); }
std::string TimeOfDay::hhmmss() const { return hhmm() + twoDigits(second); }

TimeText readTimeOfDay(std::string_view text, TimeOfDay& time) {
  time = TimeOfDay{};
  // HHMM or HHMMSS as most files write it, read without the work the other forms need
  // (an import reads two of them for every QSO).
  if ((text.size() == 4 || text.size() == 6) && std::all_of(text.begin(), text.end(), digit)) {
    const auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const bool seconds = text.size() == 6;
    const int hour = two(0), minute = two(2), second = seconds ? two(4) : 0;
    if (hour > 23 || minute > 59 || second > 59) return TimeText::NotATime;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.seconds = seconds;
    return TimeText::Time;
  }
  std::string t = TRIM(UCASE(oAsZero(std::string(text))));
  if (t.find_first_not_of(" :./-") == std::string::npos) return TimeText::Blank;
  // A byte no time is written with (a damaged file's) is no part of one.
  for (char c : t)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return TimeText::NotATime;

  // A mark that the time is UTC after it ("1200Z", "12:35 UTC"), as logs often write.
  for (const std::string_view mark : {"UTC", "GMT", "Z"}) {
    if (t.size() > mark.size() && t.ends_with(mark) && (digit(t[t.size() - mark.size() - 1]) || t[t.size() - mark.size() - 1] == ' ')) {
      t = RTRIM(t.substr(0, t.size() - mark.size()));
      break;
    }
  }

  // A 12-hour time: AM or PM after it, perhaps with points and a blank before.
  int half = 0;  // 1 AM, 2 PM
  for (const auto& [mark, which] : {std::pair<const char*, int>{"A.M.", 1}, {"P.M.", 2}, {"AM", 1}, {"PM", 2}}) {
    if (t.ends_with(mark)) {
      half = which;
      t = RTRIM(t.substr(0, t.size() - std::string_view(mark).size()));
      break;
    }
  }

  int hour = -1, minute = -1, second = -1;
  bool seconds = false;
  if (t.find_first_of(":./ ") == std::string::npos) {
    // Digits alone: HHMM or HHMMSS, perhaps without their leading zeros.
    if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return TimeText::NotATime;
    const std::string d = std::string((t.size() <= 4 ? 4 : 6) - t.size(), '0') + t;
    hour = partValue(d.substr(0, 2));
    minute = partValue(d.substr(2, 2));
    if (d.size() == 6) {
      second = partValue(d.substr(4, 2));
      seconds = true;
    }
  } else {
    std::vector<std::string> parts = partsOf(t);
    // Blanks where the seconds would stand: the time was written without them.
    if (parts.size() == 3 && parts[2].empty()) parts.pop_back();
    if (parts.size() < 2 || parts.size() > 3) return TimeText::NotATime;
    hour = partValue(parts[0]);
    minute = partValue(parts[1]);
    if (parts.size() == 3) {
      second = partValue(parts[2]);
      seconds = true;
    }
  }
  if (hour < 0 || minute < 0 || minute > 59 || (seconds && (second < 0 || second > 59))) return TimeText::NotATime;
  if (half != 0) {
    if (hour < 1 || hour > 12) return TimeText::NotATime;
    hour = hour % 12 + (half == 2 ? 12 : 0);
  }
  if (hour > 23) return TimeText::NotATime;
  time.hour = hour;
  time.minute = minute;
  time.second = seconds ? second : 0;
  time.seconds = seconds;
  return TimeText::Time;
}

namespace {

// A time as the import record keeps it; its text is the file's, for the notes.
std::string stored(const TimeOfDay& time, Seconds seconds) {
  if (time.seconds || seconds == Seconds::Zero) return time.hhmmss();
  std::string t = time.hhmm();
  NORMALIZETIME(t);
  return t;
}

}  // namespace

void setQsoTimes(std::string_view timeOn, std::string_view timeOff, Seconds seconds) {
  QsoRecord& q = pipeline.importRecord;
  RecordNotes& notes = pipeline.recordNotes;
  TimeOfDay time;
  std::string on = "000000";
  switch (readTimeOfDay(timeOn, time)) {
    case TimeText::Time: on = stored(time, seconds); break;
    case TimeText::Blank: notes.timeOnMissing = true; break;
    case TimeText::NotATime: notes.timeOnText = TRIM(timeOn); break;
  }
  std::string off = on;
  switch (readTimeOfDay(timeOff, time)) {
    case TimeText::Time: off = stored(time, seconds); break;
    case TimeText::Blank: break;
    case TimeText::NotATime: notes.timeOffText = TRIM(timeOff); break;
  }
  q.set(qso::timeOn, on);
  q.set(qso::timeOff, off);
}

void setQsoTime(std::string_view time, Seconds seconds) { setQsoTimes(time, {}, seconds); }

}  // namespace zol::converter
