// ADIF files, LoTW reports among them, into a logbook.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/adif.h"
#include "common/adif_record.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/ini.h"
#include "common/location.h"
#include "common/msgbox.h"
#include "common/radio.h"
#include "converter/adif_batches.h"
#include "converter/adif_import.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/target.h"
#include "converter/text_formats.h"
#include "converter/time_text.h"
#include "logbook/datamode.h"
#include "logbook/sameqso.h"
#include "logbook/state.h"
#include "platform/codepage/codepage.h"
#include "platform/console/console.h"
#include "platform/files/random_file.h"

namespace zol::converter {

namespace {

const std::string NUL(1, '\0');
constexpr std::int32_t PROGRESS_EVERY_ADIF_IMPORT = 4096;

// The tags the import reads.
enum Tag : std::uint8_t {
  T_CALL, T_QSO_DATE, T_TIME_ON, T_TIME_OFF, T_RST_SENT, T_STX, T_STX_STRING, T_RST_RCVD, T_TX_COUNT,
  T_CATEGORY, T_EXCHANGE1, T_RX_EXCH, T_SRX, T_SRX_STRING, T_BAND, T_FREQ, T_MODE, T_PROP_MODE, T_STATE,
  T_ARRL_SECT, T_SECTION, T_VE_PROV, T_QTH, T_DXCC, T_TX_PWR, T_NAME, T_ADDRESS, T_COMMENT, T_QSLMSG,
  T_CONTEST_ID, T_NOTES, T_APP_ZOL_TRACK, T_QSL_SENT, T_QSL_RCVD, T_QSL_VIA, T_CNTY, T_CQZ, T_GRIDSQUARE,
  T_PFX, T_OPERATOR, T_APP_LOTW_OWNCALL, T_IOTA, T_TEN_TEN, T_SAT_NAME, T_LOTW_SENT, T_LOTW_RCVD,
  T_LOTW_QSL_SENT, T_LOTW_QSL_RCVD, T_SUBMODE, T_APP_ZOL_MODE, T_QSL_SENT_VIA, T_QSL_RCVD_VIA, T_APP_ZOL_QSL_SENT,
  T_APP_ZOL_QSL_RCVD, T_APP_ZOL_RST_SENT, T_APP_ZOL_RST_RCVD, T_APP_ZOL_SERIAL_SENT, T_APP_ZOL_XMTR_ID, TAG_COUNT
};

std::uint64_t load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

std::uint32_t load4(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// Whether n bytes at a and b are the same, compared a word at a time (the last word
// overlapping the one before it) and never past the n bytes.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (load8(a + i) != load8(b + i)) return false;
    return load8(a + n - 8) == load8(b + n - 8);
  }
  if (n >= 4) return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

std::size_t slotOf(std::string_view name) {
  return (name.size() * 37 + static_cast<unsigned char>(name.front()) * 11 + static_cast<unsigned char>(name.back()) * 3 +
          static_cast<unsigned char>(name[name.size() / 2])) & 255;
}

// The names of the tags the import reads.
constexpr std::pair<std::string_view, Tag> NAMES[] = {
      {"CALL", T_CALL}, {"QSO_DATE", T_QSO_DATE}, {"TIME_ON", T_TIME_ON}, {"TIME_OFF", T_TIME_OFF},
      {"RST_SENT", T_RST_SENT}, {"STX", T_STX}, {"STX_STRING", T_STX_STRING}, {"RST_RCVD", T_RST_RCVD},
      {"TX_COUNT", T_TX_COUNT}, {"CATEGORY", T_CATEGORY}, {"EXCHANGE1", T_EXCHANGE1}, {"RX_EXCH", T_RX_EXCH},
      {"SRX", T_SRX}, {"SRX_STRING", T_SRX_STRING}, {"BAND", T_BAND}, {"FREQ", T_FREQ}, {"MODE", T_MODE},
      {"PROP_MODE", T_PROP_MODE}, {"STATE", T_STATE}, {"ARRL_SECT", T_ARRL_SECT}, {"SECTION", T_SECTION},
      {"VE_PROV", T_VE_PROV}, {"QTH", T_QTH}, {"DXCC", T_DXCC}, {"TX_PWR", T_TX_PWR}, {"NAME", T_NAME},
      {"ADDRESS", T_ADDRESS}, {"COMMENT", T_COMMENT}, {"QSLMSG", T_QSLMSG}, {"CONTEST_ID", T_CONTEST_ID},
      {"NOTES", T_NOTES}, {"APP_ZOL_TRACK", T_APP_ZOL_TRACK}, {"QSL_SENT", T_QSL_SENT}, {"QSL_RCVD", T_QSL_RCVD},
      {"QSL_VIA", T_QSL_VIA}, {"CNTY", T_CNTY}, {"CQZ", T_CQZ}, {"GRIDSQUARE", T_GRIDSQUARE}, {"PFX", T_PFX},
      {"OPERATOR", T_OPERATOR}, {"APP_LOTW_OWNCALL", T_APP_LOTW_OWNCALL}, {"IOTA", T_IOTA},
      {"TEN_TEN", T_TEN_TEN}, {"SAT_NAME", T_SAT_NAME}, {"LOTW_SENT", T_LOTW_SENT}, {"LOTW_RCVD", T_LOTW_RCVD},
      {"LOTW_QSL_SENT", T_LOTW_QSL_SENT}, {"LOTW_QSL_RCVD", T_LOTW_QSL_RCVD}, {"SUBMODE", T_SUBMODE},
      {"APP_ZOL_MODE", T_APP_ZOL_MODE}, {"QSL_SENT_VIA", T_QSL_SENT_VIA}, {"QSL_RCVD_VIA", T_QSL_RCVD_VIA},
      {"APP_ZOL_QSL_SENT", T_APP_ZOL_QSL_SENT}, {"APP_ZOL_QSL_RCVD", T_APP_ZOL_QSL_RCVD},
      {"APP_ZOL_RST_SENT", T_APP_ZOL_RST_SENT}, {"APP_ZOL_RST_RCVD", T_APP_ZOL_RST_RCVD},
      {"APP_ZOL_SERIAL_SENT", T_APP_ZOL_SERIAL_SENT}, {"APP_ZOL_XMTR_ID", T_APP_ZOL_XMTR_ID}};

std::string_view nameOf(Tag t) {
  for (const auto& [name, tag] : NAMES)
    if (tag == t) return name;
  return {};
}

// The tag of an upper-case field name; TAG_COUNT for a name the import does not read.
Tag tagOf(std::string_view name) {
  // The names by their length and first and last letters, in a small open-addressed table.
  static const auto table = [] {
    std::array<std::pair<std::string_view, Tag>, 256> t{};
    for (const auto& entry : NAMES) {
      std::size_t at = slotOf(entry.first);
      while (!t[at].first.empty()) at = (at + 1) & 255;
      t[at] = entry;
    }
    return t;
  }();
  if (name.empty() || name.size() > 20) return TAG_COUNT;
  for (std::size_t at = slotOf(name);; at = (at + 1) & 255) {
    const std::string_view known = table[at].first;
    if (known.empty()) return TAG_COUNT;
    if (known.size() == name.size() && sameBytes(known.data(), name.data(), name.size())) return table[at].second;
  }
}

// The tag of a record's field name as it stands (tagOf). A file writes its records' fields
// mostly in the same order (a field that only some records have shifts the rest), so
// the last two names found at each place are kept, and a name like one of them is known
// at once.
Tag tagAt(std::size_t place, std::string_view name) {
  struct Known {
    std::size_t size = 0;
    std::array<char, 20> bytes{};
    Tag tag = TAG_COUNT;
    bool is(std::string_view n) const { return size == n.size() && sameBytes(bytes.data(), n.data(), n.size()); }
  };
  thread_local std::array<std::array<Known, 2>, 32> known;
  if (place >= known.size() || name.size() > 20) return tagOf(name);
  std::array<Known, 2>& k = known[place];
  if (k[0].is(name)) return k[0].tag;
  if (k[1].is(name)) return k[1].tag;
  k[1] = k[0];
  k[0].size = name.size();
  std::memcpy(k[0].bytes.data(), name.data(), name.size());
  k[0].tag = tagOf(name);
  return k[0].tag;
}

// Blanks cut from both ends.
std::string_view trimmed(std::string_view v) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

// Whether every byte is a printable ASCII character: such a value is a logbook text as
// it stands.
bool printable(std::string_view v) {
  for (char c : v)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A value without the blanks and line breaks around it.
std::string_view spaceTrimmed(std::string_view v) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!v.empty() && space(v.front())) v.remove_prefix(1);
  while (!v.empty() && space(v.back())) v.remove_suffix(1);
  return v;
}

// A time as ADIF writes it: digits only (HHMM or HHMMSS). Any other byte in it is
// damage, not a time to be made one of.
bool timeText(std::string_view v) {
  for (char c : spaceTrimmed(v))
    if (c < '0' || c > '9') return false;
  return true;
}

// A frequency as ADIF writes it, a number: digits with at most one decimal point (a comma
// taken for one); empty is none. Any other character is damage ("14.0:5", a bit flipped).
bool frequencyText(std::string_view v) {
  int points = 0;
  for (char c : spaceTrimmed(v)) {
    if (c == '.' || c == ',') ++points;
    else if (c < '0' || c > '9') return false;
  }
  return points <= 1;
}

// A callsign (or another value ADIF writes in ASCII only) of printable ASCII characters:
// any other byte is damage (no callsign has a letter of a code page, or a control
// character).
bool callsignText(std::string_view v) {
  for (char c : spaceTrimmed(v))
    if (c < ' ' || c > '~') return false;
  return true;
}

// A date of eight digits that is a real date.
bool realDate(std::string_view d) {
  if (d.size() != 8) return false;
  int year = 0, month = 0, day = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (d[i] < '0' || d[i] > '9') return false;
    int& part = i < 4 ? year : i < 6 ? month : day;
    part = part * 10 + (d[i] - '0');
  }
  return INVALIDDATE(year, month, day) == 0;
}

