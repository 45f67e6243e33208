// GearCodes: the editor of EQUIPMENT.INI, the equipment codes that an operator logs in a
// QSO's TRACK field and whose rig and antenna texts the dedicated label printer puts on
// the QSL label. One section per code, with the keys "RIG", "ANT" and "INFO".
//
// These are its routines; the window (gearcodes/mainwindow.h) calls them.
#pragma once

#include <string>
#include <vector>

namespace zol::gearcodes {

inline constexpr const char* GEARCODES_VERSION = "1.00";
// What the editor shows for an empty text.
inline constexpr const char* BLANK_TEXT = "[blank]";
inline constexpr std::size_t MAX_CODE = 12;

// One code as the editor holds it. The texts are bytes as they go into the file (an
// empty text for "[blank]").
struct EquipmentCode {
  std::string code;
  std::string section;  // the section of EQUIPMENT.INI it was read from; empty for a new code
  std::string rig, antenna, comment;
  friend bool operator==(const EquipmentCode&, const EquipmentCode&) = default;
};

// The whole program: start-up, the window, and its run until it closes. 1 when
// EQUIPMENT.INI is broken and the program ended at once, else 0.
int GEARCODESMAIN(int argc, char** argv);

// EQUIPMENT.INI in the program folder.
std::string equipmentFile();
// Reads EQUIPMENT.INI into the state. A file that breaks the rules (a duplicate section,
// a key outside a section, a duplicate key) or cannot be read is named in a box and
// gives false: the program then ends and leaves the file as it is. A missing file gives
// the sample code "99999".
[[nodiscard]] bool LOADEQUIPMENT();
// The codes of the file read, in the file's order, with every text as read.
std::vector<EquipmentCode> loadedCodes();
// Writes the codes to EQUIPMENT.INI, crash-safely, as changes to the file as read: a
// section whose code is gone is removed, a renamed code's section header renamed, a
// changed text written into its key's line, a missing key added ("INFO=" for an empty
// one), a new code added at the end. Every other line (comments, blank lines, other
// keys) stays as it was. Without any code the sample code is written. False, with the
// reason in `error`, when the file could not be written; it is then left as it was.
[[nodiscard]] bool SAVEEQUIPMENT(const std::vector<EquipmentCode>& codes, std::string* error = nullptr);
// The name of the print job of the list, and of its PDF's title.
inline const std::string PRINT_JOB_TITLE = std::string("Win-ZOL* equipment editor v. ") + GEARCODES_VERSION;
// Prints the list of the codes (in the order given) to a PDF file in the Output folder;
// its path in `pdfPath`. False, with the reason in `error`, when it could not be written.
[[nodiscard]] bool PRINTEQUIPMENT(const std::vector<EquipmentCode>& codes, std::string& pdfPath,
                                  std::string* error = nullptr);
// "There is currently one equipment code in use." or "There are currently n equipment
// codes in use."
std::string codeCountLine(std::size_t count);

}  // namespace zol::gearcodes
