// Contest multipliers: contest mode prepared for the open logbook, the multiplier key of a
// QSO, the multiplier tables with their worked marks, the new-multiplier notice and the
// needed-multipliers panel; and the helpers the contest routines share.
#include "contest/contest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/console_kit.h"
#include "contest/contest_internal.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "platform/files/files.h"
#include "shell/state.h"

namespace zol::contest {

namespace {

constexpr int SLOTS = 33;
constexpr int PANEL_ENTRIES = 170;
constexpr int AWARD_VIEW_NEEDED = 6;

QsoRecord& slotQso(int slot) {
  const int s = std::clamp(slot, 0, static_cast<int>(logbook::QSO_SLOTS) - 1);
  return logbook::book.QsoBuffer[static_cast<std::size_t>(s)];
}

// A multiplier table name is a file name inside the Contest folder: no folder separator,
// wildcard or control character, so that no name from a definition file reaches another
// folder or another file.
bool validTableName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\*?") == std::string::npos && name != "." && name != ".." &&
         std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// Up to two table names from the definition's text: split at the first comma when at
// least two characters stand before it.
std::vector<std::string> tableNames(const std::string& text) {
  std::vector<std::string> names;
  if (text.empty()) return names;
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos && comma >= 2) {
    names.push_back(text.substr(0, comma));
    std::string rest = LEFT(text.substr(comma + 1), 30);
    const std::size_t second = rest.find(',');
    if (second != std::string::npos && second >= 2) rest = rest.substr(0, second);
    names.push_back(rest);
  } else {
    names.push_back(text);
  }
  for (std::string& n : names) n = TRIM(n);
  return names;
}

// Loads one table; false when it is missing or its name is refused (the operator told).
bool loadTable(const std::string& name) {
  const std::string upper = UCASE(name);
  const std::string path = detail::contestFolder() + upper + ".MLT";
  if (!validTableName(upper)) {
    prompt::error("\"" + name + "\" is not a multiplier table name.\\n"
                  "A table name holds no folder separator and no wildcard.");
    return false;
  }
  std::string content;
  if (!MHFILEEXISTS(path) || !fs::readAll(fs::resolve(path), content)) {
    prompt::error(path + " file does not exist!");
    return false;
  }
  ContestMultipliers& m = multipliers;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = content.find_first_of("\r\n", at);
    if (end == std::string::npos) end = content.size();
    if (content[at] == '\x1a') break;
    m.MultiplierNames.push_back(UCASE(TRIM(LEFT(content.substr(at, end - at), 7))));
    if (m.MultiplierNames.size() > 32767) break;
    at = end;
    if (at < content.size() && content[at] == '\r') ++at;
    if (at < content.size() && content[at] == '\n') ++at;
  }
  m.MultiplierCount = static_cast<std::int16_t>(m.MultiplierNames.size() - 1);
  return true;
}

// The first table entry that holds `part` (1 on); 0 when none does.
std::int32_t tableEntry(const std::string& part) {
  ContestMultipliers& m = multipliers;
  const std::int32_t count =
      std::min<std::int32_t>(m.MultiplierCount, static_cast<std::int32_t>(m.MultiplierNames.size()) - 1);
  if (m.MultiplierIndexed != count) {
    m.MultiplierIndex.clear();
    for (std::int32_t j = count; j >= 1; --j) m.MultiplierIndex[TRIM(m.MultiplierNames[static_cast<std::size_t>(j)])] = j;
    m.MultiplierIndexed = count;
  }
  const auto it = m.MultiplierIndex.find(part);
  return it == m.MultiplierIndex.end() ? 0 : it->second;
}

bool neededMark(const std::string& mark, int slot) {
  if (multipliers.MultPerBandMode) {
    if (slot < 1 || slot > static_cast<int>(mark.size())) return true;
    return mark[static_cast<std::size_t>(slot - 1)] == '1';
  }
  return VAL(mark) > 0;
}

}  // namespace

// ---- Shared helpers ----------------------------------------------------------------

