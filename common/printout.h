// What becomes of a finished printout (a PDF file), the same for every program of the
// suite: with Print Preview on it is shown in the desktop's viewer (over a plain terminal,
// where no viewer can show it, its path is told); otherwise it goes to the CUPS printer
// chosen in the printer set-up, or, with none chosen, it stays where it is and its path
// is told.
#pragma once

#include <string>

namespace zol {

// The printer of the printer set-up in a settings file ([General] "Printer"; empty: none).
std::string settingsPrinter(const std::string& settingsPath);
// Print Preview of a settings file ([General] "Print Preview", on unless "OFF").
bool settingsPrintPreview(const std::string& settingsPath);

// Shows, prints or keeps the PDF at `pdfPath` (a job named `title` for the printer).
// False, with the reason told to the operator, when the printer did not take it.
[[nodiscard]] bool deliverPrintout(const std::string& pdfPath, const std::string& title, const std::string& printer,
                                   bool preview);

}  // namespace zol
