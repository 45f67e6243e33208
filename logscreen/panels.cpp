// The lower part of the logging screen: the award status panel with its band grid, and
// the bottom window with the last QSOs of the logbook, the last spot or the place of the
// link's activity.
#include "logscreen/panels.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/librecords.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "logscreen/identifystation.h"
#include "logscreen/state.h"
#include "logscreen/statuslines.h"
#include "logtools/qsoformat.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {

std::string rule() { return std::string(80, '\xC4'); }

// The DXCC grid of the last spot is neither to be drawn nor drawn any more.
void forgetSpotGrid() { cluster::spots.SpotGridAllowed = cluster::spots.SpotGridDrawn = 0; }

// A line of the panel's right part (columns 52 to 79), padded and cut to 28 characters.
void rightLine(const std::string& text, int row) { MHPRNTNT(LEFT(PADRIGHT(text, 28), 28), row, 52, colours.boxColor); }

// QSOs `first` to the logbook's last, one formatted line each from `row` on; the list
// header at `headerRow` when there is one.
void showQsos(std::int32_t first, int row, int headerRow = 0) {
  std::int16_t headerWanted = headerRow > 0 ? -1 : 0;
  for (std::int32_t n = first; n <= logbook::book.QsoCount; ++n) {
    logbook::READQSO(n);
    std::string header, line;
    logtools::FORMATQSOLINE(headerWanted, header, line);
    if (!header.empty() && headerRow > 0) MHPRNTNT(PADRIGHT(header, 80), headerRow, 1, colours.boxColor);
    MHPRNTNT(PADRIGHT(line, 80), row++, 1, colours.mainColor);
  }
}

}  // namespace

void SHOWLAST6QSOS() {
  const std::int32_t count = logbook::book.QsoCount;
  showQsos(count >= 6 ? count - 5 : 1, settings.BottomWindowMode == 7 ? 21 : 28);
}

void SHOWLAST12QSOS() {
  const std::int32_t count = logbook::book.QsoCount;
  MHPRNTNT(rule(), 20, 1, colours.boxColor);
  MHPRNTNT(" LAST 12 QSOs ", 20, 2, colours.boxColor);
  MHPRNTNT(std::string(1120, ' '), 21, 1, colours.mainColor);
  showQsos(count >= 12 ? count - 11 : 1, 22, 21);
}

void BANDGRIDFRAME(int vucc) {
  static constexpr const char* HF_BANDS[] = {"160", " 80", " 40", " 30", " 20", " 17", " 15", " 12", " 10", " 6 ", " 2+"};
  static constexpr const char* VUCC_BANDS[] = {" 50", "144", "220", "432", "902", "1.2", "2.3", "3.4", "5.7", "10G", "SAT"};
  const auto& labels = vucc != 0 ? VUCC_BANDS : HF_BANDS;
  std::string header(5, ' '), separator(5, '\xC4'), cells;
  for (const char* label : labels) {
    header += std::string("\xB3") + label;
    separator += "\xC5\xC4\xC4\xC4";
    cells += "\xB3   ";
  }
  header += '\xB3';
  separator += '\xB4';
  cells += '\xB3';
  const int colour = colours.mainColor;
  MHPRNTNT(header, 21, 1, colour);
  MHPRNTNT(separator, 22, 1, colour);
  static constexpr const char* ROW_LABELS[] = {"Phone", " CW  ", "Other"};
  for (int i = 0; i < 3; ++i) MHPRNTNT((vucc != 0 ? std::string(5, ' ') : ROW_LABELS[i]) + cells, 23 + i, 1, colour);
  MHPRNTNT(std::string(5, ' ') + cells, 26, 1, colour);
}

