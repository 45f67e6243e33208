// The calls of the console front end into the program above it. The front end is the
// floor every screen stands on, so it cannot include the logbook or the menus; the
// program fills these links at start-up. An unlinked call gives the answer written
// beside it, which is also what a front end without a program around it would see.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zol::shell {

struct Links {
  // One tick of the program's background work; unlinked: nothing.
  std::function<void()> tick;
  // Brings the menu item states in line after a key (UPDATEMENUSTATES); unlinked: nothing.
  std::function<void()> updateMenuStates;
  // The logging screen's right-click popup (LOGPOPUPMENU); unlinked: nothing.
  std::function<void()> logPopupMenu;
  // A left click released on the logging screen (FIELDATMOUSE); unlinked: nothing.
  std::function<void()> fieldAtMouse;
  // The open logbook: its QSO count (unlinked: 0), the stored date "YYYYMMDD" of QSO n
  // (unlinked: ""), the callsign of its last QSO (unlinked: "").
  std::function<std::int32_t()> qsoCount;
  std::function<std::string(std::int32_t n)> qsoDate;
  std::function<std::string()> lastLogCallsign;
  // A CW keyer is set up for the station in use; unlinked: no.
  std::function<bool()> keyerActive;
  // A report file, Output/PRINT.TXT, printed under a title (PRINTTEXTFILE of the logbook
  // printing); unlinked: nothing is printed and the file stays in the Output folder.
  std::function<void(const std::string& title)> printTextFile;
};
inline Links links;

// The linked answers, or the unlinked ones.
inline std::int32_t openQsoCount() { return links.qsoCount ? links.qsoCount() : 0; }
inline bool keyerActive() { return links.keyerActive && links.keyerActive(); }

}  // namespace zol::shell
