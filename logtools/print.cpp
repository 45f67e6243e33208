#include <cmath>
#include <optional>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/printjob.h"
#include "logtools/qsoformat.h"
#include "logtools/state.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::logtools {

namespace {

constexpr double TOP_LINE = 0.75;

struct LogGeometry {
  double bottom, left, detailFooter, lineFooter;
};
LogGeometry logGeometry() {
  return letterPaper() ? LogGeometry{10.0, 0.75, 10.25, 10.25} : LogGeometry{10.25, 0.5, 10.25, 10.5};
}

void pageFooter(print::Document& doc, double x, double y) {
  doc.text(x + 6.15, y, "Page");
  doc.field(x + 6.7, y, print::Field::PageNumber);
  if (tools.firstPageText == "1") {
    doc.text(x + 6.9, y, "of");
    doc.field(x + 7.3, y, print::Field::PageCount);
  }
}

// The note of the QSO in the file slot, when it has one: its six lines.
std::optional<NoteRecord> noteOfQso() {
  std::int32_t number = 0;
  logbook::FINDNOTEPAD(logbook::fileSlot, number);
  if (number < 1) return std::nullopt;
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  std::string stored;
  if (!notes || !notes->read(number, stored)) return std::nullopt;
  return NoteRecord::read(stored);
}

bool printEscWaiting() { return shell::READKEYNOWAIT() == "\x1b"; }

}  // namespace

void PRINTQSODETAIL(print::Document& doc, std::int32_t n, double& y) {
  const double x = logGeometry().left;
  std::int16_t headerWanted = y == TOP_LINE ? -1 : 0;
  std::array<std::string, 3> heads;
  std::array<std::string, 4> lines;
  FORMATQSODETAIL(headerWanted, heads, lines, n);
  if (y == TOP_LINE) {
    PRINTCHARS(doc, heads[1], x, y);
    y += LINE_STEP;
    doc.line(x - 0.05, 1.0, 8.25, 1.0, 2);
    y += LINE_STEP;
    pageFooter(doc, x, logGeometry().detailFooter);
  }
  for (const std::string& line : lines) {
    PRINTCHARS(doc, line, x, y);
    y += LINE_STEP;
  }
  if (const auto note = noteOfQso()) {
    for (std::size_t i = 1; i <= NoteRecord::LINES; ++i) {
      std::string line(note->line(i));
      for (char& c : line)
        if (c == '\0') c = ' ';
      line = RTRIM(line);
      if (line.empty()) continue;
      PRINTCHARS(doc, line, x, y);
      y += LINE_STEP;
    }
  }
  doc.line(x - 0.05, y, 8.25, y, 1);
}

void PRINTQSOLINE(print::Document& doc, double& y) {
  const double x = logGeometry().left, f = logGeometry().lineFooter;
  std::int16_t headerWanted = y == TOP_LINE ? -1 : 0;
  std::string header, line;
  FORMATQSOLINE(headerWanted, header, line);
  if (y == TOP_LINE) {
    PRINTCHARS(doc, header, x, y);
    y += LINE_STEP;
    doc.line(x - 0.05, y, 8.25, y, 2);
    y += 0.05;
    doc.line(x - 0.05, f - 0.1, 8.25, f - 0.1, 2);
    pageFooter(doc, x, f);
  }
  PRINTCHARS(doc, line, x, y);
}

