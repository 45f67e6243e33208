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
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"

namespace zol::fs {

namespace {

// A journal names its files as seen from its own folder, so that it still finishes in a
// program folder that was moved or copied back whole; a file is known by its name and
// its size (a copied folder gives every file another inode).
constexpr std::string_view MAGIC = "WIN-ZOL FILE SET 2";
constexpr std::string_view JOURNAL_EXTENSION = ".R_J";

struct Entry {
  std::string from, to;   // whole paths, as found from the journal's folder
  std::int64_t size = 0;  // of `from`, when the journal was written
};

struct Journal {
  AfterKill afterKill = AfterKill::Complete;
  std::vector<Entry> entries;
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

// The one name of an existing folder, with a trailing "/".
std::string realFolder(const std::string& folder) {
  std::string real = canonicalPath(folder);
  if (real.empty() || real.back() != '/') real += '/';
  return real;
}

// `path` as seen from the folder `base` (both exist): "../" for each part of `base`
// that the two do not share, then the rest of the path.
std::string relativePath(const std::string& base, const std::string& path) {
  const std::string from = realFolder(base), to = realFolder(folderOf(path));
  std::size_t shared = 0;
  for (std::size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i)
    if (from[i] == '/') shared = i + 1;
  std::string relative;
  for (std::size_t i = shared; i < from.size(); ++i)
    if (from[i] == '/') relative += "../";
  return relative + to.substr(shared) + nameOf(path);
}

void syncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Every rename stays in its folder, and a file put in another's place is a work file made
// for that very place: a journal never moves a file elsewhere, nor replaces a file by
// another of the user's or by the work file of another file.
bool allowed(const Entry& e, AfterKill afterKill) {
  if (folderOf(e.from) != folderOf(e.to)) return false;
  if (afterKill == AfterKill::Undo) return true;
  const std::optional<std::string> target = detail::workFileTarget(nameOf(e.from));
  return target && (target->empty() || *target == nameOf(e.to));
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

std::string encode(const Journal& j, const std::string& journalFolder) {
  std::string out(MAGIC);
  out += j.afterKill == AfterKill::Complete ? "\r\nCOMPLETE\r\n" : "\r\nUNDO\r\n";
  out += std::to_string(j.entries.size()) + "\r\n";
  for (const Entry& e : j.entries) {
    const std::string from = relativePath(journalFolder, e.from), to = relativePath(journalFolder, e.to);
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

// False for a text that is not a whole journal of this form. Its paths are found from
// `journalFolder`, where the journal is now.
bool decode(std::string_view text, const std::string& journalFolder, Journal& j) {
  Reader in(text);
  std::string_view line;
  std::uint64_t count = 0;
  if (!in.line(line) || line != MAGIC || !in.line(line)) return false;
  if (line == "COMPLETE") j.afterKill = AfterKill::Complete;
  else if (line == "UNDO") j.afterKill = AfterKill::Undo;
  else return false;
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
        from.front() == '/' || to.front() == '/')
      return false;
    e.size = static_cast<std::int64_t>(numbers[0]);
    e.from = journalFolder + from;
    e.to = journalFolder + to;
    if (!allowed(e, j.afterKill)) return false;
    j.entries.push_back(std::move(e));
  }
  return in.line(line) && line == "END" && in.atEnd();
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

// Carries the renames of a journal out, or takes back those that were made; each step
// can be made twice without harm. Nothing is renamed unless the files stand as a set
// made part way leaves them: the renames made, in order, then those not made. False,
// with the reason, when they do not or a rename fails.
bool carryOut(const Journal& j, const std::string& journalFile, std::string* error) {
  std::vector<Step> steps;
  bool notMadeSeen = false;
  for (const Entry& e : j.entries) {
    Step step = stepOf(e);
    // For a set taken back, a file found in its old place was never moved.
    if (j.afterKill == AfterKill::Undo && step == Step::Neither && sizeOf(e.from) >= 0 && sizeOf(e.to) < 0)
      step = Step::NotMade;
    if (step == Step::Neither || (step == Step::Made && notMadeSeen)) {
      return fail(error, "The files that the journal " + journalFile + " names are not as it left them (" + e.from +
                             (step == Step::Neither ? " and " + e.to + ")" : " moved after one that was not)") +
                             ": nothing is renamed.");
    }
    notMadeSeen = notMadeSeen || step == Step::NotMade;
    steps.push_back(step);
  }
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
  std::string kept;
  for (const std::string& name : detail::staleWorkFiles(folder))
    kept += "\\n  " + name + " (" + std::to_string(sizeOf(folder + name)) + " bytes)";
  return why + "\\nNo work file of " + folder + " is removed while the journal is there" +
         (kept.empty() ? std::string(".")
                       : "; these are kept (.NAME.pid... is a new NAME that a program was putting in its place):" + kept) +
         "\\nOnce the files are as they should be, remove " + journalFile + ".";
}

}  // namespace

std::string moveJournalPath(std::string_view path) {
  std::string stem(path);
  const std::size_t slash = stem.find_last_of("/\\"), point = stem.rfind('.');
  if (point != std::string::npos && (slash == std::string::npos || point > slash + 1)) stem.resize(point);
  return stem + std::string(JOURNAL_EXTENSION);
}

Moved moveTogether(const std::vector<Move>& moves, std::string_view journalPath, AfterKill afterKill,
                   std::string* error) {
  const std::string journalFile = absolute(journalPath);
  // What a killed program left under this journal is settled first.
  switch (finishMoves(journalFile, error)) {
    case Finished::Busy: fail(error, journalFile + " is in use by another program"); return Moved::None;
    case Finished::Failed:
    case Finished::Unreadable: return Moved::None;
    default: break;
  }
  Journal journal;
  journal.afterKill = afterKill;
  for (const Move& m : moves) {
    Entry e{absolute(m.from), absolute(m.to), 0};
    if (!allowed(e, afterKill)) {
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
    journal.entries.push_back(std::move(e));
  }

  // The journal appears under its name whole, flushed and locked: no other program
  // finishes the set while this one makes it.
  detail::AtomicWriter writer;
  const int held =
      writer.begin(journalFile) && writer.append(encode(journal, folderOf(journalFile))) ? writer.commitOpen(true) : -1;
  if (held < 0) {
    fail(error, writer.error());
    return Moved::None;
  }
  std::set<std::string> folders = {folderOf(journalFile)};
  std::size_t done = 0;
  std::string why;
  for (const Entry& e : journal.entries) {
    const bool renamed = afterKill == AfterKill::Complete ? ::rename(e.from.c_str(), e.to.c_str()) == 0
                                                          : detail::renameNoReplaceRaw(e.from, e.to);
    if (!renamed) {
      why = detail::errorText("Cannot rename " + e.from + " to", e.to, errno);
      break;
    }
    folders.insert(folderOf(e.from));
    folders.insert(folderOf(e.to));
    ++done;
  }
  bool settled = done == journal.entries.size();
  if (!settled && afterKill == AfterKill::Undo) {
    Journal made = journal;
    made.entries.resize(done);
    std::string undoError;
    settled = carryOut(made, journalFile, &undoError);
    if (!settled) why += "; " + undoError;
  }
  for (const std::string& folder : folders) syncFolder(folder);
  if (settled) {
    ::unlink(journalFile.c_str());
    syncFolder(folderOf(journalFile));
  }
  ::close(held);
  if (done == journal.entries.size()) return Moved::All;
  fail(error, why);
  return settled ? Moved::None : Moved::Pending;
}

bool moveToTrashTogether(const std::vector<std::string>& paths, std::string_view journal, std::string* error) {
  // Aside first, all at once: a kill part way puts them all back (Undo); a kill after it
  // leaves work files of a program that is gone, which the next start removes.
  std::vector<Move> aside;
  for (const std::string& path : paths) {
    const std::string from = absolute(path);
    if (entryExists(from)) aside.push_back({from, workFilePath(from, "TRASHD")});
  }
  if (aside.empty()) return true;
  switch (moveTogether(aside, journal, AfterKill::Undo, error)) {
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

Finished finishMoves(std::string_view journalPath, std::string* error) {
  const std::string journalFile = absolute(journalPath);
  const int fd = ::open(journalFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Finished::Nothing;
    fail(error, keptText(detail::errorText("Cannot read", journalFile, errno), journalFile));
    return Finished::Unreadable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Finished::Busy;
    fail(error, keptText(detail::errorText("Cannot lock", journalFile, why), journalFile));
    return Finished::Failed;
  }
  // Its writer may have finished it and let go between the open and the lock.
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
    ::close(fd);
    return Finished::Nothing;
  }
  std::string text;
  const bool read = readWhole(fd, text);
  const std::string readError = detail::errorText("Cannot read", journalFile, errno);
  Journal journal;
  if (!read || !decode(text, folderOf(journalFile), journal)) {
    // Damaged, cut short, or of another program: which files it names, and what was to
    // become of them, cannot be told. It stays, and so do they.
    ::close(fd);
    fail(error, keptText(read ? "The journal " + journalFile +
                                    " of a change of files that a program left unfinished cannot be read: it is damaged."
                              : readError,
                         journalFile));
    return Finished::Unreadable;
  }
  std::string why;
  if (!carryOut(journal, journalFile, &why)) {
    ::close(fd);
    std::set<std::string>& folders = unsettledSets()[journalFile];
    for (const Entry& e : journal.entries) folders.insert({folderOf(e.from), folderOf(e.to)});
    fail(error, keptText(why, journalFile));
    return Finished::Failed;
  }
  ::unlink(journalFile.c_str());
  syncFolder(folderOf(journalFile));
  ::close(fd);
  return Finished::Done;
}

namespace detail {

Unsettled finishMovesIn(const std::string& folder) {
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
    const Finished finished = finishMoves(path, &why);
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
