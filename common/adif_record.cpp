#include "common/adif_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "common/adif.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/radio.h"
#include "common/version.h"
#include "platform/files/files.h"

namespace zol::adif {

namespace {

std::string_view rtrimView(std::string_view text);
std::string_view trimView(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return rtrimView(text);
}
std::string_view rtrimView(std::string_view text) {
  // The blanks that pad a field, eight at a time.
  constexpr std::uint64_t BLANKS = 0x2020202020202020ULL;
  std::size_t n = text.size();
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + n - 8, 8);
    if (word != BLANKS) {
      // The blanks at the end of this word: the highest bytes of the little-endian word.
      if constexpr (std::endian::native == std::endian::little) return text.substr(0, n - std::countl_zero(word ^ BLANKS) / 8);
      break;
    }
    n -= 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

// Whether `text` holds `upperWord`, letters compared in upper case.
bool holdsNoCase(std::string_view text, std::string_view upperWord) {
  for (std::size_t i = 0; i + upperWord.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < upperWord.size() && (text[i + k] >= 'a' && text[i + k] <= 'z' ? text[i + k] - 32 : text[i + k]) == upperWord[k]) ++k;
    if (k == upperWord.size()) return true;
  }
  return false;
}

// Control characters become blanks, so that no field breaks a line of the file.
std::string clean(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

// The fields of one QSO as the record writes them, control characters as blanks: views
// of the QSO, or of a cleaned copy for a field that holds a control character.
class FieldTexts {
 public:
  explicit FieldTexts(const QsoRecord& q) : q_(q) {
    // Most QSOs hold no control character at all: one look at the whole record.
    unsigned char lowest = 255;
    for (std::size_t i = 0; i + 2 < QsoRecord::SIZE; ++i) lowest = std::min(lowest, static_cast<unsigned char>(q.image()[i]));
    plain_ = lowest >= 32;
  }
  [[gnu::always_inline]] std::string_view of(qso::Field f) {
    const std::string_view raw = q_.raw(f);
    if (plain_) return raw;
    return ofUnplain(f, raw);
  }
  std::string_view ofUnplain(qso::Field f, std::string_view raw) {
    for (char c : raw) {
      if (static_cast<unsigned char>(c) < 32) {
        if (!copies_) copies_ = std::make_unique<std::array<std::string, qso::FIELD_COUNT>>();
        (*copies_)[f] = clean(raw);
        return (*copies_)[f];
      }
    }
    return raw;
  }
  [[gnu::always_inline]] std::string_view trimmed(qso::Field f) { return trimView(of(f)); }
  [[gnu::always_inline]] std::string_view rtrimmed(qso::Field f) { return rtrimView(of(f)); }

 private:
  const QsoRecord& q_;
  bool plain_ = false;
  // Made only for a QSO that has a control character.
  std::unique_ptr<std::array<std::string, qso::FIELD_COUNT>> copies_;
};

// Whether `text` holds `what`: the short fields of a QSO looked through directly.
[[gnu::always_inline]] inline bool holds(std::string_view text, std::string_view what) {
  if (what.empty()) return true;
  for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
    if (text[i] != what[0]) continue;
    std::size_t k = 1;
    while (k < what.size() && text[i + k] == what[k]) ++k;
    if (k == what.size()) return true;
  }
  return false;
}

// A run of `count` digits from `at` as its number; -1 when one of them is no digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A stored time as ADIF writes it: four characters get "00"; anything but a time of day
// of six digits (a time of 2500 or 24:00, a text) is unusable, as ADIF readers refuse it.
std::string adifTime(const QsoRecord& q, qso::Field f) {
  std::string t(trimView(q.raw(f)));
  if (t.size() == 4) t += "00";
  if (t.size() != 6) return {};
  const int hours = digitsAt(t, 0, 2), minutes = digitsAt(t, 2, 2), seconds = digitsAt(t, 4, 2);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return {};
  return t;
}

// A QSO date ADIF can carry: YYYYMMDD of a day of the calendar, of 1930 or later.
bool isAdifDate(std::string_view date) {
  if (date.size() != 8) return false;
  const int year = digitsAt(date, 0, 4), month = digitsAt(date, 4, 2), day = digitsAt(date, 6, 2);
  return year >= 1930 && month >= 0 && day >= 0 && INVALIDDATE(year, month, day) == 0;
}

// A number as ADIF's numeric fields (FREQ, TX_PWR) carry it: digits and at most one
// decimal point, "," read as "."; empty for a text that is none ("??", the frequency of a
// band a contest log did not know), which ADIF readers would refuse.
std::string adifNumber(std::string text) {
  bool digit = false;
  int points = 0;
  for (char& c : text) {
    if (c == ',') c = '.';
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.') ++points;
    else return {};
  }
  return digit && points <= 1 ? text : std::string();
}

// A FISTS member number: digits, not all of them zeros.
bool isMemberNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos &&
         text.find_first_not_of('0') != std::string_view::npos;
}

