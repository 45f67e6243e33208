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

TempProgramFolder::TempProgramFolder(bool seeded)
    : folder_("test"),
      path_(folder_.path()),
      home_("WINZOL_HOME", path_),
      xdg_("XDG_DATA_HOME", path_ + "xdg") {
  stdfs::create_directories(path_ + "Logs");
  stdfs::create_directories(path_ + "Awards");
  if (seeded && !initProgramFolder(sourceDataFolder())) throw std::runtime_error("the shipped data could not be copied");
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
