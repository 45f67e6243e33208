#include "backup/backup.h"

#include <set>

#include "common/basic.h"
#include "common/files.h"
#include "common/prompt.h"
#include "logbook/logfiles.h"
#include "platform/files/files.h"

namespace zol::backup {

namespace {

constexpr const char* LEFT_OUT[] = {"*.?_?", "*.BAK", "*.ZIP"};
constexpr const char* LOGBOOK_PATTERNS[] = {"*.LOG", "*.TRK", "*.NOT", "*.DAT"};
// Large enough for any logbook, small enough that a forged size cannot exhaust memory.
constexpr std::uint64_t ENTRY_LIMIT = std::uint64_t{1} << 32;

// The award files a restore brings back: the award files of a logbook, not the copies a
// rebuild works from (their extensions hold a "_").
std::vector<std::string> awardPatterns() {
  std::vector<std::string> patterns;
  for (std::string_view ext : logbook::AWARD_FILE_EXTENSIONS)
    if (ext.find('_') == std::string_view::npos) patterns.push_back("*" + std::string(ext));
  return patterns;
}

bool leftOut(const std::string& name) {
  for (const char* pattern : LEFT_OUT)
    if (fs::wildcardMatch(name, pattern)) return true;
  return false;
}

// The archive as it is written: ".ZIP" added to a name without an extension.
std::string archiveName(const std::string& zipPath) {
  const std::string name = FILENAMEONLY(zipPath);
  return name.find('.') == std::string::npos ? zipPath + ".ZIP" : zipPath;
}

// The files of the backup, in the order of the archive, each once.
std::vector<zip::Source> fileSet(const std::string& archive, const std::string& logFolder, const std::string& logName) {
  const std::string home = FILEPATH(EXENAME());
  std::vector<std::string> patterns = {logFolder + logName + ".*", home + "Awards/" + logName + ".*", home + "*.INI"};
  if (MHFILEEXISTS(logFolder + "CALLNOTE.DAT")) patterns.push_back(logFolder + "CALLNOTE.*");
  const std::string self = fs::canonicalPath(archive);
  std::vector<zip::Source> files;
  std::set<std::string> names;
  for (const std::string& pattern : patterns) {
    const std::string folder = FILEPATH(pattern);
    for (const std::string& name : fs::listFolder(pattern)) {
      if (leftOut(name) || !names.insert(name).second) continue;
      const std::string path = folder + name;
      if (fs::canonicalPath(path) == self) continue;
      files.push_back({path, name});
    }
  }
  return files;
}

// Writes the archive; the zip library's code (0 when written) and the reason.
int writeArchive(const std::string& zipPath, const std::string& logFolder, const std::string& logName,
                 const std::string& comment, std::string& why) {
  const std::string archive = archiveName(zipPath);
  int code = 0;
  if (!zip::create(archive, fileSet(archive, logFolder, logName), comment, &code, &why) && code == 0) code = -1;
  return code;
}

// Opens the archive and checks every entry; the reason when it cannot be restored from.
bool openForRestore(zip::Reader& reader, const std::string& zipPath, std::string& why) {
  if (!reader.open(zipPath)) {
    why = reader.error();
    return false;
  }
  for (const zip::Entry& entry : reader.entries()) {
    const std::string problem = refusal(entry);
    if (!problem.empty()) {
      why = "The archive is refused: its entry \"" + entry.name + "\" " + problem + ".";
      return false;
    }
  }
  return true;
}

bool matchesAny(const std::string& name, const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns)
    if (fs::wildcardMatch(name, pattern)) return true;
  return false;
}

// Restores the entries matching the patterns into the folder; false, with the reason,
// at the first that cannot be written.
bool restoreInto(zip::Reader& reader, const std::vector<std::string>& patterns, const std::string& folder,
                 std::string& why) {
  if (!fs::makeDirectories(folder, &why)) return false;
  for (std::size_t i = 0; i < reader.entries().size(); ++i) {
    const std::string name = plainName(reader.entries()[i].name);
    if (name.empty() || reader.entries()[i].directory || !matchesAny(name, patterns)) continue;
    std::string bytes;
    if (!reader.read(i, bytes, ENTRY_LIMIT)) {
      why = reader.error();
      return false;
    }
    if (!fs::writeAtomic(folder + name, bytes, &why)) return false;
  }
  return true;
}

void tell(const std::string& text, bool ok, const std::string& title, const std::string& why = "") {
  prompt::message(why.empty() ? text : text + "\\n" + why, ok ? mb::OK : mb::ICONSTOP, title);
}

}  // namespace

std::string plainName(const std::string& entryName) {
  const std::size_t slash = entryName.find_last_of("/\\");
  return slash == std::string::npos ? entryName : entryName.substr(slash + 1);
}

std::string refusal(const zip::Entry& entry) {
  const std::string& name = entry.name;
  if (entry.link) return "is a link";
  if (entry.special) return "is not a plain file";
  if (name.empty()) return "has no name";
  if (name.front() == '/' || name.front() == '\\') return "has an absolute path";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "names a drive";
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return "holds a control character";
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return "leads out of its folder (\"..\")";
    start = end + 1;
  }
  return {};
}

void ZIPLOG(const std::string& zipPath, const std::string& logFolder, const std::string& logName) {
  std::string why;
  const int code = writeArchive(zipPath, logFolder, logName, "Backup of " + logName + " logbook files", why);
  const std::string title = "Win-ZOL* Logbook Backup";
  if (code != 0) tell("Error " + std::to_string(code) + " during backup.", false, title, why);
  else tell("Backup Successful to " + archiveName(zipPath), true, title);
}

void ZIPLOGQUIET(const std::string& zipPath, const std::string& logFolder, const std::string& logName,
                 std::string& result) {
  std::string why;
  if (writeArchive(zipPath, logFolder, logName, "", why) == 0)
    result = " BACKUP of " + logName + " files stored in " + archiveName(zipPath) + ".";
  else
    result = " ERROR backing up " + logName + " and associated files.";
}

void UNZIPNAME(const std::string& zipPath, std::string& name) {
  name.clear();
  zip::Reader reader;
  if (reader.open(zipPath) && !reader.entries().empty()) name = plainName(reader.entries().front().name);
}

bool UNZIPLOG(const std::string& zipPath, const std::string& logFolder) {
  const std::string title = "Win-ZOL* Log/Awards Restore";
  const std::string archive = UCASE(zipPath);
  zip::Reader reader;
  std::string why;
  if (!openForRestore(reader, zipPath, why) ||
      !restoreInto(reader, {std::begin(LOGBOOK_PATTERNS), std::end(LOGBOOK_PATTERNS)}, logFolder, why)) {
    tell("Restore of " + archive + " logbook failed.", false, title, why);
    return false;
  }
  if (!restoreInto(reader, awardPatterns(), FILEPATH(EXENAME()) + "Awards/", why))
    tell("Restore of " + archive + " award files failed.", false, title, why);
  else
    tell("Restore of " + archive + " logs and awards complete.", true, title);
  return true;
}

bool UNZIPINI(const std::string& zipPath, const std::string& programFolder) {
  const std::string title = "Win-ZOL* Settings Restore";
  zip::Reader reader;
  std::string why;
  if (!openForRestore(reader, zipPath, why) || !restoreInto(reader, {"*.INI"}, programFolder, why)) {
    tell("Restore of Win-ZOL* INI files failed.", false, title, why);
    return false;
  }
  tell("Restore of Win-ZOL* INI files complete.", true, title);
  return true;
}

}  // namespace zol::backup
