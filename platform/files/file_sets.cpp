// Several renames made as one: a journal that names them is on the disk before the first
// of them, and a set that a killed program left part way is completed or taken back from
// it by the next program that looks.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"

namespace zol::fs {

namespace {

// A journal names files of its own folder only, by their names, so that it still finishes
// in a program folder that was moved or copied back whole; a file is known by its name
// and its size (a copied folder gives every file another inode). A set that renames files
// of several folders has a journal in each, of one name.
constexpr std::string_view MAGIC = "WIN-ZOL FILE SET 2";
// The journals of a set that renames in several folders.
constexpr std::string_view MAGIC_SHARED = "WIN-ZOL FILE SET 3";
constexpr std::string_view JOURNAL_EXTENSION = ".R_J";
// Far above any journal these programs write (a few dozen names): a larger file is no
// journal, and is not read.
constexpr std::int64_t LONGEST_JOURNAL = std::int64_t{1} << 20;

struct Entry {
  std::string from, to;   // whole paths, as found from the journal's folder
  std::int64_t size = 0;  // of `from`, when the journal was written
};

// A set taken back that renames in several folders has a journal in each, and one of
// them decides the set: it is written after the others and removed before them. While it
// is there the set is taken back in every folder; once it is gone the set was made (or
// never begun), and another journal of the set is only removed. Each names the folders of
// the others as seen from its own ("../Awards/"); the journals of one set share a name.
enum class Role { Alone, First, Part };

// The change a journal's renames make, each one this suite makes and in the journal's
// own folder: a finished work file takes the place it was made for (Replace, a set
// completed after a kill); a file of the journal's logbook goes aside to a work file made
// for it on its way to the trash (Aside), or takes the same extension under one other
// name (Rename), sets taken back after a kill. None: a journal that renames nothing (the
// award folder's part of a rename of a logbook without award files).
enum class Change { None, Replace, Aside, Rename };

struct Journal {
  AfterKill afterKill = AfterKill::Complete;
  Role role = Role::Alone;
  std::vector<std::string> others;  // folders, as seen from this journal's folder
  std::vector<Entry> entries;
  Change change = Change::None;
};

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Paths are kept whole: the program may change its current folder before it finishes a set.
std::string absolute(std::string_view path) {
  std::string p = resolve(path);
  if (p.empty() || p.front() != '/') p = currentDirectory() + p;
  return p;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) { return path.substr(folderOf(path).size()); }

// The one name of a folder, with a trailing "/"; one that is not there, as written with
// its "." and ".." parts taken out.
std::string realFolder(const std::string& folder) {
  std::string real = isDirectory(folder) ? canonicalPath(folder) : std::filesystem::path(folder).lexically_normal().string();
  if (real.empty() || real.back() != '/') real += '/';
  return real;
}

// The folder `to` as seen from the folder `from` (both exist): "../" for each part of
// `from` that the two do not share, then the rest of `to`.
std::string relativeFolder(const std::string& from, const std::string& to) {
  const std::string a = realFolder(from), b = realFolder(to);
  std::size_t shared = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
    if (a[i] == '/') shared = i + 1;
  std::string relative;
  for (std::size_t i = shared; i < a.size(); ++i)
    if (a[i] == '/') relative += "../";
  return relative + b.substr(shared);
}

// The journal of the same set in the folder `other`, as named by the journal `journalFile`.
std::string journalOfSet(const std::string& journalFile, const std::string& other) {
  return realFolder(folderOf(journalFile) + other) + nameOf(journalFile);
}

// A name of a file of the journal's own folder: no folder part, nothing that leads
// elsewhere, nothing that the system would read as the end of the name.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// A name without its extension, and the extension with its ".".
std::string_view stemOf(std::string_view name) {
  const std::size_t point = name.rfind('.');
  return point == std::string_view::npos || point == 0 ? name : name.substr(0, point);
}
std::string_view extensionOf(std::string_view name) { return name.substr(stemOf(name).size()); }

bool sameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The logbook a journal is named after: "MAIN" for MAIN.R_J.
std::string journalStem(const std::string& journalFile) { return std::string(stemOf(nameOf(journalFile))); }

void syncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

bool setAsideFor(std::string_view work, std::string_view target) {
  return detail::isWorkFileFor(work, target) && work.substr(work.size() - detail::SET_ASIDE_TAG.size()) == detail::SET_ASIDE_TAG;
}

// The change that one rename of a journal named after the logbook `stem` makes. A journal
// never moves a file elsewhere, nor puts one of the user's files or the work file of
// another file in a file's place, nor gives a file of the user's any other name.
Change changeOf(const Entry& e, AfterKill afterKill, std::string_view stem) {
  const std::string from = nameOf(e.from), to = nameOf(e.to);
  if (folderOf(e.from) != folderOf(e.to) || !plainName(from) || !plainName(to)) return Change::None;
  if (afterKill == AfterKill::Complete) return detail::isWorkFileFor(from, to) ? Change::Replace : Change::None;
  if (!sameLetters(stemOf(from), stem) || extensionOf(from).empty()) return Change::None;
  if (setAsideFor(to, from)) return Change::Aside;
  const bool renamed = !detail::isWorkFileName(from) && !detail::isWorkFileName(to) && !sameLetters(stemOf(to), stem) &&
                       sameLetters(extensionOf(from), extensionOf(to));
  return renamed ? Change::Rename : Change::None;
}

// Whether the renames of a journal, each allowed, make one change as these programs
// write it: every name once; a replacement's work files all of one program, one of them
// for the file the journal is named after; a setting aside all by one program; a rename
// all to one new name. Only the award folder's part of a set renames nothing.
bool oneChange(Journal& j, const std::string& journalFile) {
  const std::string stem = journalStem(journalFile);
  std::set<std::string> names;
  const auto once = [&](const std::string& path) {
    std::string name = nameOf(path);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return names.insert(name).second;
  };
  j.change = Change::None;
  bool namesItsOwn = false;
  for (const Entry& e : j.entries) {
    const Change change = changeOf(e, j.afterKill, stem);
    if (change == Change::None || (j.change != Change::None && change != j.change) || !once(e.from) || !once(e.to))
      return false;
    j.change = change;
    const Entry& first = j.entries.front();
    switch (change) {
      case Change::Replace:
        if (detail::workFileProcess(nameOf(e.from)) != detail::workFileProcess(nameOf(first.from))) return false;
        namesItsOwn = namesItsOwn || sameLetters(stemOf(nameOf(e.to)), stem);
        break;
      case Change::Aside:
        if (detail::workFileProcess(nameOf(e.to)) != detail::workFileProcess(nameOf(first.to))) return false;
        break;
      case Change::Rename:
        if (!sameLetters(stemOf(nameOf(e.to)), stemOf(nameOf(first.to)))) return false;
        break;
      case Change::None: break;
    }
  }
  if (j.change == Change::Replace && !namesItsOwn) return false;
  return j.role == Role::Part || !j.entries.empty();
}

// Whether two folders (each with a trailing "/") are one.
bool sameFolder(const std::string& a, const std::string& b) { return realFolder(absolute(a)) == realFolder(absolute(b)); }

// Whether a journal stands where these programs write one of its change, and names only
// the files they change so. A replacement's journal stands beside the files it replaces,
// wherever they are. A set taken back is a change of the files of one logbook of `places`:
// its deciding journal beside the logbook, naming the logbook's own files, and its part
// in the award folder, naming award files, each naming the other's folder; a rename always
// writes both, and renames the logbook itself. Both in one only when the award files are
// kept beside the logbook.
bool inItsPlace(const Journal& j, const std::string& journalFile, const LogbookPlaces* places) {
  if (j.afterKill == AfterKill::Complete) return true;
  if (!places) return false;
  const std::string folder = folderOf(journalFile);
  const bool besideLogbook = sameFolder(folder, places->folder), inAwards = sameFolder(folder, places->awardFolder);
  const auto namedBy = [](const Entry& e, const std::vector<std::string>& extensions) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& x) { return sameLetters(extensionOf(nameOf(e.from)), x); });
  };
  const auto allNamedBy = [&](bool logbook, bool awards) {
    return std::all_of(j.entries.begin(), j.entries.end(), [&](const Entry& e) {
      return (logbook && namedBy(e, places->extensions)) || (awards && namedBy(e, places->awardExtensions));
    });
  };
  const bool logbookRenamed =
      j.change != Change::Rename || places->extensions.empty() ||
      std::any_of(j.entries.begin(), j.entries.end(),
                  [&](const Entry& e) { return sameLetters(extensionOf(nameOf(e.from)), places->extensions.front()); });
  switch (j.role) {
    case Role::Alone: return besideLogbook && inAwards && logbookRenamed && allNamedBy(true, true);
    case Role::First:
      return besideLogbook && !inAwards && j.others.size() == 1 && sameFolder(folder + j.others.front(), places->awardFolder) &&
             logbookRenamed && allNamedBy(true, false);
    case Role::Part:
      return inAwards && !besideLogbook && sameFolder(folder + j.others.front(), places->folder) && allNamedBy(false, true);
  }
  return false;
}