namespace detail {

bool readCountedQso(std::int32_t n) {
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  std::string image;
  if (!log || !log->read(n, image)) return false;
  if (QsoRecord::isDeletedImage(image)) return false;
  logbook::book.QsoBuffer[logbook::fileSlot] = QsoRecord::read(image);
  return true;
}

ContestBand contestBandOf(const QsoRecord& qso) {
  ContestBand b;
  GETCONTESTBAND(qso.raw(qso::frequency), b.bandText, b.letter, qso.raw(qso::mode), b.modeGroup);
  if (b.letter.size() == 1) {
    const int j = static_cast<unsigned char>(b.letter[0]) - 64;
    b.number = j >= 1 && j <= CONTEST_BANDS ? j : 0;
  }
  return b;
}

const ContestBand& ContestBands::of(const QsoRecord& qso) {
  const std::string_view frequency = qso.raw(qso::frequency);
  const std::string_view mode = qso.raw(qso::mode);
  if (!known_ || frequency != frequency_ || mode != mode_) {
    band_ = contestBandOf(qso);
    frequency_ = frequency;
    mode_ = mode;
    known_ = true;
  }
  return band_;
}

bool bandWithoutPoints(int band) {
  const std::size_t j = static_cast<std::size_t>(std::clamp(band, 0, CONTEST_BANDS));
  return definition.cwPoints[j] == 0 && definition.phonePoints[j] == 0 && definition.digiPoints[j] == 0;
}

std::string plainNumber(double value) { return NUMTEXT(value); }
std::string numberText(double value) { return STR(value); }

std::string zeroFilled(std::string_view text, std::size_t width) {
  return RIGHT(std::string(width, '0') + RTRIM(text), width);
}

int pageLength() { return shell::settings.LabelPaperCode == 50 ? 50 : 55; }

}  // namespace detail

// ---- Contest mode for the open logbook ----------------------------------------------

void CONTESTSETUPLOG() {
  ContestDefinition& d = definition;
  ContestMultipliers& m = multipliers;
  if (!shell::loop.contestMode) {
    m.MultiplierCount = 0;
    m.MultiplierNames.assign(1, {});
    m.WorkedMultipliers.assign(1, {});
    return;
  }
  deriveDefinitionFlags();
  if (d.DefaultRcvdExchange == "- -") d.DefaultRcvdExchange = "    - -";
  if (d.multiplierField.find("DXCC") != std::string::npos) d.multCountry = TRUE_FLAG;
  if (!d.multAny) d.RcvdExchangeFirst = 0;
  if (d.multAny && d.MultiplierKinds == 0) d.MultiplierKinds = 1;

  m.MultiplierCount = 0;
  m.MultiplierNames.assign(1, {});
  m.MultiplierIndexed = -1;
  const std::vector<std::string> names = tableNames(d.multiplierTables);
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (!loadTable(name)) break;
  }
  resetWorkedMultipliers();
  d.NeededMultPage = 0;
  if (m.MultiplierCount > 0) {
    shell::settings.BottomWindowMode = 4;
    shell::settings.AwardView = AWARD_VIEW_NEEDED;
  } else if (shell::settings.AwardView == AWARD_VIEW_NEEDED) {
    // No list to show, none named or none found: the panels of the DXCC status come back.
    shell::settings.BottomWindowMode = 3;
    shell::settings.AwardView = 1;
  }

  // Location and category of the Cabrillo entry information (lines 2 and 3).
  std::string content;
  const std::string cabrilloPath = detail::contestFolder() + "CABRILLO.XXX";
  if (MHFILEEXISTS(cabrilloPath) && fs::readAll(fs::resolve(cabrilloPath), content)) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < content.size() && lines.size() < 3) {
      std::size_t end = content.find_first_of("\r\n", at);
      if (end == std::string::npos) end = content.size();
      lines.push_back(content.substr(at, end - at));
      at = end;
      if (at < content.size() && content[at] == '\r') ++at;
      if (at < content.size() && content[at] == '\n') ++at;
    }
    if (lines.size() >= 2) cabrillo.set(cab::location, lines[1]);
    if (lines.size() >= 3) cabrillo.set(cab::category, lines[2]);
  }
  QsoRecord& screen = logbook::screenQso();
  if (cabrillo.raw(cab::category).find("TWO") != std::string_view::npos) {
    d.TransmitterIdOption = TRUE_FLAG;
    screen.set(qso::transmitterId, "1");
  } else {
    d.TransmitterIdOption = 0;
    screen.set(qso::transmitterId, " ");
  }
  d.TenTenSent.clear();
  if (detail::tenTenContest()) {
    if (VAL(cabrillo.get(cab::location)) < 10) {
      cabrillo.set(cab::location, "12345");
      const std::optional<std::string> number =
          prompt::input("Win-ZOL* Ten-Ten Contest Setup", "Enter your TEN-TEN NUMBER:", "12345");
      cabrillo.set(cab::location, number.value_or(""));
    }
    d.TenTenSent = PADRIGHT(cabrillo.get(cab::location), 24);
  }
}

