// Settings files (WIN-ZOL.INI and the other INI files), read and written key by key.
//
// Section and key names match in any case. A value is read trimmed, with one pair of
// enclosing quotes removed. A write changes only the line of its key (or adds one line,
// or a section at the end of the file) and leaves every other byte of the file as it
// was, line ends included. Every write replaces the file crash-safely.
#pragma once

#include <string>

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

}  // namespace zol