// Size of a file, -1 when there is none.
std::int64_t sizeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool plainFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string encode(const Journal& j) {
  std::string out(j.role == Role::Alone ? MAGIC : MAGIC_SHARED);
  out += j.afterKill == AfterKill::Complete ? "\r\nCOMPLETE\r\n" : "\r\nUNDO\r\n";
  if (j.role != Role::Alone) {
    out += j.role == Role::First ? "FIRST\r\n" : "PART\r\n";
    out += std::to_string(j.others.size()) + "\r\n";
    for (const std::string& other : j.others) out += std::to_string(other.size()) + "\r\n" + other + "\r\n";
  }
  out += std::to_string(j.entries.size()) + "\r\n";
  for (const Entry& e : j.entries) {
    const std::string from = nameOf(e.from), to = nameOf(e.to);
    out += std::to_string(e.size) + " " + std::to_string(from.size()) + " " + std::to_string(to.size()) + "\r\n" + from +
           to + "\r\n";
  }
  return out + "END\r\n";
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool line(std::string_view& out) {
    const std::size_t end = text_.find("\r\n", at_);
    if (end == std::string_view::npos) return false;
    out = text_.substr(at_, end - at_);
    at_ = end + 2;
    return true;
  }
  bool bytes(std::size_t count, std::string& out) {
    if (text_.size() - at_ < count) return false;
    out = std::string(text_.substr(at_, count));
    at_ += count;
    return true;
  }
  bool atEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool number(std::string_view text, std::uint64_t& value) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && problem == std::errc() && end == text.data() + text.size();
}

