// The function keys of the logging screen that act on a logged QSO under edit (delete
// or restore, the QSL letters, the QSO before or after it) and on the station of the QSO
// on the screen (its country and QTH again, its prior QSOs again).
#include "logscreen/fkeys.h"

#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "contest/contest.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logscreen/identifystation.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/panels.h"
#include "logscreen/saveqso.h"
#include "logscreen/state.h"
#include "logtools/logtools.h"
#include "platform/files/random_file.h"
#include "shell/state.h"

namespace zol::logscreen {

using namespace zol::shell;

namespace {

QsoRecord& screenQso() { return logbook::book.QsoBuffer[logbook::screenSlot]; }

}  // namespace

std::string nextLetter(std::string_view cycle, const std::string& letter) {
  const std::size_t at = letter.size() == 1 ? cycle.find(letter[0]) : std::string_view::npos;
  if (at == std::string_view::npos || at + 1 >= cycle.size()) return std::string(1, cycle[0]);
  return std::string(1, cycle[at + 1]);
}

bool readLoggedQso(std::int32_t n) {
  std::string image;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (n < 1 || n > logbook::book.QsoCount || !log || !log->read(n, image)) return false;
  screenQso() = QsoRecord::read(image);  // a deleted QSO with its data, to be restored
  return true;
}

void actionDeleteOrRestore() {
  QsoRecord& qso = screenQso();
  const bool deleted = qso.isDeleted();
  const std::string question = deleted ? "RESTORE this QSO" : "DELETE this QSO with " + qso.get(qso::callsign);
  std::int16_t answer = 0;
  loop.cancelFlag = 0;
  prompt::answer(question, 2, 32, loop.cancelFlag, answer);
  if (!answer || loop.cancelFlag) {
    loop.cancelFlag = 0;
    logscreen::screen.keepScreenQso = -1;
    editor.ActionCode = editor.returnField;
    STARTNEWQSO();
    return;
  }
  if (!deleted) {
    // The QSO leaves the DXCC record of its entity with the save.
    logscreen::screen.PendingRemovePrefix = qso.get(qso::dxccPrefix);
    qso.setDeleted(true);
    logbook::DELETENOTEPAD(logbook::NoteDeletion::Qso);
  } else {
    qso.setDeleted(false);
  }
  if (!SAVESCREENQSO(editor.returnField)) {
    qso.setDeleted(deleted);  // not written: the QSO on the screen stays as the logbook holds it
    if (!deleted) logscreen::screen.PendingRemovePrefix.clear();
  }
}

void actionUpdateCountry() {
  QsoRecord& qso = screenQso();
  logbook::found.ReidentifyRequested = true;
  const std::string before = qso.get(qso::dxccPrefix);
  qso.clear(qso::dxccPrefix);
  qso.clear(qso::country);
  IDENTIFYSTATION(Run.currentCall, IDENTIFY_NORMAL);
  DRAWQSOFIELDS();
  if (settings.AwardView >= 1 && settings.AwardView <= 5) DRAWSTATUSPANEL();
  // A logged QSO whose entity changed leaves the old entity's DXCC record at its next
  // save; one not yet logged is in no award record.
  if (shell::qsoEdit.editInProgress && !before.empty() && qso.get(qso::dxccPrefix) != before &&
      logscreen::screen.PendingRemovePrefix.empty())
    logscreen::screen.PendingRemovePrefix = before;
  editor.ActionCode = editor.returnField;
}

void actionQslLetter(bool sent) {
  QsoRecord& qso = screenQso();
  const std::int16_t comeBack = editor.returnField;
  if (sent) {
    qso.set(qso::qslSent, settings.F8OldStyle ? std::string("P") : nextLetter(QSL_SENT_CYCLE, std::string(qso.raw(qso::qslSent))));
    logtools::STAMPQSLDATE(logbook::screenSlot);
  } else {
    qso.set(qso::qslRcvd, nextLetter(QSL_RCVD_CYCLE, std::string(qso.raw(qso::qslRcvd))));
  }
  MHPRNTNT(std::string(qso.raw(qso::qslSent)), 18, 12, sent ? colours.highlightColor : colours.mainColor);
  MHPRNTNT(std::string(qso.raw(qso::qslRcvd)), 18, 26, sent ? colours.mainColor : colours.highlightColor);
  (void)SAVESCREENQSO(comeBack);  // a refused save told why; the letter stays on the screen
}

void actionPage(bool down) {
  loop.FullRedraw = false;
  editor.ActionCode = editor.returnField;
  std::int32_t& n = shell::qsoEdit.editQsoNumber;
  if (shell::qsoEdit.editInProgress && (down ? n < logbook::book.QsoCount : n > 1)) {
    const std::int32_t next = n + (down ? 1 : -1);
    if (!readLoggedQso(next)) return;
    n = next;
    logbook::found.LastGrid.clear();
    Run.currentCall = RTRIM(screenQso().raw(qso::callsign));
    logscreen::screen.PendingRemovePrefix.clear();  // nothing of the QSO before is pending
    MHPRNTNT(std::string(screenQso().raw(qso::qslSent)), 18, 12, colours.mainColor);
    REFRESHLOGSCREEN();
    ConsoleFlushInput();  // a held key moves one QSO per redraw
    return;
  }
  if (contest::definition.MultiplierKinds != 0) {
    contest::definition.NeededMultPage += down ? 1 : -1;
    contest::SHOWNEEDEDMULTS();
  }
}

}  // namespace zol::logscreen