// The first "-" (or, for the sent report, also a blank) removed, at most twice.
void dropDashes(std::string& report, bool sent) {
  if (holds(report, "/9")) return;
  for (int k = 0; k < 2; ++k) {
    if (sent && report.size() >= 4) return;
    const std::size_t at = sent ? report.find_first_of("- ") : report.find('-');
    if (at == std::string::npos) return;
    report.erase(at, 1);
  }
}

// A digital mode's signal report in dB ("-05", "+12"): a report as it stands, whose sign
// the dash rules of the older reports would drop.
bool isDecibelReport(std::string_view report) {
  return report.size() >= 2 && report.size() <= 3 && (report[0] == '-' || report[0] == '+') &&
         std::all_of(report.begin() + 1, report.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// VAL of a text, read directly when it is a whole number (reports are), so that the
// common case needs no number conversion of the library.
double leadingValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double value = 0;
  std::size_t digits = i;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
    value = value * 10 + (text[digits++] - '0');
  if (digits == i || digits - i > 9) return VAL(text);
  if (digits < text.size()) {
    const char c = text[digits];
    if (c == '.' || c == ',' || c == 'e' || c == 'E' || c == 'd' || c == 'D') return VAL(text);
  }
  return value;
}

// The answers of a conversion that only depends on its text, kept: a logbook names few
// bands, frequencies and modes many times.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
using Remembered = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

template <typename Convert>
const std::string& remembered(Remembered& known, std::string_view text, Convert convert) {
  if (auto it = known.find(text); it != known.end()) return it->second;
  if (known.size() > 4096) known.clear();
  return known.emplace(std::string(text), convert(text)).first->second;
}

std::string adifBand(std::string_view frequency) {
  static Remembered known;
  return remembered(known, frequency, [](std::string_view f) { return ADIFBAND(f); });
}
// The band of a frequency field as the logbook stores it (blank-padded, "," or "." as the
// decimal sign).
std::string adifBandOfField(std::string_view rawFrequency) {
  static Remembered known;
  return remembered(known, rawFrequency, [](std::string_view f) {
    std::string value(f);
    return ADIFBAND(REALVALUE(value));
  });
}
// The logbook's mode of an ADIF mode and submode (loggedModeOf), kept likewise.
const std::string& loggedModeOfForm(const AdifModeForm& form) {
  static Remembered known;
  std::string key = form.mode;
  key += '\0';
  key += form.submode;
  return remembered(known, key, [&form](std::string_view) { return loggedModeOf(form.mode, form.submode); });
}
const AdifModeForm& adifModeOfText(std::string_view mode) {
  static std::unordered_map<std::string, AdifModeForm, TextHash, std::equal_to<>> known;
  if (auto it = known.find(mode); it != known.end()) return it->second;
  if (known.size() > 4096) known.clear();
  return known.emplace(std::string(mode), adifModeForm(mode)).first->second;
}

// The DXCC entity number of an entity key; 0 when none.
std::int32_t entityNumber(std::string_view key) { return adifEntityNumber(trimView(key)); }

// A logbook text in Windows-1252, and whether it lost a character on the way (one that
// Windows-1252 lacks became "?"): the conversion goes byte for byte.
std::string ansiOf(std::string_view text, bool& lost) {
  std::string ansi = ansiText(text);
  for (std::size_t i = 0; i < ansi.size() && i < text.size(); ++i)
    if (ansi[i] == '?' && text[i] != '?') lost = true;
  return ansi;
}

// Printable ASCII only: the strings and enumerations of ADIF.
bool isAsciiText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool letterIn(char c, char first, char last) { return (c >= first && c <= last) || (c >= first + 32 && c <= last + 32); }

// The text of one record, written into a buffer of its own and handed over whole.
class Writer {
 public:
  Writer() { p_ = buffer_.data(); }
  [[gnu::always_inline]] void text(std::string_view t) {
    if (t.size() > buffer_.size()) {  // never for the fields of a QSO: straight to the text
      room(buffer_.size());
      spill_ += t;
      return;
    }
    room(t.size());
    p_ = copy(p_, t);
  }
  [[gnu::always_inline]] void text(char c) {
    room(1);
    *p_++ = c;
  }
  // "<NAME:length>" (":type" before ">" when given), the value and what follows it.
  [[gnu::always_inline]] void field(std::string_view name, std::string_view value, std::string_view after = " ", std::string_view type = {}) {
    const std::size_t need = name.size() + value.size() + after.size() + type.size() + 32;
    if (need > buffer_.size()) {  // a tag or value longer than any a QSO has
      text("<");
      text(name);
      text(":" + std::to_string(value.size()));
      if (!type.empty()) text(":" + std::string(type));
      text(">");
      text(value);
      text(after);
      return;
    }
    room(need);
    char* p = p_;
    *p++ = '<';
    p = copy(p, name);
    *p++ = ':';
    const std::size_t n = value.size();
    if (n < 10) {
      *p++ = static_cast<char>('0' + n);
    } else if (n < 100) {
      *p++ = static_cast<char>('0' + n / 10);
      *p++ = static_cast<char>('0' + n % 10);
    } else {
      p = std::to_chars(p, p + 24, n).ptr;
    }
    if (!type.empty()) {
      *p++ = ':';
      p = copy(p, type);
    }
    *p++ = '>';
    p = copy(p, value);
    p_ = copy(p, after);
  }
  // Ends a line: always, or only when a field was written on it.
  [[gnu::always_inline]] void endLine(bool always) {
    if (always || length() > lineStart_) text("\r\n");
    lineStart_ = length();
  }
  void finish(std::string& out) {
    out = spill_;
    out.append(buffer_.data(), static_cast<std::size_t>(p_ - buffer_.data()));
  }

 private:
  [[gnu::always_inline]] static char* copy(char* p, std::string_view t) {
    if (!t.empty()) std::memcpy(p, t.data(), t.size());
    return p + t.size();
  }
  // Makes room for `n` more characters: what is written moves aside when the buffer is full.
  [[gnu::always_inline]] void room(std::size_t n) {
    if (n <= static_cast<std::size_t>(buffer_.data() + buffer_.size() - p_)) return;
    spill();
  }
  void spill() {
    spill_.append(buffer_.data(), static_cast<std::size_t>(p_ - buffer_.data()));
    p_ = buffer_.data();
  }
  std::size_t length() const { return spill_.size() + static_cast<std::size_t>(p_ - buffer_.data()); }

  std::array<char, 8192> buffer_;
  char* p_ = nullptr;
  std::size_t lineStart_ = 0;
  std::string spill_;
};

}  // namespace