bool readWhole(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// False for a text that is not a whole journal of this form, or one that names a change
// this suite never makes. Its names are of the folder where the journal is now.
bool decode(std::string_view text, const std::string& journalFile, Journal& j) {
  const std::string journalFolder = folderOf(journalFile);
  Reader in(text);
  std::string_view line;
  std::uint64_t count = 0;
  if (!in.line(line) || (line != MAGIC && line != MAGIC_SHARED)) return false;
  const bool shared = line == MAGIC_SHARED;
  if (!in.line(line)) return false;
  if (line == "COMPLETE") j.afterKill = AfterKill::Complete;
  else if (line == "UNDO") j.afterKill = AfterKill::Undo;
  else return false;
  if (shared) {
    // Only a set taken back renames in several folders. Another folder is named for no
    // more than to find the set's other journals there.
    if (j.afterKill != AfterKill::Undo || !in.line(line)) return false;
    if (line == "FIRST") j.role = Role::First;
    else if (line == "PART") j.role = Role::Part;
    else return false;
    std::uint64_t others = 0;
    if (!in.line(line) || !number(line, others) || others == 0 || (j.role == Role::Part && others != 1) ||
        others > text.size())
      return false;
    for (std::uint64_t i = 0; i < others; ++i) {
      std::uint64_t length = 0;
      std::string other;
      if (!in.line(line) || !number(line, length) || !in.bytes(length, other) || !in.line(line) || !line.empty() ||
          other.empty() || other.front() == '/' || other.back() != '/' || other.find('\0') != std::string::npos)
        return false;
      j.others.push_back(std::move(other));
    }
  }
  if (!in.line(line) || !number(line, count) || count > text.size()) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    Entry e;
    std::uint64_t numbers[3];
    std::string_view fields[3];
    if (!in.line(line)) return false;
    for (std::string_view& field : fields) {
      const std::size_t space = line.find(' ');
      field = line.substr(0, space);
      line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    for (int k = 0; k < 3; ++k)
      if (!number(fields[k], numbers[k])) return false;
    std::string from, to;
    if (!line.empty() || numbers[0] > static_cast<std::uint64_t>(INT64_MAX) || numbers[1] == 0 || numbers[2] == 0 ||
        !in.bytes(numbers[1], from) || !in.bytes(numbers[2], to) || !in.line(line) || !line.empty() ||
        !plainName(from) || !plainName(to))
      return false;
    e.size = static_cast<std::int64_t>(numbers[0]);
    e.from = journalFolder + from;
    e.to = journalFolder + to;
    j.entries.push_back(std::move(e));
  }
  return in.line(line) && line == "END" && in.atEnd() && oneChange(j, journalFile);
}

// Where one rename of a set stands: made, not made, or neither (the files are not as the
// journal left them).
enum class Step { Made, NotMade, Neither };

Step stepOf(const Entry& e) {
  const std::int64_t from = sizeOf(e.from);
  if (from == e.size) return Step::NotMade;  // a work file finds the file it replaces there
  if (from < 0 && sizeOf(e.to) == e.size) return Step::Made;
  return Step::Neither;
}

// The names in `folder` that are not hidden.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  return names;
}

// Where each rename of a journal stands. False, with the reason, unless the files stand
// as a set made part way leaves them: the renames made, in order, then those not made.
// A rename taken back finds no file under the new name but those it made: a logbook
// never comes back beside notes of another name, nor leaves its notes behind.
bool stepsOf(const Journal& j, const std::string& journalFile, std::vector<Step>& steps, std::string* error) {
  steps.clear();
  const auto notAsLeft = [&](const std::string& what) {
    return fail(error, "The files that the journal " + journalFile + " names are not as it left them (" + what +
                           "): nothing is renamed.");
  };
  bool notMadeSeen = false;
  std::set<std::string> madeNames;
  std::vector<std::string> madeStems;
  for (const Entry& e : j.entries) {
    // A work file of this suite is a plain file: a link in its place would put the link,
    // and what it leads to, in the place of the user's file.
    if (j.afterKill == AfterKill::Complete && entryExists(e.from) && !plainFile(e.from))
      return notAsLeft(e.from + " is not a plain file");
    Step step = stepOf(e);
    if (j.afterKill == AfterKill::Undo) {
      // A file found in its old place was never moved; one not moved has no file under
      // its new name.
      if (step == Step::Neither && sizeOf(e.from) >= 0 && sizeOf(e.to) < 0) step = Step::NotMade;
      if (step == Step::NotMade && entryExists(e.to)) step = Step::Neither;
    }
    if (step == Step::Neither || (step == Step::Made && notMadeSeen))
      return notAsLeft(e.from + (step == Step::Neither ? " and " + e.to : " moved after one that was not"));
    if (j.afterKill == AfterKill::Undo && step == Step::Made && !detail::isWorkFileFor(nameOf(e.to), nameOf(e.from))) {
      madeNames.insert(nameOf(e.to));
      madeStems.emplace_back(stemOf(nameOf(e.to)));
    }
    notMadeSeen = notMadeSeen || step == Step::NotMade;
    steps.push_back(step);
  }
  if (madeStems.empty()) return true;
  const std::string folder = folderOf(j.entries.front().to);
  for (const std::string& name : namesIn(folder)) {
    if (madeNames.count(name) || sameLetters(extensionOf(name), JOURNAL_EXTENSION)) continue;
    for (const std::string& stem : madeStems)
      if (sameLetters(stemOf(name), stem)) return notAsLeft(folder + name + " is not one of them");
  }
  return true;
}

// Makes the renames of a journal that `steps` leaves to be made, or takes back those made;
// each can be made twice without harm.
bool makeSteps(const Journal& j, const std::vector<Step>& steps, std::string* error) {
  std::set<std::string> folders;
  if (j.afterKill == AfterKill::Complete) {
    for (std::size_t i = 0; i < j.entries.size(); ++i) {
      const Entry& e = j.entries[i];
      if (steps[i] == Step::NotMade && ::rename(e.from.c_str(), e.to.c_str()) != 0)
        return fail(error, detail::errorText("Cannot rename " + e.from + " to", e.to, errno));
      folders.insert(folderOf(e.to));
    }
  } else {
    for (std::size_t i = j.entries.size(); i-- > 0;) {
      const Entry& e = j.entries[i];
      if (steps[i] == Step::Made && !detail::renameNoReplaceRaw(e.to, e.from))
        return fail(error, detail::errorText("Cannot rename " + e.to + " back to", e.from, errno));
      folders.insert(folderOf(e.from));
    }
  }
  for (const std::string& folder : folders) syncFolder(folder);
  return true;
}