// The date of eight digits with day and month swapped, when its month is above 12 (a file
// that wrote YYYYDDMM) and that makes a real date; empty otherwise.
std::string swappedDate(std::string_view d) {
  if (d.size() != 8 || !(d[4] > '1' || (d[4] == '1' && d[5] > '2'))) return {};
  std::string swapped(d);
  std::swap_ranges(swapped.begin() + 4, swapped.begin() + 6, swapped.begin() + 6);
  return realDate(swapped) ? swapped : std::string();
}

bool holdsNoCase(std::string_view text, std::string_view upperWord) {
  if (text.size() < upperWord.size()) return false;
  for (std::size_t i = 0; i + upperWord.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < upperWord.size()) {
      char c = text[i + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != upperWord[k]) break;
      ++k;
    }
    if (k == upperWord.size()) return true;
  }
  return false;
}

// "DXCCSUB" in a name or value, in any case.
bool holdsDxccSub(std::string_view text) {
  for (std::size_t i = 1; i + 6 <= text.size(); ++i) {
    if ((text[i] | 0x20) == 'x' && (text[i - 1] | 0x20) == 'd' && holdsNoCase(text.substr(i - 1, 7), "DXCCSUB"))
      return true;
  }
  return false;
}

// What the value of a field must be, by its ADIF type; a value that is not is damage.
enum class Kind : std::uint8_t {
  Record,  // read with the record, whose damage leaves the whole record out (callsign, date, times, frequency, band, mode)
  Ascii,   // printable ASCII: the strings and enumerations
  Call,    // a callsign: letters, digits and "/"
  Code,    // a code of letters and digits: a state, a section, a prefix
  Text,    // a text of Windows-1252 or UTF-8 (names, places, comments; the manager and county of this program's files)
  Plain,   // ASCII, or UTF-8 beyond it: the manager and the county, strings of ADIF, of other programs' files
  Digits,  // a positive whole number
  CqZone,  // 1 to 40
  Entity,  // an entity number of ADIF, 0 for none
  Power,   // a number of watts, a "W" behind it or not
  Grid,    // a Maidenhead locator of 2, 4, 6 or 8 characters
  Iota,    // a reference: its continent, "-" and three digits
};

Kind kindOf(Tag t, bool ownFile) {
  switch (t) {
    case T_CALL: case T_QSO_DATE: case T_TIME_ON: case T_TIME_OFF: case T_FREQ: case T_BAND: case T_MODE: case T_SUBMODE:
      return Kind::Record;
    case T_NAME: case T_QTH: case T_ADDRESS: case T_COMMENT: case T_QSLMSG: case T_CONTEST_ID: case T_NOTES:
    case T_APP_ZOL_TRACK: case T_APP_ZOL_RST_SENT: case T_APP_ZOL_RST_RCVD:
      return Kind::Text;
    // A manager's call and a county are ASCII in ADIF, where a byte beyond it is damage
    // (a bit flipped: DL1\xB1BC); this program's export writes its accented managers and
    // counties in Windows-1252, as it writes names.
    case T_QSL_VIA: case T_CNTY: return ownFile ? Kind::Text : Kind::Plain;
    // Another program's operator, state, section or prefix is a callsign or a code (a
    // bit flipped within ASCII: DL1X[Z, I;); this program's carries them as typed.
    case T_OPERATOR: case T_APP_LOTW_OWNCALL: return ownFile ? Kind::Ascii : Kind::Call;
    case T_STATE: case T_VE_PROV: case T_ARRL_SECT: case T_SECTION: case T_PFX:
      return ownFile ? Kind::Ascii : Kind::Code;
    case T_TEN_TEN: return Kind::Digits;
    case T_CQZ: return Kind::CqZone;
    case T_DXCC: return Kind::Entity;
    case T_TX_PWR: return Kind::Power;
    case T_GRIDSQUARE: return Kind::Grid;
    case T_IOTA: return Kind::Iota;
    default: return Kind::Ascii;
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool allDigits(std::string_view v) { return !v.empty() && std::all_of(v.begin(), v.end(), isDigit); }

// Whether a value (blanks and line breaks around it cut) is of its field's kind. An empty
// value is of every kind: the field says nothing.
bool ofItsKind(Kind kind, std::string_view raw) {
  const std::string_view v = spaceTrimmed(raw);
  if (v.empty()) return true;
  switch (kind) {
    case Kind::Record: return true;
    case Kind::Ascii: return callsignText(v);
    case Kind::Call:
    case Kind::Code: {
      const auto letterOrDigit = [](char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
      return std::all_of(v.begin(), v.end(), [&](char c) { return letterOrDigit(c) || (kind == Kind::Call && c == '/'); });
    }
    case Kind::Text: {
      // No control character but the line breaks and tabs of a text; in a text that is no
      // UTF-8, no byte that Windows-1252 leaves without a character.
      bool unassigned = false;
      for (char c : v) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 32 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) return false;
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) unassigned = true;
      }
      return !unassigned || codepage::isUtf8(v);
    }
    case Kind::Plain: {
      bool beyond = false;
      for (char c : v) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 32 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) return false;
        beyond = beyond || b >= 0x80;
      }
      return !beyond || codepage::isUtf8(v);
    }
    case Kind::Digits: return allDigits(v);
    case Kind::CqZone: return adif::isCqZone(v);
    case Kind::Entity: {
      if (!allDigits(v) || v.size() > 3) return false;
      std::int32_t number = VALINT32(v);
      if (number == 0) return true;
      std::string key, name;
      ADIFCOUNTRY(number, key, name);
      return !key.empty();
    }
    case Kind::Power: {
      std::string watts(v);
      std::erase_if(watts, [](char c) { return c == 'W' || c == 'w'; });
      const std::string_view n = trimmed(watts);
      std::size_t points = 0, digits = 0;
      for (char c : n) {
        if (isDigit(c)) ++digits;
        else if (c == '.' || c == ',') ++points;
        else return false;
      }
      return digits > 0 && points <= 1;
    }
    case Kind::Grid: return adif::isLocator(v);
    case Kind::Iota: return adif::isIotaReference(v);
  }
  return true;
}

