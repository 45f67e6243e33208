// The Dialogs family of the support library: the yes/no question, the file choosers, the
// small choice boxes for date format, operator, printer font, label type and QSL
// letter, and the text file viewer. Texts are CP850; "\n" (backslash and n) breaks a line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zol {

// A yes/no question. `style` 3 adds a Cancel button; `option` carries the question's
// icon bits (32 the question mark, 16 the stop sign, 48 the exclamation mark, 64 the
// information sign); other bits are accepted for the kit's form. The answer passed in
// is the preset (nonzero: Yes is marked first). Yes sets `answer` to -1, No to 0; Esc
// or Cancel sets `cancelFlag` to -1 and `answer` to 0. Returns `answer`.
int GETANSWER(const std::string& question, int style, int option, std::int16_t& cancelFlag, std::int16_t& answer);
int GETANSWER(const std::string& question, int style, int option, std::int16_t& cancelFlag, std::int32_t& answer);

// The open-file dialog, driven from the keyboard (and the mouse): the folder's
// sub-folders and the files that match the chosen filter, and a field for the name.
// `fileName` proposes a name and receives the full path chosen. `filter` is pairs of
// description and patterns separated by "|" ("Logbooks (*.LOG)|*.LOG|All files|*.*|",
// several patterns joined by ";"); `defaultExtension` is added to a name typed without
// one. Flag 0x1000 (the file must exist) refuses names of files that do not exist.
// `fileOfName`, when given, turns the path of a name typed (its folder and the name,
// before the default extension) into the path of the file that the name stands for, as
// the caller stores such names (a logbook's "/" that leads into no folder is a
// callsign's); the file is looked for and returned by that path.
// Returns 1 when a file was chosen, 0 when the dialog was cancelled.
int OPENFILEDIALOG(std::int32_t windowHandle, const std::string& caption, std::string& fileName,
                   const std::string& initialFolder, const std::string& filter, const std::string& defaultExtension,
                   std::int32_t flags, const std::function<std::string(const std::string&)>& fileOfName = {});
constexpr std::int32_t OFN_FILEMUSTEXIST = 0x1000;

// Chooses one of the files that match `mask` ("*.BPL", or with a folder:
// programFolder() + "Rigs/*.rig") in a list, `title` above it, `name` marked first. The
// chosen name without its extension goes into `name` and is returned; cancelled (or no
// file to choose) gives "" and leaves `name` empty.
std::string GETFILE(const std::string& mask, std::string& name, const std::string& title);

// The date format: a list of the seven formats with today's date in each; the choice is
// written as [General] "date format" to the settings file and returned in `code` (1..7)
// and `name` (as "dd-mm-yyyy", 10 characters). Cancelled: nothing changes.
void GETDATEFMT(const std::string& settingsPath, std::int16_t& code, std::string& name);

// The operator: a list of the callsigns of [Operators] "Call01", "Call02" ... of the
// settings file; "[NEW OPERATOR]" asks for a new callsign, which is added to the list.
// The choice (upper case, trimmed) goes into `operatorCall`. Cancelled: unchanged.
void GETOPERATORS(const std::string& settingsPath, std::string& operatorCall);

// The printer font: a list of the fonts of [PrinterFonts] "Font01", "Font02" ... and the
// usual families; the choice is written as [PrinterFonts] "Last Font" and returned in
// `fontName`. Cancelled: unchanged.
void GETPRINTERFONTS(const std::string& settingsPath, std::string& fontName);

// The label definition name of a label type (1 to 22, the types of the label set-up
// menu); for a type without a label a list of the types is shown and the choice returned
// in both. Cancelled: type 0 and an empty name.
void GETLABELTYPE(std::int16_t& labelType, std::string& labelName);

// A pop-up of the QSL letters at the mouse pointer: the QSL-sent letters for field 13
// (Y N P B D M E O I -), the QSL-received letters otherwise (N Y A C M E), and "blank".
// The letter chosen replaces `text`; nothing chosen leaves it.
void QSLCHOICEMENU(std::int16_t returnField, std::string& text);

// Shows a text file in a scrollable full-screen viewer (arrows, PgUp, PgDn, Home, End,
// the mouse wheel; Esc or Enter closes it). A file that cannot be read is reported.
void DISPLAYFILE(const std::string& path);

}  // namespace zol
