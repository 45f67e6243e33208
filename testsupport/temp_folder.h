// The small test kit that the tests of every floor share, without the program: a
// temporary folder and a file's bytes, and an environment variable set for one test.
#pragma once

#include <optional>
#include <string>

namespace zol::testing {

// An empty folder under /tmp for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  // `tag` goes into the folder's name ("zol-<tag>-XXXXXX" in the temporary folder, or in
  // `under` when it is given).
  explicit TempFolder(const std::string& tag, const std::string& under = {});
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A benchmark's program folder: in /dev/shm when there is one, so that the figures show
// the program's work and not the disk's, with its Logs/ folder made and WINZOL_HOME
// pointing at it, and the desktop's trash in it (XDG_DATA_HOME). The same folder for the
// same tag; it is removed when the program ends.
const std::string& benchProgramFolder(const std::string& tag);

// The bytes of a file ("" when it cannot be read), and a file written with these bytes.
std::string fileBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// An environment variable set (or removed, with nullopt) while the value lives, and set
// back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A full disk, as a process sees it: while the value lives, no file can grow past `bytes`
// (a write that would fails, and the signal of it is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long long old_ = 0;
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace zol::testing
