// The dedicated label printer: the layout file, the label pages drawn at its dot
// positions, the set-up that names the printer and its paper, and the job that sends one
// page a label to the CUPS queue.
#include "logtools/labelprinter.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/basic.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/labeltext.h"
#include "logtools/logtools.h"
#include "logtools/printjob.h"
#include "logtools/state.h"
#include "lookup/state.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "platform/print/print.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::logtools {

namespace {

using logbook::book;

// A layout value: whole dots, kept within what a label of any printer can hold.
int dots(const IniDocument& ini, std::string_view section, const std::string& key, int fallback) {
  const std::string text = ini.get(section, key, "");
  if (TRIM(text).empty()) return fallback;
  return static_cast<int>(std::clamp(VAL(text), -100000.0, 100000.0));
}

LabelFontSpec fontOf(const IniDocument& ini, std::string_view section, const std::string& suffix, LabelFontSpec font) {
  font.name = TRIM(ini.get(section, "FontName_" + suffix, font.name));
  font.size = std::clamp(dots(ini, section, "FontSize_" + suffix, font.size), 0, 200);
  font.attr = dots(ini, section, "FontAttr_" + suffix, font.attr);
  return font;
}

LabelFrame frameOf(const IniDocument& ini, std::string_view section, LabelFrame f) {
  f.boxX1 = dots(ini, section, "BoxX1", f.boxX1);
  f.boxY1 = dots(ini, section, "BoxY1", f.boxY1);
  f.boxX2 = dots(ini, section, "BoxX2", f.boxX2);
  f.boxY2 = dots(ini, section, "BoxY2", f.boxY2);
  f.boxCorners = dots(ini, section, "BoxCorners", f.boxCorners);
  f.lineX1 = dots(ini, section, "LineX1", f.lineX1);
  f.lineY1 = dots(ini, section, "LineY1", f.lineY1);
  f.lineX2 = dots(ini, section, "LineX2", f.lineX2);
  f.lineY2 = dots(ini, section, "LineY2", f.lineY2);
  return f;
}


}  // namespace

LabelPrinterLayout LabelPrinterLayout::read(const IniDocument& ini) {
  LabelPrinterLayout l;
  constexpr std::string_view S = "LABELSETUP", M = "MULTILABELSETUP";
  l.printerName = TRIM(ini.get(S, "PrinterName", ""));
  l.labelType = dots(ini, S, "LabelType", 0);
  l.labelOrientation = dots(ini, S, "LabelOrientation", 2);
  for (std::size_t i = 0; i < l.columnX.size(); ++i) l.columnX[i] = dots(ini, S, "Column" + std::to_string(i + 1) + "X", 0);
  for (std::size_t i = 0; i < l.xOffset.size(); ++i) l.xOffset[i] = dots(ini, S, "XOffset" + std::to_string(i + 1), 0);
  for (std::size_t i = 0; i < l.lineY.size(); ++i) l.lineY[i] = dots(ini, S, "Line" + std::to_string(i + 1) + "Y", 0);
  l.frame = frameOf(ini, S, l.frame);
  l.callsignFont = fontOf(ini, S, "Callsign", {});
  l.captionsFont = fontOf(ini, S, "QSODataLabels", {});
  l.dataFont = fontOf(ini, S, "QSOData", {});
  l.commentFont = fontOf(ini, S, "Comment", {});
  l.printedByFont = fontOf(ini, S, "PrintedBy", {});
  l.textQslReceived = ini.get(S, "Text_QSLReceived", "");
  l.textQslNotReceived = ini.get(S, "Text_QSLNotReceived", "");
  l.textSwlCard = ini.get(S, "Text_SWLCard", "");
  l.textAlternate = ini.get(S, "Text_Alternate", "");
  Multi& m = l.multi;
  for (std::size_t i = 0; i < m.columnX.size(); ++i)
    m.columnX[i] = dots(ini, M, "Column" + std::to_string(i + 1) + "X", m.columnX[i]);
  for (std::size_t i = 0; i < m.lineY.size(); ++i) m.lineY[i] = dots(ini, M, "Line" + std::to_string(i + 1) + "Y", m.lineY[i]);
  m.frame = frameOf(ini, M, m.frame);
  m.dataFont = fontOf(ini, M, "MultiQSOData", m.dataFont);
  return l;
}

