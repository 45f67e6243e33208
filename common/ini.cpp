#include "common/ini.h"

#include "common/prompt.h"

#include <string_view>
#include <vector>

#include "common/basic.h"
#include "platform/files/files.h"

namespace zol {

namespace {

// One line of the file: its text and the line end that followed it ("" for a last line
// without one).
struct Line {
  std::string_view text;
  std::string_view end;
};

enum class Kind { Blank, Comment, Section, Key, Other };

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimView(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<Line> splitLines(std::string_view content) {
  std::vector<Line> lines;
  while (!content.empty()) {
    std::size_t lf = content.find('\n');
    if (lf == std::string_view::npos) {
      lines.push_back({content, {}});
      break;
    }
    std::size_t textEnd = (lf > 0 && content[lf - 1] == '\r') ? lf - 1 : lf;
    lines.push_back({content.substr(0, textEnd), content.substr(textEnd, lf + 1 - textEnd)});
    content.remove_prefix(lf + 1);
  }
  return lines;
}

// What a line is, with the section name or key (trimmed) in `name` and a key's raw value.
Kind classify(std::string_view text, std::string_view& name, std::string_view& value) {
  std::string_view t = trimView(text);
  if (t.empty()) return Kind::Blank;
  if (t.front() == ';') return Kind::Comment;
  if (t.front() == '[') {
    t.remove_prefix(1);
    name = trimView(t.substr(0, t.find(']')));
    return Kind::Section;
  }
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return Kind::Other;
  name = trimView(t.substr(0, eq));
  value = t.substr(eq + 1);
  return Kind::Key;
}

std::string cleanValue(std::string_view raw) {
  std::string_view v = trimView(raw);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// Where a section and a key stand in the file. Indexes into the lines; npos when absent.
struct Place {
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t section = none;
  std::size_t key = none;
  std::size_t lastKey = none;  // the section's last key line (or its header)
  std::string_view keyName;    // the key as the file spells it
  std::string_view value;
};

Place find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Place place;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view name, value;
    Kind kind = classify(lines[i].text, name, value);
    if (kind == Kind::Section) {
      if (inSection) break;  // the first section of that name counts
      if (IEQUALS(name, section)) {
        inSection = true;
        place.section = place.lastKey = i;
      }
    } else if (inSection && kind == Kind::Key) {
      place.lastKey = i;
      if (place.key == Place::none && IEQUALS(name, key)) {
        place.key = i;
        place.keyName = name;
        place.value = value;
      }
    }
  }
  return place;
}

bool holdsLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string GETINI(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& defaultValue) {
  std::string content;
  if (!fs::readAll(file, content)) return defaultValue;
  std::vector<Line> lines = splitLines(content);
  Place place = find(lines, trimView(section), trimView(key));
  return place.key == Place::none ? defaultValue : cleanValue(place.value);
}

bool SETINI(const std::string& file, const std::string& section, const std::string& key,
            const std::string& value) {
  const std::string_view sectionName = trimView(section);
  const std::string_view keyName = trimView(key);
  if (sectionName.empty() || keyName.empty() || holdsLineBreak(section) || holdsLineBreak(key) ||
      holdsLineBreak(value) || sectionName.find(']') != std::string_view::npos ||
      keyName.find('=') != std::string_view::npos || keyName.front() == ';' || keyName.front() == '[')
    return false;

  std::string content;
  if (!fs::readAll(file, content) && fs::exists(file)) return false;  // there, but unreadable
  const std::vector<Line> lines = splitLines(content);

  // New lines take the file's own line end.
  std::string_view eol = "\r\n";
  for (const Line& line : lines)
    if (!line.end.empty()) {
      eol = line.end;
      break;
    }

  const Place place = find(lines, sectionName, keyName);
  std::string out;
  out.reserve(content.size() + sectionName.size() + keyName.size() + value.size() + 16);
  // A value that reading would change (outer blanks, enclosing quotes) is written in
  // double quotes, which reading takes off again.
  const std::string stored = cleanValue(value) == value ? value : "\"" + value + "\"";
  auto keyLine = [&](std::string_view name) { return std::string(name) + "=" + stored; };

  if (place.section == Place::none) {
    out = content;
    if (!lines.empty()) {
      if (lines.back().end.empty()) out += eol;
      if (!trimView(lines.back().text).empty()) out += eol;  // a blank line between sections
    }
    out += "[" + std::string(sectionName) + "]";
    out += eol;
    out += keyLine(keyName);
    out += eol;
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == place.key) {
        out += keyLine(place.keyName);
        out += lines[i].end;
        continue;
      }
      out += lines[i].text;
      out += lines[i].end;
      if (place.key == Place::none && i == place.lastKey) {
        if (lines[i].end.empty()) out += eol;
        out += keyLine(keyName);
        if (i + 1 < lines.size() || !lines[i].end.empty()) out += eol;
      }
    }
  }
  if (out == content) return true;
  return fs::writeAtomic(file, out);
}

bool storeSetting(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) {
  if (SETINI(file, section, key, value)) return true;
  prompt::error("Could not save the setting \"" + key + "\" of [" + section + "] in " + file +
                ".\\nThe settings file stays as it was.");
  return false;
}

}  // namespace zol
