/*
 * Writes award reports into PRINT.TXT of the output folder under the shared report file number.
 * OPENPRINTFILE reopens the file, Report appends lines and remembers whether each one printed,
 * close checks that and the file, and printReport passes the finished file to the linked printing
 * routine when one is set.
 */
#include "awards/report.h"

#include "shell/links.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "platform/files/text_file.h"

namespace zol::awards {

void OPENPRINTFILE() {
  CLOSEFILE(PRINT_FILE);
  std::string why;
  if (!OPENTEXT(PRINT_FILE, outputFolder() + "PRINT.TXT", fs::TextFile::Mode::Output, &why))
    prompt::error("Could not open the report file " + outputFolder() + "PRINT.TXT.\\n" + why);
}

Report::Report(bool open) {
  if (open) OPENPRINTFILE();
}

void Report::line(const std::string& text) {
  fs::TextFile* f = TEXTFILE(PRINT_FILE);
  // Once a print fails or the file is not open, ok_ stays false for the rest of the report, and
  // close then tells the operator.
  ok_ = f && f->print(text) && ok_;
}

// Column 1 or below gets no indent; column 5 gets four blanks.
void Report::at(int column, const std::string& text) { line(std::string(static_cast<std::size_t>(column > 1 ? column - 1 : 0), ' ') + text); }

void Report::formFeed() { line("\f"); }

bool Report::close() {
  const bool open = FILEISOPEN(PRINT_FILE);
  const bool closed = CLOSEFILE(PRINT_FILE);
  if (!ok_ || !open || !closed) {
    prompt::error("Could not write the report file " + outputFolder() + "PRINT.TXT.");
    return false;
  }
  return true;
}

void printReport(const std::string& title) {
  if (shell::links.printTextFile) shell::links.printTextFile(title);
}

}  // namespace zol::awards
