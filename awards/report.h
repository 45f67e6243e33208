// The reports of the awards: text lines of at most 80 characters written into PRINT.TXT
// of the Output folder (open under the report file number while it is written), a form
// feed line for each new page, and the file printed under a title at the end.
#pragma once

#include <string>

namespace zol::awards {

// Closes the report file when it is open and opens Output/PRINT.TXT anew for output
// under the report file number (an older PRINT.TXT is replaced when the report is done).
void OPENPRINTFILE();

// A report under way: OPENPRINTFILE at its start.
class Report {
 public:
  // A new report (OPENPRINTFILE), or the lines that follow in the report already open.
  explicit Report(bool open = true);
  // A line as it stands; a line whose text begins at `column` (1-based); an empty line.
  void line(const std::string& text = "");
  void at(int column, const std::string& text);
  // A line holding a form feed: a new page.
  void formFeed();
  // Ends the report; false (told to the operator) when PRINT.TXT could not be written.
  [[nodiscard]] bool close();

 private:
  bool ok_ = true;
};

// PRINT.TXT printed under a title by the printing of the program; until that is linked
// the report stays in the Output folder.
void printReport(const std::string& title);

}  // namespace zol::awards