std::string labelPrinterLayoutPath() {
  return fs::resolve(programFolder() + TRIM(logtools::labelSettings.DedicatedLabelPrinter) + ".INI");
}

std::pair<std::string, std::string> equipmentOf(const std::string& trackCode) {
  const std::string code = codepage::toUtf8(TRIM(trackCode));
  if (code.empty()) return {};
  const IniDocument ini = readIniDocument(fs::resolve(programFolder() + "EQUIPMENT.INI"));
  for (const IniDocument::Entry& e : ini.entries())
    if (e.isSection && IEQUALS(codepage::utf8OrLatin1(e.name), code))
      return {codepage::utf8OrLatin1(ini.get(e.name, "RIG", "")), codepage::utf8OrLatin1(ini.get(e.name, "ANT", ""))};
  return {};
}

namespace {

// ---- label pages ----

// The pages of one job: a label a page, positions in the printer's dots.
class LabelPages {
 public:
  LabelPages(print::Document& document, double dpi) : document_(document), dpi_(dpi) {}
  int count() const { return pages_; }
  void begin() {
    if (pages_++ > 0) document_.newPage();
  }
  void font(const LabelFontSpec& spec, int extraStyle = 0) {
    document_.setFont(kitFont(codepage::toUtf8(TRIM(spec.name)), spec.attr + extraStyle, spec.size > 0 ? spec.size : 10));
  }
  void text(int x, int y, const std::string& oem) { utf8Text(x, y, codepage::toUtf8(oem)); }
  void utf8Text(int x, int y, const std::string& utf8) {
    if (!utf8.empty()) document_.text(inches(x), inches(y), utf8);
  }
  // The box drawn 4 dots wide, the rule 2.
  void frame(const LabelFrame& f) {
    document_.roundedBox(inches(f.boxX1), inches(f.boxY1), inches(f.boxX2), inches(f.boxY2), inches(f.boxCorners) / 2,
                         points(4));
    document_.line(inches(f.lineX1), inches(f.lineY1), inches(f.lineX2), inches(f.lineY2), points(2));
  }

