// The logbook updates that follow a label job: QSL SENT of the QSOs that got a label,
// with the QSL-sent date in an empty INFO field.
#include <algorithm>
#include <optional>

#include "awards/awards.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logbook/writeback.h"
#include "logtools/keptslot.h"
#include "logtools/logtools.h"
#include "logtools/standby.h"
#include "logtools/updatepass.h"
#include "logtools/state.h"
#include "lookup/state.h"
#include "shell/state.h"

namespace zol::logtools {

namespace {

using logbook::book;

// The letter rule on the QSO in a slot, with the QSL-sent date; false when the QSO keeps
// its letter.
bool takeLetter(int slot) {
  QsoRecord& q = logbook::slotQso(slot);
  const std::string sent = UCASE(TRIM(q.get(qso::qslSent))), rcvd = UCASE(TRIM(q.get(qso::qslRcvd)));
  std::string letter = sent;
  if (sent.empty() || sent == "N")
    letter = "Y";
  else if (sent == "P")
    letter = LEFT(UCASE(TRIM(logtools::labelSettings.QslSentUpdate)), 1);
  else if (rcvd == "Y")
    letter = "Y";
  if (letter.empty()) letter = "S";
  if (letter == sent && q.get(qso::qslSent) == sent) return false;
  q.set(qso::qslSent, letter);
  STAMPQSLDATE(slot);
  return true;
}

}  // namespace

void STAMPQSLDATE(int slot) {
  if (!shell::settings.StoreQslSentDate || slot < 0 || slot >= logbook::QSO_SLOTS) return;
  QsoRecord& qso = book.QsoBuffer[static_cast<std::size_t>(slot)];
  const std::string sent = qso.get(qso::qslSent);
  if (sent != "Y" && sent != "D" && sent != "B" && sent != "M") return;
  if (!qso.get(qso::infoField).empty()) return;
  qso.set(qso::infoField, "<QSL: " + DATETODAY(shell::settings.DateFormatCode) + ">");
}

bool SETQSLSENT(std::int32_t n, int slot) {
  if (!takeLetter(slot)) return true;
  logbook::QsoWriteBack write;
  if (!write.put(n, logbook::slotQso(slot)) || !write.finish()) {
    prompt::error("Could not save QSO in file " + book.LogFolder + book.LogName + "\\n" + write.lastError());
    return false;
  }
  if (n >= 1 && n <= book.QsoCount) book.CallIndex[static_cast<std::size_t>(n)].setMark('*');
  return true;
}

void UPDATEQSLSENT(std::int32_t& first, std::int16_t& printType) {
  auto& loop = shell::loop;
  auto& s = shell::settings;
  if (printType == 7 && !shell::qsoEdit.editingLoggedQso()) return;
  // The label box's jobs change no QSL SENT, except for the logged QSO it printed while
  // that QSO is being edited (print type 7) and all of its station's waiting QSOs (1004).
  const bool fromLabelBox = lookup::state.labelMode && printType != 1004 && printType != 7;
  bool update = !(loop.cancelFlag || fromLabelBox || printType == 5 || printType == 6 || tools.AddressLabelsMode == 1);
  if (update) {
    update = prompt::ask("Update logbook QSL SENT for PRINTED LABELS", mb::YESNOCANCEL, mb::ICONQUESTION) == Answer::Yes;
    if (!update) loop.cancelFlag = 0;
  }
  if (update) {
    // A stored "P" would leave the QSOs waiting for their cards: "S" is offered instead.
    std::string stored = UCASE(TRIM(logtools::labelSettings.QslSentUpdate));
    if (stored.empty() || stored == "P") stored = "S";
    const std::optional<std::string> letter =
        prompt::input("QSL SENT - P replacement letter", " Enter the letter to replace QSL SENT = P:", stored);
    if (!letter || TRIM(*letter).empty()) {
      update = false;
    } else {
      logtools::labelSettings.QslSentUpdate = LEFT(UCASE(TRIM(*letter)), 1);
      if (!storeSetting(s.SettingsPath, "Labels", "QSL Sent Update", logtools::labelSettings.QslSentUpdate))
        prompt::error("The letter could not be stored in " + s.SettingsPath + ".");
    }
  }
  const StandBy standBy(update);
  // The QSOs are read through the file slot, where the label box keeps the QSO being
  // logged (or the QSO it printed): it gets it back.
  KeptSlot box(logbook::fileSlot);
  if (printType == 7) {
    // The label box's QSO: only a logged QSO open for editing carries the mark; the QSO
    // on the screen keeps its edits and takes the new letter.
    const std::int32_t n = shell::qsoEdit.editQsoNumber;
    if (!shell::qsoEdit.editingLoggedQso() || n < 1 || n > book.QsoCount ||
        book.CallIndex[static_cast<std::size_t>(n)].mark() != 'P')
      return;
    book.CallIndex[static_cast<std::size_t>(n)].setMark(' ');
    if (!update) return;
    logbook::READQSO(n);
    if (SETQSLSENT(n, logbook::fileSlot)) box.qso().set(qso::qslSent, logbook::slotQso(logbook::fileSlot).get(qso::qslSent));
    return;
  }
  if (printType == 1004) {
    // The dedicated printer's labels of the QSOs waiting for a QSL (of one station when
    // the label box named it): every such QSO takes the new letter.
    const std::string filter = UCASE(TRIM(tools.stationFilter));
    UpdatePass pass('*');
    for (std::int32_t n = 1; n <= book.QsoCount; ++n) {
      if (book.CallIndex[static_cast<std::size_t>(n)].mark() == 'P') book.CallIndex[static_cast<std::size_t>(n)].setMark(' ');
      if (!update) continue;
      pass.looked();
      logbook::READQSO(n);
      const QsoRecord& q = logbook::slotQso(logbook::fileSlot);
      if (q.isDeleted() || UCASE(TRIM(q.get(qso::qslSent))) != "P" ||
          (!filter.empty() && UCASE(TRIM(q.get(qso::callsign))) != filter) || !takeLetter(logbook::fileSlot))
        continue;
      if (!pass.put(n, q)) {
        update = false;  // told; the QSOs after it keep their letters
        continue;
      }
      awards::UPDATEAWARDS(q);
    }
    return;
  }
  UpdatePass pass('*');
  for (std::int32_t n = std::max<std::int32_t>(first, 1); n <= book.QsoCount; ++n) {
    if (book.CallIndex[static_cast<std::size_t>(n)].mark() != 'P') continue;
    book.CallIndex[static_cast<std::size_t>(n)].setMark(' ');
    if (!update) continue;
    pass.looked();
    logbook::READQSO(n);
    // A QSO that got its label is a card on its way: blank, "N" and "P" all take the
    // replacement letter; any other letter goes through the letter rule.
    QsoRecord& q = logbook::slotQso(logbook::fileSlot);
    const std::string sent = UCASE(TRIM(q.get(qso::qslSent)));
    if (sent.empty() || sent == "N") q.set(qso::qslSent, "P");
    if (!takeLetter(logbook::fileSlot)) continue;
    if (!pass.put(n, q)) {
      update = false;  // told; the QSOs after it keep their letters
      continue;
    }
    awards::UPDATEAWARDS(q);
  }
}

}  // namespace zol::logtools
