// A file mapped into memory for reading: a large file read in any order, record by
// record, without a call to the system for each piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace zol::fs {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole file as it is now; false (with lastError) when it cannot be read. With
  // `readAhead` every page is brought in at once (the whole file is about to be read);
  // without it only the pages read, when they are first read.
  bool open(std::string_view path, bool readAhead = true);
  void close();
  // The file's bytes (empty for an empty file) until close.
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }
  const std::string& lastError() const { return error_; }
  // The file mapped, as it was when it was opened; and when its inode last changed
  // (written, renamed, its permissions set), in nanoseconds since 1970: a time no program
  // can set back.
  const FileStamp& stamp() const { return stamp_; }
  std::int64_t changedNs() const { return changedNs_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
  std::string error_;
  FileStamp stamp_;
  std::int64_t changedNs_ = 0;
};

}  // namespace zol::fs