// The fields of one ADIF record that the import reads: the first of each tag.
struct RecordFields {
  std::array<const adif::Field*, TAG_COUNT> at{};
  const adif::Field* fists = nullptr;  // a tag whose name begins with FIST
  bool dxccSub = false;

  explicit RecordFields(const adif::Record& record) {
    char upper[40];
    for (const adif::Field& f : record.fields) {
      if (f.name.size() >= sizeof upper) {
        if (!dxccSub) dxccSub = holdsDxccSub(f.name) || holdsDxccSub(f.value);
        continue;
      }
      // Names as files write them are upper case already (a name the import reads is
      // found as it stands); others are made so.
      std::string_view name = f.name;
      Tag t = tagAt(static_cast<std::size_t>(&f - record.fields.data()), name);
      if (t == TAG_COUNT) {
        for (char c : f.name) {
          if (c >= 'a' && c <= 'z') {
            for (std::size_t i = 0; i < f.name.size(); ++i)
              upper[i] = f.name[i] >= 'a' && f.name[i] <= 'z' ? static_cast<char>(f.name[i] - 'a' + 'A') : f.name[i];
            name = std::string_view(upper, f.name.size());
            t = tagOf(name);
            break;
          }
        }
      }
      // "DXCCSUB" in a name or a value; no name the import reads holds it.
      if (!dxccSub && ((t == TAG_COUNT && f.name.size() >= 7 && holdsDxccSub(f.name)) ||
                       (f.value.size() >= 7 && holdsDxccSub(f.value))))
        dxccSub = true;
      if (!fists && name.size() >= 4 && name.compare(0, 4, "FIST") == 0) fists = &f;
      if (t != TAG_COUNT && !at[t]) at[t] = &f;
    }
  }
  // Values that are not of their field's kind are left out, as if the record had not
  // given them; the names of their fields go to `names`. The fields read with the record
  // as a whole are not looked at here.
  void leaveOutDamaged(std::vector<std::string_view>& names, bool lotw, bool ownFile) {
    for (std::size_t t = 0; t < TAG_COUNT; ++t) {
      const Kind kind = kindOf(static_cast<Tag>(t), ownFile);
      // A LoTW report's zone is not taken at all.
      if (!at[t] || kind == Kind::Record || (lotw && t == T_CQZ) || ofItsKind(kind, at[t]->value)) continue;
      at[t] = nullptr;
      names.push_back(nameOf(static_cast<Tag>(t)));
    }
    if (fists && !ofItsKind(Kind::Digits, fists->value)) {
      fists = nullptr;
      names.push_back("FISTS");
    }
  }
  bool has(Tag t) const { return at[t] != nullptr; }
  // The value as a logbook text, on one line.
  std::string text(Tag t) const { return at[t] ? line(at[t]->value) : std::string(); }
  // The value as a logbook text with its line breaks.
  std::string lines(Tag t) const { return at[t] ? adif::oemText(at[t]->value) : std::string(); }
  // The value trimmed at both ends, on one line.
  std::string word(Tag t) const {
    if (!at[t]) return {};
    const std::string_view v = trimmed(at[t]->value);
    if (printable(v)) return std::string(v);
    std::string out = line(v);
    const std::size_t last = out.find_last_not_of(' ');
    out.erase(last == std::string::npos ? 0 : last + 1);
    out.erase(0, out.find_first_not_of(' ') == std::string::npos ? out.size() : out.find_first_not_of(' '));
    return out;
  }
  // text() and word() without a copy of a value that needs no change (most do not);
  // `scratch` holds the text of one that does. The view holds while the record and
  // `scratch` do.
  std::string_view textIn(Tag t, std::string& scratch) const {
    if (!at[t]) return {};
    if (printable(at[t]->value)) return at[t]->value;
    scratch = line(at[t]->value);
    return scratch;
  }
  std::string_view wordIn(Tag t, std::string& scratch) const {
    if (!at[t]) return {};
    const std::string_view v = trimmed(at[t]->value);
    if (printable(v)) return v;
    scratch = word(t);
    return scratch;
  }
  std::string_view linesIn(Tag t, std::string& scratch) const {
    if (!at[t]) return {};
    const std::string_view v = at[t]->value;
    for (char c : v)
      if (static_cast<unsigned char>(c) >= 0x80) return scratch = adif::oemText(v);
    return v;
  }
  // The first letter of the word in upper case, as a text of one letter or none.
  std::string_view letter(Tag t, std::string& scratch) const {
    const std::string_view w = wordIn(t, scratch);
    if (w.empty()) return {};
    static constexpr char UPPER[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (w[0] >= 'a' && w[0] <= 'z') return std::string_view(UPPER + (w[0] - 'a'), 1);
    return w.substr(0, 1);
  }
  // The logbook's QSL letter of a status, its via and the program's own letter.
  char qslLetter(adif::QslSide side, Tag status, Tag via, Tag own) const {
    const auto value = [this](Tag t) { return at[t] ? at[t]->value : std::string_view(); };
    return adif::qslFromAdif(side, value(status), value(via), value(own));
  }
  static std::string line(std::string_view value) {
    std::string v;
    bool plain = true;
    for (char c : value) plain = plain && static_cast<unsigned char>(c) < 0x80;
    if (plain) v.assign(value);
    else v = adif::oemText(value);
    for (char& c : v)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    return v;
  }
};

// The text in upper case, in place.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The text as paragraphs of a note: one for each of its lines (when `keepLines`), else
// one with its line breaks as blanks; other control characters are blanks too. Blanks at
// a paragraph's end are dropped: a note's lines are padded with blanks anyway, and an
// export (this program's own among them) ends each line of a note with one, which would
// push a full line's last blank onto a line of its own.
void addParagraphs(std::vector<std::string>& paragraphs, std::string_view text, bool keepLines) {
  std::string paragraph;
  const auto flush = [&] {
    paragraph.erase(paragraph.find_last_not_of(' ') + 1);
    paragraphs.push_back(std::move(paragraph));
    paragraph.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (keepLines && (c == '\r' || c == '\n')) {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
      continue;
    }
    paragraph += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  flush();
}

// The lines of a note holding the paragraphs: each paragraph on lines of its own where
// they all fit the note's lines (an empty one takes none), else run on one after the
// other, a blank between two, so that a text of many short lines is kept whole up to the
// note's 480 characters.
std::vector<std::string> noteLines(const std::vector<std::string>& paragraphs, bool& cutShort) {
  constexpr std::size_t WIDTH = NoteRecord::LINE_WIDTH;
  std::vector<std::string> lines;
  const auto cut = [&lines](const std::string& text) {
    for (std::size_t at = 0; at < text.size(); at += WIDTH) lines.push_back(text.substr(at, WIDTH));
  };
  std::size_t needed = 0;
  for (const std::string& p : paragraphs) needed += (p.size() + WIDTH - 1) / WIDTH;
  if (needed <= NoteRecord::LINES) {
    for (const std::string& p : paragraphs) cut(p);
    return lines;
  }
  std::string text;
  for (const std::string& p : paragraphs) {
    if (p.empty()) continue;
    if (!text.empty()) text += ' ';
    text += p;
  }
  cutShort = text.size() > WIDTH * NoteRecord::LINES;
  cut(text.substr(0, WIDTH * NoteRecord::LINES));
  return lines;
}

// The default frequency of an ADIF band: the band step's, when it lies in that band
// ("6mm" is not "6 m"), else the band's lower edge; empty for no band of ADIF. The
// answers are kept, as a file names few bands many times; the text holds until the next
// call.
const std::string& frequencyOfBand(std::string_view band) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  thread_local std::unordered_map<std::string, std::string, Hash, std::equal_to<>> known;
  thread_local std::string uncached;
  if (auto it = known.find(band); it != known.end()) return it->second;
  // A band written without its unit ("40", "70") is the band it names with one.
  std::string adifBand(band);
  for (const char* unit : {"m", "cm", "mm"}) {
    if (!ADIFBANDFREQ(adifBand).empty()) break;
    if (!ADIFBANDFREQ(std::string(band) + unit).empty()) adifBand = std::string(band) + unit;
  }
  std::string name(adifBand), frequency;
  BANDTOFREQ(name, frequency);
  if (frequency == name || !IEQUALS(ADIFBAND(frequency), adifBand)) frequency = ADIFBANDFREQ(adifBand);
  if (known.size() < 1000) return known.emplace(std::string(band), std::move(frequency)).first->second;
  uncached = std::move(frequency);
  return uncached;
}

// The logbook's mode of an ADIF MODE and SUBMODE (loggedModeOf); the answers are kept, as
// a file names few modes many times.
const std::string& modeOfPair(std::string_view mode, std::string_view submode) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  thread_local std::unordered_map<std::string, std::string, Hash, std::equal_to<>> known;
  thread_local std::string key, uncached;
  key.assign(mode);
  key += '\0';
  key += submode;
  if (auto it = known.find(key); it != known.end()) return it->second;
  std::string logged = loggedModeOf(mode, submode);
  if (known.size() < 1000) return known.emplace(key, std::move(logged)).first->second;
  uncached = std::move(logged);
  return uncached;
}

