/*
 * Keeps RecentLogs entries 1 to 8 and mirrors them into the [Recent Logs] keys of the settings
 * file. ADDRECENTLOG rebuilds the list from the stored keys on each call, not from memory, and
 * then moves the current logbook to the top. REMOVERECENTLOG edits the list in memory and rewrites
 * all eight keys.
 */
#include "shell/recentlogs.h"

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::shell {

namespace {

constexpr int LISTED = 8;

std::string settingsFile() { return SettingsPath.empty() ? programFolder() + "WIN-ZOL.INI" : SettingsPath; }

std::string keyOf(int i) { return "Log " + std::to_string(i); }

// Removes entry `at`; the entries after it move up one place.
void removeAt(int at) {
  for (int i = at; i + 1 < static_cast<int>(RecentLogs.size()); ++i) RecentLogs[i] = RecentLogs[i + 1];
  RecentLogs.back().clear();
}

// Puts `entry` first; the others move down one place.
void insertFirst(const std::string& entry) {
  // The loop stops at entry 2, so entry 9 receives what was entry 8, and entry 9 is never written
  // to the file.
  for (int i = static_cast<int>(RecentLogs.size()) - 1; i > 1; --i) RecentLogs[i] = RecentLogs[i - 1];
  RecentLogs[1] = entry;
}

void writeKeys(int last) {
  const std::string ini = settingsFile();
  for (int i = 1; i <= last; ++i) SETINI(ini, "Recent Logs", keyOf(i), RecentLogs[i]);
}

}  // namespace

void ADDRECENTLOG() {
  for (auto& entry : RecentLogs) entry.clear();
  const std::string current = logbook::LogFolder + logbook::LogName;
  if (!StoreRecentLogs) {
    RecentLogs[1] = current;
    return;
  }
  const std::string ini = settingsFile();
  int duplicate = 0;
  // Stays 8 when no key is blank, meaning the list is full. For example, with Log 1 to Log 3
  // filled, last becomes 4 and Log 1 to Log 4 are written.
  int last = LISTED;
  for (int i = 1; i <= LISTED; ++i) {
    const std::string entry = GETINI(ini, "Recent Logs", keyOf(i), "");
    if (TRIM(entry).empty()) {
      last = i;
      break;
    }
    RecentLogs[i] = entry;
    if (IEQUALS(entry, current)) duplicate = i;
  }
  if (duplicate > 0) removeAt(duplicate);
  insertFirst(current);
  writeKeys(last);
}

void REMOVERECENTLOG(std::string& name) {
  EXTREMOVE(name);
  for (int i = 1; i <= LISTED; ++i) {
    if (RecentLogs[i].empty() || !IEQUALS(RecentLogs[i], name)) continue;
    removeAt(i);
    // Entry 9 has just moved into entry 8; clearing it keeps a pushed-off logbook from coming
    // back.
    RecentLogs[LISTED].clear();
    if (StoreRecentLogs) writeKeys(LISTED);
    return;
  }
}

}  // namespace zol::shell
