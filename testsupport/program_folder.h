// A temporary program folder for one test: WINZOL_HOME (and XDG_DATA_HOME, so that the
// trash stays inside it) point into it while it lives, and are set back afterwards.
#pragma once

#include <string>

#include "testsupport/temp_folder.h"

namespace zol::testing {

class TempProgramFolder {
 public:
  // An empty folder holding "Logs/" and "Awards/"; `seeded` also copies the shipped
  // data (reference libraries, band plans) into it, as a first start does.
  explicit TempProgramFolder(bool seeded = false);
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  // The folder with a trailing "/".
  const std::string& path() const { return path_; }
  // A file or folder inside it.
  std::string operator/(const std::string& name) const { return path_ + name; }

  // Writes a file inside the folder (folders made as needed) with these bytes.
  void write(const std::string& name, const std::string& bytes) const;
  // The bytes of a file inside the folder ("" when it cannot be read).
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  TempFolder folder_;
  std::string path_;
  ScopedEnv home_, xdg_;
};

// The source tree's data/ folder, which the seeding copies from.
std::string sourceDataFolder();

}  // namespace zol::testing
