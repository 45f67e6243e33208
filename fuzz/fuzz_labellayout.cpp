// A dedicated label printer's layout file of any content: it is read and a test label
// and an SWL label are drawn from it on the printer TEST (positions, fonts and texts
// as the file gives them): no fault, every value within its bounds, and the pages reach
// the PDF. The same bytes as EQUIPMENT.INI give RIG and ANT texts in UTF-8, and as
// DDOCML.INI a sheet of bounded measures for every label type, or say why the file does
// not define it.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ini.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "logtools/labelprinter.h"
#include "logtools/printjob.h"
#include "logtools/state.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "shell/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string path = home + "ROLL.INI";
  fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  logtools::labelSettings.DedicatedLabelPrinter = "ROLL";
  const logtools::LabelPrinterLayout layout = logtools::LabelPrinterLayout::read(readIniDocument(path));
  for (const auto* font : {&layout.callsignFont, &layout.captionsFont, &layout.dataFont, &layout.commentFont,
                           &layout.printedByFont, &layout.multi.dataFont})
    if (font->size < 0 || font->size > 200) fuzzing::fail("a font size out of bounds");
  for (int x : layout.columnX)
    if (x < -100000 || x > 100000) fuzzing::fail("a column out of bounds");

  // The same file on the printer that prints nothing.
  if (!SETINI(path, "LABELSETUP", "PrinterName", "TEST") || !SETINI(path, "LABELSETUP", "LabelType", "1")) return 0;
  logtools::tools.AddressLabelsMode = 2;
  logtools::printOnLabelPrinter(1005);
  const std::string pdf = home + "Output/Win-ZOL_QSL_SWL_labels.pdf";
  if (!fs::isFile(pdf)) fuzzing::fail("the test label was not drawn");
  (void)fs::removeFile(pdf);
  // The same bytes as EQUIPMENT.INI: the RIG and ANT of each of its codes come out as
  // UTF-8, whatever the file holds, and the SWL label below prints those of its first code.
  fuzzing::writeFile(home + "EQUIPMENT.INI", std::string_view(reinterpret_cast<const char*>(data), size));
  std::string firstCode;
  for (const IniDocument::Entry& e : readIniDocument(home + "EQUIPMENT.INI").entries()) {
    if (!e.isSection) continue;
    if (firstCode.empty()) firstCode = e.name;
    const auto [rig, ant] = logtools::equipmentOf(e.name);
    if (!codepage::isUtf8(rig) || !codepage::isUtf8(ant)) fuzzing::fail("RIG or ANT is no UTF-8 for " + e.name);
  }
  logbook::book.QsoBuffer[logbook::fileSlot].set(qso::trackField, firstCode);
  logbook::book.QsoBuffer[logbook::fileSlot].set(qso::callsign, "Q1SWL");
  logtools::tools.swlCallsign = "Q2SWL";
  logtools::printOnLabelPrinter(1006);
  if (!fs::isFile(home + "Output/Win-ZOL_QSL_SWL_label_-_Q1SWL.pdf")) fuzzing::fail("the SWL label was not drawn");

  // The same bytes as DDOCML.INI.
  fuzzing::writeFile(home + "DDOCML.INI", std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::int16_t landscape : {0, -1}) {
    logtools::labelSettings.LandscapeLabels = landscape;
    for (int type = 1; type <= 22; ++type) {
      if (type == 20) continue;
      std::string why;
      const bool defined = logtools::labelSheetDefined(type, &why);
      if (defined != why.empty()) fuzzing::fail("a sheet undefined without a reason, or defined with one: " + why);
      const print::LabelSheet sheet = logtools::labelSheetOf(type);
      auto within = [](double v, double least) { return v >= least && v <= 50; };
      if (!within(sheet.paper.width, 0.5) || !within(sheet.paper.height, 0.5) || sheet.across < 1 || sheet.across > 50 ||
          sheet.rows < 1 || sheet.rows > 50 || !within(sheet.labelWidth, 0.5) || !within(sheet.labelHeight, 0.5))
        fuzzing::fail("a sheet out of bounds for type " + std::to_string(type));
    }
  }
  return 0;
}