void BANDSTATUSCOLOR() {
  // (A MASTER.LOG record shown over the panel holds the tick off until the panel is drawn
  // again: the look-up being switched on takes nothing from the highlight.)
  if (settings.AwardView == 6) return;
  const QsoRecord& q = logbook::screenQso();
  const BandInfo band = GETBAND(q.get(qso::frequency), q.get(qso::mode));
  if (screen.bandCellRow > 0) {
    SETCOLOR(screen.bandCellRow, screen.bandCellColumn, 1, colours.mainColor);
    screen.bandCellRow = screen.bandCellColumn = 0;
  }
  int row = 0, column = 0;
  if (settings.AwardView == 4) {
    if (band.bandNumber > 9) row = 24, column = 4 * std::min(band.bandNumber - 9, 11) + 4;
  } else if (band.bandNumber > 0 && band.bandName != "60" && band.modeClass >= MODE_PHONE &&
             band.modeClass <= MODE_OTHER) {
    // Every band above 2 m shares the last column.
    row = 22 + band.modeClass, column = 4 * std::min(band.bandNumber, 11) + 4;
  }
  if (row == 0) return;
  SETCOLOR(row, column, 1, colours.highlightColor);
  screen.bandCellRow = row;
  screen.bandCellColumn = column;
}

void DRAWSTATUSPANEL() {
  if (loop.quitFlag) return;
  const std::int16_t bottom = settings.BottomWindowMode;
  if (bottom == 5 || bottom == 6 || (bottom == 4 && loop.contestMode) || (bottom == 7 && loop.PartialRedraw)) return;
  // The panel is drawn anew: no band cell on it is highlighted.
  screen.bandCellRow = screen.bandCellColumn = 0;
  if (bottom == 7) {
    MHPRNTNT(rule(), 20, 1, colours.boxColor);
    MHPRNTNT(" LAST 6 QSOs ", 20, 2, colours.boxColor);
    MHPRNTNT(std::string(480, ' '), 21, 1, colours.mainColor);
    SHOWLAST6QSOS();
    forgetSpotGrid();
    return;
  }
  const std::int16_t view = settings.AwardView;
  MHPRNTNT(rule(), 20, 1, colours.boxColor);
  if (view < 1) MHPRNTNT(std::string(480, ' '), 21, 1, colours.mainColor);
  else FILLIT(51, 80, 21, 26, colours.boxColor);

  QsoRecord& q = logbook::screenQso();
  const bool editing = qsoEdit.editingLoggedQso();
  // The entity of an edited QSO is looked up again, so that the position and country
  // shown are those of the QSO on the screen.
  if (editing) IDENTIFYSTATION(q.get(qso::callsign), IDENTIFY_NORMAL);

  static constexpr const char* TITLES[] = {"DXCC - QSL STATUS", "WAS - QSL STATUS", "WAZ - QSL STATUS",
                                           "VUCC - QSL STATUS", "AWARDS - QSL STATUS"};
  if (view >= 1) {
    const std::string title = view <= 5 ? TITLES[view - 1] : "";
    MHPRNTNT(" " + title + " ", 20, 2, colours.boxColor);
  }
  const std::string call = q.get(qso::callsign);
  if (view == 4) {
    BANDGRIDFRAME(1);
    std::string grid = q.get(qso::grid);
    if (grid.size() > 3) VUCCSTATUSLINE(grid);
  } else if (view == 5) {
    for (int row = 21; row <= 26; ++row) MHPRNTNT(std::string(50, ' '), row, 1, colours.mainColor);
    static constexpr const char* LABELS[] = {"COUNTY..:", "10-10...:", "IOTA....:", "WPX.....:"};
    for (int i = 0; i < 4; ++i) MHPRNTNT(LABELS[i], 22 + i, 3, colours.mainColor);
    if (!call.empty()) {
      std::string state = q.get(qso::state), county = q.get(qso::county), tenTen = q.get(qso::tenTen);
      std::string iota = q.get(qso::iota), prefix = q.get(qso::wpxPrefix);
      COUNTYSTATUSLINE(state, county);
      TENTENSTATUSLINE(tenTen);
      SHOWIOTASTATUS(iota);
      WPXSTATUSLINE(prefix);
    }
  } else if (view >= 1) {
    BANDGRIDFRAME(0);
    if (view == 1) DXCCSTATUSLINE(q.get(qso::dxccPrefix));
    else if (view == 2) WASSTATUSLINE(q.get(qso::state));
    else WAZSTATUSLINE(q.get(qso::cqZone));
  }

  if (q.get(qso::dxccPrefix).empty()) return;
  const auto& found = logbook::found;
  std::string country = TRIM(found.CurrentCountry);
  if (country.empty()) country = TRIM(found.PrefixRecordBuffer.raw(prefixlib::countryName));
  if (country.empty()) country = q.get(qso::country);
  const std::string line = call.size() > 2 ? call + " - " + country : country;
  rightLine(line, 21);

  if (!editing) {
    logbook::distanceToRecord(found.PrefixRecordBuffer);
    if (country.empty()) FILLIT(51, 80, 21, 24, colours.boxColor);
  }

  const std::string state = q.get(qso::state);
  if (state.size() == 2) {
    const std::string upper = UCASE(country);
    std::string name;
    if (upper == UCASE(TRIM(settings.UsaEntityName)) || upper == "CANADA") logbook::STATELOOKUP(name);
    name = TRIM(name);
    std::string stateLine = call + " - ";
    if (!name.empty()) stateLine += name + ", ";
    if (country != name) stateLine += country;
    rightLine(stateLine, 21);
  }

  std::string grid = logbook::found.LastGrid;
  if (grid.size() < 4) grid = q.get(qso::grid).size() > 3 ? q.get(qso::grid) : "";
  if (!grid.empty()) {
    logbook::GRIDTOLATLON(grid);
    rightLine(LEFT("Grid Square  = " + LEFT(grid, 4) + LCASE(MID(grid, 5, 2)) + MID(grid, 7) + std::string(16, ' '), 28),
              26);
  }
}

