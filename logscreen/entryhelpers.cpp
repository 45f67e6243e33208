#include "logscreen/entryhelpers.h"

#include "common/basic.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "lookup/state.h"
#include "shell/state.h"
#include "logscreen/state.h"

namespace zol::logscreen {

void PUTMODE(std::string& mode) {
  const std::string padded = mode + "     ";
  logbook::screenQso().set(qso::mode, padded.substr(0, 4));
  logbook::screenQso().set(qso::modeExt, padded.substr(4, 1));
}

namespace {

// The default report of a mode: "SENT Digi" for CW, RTTY and the modes holding "SK",
// "SENT Phone" for the other modes of up to three letters; none for the rest.
std::string defaultReportOf(const std::string& mode) {
  if (mode.find("SK") != std::string::npos || mode == "CW" || mode == "RTTY") return logbook::defaultReports.sentDigi;
  if (!mode.empty() && mode.size() < 4) return logbook::defaultReports.sentPhone;
  return {};
}

}  // namespace

void DEFAULTREPORTS(int force) {
  if (!TRIM(contest::definition.DefaultSentExchange).empty() && shell::loop.contestMode) return;
  if (shell::loop.ScreenState == shell::SCREEN_EDIT_QSO) return;
  logscreen::screen.DefaultReportsPreviousMode = logscreen::screen.DefaultReportsMode;
  logscreen::screen.DefaultReportsMode = RTRIM(logbook::screenQso().raw(qso::mode));
  if (logscreen::screen.DefaultReportsMode == logscreen::screen.DefaultReportsPreviousMode && !force) return;
  const std::string& mode = logscreen::screen.DefaultReportsMode;
  const std::string report = defaultReportOf(mode);
  // A mode without a default report does not keep the default of the mode before it: the
  // QSO turned from FM to CW is not logged with the 59 of FM. A report typed stays, as
  // does one that is no default of the mode before (the last QSO's, kept for the next).
  const std::string before = mode != logscreen::screen.DefaultReportsPreviousMode
                                 ? defaultReportOf(logscreen::screen.DefaultReportsPreviousMode)
                                 : std::string();
  const auto put = [&](qso::Field field, bool typed) {
    if (typed) return;
    if (!report.empty()) logbook::screenQso().set(field, report);
    else if (!TRIM(before).empty() && logbook::screenQso().get(field) == TRIM(before)) logbook::screenQso().clear(field);
  };
  put(qso::reportSent, logscreen::screen.SentReportTyped);
  put(qso::reportRcvd, logscreen::screen.RcvdReportTyped);
  if (shell::loop.ScreenState != shell::SCREEN_LOGGING) return;
  const int rcvdRow = contest::definition.RcvdExchangeFirst && shell::loop.contestMode ? 4 : 5;
  const int sentRow = shell::loop.contestMode ? 7 : 4;
  if (!logscreen::screen.RcvdReportTyped) MHPRNTNT(std::string(logbook::screenQso().raw(qso::reportRcvd)), rcvdRow, 15, 0);
  if (!logscreen::screen.SentReportTyped) MHPRNTNT(std::string(logbook::screenQso().raw(qso::reportSent)), sentRow, 15, 0);
}

void PASTEPRIORQSO() {
  // The row 2 extras of a look-up belong to the station the callbook found, not this one.
  lookup::result.addressLines[1].assign(lookup::ADDRESS_LINE_WIDTH, ' ');
  const QsoRecord& prior = logbook::book.QsoBuffer[logbook::fileSlot];
  QsoRecord& qso = logbook::screenQso();
  for (auto field : {qso::name, qso::qth, qso::state, qso::tenTen, qso::iota, qso::qslVia, qso::county, qso::grid,
                     qso::cqZone, qso::wpxPrefix})
    qso.set(field, prior.raw(field));
  std::string prefix(prior.raw(qso::dxccPrefix));
  for (char& c : prefix)
    if (c == '\0') c = ' ';
  qso.set(qso::dxccPrefix, prefix);
  // What the operator may have typed already stays.
  for (auto field : {qso::country, qso::trackField, qso::infoField})
    if (RTRIM(qso.raw(field)).empty()) qso.set(field, prior.raw(field));
}

void CLEARLOOKUPFIELDS() {
  for (auto field : {qso::name, qso::qth, qso::state, qso::country, qso::county, qso::grid, qso::dxccPrefix,
                     qso::iota, qso::wpxPrefix, qso::cqZone, qso::tenTen, qso::qslVia})
    logbook::screenQso().clear(field);
  // Neither the look-up's grid nor the one shown for it belongs to the next station.
  lookup::result.grid.clear();
  logbook::found.LastGrid.clear();
  logbook::found.PrefixRecordBuffer.set(prefixlib::cqZone, "");
}

void FILLFROMLOOKUP() {
  const lookup::CallbookResult& found = lookup::result;
  if (found.forQslManager) return;
  QsoRecord& qso = logbook::screenQso();
  if (found.grid.size() > 3 && RTRIM(qso.raw(qso::grid)).size() < 4) {
    const std::string grid = UCASE(LEFT(found.grid, 6));
    qso.set(qso::grid, grid);
    // A search filling in the fields of its matches shows no logging screen to draw the
    // distance and heading on.
    if (!logbook::found.FillEmptyFields) logbook::GRIDTOLATLON(grid);
  }
  auto fillEmpty = [&qso](qso::Field field, const std::string& value) {
    if (RTRIM(qso.raw(field)).empty()) qso.set(field, value);
  };
  fillEmpty(qso::name, found.name);
  fillEmpty(qso::qth, found.city);
  fillEmpty(qso::state, found.state);
  if (!found.county.empty()) fillEmpty(qso::county, found.county);
  if (!found.iota.empty()) qso.set(qso::iota, found.iota);
}

}  // namespace zol::logscreen
