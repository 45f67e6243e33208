// Zip archives: one written from files on the disk, one read entry by entry.
//
// An archive is written beside its target under a temporary name and takes the
// target's place only when it is complete, so that an old archive of the same name
// stays as it was until then; archives are private to the user (mode 0600), since they
// may hold settings files with stored passwords. Entry names are the names given, byte
// for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace zol::zip {

// A file for a new archive: where it is on the disk and the entry name it gets.
struct Source {
  std::string path;
  std::string name;
};

// Writes the archive `path` (mapped and found as the files layer does) from the files,
// deflated at `level` (1 fastest to 9 smallest, which the archive marks as normal,
// or from 8 as maximum compression; 0 the library's own choice), with the archive
// comment (none when empty). On failure the old archive of
// that name, if any, is untouched, nothing is left behind, `code` holds the zip
// library's error number (or the system's, when the library has none) and `error` the
// reason in plain words.
[[nodiscard]] bool create(std::string_view path, const std::vector<Source>& files, const std::string& comment,
                          int* code = nullptr, std::string* error = nullptr, int level = 0);

struct Entry {
  std::string name;         // as stored
  std::uint64_t size = 0;   // uncompressed, as the archive states it
  bool directory = false;   // the name ends with "/"
  bool link = false;        // stored as a symbolic link (Unix attributes)
  bool special = false;     // a device, pipe or socket (Unix attributes)
};

class Reader {
 public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Opens an archive file, or one held in memory (the bytes must outlive the reader).
  // False, with the reason in error(), when it is not a readable zip archive.
  bool open(std::string_view path);
  bool openMemory(std::string_view bytes);
  void close();

  const std::vector<Entry>& entries() const { return entries_; }
  // The bytes of entry `index`; false when they cannot be read, or when they would be
  // more than `limit` bytes.
  bool read(std::size_t index, std::string& bytes, std::uint64_t limit = UINT64_MAX);
  // Writes entry `index` to the file `path` as it is read, a piece at a time, so that an
  // entry of any size needs no more memory than one piece. The file is replaced whole
  // only when the entry was read completely and came to no more than `limit` bytes;
  // otherwise it stays as it was and nothing is left beside it. `written`, when given,
  // is told the bytes written so far after each piece. With `ownerOnly` only the owner
  // may read and write the file (it may hold passwords), else it keeps the permissions of
  // the file it replaces. With `kept`, `path` is not touched: the entry stays, flushed,
  // in a work file beside it; `kept` gets that work file and the file it is to replace
  // (`path`, or the file a link at `path` leads to), for the caller to put in place
  // together with others (fs::moveTogether) or to remove.
  [[nodiscard]] bool extract(std::size_t index, std::string_view path, std::uint64_t limit = UINT64_MAX,
                             const std::function<void(std::uint64_t)>& written = {}, bool ownerOnly = false,
                             fs::Move* kept = nullptr);
  const std::string& error() const { return error_; }
  int code() const { return code_; }

 private:
  struct Handle;
  bool load();
  bool fail(const std::string& what);
  template <typename Sink>
  bool stream(std::size_t index, std::uint64_t limit, Sink&& sink);

  std::unique_ptr<Handle> handle_;
  std::vector<Entry> entries_;
  std::string error_;
  int code_ = 0;
};

}  // namespace zol::zip