void DRAWSPOTPANEL() {
  if (loop.quitFlag) return;
  const std::int16_t mode = settings.BottomWindowMode;
  if (loop.PartialRedraw && (mode == 1 || mode == 6 || mode == 7)) return;
  if (mode == 5) {
    SHOWLAST12QSOS();
    forgetSpotGrid();
    return;
  }
  if (mode == 6 && cluster::clusterLinkOn()) {
    MHPRNTNT(rule(), 20, 1, colours.boxColor);
    MHPRNTNT(" DIGI ACTIVITY ", 20, 2, colours.boxColor);
    MHPRNTNT(std::string(1120, ' '), 21, 1, colours.mainColor);
    loop.bottomWindowRedraw = -1;
    forgetSpotGrid();
    return;
  }
  if (mode == 4 && loop.contestMode) return;
  loop.cancelFlag = 0;
  shell::forgetSeenFrequency();
  const int c = loop.ScreenState == SCREEN_LOGGING ? 27 : 29;
  MHPRNTNT(rule(), c, 1, colours.boxColor);
  MHPRNTNT(std::string(560, ' '), c + 1, 1, colours.mainColor);
  std::string title;
  if (mode == 3) {
    title = "LAST 6 QSOs";
    SHOWLAST6QSOS();
    forgetSpotGrid();
  } else if (mode == 2 && cluster::clusterLinkOn()) {
    // The window is the grid's place: the tick draws the grid of each new spot there.
    cluster::spots.SpotGridDrawn = -1;
    if (RTRIM(LEFT(cluster::spots.LastSpotText, 59)).size() > 2) {
      cluster::SHOWDXCCNEEDED(cluster::spots.LastSpotEntity);
    } else {
      // The spot's grid takes these rows once a spot comes in.
      MHPRNTNT(" No DX spot has come in yet.", c + 2, 2, colours.mainColor);
    }
    title = cluster::CLUSTERFILTERACTIVE() != 0 ? "NEEDED SPOT" : "LAST DX SPOT";
  } else if (cluster::clusterLinkOn()) {
    title = "DIGI ACTIVITY";
    loop.bottomWindowRedraw = -1;
    forgetSpotGrid();
  }
  if (!title.empty()) MHPRNTNT(" " + title + " ", c, 2, colours.boxColor);
}

}  // namespace zol::logscreen
