// A restore from an archive of any bytes: no fault, an archive with an entry that could
// write outside its folder restores nothing, and what is restored is the entry's bytes
// under its plain name.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "backup/backup.h"
#include "fuzz/fuzz_support.h"
#include "platform/zip/zip.h"

namespace {

namespace stdfs = std::filesystem;

// The files of the restore's folders, by path.
std::set<std::string> restoredFiles(const std::string& home) {
  std::set<std::string> files;
  for (const char* folder : {"Logs", "Awards"})
    for (const auto& e : stdfs::directory_iterator(home + folder)) files.insert(e.path().string());
  for (const auto& e : stdfs::directory_iterator(home))
    if (e.is_regular_file() && e.path().extension() != ".ZIP") files.insert(e.path().string());
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  for (const char* folder : {"Logs", "Awards"}) {
    stdfs::remove_all(home + folder);
    stdfs::create_directories(home + folder);
  }
  for (const auto& e : stdfs::directory_iterator(home))
    if (e.is_regular_file()) stdfs::remove(e.path());
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string archive = home + "IN.ZIP";
  fuzzing::writeFile(archive, input);

  zip::Reader reader;
  bool hostile = false;
  if (reader.openMemory(input))
    for (const zip::Entry& e : reader.entries()) hostile |= !backup::refusal(e).empty();

  std::string name;
  backup::UNZIPNAME(archive, name);
  if (name.find_first_of("/\\") != std::string::npos) fuzzing::fail("the stored name is not a bare name: " + name);
  const bool logs = backup::UNZIPLOG(archive, home + "Logs/");
  const bool settings = backup::UNZIPINI(archive, home);
  const std::set<std::string> after = restoredFiles(home);
  if (hostile && (logs || settings || !after.empty())) fuzzing::fail("an archive with a refused entry was restored");

  // Each restored file holds the bytes of an entry of its name.
  if (!after.empty() && reader.entries().empty()) fuzzing::fail("files restored from an archive without entries");
  for (const std::string& path : after) {
    const std::string plain = stdfs::path(path).filename().string();
    const std::string bytes = fuzzing::readFile(path);
    bool found = false;
    for (std::size_t i = 0; i < reader.entries().size() && !found; ++i) {
      std::string content;
      found = backup::plainName(reader.entries()[i].name) == plain && reader.read(i, content) && content == bytes;
    }
    if (!found) fuzzing::fail("the restored " + plain + " is no entry of the archive");
  }
  return 0;
}