 private:
  double inches(int d) const { return d / dpi_; }
  double points(int d) const { return d * 72.0 / dpi_; }
  print::Document& document_;
  double dpi_;
  int pages_ = 0;
};

// What a single-QSO label shows of its QSO: the logbook's texts, RIG and ANT in UTF-8.
struct QslData {
  std::string callsignLine, date, mode, modeCaption = "MODE:", time, frequency, report, power, rig, ant, comment;
};

std::string printedByText(const std::string& operatorCall, const LabelPrinterLayout& layout) {
  if (!logtools::labelSettings.WinZolOnLabels) return layout.textAlternate;
  return labelPrintedByLine() + "      73 DE " + operatorCall;
}

std::string expanded(std::string text, int slot) {
  expandLabelMacros(text, slot);
  return TRIM(text);
}

std::string operatorOf(const QsoRecord& q) {
  const std::string op = TRIM(q.get(qso::operatorCall));
  return op.empty() ? TRIM(shell::settings.MyCall) : op;
}

QslData qslData(const QsoRecord& q, int slot, const LabelPrinterLayout& layout) {
  QslData d;
  d.callsignLine = labelCallsignLine(q, "");
  d.date = labelDateText(q);
  d.mode = labelModeText(q.fullMode());
  if (labelSatellite(q)) {
    d.modeCaption = UCASE(labelTrackWord(q, 0)) + ":";
    d.mode = labelModeText(labelTrackWord(q, 1));
  }
  d.time = labelTimeText(q);
  d.frequency = TRIM(q.get(qso::frequency));
  d.report = TRIM(q.get(qso::reportSent));
  d.power = TRIM(q.get(qso::power)) + " W";
  std::tie(d.rig, d.ant) = equipmentOf(q.get(qso::trackField));
  const std::string rcvd = UCASE(TRIM(q.get(qso::qslRcvd)));
  const bool received = rcvd == "Y" || rcvd == "A" || rcvd == "C" || rcvd == "M";
  d.comment = UCASE(expanded(received ? layout.textQslReceived : layout.textQslNotReceived, slot));
  return d;
}

void drawQsl(LabelPages& pages, const LabelPrinterLayout& l, const QslData& d, const std::string& printedBy) {
  const auto& c = l.columnX;
  const auto& o = l.xOffset;
  const auto& y = l.lineY;
  pages.begin();
  pages.frame(l.frame);
  pages.font(l.callsignFont);
  pages.text(c[0], y[0], d.callsignLine);
  pages.font(l.captionsFont);
  pages.text(c[0], y[1], "ON:");
  pages.text(c[2], y[1], d.modeCaption);
  pages.text(c[0], y[2], "UTC:");
  pages.text(c[1], y[2], "MHz:");
  pages.text(c[2], y[2], "RST:");
  pages.text(c[0], y[3], "PWR:");
  pages.text(c[1], y[3], "RIG:");
  pages.text(c[2], y[3], "ANT:");
  pages.font(l.commentFont);
  pages.text(c[0], y[4], d.comment);
  pages.font(l.printedByFont);
  pages.text(c[0], y[5], printedBy);
  pages.font(l.dataFont);
  pages.text(c[0] + o[0], y[1], d.date);
  pages.text(c[2] + o[3], y[1], d.mode);
  pages.text(c[0] + o[0], y[2], d.time);
  pages.text(c[1] + o[1], y[2], d.frequency);
  pages.text(c[2] + o[2], y[2], d.report);
  pages.text(c[0] + o[0], y[3], d.power);
  pages.utf8Text(c[1] + o[1], y[3], d.rig);
  pages.utf8Text(c[2] + o[2], y[3], d.ant);
}

// The single-QSO label of the QSO in a slot.
void qslPage(LabelPages& pages, const LabelPrinterLayout& l, int slot) {
  const QsoRecord& q = logbook::slotQso(slot);
  drawQsl(pages, l, qslData(q, slot, l), printedByText(operatorOf(q), l));
}

// How the last two lines of an address page stand: the address of a station drawn up
// from the layout's lines 5 and 6 (as the SWL label's last lines), the sample address of
// the test label on them.
enum class AddressLines { Raised, OnLayout };

// An address page: line 1 in the captions font, lines 2 to 5 in the data font.
void addressPage(LabelPages& pages, const LabelPrinterLayout& l, const std::array<std::string, 5>& lines,
                 AddressLines lastLines = AddressLines::Raised) {
  const auto& c = l.columnX;
  const auto& y = l.lineY;
  auto clean = [](std::string text) {
    std::erase(text, '\0');  // a line no callbook source wrote
    return RTRIM(text);
  };
  pages.begin();
  pages.font(l.captionsFont);
  pages.text(c[0], y[1], clean(lines[0]));
  pages.font(l.dataFont);
  const bool raised = lastLines == AddressLines::Raised;
  const int rows[] = {y[2], y[3], raised ? y[4] - 10 : y[4], raised ? y[5] - 12 : y[5]};
  for (std::size_t i = 1; i < lines.size(); ++i) pages.text(c[0], rows[i - 1], clean(lines[i]));
}

void swlPage(LabelPages& pages, const LabelPrinterLayout& l, int slot, const std::string& swlCall) {
  const QsoRecord& q = logbook::slotQso(slot);
  const QslData d = qslData(q, slot, l);
  const auto& c = l.columnX;
  const auto& o = l.xOffset;
  const auto& y = l.lineY;
  const std::string call = TRIM(q.get(qso::callsign));
  pages.begin();
  pages.frame(l.frame);
  pages.font(l.callsignFont);
  pages.text(c[0], y[0], "To SWL:  " + swlCall);
  pages.font(l.captionsFont);
  pages.text(c[0], y[1],
             labelSatellite(q) ? "Confirming my " + UCASE(labelTrackWord(q, 0)) + " QSO with " + call
                               : "Confirming my QSO with " + call);
  const int pwr = y[4] - 10;
  // The satellite stands in the line above: the mode keeps its caption.
  pages.text(c[0], y[2], "ON:");
  pages.text(c[2], y[2], "MODE:");
  pages.text(c[0], y[3], "UTC:");
  pages.text(c[1], y[3], "MHz:");
  pages.text(c[2], y[3], "RST:");
  pages.text(c[0], pwr, "PWR:");
  pages.text(c[1], pwr, "RIG:");
  pages.text(c[2], pwr, "ANT:");
  pages.font(l.dataFont);
  pages.text(c[0] + o[0], y[2], d.date);
  pages.text(c[2] + o[3], y[2], d.mode);
  pages.text(c[0] + o[0], y[3], d.time);
  pages.text(c[1] + o[1], y[3], d.frequency);
  pages.text(c[2] + o[2], y[3], d.report);
  pages.text(c[0] + o[0], pwr, d.power);
  pages.utf8Text(c[1] + o[1], pwr, d.rig);
  pages.utf8Text(c[2] + o[2], pwr, d.ant);
  pages.font(l.commentFont);
  pages.text(c[0], y[5] - 12, expanded(l.textSwlCard, slot));
}

void testPages(LabelPages& pages, const LabelPrinterLayout& l) {
  QslData d;
  d.callsignLine = "TestCall  VIA  TestManager";
  d.comment = "+++ THIS IS A TEST LABEL ONLY +++";
  d.date = "01-Jan-1970";
  d.mode = "USB";
  d.time = "00:01";
  d.frequency = "14.153";
  d.report = "42";
  d.power = "5 W";
  d.rig = "FT-7";
  d.ant = "Dipole";
  drawQsl(pages, l, d, printedByText(LABEL_SAMPLE_ADDRESS[0], l));
  if (tools.AddressLabelsMode > 0) addressPage(pages, l, LABEL_SAMPLE_ADDRESS, AddressLines::OnLayout);
}

// The multi-QSO label for the QSO number n (in the file slot): the unlabelled QSOs of its
// callsign from n on, at most three; one page for them when there are more than one,
// and they are marked "P". A satellite QSO ends the gathering without a label.
void multiPage(LabelPages& pages, const LabelPrinterLayout& l, std::int32_t n, std::int16_t printType) {
  const QsoRecord first = logbook::slotQso(logbook::fileSlot);
  const std::string call = PADRIGHT(first.get(qso::callsign), 12).substr(0, 12);
  std::vector<std::int32_t> numbers;
  std::vector<std::array<std::string, 5>> rows;
  std::string manager;
  bool satellite = false;
  for (std::int32_t m = n; m <= book.QsoCount; ++m) {
    const auto& entry = book.CallIndex[static_cast<std::size_t>(m)];
    if (entry.callsign() != call || entry.mark() == 'P') continue;
    logbook::READQSO(m);
    const QsoRecord& q = logbook::slotQso(logbook::fileSlot);
    if (q.isDeleted()) continue;
    if (printType == 1004 && UCASE(TRIM(q.get(qso::qslSent))) != "P") continue;
    if (labelSatellite(q)) {
      satellite = true;
      break;
    }
    if (numbers.size() == 3) break;
    numbers.push_back(m);
    if (TRIM(q.get(qso::qslVia)).size() >= 3) manager = TRIM(q.get(qso::qslVia));
    rows.push_back({TRIM(labelDateText(q)), labelTimeText(q), labelFrequencyText(q.get(qso::frequency)),
                    LEFT(q.get(qso::reportSent), 3), labelModeText(q.fullMode())});
  }
  logbook::slotQso(logbook::fileSlot) = first;
  tools.multiQsoCount = satellite ? 1 : static_cast<std::int32_t>(numbers.size());
  if (satellite || numbers.size() < 2) return;
  for (std::int32_t m : numbers) book.CallIndex[static_cast<std::size_t>(m)].setMark('P');
  const auto& c = l.multi.columnX;
  const auto& y = l.multi.lineY;
  pages.begin();
  pages.frame(l.multi.frame);
  pages.font(l.callsignFont);
  pages.text(c[0], y[0], labelCallsignLine(first, manager));
  pages.font(l.multi.dataFont, 1);
  const char* const captions[] = {"DATE", "UTC", "MHz", "RST", "MODE"};
  for (std::size_t i = 0; i < 5; ++i) pages.text(c[i], y[1], captions[i]);
  pages.font(l.multi.dataFont);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t i = 0; i < 5; ++i) pages.text(c[i], y[2 + r], rows[r][i]);
  pages.font(l.printedByFont);
  pages.text(c[0], y[5],
             logtools::labelSettings.WinZolOnLabels ? printedByText(operatorOf(first), l)
                                            : expanded(RTRIM(logtools::labelSettings.LabelComment), logbook::fileSlot));
}