// Carries the renames of a journal out, or takes back those that were made. Nothing is
// renamed unless the files stand as the set left them.
bool carryOut(const Journal& j, const std::string& journalFile, std::string* error) {
  std::vector<Step> steps;
  return stepsOf(j, journalFile, steps, error) && makeSteps(j, steps, error);
}

// A replacement is named whole: its work files are all of one program, and no other work
// file that program made for a file of the same logbook ("MAIN.NOT" beside "MAIN.LOG")
// waits beside them. A journal that names part of one would put new notes beside the old
// logbook, and the clean-up would then take the new logbook away.
bool whole(const Journal& j, const std::string& folder) {
  if (j.afterKill == AfterKill::Undo || j.entries.empty()) return true;
  const std::optional<long> owner = detail::workFileProcess(nameOf(j.entries.front().from));
  std::set<std::string> named, targets;
  for (const Entry& e : j.entries) {
    if (detail::workFileProcess(nameOf(e.from)) != owner) return false;
    named.insert(nameOf(e.from));
    targets.insert(nameOf(e.to));
  }
  const auto ofTheSet = [&](std::string_view target) {
    return std::any_of(targets.begin(), targets.end(),
                       [&](const std::string& t) { return sameLetters(stemOf(t), stemOf(target)); });
  };
  for (const std::string& name : detail::staleWorkFiles(folder)) {
    if (named.count(name) || detail::workFileProcess(name) != owner) continue;
    const std::optional<std::string> target = detail::workFileTarget(name);
    if (target && !target->empty() && !targets.count(*target) && ofTheSet(*target)) return false;
  }
  return true;
}

// The journals found in this program whose sets could not be settled, each with the
// folders of the files it names: while such a journal is there, the clean-up of those
// folders removes no work file (one of them may be a file the set moved aside).
std::map<std::string, std::set<std::string>>& unsettledSets() {
  static std::map<std::string, std::set<std::string>> sets;
  return sets;
}

bool folderHeld(const std::string& folder) {
  auto& sets = unsettledSets();
  for (auto set = sets.begin(); set != sets.end();) {
    if (!entryExists(set->first)) {
      set = sets.erase(set);
      continue;
    }
    if (set->second.count(folder)) return true;
    ++set;
  }
  return false;
}

// What the operator is told of a journal that cannot be carried out: why, which work
// files are kept, where, and how the folder is set free again.
std::string keptText(const std::string& why, const std::string& journalFile) {
  const std::string folder = folderOf(journalFile);
  std::string kept, setAside;
  for (const std::string& name : detail::staleWorkFiles(folder)) {
    const std::string line = "\\n  " + name + " (" + std::to_string(sizeOf(folder + name)) + " bytes)";
    // A file on its way to the trash is the only copy of the user's file, not a new one.
    (detail::isSetAside(name) ? setAside : kept) += line;
  }
  return why + "\\nNo work file of " + folder + " is removed while the journal is there" +
         (kept.empty() ? std::string(".")
                       : "; these are kept (.NAME.pid... is a new NAME that a program was putting in its place):" + kept) +
         (setAside.empty() ? std::string()
                           : "\\nThese are your files NAME on their way to the trash, their only copies (do not remove "
                             "them):" + setAside) +
         "\\nOnce the files are as they should be, remove " + journalFile + ".";
}

// A journal found under its name, open and locked by this program until it goes.
class OpenJournal {
 public:
  OpenJournal() = default;
  OpenJournal(OpenJournal&& other) noexcept : file(std::move(other.file)), journal(std::move(other.journal)), fd_(other.fd_) {
    other.fd_ = -1;
  }
  OpenJournal& operator=(OpenJournal&&) = delete;
  OpenJournal(const OpenJournal&) = delete;
  ~OpenJournal() { letGo(); }
  void hold(int fd) { fd_ = fd; }
  void letGo() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Removes the journal: its set is settled.
  void remove() {
    ::unlink(file.c_str());
    syncFolder(folderOf(file));
    letGo();
  }

  std::string file;
  Journal journal;

 private:
  int fd_ = -1;
};