// A CQ zone as the logbook writes it, two digits ("5" and "05" are zone 05); empty for a
// text that is no zone.
std::string zoneText(std::string_view value) {
  const std::int32_t zone = VALINT32(value);
  if (zone < 1 || zone > 99) return {};
  return zone < 10 ? "0" + std::to_string(zone) : std::to_string(zone);
}

std::string zoneOfEntity(const std::string& call, const std::string& entityKey) {
  std::string text = call, key, name, zone;
  FINDPREFIX(text, key, name, zone);
  if (key != entityKey) {
    text = entityKey;
    FINDPREFIX(text, key, name, zone);
    if (key != entityKey) return {};
  }
  return zoneText(LEFT(zone, 2));
}

}  // namespace

AdifSkip buildAdifRecord(const adif::Record& record, const AdifImport& r, AdifLater& later) {
  RecordFields f(record);
  QsoRecord& q = pipeline.importRecord;
  later = AdifLater{};
  q.blank();
  // A text of the file into its field; one longer than the field is cut to it, and named.
  const auto put = [&q, &later](qso::Field field, std::string_view text) {
    if (RTRIM(text).size() > qso::width(field)) later.notes.cut.set(field);
    q.set(field, text);
  };
  // A text of the file with a character the logbook's code page has not (a name of
  // another program's in UTF-8: Łukasz) keeps "?" for it in `field`, and is named.
  const auto unheldIn = [&f, &later](Tag t, qso::Field field) {
    if (f.has(t) && adif::oemTextLoses(f.at[t]->value)) later.notes.unheld.set(field);
  };
  q.set(qso::lotwSent, r.lotw ? "Y" : "N");
  q.set(qso::lotwRcvd, r.lotw ? "Y" : "N");
  q.set(qso::noteNumber, "0");

  // A record the file breaks off is no QSO: what it holds may be part of any field. The
  // last record of a file that lacks only its "<EOR>" (every field whole, a callsign and
  // a date in it) is one.
  if (record.end == adif::Record::End::EndOfData && (record.cut || !f.has(T_CALL) || !f.has(T_QSO_DATE)))
    return AdifSkip::CutShort;
  const std::string call = upper(f.word(T_CALL));
  if (call.empty()) return AdifSkip::NoCall;
  if (!callsignText(f.at[T_CALL]->value)) return AdifSkip::Damaged;
  put(qso::callsign, call);
  f.leaveOutDamaged(later.leftOut, r.lotw, r.ownFile);

  // A date that is not a date is not guessed at.
  if (f.has(T_QSO_DATE)) {
    std::string held;
    const std::string_view d = f.wordIn(T_QSO_DATE, held);
    if (realDate(d)) {
      q.set(qso::qsoDate, d);  // a real date in the stored form already
    } else {
      const std::string date = swappedDate(d);
      if (date.empty()) return AdifSkip::BadDate;
      q.set(qso::qsoDate, date);
    }
  } else {
    q.set(qso::qsoDate, todayDate());
  }

  std::string operatorCall;
  if (f.has(T_OPERATOR) || f.has(T_APP_LOTW_OWNCALL))
    operatorCall = UCASE(TRIM(f.has(T_OPERATOR) ? f.text(T_OPERATOR) : f.text(T_APP_LOTW_OWNCALL)));
  if (!r.operatorFilter.empty() && operatorCall != r.operatorFilter) return AdifSkip::OtherOperator;
  put(qso::operatorCall, operatorCall);

  std::string heldStart, heldEnd;
  const std::string_view startTime = f.wordIn(T_TIME_ON, heldStart), endTime = f.wordIn(T_TIME_OFF, heldEnd);
  // A time with a byte that is no digit is damaged; it is not made into some time.
  for (const Tag t : {T_TIME_ON, T_TIME_OFF})
    if (f.has(t) && !timeText(f.at[t]->value)) return AdifSkip::Damaged;
  // Frequency, band and mode are ASCII in every ADIF file: a byte of any other kind in
  // them is damage, and the QSO's band and mode, by which the logbook knows it, unknown.
  for (const Tag t : {T_FREQ, T_BAND, T_MODE, T_SUBMODE})
    if (f.has(t) && !callsignText(f.at[t]->value)) return AdifSkip::Damaged;
  // A frequency is a number: one of another character is no frequency of the QSO.
  if (f.has(T_FREQ) && !frequencyText(f.at[T_FREQ]->value)) return AdifSkip::Damaged;
  // The times are read as every converter reads one (HHMM or HHMMSS, and the digits of a
  // writer that dropped their leading zeros): one that is no time of the day is left out
  // and named, a start so logged at 00:00:00, an end so as the start. A time without its
  // seconds gets them from the run's counter, in file order: later.
  TimeOfDay time;
  std::string timeOn = "000000";
  later.noTimeOn = startTime.empty();
  if (!startTime.empty()) {
    if (readTimeOfDay(startTime, time) == TimeText::Time) timeOn = time.seconds ? time.hhmmss() : time.hhmm();
    else later.leftOut.push_back("TIME_ON");
  }
  std::optional<std::string> timeOff;
  if (!endTime.empty()) {
    if (readTimeOfDay(endTime, time) == TimeText::Time) timeOff = time.seconds ? time.hhmmss() : time.hhmm();
    else later.leftOut.push_back("TIME_OFF");
  }
  if (timeNeedsSeconds(timeOn)) {
    later.timeOn = timeOn;
    later.timeOffIsOn = !timeOff;
  }
  q.set(qso::timeOn, timeOn);
  if (timeOff) {
    if (timeNeedsSeconds(*timeOff)) later.timeOff = *timeOff;
    q.set(qso::timeOff, *timeOff);
  } else {
    q.set(qso::timeOff, timeOn);
  }

  // Reports and exchanges.
  std::string sent = f.text(T_RST_SENT);
  if (f.has(T_STX)) sent = TRIM(sent) + " " + f.text(T_STX);
  if (f.has(T_STX_STRING)) sent = TRIM(sent + " " + f.text(T_STX_STRING));
  std::string rcvd = f.text(T_RST_RCVD);
  std::string track;
  if (f.has(T_TX_COUNT)) rcvd = f.text(T_TX_COUNT);
  if (f.has(T_CATEGORY)) rcvd = RTRIM(rcvd) + f.text(T_CATEGORY);
  if (f.has(T_EXCHANGE1)) rcvd += " " + f.text(T_EXCHANGE1);
  if (f.has(T_RX_EXCH)) {
    rcvd += " " + f.text(T_RX_EXCH);
  } else if (f.has(T_SRX)) {
    const std::string srx = f.word(T_SRX);
    if (VAL(srx) > 0 && TRIM(rcvd).size() < 6) rcvd += " " + srx;
    else track = srx;
  }
  if (f.has(T_SRX_STRING)) rcvd = TRIM(rcvd + " " + f.text(T_SRX_STRING));

  // Frequency, band and mode.
  std::string_view bandFrequency;
  std::string heldBand;
  if (f.has(T_BAND)) bandFrequency = frequencyOfBand(f.wordIn(T_BAND, heldBand));
  std::string frequency = f.word(T_FREQ);
  if (frequency.empty()) {
    frequency = bandFrequency;
  } else {
    // A decimal comma (a logger that writes the number as its language does) is the point.
    std::replace(frequency.begin(), frequency.end(), ',', '.');
    if (frequency[0] == '0') ZEROTRIM(frequency);
    if (frequency.find('.') != std::string::npos) {
      while (!frequency.empty() && frequency.back() == '0') frequency.pop_back();
      if (!frequency.empty() && frequency.back() == '.') frequency.pop_back();
    }
  }
  put(qso::frequency, frequency);
  // The mode as the logbook keeps it: a submode it knows (FT4 of MFSK, C4FM of
  // DIGITALVOICE), else the mode; a file of this program's own carries a mode ADIF has no
  // name for under its own tag.
  // Its own field carries the mode as the logbook held it, where MODE and SUBMODE do not
  // give it back (FSK goes as RTTY, SSB would come back as its sideband, a satellite's SAT
  // goes as the satellite's mode): taken while they still say what it was written as, or
  // where ADIF has no name for it.
  std::string heldMode, heldSubmode;
  const std::string_view adifMode = f.wordIn(T_MODE, heldMode), submode = f.wordIn(T_SUBMODE, heldSubmode);
  const bool propagationSat = f.has(T_PROP_MODE) && IEQUALS(f.word(T_PROP_MODE), "SAT");
  bool ownMode = false;
  std::string mode;
  if (f.has(T_APP_ZOL_MODE)) {
    const std::string own = upper(LEFT(f.word(T_APP_ZOL_MODE), 5));
    const AdifModeForm form = adifModeForm(own);
    ownMode = !own.empty() && ((adifMode.empty() && submode.empty()) || form.mode.empty() || propagationSat ||
                               (IEQUALS(form.mode, adifMode) && IEQUALS(form.submode, submode)));
    if (ownMode) mode = own;
  }
  if (!ownMode) mode = adif::modeReadBack(modeOfPair(adifMode, submode), frequency);
  std::string mode4 = LEFT(mode, 4);
  std::string modeExt = MID(mode, 5, 1);
  bool modeCut = mode.size() > 5;
  if (run.importPropMode && f.has(T_PROP_MODE)) {
    const std::string propagation = upper(f.word(T_PROP_MODE));
    mode4 = LEFT(propagation, 4);
    modeExt.clear();
    modeCut = propagation.size() > 4;
  }
  if (modeCut) later.notes.cut.set(qso::mode);

  // State, place and entity.
  std::string state = upper(f.word(T_STATE));
  const bool section = f.has(T_ARRL_SECT) || f.has(T_SECTION);
  if (state.empty() && section) {
    std::string text = UCASE(f.has(T_ARRL_SECT) ? f.text(T_ARRL_SECT) : f.text(T_SECTION));
    SECTIONTOSTATE(text, state);
  }
  if (state.empty() && !section && f.has(T_VE_PROV)) state = upper(f.word(T_VE_PROV));
  if (f.has(T_QTH)) {
    unheldIn(T_QTH, qso::qth);
    std::string held;
    const std::string_view qth = f.textIn(T_QTH, held);
    const std::size_t comma = qth.find(',');
    if (r.ownFile) {
      // This program's QTH is the place as logged, a comma or two letters too: its state
      // comes in STATE or VE_PROV.
      put(qso::qth, qth);
    } else if (qth.size() == 2) {
      if (state.empty()) state = UCASE(qth);
    } else if (comma != std::string::npos && comma >= 1) {
      // "City, ST": the place, and the state where the file gives none. A text after the
      // comma that is no state ("Shinjuku-ku, Tokyo, Japan"), or another state than the
      // file's, is part of the place and stays in it.
      std::string s = LTRIM(qth.substr(comma + 1));
      if (s.size() > 2) s = s[2] == ',' || s[2] == ' ' ? s.substr(0, 2) : std::string();
      s = UCASE(s);
      if (s.size() == 2 && (state.empty() || state == s)) {
        put(qso::qth, LTRIM(qth.substr(0, comma)));
        state = s;
      } else {
        put(qso::qth, qth);
      }
    } else {
      put(qso::qth, qth);
    }
  }
  put(qso::state, state);
  std::int32_t number = 0;
  std::string entityKey, entityName;
  // Without an entity number a U.S. state names the country only of a call the prefix
  // library cannot place (below): a German call with a state of the United States (a
  // manager's, an address) stays German.
  const bool stateOfUsa = !f.has(T_DXCC) && state.size() == 2 && STATEISUSA(state) && call.find('/') == std::string::npos;
  if (f.has(T_DXCC)) number = VALINT32(f.text(T_DXCC));
  if (number > 0) {
    ADIFCOUNTRY(number, entityKey, entityName);
    if (!entityKey.empty()) {
      q.set(qso::dxccPrefix, entityKey);
      q.set(qso::country, entityName);
    }
  }
  if (f.has(T_TX_PWR)) {
    std::string power = f.text(T_TX_PWR);
    std::erase_if(power, [](char c) { return c == 'W' || c == 'w'; });
    put(qso::power, TRIM(power));
  }
  std::string heldName;
  if (f.has(T_NAME)) put(qso::name, f.textIn(T_NAME, heldName));
  else if (f.has(T_ADDRESS)) put(qso::name, f.text(T_ADDRESS));
  unheldIn(f.has(T_NAME) ? T_NAME : T_ADDRESS, qso::name);

  // Comments and notes.
  std::string info;
  std::vector<std::string> paragraphs;  // of the QSO's note
  bool commentInInfo = false;
  if (!r.info.empty()) {
    info = r.info;
  } else {
    const Tag commentTag = f.has(T_COMMENT) ? T_COMMENT : f.has(T_QSLMSG) ? T_QSLMSG : T_CONTEST_ID;
    if (f.has(commentTag)) {
      std::string heldLines, heldText;
      const std::string_view comment = f.linesIn(commentTag, heldLines);
      if (holdsNoCase(comment, "CQZ:") && !r.ownFile) {
        // A comment of zone data from another program is not a comment.
      } else if (comment.size() > 36 && r.notepads) {
        addParagraphs(paragraphs, comment, false);
        unheldIn(commentTag, qso::noteNumber);
      } else {
        info.assign(f.textIn(commentTag, heldText));
        commentInInfo = !trimmed(info).empty();
        unheldIn(commentTag, qso::infoField);
      }
    }
  }
  if (f.has(T_NOTES)) {
    // Notes are read whatever the comment did, so that a QSO keeps both.
    // This program's own file carries the QSO's note there, whatever its length: it
    // goes back into the note.
    const std::string notes = f.lines(T_NOTES);
    if ((notes.size() > 36 || r.ownFile) && r.notepads) {
      addParagraphs(paragraphs, notes, true);
      unheldIn(T_NOTES, qso::noteNumber);
    } else if (TRIM(info).empty() && !commentInInfo) {
      std::string first = notes;
      const std::size_t cr = first.find('\r', 2);
      if (cr != std::string::npos) {
        // INFO holds one line: the lines after it do not come along.
        if (!spaceTrimmed(std::string_view(first).substr(cr)).empty()) later.notes.cut.set(qso::infoField);
        first.resize(cr);
      }
      info = RecordFields::line(first);
      unheldIn(T_NOTES, qso::infoField);
    } else if (r.notepads) {
      addParagraphs(paragraphs, notes, true);
      unheldIn(T_NOTES, qso::noteNumber);
    } else if (!spaceTrimmed(notes).empty()) {
      // No notepads asked for, and INFO holds the comment: the text has no place.
      later.notes.leftOut.set(qso::noteNumber);
    }
  }

  // The program's own field holds the TRACK text as it stands, in its letters' case.
  if (f.has(T_APP_ZOL_TRACK) && TRIM(track).empty()) track = f.word(T_APP_ZOL_TRACK);
  if (r.lotw) {
    // A LoTW report lists confirmed QSOs; one it marks as not confirmed stays unconfirmed.
    std::string held;
    if (f.letter(T_QSL_RCVD, held) == "N") q.set(qso::lotwRcvd, "N");
  } else {
    // Each pair back to the letter it stands for (a queued card is "P" again).
    const char sentLetter = f.qslLetter(adif::QslSide::Sent, T_QSL_SENT, T_QSL_SENT_VIA, T_APP_ZOL_QSL_SENT);
    std::string_view qslSent = sentLetter == ' ' ? std::string_view() : std::string_view(&sentLetter, 1);
    if (qslSent.empty() && r.useDefaults && !r.defaultSent.empty()) {
      qslSent = r.defaultSent;
      later.defaultSent = true;
    }
    q.set(qso::qslSent, qslSent);
    // Another program's mark of a card submitted for DXCC; in this program's file the
    // letters are carried as they stand, and the word is only a text (a comment's).
    const char rcvdLetter = f.dxccSub && !r.ownFile
                                ? 'A'
                                : f.qslLetter(adif::QslSide::Received, T_QSL_RCVD, T_QSL_RCVD_VIA, T_APP_ZOL_QSL_RCVD);
    std::string_view qslRcvd = rcvdLetter == ' ' ? std::string_view() : std::string_view(&rcvdLetter, 1);
    if (qslRcvd.empty() && r.useDefaults && !r.defaultRcvd.empty()) {
      qslRcvd = r.defaultRcvd;
      later.defaultRcvd = true;
    }
    q.set(qso::qslRcvd, qslRcvd);
  }
  if (f.has(T_QSL_VIA)) put(qso::qslVia, UCASE(f.text(T_QSL_VIA)));
  unheldIn(T_QSL_VIA, qso::qslVia);
  unheldIn(T_CNTY, qso::county);
  unheldIn(T_APP_ZOL_TRACK, qso::trackField);
  if (f.has(T_CNTY)) {
    const std::string county = f.text(T_CNTY);
    std::size_t after = 0;
    if (const std::size_t comma = county.find(','); comma != std::string::npos) after = comma + 1;
    else if (const std::size_t dash = county.find(" - "); dash != std::string::npos) after = dash + 3;
    put(qso::county, LTRIM(county.substr(after)));
  }
  if (!r.lotw && f.has(T_CQZ)) q.set(qso::cqZone, zoneText(f.word(T_CQZ)));
  std::string held;
  for (const auto& [tag, field] : {std::pair{T_GRIDSQUARE, qso::grid}, std::pair{T_PFX, qso::wpxPrefix},
                                  std::pair{T_IOTA, qso::iota}, std::pair{T_TEN_TEN, qso::tenTen}})
    if (f.has(tag)) put(field, f.wordIn(tag, held));
  if (f.fists) {
    track = TRIM(RecordFields::line(f.fists->value));
  } else if (f.has(T_ARRL_SECT)) {
    track = upper(f.word(T_ARRL_SECT));
  } else if (f.has(T_SRX_STRING)) {
    const std::string exchange = f.text(T_SRX_STRING);
    const std::size_t split = exchange.find_first_of("- ");
    if (split == std::string::npos) {
      track.clear();
    } else {
      track = exchange.substr(split + 1);
      if (const std::string before = TRIM(exchange.substr(0, split)); !before.empty()) rcvd = before;
    }
  }
  // This program's export gives a TRACK of EME as the propagation EME alone (a mode of
  // EME goes out so too, and comes back as the mode).
  const bool emeTrack = r.ownFile && !f.has(T_APP_ZOL_TRACK) && f.has(T_PROP_MODE) && IEQUALS(f.word(T_PROP_MODE), "EME") &&
                        mode4.find("EME") == std::string::npos;
  if (emeTrack && TRIM(track).empty()) track = "EME";
  const std::string ownTrack = f.has(T_APP_ZOL_TRACK) ? f.word(T_APP_ZOL_TRACK) : emeTrack ? "EME" : std::string();
  // The reports as this program's export carries them in its own fields, where ADIF's
  // fields do not give them back: taken while those still say what they were written as
  // (the TRACK text, which an exchange received carries behind it, stays its own).
  const auto says = [&f](std::string_view tag, const std::string& value, Tag one, Tag other) {
    if (tag.empty()) return !f.has(one) && !f.has(other);
    const Tag t = tag == nameOf(one) ? one : other;
    return f.has(t) && !f.has(t == one ? other : one) && f.word(t) == value;
  };
  if (f.has(T_APP_ZOL_RST_SENT)) {
    const std::string own = f.word(T_APP_ZOL_RST_SENT);
    const adif::ReportFields written = adif::reportFields(own, {}, {});
    if (says(written.sentTag, written.sent, T_RST_SENT, T_STX_STRING) && !f.has(T_STX)) {
      sent = own;
      unheldIn(T_APP_ZOL_RST_SENT, qso::reportSent);
    }
  }
  if (f.has(T_APP_ZOL_RST_RCVD)) {
    const std::string own = f.word(T_APP_ZOL_RST_RCVD);
    const adif::ReportFields written = adif::reportFields({}, own, ownTrack);
    if (says(written.receivedTag, written.received, T_RST_RCVD, T_SRX_STRING)) {
      rcvd = own;
      track = ownTrack;
      unheldIn(T_APP_ZOL_RST_RCVD, qso::reportRcvd);
    }
  }

  const std::string satellite = f.has(T_SAT_NAME) ? upper(f.word(T_SAT_NAME)) : std::string();
  // The satellite's name goes before the INFO text (the typed one, or the comment placed
  // there), unless that text names it first already, as this program's own export writes
  // a satellite named in the INFO field; in this program's own file it stands in the TRACK
  // or INFO text it was taken from.
  if (f.has(T_SAT_NAME) && !r.ownFile) {
    const std::string text = TRIM(info);
    const bool named = !satellite.empty() && IEQUALS(LEFT(text, satellite.size()), satellite) &&
                       (text.size() == satellite.size() || text[satellite.size()] == ' ');
    if (!named) info = TRIM(satellite + " " + text);
  }
  if (propagationSat) {
    if (TRIM(track).empty()) {
      // Unless the QSO's own mode is SAT: the propagation is the mode's.
      if (!(ownMode && mode4.find("SAT") != std::string::npos)) track = "SAT";
    } else if (!ownMode && !satellite.empty() && track.compare(0, satellite.size(), satellite) == 0 &&
               track.find("SAT") == std::string::npos) {
      // The track names the satellite and its mode, as this program writes them: the
      // QSO is a satellite QSO again.
      mode4 = "SAT";
      modeExt.clear();
    }
  }
  if (!r.lotw) {
    // The first letter of the trimmed text, as the word's.
    for (const auto& [tag, field] : {std::pair{T_LOTW_SENT, qso::lotwSent}, std::pair{T_LOTW_QSL_SENT, qso::lotwSent},
                                    std::pair{T_LOTW_RCVD, qso::lotwRcvd}, std::pair{T_LOTW_QSL_RCVD, qso::lotwRcvd}}) {
      if (!f.has(tag)) continue;
      const std::string_view flag = f.letter(tag, held);
      if (flag == "Y" || flag == "N") q.set(field, flag);
    }
  }

  // A contest QSO's serial sent and transmitter, as the program's own fields carry them.
  for (const auto& [tag, field] : {std::pair{T_APP_ZOL_SERIAL_SENT, qso::serialSent}, std::pair{T_APP_ZOL_XMTR_ID, qso::transmitterId}})
    if (f.has(tag)) put(field, f.word(tag));
  q.set(qso::mode, mode4);
  q.set(qso::modeExt, modeExt);
  put(qso::reportSent, trimmed(sent));
  put(qso::reportRcvd, trimmed(rcvd));
  put(qso::trackField, trimmed(track));
  put(qso::infoField, info);
  if (!paragraphs.empty()) {
    bool cutShort = false;
    later.note = noteLines(paragraphs, cutShort);
    if (cutShort) later.notes.cut.set(qso::noteNumber);  // the note, by the field that leads to it
  }
  completeEntity();  // keeps the zone the file gives
  if (stateOfUsa && q.raw(qso::dxccPrefix).find_first_not_of(' ') == std::string_view::npos) {
    std::int32_t usa = 291;
    ADIFCOUNTRY(usa, entityKey, entityName);
    q.set(qso::dxccPrefix, entityKey);
    q.set(qso::country, entityName);
    if (q.raw(qso::cqZone).find_first_not_of(' ') == std::string_view::npos) ZONEFROMSTATE(state);
  }
  // An entity named by its number, and no zone from the file or the state: the zone of
  // the call, when the call is of that entity, else the entity's own.
  if (q.raw(qso::cqZone).find_first_not_of(' ') == std::string_view::npos &&
      q.raw(qso::dxccPrefix).find_first_not_of(' ') != std::string_view::npos)
    q.set(qso::cqZone, zoneOfEntity(call, TRIM(q.raw(qso::dxccPrefix))));
  return AdifSkip::None;
}

