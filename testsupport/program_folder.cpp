#include "testsupport/program_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/files.h"

namespace zol::testing {

namespace stdfs = std::filesystem;

std::string sourceDataFolder() {
  const char* source = std::getenv("ZOL_SOURCE_DIR");
  return std::string(source ? source : ZOL_SOURCE_DIR) + "/data";
}

TempProgramFolder::TempProgramFolder(bool seeded) {
  std::string pattern = (stdfs::temp_directory_path() / "zol-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  path_ = pattern + "/";
  if (const char* home = std::getenv("WINZOL_HOME")) {
    hadHome_ = true;
    oldHome_ = home;
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
    hadXdg_ = true;
    oldXdg_ = xdg;
  }
  ::setenv("WINZOL_HOME", path_.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (path_ + "xdg").c_str(), 1);
  stdfs::create_directories(path_ + "Logs");
  stdfs::create_directories(path_ + "Awards");
  if (seeded && !initProgramFolder(sourceDataFolder())) throw std::runtime_error("the shipped data could not be copied");
}

TempProgramFolder::~TempProgramFolder() {
  if (hadHome_) ::setenv("WINZOL_HOME", oldHome_.c_str(), 1);
  else ::unsetenv("WINZOL_HOME");
  if (hadXdg_) ::setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  std::error_code ignored;
  stdfs::permissions(path_, stdfs::perms::owner_all, stdfs::perm_options::add, ignored);
  stdfs::remove_all(path_, ignored);
}

void TempProgramFolder::write(const std::string& name, const std::string& bytes) const {
  const stdfs::path file(path_ + name);
  stdfs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string TempProgramFolder::read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempProgramFolder::exists(const std::string& name) const { return stdfs::exists(path_ + name); }

}  // namespace zol::testing
