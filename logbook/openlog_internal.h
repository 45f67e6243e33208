// Between the logbook-file routines: how an opening ended.
#pragma once

namespace zol::logbook {

enum class OpenResult {
  Opened,    // files 1 and 9 are open on the logbook
  Replaced,  // the file was refused and the operator made another logbook current
  Failed     // the file was refused and the operator chose none
};
OpenResult openLogbookFiles();

}  // namespace zol::logbook