void Refusals::add(const std::string& reason, std::int64_t number, const QsoRecord& qso, std::string_view logbook) {
  ++total_;
  const auto shown = [&](qso::Field f) {
    const std::string text = TRIM(clean(qso.raw(f)));
    return text.empty() ? std::string("(none)") : text;
  };
  std::string mode = TRIM(clean(qso.raw(qso::mode))) + TRIM(clean(qso.raw(qso::modeExt)));
  lines_.push_back((logbook.empty() ? std::string() : std::string(logbook) + " ") + "QSO #" + NUMTEXT(number) + ": " +
                   shown(qso::callsign) + " on " + shown(qso::qsoDate) + ", freq. " + shown(qso::frequency) +
                   ", mode " + (mode.empty() ? "(none)" : mode) + ": " + reason + ".");
  for (auto& [known, count] : counts_) {
    if (known == reason) {
      ++count;
      return;
    }
  }
  counts_.emplace_back(reason, 1);
}

void NotCarried::add(const AdifRecord& record) {
  if (record.notCarried == 0) return;
  for (std::size_t bit = qso::FIRST_NUMBER; bit < counts_.size(); ++bit) {
    if ((record.notCarried & (std::uint32_t{1} << bit)) == 0) continue;
    ++counts_[bit];
    ++total_;
  }
}

