// The spot parser: DX spot lines (and the lines of a SHOW/DX reply) cut out of the
// cluster's text, turned into SpotRecords, stored, filtered and appended to the spot
// list; the WWV bulletins; the hit list; the spot store of CLUSTER.LOG and OUTGOING.TXT.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "cluster/cluster.h"
#include "cluster/links.h"
#include "cluster/spotrecord.h"
#include "cluster/spots_internal.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "common/shellsound.h"
#include "logbook/state.h"
#include "platform/files/random_file.h"
#include "platform/files/text_file.h"
#include "shell/state.h"

namespace zol::cluster {

namespace {

constexpr std::size_t BUFFER_LIMIT = 256;   // chatter without a spot is dropped past this
constexpr std::size_t DX_SKIP = 15;         // "DX DE " to the column before the frequency
constexpr std::size_t DX_LENGTH = 67;       // what a spot line must hold past "DX DE "
constexpr std::size_t SPOT_TEXT = 60;
constexpr std::size_t SPOT_KEPT = 59;       // what the repeat ring compares
constexpr std::size_t WWV_LENGTH = 78;

// Text from the cluster is shown and stored only without its control characters
// (controlsAsBlanks), so that the columns of a spot line stay where they were.
bool isControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// The WWV bulletin that starts at `at`: up to the first CR (none: nothing yet), its first
// 78 characters, BEL, LF and CR turned into NUL as the top line shows them, any other
// control character into a blank.
void takeBulletin(std::string_view buffer, std::size_t at) {
  const std::size_t cr = buffer.find('\r', at);
  std::string text(cr == std::string_view::npos ? std::string_view() : buffer.substr(at, std::min(cr - at, WWV_LENGTH)));
  for (char& c : text) {
    if (c == 7 || c == 10 || c == 13) c = '\0';
    else if (isControl(c)) c = ' ';
  }
  spots.WwvLine = text;
  spots.WwvPending = -1;
}

void wwvStep(std::string_view buffer) {
  for (const char* mark : {"WWV:", "WWV DE"}) {
    const std::size_t at = buffer.find(mark);
    if (at != std::string::npos) takeBulletin(buffer, at);
  }
}

// The spotter of a "DX DE " line: the seven characters after it, cut before a colon that
// follows their first character.
std::string spotterAt(std::string_view buffer, std::size_t dxDe) {
  std::string s(buffer.substr(dxDe + 6, 7));
  const std::size_t colon = s.find(':', 1);
  if (colon != std::string::npos) s.resize(colon);
  return controlsAsBlanks(s);
}

// The columns of one spot line while it is cut out and put in order: 61 characters at
// most (a SHOW/DX line with its leading blank), kept without an allocation for each line.
struct SpotText {
  static constexpr std::size_t CAPACITY = 61;
  std::array<char, CAPACITY> chars{};
  std::size_t size = 0;

