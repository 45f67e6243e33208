// A file mapped into memory for reading: a large file read in any order, record by
// record, without a call to the system for each piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zol::fs {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole file as it is now; false (with lastError) when it cannot be read.
  bool open(std::string_view path);
  void close();
  // The file's bytes (empty for an empty file) until close.
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }
  const std::string& lastError() const { return error_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
  std::string error_;
};

}  // namespace zol::fs