// Opens, locks and reads the journal `journalFile`. Done: `out` holds it. Otherwise what
// finishMoves says of it (`error` set for Unreadable and Failed).
Finished openJournal(const std::string& journalFile, OpenJournal& out, const LogbookPlaces* places, std::string* error,
                     LogbookPlaces* elsewhere = nullptr) {
  out.file = journalFile;
  // Never waited on: a pipe or a device under a journal's name is no journal.
  const int fd = ::open(journalFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Finished::Nothing;
    fail(error, keptText(detail::errorText("Cannot read", journalFile, errno), journalFile));
    return Finished::Unreadable;
  }
  out.hold(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(error, keptText("The journal " + journalFile + " of a change of files cannot be read: it is not a plain file.",
                         journalFile));
    return Finished::Unreadable;
  }
  if (st.st_size > LONGEST_JOURNAL) {
    fail(error, keptText("The journal " + journalFile + " of a change of files cannot be read: at " +
                             std::to_string(st.st_size) + " bytes it is far larger than any journal of a change of files.",
                         journalFile));
    return Finished::Unreadable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK) return Finished::Busy;
    fail(error, keptText(detail::errorText("Cannot lock", journalFile, why), journalFile));
    return Finished::Failed;
  }
  // Its writer may have finished it and let go between the open and the lock.
  if (::fstat(fd, &st) != 0 || st.st_nlink == 0) return Finished::Nothing;
  std::string text;
  const bool read = readWhole(fd, text) && text.size() <= static_cast<std::size_t>(LONGEST_JOURNAL);
  const std::string readError = detail::errorText("Cannot read", journalFile, errno);
  if (!read || !decode(text, journalFile, out.journal) || !whole(out.journal, folderOf(journalFile))) {
    // Damaged, cut short, of another program, or naming a change that no program of this
    // suite makes: which files it may change, and what was to become of them, cannot be
    // told. It stays, and so do they.
    fail(error, keptText(read ? "The journal " + journalFile +
                                    " of a change of files that a program left unfinished cannot be read: it is damaged,"
                                    " or it names a change that no Win-ZOL* program makes."
                              : readError,
                         journalFile));
    return Finished::Unreadable;
  }
  if (!inItsPlace(out.journal, journalFile, places)) {
    // The award folder's part of a change of a logbook kept elsewhere, in the folder it
    // names: the set is settled as the opening of that logbook settles it, the logbook's
    // places being that folder's (`elsewhere`). Left to that opening, it would stay
    // unsettled while the logbook is opened under its new name, or never again once it
    // was deleted, and keep every work file of the award folder.
    const Journal& j = out.journal;
    if (elsewhere && j.role == Role::Part && places && sameFolder(folderOf(journalFile), places->awardFolder) &&
        !sameFolder(folderOf(journalFile) + j.others.front(), places->folder)) {
      LogbookPlaces there = *places;
      there.folder = realFolder(folderOf(journalFile) + j.others.front());
      if (isDirectory(there.folder) && inItsPlace(j, journalFile, &there)) {
        *elsewhere = std::move(there);
        return Finished::Done;
      }
    }
    // A change that these programs make, but never there, or never of those files: it is
    // no journal of theirs, and the files stay as they are.
    fail(error, keptText("The journal " + journalFile +
                             " of a change of files that a program left unfinished is not carried out: no Win-ZOL*"
                             " program writes such a journal there, or of the files it names.",
                         journalFile));
    return Finished::Unreadable;
  }
  return Finished::Done;
}

// What the operator is told of a set taken back: a logbook's rename, or its files on
// their way to the trash. Empty for a replacement completed (what was asked for).
std::string takenBack(const Journal& j, const std::string& journalFile) {
  const std::string logbook = folderOf(journalFile) + journalStem(journalFile);
  if (j.change == Change::Rename)
    return "The logbook " + logbook + " was being renamed " + std::string(stemOf(nameOf(j.entries.front().to))) +
           " when a program was stopped: the rename is taken back, and every file of the logbook has its old name"
           " again.";
  if (j.change == Change::Aside)
    return "The files of the logbook " + logbook +
           " were on their way to the trash when a program was stopped: they are back in their places, and nothing"
           " was deleted.";
  return "";
}

// Every name in `folder`, hidden ones too.
std::vector<std::string> everyNameIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir))
      if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") names.emplace_back(e->d_name);
    ::closedir(dir);
  }
  return names;
}

// Whether the logbook's own files disagree with the award folder's part `part` of their
// set, whose renames all stand made (`made`) or none: a file of the logbook found only as
// the other end of the set leaves it (under the new name while the award files have the
// old one, set aside while they are in place, or the other way round). What tells it, or
// nothing when they agree.
std::string logbookApart(const Journal& part, const std::string& journalFile, bool made, const LogbookPlaces& places) {
  if (part.entries.empty() || (part.change != Change::Rename && part.change != Change::Aside)) return "";
  const std::string folder = realFolder(folderOf(journalFile) + part.others.front());
  const std::string stem = journalStem(journalFile), firstTo = nameOf(part.entries.front().to);
  const std::string newStem(stemOf(firstTo));
  const std::optional<long> process = detail::workFileProcess(firstTo);
  const std::vector<std::string> names = everyNameIn(folder);
  for (const std::string& extension : places.extensions) {
    const std::string own = stem + extension;
    const auto isOwn = [&](const std::string& name) { return sameLetters(name, own); };
    const auto isMoved = [&](const std::string& name) {
      if (part.change == Change::Rename) return sameLetters(name, newStem + extension);
      const std::optional<std::string> target = detail::workFileTarget(name);
      return detail::isSetAside(name) && detail::workFileProcess(name) == process && target && sameLetters(*target, own);
    };
    const auto found = [&](const auto& is) {
      const auto at = std::find_if(names.begin(), names.end(), is);
      return at == names.end() ? std::string() : *at;
    };
    const std::string there = made ? found(isOwn) : found(isMoved);
    if (there.empty() || !(made ? found(isMoved) : found(isOwn)).empty()) continue;
    if (part.change == Change::Rename)
      return made ? "the award files have the new name " + newStem + " while " + folder + there + " has the old name " + stem
                  : "the award files have the old name " + stem + " while " + folder + there + " has the new name " + newStem;
    return made ? "the award files are on their way to the trash while " + folder + there + " is in its place"
                : "the award files are in their places while " + folder + there + " is on its way to the trash";
  }
  return "";
}

