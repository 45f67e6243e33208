// F1 (and Ctrl-S) on the logging screen: the QSO on the screen is checked, completed
// with what automatic logging and the contest own, written to the logbook, entered into
// the award files, and the screen handed back for the next QSO. Nothing after the write
// happens unless the logbook really holds the QSO.
#include <algorithm>
#include <cmath>
#include <string>

#include "awards/awards.h"
#include "awards/logscan.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logbook/datamode.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/saveqso.h"
#include "logscreen/state.h"
#include "logtools/logtools.h"
#include "shell/state.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {


// With KeepTrackInfo on, a TRACK text the operator typed becomes the default of the
// next QSO and of the next program start (not while TRACK stands for the rig's name, nor
// in contest mode, where it holds the QSO's multiplier).
void keepTrackDefault() {
  if (!settings.KeepTrackInfo || loop.contestMode) return;
  if (UCASE(TRIM(logbook::book.TrackLabel)) == "RIG" && logbook::defaultReports.track == "=RIG") return;
  const std::string track = logbook::screenQso().get(qso::trackField);
  if (track == TRIM(logbook::defaultReports.track)) return;
  if (storeSetting(settings.SettingsPath, "Default Reports", "Track", track)) logbook::defaultReports.track = track;
}

// In contest mode a change of mode since the last contest save brings the default
// reports of the new mode, unless the sent report already holds a whole exchange. A report
// the operator typed (the exchange received) is the QSO's and is logged as shown.
void contestReportsFollowMode() {
  QsoRecord& qso = logbook::screenQso();
  const std::string mode = qso.fullMode();
  std::string& last = logscreen::screen.LastContestSaveMode;
  if (last.empty()) last = mode;
  if (mode == last) return;
  last = mode;
  if (qso.get(qso::reportSent).size() >= TRIM(contest::definition.DefaultSentExchange).size()) return;
  std::string report;
  if (mode.find("SK") != std::string::npos || mode.find("CW") != std::string::npos || mode.find("RTTY") != std::string::npos)
    report = logbook::defaultReports.sentDigi;
  else if (!mode.empty() && mode.size() < 4)
    report = logbook::defaultReports.sentPhone;
  else
    return;
  if (!logscreen::screen.SentReportTyped) qso.set(qso::reportSent, report);
  if (!logscreen::screen.RcvdReportTyped) qso.set(qso::reportRcvd, report);
}

// A date or time typed by hand that does not read as one is not replaced by the clock's
// behind the operator's back: the QSO waits until it is corrected.
bool typedDateAndTimesRead() {
  if (settings.autoLogging && !shell::qsoEdit.editInProgress) return true;
  const LogScreenState& s = logscreen::screen;
  const auto refuse = [](const std::string& what, const std::string& typed, int field) {
    prompt::error("The " + what + " " + typed + " is not a valid " + what + ".\\nPlease correct it before you log the QSO.");
    editor.ActionCode = static_cast<std::int16_t>(field);
    return false;
  };
  if (!s.BadDate.empty()) return refuse("date", s.BadDate, 18);
  if (!s.BadTimeOn.empty()) return refuse("time", s.BadTimeOn, 19);
  if (!s.BadTimeOff.empty()) return refuse("time", s.BadTimeOff, 20);
  return true;
}

std::string indexCall(std::int32_t n) { return TRIM(std::string(logbook::book.CallIndex[static_cast<std::size_t>(n)].callsign())); }

}  // namespace

