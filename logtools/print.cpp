#include "common/prompt.h"
#include "logtools/logtools.h"

namespace zol::logtools {

void PRINTLOG(std::int32_t) {
  prompt::message("Printing the logbook is not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " Print Logbook");
}

void PRINTLABELS(std::int16_t) {
  prompt::message("Printing labels is not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " Print Labels");
}

void LABELFORCALL() {
  prompt::message("The QSL and address labels are not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " LABELS");
}

}  // namespace zol::logtools
