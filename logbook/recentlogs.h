// The recent-logbooks list of the File menu: the last eight logbooks opened, the open
// one first, kept in [Recent Logs] "Log 1" to "Log 8" of WIN-ZOL.INI while [General]
// "StoreRecentLogs" is on.
#pragma once

#include <array>
#include <string>

namespace zol::logbook {

// Puts the current logbook (LogFolder + LogName) at the top of the list. Entries that
// differ only in letter case count as the same logbook.
void ADDRECENTLOG();

// Takes a logbook (folder and name, with or without extension; the extension is removed
// from `name` as well) out of the list. The stored list changes only while
// "StoreRecentLogs" is on.
void REMOVERECENTLOG(std::string& name);

}  // namespace zol::logbook
