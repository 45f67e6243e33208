#include "common/basic.h"
#include "common/dates.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "shell/state.h"
#include "common/prompt.h"

namespace zol::logtools {

void SEARCHLOG(int) {
  prompt::message("The logbook search is not available in this version.", mb::OK, " Search");
}

void CLEARUPPERBOX() {
  FILLIT(28, 50, 2, 5, shell::colours.mainColor);
  MHPRNTNT(std::string(22, '\xC4'), 3, 28, shell::colours.mainColor);
  MHPRNTNT(std::string(24, ' '), 11, 58, shell::colours.mainColor);
}

void STAMPQSLDATE(int slot) {
  if (!shell::settings.StoreQslSentDate || slot < 0 || slot >= logbook::QSO_SLOTS) return;
  QsoRecord& qso = logbook::book.QsoBuffer[static_cast<std::size_t>(slot)];
  const std::string sent = qso.get(qso::qslSent);
  if (sent != "Y" && sent != "D" && sent != "B" && sent != "M") return;
  if (!qso.get(qso::infoField).empty()) return;
  qso.set(qso::infoField, "<QSL: " + DATETODAY(shell::settings.DateFormatCode));
}

}  // namespace zol::logtools