// ---- the set-up of a new printer ----

const char* const SETUP_TITLE = " Set up a dedicated label printer";

// Names the printer, its paper and the orientation in the layout file; false when the
// operator stopped (what was chosen so far stays written).
// The layout file is named as it is spelt: on a file system that tells capitals from small
// letters its upper-case form names no file.
bool setUpPrinter(LabelPrinterLayout& layout, const std::string& path) {
  auto store = [&](const std::string& key, const std::string& value) {
    (void)storeSetting(path, "LABELSETUP", key, value);  // a failure is told; the job goes on with the choice
  };
  prompt::message(
      "Win-ZOL* has not yet assigned a dedicated label printer.\\n\\nIn the next dialog, please select the printer "
      "you'd like\\nto designate as your DEDICATED LABEL PRINTER.",
      mb::ICONINFORMATION, SETUP_TITLE);
  std::string error;
  const std::vector<std::string> names = print::printers(&error);
  if (names.empty()) {
    prompt::error("No printer is set up on this computer" + (error.empty() ? std::string() : " (" + error + ")") + ".");
    return false;
  }
  const int chosen = prompt::choose("Select the DEDICATED LABEL PRINTER:", " Win-ZOL* label(s)", names);
  if (chosen < 1 || chosen > static_cast<int>(names.size())) return false;
  layout.printerName = names[static_cast<std::size_t>(chosen - 1)];
  store("PrinterName", layout.printerName);

  prompt::message("Next, Win-ZOL* needs to know what paper type your printer expects\\ninstructions to print on. "
                  "\\n\\nThis one can be a bit tricky, and you may have to go back and change\\nit later (just delete "
                  "the LabelType=xxx line in the\\n" +
                      path +
                      "\\nfile and then re-run this routine.\\n\\nIn the next dialog, you'll see a list of the paper "
                      "types supported by\\nyour printer, allowing you to select the desired paper type. The paper"
                      "types listed are those reported available by the printer's driver program.",
                  mb::ICONINFORMATION, SETUP_TITLE);
  const std::vector<print::Media> media = print::printerMedia(layout.printerName, &error);
  if (media.empty()) {
    prompt::error(error);
    return false;
  }
  std::vector<std::string> items;
  for (const print::Media& m : media)
    items.push_back(m.name.empty() ? std::string("999 = [UNDEFINED]") : std::to_string(m.number) + " = " + m.name);
  const int paper =
      prompt::choose("Select paper type as supported by the " + UCASE(layout.printerName) + ":", SETUP_TITLE, items);
  if (paper < 1 || paper > static_cast<int>(items.size())) return false;
  const int number = static_cast<int>(VAL(items[static_cast<std::size_t>(paper - 1)]));
  if (number == 999 || number < 1) return false;
  layout.labelType = number;
  store("LabelType", std::to_string(number));

  const Answer landscape = prompt::ask(" Print labels in LANDSCAPE orientation ", mb::YESNOCANCEL, mb::ICONQUESTION);
  if (landscape == Answer::Cancel) return false;
  layout.labelOrientation = landscape == Answer::Yes ? 2 : 1;
  store("LabelOrientation", std::to_string(layout.labelOrientation));
  return true;
}

