// The print job every printout shares: the job start with its paper and orientation, the
// fonts of the printer font setting, text placed character by character, and the end of
// the job, which keeps the PDF in the Output folder and prints it on the chosen printer
// or opens it for preview.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/print/print.h"

namespace zol::logtools {

// The line step and the left margin of the printouts, in inches.
inline constexpr double LINE_STEP = 0.1667;

struct PrintJob {
  print::Document document;
  std::string title;
  bool labelJob = false;
};

// The printer chosen in the printer set-up ([General] "Printer"; empty: none, the PDF is
// kept in the Output folder).
std::string chosenPrinter();
// The printer set-up: a list of the CUPS printers and "keep the PDF"; the choice is stored.
void PRINTERSETUP();

// Starts a job (the title at most 512 characters) on the paper of the Paper Size setting,
// or the label type's for a title holding "Label Printing", and sets the print job
// settings. Nothing when it cannot start: `error` says why (no Output folder, the chosen
// printer unknown to CUPS).
std::unique_ptr<PrintJob> STARTPRINTJOB(const std::string& title, std::string* error);
// Ends a job: a cancelled job is dropped; otherwise the PDF is written to the Output
// folder and printed on the chosen printer, or shown (Print Preview), or its path is
// told. False, with the reason told to the operator, when it could not be written or
// printed.
[[nodiscard]] bool ENDPRINTJOB(PrintJob& job, bool cancelled);

// Where a printout of that title is kept: the Output folder, a file name made of the
// title's letters and digits.
std::string printoutPath(const std::string& title);

// A font of the kit's style codes: 1 and 16 bold, 2 italic.
print::Font kitFont(const std::string& name, int style, double size, std::uint32_t colour = 0);
// The printer font of the settings at a size and style.
print::Font printerFont(int style = 0, double size = 10);
// Prints a text of the console's code page at x, y one character at a time, up to its
// last non-blank character: 0.094 inch a character, 0.103 after an "M" or "W" that is not
// followed by two blanks.
void PRINTCHARS(print::Document& document, const std::string& text, double x, double y);
// The log page layouts for the QSO in the file slot at y, with the page head when y is
// the top line 0.75: the detail layout advances y past what it printed, the one-line
// layout leaves y as it is.
void PRINTQSODETAIL(print::Document& document, std::int32_t n, double& y);
void PRINTQSOLINE(print::Document& document, double& y);
// Letter when the Paper Size setting says so, else A4.
bool letterPaper();
// The sheet of a label type: the print layer's measure, except that the page of the
// single-label types (1, 2, 16-18) and the CUSTOM type 19 come from DDOCML.INI in the
// program folder (the section named as GETLABELTYPE names the type, "Seiko" for type 1
// in landscape; "pagewidth" and "pageheight" in inches, and for CUSTOM "across", "down",
// "labelwidth" and "labelheight"). A single label in landscape is turned wider than tall.
print::LabelSheet labelSheetOf(int labelType);
// The label mode start: whether DDOCML.INI defines the sheet of the label type as the
// type needs, so that the labels go on the sheet the operator chose. The CUSTOM sheet is
// the file's alone: without its section, or with one of its four values missing, it is
// not defined; a measure or count the file gives that is no number within any paper (a
// page, a label, a number of labels) leaves any type undefined, and so does a type no
// menu item sets, which names no label. False, with `why` saying
// what the file lacks, then.
[[nodiscard]] bool labelSheetDefined(int labelType, std::string* why);
// The label name by which DDOCML.INI describes a label type (GETLABELTYPE's, "Seiko" for
// type 1 in landscape).
std::string labelNameOf(int labelType);

}  // namespace zol::logtools
