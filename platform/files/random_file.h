// A file of fixed-length records, read and written by record number.
#pragma once

#include <cerrno>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zol::fs {

class RandomFile {
 public:
  RandomFile() = default;
  ~RandomFile();
  RandomFile(RandomFile&& other) noexcept;
  RandomFile& operator=(RandomFile&& other) noexcept;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;

  // Opens `path` (found as resolve() finds it) for records of `recordLength` bytes.
  // A missing file is created empty when `create` is set. A file that may not be
  // written is opened for reading only (writes then fail with a message).
  bool open(std::string_view path, std::size_t recordLength, bool create);
  // Opens an existing file for reading only, whether or not it may be written: every
  // write, replacement or cut is refused and the file stays as it is.
  bool openToRead(std::string_view path, std::size_t recordLength);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // Takes the advisory lock by which programs tell one another that the file is in use;
  // false (with lastError) while another open of the file holds it. Closing the file
  // gives it back.
  [[nodiscard]] bool lockForUse();
  bool isLocked() const { return locked_; }
  // Whether `path` leads to this very open file (not merely to a file of that name).
  bool isFileAt(std::string_view path) const;
  // The open file was given another name (a work file put in the place of the file it
  // replaces): it goes on under `path`, with its lock.
  void renamedTo(std::string_view path);
  // Replaces the whole file by `content` crash-safely (a temporary file beside it, flushed
  // and renamed over it) and goes on with the new file. A file that holds the lock of
  // lockForUse has the new one locked before the rename: no other program can take the
  // file in between. False (with lastError) leaves the file as it was.
  [[nodiscard]] bool replaceWhole(std::string_view content);
  // The same with the new content made piece by piece, for a file too large to build in
  // memory first: `produce` hands each piece in order to `append` (false when it could
  // not be written) and returns true for a content that is whole; false leaves the file
  // as it was.
  using Append = std::function<bool(std::string_view piece)>;
  [[nodiscard]] bool replaceWholeBy(const std::function<bool(const Append& append)>& produce);
  bool isReadOnly() const { return readOnly_; }
  // Why a file opened for reading only may not be written, as a write would be refused;
  // empty for a file that may be written.
  std::string readOnlyReason() const;
  const std::string& path() const { return path_; }
  std::size_t recordLength() const { return recordLength_; }
  // The text of the last failure.
  const std::string& lastError() const { return error_; }

  // Whole records in the file (a partial record at the end does not count).
  std::int64_t count() const;
  std::int64_t size() const;  // bytes

  // Record n (1-based). False past the last whole record.
  bool read(std::int64_t n, std::string& record) const;
  // Writes record n in place: exactly recordLength bytes, the text cut or padded with
  // blanks, handed to the operating system at once. n = count() + 1 appends; a larger n
  // leaves zero bytes in between. A failed write returns false and leaves the file as it
  // was: no partial record is added to its end.
  [[nodiscard]] bool write(std::int64_t n, std::string_view record);

  // Byte access: `length` bytes from the 1-based byte `position` (fewer at the end of the
  // file; false when the position lies past the end).
  bool readBytes(std::int64_t position, std::size_t length, std::string& bytes) const;
  // The same into a buffer the caller keeps (a pass over a large file reads it piece by
  // piece into one buffer): the number of bytes read, fewer at the end of the file; -1
  // when the read fails.
  std::int64_t readInto(std::int64_t position, char* buffer, std::size_t length) const;
  [[nodiscard]] bool writeBytes(std::int64_t position, std::string_view bytes);

  // Makes what was written durable on the disk (nothing to do when nothing was written).
  [[nodiscard]] bool flush();
  // Cuts the file to `records` records.
  [[nodiscard]] bool truncate(std::int64_t records);

 private:
  bool writeAt(std::int64_t offset, std::string_view bytes);
  bool refuseDirectory();
  bool fail(const std::string& what, int errnum) const;

  int fd_ = -1;
  std::size_t recordLength_ = 0;
  bool readOnly_ = false;
  int readOnlyReason_ = EROFS;  // why the file could only be opened for reading
  bool dirty_ = false;
  bool locked_ = false;
  std::string path_;
  mutable std::string error_;
};

}  // namespace zol::fs
