// GearCodes' INI file class: EQUIPMENT.INI loaded whole and checked strictly, with
// look-ups and changes by section and key.
//
// A line is a section only when it begins with "[" and ends with "]" (the brackets come
// off both ends), a key when it holds "=" after its first character, and anything else is
// skipped. Names and values are taken as the INI layer (common/ini.h) reads them, the
// rules by which WIN-ZOL reads the file too: trimmed, one pair of enclosing quotes taken
// off a value. The class holds the file to strict rules: section names unique in any
// case, key names unique within their section, no key before the first section, and no
// "[", "]", "=" or line break in a name. Names are kept in upper case.
//
// Every change is made to the text as it was loaded, so that Save writes back every line
// it did not change (comments, blank lines, keys nobody asked about) byte for byte, unless
// the INI layer would read a skipped line as a section ("[ABC] ;note"): such a text is
// written anew from what was read. A new object starts from an empty text, in which the
// changes write "[NAME]" and "KEY=value" lines with CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini.h"

namespace zol::gearcodes {

// The statuses of Load and Save beside 0 (done) and the file system's errors.
inline constexpr int INI_BAD_SECTION = 151;        // a section that cannot be added; Save: no section
inline constexpr int INI_KEY_OUTSIDE_SECTION = 152;
inline constexpr int INI_BAD_KEY = 153;            // a key that cannot be added
// Load: the file is missing / is there but cannot be read. Save: it cannot be written.
inline constexpr int INI_NO_FILE = 2;
inline constexpr int INI_IO_ERROR = 5;

struct IniKeyEntry {
  std::int32_t sectionIndex = 0;  // into the sections, 0-based
  std::string keyName;            // upper case, at most 31 characters
  std::string value;              // at most 255 characters
};

class cIniFile {
 public:
  static constexpr std::size_t MAX_KEY_NAME = 31;
  static constexpr std::size_t MAX_VALUE = 255;

  cIniFile() = default;

  // Empties the object: no section, no key, an empty text.
  void Clear();
  // The 0-based index of the section of that name (any case); -1 when there is none.
  int FindSection(std::string_view name) const;
  std::int32_t SectionCount() const { return static_cast<std::int32_t>(sections.size()); }
  // The n-th section's name (1-based); empty for n outside 1 to SectionCount().
  std::string SectionName(int n) const;
  // 0 and the value; 1 when the section or the key is missing.
  int GetValue(std::string_view section, std::string_view key, std::string& value) const;

  // Reads the file: 0 when it is read and holds to the rules; INI_NO_FILE, INI_IO_ERROR
  // (the reason in `error`) or 151 to 153 at the first line that breaks them. The
  // object is empty after any error.
  [[nodiscard]] int Load(const std::string& path, std::string* error = nullptr);
  // Writes the text crash-safely: 0 when done; 151 when there is no section; the file
  // system's error number (the reason in `error`) when the file cannot be written, which
  // is then left as it was.
  [[nodiscard]] int Save(const std::string& path, std::string* error = nullptr) const;

  // 0 when added at the end; 1 when the name is empty, holds "[", "]", "=" or a line
  // break, or is there already.
  [[nodiscard]] int AddSection(std::string_view name);
  // 0 when added (the name cut to 31 characters, the value to 255) as the section's
  // last key; 1 when a name is empty, the key's name holds "[", "]", "=" or a line break
  // (or could be read as a comment), the value holds a line break, the section is
  // missing, or the section has the key already.
  [[nodiscard]] int AddKey(std::string_view section, std::string_view key, std::string_view value);

  // Changes that the editor's save makes to a loaded file; each keeps every other line.
  // 0 when the key's line holds the value (cut to 255) now; 1 when the section or the
  // key is missing or the value holds a line break.
  [[nodiscard]] int SetValue(std::string_view section, std::string_view key, std::string_view value);
  // 0 when the section's header holds the new name now; 1 when the section is missing,
  // the new name is refused as AddSection refuses it, or another section has it.
  [[nodiscard]] int RenameSection(std::string_view name, std::string_view newName);
  // 0 when the section, its keys and the lines up to the next section are gone; 1 when
  // it is missing.
  [[nodiscard]] int DeleteSection(std::string_view name);

  // The text that Save writes.
  std::string Text() const { return document.text(); }

 private:
  int addSectionName(std::string_view name);
  int addKeyEntry(int section, std::string_view key, std::string_view value);
  int findKey(int section, std::string_view keyName) const;

  std::vector<std::string> sections;  // upper case, in the order of the text
  std::vector<IniKeyEntry> keys;      // in the order of the text
  IniDocument document;
};

}  // namespace zol::gearcodes
