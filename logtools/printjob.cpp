#include "logtools/printjob.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/basic.h"
#include "common/dialogs.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/printout.h"
#include "common/prompt.h"
#include "logtools/state.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "shell/state.h"

namespace zol::logtools {

namespace {

bool isSingleLabelType(int type) { return type == 1 || type == 2 || (type >= 16 && type <= 18); }

// A file name of the title's letters and digits.
std::string pdfName(const std::string& title) {
  std::string name;
  for (unsigned char c : title) {
    if (name.size() >= 60) break;
    if (std::isalnum(c) || c == '-' || c == '_')
      name += static_cast<char>(c);
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return (name.empty() ? std::string("Printout") : name) + ".pdf";
}

const char* const NO_PRINTER = "(No printer: keep the PDF in the Output folder)";

}  // namespace

std::string printoutPath(const std::string& title) { return outputFolder() + pdfName(title); }

bool letterPaper() { return shell::settings.LabelPaperCode == 50; }

namespace {

// A label type's sheet as DDOCML.INI gives it, and, when the file does not define it as
// the type needs, why: the CUSTOM sheet is the file's alone (its section with "across",
// "down", "labelwidth" and "labelheight"), and a measure or count given that is no number
// within any paper is no measure the operator can mean. A single label's page, and the
// CUSTOM page, not given are the defaults. `sheet` holds the defaults for what the file
// does not give or gives wrong.
struct IniSheet {
  print::LabelSheet sheet;
  std::string why;
};

IniSheet iniSheetOf(int type) {
  const print::LabelSheet builtIn = print::labelSheet(type, letterPaper() ? print::LETTER : print::A4);
  const bool single = isSingleLabelType(type);
  const std::string section = labelNameOf(type);
  // A type no menu item sets (a style written by hand) names no label: its labels would
  // go on a sheet the operator never chose.
  if (section.empty())
    return {builtIn, "There is no label type " + std::to_string(type) + ": choose one in Label Setup (Size)."};
  if (!single && type != 19) return {builtIn, ""};
  const std::string path = programFolder() + "DDOCML.INI";
  const std::string file = fs::resolve(path);
  const IniDocument ini = readIniDocument(file);
  std::string why;
  const auto sectionGiven = [&] {
    for (const auto& [name, key] : ini.keys())
      if (IEQUALS(name, section)) return true;
    return false;
  };
  // A measure (inches) or a count from `least` to 50: the default where the file gives
  // none or one that is no such number.
  const std::string absent(1, '\x01');
  auto value = [&](const char* key, double fallback, double least, bool count, bool needed) {
    const std::string text = TRIM(ini.get(section, key, absent));
    if (text == absent) {
      if (needed && why.empty())
        why = !fs::isFile(file)   ? std::string("There is no such file.")
              : !sectionGiven() ? "The file describes no label [" + section + "]."
                                : "[" + section + "] gives no " + key + ".";
      return fallback;
    }
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    const bool ok = error == std::errc() && end == text.data() + text.size() && v >= least && v <= 50 &&
                    (!count || v == std::floor(v));
    if (ok) return v;
    if (why.empty())
      why = "[" + section + "] gives " + key + "=" + text + ", which is no " +
            (count ? std::string("count of labels from 1 to 50.") : std::string("measure from 0.5 to 50 inches."));
    return fallback;
  };
  print::Paper page{value("pagewidth", builtIn.paper.width, 0.5, false, false),
                    value("pageheight", builtIn.paper.height, 0.5, false, false)};
  if (single) {
    if (labelSettings.LandscapeLabels && page.width < page.height) std::swap(page.width, page.height);
    return {print::centredSheet(builtIn.name, page, 1, 1, page.width, page.height), why};
  }
  const int across = static_cast<int>(value("across", builtIn.across, 1, true, true));
  const int down = static_cast<int>(value("down", builtIn.rows, 1, true, true));
  const double width = value("labelwidth", builtIn.labelWidth, 0.5, false, true);
  const double height = value("labelheight", builtIn.labelHeight, 0.5, false, true);
  return {print::centredSheet(builtIn.name, page, across, down, width, height), why};
}

}  // namespace

std::string labelNameOf(int type) {
  std::int16_t kind = static_cast<std::int16_t>(type);
  std::string name;
  // Every type the menus set has its name; an unknown one would ask for the stock.
  if (type >= 1 && type <= 22 && type != 20) GETLABELTYPE(kind, name);
  if (type == 1 && labelSettings.LandscapeLabels) name = "Seiko";
  return name;
}

print::LabelSheet labelSheetOf(int type) { return iniSheetOf(type).sheet; }

bool labelSheetDefined(int type, std::string* why) {
  const IniSheet read = iniSheetOf(type);
  if (why) *why = read.why;
  return read.why.empty();
}

std::string chosenPrinter() { return settingsPrinter(shell::settings.SettingsPath); }

void PRINTERSETUP() {
  std::string error;
  std::vector<std::string> items = print::printers(&error);
  items.push_back(NO_PRINTER);
  const std::string current = chosenPrinter();
  const int choice = prompt::choose("Printer for the printouts (now: " + (current.empty() ? "none" : current) + "):",
                                    " Win-ZOL* Printer", items);
  // The list gives the position of the printer chosen from 1, 0 when it was cancelled.
  if (choice < 1 || choice > static_cast<int>(items.size())) return;
  const std::string& item = items[static_cast<std::size_t>(choice - 1)];
  const std::string chosen = item == NO_PRINTER ? "" : item;
  if (!storeSetting(shell::settings.SettingsPath, "General", "Printer", chosen))
    prompt::error("The printer could not be stored in " + shell::settings.SettingsPath + ".");
}

std::unique_ptr<PrintJob> STARTPRINTJOB(const std::string& title, std::string* error) {
  auto& t = tools;
  const auto& s = shell::settings;
  const bool labelJob = title.find("Label Printing") != std::string::npos;
  const int type = logtools::labelSettings.LabelStyle;
  t.orientation = labelJob && logtools::labelSettings.LandscapeLabels && isSingleLabelType(type) ? 1 : 0;
  if (labelJob && (type == 1 || type == 2))
    t.paperCode = -3;
  else if (labelJob && ((type >= 3 && type <= 4) || (type >= 9 && type <= 13) || type == 15))
    t.paperCode = 9;
  else if (labelJob && (type == 16 || type == 18))
    t.paperCode = 31;
  else if (labelJob && type == 17)
    t.paperCode = 20;
  else
    t.paperCode = letterPaper() ? 1 : 9;
  t.previewFlag = s.PrintPreview ? 1 : 0;
  t.endOption = t.previewFlag ? 4 : 5;

  std::string why;
  if (!fs::makeDirectories(outputFolder(), &why)) {
    if (error) *error = "The Output folder " + outputFolder() + " cannot be made: " + why;
    return nullptr;
  }
  const std::string printer = chosenPrinter();
  if (!printer.empty() && !t.previewFlag) {
    std::string listError;
    const auto known = print::printers(&listError);
    if (std::find(known.begin(), known.end(), printer) == known.end()) {
      // A list that could not be had says why (no scheduler answers, say): another
      // printer would not help then.
      if (error)
        *error = listError.empty() ? "The printer " + printer +
                                         " is not known to CUPS. Choose another in the Print menu's Printer set-up."
                                   : "The printer " + printer + " cannot be reached: " + listError + ".";
      return nullptr;
    }
  }
  print::Paper paper = t.paperCode == 1 ? print::LETTER : t.paperCode == 20 ? print::ENVELOPE_10
                       : t.paperCode == 31                                 ? print::ENVELOPE_C6
                                                                           : print::A4;
  // A label job's page is its sheet's, already turned for a single label in landscape.
  if (labelJob) paper = labelSheetOf(type).paper;
  auto job = std::make_unique<PrintJob>(PrintJob{
      print::Document(title.substr(0, 512), paper, !labelJob && t.orientation == 1), title.substr(0, 512), labelJob});
  return job;
}

bool ENDPRINTJOB(PrintJob& job, bool cancelled) {
  if (cancelled) return true;
  const std::string path = outputFolder() + pdfName(job.title);
  std::string error;
  if (!job.document.writePdf(path, &error)) {
    prompt::error("The printout could not be written to " + path + ":\\n" + error);
    return false;
  }
  tools.lastPdfPath = path;
  return deliverPrintout(path, job.title, tools.previewFlag ? std::string() : chosenPrinter(), tools.previewFlag != 0);
}

print::Font kitFont(const std::string& name, int style, double size, std::uint32_t colour) {
  return print::Font{.family = name.empty() ? std::string("DejaVu Sans") : name,
                     .size = size,
                     .bold = (style & 1) != 0 || (style & 16) != 0,
                     .italic = (style & 2) != 0,
                     .colour = colour};
}

print::Font printerFont(int style, double size) { return kitFont(TRIM(logtools::labelSettings.LastFont), style, size); }

void PRINTCHARS(print::Document& document, const std::string& text, double x, double y) {
  const std::size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos) return;
  for (std::size_t i = 0; i <= end; ++i) {
    const char c = text[i];
    if (c != ' ') document.text(x, y, codepage::toUtf8(std::string_view(&c, 1)));
    const bool wide = (c == 'M' || c == 'W') && !(i + 2 < text.size() && text[i + 1] == ' ' && text[i + 2] == ' ');
    x += wide ? 0.103 : 0.094;
  }
}

}  // namespace zol::logtools
