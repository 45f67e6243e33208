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
#include <set>

#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"

namespace zol::fs {

namespace {

constexpr std::string_view MAGIC = "WIN-ZOL FILE SET";
constexpr std::string_view JOURNAL_EXTENSION = ".R_J";

struct Entry {
  std::string from, to;
  std::uint64_t device = 0, inode = 0;  // the file moved, so that no other file of its name is taken for it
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

void syncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Every rename stays in its folder, and a file put in another's place is a work file:
// a journal never moves a file elsewhere nor replaces a file by another of the user's.
bool allowed(const Entry& e, AfterKill afterKill) {
  return folderOf(e.from) == folderOf(e.to) &&
         (afterKill == AfterKill::Undo || detail::isWorkFileName(e.from.substr(folderOf(e.from).size())));
}

bool sameFile(const std::string& path, const Entry& e) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == e.device &&
         static_cast<std::uint64_t>(st.st_ino) == e.inode;
}

bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string encode(const Journal& j) {
  std::string out(MAGIC);
  out += j.afterKill == AfterKill::Complete ? "\r\nCOMPLETE\r\n" : "\r\nUNDO\r\n";
  out += std::to_string(j.entries.size()) + "\r\n";
  for (const Entry& e : j.entries) {
    out += std::to_string(e.device) + " " + std::to_string(e.inode) + " " + std::to_string(e.from.size()) + " " +
           std::to_string(e.to.size()) + "\r\n" + e.from + e.to + "\r\n";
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

// False for a text that is not a whole journal of this form.
bool decode(std::string_view text, Journal& j) {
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
    std::uint64_t sizes[2];
    std::string_view fields[4];
    if (!in.line(line)) return false;
    for (std::string_view& field : fields) {
      const std::size_t space = line.find(' ');
      field = line.substr(0, space);
      line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    if (!line.empty() || !number(fields[0], e.device) || !number(fields[1], e.inode) || !number(fields[2], sizes[0]) ||
        !number(fields[3], sizes[1]) || sizes[0] == 0 || sizes[1] == 0 || !in.bytes(sizes[0], e.from) ||
        !in.bytes(sizes[1], e.to) || !in.line(line) || !line.empty() || e.from.front() != '/' || e.to.front() != '/' ||
        !allowed(e, j.afterKill))
      return false;
    j.entries.push_back(std::move(e));
  }
  return in.line(line) && line == "END" && in.atEnd();
}

// Carries the renames of a journal out, or takes back those that were made; each step
// can be made twice without harm. False, with the reason, at the first that fails.
bool carryOut(const Journal& j, std::string* error) {
  std::set<std::string> folders;
  if (j.afterKill == AfterKill::Complete) {
    for (const Entry& e : j.entries) {
      if (!sameFile(e.from, e) || ::rename(e.from.c_str(), e.to.c_str()) == 0) {
        folders.insert(folderOf(e.to));
        continue;
      }
      return fail(error, detail::errorText("Cannot rename " + e.from + " to", e.to, errno));
    }
  } else {
    for (auto e = j.entries.rbegin(); e != j.entries.rend(); ++e) {
      if (entryExists(e->from) || !sameFile(e->to, *e) || detail::renameNoReplaceRaw(e->to, e->from)) {
        folders.insert(folderOf(e->from));
        continue;
      }
      return fail(error, detail::errorText("Cannot rename " + e->to + " back to", e->from, errno));
    }
  }
  for (const std::string& folder : folders) syncFolder(folder);
  return true;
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
    case Finished::Failed: return Moved::None;
    default: break;
  }
  Journal journal;
  journal.afterKill = afterKill;
  for (const Move& m : moves) {
    Entry e{absolute(m.from), absolute(m.to)};
    if (!allowed(e, afterKill)) {
      fail(error, "Cannot rename " + e.from + " to " + e.to + " as one of a set");
      return Moved::None;
    }
    struct stat st;
    if (::lstat(e.from.c_str(), &st) != 0) {
      fail(error, detail::errorText("Cannot rename", e.from, errno));
      return Moved::None;
    }
    e.device = static_cast<std::uint64_t>(st.st_dev);
    e.inode = static_cast<std::uint64_t>(st.st_ino);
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
  const int held = writer.begin(journalFile) && writer.append(encode(journal)) ? writer.commitOpen(true) : -1;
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
    settled = carryOut(made, &undoError);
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
    fail(error, detail::errorText("Cannot read", journalFile, errno));
    return Finished::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Finished::Busy;
    fail(error, detail::errorText("Cannot lock", journalFile, why));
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
  if (!read || !decode(text, journal)) {
    // Not a journal this system wrote whole: nothing is renamed, and it is set aside.
    std::string aside = journalFile + ".BAD";
    for (int n = 2; entryExists(aside); ++n) aside = journalFile + ".BAD" + std::to_string(n);
    const bool moved = detail::renameNoReplaceRaw(journalFile, aside);
    ::close(fd);
    fail(error, "The journal " + journalFile + " cannot be read" +
                    (moved ? "; it was set aside as " + aside : ": " + (read ? std::string("not a journal") : readError)) +
                    ". Its files are left as they are.");
    return Finished::SetAside;
  }
  if (!carryOut(journal, error)) {
    ::close(fd);
    return Finished::Failed;
  }
  ::unlink(journalFile.c_str());
  syncFolder(folderOf(journalFile));
  ::close(fd);
  return Finished::Done;
}

namespace detail {

std::set<std::string> finishMovesIn(const std::string& folder) {
  std::set<std::string> needed;
  std::vector<std::string> journals;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string_view n = e->d_name;
      if (n.size() > JOURNAL_EXTENSION.size() && n.substr(n.size() - JOURNAL_EXTENSION.size()) == JOURNAL_EXTENSION)
        journals.push_back(folder + std::string(n));
    }
    ::closedir(dir);
  }
  for (const std::string& path : journals) {
    const Finished finished = finishMoves(path);
    if (finished != Finished::Busy && finished != Finished::Failed) continue;
    // A set not settled yet keeps every file it names.
    std::string text;
    Journal journal;
    if (!readAll(path, text) || !decode(text, journal)) continue;
    for (const Entry& e : journal.entries) needed.insert(e.from);
  }
  return needed;
}

}  // namespace detail

}  // namespace zol::fs