// Where the logbook on the screen now holds a QSO saved in this run: what row 4 names as
// the QSO last logged and what the contest rate counts follow the logbook as it is after
// a sort, a restore or an import.
std::int32_t LoggedQsoFinder::find(std::int32_t number, const std::string& call, const std::string& date,
                                   const std::string& timeOn) {
  const logbook::OpenLogbook& book = logbook::book;
  if (logbook::loadPending()) return 0;  // no call index to look through yet
  const std::string wanted = TRIM(LEFT(call, logbook::CallIndexEntry::CALL_WIDTH));
  const std::int32_t last = std::min<std::int32_t>(book.QsoCount, static_cast<std::int32_t>(book.CallIndex.size()) - 1);
  if (number >= 1 && number <= last && indexCall(number) == wanted) return number;
  const auto sameQso = [&](std::int32_t n) {
    QsoRecord stored;
    return awards::readStoredQso(n, stored) && stored.get(qso::qsoDate) == date && stored.get(qso::timeOn) == timeOn;
  };
  // One QSO not under its number is looked for through the logbook; from the second on
  // (a sort moved them all) through the numbers of each callsign, listed once.
  if (++misses_ == 1) {
    for (std::int32_t n = last; n >= 1; --n)
      if (indexCall(n) == wanted && sameQso(n)) return n;
    return 0;
  }
  if (!indexed_) {
    for (std::int32_t n = 1; n <= last; ++n) byCall_[indexCall(n)].push_back(n);
    indexed_ = true;
  }
  const auto found = byCall_.find(wanted);
  if (found == byCall_.end()) return 0;
  for (auto n = found->second.rbegin(); n != found->second.rend(); ++n)
    if (sameQso(*n)) return *n;
  return 0;
}

std::string rateFigure(double now, double tenSavesAgo) {
  const double span = now - tenSavesAgo;
  if (span <= 0) return {};
  return STR(static_cast<std::int64_t>(clampToInt64(std::floor(0.4191 / span + 1))));
}

namespace {

// The rate over the last ten saves counted: from the eleventh on.
void rateOfSaves() {
  LogScreenState& s = logscreen::screen;
  const std::size_t n = s.RateSaves.size();
  s.RateText = n >= 11 ? rateFigure(s.RateSaves[n - 1].at, s.RateSaves[n - 11].at) : std::string();
}

// The saves the logbook, read again, no longer holds leave the rate and the time since
// the last QSO: those follow the QSOs it holds, as for a logbook opened when none is left.
void forgetSavesNoLongerLogged() {
  LogScreenState& s = logscreen::screen;
  LoggedQsoFinder finder;
  std::vector<LogScreenState::RateSave> kept;
  kept.reserve(s.RateSaves.size());
  for (LogScreenState::RateSave& save : s.RateSaves) {
    save.number = finder.find(save.number, save.call, save.date, save.timeOn);
    if (save.number != 0) kept.push_back(std::move(save));
  }
  const bool lost = kept.size() != s.RateSaves.size();
  s.RateSaves = std::move(kept);
  if (!lost) return;
  rateOfSaves();
  loop.lastQsoTime = s.RateSaves.empty() ? NOW() : s.RateSaves.back().at;
}

}  // namespace

void noteSaveForRate(const LogScreenState::RateSave& save) {
  logscreen::screen.RateSaves.push_back(save);
  rateOfSaves();
}

void logbookRenamed(const std::string& from, const std::string& to) {
  LogScreenState& s = logscreen::screen;
  if (s.RateLogbook == from) s.RateLogbook = to;
  if (s.LastSavedLogbook == from) s.LastSavedLogbook = to;
}

void rateFollowsOpenLogbook() {
  LogScreenState& s = logscreen::screen;
  const std::string open = logbook::book.LogFolder + logbook::book.LogName;
  if (s.RateLogbook == open) {
    if (s.RateIndexReads != logbook::book.IndexReads && !logbook::loadPending()) {
      s.RateIndexReads = logbook::book.IndexReads;
      forgetSavesNoLongerLogged();
    }
    return;
  }
  s.RateLogbook = open;
  s.RateIndexReads = logbook::book.IndexReads;
  s.RateSaves.clear();
  s.RateText.clear();
  loop.lastQsoTime = NOW();
}

namespace {
// The field of a refused QSO that needs the operator: a missing or unknown mode (field 9),
// else a missing or unreadable frequency (field 8); else where the cursor came from.
int fieldToComplete(const QsoRecord& qso, int comeBack) {
  const std::string mode = qso.fullMode();
  if (mode.empty() || (!isKnownMode(mode) && !logbook::ISDATAMODE(mode))) return 9;
  const std::string frequency = TRIM(std::string(qso.raw(qso::frequency)));
  if (frequency.empty() ? settings.PromptFreq != 0 : !isFrequencyText(frequency)) return 8;
  return comeBack;
}
}  // namespace

