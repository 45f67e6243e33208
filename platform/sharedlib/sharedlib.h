// Shared libraries loaded while the program runs (dlopen): the outside libraries of
// other firms that the user names in a setting. A library is taken only when every
// entry point the caller needs is there.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zol::sharedlib {

class Library {
 public:
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads the library at `path` and checks that it holds every name of `entryPoints`;
  // nothing (and the reason in `why`) when the file cannot be loaded or a name is missing.
  static std::unique_ptr<Library> open(const std::string& path, const std::vector<std::string>& entryPoints,
                                       std::string* why = nullptr);

  // The address of an entry point; nullptr when the library has none of that name.
  void* symbol(const std::string& name) const;
  const std::string& path() const { return path_; }

 private:
  Library(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

}  // namespace zol::sharedlib
