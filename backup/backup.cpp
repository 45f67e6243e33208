#include "backup/backup.h"
#include "common/prompt.h"

namespace zol::backup {

namespace {
void result(const std::string& text, const std::string& title) {
  prompt::message(text, mb::OK, title);
}
}  // namespace

bool BACKUPAVAILABLE() { return false; }

bool ZIPLOG(const std::string&, const std::string&, const std::string&) {
  result("Backup is not available in this version:\\nno backup file was written.", "Win-ZOL* Logbook Backup");
  return false;
}

void UNZIPNAME(const std::string&, std::string& name) { name.clear(); }

bool UNZIPLOG(const std::string&, const std::string&) {
  result("Restore from a ZIP backup is not available in this version:\\nrestore of the logbook failed.",
         "Win-ZOL* Log/Awards Restore");
  return false;
}

bool UNZIPINI(const std::string&, const std::string&) {
  result("Restore of Win-ZOL* INI files failed.", "Win-ZOL* Settings Restore");
  return false;
}

}  // namespace zol::backup