void leaveContestState() {
  ContestDefinition& d = definition;
  ContestMultipliers& m = multipliers;
  m.MultiplierCount = 0;
  m.MultiplierNames.assign(1, {});
  m.WorkedMultipliers.assign(1, {});
  m.MultiplierIndexed = -1;
  m.NextSerial = 0;
  m.MultKey.clear();
  d.multCountry = d.multGrid = d.multState = d.multPrefix = d.multTenTen = d.multIota = d.multItu = d.multAny = 0;
  d.MultiplierKinds = 0;
  d.MultiplierLabel.clear();
  d.RcvdExchangeFirst = 0;
  d.sweepstakes = 0;
  d.SerialNumbersSent = 0;
  d.separateBandModeDupes = 0;
  d.DefaultSentExchange.clear();
  d.DefaultRcvdExchange.clear();
  d.NeededMultPage = 1;
  if (d.TransmitterIdOption) logbook::screenQso().clear(qso::transmitterId);
  d.TransmitterIdOption = 0;
}

// ---- Keys ------------------------------------------------------------------------------

int multiplierSlot(const QsoRecord& qso) {
  ContestMultipliers& m = multipliers;
  const std::string_view frequency = qso.raw(qso::frequency);
  const std::string_view modeField = qso.raw(qso::mode), modeExt = qso.raw(qso::modeExt);
  if (m.SlotOfThem != 0 && m.SlotGrid == definition.multGrid && frequency == m.SlotFrequency &&
      m.SlotMode.size() == modeField.size() + modeExt.size() && m.SlotMode.compare(0, modeField.size(), modeField) == 0 &&
      m.SlotMode.compare(modeField.size(), modeExt.size(), modeExt) == 0)
    return m.SlotOfThem;
  const std::string mode = qso.fullMode();
  int slot = 0;
  if (definition.multGrid) {
    slot = GETBAND(frequency, "").bandNumber;
  } else {
    // The award band is the band number up to 2 m, and 0 above, where no slot of its own
    // is left: each mode class has its own eleven slots, no two band and mode pairs share one.
    const int band = GETBANDNUM(frequency);
    const int modeClass = GETMODENUM(mode);
    if (modeClass >= 1 && band >= 1 && band <= AWARD_BAND_COUNT) slot = (modeClass - 1) * AWARD_BAND_COUNT + band;
  }
  m.SlotFrequency = frequency;
  m.SlotMode = std::string(modeField) + std::string(modeExt);
  m.SlotGrid = definition.multGrid;
  m.SlotOfThem = slot >= 1 && slot <= SLOTS ? slot : SLOTS;
  return m.SlotOfThem;
}

namespace {
// The QSO's field that its multiplier key comes from: its state when the state library
// accepts it and states count, else the field of the contest's kind; none without a kind.
std::optional<qso::Field> multiplierFieldOf(const QsoRecord& q) {
  const ContestDefinition& d = definition;
  if (d.multState) {
    std::string state = q.get(qso::state);
    if (logbook::FINDSTATECODE(state).size() == 2) return qso::state;
  }
  if (d.multCountry) return qso::dxccPrefix;
  if (d.multGrid) return qso::grid;
  if (d.multTenTen) return qso::tenTen;
  if (d.multPrefix) return qso::wpxPrefix;
  if (d.multIota) return qso::iota;
  if (d.multAny) return qso::trackField;
  return std::nullopt;
}
}  // namespace

std::string detail::multiplierKeyOf(const QsoRecord& q) {
  const std::optional<qso::Field> field = multiplierFieldOf(q);
  if (!field) return std::string(14, ' ');
  std::string_view key = q.raw(*field);
  if (*field == qso::grid) key = key.substr(0, 4);
  return PADRIGHT(key, 14);
}

void MULTKEY(int slot) {
  const QsoRecord& q = slotQso(slot);
  // The slot matters only where multipliers count per band (a logbook load asks for it
  // for every QSO).
  multipliers.MultSlot = multipliers.MultPerBandMode ? multiplierSlot(q) : SLOTS;
  multipliers.MultKey = detail::multiplierKeyOf(q);
}

