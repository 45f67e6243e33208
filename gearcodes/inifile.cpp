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

// Blanks as the INI layer takes them off a line, a name and a value.
std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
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
  // Each line is judged by this class's own rules; the INI layer gives the names and
  // values (trimmed, quotes taken off) of the lines both take for sections and keys.
  int status = 0;
  bool sameReading = true;  // the INI layer reads the text as this class does
  std::string_view rest = content;
  while (!rest.empty() && status == 0) {
    const std::size_t lf = rest.find('\n');
    const std::string_view raw = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    const std::vector<IniDocument::Entry> read = IniDocument(raw).entries();
    const IniDocument::Entry* layer = read.empty() ? nullptr : &read.front();
    const std::string line = trimmed(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      // The brackets come off both ends: a name holding "[", "]" or "=" is refused.
      const std::string name = trimmed(std::string_view(line).substr(1, line.size() - 2));
      if (addSectionName(name) != 0) status = INI_BAD_SECTION;
      sameReading = sameReading && layer && layer->isSection && layer->name == name;
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos && eq > 0) {
      const std::string name = trimmed(std::string_view(line).substr(0, eq));
      if (sections.empty()) status = INI_KEY_OUTSIDE_SECTION;
      else if (!layer || layer->isSection || layer->name != name || addKeyEntry(SectionCount() - 1, name, layer->value) != 0)
        status = INI_BAD_KEY;
    } else {
      // Not a line of the file's contents ("[ABC] ;comment"), though the INI layer may
      // read a section there.
      sameReading = sameReading && (!layer || (!layer->isSection && layer->name.empty()));
    }
  }
  if (status != 0) {
    Clear();
    return status;
  }
  if (sameReading) {
    document = IniDocument(content);
  } else {
    // Changes made to the text as read would land where the INI layer puts them, not
    // where this class does: the file is written anew from what this class read.
    bool written = true;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      written = written && document.addSection(sections[i]);
      for (const IniKeyEntry& key : keys)
        if (key.sectionIndex == static_cast<std::int32_t>(i))
          written = written && document.set(sections[i], key.keyName, key.value);
    }
    if (!written) {
      Clear();
      return INI_BAD_KEY;
    }
  }
  return 0;
}

int cIniFile::Save(const std::string& path, std::string* error) const {
  if (sections.empty()) return INI_BAD_SECTION;
  return fs::writeAtomicStatus(path, document.text(), error);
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
