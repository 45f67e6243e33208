#include "common/files.h"
#include "common/prompt.h"
#include "logtools/logtools.h"
#include "platform/files/files.h"

namespace zol::logtools {

void PRINTLOG(std::int32_t) {
  prompt::message("Printing the logbook is not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " Print Logbook");
}

void PRINTLABELS(std::int16_t) {
  prompt::message("Printing labels is not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " Print Labels");
}

void PRINTTEXTFILE(const std::string& title) {
  const std::string path = outputFolder() + "PRINT.TXT";
  if (!fs::isFile(path)) {
    prompt::message("Nothing to print!", mb::ICONINFORMATION, " " + title);
    return;
  }
  prompt::message("Printing is not part of this version of Win-ZOL* yet.\\nThe report is in " + path + ".",
                  mb::ICONINFORMATION, " " + title);
}

void LABELFORCALL() {
  prompt::message("The QSL and address labels are not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " LABELS");
}

}  // namespace zol::logtools