void PRINTLOG(std::int32_t printType) {
  auto& loop = shell::loop;
  auto& book = logbook::book;
  std::int32_t first = 1, last = book.QsoCount;
  std::string firstDate, lastDate;
  if (printType == 2) shell::ASKQSORANGE(first, last);
  if (printType == 3) shell::ASKDATERANGE(firstDate, lastDate);
  if (loop.cancelFlag) {
    loop.cancelFlag = 0;
    return;
  }
  firstDate = TRIM(firstDate);
  lastDate = TRIM(lastDate);

  shell::TIMEROFF();
  const std::optional<std::string> title = prompt::input(" Win-ZOL* print title", "Enter a TITLE for your printout:",
                                                         TRIM(shell::settings.MyCall) + " Logbook Printout");
  std::optional<std::string> firstPage;
  if (title) firstPage = prompt::input(" Win-ZOL* Print Log - PAGE NUMBER", "First PAGE NUMBER:", "1");
  shell::TIMERON();
  if (!title || !firstPage) return;
  tools.firstPageText = TRIM(*firstPage);

  std::string error;
  auto job = STARTPRINTJOB(*title, &error);
  if (!job) {
    prompt::message("Error Trying to Print\\n" + error, mb::ICONEXCLAMATION, " " + *title);
    return;
  }
  print::Document& doc = job->document;
  doc.setPageOffset(std::max(0, static_cast<int>(VAL(tools.firstPageText)) - 1));
  const print::Font font = printerFont(0, 10);
  doc.setFont(font);
  const double bottom = logGeometry().bottom;
  double limit = bottom;
  double y = TOP_LINE - LINE_STEP;
  bool cancelled = false;
  std::int32_t printed = 0;
  std::int16_t barFirst = -1;
  for (std::int32_t n = first; n <= last; ++n) {
    if (n % 50 == 0) BARGRAPH(last, n, "Printing the logbook...", barFirst);
    logbook::READQSO(n);
    const QsoRecord& qso = book.QsoBuffer[logbook::fileSlot];
    bool take = true;
    if (printType == 3) {
      const std::string date = qso.get(qso::qsoDate);
      take = date >= firstDate && date <= lastDate;
    } else if (printType == 4) {
      take = UCASE(qso.get(qso::qslSent)) == "P";
    }
    if (printEscWaiting()) {
      loop.cancelFlag = -1;
      cancelled = true;
      break;
    }
    if (!take) continue;
    ++printed;
    y += LINE_STEP;
    if (tools.DetailView && noteOfQso()) limit -= 0.5;
    if (y > limit) {
      limit = bottom;
      y = TOP_LINE;
      doc.newPage();
    }
    if (std::abs(y - TOP_LINE) < 1e-9) {
      y = TOP_LINE;
      const std::string& t = *title;
      doc.setFont(kitFont("Times New Roman", 16, 16));
      doc.text(4.25 - 0.1 * static_cast<double>(t.size() / 2), 0.5, codepage::toUtf8(t));
      doc.setFont(font);
    }
    if (tools.DetailView)
      PRINTQSODETAIL(doc, n, y);
    else
      PRINTQSOLINE(doc, y);
  }
  BARGRAPHHIDE();
  if (cancelled) loop.cancelFlag = 0;
  // No QSO in the range: no empty page goes to the printer.
  if (!cancelled && printed == 0) prompt::error("Nothing to print!");
  (void)ENDPRINTJOB(*job, cancelled || printed == 0);
  loop.tickHoldOff = 5;
}

void PRINTTEXTFILE(const std::string& title) {
  const std::string path = outputFolder() + "PRINT.TXT";
  if (!fs::isFile(path)) {
    prompt::error("Nothing to print!");
    return;
  }
  std::string content, readError;
  if (!fs::readAll(path, content, &readError)) {
    prompt::error("PRINT.TXT could not be read: " + readError);
    return;
  }
  // Blank lines and form feeds at the end print nothing: no empty page ends a report.
  const std::size_t last = content.find_last_not_of("\r\n\f ");
  content.resize(last == std::string::npos ? 0 : last + 1);
  const bool letter = letterPaper();
  const double top = letter ? 0.5 : 0.75, left = 0.25, bottom = 10.75;
  double y = top;
  shell::TIMEROFF();
  std::string error;
  auto job = STARTPRINTJOB(title, &error);
  if (!job) {
    prompt::message("DDOC Error Trying to Process File: PRINT.TXT\\n" + error, mb::ICONEXCLAMATION, " " + title);
    shell::TIMERON();
    return;
  }
  print::Document& doc = job->document;
  // The printer font chosen in the print menu (its name as the font set-up keeps it, at
  // most 40 characters); each character stands at its own step whatever the font.
  const print::Font font = kitFont(LEFT(TRIM(labelSettings.LastFont), 40), 0, 10);
  doc.setFont(font);
  bool cancelled = false;
  std::size_t at = 0;
  while (at < content.size()) {
    if (printEscWaiting()) {
      shell::loop.cancelFlag = -1;
      cancelled = true;
      break;
    }
    // A line ends at CR LF, LF or a CR alone (the data terminal's capture ends its lines so).
    std::size_t end = content.find_first_of("\r\n", at);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(at, end - at);
    at = end + (content.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    // The reports write up to 85 characters (the WAS record's ARRL column stands at 81,
    // the rules under the lists are 85 long), which the page holds; past that a line has
    // no room on the paper.
    line = line.substr(0, 85);
    const std::size_t feed = line.find('\f');
    std::erase(line, '\f');
    if (feed != 0) {
      y += LINE_STEP;
      PRINTCHARS(doc, line, left, y);
    }
    if ((y > bottom || feed != std::string::npos) && (at < content.size() || feed == 0)) {
      y = top;
      doc.newPage();
      doc.setFont(font);
    }
    if (feed == 0) {
      y += LINE_STEP;
      PRINTCHARS(doc, line, left, y);
    }
  }
  if (cancelled) shell::loop.cancelFlag = 0;
  (void)ENDPRINTJOB(*job, cancelled);
  shell::TIMERON();
}

}  // namespace zol::logtools
