#include "common/basic.h"
#include "common/dates.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "shell/state.h"

namespace zol::logtools {

void SEARCHLOG(int) {
  if (showSearchMessage) showSearchMessage("The logbook search is not available in this version.", " Search");
}

void CLEARUPPERBOX() {
  FILLIT(28, 50, 2, 5, shell::mainColor);
  MHPRNTNT(std::string(22, '\xC4'), 3, 28, shell::mainColor);
  MHPRNTNT(std::string(24, ' '), 11, 58, shell::mainColor);
}

void STAMPQSLDATE(int slot) {
  if (!shell::StoreQslSentDate || slot < 0 || slot >= logbook::QSO_SLOTS) return;
  QsoRecord& qso = logbook::QsoBuffer[static_cast<std::size_t>(slot)];
  const std::string sent = qso.get(qso::qslSent);
  if (sent != "Y" && sent != "D" && sent != "B" && sent != "M") return;
  if (!qso.get(qso::infoField).empty()) return;
  qso.set(qso::infoField, "<QSL: " + DATETODAY(shell::DateFormatCode));
}

}  // namespace zol::logtools