// A page that holds the layout's boxes and rules, for a printer that names no paper.
print::Paper pageOfLayout(const LabelPrinterLayout& l, double dpi) {
  int width = 0, height = 0;
  for (const LabelFrame* f : {&l.frame, &l.multi.frame}) {
    width = std::max({width, f->boxX1, f->boxX2, f->lineX1, f->lineX2});
    height = std::max({height, f->boxY1, f->boxY2, f->lineY1, f->lineY2});
  }
  return print::Paper{std::max(1.0, (width + 20) / dpi), std::max(0.5, (height + 20) / dpi)};
}

void clearMarks() {
  for (std::int32_t n = 1; n <= book.QsoCount; ++n)
    if (book.CallIndex[static_cast<std::size_t>(n)].mark() == 'P') book.CallIndex[static_cast<std::size_t>(n)].setMark(' ');
}

bool escWaiting() { return shell::READKEYNOWAIT() == "\x1b"; }

// The QSO on the logging screen, when it is the one whose label was printed, is marked as
// sent: direct or through the bureau. The label box's copy of it (the file slot) takes the
// letter too, as the box hands that copy back to the screen. A label of the last logged
// QSO leaves the new QSO being entered as it is.
void markSentOnScreen(const QsoRecord& printed) {
  QsoRecord& screen = logbook::slotQso(logbook::screenSlot);
  const std::string sent = UCASE(TRIM(screen.get(qso::qslSent)));
  if (TRIM(screen.get(qso::callsign)) != TRIM(printed.get(qso::callsign)) || (sent != "P" && sent != "N")) return;
  const std::string via = UCASE(TRIM(screen.get(qso::qslVia)));
  screen.set(qso::qslSent, via == "DCT" || via == "DIRECT" ? "D" : "B");
  QsoRecord& box = logbook::slotQso(logbook::fileSlot);
  if (TRIM(box.get(qso::callsign)) == TRIM(printed.get(qso::callsign))) box.set(qso::qslSent, screen.get(qso::qslSent));
  if (shell::qslRowsShown()) MHPRNTNT(std::string(screen.raw(qso::qslSent)), 18, 12, shell::colours.mainColor);
}

}  // namespace

