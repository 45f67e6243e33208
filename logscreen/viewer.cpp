#include "logscreen/viewer.h"

#include "common/prompt.h"
#include "logbook/state.h"
#include "logscreen/state.h"

namespace zol::logscreen {

void VIEWLOGBOOK() { prompt::message("The logbook viewer is not available in this version.", mb::OK, " View logbook"); }

void EDITQSONUMBER(const std::string&, std::int32_t&) {
  logbook::book.QsoBuffer[logbook::scratchSlot] = logbook::book.QsoBuffer[logbook::screenSlot];
  screen.EditFoundCount = -1;
  prompt::message("Editing logged QSOs is not available in this version.", mb::OK, " Edit log");
}

}  // namespace zol::logscreen
