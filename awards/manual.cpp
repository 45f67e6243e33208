/*
 * Walks the logbook for one unit of a manual update: each QSO is read and tested by the scan's
 * candidate, and one that passes is shown in a box with a yes/no question whose Yes hands it to
 * accept. The result tells whether anything was offered and how the walk ended.
 */
#include "awards/manual.h"

#include "awards/logscan.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::awards {

ManualResult walkForCandidates(const ManualScan& scan) {
  const std::int32_t count = logbookCount();
  const int colour = shell::colours.mainColor;
  bool offered = false;
  for (std::int32_t n = 1; n <= count; ++n) {
    // The keyboard is read before every QSO, so Esc stops the walk before the next QSO is read.
    if (shell::loop.quitFlag || shell::READKEYNOWAIT() == "\x1b") return ManualResult::Left;
    if (scan.alreadyChecked && scan.alreadyChecked()) return offered ? ManualResult::Offered : ManualResult::AlreadyChecked;
    QsoRecord qso;
    if (!readStoredQso(n, qso)) break;
    MHPRNTNT(scan.checking + STR(static_cast<std::int64_t>(n)) + " ", 25, 2, colour);
    // candidate gets a copy it may complete; that completed copy is what the box shows and what
    // accept writes.
    if (!scan.candidate(n, qso)) continue;
    offered = true;
    BOX("", scan.left, scan.right, scan.top, scan.bottom, colour, 0);
    MHPRNTNT(scan.title, scan.titleRow, scan.titleCol, colour);
    for (const FoundLine& l : scan.lines(qso))
      MHPRNTNT(l.label + shell::settings.PointerMark + l.value, l.row, scan.lineCol, colour);
    // The question stands under the box, so that every line of the QSO stays in view.
    const BoxesFromRow belowTheQso(scan.bottom + 3);
    // A yes/no box: Esc in it leaves the manual update.
    const Answer a = prompt::ask(scan.question(qso), mb::OK, mb::ICONQUESTION, false);
    if (a == Answer::Cancel) return ManualResult::Left;
    if (a == Answer::Yes) {
      if (!scan.accept(n, qso)) return ManualResult::Left;
      if (scan.endAfterAccept) return ManualResult::Offered;
    }
  }
  // Offered is returned even when every question was answered No.
  return offered ? ManualResult::Offered : ManualResult::NoneOffered;
}

void briefNotice(const std::string& text, int row, int col) {
  MHPRNTNT(text, row, col, shell::colours.mainColor);
  CursorOff();
  ConsoleSleep(2000);
  CursorOn();
}

}  // namespace zol::awards