namespace {
// Writes a typed multiplier key into the QSO's field of the contest's kinds; an empty key
// empties that field. With states and countries together the field that holds the key is
// read from the QSO instead (a state the library knows, else the entity).
void putMultiplierKey(QsoRecord& q, const std::string& key) {
  const ContestDefinition& d = definition;
  if (d.multCountry && d.multState) {
    if (key.size() == 2) {
      std::string code = key;
      q.set(qso::state, logbook::FINDSTATECODE(code));
      if (q.get(qso::state).empty()) q.set(qso::dxccPrefix, key);
    } else if (!key.empty()) {
      q.set(qso::dxccPrefix, key);
    }
  } else if (d.multCountry) {
    q.set(qso::dxccPrefix, key);
  } else if (d.multGrid) {
    q.set(qso::grid, key);
  } else if (d.multState) {
    q.set(qso::state, key);
  } else if (d.multTenTen) {
    q.set(qso::tenTen, key);
  } else if (d.multPrefix) {
    q.set(qso::wpxPrefix, key);
  } else if (d.multIota) {
    q.set(qso::iota, key);
  }
  if (d.multAny) q.set(qso::trackField, key);
}

// The multiplier line tells whether the key now on it is new.
void checkKeyOnScreen(std::string key) {
  if (multipliers.MultiplierCount <= 0) return;
  std::int16_t isNew = 0;
  CHECKNEWMULT(key, 0, isNew);
}
}  // namespace

void SETQSOMULT() {
  const std::string key = TRIM(multipliers.MultKey);
  if (key.empty()) return;
  putMultiplierKey(logbook::screenQso(), key);
  checkKeyOnScreen(key);
}

bool acceptTypedMultiplier(const std::string& typed) {
  const ContestDefinition& d = definition;
  const std::string key = UCASE(TRIM(typed));
  if (key.empty() || !d.multCountry) return true;
  if (d.multState && key.size() == 2) {
    std::string code = key;
    if (!logbook::FINDSTATECODE(code).empty()) return true;
  }
  if (logbook::library.EntityCount == 0) logbook::LOADPREFIXLIB();
  const std::string wanted = PADRIGHT(key, 8);
  const auto& table = logbook::library.EntityTable;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(logbook::library.EntityCount, 0)),
                                                  table.size() - 1);
  for (std::size_t i = 1; i <= count; ++i)
    if (table[i].rawKey() == wanted) return true;
  prompt::error(key + " is not a DXCC entity!\\n\\n"
                      "Type the entity's prefix as the DXCC list has it\\n(DL, F, KH6, 3D2/C ...).");
  return false;
}

void clearQsoMultiplier() {
  QsoRecord& q = logbook::screenQso();
  if (const std::optional<qso::Field> field = multiplierFieldOf(q)) q.clear(*field);
  putMultiplierKey(q, "");
  MULTKEY(logbook::screenSlot);
  checkKeyOnScreen(multipliers.MultKey);
}

void forgetMultiplierKey() {
  multipliers.MultKey.clear();
  checkKeyOnScreen({});
}

void showMultiplierNotice() { checkKeyOnScreen(multipliers.MultKey); }

