/*
 * Gives fixed-length records, numbered from 1, over one descriptor, with byte access beside them.
 * Every open closes the earlier file first. open falls back to read-only when writing is refused,
 * and keeps the errno of that refusal for later write failures. Reads use pread and writes use
 * pwrite at computed offsets, so no shared file position matters. dirty_ marks writes not yet
 * synced until flush or close. Whole-file replacements go through AtomicWriter and take over its
 * descriptor.
 */
#include "platform/files/random_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"

namespace zol::fs {

RandomFile::~RandomFile() { close(); }

// A move takes the descriptor and the lock, leaving other with fd_ -1 and no lock, so its
// destructor closes nothing.
RandomFile::RandomFile(RandomFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), recordLength_(other.recordLength_),
      readOnly_(other.readOnly_), readOnlyReason_(other.readOnlyReason_), dirty_(other.dirty_),
      locked_(std::exchange(other.locked_, false)), path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

RandomFile& RandomFile::operator=(RandomFile&& other) noexcept {
  if (this != &other) {
    // This object's own file is closed, and synced if dirty, before it takes other's.
    close();
    fd_ = std::exchange(other.fd_, -1);
    recordLength_ = other.recordLength_;
    readOnly_ = other.readOnly_;
    readOnlyReason_ = other.readOnlyReason_;
    dirty_ = other.dirty_;
    locked_ = std::exchange(other.locked_, false);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

// Being const lets const readers report failures through the mutable error_; it always returns
// false, so callers can return its result.
bool RandomFile::fail(const std::string& what, int errnum) const {
  error_ = detail::errorText(what, path_, errnum);
  return false;
}

bool RandomFile::open(std::string_view path, std::size_t recordLength, bool create) {
  close();
  error_.clear();
  path_ = resolve(path);
  // A zero record length becomes 1, so count() never divides by zero.
  recordLength_ = recordLength == 0 ? 1 : recordLength;
  readOnly_ = false;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  // Only refusals of permission or a read-only filesystem fall back to reading. Other errors, such
  // as a missing file without create, fail below.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // errno is saved because the second open overwrites it.
    int e = errno;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return fail("Cannot open", e);
    readOnly_ = true;
    readOnlyReason_ = e;  // a write is refused for the reason the file could not be opened for it
  }
  if (fd_ < 0) return fail("Cannot open", errno);
  return refuseDirectory();
}

bool RandomFile::openToRead(std::string_view path, std::size_t recordLength) {
  close();
  error_.clear();
  path_ = resolve(path);
  recordLength_ = recordLength == 0 ? 1 : recordLength;
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return fail("Cannot open", errno);
  readOnly_ = true;
  readOnlyReason_ = EPERM;  // opened so on purpose: a write is not permitted
  return refuseDirectory();
}

// A directory can be opened read-only, so it is closed here and refused with EISDIR. If fstat
// fails, the open stands.
bool RandomFile::refuseDirectory() {
  struct stat st;
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    close();
    return fail("Cannot open", EISDIR);
  }
  return true;
}

bool RandomFile::lockForUse() {
  if (fd_ < 0) return fail("Cannot lock", EBADF);
  // A non-blocking exclusive flock returns at once instead of waiting while another open holds it.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return locked_ = true;
  if (errno == EWOULDBLOCK) {
    error_ = path_ + " is in use by another program";
    return false;
  }
  return fail("Cannot lock", errno);
}

void RandomFile::close() {
  if (fd_ >= 0) {
    if (dirty_) ::fdatasync(fd_);
    ::close(fd_);
    fd_ = -1;
  }
  dirty_ = false;
  // Closing the descriptor releases the flock, so locked_ is cleared whether or not a file was
  // open.
  locked_ = false;
}

void RandomFile::renamedTo(std::string_view path) { path_ = resolve(path); }

std::string RandomFile::readOnlyReason() const {
  return readOnly_ ? detail::errorText("Cannot write", path_, readOnlyReason_) : std::string();
}

// Compares device and inode, so a hard link to the same file counts. A different file now standing
// under that name does not.
bool RandomFile::isFileAt(std::string_view path) const {
  struct stat mine, there;
  return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(resolve(path).c_str(), &there) == 0 &&
         mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

bool RandomFile::replaceWhole(std::string_view content) {
  if (fd_ < 0) return fail("Cannot write", EBADF);
  if (readOnly_) return fail("Cannot write", readOnlyReason_);
  detail::AtomicWriter writer;
  // The lock state is read before close() clears it. commitOpen can then lock the new file before
  // the rename, and locked_ is restored afterwards.
  const bool locked = locked_;
  int fd = -1;
  if (writer.begin(path_) && writer.append(content)) fd = writer.commitOpen(locked);
  if (fd < 0) {
    error_ = writer.error();
    return false;
  }
  close();  // the old file and its lock go only now
  fd_ = fd;
  locked_ = locked;
  return true;
}

bool RandomFile::replaceWholeBy(const std::function<bool(const Append& append)>& produce) {
  if (fd_ < 0) return fail("Cannot write", EBADF);
  if (readOnly_) return fail("Cannot write", readOnlyReason_);
  detail::AtomicWriter writer;
  const bool locked = locked_;
  int fd = -1;
  // append forwards each piece to the writer. If produce returns false or begin fails, fd stays -1
  // and the file is left as it was.
  const Append append = [&writer](std::string_view piece) { return writer.append(piece); };
  if (writer.begin(path_) && produce(append)) fd = writer.commitOpen(locked);
  if (fd < 0) {
    error_ = writer.error();
    return false;
  }
  close();  // the old file and its lock go only now
  fd_ = fd;
  locked_ = locked;
  return true;
}

// Gives 0 for a closed file or a failed fstat, so count() is then 0.
std::int64_t RandomFile::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t RandomFile::count() const {
  // Integer division drops a partial tail: 25 bytes at length 10 give 2 records.
  return size() / static_cast<std::int64_t>(recordLength_);
}

bool RandomFile::readBytes(std::int64_t position, std::size_t length, std::string& bytes) const {
  bytes.clear();
  if (fd_ < 0) return fail("Cannot read", EBADF);
  // Positions are 1-based: byte 1 is at offset 0.
  if (position < 1) return fail("Cannot read", EINVAL);
  bytes.resize(length);
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd_, bytes.data() + done, length - done,
                        static_cast<off_t>(position - 1 + static_cast<std::int64_t>(done)));
    // A call interrupted by a signal is retried. A zero read means end of file and stops with
    // fewer bytes.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      return fail("Cannot read", errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  // A position past the end reads nothing and gives false; a request for zero bytes succeeds.
  return done > 0 || length == 0;
}

std::int64_t RandomFile::readInto(std::int64_t position, char* buffer, std::size_t length) const {
  // The comma operator records the message in error_ and then returns -1.
  if (fd_ < 0) return fail("Cannot read", EBADF), -1;
  if (position < 1) return fail("Cannot read", EINVAL), -1;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd_, buffer + done, length - done,
                              static_cast<off_t>(position - 1 + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("Cannot read", errno), -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool RandomFile::read(std::int64_t n, std::string& record) const {
  record.clear();
  if (n < 1) return false;
  // Record n starts at byte (n-1)*length+1: with length 10, record 3 is bytes 21 to 30.
  if (!readBytes((n - 1) * static_cast<std::int64_t>(recordLength_) + 1, recordLength_, record)) return false;
  // A short record at the end of the file counts as missing.
  if (record.size() != recordLength_) {
    record.clear();
    return false;
  }
  return true;
}

// Writes at a 0-based offset. A failure leaves no new bytes at the end of the file and
// puts back what was overwritten, as far as the system lets it.
bool RandomFile::writeAt(std::int64_t offset, std::string_view bytes) {
  if (fd_ < 0) return fail("Cannot write", EBADF);
  if (readOnly_) return fail("Cannot write", readOnlyReason_);
  // The old size and the bytes about to be overwritten are kept so a failed write can be undone.
  const std::int64_t oldSize = size();
  std::string old;
  // Only the part that lies inside the file is saved; nothing is saved for bytes past the end.
  if (offset < oldSize) readBytes(offset + 1, bytes.size(), old);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as a full disk.
    if (n <= 0) {
      int e = n < 0 ? errno : ENOSPC;
      // Puts back the overwritten bytes up to the amount written so far, then cuts off any growth.
      // The results of both calls are ignored.
      if (done > 0 && !old.empty())
        (void)!::pwrite(fd_, old.data(), std::min(done, old.size()), static_cast<off_t>(offset));
      if (size() > oldSize) (void)!::ftruncate(fd_, static_cast<off_t>(oldSize));
      return fail("Cannot write", e);
    }
    done += static_cast<std::size_t>(n);
  }
  // Marks the file for fdatasync in flush or close.
  dirty_ = true;
  return true;
}

bool RandomFile::write(std::int64_t n, std::string_view record) {
  if (n < 1) return fail("Cannot write", EINVAL);
  // The text is cut to recordLength and padded with blanks: "AB" at length 4 becomes "AB  ".
  std::string padded(record.substr(0, recordLength_));
  padded.resize(recordLength_, ' ');
  // Record n goes at 0-based offset (n-1)*length. Writing past the end leaves a gap that the
  // system reads back as zero bytes.
  return writeAt((n - 1) * static_cast<std::int64_t>(recordLength_), padded);
}

bool RandomFile::writeBytes(std::int64_t position, std::string_view bytes) {
  if (position < 1) return fail("Cannot write", EINVAL);
  return writeAt(position - 1, bytes);
}

bool RandomFile::flush() {
  if (fd_ < 0) return fail("Cannot write", EBADF);
  if (!dirty_) return true;
  if (::fdatasync(fd_) != 0) return fail("Cannot write", errno);
  dirty_ = false;
  return true;
}

bool RandomFile::truncate(std::int64_t records) {
  if (fd_ < 0) return fail("Cannot write", EBADF);
  if (readOnly_) return fail("Cannot write", readOnlyReason_);
  // A negative count cuts the file to empty.
  if (records < 0) records = 0;
  // The new size is records times recordLength: 3 records of 10 bytes leave 30 bytes.
  if (::ftruncate(fd_, static_cast<off_t>(records * static_cast<std::int64_t>(recordLength_))) != 0)
    return fail("Cannot write", errno);
  dirty_ = true;
  return true;
}

}  // namespace zol::fs
