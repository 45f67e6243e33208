#include "logbook/viewer.h"

#include "logbook/logfiles_ui.h"
#include "logbook/state.h"

namespace zol::logbook {

void VIEWLOGBOOK() { ui::showMessage("The logbook viewer is not available in this version.", 0, " View logbook"); }

void EDITQSONUMBER(const std::string&, std::int32_t&) {
  QsoBuffer[scratchSlot] = QsoBuffer[screenSlot];
  EditFoundCount = -1;
  ui::showMessage("Editing logged QSOs is not available in this version.", 0, " Edit log");
}

}  // namespace zol::logbook
