// MASTER.LOG: the operator's own logbook of earlier QSOs in the logbook folder. The last
// QSO with the callsign is shown, with its notepad, and pasted into the QSO on the screen
// unless the operator presses Esc.
#include <array>
#include <string>

#include "common/basic.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "lookup/links.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::lookup {

namespace {

constexpr std::size_t RECORD = 292;
const std::string PROMPT = " Found in MASTER.LOG database!    <Esc> = Don't use info!   -OR-    HIT ANY KEY ";

// Keeps the background tick and the cluster service off the screen while it lives: the
// tick draws nothing, and the terminal's background pass (which the tick still runs) is
// held, so that no cluster text lands on the record and its notepad.
class ScreenHold {
 public:
  ScreenHold() : menu_(shell::loop.fullScreenMenu), terminal_(shell::loop.terminalHold) {
    shell::loop.fullScreenMenu = -1;
    shell::loop.terminalHold = -1;
  }
  ~ScreenHold() {
    shell::loop.fullScreenMenu = menu_;
    shell::loop.terminalHold = terminal_;
  }
  ScreenHold(const ScreenHold&) = delete;
  ScreenHold& operator=(const ScreenHold&) = delete;

 private:
  std::int32_t menu_, terminal_;
};

void showRecord(std::int32_t number) {
  const auto& colours = shell::colours;
  FILLIT(1, 80, 20, 33, colours.mainColor);
  MHPRNTNT(PROMPT, 20, 1, colours.highlightColor);
  std::array<std::string, 3> header;
  std::array<std::string, 4> detail;
  if (links.formatQsoDetail) links.formatQsoDetail(header, detail, number);
  for (int i = 0; i < 3; ++i) MHPRNTNT(PADRIGHT(header[static_cast<std::size_t>(i)], 80), 21 + i, 1, 0);
  for (int i = 0; i < 4; ++i) MHPRNTNT(PADRIGHT(detail[static_cast<std::size_t>(i)], 80), 24 + i, 1, 0);

  // The record's note is MASTER.LOG's own, in MASTER.NOT beside it.
  logbook::showNoteOfFileQso(29, logbook::book.LogFolder + "MASTER.NOT");
}

}  // namespace

void MASTERLOGLOOKUP(const std::string& call) {
  if (TRIM(state.lookupCall).empty()) return;
  const std::string path = logbook::book.LogFolder + "MASTER.LOG";
  if (!MHFILEEXISTS(path)) return;
  const ScreenHold hold;
  std::string bytes;
  if (!fs::readAll(path, bytes)) return;
  const std::string wanted = PADRIGHT(call, 12);
  std::int32_t matched = 0;
  for (std::size_t at = 0; at + RECORD <= bytes.size(); at += RECORD) {
    const QsoRecord record = QsoRecord::read(std::string_view(bytes).substr(at, RECORD));
    if (std::string(record.raw(qso::callsign)) != wanted) continue;
    logbook::book.QsoBuffer[logbook::fileSlot] = record;  // the last match stays
    matched = static_cast<std::int32_t>(at / RECORD + 1);
  }
  if (matched) {
    showRecord(matched);
    shell::loop.cancelFlag = 0;
    shell::WAITKEY();
    if (!shell::loop.cancelFlag && links.pastePriorQso) links.pastePriorQso();
    if (links.redrawPanels) links.redrawPanels();
  }
  shell::loop.cancelFlag = 0;
}

}  // namespace zol::lookup