// Settles the set of the journal `journalFile`. A journal that is part of a set of several
// folders leaves the set to the journal that decides it (`part`: the journal that named
// this one so).
Finished settle(const std::string& journalFile, const LogbookPlaces* places, std::string* error, std::string* told,
                const std::string* part = nullptr) {
  const auto notOfOneSet = [&](const std::string& journal, const std::string& other) {
    fail(error, keptText("The journal " + journal + " of a change of files that a program left unfinished cannot be read: " +
                             other + " is not a journal of the same change.",
                         journal));
    return Finished::Unreadable;
  };
  OpenJournal own;
  LogbookPlaces elsewhere;
  if (const Finished opened = openJournal(journalFile, own, places, error, part ? nullptr : &elsewhere);
      opened != Finished::Done) {
    // A decisive journal gone since its part looked: another program settled the set.
    if (part && opened == Finished::Nothing) return settle(*part, places, error, told);
    // One that is no journal of this suite decides nothing for the part that names it.
    return part && opened == Finished::Unreadable ? notOfOneSet(*part, journalFile) : opened;
  }
  const Journal& journal = own.journal;
  if (!elsewhere.folder.empty()) places = &elsewhere;
  if (part && journal.role != Role::First) return notOfOneSet(*part, journalFile);
  if (journal.role == Role::Part) {
    const std::string first = journalOfSet(journalFile, journal.others.front());
    if (!entryExists(first)) {
      // The deciding journal goes first: the set was made, or never begun, and its files
      // here stand all renamed or none. Standing otherwise, they are not as it left them.
      // The logbook's own files, beside the logbook, went with them or stayed with them:
      // the journal that decides is gone before its set was made only when someone took
      // it away, and the set is then told, not finished half.
      std::vector<Step> steps;
      std::string why;
      if (stepsOf(journal, journalFile, steps, &why)) {
        std::string apart;
        if (std::adjacent_find(steps.begin(), steps.end(), std::not_equal_to<>()) != steps.end())
          apart = "some are renamed, some not";
        else if (!steps.empty() && places)
          apart = logbookApart(journal, journalFile, steps.front() == Step::Made, *places);
        if (!apart.empty())
          why = "The files that the journal " + journalFile + " names are not as it left them (" + apart + ", and " + first +
                ", the journal that decides the change, is gone): nothing is renamed.";
      }
      if (!why.empty()) {
        fail(error, keptText(why, journalFile));
        return Finished::Failed;
      }
      own.remove();
      // A deletion of a logbook kept where no start looks that got past its deciding
      // journal is finished: what it set aside beside the logbook goes where it was going,
      // for with this journal gone nothing leads there any more.
      if (journal.change == Change::Aside && places == &elsewhere && !elsewhere.extensions.empty())
        finishSetAside(elsewhere.folder + journalStem(journalFile) + elsewhere.extensions.front(), elsewhere, told);
      return Finished::Done;
    }
    own.letGo();
    return settle(first, places, error, told, &journalFile);
  }

  // The set's journals of the other folders, each of which names this one back, and
  // names part of the same change.
  std::vector<OpenJournal> parts;
  for (const std::string& other : journal.others) {
    OpenJournal found;
    const std::string partFile = journalOfSet(journalFile, other);
    const Finished opened = openJournal(partFile, found, places, error);
    if (opened == Finished::Busy) return Finished::Busy;
    if (opened == Finished::Nothing || opened == Finished::Unreadable) return notOfOneSet(journalFile, partFile);
    if (opened != Finished::Done) return opened;
    const Journal& p = found.journal;
    const bool sameChange =
        p.change == Change::None || journal.change == Change::None ||
        (p.change == journal.change &&
         (p.change != Change::Rename ||
          sameLetters(stemOf(nameOf(p.entries.front().to)), stemOf(nameOf(journal.entries.front().to)))) &&
         (p.change != Change::Aside || detail::workFileProcess(nameOf(p.entries.front().to)) ==
                                           detail::workFileProcess(nameOf(journal.entries.front().to))));
    if (p.role != Role::Part || !sameChange ||
        realFolder(folderOf(journalOfSet(partFile, p.others.front()))) != realFolder(folderOf(journalFile)))
      return notOfOneSet(journalFile, partFile);
    parts.push_back(std::move(found));
  }
  // Nothing is renamed in any folder unless the files of every folder stand as the set
  // left them.
  std::vector<std::vector<Step>> steps(parts.size() + 1);
  std::string why;
  bool settled = stepsOf(journal, journalFile, steps[0], &why);
  for (std::size_t i = 0; settled && i < parts.size(); ++i)
    settled = stepsOf(parts[i].journal, parts[i].file, steps[i + 1], &why);
  settled = settled && makeSteps(journal, steps[0], &why);
  for (std::size_t i = 0; settled && i < parts.size(); ++i) settled = makeSteps(parts[i].journal, steps[i + 1], &why);
  if (!settled) {
    std::set<std::string>& folders = unsettledSets()[journalFile];
    for (const Entry& e : journal.entries) folders.insert({folderOf(e.from), folderOf(e.to)});
    for (const OpenJournal& other : parts) folders.insert(folderOf(other.file));
    fail(error, keptText(why, journalFile));
    return Finished::Failed;
  }
  own.remove();
  for (OpenJournal& other : parts) other.remove();
  if (journal.afterKill == AfterKill::Undo) {
    Journal whole = journal;
    for (const OpenJournal& other : parts)
      if (whole.change == Change::None) whole.change = other.journal.change;
    if (whole.change == Change::Rename && whole.entries.empty()) whole.entries = parts.front().journal.entries;
    detail::addText(told, takenBack(whole, journalFile));
  }
  return Finished::Done;
}

}  // namespace

std::string moveJournalPath(std::string_view path) {
  std::string stem(path);
  const std::size_t slash = stem.find_last_of("/\\"), point = stem.rfind('.');
  if (point != std::string::npos && (slash == std::string::npos || point > slash + 1)) stem.resize(point);
  return stem + std::string(JOURNAL_EXTENSION);
}