std::string NotCarried::text(std::string_view lineBreak) const {
  constexpr std::size_t LINE = 64;  // so that the box stays narrow
  std::string out, line;
  for (std::size_t bit = qso::FIRST_NUMBER; bit < counts_.size(); ++bit) {
    const std::int64_t count = counts_[bit];
    if (count == 0) continue;
    const int n = static_cast<int>(bit);
    const std::string field = n <= qso::LAST_NUMBER ? XFIELD(n) : qso::caption(CONTEST_FIELDS[bit - qso::LAST_NUMBER - 1]);
    const std::string name = field + " (" + NUMTEXT(count) + (count == 1 ? " QSO)" : " QSOs)");
    if (!line.empty() && line.size() + 2 + name.size() > LINE) {
      out += line + "," + std::string(lineBreak);
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + name;
  }
  return out + line;
}

namespace {
// How the list of the QSOs left out begins: a file that begins otherwise is not ours.
const std::string LIST_HEADING = "QSOs not exported to ";
}  // namespace

std::string Refusals::listPath(const std::string& adifPath) {
  std::string base = adifPath;
  EXTREMOVE(base);
  return base + "_NOT_EXPORTED.TXT";
}

std::string Refusals::writeList(const std::string& adifPath, std::string_view indent) const {
  const std::string next = "\\n" + std::string(indent);
  if (lines_.empty()) {
    // A list of an earlier export to the same file would name QSOs this file does not
    // leave out: it goes, if it is one of ours.
    const std::string old = fs::resolve(listPath(adifPath));
    std::string content, error;
    if (!fs::isFile(old) || !fs::readAll(old, content) || content.rfind(LIST_HEADING, 0) != 0 ||
        fs::removeFile(old, &error))
      return {};
    return next + "The list of the QSOs an earlier export left out, " + old + ", could not be removed:" + next + error;
  }
  // The box names the first few; the list names them all.
  constexpr std::size_t IN_THE_BOX = 3;
  std::string box;
  for (std::size_t i = 0; i < lines_.size() && i < IN_THE_BOX; ++i) box += next + lines_[i];
  if (lines_.size() > IN_THE_BOX) box += next + "...";
  const std::string path = listPath(adifPath);
  std::string list = LIST_HEADING + adifPath + ", with the reason:\r\n\r\n";
  for (const std::string& line : lines_) list += line + "\r\n";
  std::string error;
  if (fs::isFile(path)) fs::makeWritable(path);
  if (fs::writeAtomic(path, list, &error))
    box += next + "The QSOs not exported are listed in " + path + ".";
  else
    box += next + "The list of them could not be written to " + path + ":" + next + error;
  return box;
}

std::string Refusals::text(std::string_view between) const {
  static constexpr std::pair<std::string_view, std::string_view> PHRASES[] = {
      {"Callsign", "without a callsign of 3 or more characters"},
      {"Date", "without a QSO date"},
      {"Start Time", "without a start time"},
      {"End Time", "without an end time"},
      {"Frequency", "without a frequency or band"},
      {"Mode (empty)", "without a mode ADIF knows"},
      {"Mode (unrecognized mode designator)", "without a mode ADIF knows"},
      {"QSO MARKED FOR DELETION IN LOG", "marked for deletion"},
  };
  std::string out;
  for (const auto& [reason, count] : counts_) {
    std::string_view phrase = reason;
    for (const auto& [known, said] : PHRASES)
      if (known == reason) phrase = said;
    if (!out.empty()) out += between;
    out += NUMTEXT(count) + " " + std::string(phrase);
  }
  return out;
}

bool isLocator(std::string_view grid) {
  if (grid.size() != 2 && grid.size() != 4 && grid.size() != 6 && grid.size() != 8) return false;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const char c = grid[i];
    const bool fits = i < 2 ? letterIn(c, 'A', 'R') : (i < 4 || i >= 6) ? c >= '0' && c <= '9' : letterIn(c, 'A', 'X');
    if (!fits) return false;
  }
  return true;
}

