// The dedicated label printer: a roll-label printer that prints one label a page, its
// texts, rounded box and rule at the dot positions of the printer's layout file
// (<program folder><DedicatedLabelPrinter>.INI).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "common/ini.h"

namespace zol::logtools {

// A font of the layout file: its name (empty: the default face), size in points (0: 10)
// and style code (0 plain, 1 bold, 2 italic, 3 both).
struct LabelFontSpec {
  std::string name;
  int size = 0;
  int attr = 0;
};

// The rounded box around a label and the rule under its callsign, in dots.
struct LabelFrame {
  int boxX1 = 0, boxY1 = 0, boxX2 = 0, boxY2 = 0, boxCorners = 0;
  int lineX1 = 0, lineY1 = 0, lineX2 = 0, lineY2 = 0;
};

// The layout file of a dedicated label printer. Every position is in the printer's dots;
// a missing key keeps the default given here.
struct LabelPrinterLayout {
  // [LABELSETUP]: the single-QSO label and the printer.
  std::string printerName;  // the CUPS destination; "TEST" prints nothing
  int labelType = 0;        // the number of the paper in the printer's list
  int labelOrientation = 2; // 1 portrait, 2 landscape
  std::array<int, 3> columnX{};
  std::array<int, 4> xOffset{};
  std::array<int, 6> lineY{};
  LabelFrame frame;
  LabelFontSpec callsignFont, captionsFont, dataFont, commentFont, printedByFont;
  std::string textQslReceived, textQslNotReceived, textSwlCard, textAlternate;

  // [MULTILABELSETUP]: the label of several QSOs of one station.
  struct Multi {
    std::array<int, 5> columnX{30, 310, 440, 650, 800};
    std::array<int, 6> lineY{5, 66, 114, 162, 210, 263};
    LabelFrame frame{0, 0, 980, 305, 20, 0, 64, 980, 64};
    LabelFontSpec dataFont{"Arial", 10, 0};
  } multi;

  static LabelPrinterLayout read(const IniDocument& ini);
};

// The layout file of the printer named in [Labels] "DedicatedLabelPrinter".
std::string labelPrinterLayoutPath();

// RIG and ANT of an equipment code (a QSO's TRACK field, in the logbook's code page) from
// EQUIPMENT.INI in the program folder, in UTF-8; empty texts when the file has no section
// for it. The file's names and texts are read as GearCodes reads them: each one UTF-8
// when it is, else the Latin-1 of a file from Windows.
std::pair<std::string, std::string> equipmentOf(const std::string& trackCode);

// PRINTLABELS for print types 1001 to 1007 (the label job's types with 1000 added): the
// labels go to the dedicated label printer, one a page, and the QSOs that got a label
// are offered for the QSL SENT update. The number of labels that reached the printer (0
// for the printer TEST, a job stopped before it printed, or one the printer refused).
int printOnLabelPrinter(std::int16_t printType);

}  // namespace zol::logtools
