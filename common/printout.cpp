#include "common/printout.h"

#include "common/basic.h"
#include "common/ini.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "common/shellsound.h"
#include "platform/files/files.h"
#include "platform/print/print.h"

namespace zol {

std::string settingsPrinter(const std::string& settingsPath) {
  return TRIM(GETINI(settingsPath, "General", "Printer", ""));
}

bool settingsPrintPreview(const std::string& settingsPath) {
  return GETINI(settingsPath, "General", "Print Preview", "ON") == "ON";
}

bool deliverPrintout(const std::string& pdfPath, const std::string& title, const std::string& printer, bool preview) {
  // A preview needs a desktop to show it on; over a plain terminal the path is told.
  const bool desktop = !fs::environment("DISPLAY").empty() || !fs::environment("WAYLAND_DISPLAY").empty();
  if (preview && desktop) {
    (void)showOnDesktop(pdfPath, "printout", " " + title);  // told where it is kept when not shown
    return true;
  }
  if (preview) {
    prompt::message("No desktop to show the printout on: it is kept as\\n" + pdfPath, mb::ICONINFORMATION, " " + title);
    return true;
  }
  if (printer.empty()) {
    prompt::message("No printer is chosen: the printout is kept as\\n" + pdfPath, mb::ICONINFORMATION, " " + title);
    return true;
  }
  std::string error;
  if (!print::sendToPrinter(printer, pdfPath, title, &error)) {
    prompt::error("The printout did not reach the printer " + printer + ":\\n" + error + "\\nIt is kept as " + pdfPath +
                  ".");
    return false;
  }
  return true;
}

}  // namespace zol