bool finishAdifRecord(QsoRecord& q, AdifLater& later, AdifImport& r) {
  if (later.timeOn) {
    NORMALIZETIME(*later.timeOn);
    q.set(qso::timeOn, *later.timeOn);
    if (later.timeOffIsOn) q.set(qso::timeOff, *later.timeOn);
  }
  if (later.timeOff) {
    NORMALIZETIME(*later.timeOff);
    q.set(qso::timeOff, *later.timeOff);
  }
  r.noTimeOn += later.noTimeOn ? 1 : 0;
  r.notes.add(later.notes, q);
  run.defaultSentCount += later.defaultSent ? 1 : 0;
  run.defaultRcvdCount += later.defaultRcvd ? 1 : 0;
  for (const std::string_view name : later.leftOut) {
    auto it = std::find_if(r.leftOut.begin(), r.leftOut.end(), [name](const auto& n) { return n.first == name; });
    if (it == r.leftOut.end()) it = r.leftOut.insert(it, {std::string(name), 0});
    ++it->second;
  }
  if (!later.note.empty()) {
    NoteRecord record;
    for (std::size_t k = 0; k < later.note.size() && k < NoteRecord::LINES; ++k) record.setLine(k + 1, later.note[k]);
    ++r.noteCounter;
    if (r.target && !r.target->writeNote(r.noteCounter, record)) {
      r.writeFailed = true;
      return false;
    }
    q.set(qso::noteNumber, std::to_string(r.noteCounter));
  }
  return true;
}

