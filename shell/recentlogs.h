// The recent-logbooks list of the File menu: the last eight logbooks opened, the open
// one first, kept in [Recent Logs] "Log 1" to "Log 8" of WIN-ZOL.INI while [General]
// "StoreRecentLogs" is on.
#pragma once

#include <array>
#include <string>

namespace zol::shell {

// Entries 1 to 8 (entry 9 only takes the one pushed off the end; entry 0 is unused):
// each a logbook's folder and name without extension, in the case it was given.
inline std::array<std::string, 10> RecentLogs;

// Puts the current logbook (LogFolder + LogName) at the top of the list. Entries that
// differ only in letter case count as the same logbook.
void ADDRECENTLOG();

// Takes a logbook (folder and name, with or without extension; the extension is removed
// from `name` as well) out of the list. The stored list changes only while
// "StoreRecentLogs" is on.
void REMOVERECENTLOG(std::string& name);

}  // namespace zol::shell
