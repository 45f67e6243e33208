#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files/atomic_writer.h"

namespace zol::fs {

namespace detail {

std::string errorText(const std::string& what, const std::string& path, int errnum) {
  return what + " " + path + ": " + std::strerror(errnum);
}

bool renameNoReplaceRaw(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing target too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace detail

namespace {

using detail::errorText;

constexpr std::size_t CHUNK = 1 << 16;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::array<std::string, 26>& driveRoots() {
  static std::array<std::string, 26> roots = [] {
    std::array<std::string, 26> r;
    r['C' - 'A'] = "/";
    return r;
  }();
  return roots;
}

int driveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// "C:/x" becomes the root of C: + "x"; anything else stays as it is.
std::string applyDrive(std::string path) {
  if (path.size() < 2 || path[1] != ':' || driveIndex(path[0]) < 0) return path;
  const std::string& root = driveRoots()[driveIndex(path[0])];
  if (root.empty()) return path;
  std::size_t start = 2;
  while (start < path.size() && path[start] == '/') ++start;
  std::string out = root;
  if (out.back() != '/') out += '/';
  return out + path.substr(start);
}

bool lexists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` in any case; the byte-wise smallest
// when several do. Empty when none.
std::string findNoCase(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (sameNoCase(n, name) && (best.empty() || n < best)) best = n;
  }
  ::closedir(dir);
  return best;
}

void splitFolder(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool statPath(std::string_view path, struct stat& st) {
  std::string p = withoutTrailingSlash(resolve(path));
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

mode_t currentUmask() {
  static const mode_t mask = [] {
    mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return mask;
}

bool setError(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

std::string percentEncode(std::string_view path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alnum || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool writeAllFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// ---- AtomicWriter -------------------------------------------------------------------

namespace detail {

AtomicWriter::AtomicWriter(AtomicWriter&& other) noexcept
    : fd_(other.fd_), failed_(other.failed_), temp_(std::move(other.temp_)),
      target_(std::move(other.target_)), error_(std::move(other.error_)), errorNumber_(other.errorNumber_) {
  other.fd_ = -1;
}

AtomicWriter& AtomicWriter::operator=(AtomicWriter&& other) noexcept {
  if (this != &other) {
    abort();
    fd_ = other.fd_;
    failed_ = other.failed_;
    temp_ = std::move(other.temp_);
    target_ = std::move(other.target_);
    error_ = std::move(other.error_);
    errorNumber_ = other.errorNumber_;
    other.fd_ = -1;
  }
  return *this;
}

bool AtomicWriter::fail(const std::string& what, int errnum) {
  failed_ = true;
  error_ = errorText(what, target_, errnum);
  errorNumber_ = errnum;
  return false;
}

bool AtomicWriter::begin(std::string_view path, bool ownerOnly) {
  abort();
  failed_ = false;
  error_.clear();
  errorNumber_ = 0;
  target_ = resolve(path);
  if (target_.empty() || target_.back() == '/') {
    target_ = std::string(path);
    return fail("Cannot write", EISDIR);
  }
  // Writing through a symbolic link replaces the file it points to, not the link.
  struct stat st;
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  mode_t mode = 0666 & ~currentUmask();
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail("Cannot write", EISDIR);
    mode = st.st_mode & 07777;
  }
  if (ownerOnly) mode = S_IRUSR | S_IWUSR;
  temp_ = workFilePath(target_, "XXXXXX");
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temp_.clear();
    return fail("Cannot write", errno);
  }
  // Held while it is written: no program's start-up clean-up takes it away.
  static_cast<void>(::flock(fd_, LOCK_EX | LOCK_NB));
  ::fchmod(fd_, mode);
  return true;
}

bool AtomicWriter::append(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!writeAllFd(fd_, bytes)) return fail("Cannot write", errno);
  return true;
}

bool AtomicWriter::commit(bool replace) {
  if (fd_ < 0) {
    if (error_.empty()) {
      error_ = errorText("Cannot write", target_, EBADF);
      errorNumber_ = EBADF;
    }
    return false;
  }
  if (failed_) {
    abort();
    return false;
  }
  if (::fsync(fd_) != 0) {
    fail("Cannot write", errno);
    abort();
    return false;
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    fail("Cannot write", errno);
    ::unlink(temp_.c_str());
    return false;
  }
  bool ok = replace ? ::rename(temp_.c_str(), target_.c_str()) == 0
                    : detail::renameNoReplaceRaw(temp_, target_);
  if (!ok) {
    fail("Cannot write", errno);
    ::unlink(temp_.c_str());
    return false;
  }
  // The rename itself becomes durable with the folder.
  std::string folder, name;
  splitFolder(target_, folder, name);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

int AtomicWriter::commitOpen(bool lock) {
  if (fd_ < 0) {
    if (error_.empty()) {
      error_ = errorText("Cannot write", target_, EBADF);
      errorNumber_ = EBADF;
    }
    return -1;
  }
  if (failed_) {
    abort();
    return -1;
  }
  if (::fsync(fd_) != 0) {
    fail("Cannot write", errno);
    abort();
    return -1;
  }
  if (lock && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    fail("Cannot lock", errno);
    abort();
    return -1;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    fail("Cannot write", errno);
    abort();
    return -1;
  }
  // The work file's lock is let go with the name: only a file asked for holds one.
  if (!lock) static_cast<void>(::flock(fd_, LOCK_UN));
  std::string folder, name;
  splitFolder(target_, folder, name);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::string AtomicWriter::keep() {
  if (fd_ < 0 || failed_) {
    abort();
    return {};
  }
  if (::fsync(fd_) != 0) {
    fail("Cannot write", errno);
    abort();
    return {};
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    fail("Cannot write", errno);
    ::unlink(temp_.c_str());
    return {};
  }
  return temp_;
}

void AtomicWriter::abort() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
  }
}

}  // namespace detail

// ---- Paths --------------------------------------------------------------------------

std::string mapPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

void setDriveRoot(char letter, std::string_view root) {
  int i = driveIndex(letter);
  if (i >= 0) driveRoots()[i] = std::string(root);
}

std::string driveRoot(char letter) {
  int i = driveIndex(letter);
  return i >= 0 ? driveRoots()[i] : std::string();
}

void resetDriveRoots() {
  for (auto& r : driveRoots()) r.clear();
  driveRoots()['C' - 'A'] = "/";
}

std::string resolve(std::string_view path) {
  std::string p = applyDrive(mapPath(path));
  if (p.empty() || lexists(p)) return p;
  const bool absolute = p.front() == '/';
  const bool trailing = p.back() == '/';
  std::vector<std::string_view> parts;
  std::string_view rest = p;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out = absolute ? "/" : "";
  bool missing = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    std::string candidate = out + std::string(part);
    if (!missing && part != "." && part != ".." && !lexists(candidate)) {
      std::string found = findNoCase(out, part);
      if (found.empty()) missing = true;
      else candidate = out + found;
    }
    out = std::move(candidate);
    if (i + 1 < parts.size() || trailing) out += '/';
  }
  return out;
}

bool wildcardMatch(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// ---- Queries ------------------------------------------------------------------------

bool exists(std::string_view path) {
  struct stat st;
  return statPath(path, st);
}

bool isFile(std::string_view path) {
  struct stat st;
  return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(std::string_view path) {
  struct stat st;
  return statPath(path, st) && S_ISDIR(st.st_mode);
}

std::int64_t fileSize(std::string_view path) {
  struct stat st;
  if (!statPath(path, st) || S_ISDIR(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t freeSpace(std::string_view path) {
  // A folder still to be made is on the file system of the nearest folder above it.
  std::string at = withoutTrailingSlash(resolve(path));
  struct statvfs vfs;
  while (::statvfs(at.empty() ? "." : at.c_str(), &vfs) != 0) {
    const std::size_t slash = at.rfind('/');
    if (errno != ENOENT || at.empty()) return -1;
    at = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : at.substr(0, slash);
  }
  const unsigned long long bytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  return static_cast<std::int64_t>(std::min<unsigned long long>(bytes, INT64_MAX));
}

std::optional<std::int64_t> modificationTime(std::string_view path) {
  struct stat st;
  if (!statPath(path, st)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtime);
}

FileStamp fileStamp(std::string_view path) {
  struct stat st;
  if (!statPath(path, st)) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::vector<std::string> listFolder(std::string_view pattern, bool folders) {
  std::string folder, name;
  splitFolder(mapPath(pattern), folder, name);
  if (name.empty()) name = "*";
  folder = folder.empty() ? std::string() : resolve(folder);
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n.empty() || n.front() == '.' || !wildcardMatch(n, name)) continue;
    struct stat st;
    if (::stat((folder + std::string(n)).c_str(), &st) != 0) continue;
    if (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.emplace_back(n);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The name of the work file that process `pid` makes for the file `name` of a folder.
std::string workFileName(std::string name, long pid, std::string_view tag) {
  const std::string rest = ".pid" + std::to_string(pid) + "." + std::string(tag);
  // A file whose own name is near the longest a name may be still gets a work file: its
  // name is cut and a hash of the whole name keeps two such files of one folder apart.
  constexpr std::size_t longestName = 255;
  if (1 + name.size() + rest.size() > longestName) {
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(std::hash<std::string>{}(name)));
    name = name.substr(0, longestName - 1 - rest.size() - std::strlen(hash)) + hash;
  }
  return "." + name + rest;
}

}  // namespace

std::string workFilePath(std::string_view path, std::string_view tag) {
  std::string folder, name;
  splitFolder(resolve(path), folder, name);
  return folder + workFileName(std::move(name), static_cast<long>(::getpid()), tag);
}

namespace {

bool asciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Six letters or digits: a work file's tag, or what mkstemp puts in place of "XXXXXX".
bool isTag(std::string_view part) { return part.size() == 6 && std::all_of(part.begin(), part.end(), asciiAlnum); }

// The process that a work file of this suite belongs to, when `name` has exactly the form
// workFilePath gives: "." + a name + ".pid" + the process number + "." + a tag; or that
// form with "." + six more letters or digits, the copy the archive library writes beside
// the work file of an archive. Nothing for any other name: a hidden file of the user's
// (".MYLOG.LOG.backup") is never taken for one.
std::optional<pid_t> workFileOwner(std::string_view name) {
  const auto pidPart = [](std::string_view n) -> std::optional<pid_t> {
    if (n.size() < 2 + 4 + 1 + 7 || n.front() != '.' || n[n.size() - 7] != '.' || !isTag(n.substr(n.size() - 6)))
      return std::nullopt;
    n.remove_suffix(7);
    std::size_t digits = 0;
    while (digits < n.size() && n[n.size() - 1 - digits] >= '0' && n[n.size() - 1 - digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || n.size() < digits + 4 + 2 || n.substr(n.size() - digits - 4, 4) != ".pid")
      return std::nullopt;
    const auto pid = static_cast<pid_t>(std::stol(std::string(n.substr(n.size() - digits))));
    if (pid <= 0) return std::nullopt;
    return pid;
  };
  if (const auto pid = pidPart(name)) return pid;
  if (name.size() > 7 && name[name.size() - 7] == '.' && isTag(name.substr(name.size() - 6)))
    return pidPart(name.substr(0, name.size() - 7));
  return std::nullopt;
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

bool detail::isWorkFileName(std::string_view name) { return workFileOwner(name).has_value(); }

std::optional<long> detail::workFileProcess(std::string_view name) {
  const std::optional<pid_t> owner = workFileOwner(name);
  return owner ? std::optional<long>(*owner) : std::nullopt;
}

bool detail::isWorkFileFor(std::string_view work, std::string_view target) {
  const std::optional<pid_t> owner = workFileOwner(work);
  if (!owner || target.empty() || target.find('/') != std::string_view::npos) return false;
  return work == workFileName(std::string(target), *owner, work.substr(work.size() - 6));
}

std::optional<std::string> detail::workFileTarget(std::string_view name) {
  if (!workFileOwner(name)) return std::nullopt;
  const std::size_t pid = name.rfind(".pid");
  if (pid == std::string_view::npos || pid < 2 || name.find('.', pid + 4) + 7 != name.size()) return std::nullopt;
  const std::string_view target = name.substr(1, pid - 1);
  // A name cut to fit ends in "~" and a hash of the whole name.
  if (name.size() == 255 && target.size() > 17 && target[target.size() - 17] == '~') return std::string();
  return std::string(target);
}

std::vector<std::string> detail::staleWorkFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    const std::string_view n = e->d_name;
    const std::optional<pid_t> owner = workFileOwner(n);
    if (owner && !processRuns(*owner)) names.emplace_back(n);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A work file of a program that has ended, opened and locked so that no other program
// takes it meanwhile; -1 when it is no plain file or a running program holds it.
int lockedWorkFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

namespace {
void dropUnfinishedTrashEntries(const std::string& original);

// A file set aside on its way to the trash, into it as `original`: the information file a
// stopped program wrote for it before it was stopped goes, so that the trash holds one
// entry of the file, not a second under a new number beside an empty one.
bool finishIntoTrash(const std::string& path, std::string* why, const std::string& original) {
  dropUnfinishedTrashEntries(original);
  return moveToTrash(path, why, nullptr, original);
}
}  // namespace

void detail::finishSetAside(const std::string& folder, const std::vector<std::string>& names, std::string* told,
                            std::string* kept) {
  std::vector<std::string> trashed, putBack, stuck;
  std::string trashError;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    const int fd = lockedWorkFile(path);
    if (fd < 0) continue;
    if (const std::optional<std::string> target = detail::workFileTarget(name); !target || target->empty()) {
      stuck.push_back(name);  // whose file it is cannot be told from its name
    } else if (std::string why; finishIntoTrash(path, &why, folder + *target)) {
      trashed.push_back(*target);
    } else if (trashError = why; renameNoReplace(path, folder + *target)) {
      putBack.push_back(*target);
    } else {
      stuck.push_back(name);
    }
    ::close(fd);
  }
  const std::string onTheirWay = "These files of " + folder + " were on their way to the trash when a program was stopped";
  if (!trashed.empty()) detail::addText(told, onTheirWay + ", and are now in it: " + joined(trashed) + ".");
  if (!putBack.empty())
    detail::addText(told, onTheirWay + "; the trash does not take them (" + trashError + "), so they are back in their places: " +
                      joined(putBack) + ".");
  if (!stuck.empty())
    detail::addText(kept, onTheirWay + ", and are kept as they are (.NAME.pid...: the file NAME), for neither the trash "
                                "nor their own places take them: " + joined(stuck) + ".");
}

int removeStaleTemporaries(std::string_view folderName, std::string* unsettled, const LogbookPlaces* places,
                           std::string* told) {
  std::string folder = resolve(folderName);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (folder.empty() || folder.front() != '/') folder = currentDirectory() + folder;
  // A replacement that a killed program left half made is completed first. While one
  // cannot be (or a running program is making one), nothing goes: which work files it
  // needs cannot be told.
  const detail::Unsettled left = detail::finishMovesIn(folder, places);
  detail::addText(told, left.told);
  if (left.held) {
    // A set of several folders is told once, whichever of them finds it first.
    detail::addText(unsettled, left.report);
    return 0;
  }
  // Files of the user's set aside on their way to the trash: the trash, or their places,
  // take them; they are never removed.
  std::vector<std::string> setAside, halfWritten;
  for (const std::string& name : detail::staleWorkFiles(folder))
    (detail::isSetAside(name) ? setAside : halfWritten).push_back(name);
  const int removed = detail::removeWorkFiles(folder, halfWritten);
  detail::finishSetAside(folder, setAside, told, unsettled);
  return removed;
}

int detail::removeWorkFiles(const std::string& folder, const std::vector<std::string>& names) {
  int removed = 0;
  for (const std::string& name : names) {
    if (detail::isSetAside(name)) continue;  // a user's only copy
    const std::string path = folder + name;
    // Removed under a lock of its own: a program that holds one on it still works on it.
    const int fd = lockedWorkFile(path);
    if (fd < 0) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

// ---- Whole files --------------------------------------------------------------------

bool makeDirectories(std::string_view path, std::string* error) {
  std::string p = withoutTrailingSlash(resolve(path));
  if (p.empty()) return true;
  for (std::size_t pos = 1; pos <= p.size(); ++pos) {
    if (pos != p.size() && p[pos] != '/') continue;
    std::string part = p.substr(0, pos);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
      return setError(error, errorText("Cannot create folder", part, errno));
  }
  struct stat st;
  if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return setError(error, errorText("Cannot create folder", p, ENOTDIR));
  return true;
}

bool readAll(std::string_view path, std::string& content, std::string* error) {
  content.clear();
  std::string p = resolve(path);
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return setError(error, errorText("Cannot read", p, errno));
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[CHUNK];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      content.clear();
      return setError(error, errorText("Cannot read", p, e));
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool writeAtomic(std::string_view path, std::string_view content, std::string* error) {
  return writeAtomicStatus(path, content, error) == 0;
}

int writeAtomicStatus(std::string_view path, std::string_view content, std::string* error) {
  detail::AtomicWriter writer;
  if (writer.begin(path) && writer.append(content) && writer.commit()) return 0;
  setError(error, writer.error());
  return writer.errorNumber() != 0 ? writer.errorNumber() : EIO;
}

UpdateLock::UpdateLock(std::string_view path, int waitMs) {
  std::string folder, name;
  splitFolder(resolve(path), folder, name);
  if (folder.empty()) folder = "./";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) break;
    ::usleep(2000);
  }
  ::close(fd);
}

UpdateLock::~UpdateLock() {
  if (fd_ >= 0) ::close(fd_);  // closing gives the lock back
}

bool removeFile(std::string_view path, std::string* error) {
  std::string p = resolve(path);
  if (::unlink(p.c_str()) != 0) return setError(error, errorText("Cannot delete", p, errno));
  return true;
}

bool renameNoReplace(std::string_view from, std::string_view to, std::string* error) {
  std::string source = resolve(from);
  std::string target = resolve(to);
  if (target == source) {
    // Only the case of the name changes: the new name as written, in the same folder.
    std::string folder, oldName, wantedFolder, wanted;
    splitFolder(source, folder, oldName);
    splitFolder(applyDrive(mapPath(to)), wantedFolder, wanted);
    if (wanted == oldName) return true;
    if (::rename(source.c_str(), (folder + wanted).c_str()) != 0)
      return setError(error, errorText("Cannot rename", source, errno));
    return true;
  }
  if (!detail::renameNoReplaceRaw(source, target))
    return setError(error, errorText("Cannot rename " + source + " to", target, errno));
  return true;
}

bool replaceFile(std::string_view from, std::string_view to, std::string* error) {
  const std::string source = resolve(from);
  const std::string target = resolve(to);
  int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return setError(error, errorText("Cannot read", source, errno));
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  if (!synced) return setError(error, errorText("Cannot write", source, syncError));
  if (::rename(source.c_str(), target.c_str()) != 0)
    return setError(error, errorText("Cannot rename " + source + " to", target, errno));
  std::string folder, name;
  splitFolder(target, folder, name);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool copyFile(std::string_view from, std::string_view to, bool replace, std::string* error) {
  std::string source = resolve(from);
  int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return setError(error, errorText("Cannot read", source, errno));
  detail::AtomicWriter writer;
  if (!writer.begin(to)) {
    ::close(fd);
    return setError(error, writer.error());
  }
  if (!replace && lexists(writer.target())) {
    ::close(fd);
    return setError(error, errorText("Cannot write", writer.target(), EEXIST));
  }
  std::string buffer(CHUNK, '\0');
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return setError(error, errorText("Cannot read", source, e));
    }
    if (n == 0) break;
    if (!writer.append(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      ::close(fd);
      return setError(error, writer.error());
    }
  }
  ::close(fd);
  if (!writer.commit(replace)) return setError(error, writer.error());
  return true;
}

bool linkOrCopy(std::string_view from, std::string_view to, std::string* error) {
  const std::string source = resolve(from), target = resolve(to);
  if (::link(source.c_str(), target.c_str()) == 0) return true;
  if (errno == EEXIST) return setError(error, errorText("Cannot write", target, EEXIST));
  // No second name here (a file system without them, too many names, a file of another
  // owner where the kernel protects those): a copy says what else is wrong.
  return copyFile(from, to, false, error);
}

bool copyPermissions(std::string_view from, std::string_view to) {
  const std::string source = resolve(from);
  const std::string target = resolve(to);
  struct stat st;
  if (::stat(source.c_str(), &st) != 0) return false;
  // The group first: a change of group may clear the set-group-ID bit the mode then sets.
  if (::chown(target.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Not a member of that group: the file stays in the user's own.
  }
  return ::chmod(target.c_str(), st.st_mode & 07777) == 0;
}

bool makeWritable(std::string_view path) {
  std::string p = resolve(path);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return false;
  if (st.st_mode & S_IWUSR) return true;
  return ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool makePrivate(std::string_view path) {
  std::string p = resolve(path);
  return ::chmod(p.c_str(), S_IRUSR | S_IWUSR) == 0;
}

// ---- Process ------------------------------------------------------------------------

std::string currentDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "./";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  if (buffer.empty() || buffer.back() != '/') buffer += '/';
  return buffer;
}

bool changeDirectory(std::string_view path, std::string* error) {
  std::string p = resolve(path);
  if (::chdir(p.c_str()) != 0) return setError(error, errorText("Cannot change to folder", p, errno));
  return true;
}

std::string environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::string homeDirectory() {
  std::string home = environment("HOME");
  if (home.empty()) {
    std::string buffer(16384, '\0');
    passwd pw;
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result)
      home = result->pw_dir;
  }
  return home.size() > 1 ? withoutTrailingSlash(home) : home;
}

std::string executablePath() {
  std::string buffer(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

std::string canonicalPath(std::string_view path) {
  const std::string mapped = resolve(path);
  if (char* real = ::realpath(mapped.c_str(), nullptr)) {
    std::string result(real);
    std::free(real);
    return result;
  }
  return mapped;
}

// ---- Trash --------------------------------------------------------------------------

namespace {

// The desktop's trash, with a trailing "/".
std::string trashFolder() {
  std::string dataHome = environment("XDG_DATA_HOME");
  if (dataHome.empty() || dataHome.front() != '/') dataHome = homeDirectory() + "/.local/share";
  return withoutTrailingSlash(dataHome) + "/Trash/";
}

// The k-th name (from 1) a file called `name` takes in the trash: the name itself, then
// the stem with a number before the extension (MAIN.2.LOG).
std::string trashEntryName(const std::string& name, int k) {
  if (k == 1) return name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "." + std::to_string(k);
  return name.substr(0, dot) + "." + std::to_string(k) + name.substr(dot);
}

// Removes the information files of the trash that a program stopped between writing one
// and moving its file in left for the file `original` (an absolute path): those that name
// it and whose entry holds no file. The file is still in its set-aside place, and the
// entry it goes into gets an information file of its own.
void dropUnfinishedTrashEntries(const std::string& original) {
  const std::string trash = trashFolder();
  std::string folder, name;
  splitFolder(original, folder, name);
  const std::string path = "Path=" + percentEncode(original) + "\n";
  // The names moveToTrash gives, in its order: a gap ends them.
  for (int k = 1; k < 10000; ++k) {
    const std::string entry = trashEntryName(name, k);
    const std::string info = trash + "info/" + entry + ".trashinfo";
    struct stat st;
    if (::lstat(info.c_str(), &st) != 0) break;
    if (!S_ISREG(st.st_mode) || st.st_size > 8192) continue;
    if (::lstat((trash + "files/" + entry).c_str(), &st) == 0 || errno != ENOENT) continue;
    std::string text;
    if (readAll(info, text) && text.rfind("[Trash Info]\n", 0) == 0 && text.find("\n" + path) != std::string::npos)
      ::unlink(info.c_str());
  }
}

}  // namespace

bool moveToTrash(std::string_view path, std::string* error, std::string* trashedAs, std::string_view originalPath) {
  std::string source = withoutTrailingSlash(resolve(path));
  struct stat st;
  if (source.empty() || ::lstat(source.c_str(), &st) != 0)
    return setError(error, errorText("Cannot delete", source, ENOENT));
  if (source.front() != '/') source = currentDirectory() + source;
  // The name and place the trash shows it under, and restores it to: the original name as
  // given, not found anew (the file is no longer there, and a case twin may be).
  std::string shown = originalPath.empty() ? source : withoutTrailingSlash(std::string(originalPath));
  if (shown.front() != '/') shown = currentDirectory() + shown;

  const std::string trash = trashFolder();
  for (const char* sub : {"files", "info"}) {
    std::string folder = trash + sub;
    if (!makeDirectories(folder, error)) return false;
  }

  std::string folder, name;
  splitFolder(shown, folder, name);

  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string info = "[Trash Info]\nPath=" + percentEncode(shown) + "\nDeletionDate=" + stamp + "\n";

  for (int k = 1; k < 10000; ++k) {
    std::string entry = trashEntryName(name, k);
    std::string infoPath = trash + "info/" + entry + ".trashinfo";
    int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return setError(error, errorText("Cannot write", infoPath, errno));
    }
    bool written = writeAllFd(fd, info) && ::fsync(fd) == 0;
    int e = errno;
    ::close(fd);
    if (!written) {
      ::unlink(infoPath.c_str());
      return setError(error, errorText("Cannot write", infoPath, e));
    }
    std::string target = trash + "files/" + entry;
    if (trashedAs) *trashedAs = target;
    if (detail::renameNoReplaceRaw(source, target)) return true;
    e = errno;
    if (e == EEXIST) {
      ::unlink(infoPath.c_str());
      continue;
    }
    if (e == EXDEV && S_ISREG(st.st_mode)) {
      // Another file system: the trash gets a copy and the file goes.
      std::string copyError;
      if (copyFile(source, target, false, &copyError) && ::unlink(source.c_str()) == 0) return true;
      if (trashedAs) trashedAs->clear();
      ::unlink(target.c_str());
      ::unlink(infoPath.c_str());
      return setError(error, copyError.empty() ? errorText("Cannot delete", source, errno) : copyError);
    }
    ::unlink(infoPath.c_str());
    if (trashedAs) trashedAs->clear();
    return setError(error, errorText("Cannot move to the trash:", source, e));
  }
  return setError(error, errorText("Cannot move to the trash:", source, EEXIST));
}

bool restoreFromTrash(std::string_view trashedAs, std::string_view original, std::string* error) {
  const std::string from(trashedAs);
  if (!renameNoReplace(from, original, error)) return false;
  // The entry's information file: the trash's "info" folder beside its "files" folder.
  std::string folder, name;
  splitFolder(from, folder, name);
  const std::string files = withoutTrailingSlash(folder);
  const std::string info = files.substr(0, files.size() - std::string("files").size()) + "info/" + name + ".trashinfo";
  ::unlink(info.c_str());
  return true;
}

}  // namespace zol::fs
