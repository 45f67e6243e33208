// Settings files (WIN-ZOL.INI and the other INI files), read and written key by key.
//
// Section and key names match in any case. A value is read trimmed, with one pair of
// enclosing quotes removed. A write changes only the line of its key (or adds one line,
// or a section at the end of the file) and leaves every other byte of the file as it
// was, line ends included. Every write replaces the file crash-safely.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/files.h"

namespace zol {

// The value of `key` in `section`, or `defaultValue` when the file, the section or the
// key is missing. A key that is present with an empty value gives the empty text.
std::string GETINI(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& defaultValue);

// Writes `value` for `key` in `section` at once, so that GETINI gives it back unchanged (a
// value with outer blanks or enclosing quotes is written in double quotes): the key's line is replaced in place; a
// missing key is added after the last key of its section; a missing section is added at
// the end of the file; a missing file is created (its folder must exist). The file's own
// line end is used (CR LF for a new file). False when the file cannot be written, or when
// a name or the value holds a line break (which would change other lines of the file).
[[nodiscard]] bool SETINI(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value);

// SETINI for a setting the operator changed: a failure is told in an error box ("Could
// not save the setting ...") and the file stays as it was. True when the setting is written.
bool storeSetting(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value);

// The text of a settings file in memory, read and changed by exactly the rules of GETINI
// and SETINI; GETINI and SETINI themselves work through it.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string_view content);

  // As GETINI over this text.
  std::string get(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // As SETINI on this text; false (and nothing changed) for the names and values SETINI
  // refuses.
  [[nodiscard]] bool set(std::string_view section, std::string_view key, std::string_view value);
  // The whole text, every line with the line end it came with.
  std::string text() const;
  // Section and name of every key, in the order of the text.
  std::vector<std::pair<std::string, std::string>> keys() const;

  // The sections and keys of the text in file order, as get() reads them: a section by
  // its name, a key by its name and value (keys before the first section too). Blank
  // lines, comments and other lines are left out.
  struct Entry {
    bool isSection = false;
    std::string name;
    std::string value;
  };
  std::vector<Entry> entries() const;
  // Adds an empty section at the end of the text, right after its last line (set() puts
  // a blank line before a section it adds); nothing when the text has one of that name.
  // False for a name set() refuses.
  [[nodiscard]] bool addSection(std::string_view section);
  // Names the first section of that name anew: its header line becomes "[" + newName +
  // "]" and every other line stays. False (nothing changed) when there is no such section
  // or for a name set() refuses.
  [[nodiscard]] bool renameSection(std::string_view section, std::string_view newName);
  // Removes the first section of that name: its header and every line up to the next
  // section's header. False when there is none.
  bool removeSection(std::string_view section);

 private:
  enum class Kind : unsigned char { Blank, Comment, Section, Key, Other };
  // One line, its line end ("" for a last line without one) and what it is: a section
  // header's name or a key's name (trimmed) and the key's raw value.
  struct Line {
    std::string text;
    std::string end;
    Kind kind = Kind::Blank;
    std::size_t nameAt = 0;
    std::size_t nameLength = 0;
    std::size_t valueAt = 0;
    std::string_view name() const { return std::string_view(text).substr(nameAt, nameLength); }
    std::string_view value() const { return std::string_view(text).substr(valueAt); }
  };
  struct Place;
  static Line makeLine(std::string text, std::string end);
  Place find(std::string_view section, std::string_view key) const;
  std::string_view lineEnd() const;
  // A blank line goes between the text and the new section when `blankLineBefore`.
  void appendSection(std::string_view name, bool blankLineBefore);

  std::vector<Line> lines_;
};

// The text of a settings file as GETINI reads it, for many keys at one read: the held
// text while a hold has the file, else the file as it is now (empty when unreadable).
IniDocument readIniDocument(const std::string& file);

// Holds a settings file in memory while one routine reads and writes many of its keys:
// the file is read once, and until the hold ends GETINI and SETINI on that file (from any
// routine the holder calls) read and change the held text instead of the disk. save()
// writes the text back once, crash-safely, when it differs from the file as read.
class HeldIniFile {
 public:
  explicit HeldIniFile(std::string file);
  ~HeldIniFile();
  HeldIniFile(const HeldIniFile&) = delete;
  HeldIniFile& operator=(const HeldIniFile&) = delete;

  const std::string& file() const { return file_; }
  // The file was there when the hold began.
  bool existed() const { return existed_; }
  // False when the file is there but could not be read: every key then reads as its
  // default, no change is taken and save() writes nothing.
  bool readable() const { return readable_; }
  IniDocument& document() { return document_; }
  const IniDocument& document() const { return document_; }

  // Writes the held text when it changed (a missing file is created when there is any
  // text). Another program may have written the file since the hold read it: then only
  // the keys this hold changed go into the file as it is now, key by key, and the other
  // program's keys stay. Nobody else writes the file between that reading and the
  // writing (fs::UpdateLock). False, with the reason in `error`, when the file could not
  // be read or written; the file is then left as it was.
  [[nodiscard]] bool save(std::string* error = nullptr);

  // The hold that has `file` (any spelling of it), or nullptr.
  static HeldIniFile* holding(const std::string& file);

 private:
  std::string file_;
  std::string canonical_;
  std::string asRead_;
  fs::FileStamp stamp_;  // the file as it was read
  std::string readError_;
  bool existed_ = false;
  bool readable_ = true;
  IniDocument document_;
  HeldIniFile* outer_ = nullptr;
};

}  // namespace zol
