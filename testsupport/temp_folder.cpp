#include "testsupport/temp_folder.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace zol::testing {

TempFolder::TempFolder(const std::string& tag, const std::string& under) {
  const std::filesystem::path root = under.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(under);
  std::string pattern = (root / ("zol-" + tag + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  // A test may have left its folder read-only.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

const std::string& benchProgramFolder(const std::string& tag) {
  static std::map<std::string, std::unique_ptr<TempFolder>> folders;
  std::unique_ptr<TempFolder>& folder = folders[tag];
  if (!folder) {
    std::error_code ignored;
    folder = std::make_unique<TempFolder>(tag, std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "");
    std::filesystem::create_directories(folder->path() + "Logs");
    ::setenv("WINZOL_HOME", folder->path().c_str(), 1);
    // What a benchmark deletes goes to a trash of its own, not to the user's.
    ::setenv("XDG_DATA_HOME", (folder->path() + "xdg").c_str(), 1);
  }
  return folder->path();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  if (const char* old = ::getenv(name_.c_str())) old_ = old;
  if (value)
    ::setenv(name_.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  old_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = old_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace zol::testing