  std::string_view view() const { return {chars.data(), size}; }
  // `head` and then `text`, cut to the capacity.
  void assign(std::string_view head, std::string_view text) {
    size = std::min(head.size(), CAPACITY);
    std::memcpy(chars.data(), head.data(), size);
    const std::size_t n = std::min(text.size(), CAPACITY - size);
    std::memcpy(chars.data() + size, text.data(), n);
    size += n;
  }
  void cut(std::size_t length) { size = std::min(size, length); }
  // Control characters become blanks, so that the columns stay where they were.
  void blankControls() {
    for (std::size_t i = 0; i < size; ++i)
      if (isControl(chars[i])) chars[i] = ' ';
  }
};

// The frequency put into columns 1-9 with its point in column 8, the DX callsign from
// column 11: the nine characters that end two after the point (the point looked for in
// the first nine, colons there taken as blanks; without one, column 8 is taken), then
// columns 11-60. A point left of column 8 (a frequency written left-aligned) gets blanks
// in front instead of reaching before the text.
void normalise(SpotText& text) {
  char* c = text.chars.data();
  const std::size_t n = text.size;
  for (std::size_t i = 0; i < 9 && i < n; ++i)
    if (c[i] == ':') c[i] = ' ';
  std::size_t point = text.view().find('.');
  if (point == std::string_view::npos || point + 1 > 10) point = 7;
  std::array<char, SpotText::CAPACITY> out;
  std::memset(out.data(), ' ', 9);
  if (point < 7) {
    const std::size_t lead = 7 - point;
    std::memcpy(out.data() + lead, c, std::min({point + 2, n, 9 - lead}));
  } else {
    const std::size_t from = point - 7;
    if (from < n) std::memcpy(out.data(), c + from, std::min<std::size_t>(9, n - from));
  }
  std::size_t size = 9;
  if (n > 10) {
    const std::size_t rest = std::min<std::size_t>(50, n - 10);
    std::memcpy(out.data() + 9, c + 10, rest);
    size += rest;
  }
  text.chars = out;
  text.size = size;
}

// Appends the text to `out` without its escape sequences. States: 0 text, 1 after ESC, 2
// inside a control sequence (ESC [), 3 inside an operating-system command (ESC ]) up to
// BEL or ESC backslash, 4 ESC inside it.
void appendWithoutEscapes(std::string& out, std::string_view text, int& state) {
  // Most pieces hold no escape at all: they pass as they are.
  if (state == 0 && text.find('\x1B') == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.reserve(out.size() + text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (state) {
      case 0:
        if (c == 27) state = 1;
        else out += ch;
        break;
      case 1: state = c == '[' ? 2 : c == ']' ? 3 : 0; break;
      case 2:
        if (c >= 0x40 && c <= 0x7E) state = 0;
        else if (c < 0x20 && c != 27) {  // a line end breaks a sequence that never ended
          out += ch;
          state = 0;
        }
        break;
      case 3: state = c == 7 ? 0 : c == 27 ? 4 : 3; break;
      case 4: state = c == '\\' ? 0 : 3; break;
      default: state = 0; break;
    }
  }
}

}  // namespace

std::string withoutEscapes(std::string_view text, int& state) {
  std::string out;
  appendWithoutEscapes(out, text, state);
  return out;
}

namespace {

bool isRepeat(std::string_view text) {
  if (text.size() != SPOT_KEPT) return false;
  // The callsign's first letters tell most entries apart before the whole text is compared.
  for (int i = 1; i <= RECENT_SPOTS; ++i) {
    const std::string& entry = spots.recentSpots[static_cast<std::size_t>(i)];
    if (entry.size() == SPOT_KEPT && entry[10] == text[10] && entry[11] == text[11] && entry == text) return true;
  }
  return false;
}

std::string_view region() {
  const std::string& r = shell::settings.BandplanRegion;
  if (IEQUALS(trimmedView(r), "NONE")) return "North America";
  return r;
}

// The band of the spot decides: a band switched off for the spot's group (phone, or the
// digital and CW group; a phone spot in a digital segment of the band plan counts as
// digital) drops it. Bands above 2 m count as band 11. `segment` is the band plan's text
// for the spot's frequency.
bool passesBandFilter(const BandInfo& band, std::string_view segment) {
  const int number = std::min(band.bandNumber, 11);
  if (number < 1) return false;
  const std::string* filter = &cluster::settings.FilterDigital;
  if (band.modeClass == MODE_PHONE) {
    const std::string upper = UCASE(segment);
    const bool digital = upper.find("TNC") != std::string::npos || upper.find("TTY") != std::string::npos ||
                         upper.find("IGI") != std::string::npos;
    if (!digital) filter = &cluster::settings.FilterPhone;
  }
  return filter->size() < static_cast<std::size_t>(number) || (*filter)[static_cast<std::size_t>(number - 1)] != '0';
}

std::string continentOf(const std::string& call) {
  identifySpot(call);
  return TRIM(spots.spotContinent);
}

bool onHitList(const SpotRecord& record) {
  const std::string_view call = record.raw(spot::callsign);
  for (int i = 1; i <= HIT_LIST_ENTRIES; ++i) {
    const std::string& entry = spots.hitList[static_cast<std::size_t>(i)];
    if (!entry.empty() && call.find(entry) != std::string_view::npos) return true;
  }
  return false;
}

// The spot list is kept open between spots. The spots accepted are gathered and written
// in place together: a busy node sends many pieces a second, and a write for each would
// cost more than reading them. What has gathered is written once it is a moment old (at
// the next piece or the next tick), once much has gathered, before the list is read, and
// when the program ends.
constexpr auto GATHER_PAUSE = std::chrono::milliseconds(200);
constexpr std::size_t GATHER_LIMIT = 64 * 1024;

struct SpotList {
  fs::RandomFile file;
  std::string path;
  std::string pending;            // records not written yet, in order
  std::int64_t pendingFirst = 0;  // the record number of the first of them
  std::chrono::steady_clock::time_point pendingSince;

