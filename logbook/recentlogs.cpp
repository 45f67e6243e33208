#include "logbook/recentlogs.h"

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

constexpr int LISTED = 8;

std::string keyOf(int i) { return "Log " + std::to_string(i); }

// Removes entry `at`; the entries after it move up one place.
void removeAt(int at) {
  for (int i = at; i + 1 < static_cast<int>(book.RecentLogs.size()); ++i) book.RecentLogs[i] = book.RecentLogs[i + 1];
  book.RecentLogs.back().clear();
}

// Puts `entry` first; the others move down one place.
void insertFirst(const std::string& entry) {
  for (int i = static_cast<int>(book.RecentLogs.size()) - 1; i > 1; --i) book.RecentLogs[i] = book.RecentLogs[i - 1];
  book.RecentLogs[1] = entry;
}

void writeKeys(int last) {
  const std::string ini = settingsFile();
  for (int i = 1; i <= last; ++i) storeSetting(ini, "Recent Logs", keyOf(i), book.RecentLogs[i]);
}

}  // namespace

void ADDRECENTLOG() {
  for (auto& entry : book.RecentLogs) entry.clear();
  const std::string current = logbook::book.LogFolder + logbook::book.LogName;
  if (!shell::settings.StoreRecentLogs) {
    book.RecentLogs[1] = current;
    return;
  }
  const std::string ini = settingsFile();
  int duplicate = 0;
  int last = LISTED;
  for (int i = 1; i <= LISTED; ++i) {
    const std::string entry = GETINI(ini, "Recent Logs", keyOf(i), "");
    if (TRIM(entry).empty()) {
      last = i;
      break;
    }
    book.RecentLogs[i] = entry;
    if (IEQUALS(entry, current)) duplicate = i;
  }
  if (duplicate > 0) removeAt(duplicate);
  insertFirst(current);
  writeKeys(last);
}

void REMOVERECENTLOG(std::string& name) {
  EXTREMOVE(name);
  for (int i = 1; i <= LISTED; ++i) {
    if (book.RecentLogs[i].empty() || !IEQUALS(book.RecentLogs[i], name)) continue;
    removeAt(i);
    book.RecentLogs[LISTED].clear();
    if (shell::settings.StoreRecentLogs) writeKeys(LISTED);
    return;
  }
}

}  // namespace zol::logbook