void CHECKNEWMULT(std::string& key, std::int32_t mark, std::int16_t& isNew) {
  key = UCASE(TRIM(key));
  if (definition.multGrid) key = LEFT(key, 4);
  isNew = 0;
  ContestMultipliers& m = multipliers;
  const int slot = !m.MultPerBandMode ? SLOTS : mark ? m.MultSlot : multiplierSlot(logbook::screenQso());

  const auto look = [&](const std::string& part) {
    if (part.empty()) return;
    const std::size_t j = static_cast<std::size_t>(tableEntry(part));
    if (j == 0 || j >= m.WorkedMultipliers.size()) return;
    std::string& worked = m.WorkedMultipliers[j];
    if (m.MultPerBandMode) {
      const std::size_t at = static_cast<std::size_t>(slot - 1);
      if (at < worked.size()) {
        if (worked[at] == '1') isNew = -1;
        if (mark) worked[at] = '0';
      }
    } else {
      if (worked == "1" || (worked != "0" && VAL(worked) > 0)) isNew = -1;
      if (mark) worked = "0";
    }
  };
  if ((definition.multCountry && key.size() < 7) || key.find('/') == std::string::npos) {
    look(key);
  } else {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = key.find('/', start);
      look(key.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if (!mark) {
    if (isNew) MHPRNTNT(" NEW MULTIPLIER! ", 7, 27, shell::colours.highlightColor);
    else MHPRNTNT(std::string(17, ' '), 7, 27, shell::colours.mainColor);
  }
}

// ---- The needed-multipliers panel ------------------------------------------------------

void SHOWNEEDEDMULTS() {
  const ContestMultipliers& m = multipliers;
  ContestDefinition& d = definition;
  if (shell::settings.AwardView != AWARD_VIEW_NEEDED || m.MultiplierCount <= 0 || shell::qsoEdit.editingLoggedQso())
    return;
  if (d.NeededMultPage < 0 || m.MultiplierCount <= PANEL_ENTRIES) d.NeededMultPage = 0;
  int first = d.NeededMultPage * PANEL_ENTRIES + 1;
  if (first > m.MultiplierCount) {
    first = 1;
    d.NeededMultPage = 0;
  }
  const shell::Colours& c = shell::colours;
  CursorOff();
  MHPRNTNT(" NEEDED MULTIPLIERS: ", 15, 26, c.boxColor);
  if (m.MultiplierCount > PANEL_ENTRIES) MHPRNTNT(" <PgDn> <PgUp> ", 15, 56, c.boxColor);
  MHPRNTNT(std::string(1440, ' '), 16, 1, c.mainColor);
  const int slot = multiplierSlot(logbook::screenQso());
  for (int i = 0; i < PANEL_ENTRIES; ++i) {
    const int j = first + i;
    if (j > m.MultiplierCount || static_cast<std::size_t>(j) >= m.MultiplierNames.size()) break;
    const std::size_t e = static_cast<std::size_t>(j);
    const std::string mark = e < m.WorkedMultipliers.size() ? m.WorkedMultipliers[e] : std::string("1");
    const int row = 17 + i / 10;
    const int col = 2 + (i % 10) * 8;
    MHPRNTNT(m.MultiplierNames[e], row, col, neededMark(mark, slot) ? c.boxColor : c.mainColor);
  }
}

// ---- What the logbook load asks -------------------------------------------------------

void resetWorkedMultipliers() {
  ContestMultipliers& m = multipliers;
  m.WorkedMultipliers.assign(static_cast<std::size_t>(std::max<std::int16_t>(m.MultiplierCount, 0)) + 1, {});
  for (std::size_t i = 1; i < m.WorkedMultipliers.size(); ++i)
    m.WorkedMultipliers[i] = m.MultPerBandMode ? std::string(SLOTS, '1') : std::string("1");
}

bool startMultiplierCount() {
  if (multipliers.MultiplierCount <= 0) return false;
  resetWorkedMultipliers();
  return true;
}

void countMultiplier(int slot) {
  if (slotQso(slot).isDeleted()) return;  // a deleted QSO counts no multiplier
  MULTKEY(slot);
  std::string key = multipliers.MultKey;
  std::int16_t isNew = 0;
  CHECKNEWMULT(key, -1, isNew);
}

void askNextSerial() {
  if (multipliers.NextSerial == 0 || !shell::loop.contestMode) return;
  const logbook::OpenLogbook& book = logbook::book;
  if (book.QsoCount < 1) {
    multipliers.NextSerial = 1;
    return;
  }
  // The load leaves the last QSO in the file slot.
  const double last = book.QsoBuffer[logbook::fileSlot].number(qso::serialSent);
  multipliers.NextSerial = std::isfinite(last) && last >= 0 && last < 999999 ? 1 + static_cast<std::int32_t>(last) : 1;
  // A single QSO is asked nothing, but the number it was sent is not sent again.
  if (book.QsoCount < 2) return;
  const std::optional<std::string> answer =
      prompt::input(" Win-ZOL* Contest Mode - SERIAL NUMBER", "Enter the next SERIAL NUMBER to be sent:",
                    NUMTEXT(static_cast<std::int64_t>(multipliers.NextSerial)));
  if (answer) {
    const double v = VAL(*answer);
    multipliers.NextSerial = std::isfinite(v) && v >= 1 ? static_cast<std::int32_t>(std::min(v, 999999.0)) : 1;
  }
}

bool multipliersAreEntities() { return definition.multCountry != 0; }
bool multipliersAreItuZones() { return definition.multItu != 0; }
bool multipliersAreStates() { return definition.multState != 0; }

}  // namespace zol::contest
