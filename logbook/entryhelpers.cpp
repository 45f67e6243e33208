#include "logbook/entryhelpers.h"

#include "common/basic.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {
QsoRecord& screenQso() { return QsoBuffer[screenSlot]; }
}  // namespace

void PUTMODE(std::string& mode) {
  const std::string padded = mode + "     ";
  screenQso().set(qso::mode, padded.substr(0, 4));
  screenQso().set(qso::modeExt, padded.substr(4, 1));
}

void DEFAULTREPORTS(int force) {
  if (!TRIM(contest::DefaultSentExchange).empty() && shell::contestMode) return;
  if (shell::ScreenState == shell::SCREEN_EDIT_QSO) return;
  DefaultReportsPreviousMode = DefaultReportsMode;
  DefaultReportsMode = RTRIM(screenQso().raw(qso::mode));
  if (DefaultReportsMode == DefaultReportsPreviousMode && !force) return;
  const std::string& mode = DefaultReportsMode;
  std::string report;
  if (mode.find("SK") != std::string::npos || mode == "CW" || mode == "RTTY") {
    report = shell::DefaultReports.sentDigi;
  } else if (!mode.empty() && mode.size() < 4) {
    report = shell::DefaultReports.sentPhone;
  }
  if (!report.empty()) {
    if (!SentReportTyped) screenQso().set(qso::reportSent, report);
    if (!RcvdReportTyped) screenQso().set(qso::reportRcvd, report);
  }
  if (shell::ScreenState != shell::SCREEN_LOGGING) return;
  const int rcvdRow = contest::RcvdExchangeFirst && shell::contestMode ? 4 : 5;
  const int sentRow = shell::contestMode ? 7 : 4;
  MHPRNTNT(std::string(screenQso().raw(qso::reportRcvd)), rcvdRow, 15, 0);
  MHPRNTNT(std::string(screenQso().raw(qso::reportSent)), sentRow, 15, 0);
}

void CLEARLOOKUPFIELDS() {
  for (auto field : {qso::name, qso::qth, qso::state, qso::country, qso::county, qso::grid, qso::dxccPrefix,
                     qso::iota, qso::wpxPrefix, qso::cqZone, qso::tenTen, qso::qslVia})
    screenQso().clear(field);
  LastGrid.clear();
  PrefixRecordBuffer.set(prefixlib::cqZone, "");
}

}  // namespace zol::logbook