Moved moveTogether(const std::vector<Move>& moves, std::string_view journalPath, AfterKill afterKill,
                   std::string* error, const LogbookPlaces* places) {
  if (moves.empty()) return Moved::All;
  const std::string journalFile = absolute(journalPath);
  // One journal in each folder whose files the set renames, of the journal's name; a set
  // completed after a kill must find all its work files under one journal, so it renames
  // in the journal's folder only.
  struct FolderSet {
    std::string journalFile;
    Journal journal;
    int held = -1;
  };
  std::vector<FolderSet> sets;
  std::vector<std::pair<std::size_t, std::size_t>> order;  // set, entry
  const auto setOf = [&](const std::string& folder) -> std::size_t {
    const std::string file = folder + nameOf(journalFile);
    for (std::size_t i = 0; i < sets.size(); ++i)
      if (sets[i].journalFile == file) return i;
    sets.push_back({file, Journal{afterKill, Role::Alone, {}, {}}, -1});
    return sets.size() - 1;
  };
  // A set taken back is a change of a logbook's files: it has its journal beside the
  // logbook and one in the award folder, also when it renames nothing there.
  setOf(folderOf(journalFile));
  if (afterKill == AfterKill::Undo && places) {
    std::string awards = absolute(places->awardFolder);
    if (!awards.empty() && awards.back() != '/') awards += '/';
    setOf(awards);
  }
  for (const Move& m : moves) {
    Entry e{absolute(m.from), absolute(m.to), 0};
    if (changeOf(e, afterKill, journalStem(journalFile)) == Change::None ||
        (afterKill == AfterKill::Complete && folderOf(e.from) != folderOf(journalFile))) {
      fail(error, "Cannot rename " + e.from + " to " + e.to + " as one of a set");
      return Moved::None;
    }
    struct stat st;
    if (::lstat(e.from.c_str(), &st) != 0) {
      fail(error, detail::errorText("Cannot rename", e.from, errno));
      return Moved::None;
    }
    e.size = static_cast<std::int64_t>(st.st_size);
    if (afterKill == AfterKill::Undo && entryExists(e.to)) {
      fail(error, detail::errorText("Cannot rename " + e.from + " to", e.to, EEXIST));
      return Moved::None;
    }
    // A file that takes another's place is on the disk before the journal says it will.
    if (afterKill == AfterKill::Complete) {
      const int fd = ::open(e.from.c_str(), O_RDONLY | O_CLOEXEC);
      const bool synced = fd >= 0 && ::fsync(fd) == 0;
      const int why = errno;
      if (fd >= 0) ::close(fd);
      if (!synced) {
        fail(error, detail::errorText("Cannot write", e.from, why));
        return Moved::None;
      }
    }
    const std::size_t set = setOf(folderOf(e.from));
    order.emplace_back(set, sets[set].journal.entries.size());
    sets[set].journal.entries.push_back(std::move(e));
  }
  // What a killed program left under these journals is settled first.
  for (const FolderSet& set : sets) {
    switch (finishMoves(set.journalFile, error, places)) {
      case Finished::Busy: fail(error, set.journalFile + " is in use by another program"); return Moved::None;
      case Finished::Failed:
      case Finished::Unreadable: return Moved::None;
      default: break;
    }
  }
  // A set of several folders is decided by the journal of the first of them: it appears
  // after the others and goes before them.
  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (!sets[i].journal.entries.empty() || afterKill == AfterKill::Undo) written.push_back(i);
  if (written.size() > 1) {
    const std::string firstFolder = folderOf(sets[written.front()].journalFile);
    for (const std::size_t i : written) {
      Journal& journal = sets[i].journal;
      const std::string folder = folderOf(sets[i].journalFile);
      journal.role = i == written.front() ? Role::First : Role::Part;
      if (journal.role == Role::Part) journal.others.push_back(relativeFolder(folder, firstFolder));
      for (const std::size_t other : written)
        if (journal.role == Role::First && other != i)
          journal.others.push_back(relativeFolder(folder, folderOf(sets[other].journalFile)));
    }
    std::rotate(written.begin(), written.begin() + 1, written.end());
  }
  // Only a journal that a later program would carry out is written: a set that could not
  // be settled after a kill is not begun.
  for (const std::size_t i : written) {
    Journal check;
    if (!decode(encode(sets[i].journal), sets[i].journalFile, check) ||
        !inItsPlace(check, sets[i].journalFile, places)) {
      fail(error, "Cannot change the files named in " + sets[i].journalFile + " as one set");
      return Moved::None;
    }
  }
  const auto letGo = [&](bool remove) {
    for (auto at = written.rbegin(); at != written.rend(); ++at) {
      FolderSet& set = sets[*at];
      if (set.held < 0) continue;
      if (remove) {
        ::unlink(set.journalFile.c_str());
        syncFolder(folderOf(set.journalFile));
      }
      ::close(set.held);
    }
  };

  // Each journal appears under its name whole, flushed and locked: no other program
  // finishes the set while this one makes it.
  for (const std::size_t i : written) {
    FolderSet& set = sets[i];
    detail::AtomicWriter writer;
    set.held = writer.begin(set.journalFile) && writer.append(encode(set.journal)) ? writer.commitOpen(true) : -1;
    if (set.held < 0) {
      fail(error, writer.error());
      letGo(true);
      return Moved::None;
    }
  }
  std::size_t done = 0;
  std::string why;
  for (const auto& [set, entry] : order) {
    const Entry& e = sets[set].journal.entries[entry];
    const bool renamed = afterKill == AfterKill::Complete ? ::rename(e.from.c_str(), e.to.c_str()) == 0
                                                          : detail::renameNoReplaceRaw(e.from, e.to);
    if (!renamed) {
      why = detail::errorText("Cannot rename " + e.from + " to", e.to, errno);
      break;
    }
    ++done;
  }
  bool settled = done == order.size();
  if (!settled && afterKill == AfterKill::Undo) {
    settled = true;
    for (std::size_t s = 0; s < sets.size(); ++s) {
      Journal made{afterKill, Role::Alone, {}, {}};
      for (std::size_t i = 0; i < done; ++i)
        if (order[i].first == s) made.entries.push_back(sets[s].journal.entries[order[i].second]);
      std::string undoError;
      if (!carryOut(made, sets[s].journalFile, &undoError)) {
        settled = false;
        why += "; " + undoError;
      }
    }
  }
  for (const FolderSet& set : sets) syncFolder(folderOf(set.journalFile));
  letGo(settled);
  if (done == order.size()) return Moved::All;
  fail(error, why);
  return settled ? Moved::None : Moved::Pending;
}