  ~SpotList() { write(); }
  void write() {
    if (pending.empty()) return;
    // The list may have been emptied behind the open file (the cluster window's delete).
    if (file.isOpen() && !file.writeBytes((pendingFirst - 1) * static_cast<std::int64_t>(SpotRecord::SIZE) + 1, pending))
      file.close();
    pending.clear();
  }
  bool due() const {
    return !pending.empty() &&
           (pending.size() >= GATHER_LIMIT || std::chrono::steady_clock::now() - pendingSince >= GATHER_PAUSE);
  }
};
SpotList& spotList() {
  static SpotList list;
  return list;
}

void appendToSpotList(const SpotRecord& record) {
  SpotList& list = spotList();
  const std::int64_t number = cluster::settings.SpotCount;
  if (!list.pending.empty() && number != list.pendingFirst + static_cast<std::int64_t>(list.pending.size() / SpotRecord::SIZE))
    list.write();
  // The program folder does not change while the list is open (a reset closes it).
  if (!list.file.isOpen()) {
    list.path = spotListPath();
    if (!list.file.open(list.path, SpotRecord::SIZE, true)) return;
  }
  if (number < 1) return;
  if (list.pending.empty()) {
    list.pendingFirst = number;
    list.pendingSince = std::chrono::steady_clock::now();
  }
  list.pending.append(record.image().data(), SpotRecord::SIZE);
}

// The clock of one piece of cluster text: its spots are stamped with the same UTC, read
// once for the piece.
struct PieceClock {
  bool read = false;
  double utc = 0;
  std::string date, time;
};
PieceClock pieceClock;

const PieceClock& clockOfPiece() {
  PieceClock& c = pieceClock;
  if (!c.read) {
    c.utc = nowToTheSecond() + shell::settings.UtcOffsetDays;
    c.date = SERIALTODATE(c.utc);
    c.time = SERIALTOTIME(c.utc);
    c.read = true;
  }
  return c;
}

// STORESPOT at the clock given; `segment` returns the band plan's text for the spot's
// frequency.
void storeSpot(const SpotRecord& record, const PieceClock& clock, std::string& segment) {
  QsoRecord& slot = logbook::book.QsoBuffer[logbook::spotSlot];
  slot.set(qso::callsign, record.raw(spot::callsign));
  slot.set(qso::name, "DE " + PADRIGHT(spots.spotter, 7));
  const std::string frequency = spotFrequencyText(record.raw(spot::frequency));
  slot.set(qso::frequency, frequency);
  std::string mode;
  segment.clear();
  if (!frequency.empty()) GETPLAN(region(), frequency, segment, mode);
  slot.set(qso::mode, mode);
  slot.set(qso::infoField, record.raw(spot::comment));
  shell::settings.ProgramUtc = clock.utc;
  slot.set(qso::qsoDate, clock.date);
  slot.set(qso::timeOn, clock.time);
  slot.set(qso::timeOff, clock.time);
  if (!cluster::settings.ClusterAutoLog) return;
  fs::RandomFile log;
  if (log.open(logbook::book.LogFolder + "CLUSTER.LOG", QsoRecord::SIZE, true)) {
    if (!log.write(log.count() + 1, slot.write())) log.close();
  }
}

void accept(const SpotRecord& record, const BandInfo& band, bool showDx, bool needed, bool hit) {
  auto& s = spots;
  s.LastSpotRecord.assign(record.image().data(), SpotRecord::SIZE);
  ++cluster::settings.SpotCount;
  s.lastModeClass = static_cast<std::int16_t>(band.modeClass);
  s.lastBandNumber = static_cast<std::int16_t>(std::min(band.bandNumber, 11));
  s.LastSpotText.assign(s.LastSpotRecord, 0, SPOT_KEPT);
  s.lastBandName = band.bandName;
  s.lastModeCode = band.modeCode;
  s.LastSpotFrequency = logbook::book.QsoBuffer[logbook::spotSlot].get(qso::frequency);
  s.LastSpotEntity = logbook::found.SpotEntityKey;
  s.NewSpot = -1;
  s.NewSpotShown = 0;
  // The bottom window of the last DX spot shows this one's DXCC grid next.
  shell::loop.dxccNeededPending = shell::settings.LastDxSpotPanel[0];
  appendToSpotList(record);
  if (!showDx) {
    s.recentIndex = s.recentIndex >= RECENT_SPOTS ? 1 : s.recentIndex + 1;
    s.recentSpots[static_cast<std::size_t>(s.recentIndex)] = s.LastSpotText;
  }
  bool klaxon = false;
  if (CLUSTERFILTERACTIVE() || hit) {
    s.LastSpotAlarm = -1;
    klaxon = cluster::settings.ClusterSounds && needed;
    if (klaxon && shell::settings.SoundsOn) PLAYWAV(programFolder() + "WAV/KLAXON.WAV", shell::settings.SoundsOn);
  }
  // PLAYWAV plays nothing with sounds off: the path is not made then.
  if (cluster::settings.ClusterSounds && !klaxon && shell::settings.SoundsOn)
    PLAYWAV(programFolder() + "WAV/ALARM.WAV", shell::settings.SoundsOn);
  saveLastSpotState(s.saved);
  s.anySpotAccepted = true;
}

void process(const SpotText& spotText, bool showDx) {
  auto& s = spots;
  // The spot's columns, blanks after them, then the spotter.
  SpotRecord record = SpotRecord::read(spotText.view());
  record.set(spot::spotter, s.spotter);
  std::string segment;
  storeSpot(record, clockOfPiece(), segment);
  const QsoRecord& slot = logbook::book.QsoBuffer[logbook::spotSlot];
  BandInfo band = GETBAND(slot.raw(qso::frequency), slot.raw(qso::mode));
  bool accepted = band.bandNumber >= 1 && passesBandFilter(band, segment);
  if (record.raw(spot::callsign).substr(0, 2) == "  ") accepted = false;
  if (accepted && cluster::settings.MyContinentOnly && !showDx && continentOf(s.spotter) != TRIM(shell::settings.OwnContinent))
    accepted = false;
  bool needed = false;
  bool identified = false;
  if (accepted) {
    identifySpot(record.get(spot::callsign));
    identified = true;
    int number = band.bandNumber;
    int group = band.modeClass;
    SPOTAWARDSTATUS(number, group);
    band.bandNumber = number;
    if (cluster::settings.NewDxOnly) {
      accepted = s.awardSlot.check() == ' ' &&
                 std::string_view("ARXCM").find(s.awardSlot.letter()) == std::string_view::npos;
      needed = accepted;
    }
  }
  const bool hit = onHitList(record);
  if (hit) {
    accepted = needed = true;
    // A hit on a band the filters switch off: its entity is still to be told.
    if (!identified) identifySpot(record.get(spot::callsign));
  }
  if (accepted) accept(record, band, showDx, needed, hit);
  else if (s.anySpotAccepted) restoreLastSpotState(s.saved);
}

}  // namespace

// The last accepted spot is kept aside and put back after a spot the filters drop; the
// copies go into the strings already there (one spot after another: no new ones).
void saveLastSpotState(LastSpotCopy& c) {
  c.record = spots.LastSpotRecord;
  c.bandName = spots.lastBandName;
  c.modeCode = spots.lastModeCode;
  c.spotter = spots.spotter;
  c.entityKey = logbook::found.SpotEntityKey;
  c.country = logbook::found.SpotCountry;
  c.callsign = logbook::found.SpotCall;
}

void restoreLastSpotState(const LastSpotCopy& c) {
  spots.LastSpotRecord = c.record;
  spots.lastBandName = c.bandName;
  spots.lastModeCode = c.modeCode;
  spots.spotter = c.spotter;
  logbook::found.SpotEntityKey = c.entityKey;
  logbook::found.SpotCountry = c.country;
  logbook::found.SpotCall = c.callsign;
}

void identifySpot(const std::string& call) {
  if (links.identifySpot) {
    links.identifySpot(call);
    return;
  }
  logbook::found.SpotEntityKey.clear();
  logbook::found.SpotCountry.clear();
  spots.spotContinent.clear();
  spots.spotLatitude.clear();
  spots.spotLongitude.clear();
  spots.spotUtcOffset.clear();
}

std::int32_t CLUSTERFILTERACTIVE() {
  const bool filtered = cluster::settings.NewDxOnly != 0 ||
                        cluster::settings.FilterDigital.find('0') != std::string::npos ||
                        cluster::settings.FilterPhone.find('0') != std::string::npos;
  return filtered ? -1 : 0;
}

void PARSESPOTS(const std::string& text) {
  auto& s = spots;
  std::string& buffer = s.lineBuffer;
  std::size_t start = 0;  // what the loop has taken of the buffer
  // Whichever way the loop ends: the text taken goes, and the spots gathered are
  // written when due.
  struct AtEnd {
    std::string& buffer;
    std::size_t& start;
    ~AtEnd() {
      buffer.erase(0, start);
      flushSpotListWhenDue();
    }
  } atEnd{buffer, start};
  pieceClock.read = false;
  checkAwardFileForPiece();
  // Upper-cased as UCASE does, in place.
  const std::size_t from = buffer.size();
  appendWithoutEscapes(buffer, text, s.escapeState);
  for (std::size_t i = from; i < buffer.size(); ++i) {
    char& c = buffer[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // The loop only takes text from the front: a buffer without a bulletin has none in
  // what is left of it either.
  const bool anyBulletin = buffer.find("WWV") != std::string::npos;
  const bool anyShowDx = cluster::settings.UseShowDx && buffer.find(">\r") != std::string::npos;
  SpotText spotText;
  // The lines of a piece are worked off one after another without a pause between them:
  // a busy node's burst is taken whole, and the spot list writes are gathered (above).
  for (;;) {
    const std::string_view view = std::string_view(buffer).substr(start);
    if (anyBulletin) wwvStep(view);
    std::size_t p = view.find("DX DE ");
    std::size_t skip = DX_SKIP, length = DX_LENGTH;
    bool showDx = false;
    if (anyShowDx) {
      // A SHOW/DX reply line ends with the spotter in angle brackets: its ">" stands in
      // column 56 or later, and the line starts after the CR LF of the line before it:
      // the last line end within the 80 characters before the ">" (blank or short lines
      // may stand before it). A ">" and CR earlier in the text (the node's prompt line
      // after a reply) cannot end a reply line and is passed over.
      const std::size_t e = view.find(">\r", 55);
      if (e != std::string::npos && (p == std::string::npos || e < p)) {
        const std::size_t c = view.rfind('\r', e - 1);
        if (c != std::string::npos && c >= (e + 1 > 81 ? e - 80 : 0)) {
          p = c + 1;
          skip = 1;
          length = e - p + 1;
          showDx = true;
        }
      }
    }
    if (p == std::string::npos) {
      if (view.size() > BUFFER_LIMIT) start = buffer.size();
      return;
    }
    if (view.size() - (p + 1) <= length) return;
    // A SHOW/DX line's columns start one later than a "DX de" line's.
    spotText.assign(showDx ? " " : "", view.substr(std::min(p + skip, view.size()), SPOT_TEXT));
    bool rejected = false;
    std::size_t consumed = std::min(p + length, view.size());
    if (showDx) {
      s.spotter = "SHOW/DX";
      rejected = spotText.size < 40 || spotText.chars[39] != 'Z';
    } else {
      // A line that ends early (no time, a short comment) is cut at its CR and consumed
      // only up to it, so that the start of the next line is not eaten with it.
      const std::size_t cr = spotText.view().find('\r');
      if (cr != std::string::npos) {
        spotText.cut(cr);
        consumed = std::min(consumed, p + skip + cr);
      }
      // A cut line (one that ends early) takes its own spotter too, not the last one's.
      s.spotter = spotterAt(view, p);
    }
    start += consumed;
    if (rejected) continue;
    spotText.blankControls();
    // A line cut short is put in its columns as a whole one is.
    if (spotText.size > 10) normalise(spotText);
    if (!showDx && isRepeat(spotText.view())) continue;
    process(spotText, showDx);
  }
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool spotFrequencyForm(std::string_view t) {
  // MHz (up to four digits, none below 1 MHz: ".474.20"), ".", the three kHz digits, and
  // as far as the nine characters reach: ".", the tenths digit, "0".
  const std::size_t p = t.find('.');
  if (p == std::string_view::npos || p > 4 || t.size() < p + 4 || t.size() > p + 7) return false;
  if (p == 0 && t.substr(1, 3) == "000") return false;
  for (std::size_t i = 0; i < p; ++i)
    if (!digit(t[i])) return false;
  for (std::size_t i = p + 1; i <= p + 3; ++i)
    if (!digit(t[i])) return false;
  if (t.size() > p + 4 && t[p + 4] != '.') return false;
  if (t.size() > p + 5 && !digit(t[p + 5])) return false;
  return t.size() <= p + 6 || t[p + 6] == '0';
}

std::string spotFrequencyText(std::string_view columns) {
  std::string kHz(columns.substr(0, 9));
  std::replace(kHz.begin(), kHz.end(), ':', ' ');
  const std::string_view number = trimmedView(kHz);
  if (number.empty() || !isFrequencyText(number) || !(VAL(number) > 0)) return {};
  kHz.resize(9, ' ');
  std::string text(trimmedView(std::string_view(kHz).substr(0, 4)));
  text += '.';
  text.append(kHz, 4, 5);
  text += '0';
  if (text.size() > 9) text.resize(9);
  // Columns that are no spot's frequency (a short or shifted number) tune nothing.
  if (!spotFrequencyForm(text)) return {};
  return text;
}

void STORESPOT(const SpotRecord& record) {
  pieceClock.read = false;  // a spot stored on its own reads the clock now
  std::string segment;
  storeSpot(record, clockOfPiece(), segment);
}

void readHitList() {
  spots.hitList.fill({});
  fs::TextFile file;
  if (!file.open(programFolder() + "Win-ZOL.HIT", fs::TextFile::Mode::Input)) return;
  std::string line;
  for (int i = 1; i <= HIT_LIST_ENTRIES && file.lineInput(line); ++i)
    spots.hitList[static_cast<std::size_t>(i)] = UCASE(TRIM(controlsAsBlanks(line)));
}

void forgetSpotList() {
  spotList().pending.clear();
  spotList().file.close();
}

void flushSpotList() { spotList().write(); }

void flushSpotListWhenDue() {
  if (spotList().due()) spotList().write();
}

std::string spotCommand(const std::string& frequency, const std::string& callsign, const std::string& comment) {
  const std::string f = TRIM(frequency);
  std::string kHz = f;
  const std::size_t point = f.find('.');
  // A frequency typed in kHz ("7003.5": four digits or more before a single point) is
  // taken as it stands, not as MHz.
  const bool kHzTyped = point != std::string::npos && point >= 4 && f.find('.', point + 1) == std::string::npos;
  if (point != std::string::npos && point > 0 && !kHzTyped) {
    std::string digits = PADRIGHT(f.substr(point + 1, 3), 3);
    std::size_t next = point + 4;
    if (next < f.size() && f[next] == '.') ++next;
    std::string tenths = next < f.size() ? f.substr(next, 1) : " ";
    for (std::string* part : {&digits, &tenths}) std::replace(part->begin(), part->end(), ' ', '0');
    kHz = TRIM(f.substr(0, point)) + digits + "." + tenths;
  }
  return TRIM("DX " + kHz + " " + TRIM(callsign) + " " + TRIM(comment));
}

bool appendOutgoing(const std::string& command) {
  fs::TextFile file;
  if (!file.open(programFolder() + "OUTGOING.TXT", fs::TextFile::Mode::Append)) return false;
  return file.print(TRIM(command)) && file.close();
}

}  // namespace zol::cluster