bool isIotaReference(std::string_view reference) {
  static constexpr std::string_view CONTINENTS[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  if (reference.size() != 6 || reference[2] != '-' || !allDigits(reference.substr(3))) return false;
  const std::string continent{static_cast<char>(reference[0] & ~0x20), static_cast<char>(reference[1] & ~0x20)};
  return std::find(std::begin(CONTINENTS), std::end(CONTINENTS), continent) != std::end(CONTINENTS);
}

bool isCqZone(std::string_view zone) {
  if (!allDigits(zone) || zone.size() > 2) return false;
  const int n = zone.size() == 1 ? zone[0] - '0' : (zone[0] - '0') * 10 + (zone[1] - '0');
  return n >= 1 && n <= 40;
}

ReportFields reportFields(std::string_view loggedSent, std::string_view loggedReceived, std::string_view trackText) {
  ReportFields out;
  std::string sent(rtrimView(loggedSent)), received(rtrimView(loggedReceived));
  const bool sentInDecibels = isDecibelReport(sent), receivedInDecibels = isDecibelReport(received);
  if (!receivedInDecibels) dropDashes(received, false);
  if (!sentInDecibels) dropDashes(sent, true);
  if (sentInDecibels) {
    out.sentTag = "RST_SENT";
  } else if (sent.size() >= 5) {
    out.sentTag = "STX_STRING";
  } else if (sent.size() >= 2) {
    out.sentTag = leadingValue(std::string_view(sent).substr(0, 2)) > 10 ? "RST_SENT" : "STX_STRING";
  }
  if (!out.sentTag.empty()) out.sent = std::move(sent);
  if (received.size() >= 2) {
    const double v = leadingValue(received);
    const std::size_t n = received.size();
    const bool rst = receivedInDecibels || (n <= 4 && ((n == 2 && v >= 11 && v <= 59) || ((n == 2 || n == 3) && v >= 101 && v <= 599)));
    const std::string_view track = rtrimView(trackText);
    out.receivedTag = rst ? "RST_RCVD" : "SRX_STRING";
    out.received = rst || track.empty() ? received : received + "-" + std::string(track);
  } else {
    received.clear();  // no field
  }
  // ADIF's report fields take ASCII only: a report of other characters goes in the
  // program's own field alone.
  if (!isAsciiText(out.sent)) out.sentTag = {};
  if (!isAsciiText(out.received)) out.receivedTag = {};
  if (out.sentTag.empty()) out.sent.clear();
  if (out.receivedTag.empty()) out.received.clear();
  // A report goes out as it stands when its field holds the very text logged (and an
  // exchange received, which the import splits from the TRACK text at its first "-" or
  // blank, holds neither); any other form (dashes dropped, an exchange of two parts, a
  // report of one character that goes out as none) is carried as it stands in the
  // program's own field too, where the import finds it again.
  const std::string_view sentText = trimView(loggedSent), receivedText = trimView(loggedReceived);
  out.ownSent = !sentText.empty() && out.sent != sentText;
  const bool split = out.receivedTag == "SRX_STRING" && receivedText.find_first_of("- ") != std::string_view::npos;
  out.ownReceived = !receivedText.empty() && (out.receivedTag.empty() || received != receivedText || split);
  return out;
}

std::string modeReadBack(std::string_view loggedMode, std::string_view frequency) {
  const std::string logged(loggedMode);
  std::string mode4 = LEFT(logged, 4), modeExt = MID(logged, 5, 1);
  if (mode4 == "SSB" && frequency.find('M') == std::string_view::npos) {
    // The sideband of the band: USB on 60 m, where phone is USB by rule, and from 8 MHz on.
    mode4 = frequencyValue(frequency) < 8.0 && ADIFBAND(frequency) != "60m" ? "LSB" : "USB";
  }
  if (mode4 == "MFSK" && modeExt == "1") modeExt.clear();
  return mode4 + modeExt;
}

AdifRecordRules AdifRecordRules::converter(const std::string& trackLabel, const std::string& infoLabel) {
  AdifRecordRules r;
  r.trackLabel = trackLabel;
  r.infoLabel = infoLabel;
  r.refuseDeleted = true;
  r.timeOffFromTimeOn = true;
  r.bandFromSinglePoint = true;
  r.stateByEntity = true;
  r.everyState = true;
  r.emeTrackAsPropMode = true;
  r.fistsByTrackLabel = true;
  r.modeReason = "Mode (unrecognized mode designator)";
  return r;
}

std::string headerOpening(std::string_view title) {
  std::string h(title);
  h += "\r\n";
  h += VERSION_LINE;
  h += "\r\n<ProgramID:8>Win-ZOL*\r\n<ProgramVersion:4>";
  h += PADRIGHT(LEFT(PROGRAM_VERSION, 4), 4);
  h += "\r\n";
  return h;
}

AdifRecord buildRecord(const QsoRecord& q, std::string_view note, const AdifRecordRules& rules) {
  AdifRecord result;
  buildRecord(q, note, rules, result);
  return result;
}

void buildRecord(const QsoRecord& q, std::string_view note, const AdifRecordRules& rules, AdifRecord& result) {
  result.refused = false;
  result.reason.clear();
  result.text.clear();
  result.notCarried = 0;
  FieldTexts texts(q);
  const auto notCarried = [&result](auto field) { result.notCarried |= std::uint32_t{1} << AdifRecord::bitOf(field); };
  auto refuse = [&](std::string_view reason) {
    result.refused = true;
    result.reason = reason;
  };

  // ---- the tests, in their order: the reason shown is that of the last one failing
  const std::string_view call = texts.trimmed(qso::callsign);
  if (call.size() < 3 || !isAsciiText(call)) refuse("Callsign");
  const std::string_view date = trimView(q.raw(qso::qsoDate));
  if (!isAdifDate(date)) refuse("Date");
  const std::string timeOn = adifTime(q, qso::timeOn);
  if (timeOn.empty()) refuse("Start Time");
  std::string timeOff = adifTime(q, qso::timeOff);
  if (timeOff.empty()) {
    if (!timeOn.empty() || rules.timeOffFromTimeOn) timeOff = timeOn;
    else refuse("End Time");
  }

  const std::string_view rawFrequency = q.raw(qso::frequency);
  const bool satelliteBand = holds(rawFrequency, "SAT");
  std::string frequency;
  std::string band;
  if (!satelliteBand) {
    frequency = texts.rtrimmed(qso::frequency);
    if (rules.bandFromSinglePoint) {
      std::string single;
      bool point = false;
      for (char c : frequency) {
        if (c == '.' && point) continue;
        point = point || c == '.';
        single += c;
      }
      band = adifBand(single);
    } else {
      band = adifBandOfField(rawFrequency);
    }
    if (const std::size_t first = frequency.find('.'); first != std::string::npos)
      if (const std::size_t second = frequency.find('.', first + 1); second != std::string::npos) frequency.erase(second, 1);
    frequency = adifNumber(std::move(frequency));
  } else {
    const std::string text(texts.rtrimmed(qso::frequency));
    std::string spaced;
    for (std::size_t i = 0; i < text.size();) {
      if (text.compare(i, 3, "SAT") == 0) {
        spaced += "SAT";
        i += 3;
        if (i >= text.size() || text[i] != ' ') spaced += ' ';
      } else {
        spaced += text[i++];
      }
    }
    band = TRIM(spaced);
  }
  if (frequency.empty() && band.empty()) refuse("Frequency");
  // A frequency that is no number (a satellite's band, a text) goes out as its band at
  // most: it does not come back as it was.
  if (frequency.empty() && !rtrimView(rawFrequency).empty()) notCarried(qso::Number::frequency);

  const std::string_view rawMode = q.raw(qso::mode);
  const std::string_view rawTrack = q.raw(qso::trackField);
  const std::string_view track = texts.trimmed(qso::trackField);
  // The mode and its fifth character, one short text.
  std::string loggedMode(texts.trimmed(qso::mode));
  loggedMode += texts.trimmed(qso::modeExt);
  AdifModeForm mode = adifModeOfText(loggedMode);
  std::string propMode;
  std::string satName;
  const bool satellite = holds(rawMode, "SAT") || holds(rawTrack, "SAT");
  if (satellite) {
    propMode = "SAT";
    if (trimView(rawMode) == "SAT" || mode.mode.empty()) mode = {"FM", {}};
    const std::size_t p = rawTrack.find_first_of(" /\\,") + 1;  // 1-based, 0 when none
    std::string_view candidate;
    const std::string_view cleanTrack = texts.of(qso::trackField);
    if (p >= 4 && p <= 6) {
      candidate = cleanTrack.substr(0, p - 1);
      if (track.size() > 5) {
        // The mode the TRACK names after the satellite, in ADIF's form where it has one.
        // A name ADIF does not know is no MODE: the QSO's own mode stays (the TRACK text
        // goes out whole anyway).
        if (const AdifModeForm named = adifModeForm(trimView(cleanTrack.substr(p, 3))); !named.mode.empty()) mode = named;
      }
    } else {
      candidate = track;
    }
    candidate = trimView(candidate);
    const std::string_view info = texts.trimmed(qso::infoField);
    if (candidate.size() >= 4 && candidate.size() <= 6 && holds(candidate, "-")) {
      satName = candidate;
    } else if (info.size() >= 4 && holds(info, "-") && (info.size() <= 6 || info[5] == ' ')) {
      satName = trimView(info.substr(0, 6));
    }
  }
  if (holds(rawMode, "EME")) propMode = "EME";
  else if (holds(rawMode, "ECHO")) propMode = "ECH";
  else if (holds(rawMode, "MS")) propMode = "MS";
  else if (holds(rawMode, "AUR")) propMode = "AUR";
  const bool emeTrack = rules.emeTrackAsPropMode && IEQUALS(track, "EME");
  if (emeTrack) propMode = "EME";
  // A record tells how the QSO was made: by its MODE, or at least by its propagation.
  if (mode.mode.empty() && propMode.empty()) refuse(rules.modeReason);
  // With the propagation given, a mode ADIF has no name for goes with the QSO under the
  // program's own tag, so that it comes back when the file is read again. A mode text
  // that only names the propagation (SAT, EME, ...) went out as PROP_MODE.
  // Any other mode that MODE and SUBMODE do not give back as it was (FSK, which ADIF
  // writes as RTTY; SSB, which comes back as its sideband; a satellite's SAT, which goes
  // out as its mode and PROP_MODE) goes with them too. Only a text of ASCII can.
  bool ownMode = !loggedMode.empty() && modeReadBack(loggedModeOfForm(mode), frequency) != loggedMode;
  if (ownMode && !isAsciiText(loggedMode)) {
    ownMode = false;
    notCarried(qso::Number::mode);
  }
  if (rules.refuseDeleted && q.isDeleted()) refuse("QSO MARKED FOR DELETION IN LOG");
  if (result.refused) return;

  // ---- the lines
  // A line that got no field is left out.
  Writer w;
  w.field("CALL", call);
  w.field("QSO_DATE", date, " ", "D");
  w.field("TIME_ON", timeOn);
  w.field("TIME_OFF", timeOff);
  w.endLine(true);

  if (!frequency.empty()) w.field("FREQ", frequency);
  if (!band.empty()) w.field("BAND", band);
  if (!mode.mode.empty()) w.field("MODE", mode.mode);
  if (!mode.submode.empty()) w.field("SUBMODE", mode.submode);
  if (ownMode) w.field("APP_ZOL_MODE", loggedMode);
  if (std::string_view power = texts.rtrimmed(qso::power); !power.empty()) {
    // TX_PWR is a number of watts: a power logged as 100W goes as 100; one that is no
    // number (QRP) has no place in it.
    if (power.size() > 1 && (power.back() == 'W' || power.back() == 'w') &&
        !adifNumber(std::string(rtrimView(power.substr(0, power.size() - 1)))).empty())
      power = rtrimView(power.substr(0, power.size() - 1));
    if (!adifNumber(std::string(trimView(power))).empty()) w.field("TX_PWR", power);
    else notCarried(qso::Number::power);
  }
  w.endLine(true);

  if (!propMode.empty()) {
    w.text("<PROP_MODE:");
    w.text(std::to_string(propMode.size()));
    w.text('>');
    w.text(propMode);
  }
  if (!satName.empty() && isAsciiText(satName)) {
    w.text(' ');
    w.field("SAT_NAME", satName, "");
  }
  w.endLine(false);

  // The reports in ADIF's fields, which take ASCII only; each also as it stands in the
  // program's own field where those do not give it back.
  const std::string_view loggedSent = texts.rtrimmed(qso::reportSent), loggedReceived = texts.rtrimmed(qso::reportRcvd);
  const ReportFields reports = reportFields(loggedSent, loggedReceived, texts.rtrimmed(qso::trackField));
  if (!reports.sentTag.empty()) w.field(reports.sentTag, reports.sent);
  if (!reports.receivedTag.empty()) w.field(reports.receivedTag, reports.received);
  // Each QSL letter as the pair that means the same; a letter the pair does not tell
  // apart goes as it stands into a field of the program's own, after the manager.
  char own[2] = {0, 0};
  for (const QslSide side : {QslSide::Sent, QslSide::Received}) {
    const std::string_view letter = texts.trimmed(side == QslSide::Sent ? qso::qslSent : qso::qslRcvd);
    const char first = letter.empty() ? ' ' : letter[0];
    const QslValue pair = qslToAdif(side, first);
    w.field(qslStatusField(side), std::string_view(&pair.status, 1));
    if (pair.via != 0) w.field(qslViaField(side), std::string_view(&pair.via, 1));
    own[side == QslSide::Sent ? 0 : 1] = qslOwnLetter(side, first);
  }
  bool lost = false;
  if (const std::string_view via = texts.rtrimmed(qso::qslVia); !via.empty()) {
    // GOLIST's mark that it knows no manager is no manager.
    if (IEQUALS(via, "NOT IN GOLIST")) notCarried(qso::Number::qslVia);
    else w.field("QSL_VIA", ansiOf(via, lost));
    if (std::exchange(lost, false)) notCarried(qso::Number::qslVia);
  }
  for (const QslSide side : {QslSide::Sent, QslSide::Received})
    if (const char& letter = own[side == QslSide::Sent ? 0 : 1]; letter != 0)
      w.field(qslOwnField(side), std::string_view(&letter, 1));
  for (const auto& [own, logged, number] : {std::tuple{reports.ownSent, loggedSent, qso::Number::reportSent},
                                            std::tuple{reports.ownReceived, loggedReceived, qso::Number::reportRcvd}}) {
    if (!own) continue;
    w.field(number == qso::Number::reportSent ? OWN_REPORT_SENT : OWN_REPORT_RCVD, ansiOf(logged, lost));
    if (std::exchange(lost, false)) notCarried(number);
  }
  // A contest QSO's serial number sent and transmitter, which the next QSO's serial and
  // the Cabrillo log read, as the logbook keeps them.
  // A value of a damaged logbook with a byte that is no text stays out, and is named.
  for (const auto& [tag, field] : {std::pair{OWN_SERIAL_SENT, qso::serialSent}, std::pair{OWN_TRANSMITTER, qso::transmitterId}}) {
    const std::string_view value = texts.trimmed(field);
    if (value.empty()) continue;
    if (isAsciiText(value)) w.field(tag, value);
    else notCarried(field);
  }
  w.endLine(false);

  // The LoTW letters ADIF knows are Y and N (blank is N); another goes out as it stands,
  // and does not come back.
  auto lotwFlag = [&](std::string_view flag, qso::Number n) {
    if (flag.empty() || flag == "N") return std::string_view("N");
    if (flag != "Y") notCarried(n);
    return flag;
  };
  w.field("LOTW_QSL_SENT", lotwFlag(texts.trimmed(qso::lotwSent), qso::Number::lotwSent));
  w.field("LOTW_QSL_RCVD", lotwFlag(texts.trimmed(qso::lotwRcvd), qso::Number::lotwRcvd));
  w.endLine(false);

  if (const std::string_view name = texts.rtrimmed(qso::name); !name.empty()) w.field("NAME", ansiOf(name, lost));
  if (std::exchange(lost, false)) notCarried(qso::Number::name);
  if (const std::string_view qth = texts.rtrimmed(qso::qth); !qth.empty()) w.field("QTH", ansiOf(qth, lost));
  if (std::exchange(lost, false)) notCarried(qso::Number::qth);
  const std::string_view state = texts.rtrimmed(qso::state);
  const std::int32_t entity = entityNumber(texts.trimmed(qso::dxccPrefix));
  if (state.size() == 2 || (rules.everyState && !state.empty())) {
    const char* tag = nullptr;
    if (rules.stateByEntity) {
      tag = entity == 1 ? "VE_PROV" : "STATE";
    } else {
      static constexpr std::string_view PROVINCES = "AB BC MB NB NF NS NT ON PE QC SK YT";
      tag = PROVINCES.find(state) != std::string_view::npos && state.find(' ') == std::string_view::npos ? "VE_PROV" : "STATE";
    }
    if (isAsciiText(state)) w.field(tag, state, "");
    else notCarried(qso::Number::state);
  } else if (!state.empty()) {
    // A state of another length than the two letters the rules write.
    notCarried(qso::Number::state);
  }
  w.endLine(false);

  const std::string_view info = texts.rtrimmed(qso::infoField);
  const bool qslMessage = holdsNoCase(rules.infoLabel, "QSLMSG");
  if (!info.empty() && !qslMessage) w.field("COMMENT", ansiOf(info, lost));
  if (std::exchange(lost, false)) notCarried(qso::Number::infoField);
  w.endLine(false);

  std::string notes;
  for (std::size_t k = 0; k < NoteRecord::LINES; ++k) {
    const std::size_t at = k * NoteRecord::LINE_WIDTH;
    if (at >= note.size()) break;
    const std::string text = clean(std::string(rtrimView(note.substr(at, NoteRecord::LINE_WIDTH))) + " ");
    if (text.size() <= 1) continue;
    if (!notes.empty()) notes += "\r\n";  // a line break of ADIF's multiline texts
    notes += text;
  }
  bool noteLost = false;
  if (!notes.empty()) w.field("NOTES", ansiOf(notes, noteLost));
  if (noteLost) notCarried(qso::Number::noteText);
  w.endLine(false);

  if (!track.empty() && !emeTrack) w.field(rules.trackTag.empty() ? "APP_ZOL_TRACK" : rules.trackTag, ansiOf(track, lost));
  if (std::exchange(lost, false)) notCarried(qso::Number::trackField);
  w.endLine(false);

  if (qslMessage && !info.empty()) w.field("QSLMSG", ansiOf(info, lost));
  if (std::exchange(lost, false)) notCarried(qso::Number::infoField);
  w.endLine(false);

  // A grid, IOTA reference, Ten-Ten number and zone go out when they are values of their
  // ADIF kinds: anything else would be refused by ADIF's readers, this program's import
  // among them.
  if (const std::string_view grid = texts.rtrimmed(qso::grid); !grid.empty()) {
    if (grid.size() >= 4 && grid.size() <= 6 && isLocator(grid)) w.field("GRIDSQUARE", grid);
    else notCarried(qso::Number::grid);
  }
  w.endLine(false);

  if (const std::string_view county = texts.rtrimmed(qso::county); !county.empty()) {
    const std::string_view stateCode = trimView(state);
    if ((stateCode.size() == 2 && county.size() > 3) || (rules.everyState && !stateCode.empty() && isAsciiText(stateCode)))
      w.field("CNTY", std::string(stateCode) + "," + ansiOf(county, lost));
    else
      notCarried(qso::Number::county);
    if (std::exchange(lost, false)) notCarried(qso::Number::county);
  }
  w.endLine(false);

  if (const std::string_view iota = texts.trimmed(qso::iota); !iota.empty()) {
    if (isIotaReference(iota)) w.field("IOTA", iota);
    else notCarried(qso::Number::iota);
  }
  w.endLine(false);

  if (const std::string_view tenTen = texts.rtrimmed(qso::tenTen); !tenTen.empty()) {
    if (allDigits(tenTen)) w.field("TEN_TEN", tenTen);
    else notCarried(qso::Number::tenTen);
  }
  w.endLine(false);

  // By the label, the TRACK field holds the member number: only a number is one (a TRACK
  // of EME or a satellite's name is not, whatever the label).
  const bool fists = rules.fistsByTrackLabel ? holdsNoCase(rules.trackLabel, "FIST") && isMemberNumber(track)
                                             : holdsNoCase(rawTrack, "FIST");
  if (fists) w.field("FISTS", texts.rtrimmed(qso::trackField));
  w.endLine(false);

  if (const std::string_view zone = texts.rtrimmed(qso::cqZone); !zone.empty()) {
    if (isCqZone(trimView(zone))) w.field("CQZ", zone);
    else notCarried(qso::Number::cqZone);
  }
  w.endLine(false);

  if (const std::string_view prefix = texts.trimmed(qso::wpxPrefix); !prefix.empty()) {
    if (prefix.size() <= 6 && isAsciiText(prefix)) w.field("PFX", prefix);
    else notCarried(qso::Number::wpxPrefix);
  }
  w.endLine(false);

  // The entity goes as its number; its key and country name come back as the entity
  // table names them.
  if (entity > 0) w.field("DXCC", std::to_string(entity), "");
  {
    std::int32_t number = entity;
    std::string key, name;
    if (number > 0) ADIFCOUNTRY(number, key, name);
    if (!texts.trimmed(qso::dxccPrefix).empty() && key != texts.trimmed(qso::dxccPrefix)) notCarried(qso::Number::dxccPrefix);
    if (!texts.trimmed(qso::country).empty() && name != texts.trimmed(qso::country)) notCarried(qso::Number::country);
  }
  w.endLine(false);

  if (const std::string_view op = texts.rtrimmed(qso::operatorCall); !op.empty()) {
    if (op.size() > 2 && isAsciiText(op)) w.field("OPERATOR", op);
    else notCarried(qso::Number::operatorCall);
  }
  w.endLine(false);

  w.text("<EOR>\r\n\r\n");
  w.finish(result.text);
}

}  // namespace zol::adif
