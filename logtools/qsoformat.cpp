/*
 * Builds the 80-column text forms of the QSO in the file slot: one list line, or four detail
 * lines, each with its column headings on request. Both start from blank lines and place each
 * field with put, which counts columns from 1 and cuts a field to its width and to the line's end.
 * Contest mode and search.QsoFieldNumber choose which columns appear. Reading the multiplier key
 * runs the contest module's MULTKEY, so its shared key and slot are saved first and restored
 * after.
 */
#include "logtools/qsoformat.h"

#include <algorithm>
#include <cstdio>

#include "common/basic.h"
#include "common/dates.h"
#include "common/qso_record.h"
#include "common/files.h"
#include "common/radio.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "shell/state.h"

namespace zol::logtools {

namespace {

// Puts `text` into `line` from column `col` (1-based), at most `width` characters.
void put(std::string& line, int col, std::size_t width, const std::string& text) {
  // Column 1 is index 0. A column past the line's end writes nothing, and so does a column of 0 or
  // less, whose index wraps to a huge value.
  const std::size_t at = static_cast<std::size_t>(col - 1);
  if (at >= line.size()) return;
  // Only the characters of `part` are replaced, so the line keeps its length. For example, column
  // 80 with width 2 writes just one character.
  const std::string part = LEFT(text, std::min(width, line.size() - at));
  line.replace(at, part.size(), part);
}

// The frequency in the six columns of a listing. The program's own form "7.047.50" (a rig's
// poll, a picked spot) is listed by its value, "7.0475", rather than cut to "7.047.".
std::string listedFrequency(const std::string& text) {
  // Fewer than two dots is an ordinary value such as "7.047", shown as it is.
  if (std::count(text.begin(), text.end(), '.') < 2) return text;
  const double mhz = frequencyValue(text);
  // A value that is not above zero (NaN included), or that is 1e6 or more, is kept as typed.
  if (!(mhz > 0) || mhz >= 1e6) return text;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.6f", mhz);
  // For example, 7.0475 prints as "7.047500" and is cut to "7.0475". 12345.6 gives "12345.", whose
  // trailing dot is dropped below.
  std::string shown = LEFT(digits, 6);
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown;
}

bool hasMultipliers() { return contest::definition.MultiplierKinds != 0; }

// The multiplier key of the QSO; the key and slot the logging screen built last stay.
std::string multiplierKey() {
  // MULTKEY leaves its result in shared state; saving and restoring it keeps the logging screen's
  // key and slot intact.
  const std::string savedKey = contest::multipliers.MultKey;
  const std::int32_t savedSlot = contest::multipliers.MultSlot;
  contest::MULTKEY(logbook::fileSlot);
  std::string key = contest::multipliers.MultKey;
  contest::multipliers.MultKey = savedKey;
  contest::multipliers.MultSlot = savedSlot;
  return key;
}

// The search lists its matches on the screen from every logbook of the folder.
bool allLogbooksOnScreen() {
  return shell::loop.ScreenState == shell::SCREEN_SEARCH && search.SearchOutput == 1 && search.SearchAllLogbooks != 0;
}

}  // namespace

void FORMATQSOLINE(std::int16_t& headerWanted, std::string& header, std::string& line) {
  const bool contest = shell::loop.contestMode != 0;
  const bool multipliers = contest && hasMultipliers();
  const bool serials = contest && contest::definition.SerialNumbersSent != 0;
  const int field = search.QsoFieldNumber;
  if (headerWanted) {
    header = "DATE     TIME  STATION    FREQ   MODE  SENT";
    if (contest) {
      std::string tail = "        RCVD        [Mult.]    [Ser.]";
      // Without serial numbers the last six characters "[Ser.]" become blanks, so the header keeps
      // its width.
      if (!serials) tail.replace(tail.size() - 6, 6, 6, ' ');
      header += tail;
    } else if (field == 15 || field == 16) {
      std::string tail = " RCVD" + std::string(28, ' ') + "QSL";
      // Field 15 names the TRACK column after its own label; field 16 names the INFO column.
      if (field == 15) put(tail, 8, 29, "QTH              " + logbook::book.TrackLabel);
      else put(tail, 12, 10, logbook::book.InfoLabel);
      header += tail;
    } else {
      std::string tail = allLogbooksOnScreen() ? " RCVD       QTH           LOGBOOK QSL" : " RCVD       QTH            NAME   QSL";
      if (field > 16) put(tail, 12, 6, "SEARCH");
      header += tail;
    }
    header = PADRIGHT(header, 80);
    headerWanted = 0;
  }
  line = std::string(80, ' ');
  // The list line's columns: date 1-8, time 10-14, station 16-26, frequency 27-32 and mode 34-38.
  put(line, 1, 8, DATEFORMAT(logbook::fileRaw(qso::qsoDate), -shell::settings.DateFormatCode));
  put(line, 10, 5, LEFT(TIMEFORMAT(logbook::fileRaw(qso::timeOn)), 5));
  put(line, 16, 11, logbook::fileRaw(qso::callsign));
  put(line, 27, 6, listedFrequency(logbook::fileRaw(qso::frequency)));
  put(line, 34, 5, logbook::fileQso().fullMode());
  // In contest mode the sent and received reports get 12 columns each. Otherwise they get 4 and 5.
  put(line, 40, contest ? 12 : 4, logbook::fileRaw(qso::reportSent));
  if (contest) put(line, 52, 12, logbook::fileRaw(qso::reportRcvd));
  else put(line, 45, 5, logbook::fileRaw(qso::reportRcvd));

  const std::string qth = TRIM(logbook::fileRaw(qso::qth));
  const std::string state = TRIM(logbook::fileRaw(qso::state));
  std::string place;
  // Outside contests a state gives "QTH, ST". In contests the multiplier key takes precedence, and
  // otherwise the state or, failing it, the QTH is used.
  if (!state.empty() && !contest) place = (qth.empty() ? "" : qth + ", ") + state;
  else if (multipliers) place = TRIM(multiplierKey());
  else place = state.empty() ? qth : state;
  if (field < 18) {
    std::string grid;
    // The grid is shown only when it has more than three characters and the frequency is above
    // 49.9 MHz.
    if (TRIM(logbook::fileRaw(qso::grid)).size() > 3 && frequencyValue(logbook::fileRaw(qso::frequency)) > 49.9) grid = TRIM(logbook::fileRaw(qso::grid));
    // Empty parts leave no double blank ("PM69  Spain").
    std::string joined;
    for (const std::string& part : {grid, place, TRIM(logbook::fileRaw(qso::country))})
      if (!part.empty()) joined += (joined.empty() ? "" : " ") + part;
    // The joined text is cut to the 21 columns the place has from column 51.
    place = TRIM(LEFT(joined, 21));
  } else {
    // Fields 18-25 show only that field's value. A higher field number keeps the place chosen
    // above.
    switch (field) {
      case 18: place = TRIM(logbook::fileRaw(qso::tenTen)); break;
      case 19: place = TRIM(TRIM(logbook::fileRaw(qso::county)) + " " + state); break;
      case 20: place = TRIM(logbook::fileRaw(qso::grid)); break;
      case 21: place = TRIM(logbook::fileRaw(qso::iota)); break;
      case 22: place = TRIM(logbook::fileRaw(qso::wpxPrefix)); break;
      case 23: place = TRIM(logbook::fileRaw(qso::cqZone)); break;
      case 24: place = TRIM(logbook::fileRaw(qso::operatorCall)); break;
      case 25: place = TRIM(logbook::fileRaw(qso::dxccPrefix)); break;
      default: break;
    }
  }

  if (contest) {
    // The place fills columns 64-79. A serial, preceded by a blank, is then written over it from
    // column 74 to the line's end.
    put(line, 64, 16, place);
    if (serials) put(line, 74, 7, PADRIGHT(" " + logbook::fileRaw(qso::serialSent), 7));
    return;
  }
  if (field == 15) {
    // The place in 17 columns, so that the TRACK text stands in its own column.
    put(line, 51, 29, PADRIGHT(LEFT(place, 17), 17) + "  " + LEFT(logbook::fileRaw(qso::trackField), 8));
  } else if (field == 16) {
    put(line, 51, 29, logbook::fileRaw(qso::infoField));
  } else {
    put(line, 51, 29, place);
    if (allLogbooksOnScreen()) {
      std::string logName = FILENAMEONLY(logbook::book.LogName);
      EXTREMOVE(logName);
      // The logbook's file name, without its extension, is cut to 8 characters and padded to 9
      // columns.
      put(line, 70, 9, PADRIGHT(LEFT(logName, 8), 9));
    } else {
      // The name's columns are blanked whole: a short or missing name leaves no letter of
      // the place text (up to 21 characters from column 51) standing beside it.
      const std::string name = TRIM(logbook::fileRaw(qso::name));
      const std::size_t blank = name.find(' ');
      // Only the first word of the name is kept, or its first 10 characters when it has no blank,
      // then cut to 8. For example, "JOHN SMITH" becomes " JOHN" padded to 9 columns.
      put(line, 70, 9, PADRIGHT(" " + LEFT(blank == std::string::npos ? LEFT(name, 10) : name.substr(0, blank), 8), 9));
    }
  }
  std::string status = GETQSLSTATUS(logbook::fileRaw(qso::qslSent), logbook::fileRaw(qso::qslRcvd));
  // Column 79 holds the QSL status: "p" is listed as "R", and "W" is listed as a blank.
  if (status == "p") status = "R";
  if (status == "W") status = " ";
  put(line, 79, 1, status);
}

void FORMATQSODETAIL(std::int16_t& headerWanted, std::array<std::string, 3>& headerLines,
                     std::array<std::string, 4>& detailLines, std::int32_t n) {
  const bool contest = shell::loop.contestMode != 0;
  const bool hideLotw = shell::settings.HideLotw != 0;
  if (headerWanted) {
    // The heading is one middle line between two rules of 80 "=" characters.
    headerLines[0] = headerLines[2] = std::string(80, '=');
    std::string middle(80, ' ');
    put(middle, 1, 10, "QSO  CALL/");
    put(middle, 11, 13, contest ? "SER/MULT  QTH" : "NAME   QTH   ");
    put(middle, 24, 57,
        hideLotw ? "          DATE/TIME    FREQ/MODE  SENT/RCVD  QSL       CQ"
                 : "          DATE/TIME    FREQ/MODE  SENT/RCVD  QSL/LoTW  CQ");
    headerLines[1] = middle;
    headerWanted = 0;
  }
  for (std::string& l : detailLines) l = std::string(80, ' ');
  std::string& l1 = detailLines[0];
  put(l1, 6, 12, logbook::fileRaw(qso::callsign));
  put(l1, 18, 15, logbook::fileRaw(qso::qth));
  put(l1, 34, 10, DATEFORMAT(logbook::fileRaw(qso::qsoDate), shell::settings.DateFormatCode));
  put(l1, 47, 8, logbook::fileRaw(qso::frequency));
  put(l1, 58, 10, logbook::fileRaw(qso::reportSent));
  // The QSL sent and received letters share 3 columns, for example "Y/N".
  put(l1, 69, 3, logbook::fileRaw(qso::qslSent) + "/" + logbook::fileRaw(qso::qslRcvd));

  std::string& l2 = detailLines[1];
  const std::string name = contest ? LEFT(logbook::fileRaw(qso::serialSent), 4) : logbook::fileRaw(qso::name);
  // A name that is longer than 10 characters when trimmed starts at column 1 and may use 15
  // columns.
  if (TRIM(name).size() <= 10) put(l2, 6, 10, name);
  else put(l2, 1, 15, name);
  put(l2, 18, 4, logbook::fileRaw(qso::state));
  put(l2, 34, 8, TIMEFORMAT(logbook::fileRaw(qso::timeOn)));
  put(l2, 47, 5, logbook::fileQso().fullMode());
  put(l2, 58, 10, logbook::fileRaw(qso::reportRcvd));
  if (!hideLotw) put(l2, 69, 3, logbook::fileRaw(qso::lotwSent) + "/" + logbook::fileRaw(qso::lotwRcvd));

  std::string& l3 = detailLines[2];
  put(l3, 6, 6, logbook::fileRaw(qso::grid));
  put(l3, 18, 12, logbook::fileRaw(qso::county));
  put(l3, 34, 8, TIMEFORMAT(logbook::fileRaw(qso::timeOff)));
  // Power is shown with " W." only when it is present.
  if (const std::string power = TRIM(logbook::fileRaw(qso::power)); !power.empty()) put(l3, 47, 8, power + " W.");
  put(l3, 58, 6, logbook::fileRaw(qso::tenTen));
  put(l3, 69, 8, logbook::fileRaw(qso::qslVia));
  std::string zone = logbook::fileRaw(qso::cqZone);
  // The zone's "/" and "-" separators become blanks in its 2 columns.
  for (char& c : zone)
    if (c == '/' || c == '-') c = ' ';
  put(l3, 79, 2, zone);

  std::string& l4 = detailLines[3];
  // A non-empty TRACK or multiplier text written from column 7 overwrites a seventh digit. A blank
  // one writes nothing.
  put(l4, 1, 7, NUMTEXT(static_cast<std::int64_t>(n)));
  put(l4, 7, 11, contest && hasMultipliers() ? multiplierKey() : logbook::fileRaw(qso::trackField));
  put(l4, 18, 24, logbook::fileRaw(qso::country));
  const int field = search.QsoFieldNumber;
  // Search fields 24 and 25 show the operator call or the DXCC prefix here in place of INFO.
  put(l4, 44, 36, logbook::fileRaw(field == 24 ? qso::operatorCall : field == 25 ? qso::dxccPrefix : qso::infoField));
}

}  // namespace zol::logtools