int printOnLabelPrinter(std::int16_t printType) {
  auto& loop = shell::loop;
  auto& t = tools;
  const auto& s = logtools::labelSettings;
  loop.cancelFlag = 0;

  // The QSOs of the job.
  std::int32_t first = 1, last = book.QsoCount;
  std::string firstDate, lastDate;
  if (printType == 1002) shell::ASKQSORANGE(first, last);
  if (printType == 1003) shell::ASKDATERANGE(firstDate, lastDate);
  if (loop.cancelFlag) {
    loop.cancelFlag = 0;
    return 0;
  }
  firstDate = TRIM(firstDate);
  lastDate = TRIM(lastDate);
  first = std::max<std::int32_t>(first, 1);
  last = std::min(last, book.QsoCount);

  const std::string path = labelPrinterLayoutPath();
  LabelPrinterLayout layout = LabelPrinterLayout::read(readIniDocument(path));
  if ((layout.printerName.empty() || layout.labelType == 0) && !setUpPrinter(layout, path)) return 0;

  const bool test = UCASE(layout.printerName) == "TEST";
  if (!test) {
    std::string why;
    const std::vector<std::string> known = print::printers(&why);
    if (std::find(known.begin(), known.end(), layout.printerName) == known.end()) {
      prompt::error("Unable to look up printer " + layout.printerName + ".\\nAborting print job." +
                    (why.empty() ? std::string() : "\\n" + UCASE(LEFT(why, 1)) + why.substr(1) + "."));
      return 0;
    }
  }

  // The document: one page a label, on the paper chosen, at the printer's resolution.
  const QsoRecord current = logbook::slotQso(logbook::fileSlot);
  std::string callsign;
  if (printType >= 1005) callsign = TRIM(current.get(qso::callsign));
  if (printType == 1005) callsign.clear();
  if (printType == 1004) callsign = TRIM(t.stationFilter);
  std::string title = callsign.empty() ? "Win-ZOL* QSL/SWL labels" : "Win-ZOL* QSL/SWL label - " + callsign;
  if (printType == 1007 && t.AddressLabelsMode == 1) title = "Win-ZOL* address label(s)";
  const double dpi = test ? 300.0 : print::printerResolution(layout.printerName);
  // A paper the printer no longer lists (and the printer TEST) gives a page that holds
  // the layout as it is drawn.
  print::Paper paper = pageOfLayout(layout, dpi);
  bool landscape = paper.width > paper.height;
  if (!test)
    for (const print::Media& m : print::printerMedia(layout.printerName))
      if (m.number == layout.labelType) {
        paper = m.size;
        landscape = layout.labelOrientation == 2;
      }
  print::Document document(title, paper, landscape);
  LabelPages pages(document, dpi);

  bool cancelled = false;
  bool marked = false;
  bool sentOnScreen = false;
  if (printType >= 1001 && printType <= 1004) {
    const std::string filter = UCASE(TRIM(t.stationFilter));
    MOUSEHOURGLASS();
    shell::TIMEROFF();
    for (std::int32_t n = first; n <= last && !cancelled; ++n) {
      logbook::READQSO(n);
      const QsoRecord& q = logbook::slotQso(logbook::fileSlot);
      if (q.isDeleted()) continue;
      if (printType == 1003 && (q.get(qso::qsoDate) < firstDate || q.get(qso::qsoDate) > lastDate)) continue;
      if (printType == 1004 &&
          (UCASE(TRIM(q.get(qso::qslSent))) != "P" || (!filter.empty() && UCASE(TRIM(q.get(qso::callsign))) != filter)))
        continue;
      auto& entry = book.CallIndex[static_cast<std::size_t>(n)];
      // A QSO that an earlier multi-QSO label took gets nothing more.
      if (s.MultiQsoLabels && entry.mark() != 'P') multiPage(pages, layout, n, printType);
      if (entry.mark() != 'P') {
        qslPage(pages, layout, logbook::fileSlot);
        entry.setMark('P');
      }
      marked = marked || entry.mark() == 'P';
      if (escWaiting()) cancelled = true;
    }
    MOUSEARROW();
    shell::TIMERON();
    logbook::slotQso(logbook::fileSlot) = current;
  } else if (printType == 1005) {
    testPages(pages, layout);
  } else if (printType == 1006) {
    if (!TRIM(t.swlCallsign).empty()) swlPage(pages, layout, logbook::fileSlot, TRIM(t.swlCallsign));
    t.swlCallsign.clear();
  } else if (printType == 1007) {
    if (t.AddressLabelsMode == 1) {
      const std::optional<std::string> answer =
          prompt::input(" Win-ZOL* Label Print - How many labels?", "Number of address labels to print:",
                        t.labelCountAnswer.empty() ? "1" : t.labelCountAnswer);
      if (!answer) return 0;
      t.labelCountAnswer = TRIM(*answer);
      const int copies = std::clamp(static_cast<int>(VAL(t.labelCountAnswer)), 1, 999);
      for (int i = 0; i < copies; ++i) addressPage(pages, layout, lookup::result.addressLines);
    } else {
      qslPage(pages, layout, logbook::fileSlot);
      sentOnScreen = true;
      if (t.AddressLabelsMode == 2) addressPage(pages, layout, lookup::result.addressLines);
    }
  }

  // The end: the pages go to the printer (those drawn before an Esc too), or for the
  // printer TEST nowhere.
  bool printed = false;
  if (pages.count() > 0) {
    std::string error;
    const std::string pdf = printoutPath(title);
    if (!fs::makeDirectories(outputFolder(), &error) || !document.writePdf(pdf, &error)) {
      prompt::error("The labels could not be written to " + pdf + ":\\n" + error);
    } else if (!test && !print::sendToPrinter(layout.printerName, pdf, title, &error)) {
      prompt::error("The labels did not reach the printer " + layout.printerName + ":\\n" + error);
    } else {
      t.lastPdfPath = pdf;
      printed = !test;
    }
  }
  if (test)
    prompt::message("Printername: TEST\\nzMethod/XQAddress: " + std::to_string(printType) + " / " +
                        std::to_string(t.AddressLabelsMode),
                    mb::ICONINFORMATION, "PRINT ROUTINE ABORTED");
  if (printed && sentOnScreen) markSentOnScreen(current);
  if (printed && marked && !cancelled) {
    std::int32_t from = 1;
    std::int16_t type = printType;
    UPDATEQSLSENT(from, type);
  }
  // Only the jobs of several QSOs mark them; a single label leaves the marks of a search
  // that prints its matches one by one as they are.
  if (printType <= 1004) clearMarks();
  loop.cancelFlag = 0;
  return printed ? pages.count() : 0;
}

}  // namespace zol::logtools