AdifSkip readAdifRecord(const adif::Record& record, AdifImport& r) {
  AdifLater later;
  const AdifSkip skip = buildAdifRecord(record, r, later);
  if (skip == AdifSkip::None) finishAdifRecord(pipeline.importRecord, later, r);
  return skip;
}

namespace {
std::string count(std::int64_t n, const char* what) { return NUMTEXT(n) + " " + what; }

// A QSO of the file that the logbook holds already takes the seconds the logbook gave it
// where the file has none (its times of HHMM, seconds made up in file order): the same
// QSO read from another file, or after another copy of it was joined into the one logged,
// would get other seconds, and sort before the QSO logged, which the sort would then
// drop as its duplicate. Imported again, a file changes no QSO logged.
void keepLoggedSeconds(QsoRecord& q, const QsoRecord& logged, bool startMadeUp, bool endMadeUp) {
  const auto sameMinute = [&](qso::Field f) {
    const std::string_view ours = q.raw(f), theirs = logged.raw(f);
    return ours.substr(0, 4) == theirs.substr(0, 4) && TRIM(theirs).size() >= 6;
  };
  if (startMadeUp && sameMinute(qso::timeOn)) q.set(qso::timeOn, logged.raw(qso::timeOn));
  if (endMadeUp && sameMinute(qso::timeOff)) q.set(qso::timeOff, logged.raw(qso::timeOff));
}

// The QSOs a logbook holds, found again by what makes two QSOs one contact: the test the
// logbook sort joins them by (with times to the minute, as its usual answer has it).
class LoggedQsos {
 public:
  // The first `count` QSOs of the logbook (those it held before the import: a repeated
  // import puts its QSOs in the places the last one did); none when it cannot be read.
  void load(const std::string& path, std::int64_t count) {
    if (!log_.open(path)) return;
    logbook::LOADDATAMODES();
    count = std::min(count, log_.count());
    groups_.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) groups_.emplace_back(logbook::sameQsoGroup(log_.read(n), false), n);
    std::sort(groups_.begin(), groups_.end());
  }
  // The QSO as the logbook holds it (the first copy), when it does. The few QSOs it is
  // compared with are read each on its own: a file in another order than the logbook's
  // picks them all over it.
  std::optional<QsoRecord> find(const QsoRecord& q) const {
    const std::uint64_t group = logbook::sameQsoGroup(q, false);
    for (auto at = std::lower_bound(groups_.begin(), groups_.end(), std::pair<std::uint64_t, std::int64_t>(group, 0));
         at != groups_.end() && at->first == group; ++at) {
      QsoRecord logged = log_.readOne(at->second);
      if (logbook::sameQso(q, logged, false)) return logged;
    }
    return std::nullopt;
  }

