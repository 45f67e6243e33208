#include "gearcodes/inifile.h"

#include <utility>

#include "common/basic.h"
#include "platform/files/files.h"

namespace zol::gearcodes {

namespace {

// Also no line break or NUL: a name the file could not hold on one line.
bool validName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("[]=\r\n\0", 6)) == std::string_view::npos;
}

}  // namespace

void cIniFile::Clear() {
  sections.clear();
  keys.clear();
  document = IniDocument();
}

int cIniFile::FindSection(std::string_view name) const {
  const std::string wanted = UCASE(TRIM(name));
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (sections[i] == wanted) return static_cast<int>(i);
  return -1;
}

std::string cIniFile::SectionName(int n) const {
  if (n < 1 || n > SectionCount()) return {};
  return sections[static_cast<std::size_t>(n - 1)];
}

int cIniFile::findKey(int section, std::string_view keyName) const {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].sectionIndex == section && keys[i].keyName == keyName) return static_cast<int>(i);
  return -1;
}

int cIniFile::GetValue(std::string_view section, std::string_view key, std::string& value) const {
  const int s = FindSection(section);
  if (s < 0) return 1;
  const int k = findKey(s, LEFT(UCASE(TRIM(key)), MAX_KEY_NAME));
  if (k < 0) return 1;
  value = keys[static_cast<std::size_t>(k)].value;
  return 0;
}

int cIniFile::addSectionName(std::string_view name) {
  if (!validName(name) || FindSection(name) >= 0) return 1;
  sections.push_back(UCASE(name));
  return 0;
}

int cIniFile::addKeyEntry(int section, std::string_view key, std::string_view value) {
  if (!validName(key)) return 1;
  const std::string name = LEFT(UCASE(key), MAX_KEY_NAME);
  if (findKey(section, name) >= 0) return 1;
  keys.push_back({section, name, LEFT(value, MAX_VALUE)});
  return 0;
}

int cIniFile::Load(const std::string& path, std::string* error) {
  Clear();
  std::string content;
  if (!fs::readAll(path, content, error)) return fs::exists(path) ? INI_IO_ERROR : INI_NO_FILE;
  IniDocument text(content);
  int status = 0;
  for (const IniDocument::Entry& entry : text.entries()) {
    if (entry.isSection) {
      if (addSectionName(entry.name) != 0) status = INI_BAD_SECTION;
    } else if (entry.name.empty()) {
      continue;  // "=value": not a key
    } else if (sections.empty()) {
      status = INI_KEY_OUTSIDE_SECTION;
    } else if (addKeyEntry(SectionCount() - 1, entry.name, entry.value) != 0) {
      status = INI_BAD_KEY;
    }
    if (status != 0) {
      Clear();
      return status;
    }
  }
  document = std::move(text);
  return 0;
}

int cIniFile::Save(const std::string& path, std::string* error) const {
  if (sections.empty()) return INI_BAD_SECTION;
  return fs::writeAtomic(path, document.text(), error) ? 0 : INI_IO_ERROR;
}

int cIniFile::AddSection(std::string_view name) {
  const std::string trimmed = TRIM(name);
  if (!validName(trimmed) || FindSection(trimmed) >= 0) return 1;
  if (!document.addSection(UCASE(trimmed))) return 1;
  return addSectionName(trimmed);
}

int cIniFile::AddKey(std::string_view section, std::string_view key, std::string_view value) {
  const int s = FindSection(section);
  const std::string name = LEFT(UCASE(TRIM(key)), MAX_KEY_NAME);
  if (s < 0 || !validName(name) || findKey(s, name) >= 0) return 1;
  const std::string cut = LEFT(value, MAX_VALUE);
  if (!document.set(sections[static_cast<std::size_t>(s)], name, cut)) return 1;
  return addKeyEntry(s, name, cut);
}

int cIniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const int s = FindSection(section);
  if (s < 0) return 1;
  const int k = findKey(s, LEFT(UCASE(TRIM(key)), MAX_KEY_NAME));
  if (k < 0) return 1;
  IniKeyEntry& entry = keys[static_cast<std::size_t>(k)];
  const std::string cut = LEFT(value, MAX_VALUE);
  if (!document.set(sections[static_cast<std::size_t>(s)], entry.keyName, cut)) return 1;
  entry.value = cut;
  return 0;
}

int cIniFile::RenameSection(std::string_view name, std::string_view newName) {
  const int s = FindSection(name);
  const std::string trimmed = TRIM(newName);
  if (s < 0 || !validName(trimmed)) return 1;
  const int other = FindSection(trimmed);
  if (other >= 0 && other != s) return 1;
  std::string& stored = sections[static_cast<std::size_t>(s)];
  if (!document.renameSection(stored, UCASE(trimmed))) return 1;
  stored = UCASE(trimmed);
  return 0;
}

int cIniFile::DeleteSection(std::string_view name) {
  const int s = FindSection(name);
  if (s < 0) return 1;
  if (!document.removeSection(sections[static_cast<std::size_t>(s)])) return 1;
  std::vector<IniKeyEntry> kept;
  for (IniKeyEntry& entry : keys) {
    if (entry.sectionIndex == s) continue;
    if (entry.sectionIndex > s) --entry.sectionIndex;
    kept.push_back(std::move(entry));
  }
  keys = std::move(kept);
  sections.erase(sections.begin() + s);
  return 0;
}

}  // namespace zol::gearcodes
