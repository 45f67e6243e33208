// EQUIPMENT.INI through GearCodes' INI file class: any file loads or is refused with
// one of its errors (and leaves nothing behind); a file it takes holds unique, valid
// names, is saved back unchanged (or written anew where the shared INI
// reader would read a line otherwise, a text that then loads unchanged), and keeps its sections through the changes the editor
// makes (a value written, a section renamed, one deleted).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "gearcodes/inifile.h"

namespace {

using zol::gearcodes::cIniFile;

void checkNames(const cIniFile& ini) {
  for (int n = 1; n <= ini.SectionCount(); ++n) {
    const std::string name = ini.SectionName(n);
    if (name.empty() || name.find_first_of("[]=") != std::string::npos) zol::fuzzing::fail("a bad section name");
    if (ini.FindSection(name) != n - 1) zol::fuzzing::fail("a section name twice: " + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  using namespace zol::gearcodes;
  const std::string& home = fuzzing::freshProgram();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string path = home + "EQUIPMENT.INI";
  fuzzing::writeFile(path, input);

  cIniFile ini;
  const int status = ini.Load(path);
  if (status != 0) {
    if (status != INI_BAD_SECTION && status != INI_KEY_OUTSIDE_SECTION && status != INI_BAD_KEY)
      fuzzing::fail("an unknown status " + std::to_string(status));
    if (ini.SectionCount() != 0 || !ini.Text().empty()) fuzzing::fail("a refused file left something behind");
    return 0;
  }
  checkNames(ini);
  if (ini.Text() != input) {
    // Lines the shared INI reader would take otherwise than this class (a "[" line it
    // skips) make it write the file anew from what it read: that text loads unchanged,
    // with the same sections.
    fuzzing::writeFile(path, ini.Text());
    cIniFile again;
    if (again.Load(path) != 0) fuzzing::fail("the text written anew does not load");
    if (again.Text() != ini.Text()) fuzzing::fail("the text written anew changed by loading");
    if (again.SectionCount() != ini.SectionCount()) fuzzing::fail("the text written anew lost a section");
    for (int n = 1; n <= ini.SectionCount(); ++n)
      if (again.SectionName(n) != ini.SectionName(n)) fuzzing::fail("the text written anew changed a section");
  }
  if (ini.SectionCount() == 0) return 0;

  // The editor's changes: a value for every section, the first one renamed, the last
  // one deleted.
  const std::string value = " fuzzed \"value\" ";
  for (int n = 1; n <= ini.SectionCount(); ++n) {
    const std::string name = ini.SectionName(n);
    std::string old;
    const int written = ini.GetValue(name, "RIG", old) == 0 ? ini.SetValue(name, "RIG", value)
                                                             : ini.AddKey(name, "RIG", value);
    if (written != 0) fuzzing::fail("RIG could not be written in " + name);
  }
  const std::string renamed = "FUZZ RENAMED";
  const bool rename = ini.FindSection(renamed) < 0;
  if (rename && ini.RenameSection(ini.SectionName(1), renamed) != 0) fuzzing::fail("the rename was refused");
  const int count = ini.SectionCount();
  if (count > 1 && ini.DeleteSection(ini.SectionName(count)) != 0) fuzzing::fail("the delete was refused");
  const int kept = count > 1 ? count - 1 : count;
  if (ini.Save(path) != 0) fuzzing::fail("the save failed");

  cIniFile again;
  if (again.Load(path) != 0) fuzzing::fail("the saved file is refused");
  checkNames(again);
  if (again.SectionCount() != kept) fuzzing::fail("the saved file has other sections");
  for (int n = 1; n <= kept; ++n) {
    const std::string name = ini.SectionName(n);
    if (again.SectionName(n) != name) fuzzing::fail("a section changed its name or place: " + name);
    std::string read;
    if (again.GetValue(name, "RIG", read) != 0 || read != value) fuzzing::fail("RIG reads back changed in " + name);
  }
  if (rename && again.SectionName(1) != renamed) fuzzing::fail("the renamed section is missing");
  return 0;
}
