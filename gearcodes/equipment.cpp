#include "gearcodes/equipment.h"

#include <algorithm>
#include <array>

#include "common/basic.h"
#include "common/files.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "gearcodes/state.h"
#include "platform/files/files.h"

namespace zol::gearcodes {

namespace {

const EquipmentCode SAMPLE_CODE{"99999", "", "IC-7800", "9el Yagi", "This is a sample entry"};

// The keys of a code's section, in the order they are written, and the text of each.
std::array<std::pair<const char*, const std::string*>, 3> keysOf(const EquipmentCode& c) {
  return {{{"RIG", &c.rig}, {"ANT", &c.antenna}, {"INFO", &c.comment}}};
}

bool failed(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The codes can stand as sections side by side: not empty, none of "[", "]", "=", and
// no two alike in any case.
bool checkCodes(const std::vector<EquipmentCode>& codes, std::string* error) {
  std::vector<std::string> seen;
  for (const EquipmentCode& c : codes) {
    const std::string name = UCASE(TRIM(c.code));
    if (name.empty() || name.find_first_of("[]=") != std::string::npos)
      return failed(error, "The equipment code \"" + c.code + "\" cannot be stored.");
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
      return failed(error, "The equipment code " + c.code + " stands twice.");
    seen.push_back(name);
  }
  return true;
}

}  // namespace

std::string equipmentFile() { return fs::resolve(programFolder() + "EQUIPMENT.INI"); }

bool LOADEQUIPMENT() {
  gearcodes.iniPath = equipmentFile();
  std::string why;
  std::string text;
  switch (gearcodes.file.Load(gearcodes.iniPath, &why)) {
    case 0: return true;
    case INI_BAD_SECTION: text = "ERROR: Duplicate section names found."; break;
    case INI_KEY_OUTSIDE_SECTION: text = "ERROR: Key/value-pair outside section."; break;
    case INI_BAD_KEY: text = "ERROR: Duplicate key names found within section."; break;
    // A file that is there but cannot be read is not replaced by the sample.
    case INI_IO_ERROR: text = "ERROR: " + why; break;
    default: {
      cIniFile& file = gearcodes.file;
      file.Clear();
      bool added = file.AddSection(SAMPLE_CODE.code) == 0;
      for (const auto& [key, value] : keysOf(SAMPLE_CODE)) added = added && file.AddKey(SAMPLE_CODE.code, key, *value) == 0;
      return added;
    }
  }
  prompt::message(text, mb::OK | mb::ICONSTOP, " Error in existing INI file - terminating");
  return false;
}

std::vector<EquipmentCode> loadedCodes() {
  std::vector<EquipmentCode> codes;
  const cIniFile& file = gearcodes.file;
  for (int n = 1; n <= file.SectionCount(); ++n) {
    EquipmentCode c;
    c.code = c.section = file.SectionName(n);
    const auto read = [&](const char* key) {
      std::string text;
      return file.GetValue(c.section, key, text) == 0 ? text : std::string();
    };
    c.rig = read("RIG");
    c.antenna = read("ANT");
    c.comment = read("INFO");
    codes.push_back(std::move(c));
  }
  return codes;
}

bool SAVEEQUIPMENT(const std::vector<EquipmentCode>& given, std::string* error) {
  std::vector<EquipmentCode> codes = given.empty() ? std::vector<EquipmentCode>{SAMPLE_CODE} : given;
  if (!checkCodes(codes, error)) return false;
  // The changes go to a copy of the file as read, so that a save that fails can be tried
  // again from the same start.
  cIniFile file = gearcodes.file;
  const auto internal = [&](const std::string& what) {
    return failed(error, "The change of " + what + " could not be made in " + gearcodes.iniPath + ".");
  };
  for (EquipmentCode& c : codes)
    if (!c.section.empty() && file.FindSection(c.section) < 0) c.section.clear();

  // The sections of codes that were deleted go first, with their lines.
  for (int n = file.SectionCount(); n >= 1; --n) {
    const std::string name = file.SectionName(n);
    const bool kept = std::any_of(codes.begin(), codes.end(), [&](const EquipmentCode& c) {
      return !c.section.empty() && file.FindSection(c.section) == n - 1;
    });
    if (!kept && file.DeleteSection(name) != 0) return internal(name);
  }

  // Renamed codes take their section along, keeping its other keys and comments. A name
  // that another renamed code still holds is free once that one has moved; codes that
  // swapped names cannot wait for each other, so one steps aside to a name of no code.
  std::vector<EquipmentCode*> pending;
  for (EquipmentCode& c : codes)
    if (!c.section.empty() && file.FindSection(c.section) != file.FindSection(c.code)) pending.push_back(&c);
  int aside = 0;
  while (!pending.empty()) {
    const auto free = std::find_if(pending.begin(), pending.end(),
                                   [&](const EquipmentCode* c) { return file.FindSection(c->code) < 0; });
    if (free != pending.end()) {
      if (file.RenameSection((*free)->section, (*free)->code) != 0) return internal((*free)->code);
      (*free)->section = (*free)->code;
      pending.erase(free);
      continue;
    }
    std::string name;
    do name = "~" + std::to_string(++aside);
    while (file.FindSection(name) >= 0);
    if (file.RenameSection(pending.front()->section, name) != 0) return internal(pending.front()->code);
    pending.front()->section = name;
  }

  for (const EquipmentCode& c : codes) {
    if (c.section.empty() && file.AddSection(c.code) != 0) return internal(c.code);
    for (const auto& [key, value] : keysOf(c)) {
      std::string old;
      if (file.GetValue(c.code, key, old) != 0) {
        if (file.AddKey(c.code, key, *value) != 0) return internal(c.code + " " + key);
      } else if (old != *value && file.SetValue(c.code, key, *value) != 0) {
        return internal(c.code + " " + key);
      }
    }
  }
  std::string why;
  if (file.Save(gearcodes.iniPath, &why) != 0) return failed(error, why);
  return true;
}

std::string codeCountLine(std::size_t count) {
  if (count == 1) return "There is currently one equipment code in use.";
  return "There are currently " + std::to_string(count) + " equipment codes in use.";
}

}  // namespace zol::gearcodes
