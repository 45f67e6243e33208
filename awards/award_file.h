// A file of fixed-length award records, as every award keeps one: read whole or record
// by record, changed in place one record (or one slot) at a time and flushed at once, or
// rewritten as a whole crash-safely (a temporary file renamed over the old one). Its
// backup copy is a whole copy that replaces the old backup, so no stale records remain;
// a backup that holds entries the file has lost is kept under a numbered name first.
// A write that fails is told to the operator and leaves the file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zol::awards {

class AwardFile {
 public:
  AwardFile(std::string path, std::size_t recordLength) : path_(std::move(path)), length_(recordLength) {}

  const std::string& path() const { return path_; }
  std::size_t recordLength() const { return length_; }

  bool exists() const;
  std::int64_t size() const;  // bytes; 0 for a missing file
  // Whole records in the file.
  std::int64_t count() const;
  // The entries of the whole file: QSOs and QSL letters held (awardEntries).
  std::int64_t entries() const;

  // Every whole record, in file order (a missing file has none); false when the file is
  // there but cannot be read.
  bool load(std::vector<std::string>& records) const;
  std::vector<std::string> readAll() const;
  // Record n (1-based); false past the end.
  bool read(std::int64_t n, std::string& record) const;
  // `length` bytes from the 1-based byte position.
  bool readBytes(std::int64_t position, std::size_t length, std::string& bytes) const;

  // Record n written in place (n = count + 1 appends) and made durable.
  [[nodiscard]] bool write(std::int64_t n, std::string_view record) const;
  // Bytes written in place at a 1-based position and made durable.
  [[nodiscard]] bool writeBytes(std::int64_t position, std::string_view bytes) const;
  // The whole file replaced by these records, crash-safely.
  [[nodiscard]] bool replace(const std::vector<std::string>& records) const;
  // The same, and the file as it was then goes to the trash, shown there under its own
  // name. The new file stands in its place before the old one leaves: a program killed
  // in between leaves the one or the other in place, never neither. A trash that cannot
  // take the old file is told; the new file counts all the same.
  [[nodiscard]] bool replaceTrashingOld(const std::vector<std::string>& records) const;
  // A missing file is created empty (read-only cleared on an existing one).
  [[nodiscard]] bool create() const;
  // A whole copy to `backupPath`, replacing (and so truncating) an older copy. Nothing
  // to copy when the file is missing. An older copy that holds more entries than the
  // file is not lost: it is first renamed to the next free numbered name (<backup>2,
  // <backup>3, ...), and the operator is told.
  [[nodiscard]] bool copyTo(const std::string& backupPath) const;
  // Moves the file to the trash; true when it was moved or was not there.
  [[nodiscard]] bool trash() const;

 private:
  bool fail(const std::string& what, const std::string& why) const;

  std::string path_;
  std::size_t length_;
};

}  // namespace zol::awards