bool moveToTrashTogether(const std::vector<std::string>& paths, std::string_view journal, const LogbookPlaces& places,
                         std::string* error) {
  // Aside first, all at once: a kill part way puts them all back (Undo); a kill after it
  // leaves work files of a program that is gone, which the next start finishes into the
  // trash.
  std::vector<Move> aside;
  for (const std::string& path : paths) {
    const std::string from = absolute(path);
    if (entryExists(from)) aside.push_back({from, workFilePath(from, detail::SET_ASIDE_TAG)});
  }
  if (aside.empty()) return true;
  switch (moveTogether(aside, journal, AfterKill::Undo, error, &places)) {
    case Moved::All: break;
    case Moved::None:
      if (error) *error += ". Nothing was deleted.";
      return false;
    case Moved::Pending:
      if (error) *error += ". The next start puts the files back in their places.";
      return false;
  }

  std::vector<Move> trashed;  // original place, place in the trash
  for (std::size_t i = 0; i < aside.size(); ++i) {
    std::string why, trashedAs;
    if (moveToTrash(aside[i].to, &why, &trashedAs, aside[i].from)) {
      trashed.push_back({aside[i].from, trashedAs});
      continue;
    }
    // One that cannot go: every file of the set comes back to its place.
    std::string stuck;
    for (const Move& t : trashed)
      if (!restoreFromTrash(t.to, t.from)) stuck += (stuck.empty() ? "" : ", ") + t.from + " (in the trash)";
    for (std::size_t j = i; j < aside.size(); ++j)
      if (!renameNoReplace(aside[j].to, aside[j].from))
        stuck += (stuck.empty() ? "" : ", ") + aside[j].from + " (now " + aside[j].to + ")";
    return fail(error, "Cannot move " + aside[i].from + " to the trash: " + why +
                           (stuck.empty() ? ". Nothing was deleted." : ". Not back in their places: " + stuck));
  }
  return true;
}

void finishSetAside(std::string_view logbook, const LogbookPlaces& places, std::string* told) {
  const std::string name(stemOf(nameOf(absolute(logbook))));
  // Each folder once, with the extensions of the logbook's files kept there.
  std::vector<std::pair<std::string, std::vector<std::string>>> folders;
  for (const auto& [folder, extensions] : {std::pair{&places.folder, &places.extensions},
                                           std::pair{&places.awardFolder, &places.awardExtensions}}) {
    if (folder->empty()) continue;
    const std::string real = realFolder(absolute(*folder));
    auto at = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == real; });
    if (at == folders.end()) at = folders.insert(folders.end(), {real, {}});
    at->second.insert(at->second.end(), extensions->begin(), extensions->end());
  }
  // The journal of a rename or deletion of the logbook is of its files too: a program
  // stopped while it wrote one leaves that journal's half-written copy.
  const std::string journal(extensionOf(nameOf(moveJournalPath(std::string(logbook)))));
  for (const auto& [folder, extensions] : folders) {
    std::vector<std::string> ours, halfWritten;
    for (const std::string& work : detail::staleWorkFiles(folder)) {
      const std::optional<std::string> target = detail::workFileTarget(work);
      if (!target || !sameLetters(stemOf(*target), name)) continue;
      const bool logbookFile = std::any_of(extensions.begin(), extensions.end(),
                                           [&](const std::string& x) { return sameLetters(extensionOf(*target), x); });
      if (detail::isSetAside(work)) {
        if (logbookFile) ours.push_back(work);
      } else if (logbookFile || sameLetters(extensionOf(*target), journal)) {
        halfWritten.push_back(work);
      }
    }
    detail::finishSetAside(folder, ours, told, told);
    // The half-written copies of the logbook's files that a killed program left: where no
    // start looks (a logbook kept outside the logbook folder), nothing else removes them.
    // The journals of the logbook are settled by now, so none of them is still needed.
    if (!exists(folder + name + journal))
      static_cast<void>(detail::removeWorkFiles(folder, halfWritten));
  }
}

Finished finishMoves(std::string_view journalPath, std::string* error, const LogbookPlaces* places, std::string* told) {
  return settle(absolute(journalPath), places, error, told);
}

namespace detail {

void addText(std::string* to, const std::string& text) {
  if (to && !text.empty() && to->find(text) == std::string::npos) *to += (to->empty() ? "" : "\\n\\n") + text;
}

bool isSetAside(std::string_view name) {
  return isWorkFileName(name) && name.size() > SET_ASIDE_TAG.size() &&
         name.substr(name.size() - SET_ASIDE_TAG.size() - 1) == "." + std::string(SET_ASIDE_TAG);
}

Unsettled finishMovesIn(const std::string& folder, const LogbookPlaces* places) {
  Unsettled left;
  left.held = folderHeld(folder);
  std::vector<std::string> journals;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string_view n = e->d_name;
      if (n.size() > JOURNAL_EXTENSION.size() && n.substr(n.size() - JOURNAL_EXTENSION.size()) == JOURNAL_EXTENSION)
        journals.push_back(folder + std::string(n));
    }
    ::closedir(dir);
  }
  std::sort(journals.begin(), journals.end());
  for (const std::string& path : journals) {
    std::string why;
    const Finished finished = finishMoves(path, &why, places, &left.told);
    if (finished == Finished::Nothing || finished == Finished::Done) continue;
    // A set not settled, or one a running program is making: which work files of the
    // folder it needs cannot be told, so none goes.
    left.held = true;
    if (finished != Finished::Busy) left.report += (left.report.empty() ? "" : "\\n\\n") + why;
  }
  return left;
}

}  // namespace detail

}  // namespace zol::fs
