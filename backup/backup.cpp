#include "backup/backup.h"

#include <algorithm>
#include <climits>
#include <set>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "platform/files/files.h"

namespace zol::backup {

namespace {

constexpr const char* LEFT_OUT[] = {"*.?_?", "*.BAK", "*.ZIP"};
constexpr const char* LOGBOOK_PATTERNS[] = {"*.LOG", "*.TRK", "*.NOT", "*.DAT"};
// No restored file is larger than a logbook can be: as many QSOs as a logbook numbers.
constexpr std::uint64_t ENTRY_LIMIT = std::uint64_t{INT32_MAX} * QsoRecord::SIZE;
// What a restore leaves free on the disk, so that the logbook can still take QSOs.
constexpr std::uint64_t FREE_SPACE_RESERVE = std::uint64_t{16} << 20;
// A restore of more bytes than this shows its progress.
constexpr std::uint64_t PROGRESS_FROM = std::uint64_t{4} << 20;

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

// The one name of the folder of a file, whatever the spelling.
std::string folderOf(const std::string& path) {
  const std::string folder = FILEPATH(path);
  return fs::canonicalPath(folder.empty() ? "." : folder);
}

// Where the files of a backup are taken from: a folder and a pattern each.
std::vector<std::string> setPatterns(const std::string& logFolder, const std::string& logName) {
  const std::string home = FILEPATH(EXENAME());
  std::vector<std::string> patterns = {logFolder + logName + ".*", home + "Awards/" + logName + ".*", home + "*.INI"};
  if (MHFILEEXISTS(logFolder + "CALLNOTE.DAT")) patterns.push_back(logFolder + "CALLNOTE.*");
  return patterns;
}

// The files of the backup, in the order of the archive, each once.
std::vector<zip::Source> fileSet(const std::vector<std::string>& patterns) {
  std::vector<zip::Source> files;
  std::set<std::string> names;
  for (const std::string& pattern : patterns) {
    const std::string folder = FILEPATH(pattern);
    for (const std::string& name : fs::listFolder(pattern))
      if (!leftOut(name) && names.insert(name).second) files.push_back({folder + name, name});
  }
  return files;
}

// An archive that would stand in the place of a file it backs up, or be taken into the
// next backup as one of them, would destroy what it keeps: its name is one the backup's
// patterns take in their folder, or the file it names is one of the backup's.
bool takesTheNameOfABackedUpFile(const std::string& archive, const std::vector<std::string>& patterns,
                                 const std::vector<zip::Source>& files) {
  const std::string name = FILENAMEONLY(archive);
  const std::string folder = folderOf(archive);
  for (const std::string& pattern : patterns)
    if (!leftOut(name) && fs::wildcardMatch(name, FILENAMEONLY(pattern)) && folderOf(pattern) == folder) return true;
  const std::string self = fs::canonicalPath(archive);
  for (const zip::Source& file : files)
    if (fs::canonicalPath(file.path) == self) return true;
  return false;
}

// `folder` is the folder `root` or one under it.
bool within(const std::string& folder, const std::string& root) {
  const std::string top = root.back() == '/' ? root : root + "/";
  const std::string inside = folder.back() == '/' ? folder : folder + "/";
  return inside.compare(0, top.size(), top) == 0;
}

// An archive on drive A: or B:, the drives of small removable disks, decided afresh on
// every call from the folders [Drives] sets now: one named on that drive ("A:\N0CALL.ZIP";
// the letter is compared as a byte, so "a:" does not count) or one that lies in the
// folder set for A or B (as a path chosen in the file dialog does).
bool onFloppy(const std::string& zipPath) {
  DRIVELETTERS();
  const bool driveNamed = zipPath.size() >= 2 && zipPath[1] == ':' && std::isalpha(static_cast<unsigned char>(zipPath[0]));
  if (driveNamed) return (zipPath[0] == 'A' || zipPath[0] == 'B') && !fs::driveRoot(zipPath[0]).empty();
  const std::string folder = folderOf(zipPath);
  for (const char letter : {'A', 'B'}) {
    const std::string root = fs::driveRoot(letter);
    if (!root.empty() && within(folder, fs::canonicalPath(root))) return true;
  }
  return false;
}

enum class Written { Yes, Failed, Refused };

// Writes the archive unless its name is refused; the zip library's code (0 when
// written) and the reason.
Written writeArchive(const std::string& archive, const std::vector<std::string>& patterns,
                     const std::vector<zip::Source>& files, const std::string& comment, int& code, std::string& why,
                     int level = 0) {
  if (takesTheNameOfABackedUpFile(archive, patterns, files)) return Written::Refused;
  code = 0;
  if (zip::create(archive, files, comment, &code, &why, level)) return Written::Yes;
  if (code == 0) code = -1;
  return Written::Failed;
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

// An entry of the archive and the file it is restored to.
struct Restored {
  std::size_t index;
  std::string path;
  std::uint64_t size;  // as the archive states it
};
using RestoreList = std::vector<Restored>;

RestoreList restoreList(const zip::Reader& reader, const std::vector<std::string>& patterns, const std::string& folder) {
  RestoreList list;
  for (std::size_t i = 0; i < reader.entries().size(); ++i) {
    const zip::Entry& entry = reader.entries()[i];
    const std::string name = plainName(entry.name);
    if (!name.empty() && !entry.directory && matchesAny(name, patterns)) list.push_back({i, folder + name, entry.size});
  }
  return list;
}

std::uint64_t bytesOf(const RestoreList& list) {
  std::uint64_t total = 0;
  for (const Restored& file : list) total += file.size;
  return total;
}

// Refuses, before anything is written, an entry larger than any file of a logbook can be
// and a restore that would not leave room on the disk.
bool fits(const RestoreList& list, std::string& why) {
  for (const Restored& file : list) {
    if (file.size > ENTRY_LIMIT) {
      why = "The archive is refused: its entry " + FILENAMEONLY(file.path) + " states " + std::to_string(file.size) +
            " bytes, more than a logbook can be.";
      return false;
    }
  }
  const std::uint64_t needed = bytesOf(list);
  std::set<std::string> folders;
  for (const Restored& file : list) folders.insert(FILEPATH(file.path));
  for (const std::string& folder : folders) {
    const std::int64_t free = fs::freeSpace(folder);
    if (free >= 0 && needed + FREE_SPACE_RESERVE > static_cast<std::uint64_t>(free)) {
      why = "The files of the archive take " + std::to_string(needed) + " bytes, but only " + std::to_string(free) +
            " bytes are free in " + folder + ".";
      return false;
    }
  }
  return true;
}

// The bar of a restore: the bytes written of all it writes. It shows for a long restore,
// and for any restore from a removable disk (drive A: or B:), there from the start and
// with its steps: each part of the restore fills its stretch of the bar (the logbook
// files up to 50 %, the award files up to 98 %), and the end holds 98 % for half a second
// before 100 %, so that the bar is seen however fast the disk was.
class Progress {
 public:
  Progress(const std::string& firstCaption, std::string caption, bool floppy)
      : caption_(std::move(caption)), floppy_(floppy) {
    if (floppy_) {
      BARGRAPH(100, 1, firstCaption, first_);
      shown_ = 1;
    }
  }
  void expect(std::uint64_t total) { total_ = total; }
  // The next `bytes` written fill the bar from `from` to `to` percent.
  void part(std::uint64_t bytes, int from, int to) {
    partBytes_ = bytes;
    from_ = from;
    to_ = to;
  }
  void at(std::uint64_t done) {
    if (!visible()) return;
    const std::uint64_t span = static_cast<std::uint64_t>(to_ - from_);
    step(partBytes_ == 0 ? to_ : from_ + static_cast<int>(std::min(done, partBytes_) * span / partBytes_));
  }
  // The bar at a point of the restore, brought to the screen at once.
  void step(int percent) {
    if (!visible() || percent == shown_) return;
    shown_ = percent;
    BARGRAPH(100, percent, caption_, first_);
    ConsoleSleep(0);
  }
  void end() {
    if (floppy_) {
      step(98);
      ConsoleSleep(500);
    }
    step(100);
  }

 private:
  bool visible() const { return floppy_ || total_ > PROGRESS_FROM; }

  std::uint64_t total_ = 0, partBytes_ = 0;
  int from_ = 0, to_ = 100;
  std::string caption_;
  bool floppy_;
  std::int32_t shown_ = -1;
  std::int16_t first_ = -1;
};

// Restores the files of the list, each written as it is read; false, with the reason,
// at the first that cannot be written. An entry holding more than it states is refused.
// `ownerOnly` files (settings, which may hold passwords) are readable by their owner alone.
// With a `journal`, the files take their places only when every one is written, all
// together (fs::moveTogether): a logbook never stands beside notes of another time.
bool restore(zip::Reader& reader, const RestoreList& list, Progress& progress, std::string& why,
             bool ownerOnly = false, const std::string& journal = "") {
  std::uint64_t done = 0;
  std::vector<fs::Move> moves;
  const auto dropWritten = [&] {
    for (const fs::Move& m : moves) static_cast<void>(fs::removeFile(m.from));
  };
  for (const Restored& file : list) {
    if (!fs::makeDirectories(FILEPATH(file.path), &why)) {
      dropWritten();
      return false;
    }
    const std::uint64_t before = done;
    fs::Move kept;
    if (!reader.extract(file.index, file.path, file.size,
                        [&](std::uint64_t written) { progress.at(done = before + written); }, ownerOnly,
                        journal.empty() ? nullptr : &kept)) {
      why = reader.error();
      dropWritten();
      return false;
    }
    if (!journal.empty()) moves.push_back(kept);
    done = before + file.size;
  }
  progress.at(done);
  if (journal.empty() || moves.empty()) return true;
  const fs::Moved moved = fs::moveTogether(moves, journal, fs::AfterKill::Complete, &why);
  if (moved == fs::Moved::None) dropWritten();
  if (moved == fs::Moved::Pending) why += "\\nThe restored files take their places when the logbook is next opened.";
  return moved == fs::Moved::All;
}

// The journal of a restore of logbook files: that of its (first) logbook.
std::string journalOf(const RestoreList& list) {
  for (const Restored& file : list)
    if (fs::wildcardMatch(FILENAMEONLY(file.path), "*.LOG")) return fs::moveJournalPath(file.path);
  return list.empty() ? std::string() : fs::moveJournalPath(list.front().path);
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
  const std::string title = "Win-ZOL* Logbook Backup";
  const std::string archive = archiveName(zipPath);
  const std::vector<std::string> patterns = setPatterns(logFolder, logName);
  const std::vector<zip::Source> files = fileSet(patterns);
  if (!takesTheNameOfABackedUpFile(archive, patterns, files) && fs::isFile(archive) &&
      !prompt::yes("The file " + archive + " exists.\\nDo you want to REPLACE it with the backup?", mb::OK,
                   mb::ICONQUESTION))
    return;
  // A backup to a small removable disk is packed tighter, without the comment, and shows
  // its progress while the slow disk takes it; any other is packed for speed.
  const bool floppy = onFloppy(zipPath);
  const std::string caption = "Win-ZOL* Backup Progress";
  std::int16_t first = -1;
  if (floppy) BARGRAPH(100, 0, caption, first);
  int code = 0;
  std::string why;
  const Written written = writeArchive(archive, patterns, files, floppy ? "" : "Backup of " + logName + " logbook files",
                                       code, why, floppy ? 8 : 4);
  if (floppy && written == Written::Yes) {
    // Each step is brought to the screen and held there: the waits show it.
    BARGRAPH(100, 50, caption, first);
    ConsoleSleep(750);
    BARGRAPH(100, 98, caption, first);
    ConsoleSleep(500);
    BARGRAPH(100, 100, caption, first);
  }
  switch (written) {
    case Written::Yes: tell("Backup Successful to " + archive, true, title); break;
    case Written::Failed: tell("Error " + std::to_string(code) + " during backup.", false, title, why); break;
    case Written::Refused:
      tell("The backup cannot be written to " + archive + ":\\nthat is the name of a file of " + logName +
               " that the backup takes.\\nNothing was written. Please choose another name.",
           false, title);
      break;
  }
}

void ZIPLOGQUIET(const std::string& zipPath, const std::string& logFolder, const std::string& logName,
                 std::string& result) {
  const std::string archive = archiveName(zipPath);
  const std::vector<std::string> patterns = setPatterns(logFolder, logName);
  // Nobody can be asked: an existing file is replaced only when it is an archive (the
  // backup of an earlier run).
  zip::Reader earlier;
  int code = 0;
  std::string why;
  if ((!fs::isFile(archive) || earlier.open(archive)) &&
      writeArchive(archive, patterns, fileSet(patterns), "", code, why) == Written::Yes)
    result = " BACKUP of " + logName + " files stored in " + archive + ".";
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
  // Named as it was given: a file name's letters keep their case on this system.
  const std::string& archive = zipPath;
  Progress progress("Win-ZOL* Restore Progress", "Win-ZOL* Restore Progress", onFloppy(zipPath));
  zip::Reader reader;
  std::string why;
  RestoreList logs, awards;
  bool ok = openForRestore(reader, zipPath, why);
  if (ok) {
    logs = restoreList(reader, {std::begin(LOGBOOK_PATTERNS), std::end(LOGBOOK_PATTERNS)}, logFolder);
    awards = restoreList(reader, awardPatterns(), FILEPATH(EXENAME()) + "Awards/");
    RestoreList all = logs;
    all.insert(all.end(), awards.begin(), awards.end());
    ok = fits(all, why);
  }
  progress.expect(bytesOf(logs) + bytesOf(awards));
  progress.part(bytesOf(logs), 1, 50);
  ok = ok && restore(reader, logs, progress, why, false, journalOf(logs));
  progress.step(50);
  if (!ok) {
    tell("Restore of " + archive + " logbook failed.", false, title, why);
    return false;
  }
  progress.part(bytesOf(awards), 50, 98);
  const bool awardsRestored = restore(reader, awards, progress, why);
  progress.end();
  if (!awardsRestored)
    tell("Restore of " + archive + " award files failed.", false, title, why);
  else
    tell("Restore of " + archive + " logs and awards complete.", true, title);
  return true;
}

bool UNZIPINI(const std::string& zipPath, const std::string&) {
  const std::string title = "Win-ZOL* Settings Restore";
  Progress progress("Win-ZOL* Restore Progress", "Win-ZOL* SETTINGS Restore Progress", onFloppy(zipPath));
  zip::Reader reader;
  std::string why;
  RestoreList settings;
  bool ok = openForRestore(reader, zipPath, why);
  if (ok) {
    // The settings of this program, in its own folder, whatever a caller names.
    settings = restoreList(reader, {"*.INI"}, FILEPATH(EXENAME()));
    ok = fits(settings, why);
  }
  progress.expect(bytesOf(settings));
  progress.part(bytesOf(settings), 1, 98);
  ok = ok && restore(reader, settings, progress, why, true);
  progress.end();
  if (!ok) {
    tell("Restore of Win-ZOL* INI files failed.", false, title, why);
    return false;
  }
  tell("Restore of Win-ZOL* INI files complete.", true, title);
  return true;
}

}  // namespace zol::backup
