// The award lines of the status panel. Each line opens its award file, finds the record
// of its key by halving the record range, shows what the record holds and lets the file
// go again; nothing is kept between draws, so the panel always shows the files as they
// are. A missing file is never created here: it simply holds no key.
#include "logscreen/statuslines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "awards/award_file.h"
#include "awards/county.h"
#include "awards/iota.h"
#include "awards/records.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "logscreen/panels.h"
#include "shell/state.h"

namespace zol::logscreen {

using shell::colours;
using shell::settings;

namespace {

// How the keys of an award file are ordered: as text, as text regardless of case, or by
// their numeric value (the Ten-Ten numbers).
enum class KeyOrder { Text, UpperText, Number };

std::int64_t numberOf(std::string_view text) { return std::llround(std::clamp(VAL(text), -1e15, 1e15)); }

int compareKeys(std::string_view recordKey, std::string_view wanted, KeyOrder order) {
  switch (order) {
    case KeyOrder::Number: {
      const std::int64_t a = numberOf(recordKey), b = numberOf(wanted);
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case KeyOrder::UpperText: return UCASE(recordKey).compare(UCASE(wanted));
    case KeyOrder::Text: break;
  }
  return recordKey.compare(wanted);
}

// The record of `key` in an award file kept in the order of its key field (the key cut
// or padded to the field's width); nothing when the file is missing or lacks the key.
// Only the first `ordered` records are searched where the file holds further records out
// of order (those kept for keys that a new library lacks).
template <class Record, class Field>
std::optional<Record> findRecord(const std::string& path, Field keyField, std::string_view key, KeyOrder order,
                                 std::int64_t ordered = INT64_MAX) {
  const awards::AwardFile file(path, Record::SIZE);
  if (path.empty() || !file.exists()) return std::nullopt;
  const std::size_t width = Record::width(keyField);
  const std::string wanted = PADRIGHT(LEFT(key, width), width);
  std::int64_t low = 1, high = std::min(file.count(), ordered);
  std::string image;
  while (low <= high) {
    const std::int64_t middle = low + (high - low) / 2;
    if (!file.read(middle, image)) return std::nullopt;
    const int c = compareKeys(Record::fieldOf(image, keyField), wanted, order);
    if (c == 0) return Record::read(image);
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return std::nullopt;
}

// Record n of a grid award file (WAS, WAZ); nothing past its end.
std::optional<awards::AwardRecord> recordAt(const std::string& path, std::int64_t n) {
  const awards::AwardFile file(path, awards::AwardRecord::SIZE);
  std::string image;
  if (path.empty() || !file.exists() || !file.read(n, image)) return std::nullopt;
  return awards::AwardRecord::read(image);
}

// The letter of a band cell: a blank or "N" letter of a worked slot shows "W".
char workedLetter(char letter, bool hasCall) {
  if (letter == '\0') letter = ' ';
  return (letter == 'N' || letter == ' ') && hasCall ? 'W' : letter;
}

// A slot confirmed for the award ("Y", "A" or the check mark) shows "A" whatever its letter.
char gridLetter(const awards::AwardSlot& s) {
  const char check = s.check();
  if (check == 'Y' || check == 'A' || check == awards::CHECK_CHAR) return 'A';
  return workedLetter(s.letter(), s.hasCall());
}

void showCell(int row, int band, char letter) {
  MHPRNTNT(std::string(1, letter), row, 4 * band + 4, colours.mainColor);
}

// The 3 x 11 cells of a DXCC, WAS or WAZ record.
void showGrid(const awards::AwardRecord& r) {
  for (int mode = 1; mode <= awards::GRID_MODES; ++mode)
    for (int band = 1; band <= awards::GRID_BANDS; ++band) showCell(22 + mode, band, gridLetter(r.slot(mode, band)));
}

void titleLine(const std::string& text) { MHPRNTNT(text, 25, 52, colours.boxColor); }

void awardLine(const std::string& text, int row, int column) { MHPRNTNT(text, row, column, colours.mainColor); }

// The lines of the awards view are written again as the fields are typed, without the
// panel being cleared: each part fills its columns up to the next part or to the end
// of the panel (column 50), so that nothing of a longer text before stays, and the
// right part of the panel is never written over.
constexpr int PANEL_END = 50;
void awardPart(const std::string& text, int row, int column, int nextColumn = PANEL_END + 1) {
  const auto width = static_cast<std::size_t>(nextColumn - column);
  awardLine(LEFT(PADRIGHT(text, width), width), row, column);
}

const std::string& awardPath(logbook::AwardFile which) { return awards::files.AwardFileNames[which]; }

// The digit of an island's continent in the IOTA keys; nothing for another text.
std::string continentDigit(std::string_view reference) {
  static constexpr std::string_view CONTINENTS[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  const std::string_view head = reference.substr(0, std::min<std::size_t>(2, reference.size()));
  for (std::size_t i = 0; i < std::size(CONTINENTS); ++i)
    if (head == CONTINENTS[i]) return std::to_string(i);
  return {};
}

}  // namespace

void DXCCSTATUSLINE(const std::string& prefix) {
  const auto r = findRecord<awards::AwardRecord>(awards::files.DxccFileName, awards::grid::Field{0}, prefix, KeyOrder::Text);
  if (!r) {
    if (!logbook::screenQso().get(qso::callsign).empty())
      titleLine(TRIM(prefix).empty() ? "DXCC PREFIX Not Given" : "DXCC PREFIX (BAD?) = " + prefix);
  } else {
    titleLine(LEFT(PADRIGHT("DXCC Prefix  = " + prefix, 26), 26));
    showGrid(*r);
  }
  BANDSTATUSCOLOR();
}

void WASSTATUSLINE(const std::string& state) {
  const std::string wanted = TRIM(state);
  std::int64_t n = 0;
  if (!wanted.empty()) {
    const std::vector<StatesLibEntry> entries = logbook::readStatesLib();
    for (std::size_t i = 0; i < entries.size() && i < 50; ++i) {
      if (TRIM(entries[i].code) == wanted) {
        n = static_cast<std::int64_t>(i) + 1;
        break;
      }
    }
  }
  if (n > 0) {
    titleLine("State = " + state);
    if (const auto r = recordAt(awardPath(awards::WAS_FILE), n)) showGrid(*r);
  }
  BANDSTATUSCOLOR();
}

void WAZSTATUSLINE(const std::string& zone) {
  const double value = VAL(zone);
  if (value >= 0.5 && value < 40.5) {
    const std::int64_t n = std::llround(value);
    titleLine("CQ Zone = " + zone);
    if (const auto r = recordAt(awardPath(awards::WAZ_FILE), n)) showGrid(*r);
  }
  BANDSTATUSCOLOR();
}

void VUCCSTATUSLINE(std::string& grid) {
  if (settings.AwardView == 6 || settings.BottomWindowMode == 5) return;
  grid = TRIM(grid);
  // The award keeps a square under its upper-case name.
  const auto r = findRecord<awards::VuccGridRecord>(awardPath(awards::VUCC_FILE), awards::vgrid::Field{0}, LEFT(UCASE(grid), 4),
                                                    KeyOrder::Text);
  for (int band = 1; band <= awards::VUCC_BANDS; ++band) {
    char letter = ' ';
    if (r) {
      const awards::VuccSlot s = r->slot(band);
      letter = workedLetter(s.letter(), s.hasCall());
    }
    showCell(24, band, letter);
  }
  BANDSTATUSCOLOR();
}

void COUNTYSTATUSLINE(std::string& state, std::string& county) {
  state = TRIM(state);
  county = TRIM(county);
  const std::string key = UCASE(state + " " + county);
  // A county file that is not aligned with the county library is aligned first.
  const std::string& path = awardPath(awards::COUNTY_FILE);
  if (!path.empty() && awards::AwardFile(path, awards::CountyAwardRecord::SIZE).count() < 500) {
    awards::countyCount() = 0;
    awards::LOADCOUNTYLIB();
  }
  const auto r = findRecord<awards::CountyAwardRecord>(path, awards::county::countyKey, key, KeyOrder::UpperText,
                                                       awards::countyLibraryRecords());
  std::string text;
  if (r && awards::callWorked(r->raw(awards::county::callsign)))
    text = county + ": " + r->get(awards::county::callsign) + " QSL STATUS: " +
           workedLetter(r->letter(), true);
  else if (!county.empty())
    text = county + (r ? " county NEEDED!  " : " Not in Library");
  else
    text = "N/A";
  awardLine(LEFT(PADRIGHT(text, 37), 37), 22, 13);
}

void TENTENSTATUSLINE(std::string& number) {
  number = TRIM(number);
  const auto r = number.empty() ? std::nullopt
                                : findRecord<awards::TenTenRecord>(awardPath(awards::TENTEN_FILE),
                                                                   awards::tenten::tenTenNumber, number, KeyOrder::Number);
  if (!r) {
    awardPart(number.empty() ? "N/A" : number + " This 10-10 is NEW!", 23, 13);
    return;
  }
  // A number of 6 characters runs into the column of the call, which is written over it.
  awardPart(number + " WORKED ", 23, 13, 13 + std::max(13, static_cast<int>(number.size()) + 8));
  const bool worked = awards::callWorked(r->raw(awards::tenten::callsign));
  awardPart(r->get(awards::tenten::callsign) + " on " + std::string(r->raw(awards::tenten::qsoDate)) + " QSL=" +
                workedLetter(r->letter(), worked),
            23, 26);
}

void SHOWIOTASTATUS(std::string& reference) {
  reference = TRIM(reference);
  const std::string key = continentDigit(reference) + " " + reference;
  const auto r = findRecord<awards::IotaAwardRecord>(awardPath(awards::IOTA_FILE), awards::iota::iotaKey, key,
                                                     KeyOrder::Text, awards::iotaLibraryRecords());
  if (r && awards::callWorked(r->raw(awards::iota::callsign))) {
    awardPart(reference + ": ", 24, 13, 21);
    awardPart(r->get(awards::iota::callsign) + ", " + std::string(r->raw(awards::iota::qsoDate)) + " QSL=" + r->letter(),
              24, 21);
  } else if (reference.size() < 5) {
    awardPart("N/A", 24, 13);
  } else {
    awardPart(reference + " ISLAND NEEDED!", 24, 13);
  }
}

void WPXSTATUSLINE(std::string& prefix) {
  prefix = TRIM(prefix);
  const auto r = prefix.empty() ? std::nullopt
                                : findRecord<awards::WpxRecord>(awardPath(awards::WPX_FILE), awards::wpx::prefix, prefix,
                                                                KeyOrder::Text);
  if (!r) {
    awardPart(prefix.empty() ? std::string("N/A") : prefix + " PREFIX is NEW!", 25, 13);
    return;
  }
  awardPart(prefix + " PREFIX WORKED:", 25, 13, 34);
  awardPart(r->get(awards::wpx::callsign), 25, 34);
}

}  // namespace zol::logscreen