bool SAVESCREENQSO(int comeBack) {
  QsoRecord& qso = logbook::screenQso();
  const bool editing = shell::qsoEdit.editInProgress != 0;
  if (settings.autoLogging && !editing) {
    logscreen::screen.qsoEndStamp = settings.ProgramUtc;
    if (!logscreen::screen.stampTaken || logscreen::screen.qsoStartStamp == 0) logscreen::screen.qsoStartStamp = settings.ProgramUtc;
    qso.set(qso::qsoDate, SERIALTODATE(logscreen::screen.qsoStartStamp));
    qso.set(qso::timeOn, SERIALTOTIME(logscreen::screen.qsoStartStamp));
    qso.set(qso::timeOff, SERIALTOTIME(logscreen::screen.qsoEndStamp));
  }
  if (contest::multipliers.NextSerial != 0) qso.set(qso::serialSent, logscreen::screen.SerialText);
  if (loop.contestMode) {
    contest::MULTKEY(logbook::screenSlot);
    contest::SETQSOMULT();
  }
  std::int32_t number = logbook::book.QsoCount + 1;
  // An edited QSO as the logbook holds it before the save: the award slots it held are
  // left when its callsign, entity, date, band or mode changes.
  QsoRecord before;
  bool logged = false;
  if (editing) {
    number = shell::qsoEdit.editQsoNumber;
    logbook::book.IndexEntryBuffer.setMark('*');
    logged = awards::readStoredQso(number, before);
  }
  if (!logbook::SAVEQSO(qso, number)) {
    // Refused or not written: the QSO stays on the screen as it is, with the reason told,
    // and the cursor waits in the field that the QSO still needs.
    editor.ActionCode = static_cast<std::int16_t>(fieldToComplete(qso, comeBack));
    return false;
  }
  logscreen::screen.forgetBadDateAndTimes();
  // The multiplier counts as worked only once its QSO is in the logbook.
  if (contest::definition.MultiplierKinds != 0) {
    std::string key = contest::multipliers.MultKey;
    std::int16_t isNew = 0;
    contest::CHECKNEWMULT(key, -1, isNew);
  }
  if (logged) awards::leaveOldSlots(before, qso);
  awards::UPDATEAWARDS(qso);
  if (!editing) {
    logscreen::screen.LastSavedCall = Run.currentCall;
    logscreen::screen.LastSavedFrequency = qso.get(qso::frequency);
    rateFollowsOpenLogbook();
    loop.lastQsoTime = NOW();
    noteSaveForRate({loop.lastQsoTime, number, qso.get(qso::callsign), qso.get(qso::qsoDate), qso.get(qso::timeOn)});
    if (contest::multipliers.NextSerial != 0) ++contest::multipliers.NextSerial;
    logscreen::screen.LastSavedLogged = true;
    logscreen::screen.LastSavedStart = logscreen::screen.qsoStartStamp;
    logscreen::screen.LastSavedLogbook = logbook::book.LogFolder + logbook::book.LogName;
    logscreen::screen.LastSavedNumber = number;
    logscreen::screen.LastSavedDate = qso.get(qso::qsoDate);
    logscreen::screen.LastSavedTimeOn = qso.get(qso::timeOn);
    logscreen::screen.keepScreenQso = 0;
  }
  editor.returnField = static_cast<std::int16_t>(comeBack);
  editor.ActionCode = static_cast<std::int16_t>(comeBack);
  Run.nextOuterPass = true;
  return true;
}

void actionSave() {
  QsoRecord& qso = logbook::screenQso();
  if (Run.currentCall.size() < 3 && Run.currentCall != "CQ") {
    editor.ActionCode = 1;
    ConsoleBeep();
    return;
  }
  if (!typedDateAndTimesRead()) return;
  markWwvLine();
  const bool editing = shell::qsoEdit.editInProgress != 0;
  const int comeBack = editing ? shell::fieldEnd().field : 1;  // the field F1 was pressed on
  if (!editing) keepTrackDefault();
  if (shell::qslRowsShown()) MHPRNTNT(std::string(qso.raw(qso::qslSent)), 18, 12, colours.mainColor);
  logscreen::screen.QslSteppedQso = 0;
  logtools::STAMPQSLDATE(logbook::screenSlot);
  if (loop.contestMode) contestReportsFollowMode();
  (void)SAVESCREENQSO(comeBack);
}

}  // namespace zol::logscreen
