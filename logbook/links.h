// The calls of the logbook files into the parts of the program above them: the award
// files, the contest's multipliers and serial numbers, the sort, the logging screen's
// header and the menus. The program fills these links at start-up; an unlinked call does
// what is written beside it, which is what a program without that part would see.
#pragma once

#include <functional>
#include <string>

namespace zol::logbook {

struct Links {
  // The award files of the logbook just loaded are named and the DXCC award prepared
  // (SETAWARDFILENAMES); unlinked: nothing.
  std::function<void()> openAwards;
  // The DXCC award file follows a change of the entity lists (DXCCREBUILD); unlinked: nothing.
  std::function<void()> rebuildDxcc;
  // A load counts the contest multipliers: the table is set back and true comes back when
  // the contest tracks multipliers (unlinked: false); then each QSO of the load, in the
  // QSO buffer slot given, is counted (unlinked: nothing).
  std::function<bool()> startMultiplierCount;
  std::function<void(int slot)> countMultiplier;
  // After a load in contest mode, the next serial number to send is asked for; unlinked: nothing.
  std::function<void()> askNextSerial;
  // The open logbook sorted by date and time, which drops deleted QSOs (SORTLOG), with
  // the words the sort shows; unlinked: nothing.
  std::function<void(const std::string& description)> sortByDateAndTime;
  // The logging screen's status line (DRAWLOGHEADER); unlinked: nothing.
  std::function<void()> drawLogHeader;
  // The menu item states follow the logbook (UPDATEMENUSTATES); unlinked: nothing.
  std::function<void()> updateMenuStates;
};
inline Links links;

// Each call, or nothing when unlinked.
inline void callLink(const std::function<void()>& link) {
  if (link) link();
}

}  // namespace zol::logbook