 private:
  SourceLogbook log_;
  std::vector<std::pair<std::uint64_t, std::int64_t>> groups_;
};
}  // namespace

void IMPORTADIF(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  AdifImport r;
  // The start-up dialogue.
  PRINTAT("Enter (optional) INFO text: ", 14, 4, 0);
  std::string info(36, ' ');
  screen.actionCode = 1;
  LINEEDIT(14, 32, info);
  if (screen.actionCode >= edit::ESCAPE) return;
  r.info = TRIM(info);
  PRINTAT("Make NOTEPADS for comments longer than 36 characters?", 16, 4, 0);
  console::current().setCursor(16, 59);
  const int key = readOneKey();
  if (key == 27) return;
  r.notepads = key == 'Y' || key == 'y';
  // The letters WIN-ZOL puts into a new QSO, with its defaults where the settings have
  // none (a new program folder), so that Yes fills in what the logging screen would.
  const auto letter = [](const std::string& value) { return UCASE(LEFT(TRIM(value), 1)); };
  const logbook::DefaultReportValues winZol;
  r.defaultSent = letter(GETINI(settingsPath(), "Default Reports", "QSL Sent", winZol.qslSent));
  r.defaultRcvd = letter(GETINI(settingsPath(), "Default Reports", "QSL Rcvd", winZol.qslRcvd));
  r.useDefaults = prompt::yes("If no values provided for the QSL SENT and QSL RECEIVED fields,\\n" +
                                  std::string("use default values  ") + "(" + PADRIGHT(r.defaultSent, 1) + "/" +
                                  PADRIGHT(r.defaultRcvd, 1) + ") ",
                              2, 0);
  run.defaultSentCount = 0;
  run.defaultRcvdCount = 0;

  fs::RandomFile source;
  if (!source.open(sourcePath, 1, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  // The range offered is every entry of any file: a file of a million QSOs and more is
  // imported whole unless the user narrows it.
  std::int32_t first = 1, last = 99999999;
  ASKRANGE(first, last);
  if (last < 1) {
    CONVERSIONSUMMARY();
    return;
  }
  // A file imported into a logbook that has QSOs: those it holds already are counted.
  LoggedQsos logged;
  if (run.appendToTarget && existingCount > 0) logged.load(targetPath, existingCount);
  TargetLogbook target;
  if (!openTarget(target, targetPath)) return;
  r.target = &target;
  r.noteCounter = run.appendToTarget ? run.highestNote : 0;

  std::string head;
  if (!source.readBytes(1, 4096, head)) head.clear();
  r.lotw = holdsNoCase(head, "<PROGRAMID:4>LOTW");
  std::int64_t position = 1;
  // Each piece of the file is read straight onto the end of the buffer it goes to. The
  // buffer grows by what the file still holds, not by a whole piece (its new room is
  // cleared first): a small file costs no megabyte of zeros. A little room is made
  // past the end as well, so that a file that grew meanwhile is read to its new end.
  const adif::Reader::Source read = [&source, &position](std::string& buffer, std::size_t wanted) -> std::size_t {
    const std::int64_t left = source.size() - (position - 1);
    wanted = std::min(wanted, static_cast<std::size_t>(std::max<std::int64_t>(left, 4096)));
    const std::size_t had = buffer.size();
    buffer.resize(had + wanted);
    const std::int64_t n = source.readInto(position, buffer.data() + had, wanted);
    buffer.resize(had + static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    if (n <= 0) return 0;
    position += n;
    return static_cast<std::size_t>(n);
  };
  adif::Reader reader(read);
  adif::Record record;
  bool more = reader.next(record);
  if (!r.lotw && IEQUALS(TRIM(reader.headerField("PROGRAMID")), "LOTW")) r.lotw = true;
  r.ownFile = !r.lotw && IEQUALS(TRIM(reader.headerField("PROGRAMID")), "Win-ZOL*");
  if (r.lotw) {
    const std::string own = UCASE(TRIM(GETINI(settingsPath(), "General", "Mycall", "")));
    const std::optional<std::string> answer = prompt::input(" OPERATOR CALLSIGN for QSOs to import" + NUL + "OK" + NUL + "ANY CALL",
                                                            " OPERATOR CALLSIGN for LoTW", own);
    r.operatorFilter = answer ? UCASE(TRIM(*answer)) : std::string();
    if (r.operatorFilter.size() < 2) r.operatorFilter.clear();
  }

  // The look-ups' libraries and the ADIF entity numbers are read here, once, before the
  // building threads read them.
  loadLibraries();
  {
    std::int32_t number = 1;
    std::string key, name;
    ADIFCOUNTRY(number, key, name);
  }
  std::int64_t entry = 0, lengthsCut = 0, lengthsShort = 0;
  {
    AdifBatches batches(reader, record, more, read, r, source.size());
    bool ended = false;
    while (!ended) {
      AdifBatches::Batch* batch = batches.next();
      if (batch == nullptr) break;
      for (AdifBatches::Built& built : batch->built) {
        ++entry;
        ++r.read;
        lengthsCut += built.lengthsCut;
        lengthsShort += built.lengthsShort;
        if (entry < first) {
          ++r.outsideRange;
          continue;
        }
        if (entry > last) {
          --r.read;
          ended = true;
          break;
        }
        if ((entry - first) % PROGRESS_EVERY_ADIF_IMPORT == 0) {
          PRINTAT("Processing entry #" + STR(entry - first + 1) + " ", 7, 34, 0);
          console::current().flush();
        }
        switch (built.skip) {
          case AdifSkip::NoCall: ++r.noCall; continue;
          case AdifSkip::BadDate: ++r.badDate; continue;
          case AdifSkip::OtherOperator: ++r.otherOperator; continue;
          case AdifSkip::Damaged: ++r.damaged; continue;
          case AdifSkip::CutShort: ++r.cutShort; continue;
          case AdifSkip::None: break;
        }
        const bool startMadeUp = built.later.timeOn.has_value();
        const bool endMadeUp = built.later.timeOff.has_value() || (startMadeUp && built.later.timeOffIsOn);
        if (!finishAdifRecord(built.qso, built.later, r)) {
          reportWriteProblem(targetPath, target.lastError());
          return;
        }
        if (const std::optional<QsoRecord> held = logged.find(built.qso)) {
          ++r.alreadyLogged;
          keepLoggedSeconds(built.qso, *held, startMadeUp, endMadeUp);
        }
        if (!target.write(existingCount + r.imported + 1, built.qso)) {
          reportWriteProblem(targetPath, target.lastError());
          return;
        }
        ++r.imported;
        if (r.lotw) PRINTAT("Imported =" + STR(r.imported), 9, 34, 0);
      }
      if (!ended) {
        lengthsCut += batch->trailingCuts;
        lengthsShort += batch->trailingShort;
      }
      // Nothing after "<APP_LoTW_EOF>" is read.
      if (batch->endMarker) ended = true;
      batches.done(batch);
    }
  }
  PRINTAT("Processing entry #" + STR(std::max<std::int64_t>(0, entry - first + 1)) + " ", 7, 34, 0);

  std::string report = " ADIF records read: " + NUMTEXT(r.read) + ", imported: " + NUMTEXT(r.imported);
  const std::int64_t skipped = r.noCall + r.badDate + r.otherOperator + r.damaged + r.cutShort;
  if (skipped > 0) {
    std::string reasons;
    auto reason = [&](std::int64_t n, const char* what) {
      if (n == 0) return;
      if (!reasons.empty()) reasons += ", ";
      reasons += count(n, what);
    };
    reason(r.noCall, "without a callsign");
    reason(r.badDate, "with a QSO date that is not a date");
    reason(r.otherOperator, "of another operator");
    reason(r.damaged, "with a damaged callsign, time, frequency, band or mode");
    reason(r.cutShort, "cut short by the end of the file");
    report += "\\n Skipped:" + STR(skipped) + " (" + reasons + ")";
  }
  if (!r.leftOut.empty()) {
    // The fields by name, a few to a line, so that the box stays narrow.
    std::int64_t total = 0;
    std::string fields, line;
    for (const auto& [name, n] : r.leftOut) {
      total += n;
      const std::string item = name + " " + NUMTEXT(n);
      if (!line.empty() && line.size() + 2 + item.size() > 60) {
        fields += "\\n   " + line + ",";
        line.clear();
      }
      line += (line.empty() ? "" : ", ") + item;
    }
    report += "\\n Values left out of the QSOs, not of their field's kind:" + STR(total) + fields + "\\n   " + line;
  }
  report += r.notes.report();
  if (r.noTimeOn > 0) report += "\\n QSOs without a TIME_ON, logged at 00:00:00:" + STR(r.noTimeOn);
  if (r.outsideRange > 0) report += "\\n Before the chosen range:" + STR(r.outsideRange);
  // QSOs the logbook held already are appended all the same: joining them with the logged
  // ones (their QSL and LoTW flags and whatever fields either lacks) is the logbook sort's
  // work, which WIN-ZOL runs when it gets its logbook back. The summary says so, lest the
  // count read as QSOs left out.
  if (r.alreadyLogged > 0)
    report += "\\n Appended, though in the logbook already:" + STR(r.alreadyLogged) +
              " (same call, date,\\n time on to the minute, band and mode); WIN-ZOL's logbook sort\\n joins each with the QSO logged.";
  if (lengthsCut > 0)
    report += "\\n Field lengths that ran past their data:" + STR(lengthsCut) + " (cut at the next tag)";
  if (lengthsShort > 0)
    report += "\\n Field lengths that ended inside a word:" + STR(lengthsShort) + " (read to the word's end)";
  run.summaryReport = report;
  if (!commitTarget(target, targetPath)) return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
