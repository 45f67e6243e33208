#include "common/ini.h"

#include "common/prompt.h"

#include <string_view>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "platform/files/files.h"

namespace zol {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimView(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string cleanValue(std::string_view raw) {
  std::string_view v = trimView(raw);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

bool holdsLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A section name that a header line gives back as it is.
bool validSectionName(std::string_view section) {
  return !trimView(section).empty() && !holdsLineBreak(section) && section.find(']') == std::string_view::npos;
}

// The innermost hold; holds of other files stand behind it.
HeldIniFile* innermostHold = nullptr;

}  // namespace

// ---- The text in memory -----------------------------------------------------------

// Where a section and a key stand. Indexes into the lines; none when absent.
struct IniDocument::Place {
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t section = none;
  std::size_t key = none;
  std::size_t lastKey = none;  // the section's last key line (or its header)
};

IniDocument::Line IniDocument::makeLine(std::string text, std::string end) {
  Line line{std::move(text), std::move(end)};
  const std::string_view whole(line.text);
  std::string_view t = trimView(whole);
  auto offsetOf = [&](std::string_view part) { return static_cast<std::size_t>(part.data() - whole.data()); };
  if (t.empty()) return line;
  if (t.front() == ';') {
    line.kind = Kind::Comment;
    return line;
  }
  // A section's name stands in square brackets: a "[" that is never closed opens none.
  if (t.front() == '[' && t.find(']') != std::string_view::npos) {
    t.remove_prefix(1);
    const std::string_view name = trimView(t.substr(0, t.find(']')));
    line.kind = Kind::Section;
    line.nameAt = name.empty() ? 0 : offsetOf(name);
    line.nameLength = name.size();
    return line;
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    line.kind = Kind::Other;
    return line;
  }
  const std::string_view name = trimView(t.substr(0, eq));
  line.kind = Kind::Key;
  line.nameAt = name.empty() ? 0 : offsetOf(name);
  line.nameLength = name.size();
  line.valueAt = offsetOf(t.substr(eq + 1));
  return line;
}

IniDocument::IniDocument(std::string_view content) {
  while (!content.empty()) {
    const std::size_t lf = content.find('\n');
    if (lf == std::string_view::npos) {
      lines_.push_back(makeLine(std::string(content), {}));
      break;
    }
    const std::size_t textEnd = (lf > 0 && content[lf - 1] == '\r') ? lf - 1 : lf;
    lines_.push_back(makeLine(std::string(content.substr(0, textEnd)), std::string(content.substr(textEnd, lf + 1 - textEnd))));
    content.remove_prefix(lf + 1);
  }
}

IniDocument::Place IniDocument::find(std::string_view section, std::string_view key) const {
  Place place;
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Section) {
      if (inSection) break;  // the first section of that name counts
      if (IEQUALS(line.name(), section)) {
        inSection = true;
        place.section = place.lastKey = i;
      }
    } else if (inSection && line.kind == Kind::Key) {
      place.lastKey = i;
      if (place.key == Place::none && IEQUALS(line.name(), key)) place.key = i;
    }
  }
  return place;
}

// New lines take the text's own line end.
std::string_view IniDocument::lineEnd() const {
  for (const Line& line : lines_)
    if (!line.end.empty()) return line.end;
  return "\r\n";
}

std::string IniDocument::get(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  const Place place = find(trimView(section), trimView(key));
  return place.key == Place::none ? std::string(defaultValue) : cleanValue(lines_[place.key].value());
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view sectionName = trimView(section);
  const std::string_view keyName = trimView(key);
  if (!validSectionName(section) || keyName.empty() || holdsLineBreak(key) || holdsLineBreak(value) ||
      keyName.find('=') != std::string_view::npos || keyName.front() == ';' || keyName.front() == '[')
    return false;

  const std::string eol(lineEnd());
  const Place place = find(sectionName, keyName);
  // A value that reading would change (outer blanks, enclosing quotes) is written in
  // double quotes, which reading takes off again.
  const std::string stored = cleanValue(value) == value ? std::string(value) : "\"" + std::string(value) + "\"";
  auto keyLine = [&](std::string_view name) { return std::string(name) + "=" + stored; };

  if (place.section == Place::none) {
    appendSection(sectionName, true);
    lines_.push_back(makeLine(keyLine(keyName), eol));
  } else if (place.key != Place::none) {
    Line& line = lines_[place.key];
    std::string text = keyLine(line.name());  // the key as the file spells it
    line = makeLine(std::move(text), std::move(line.end));
  } else {
    // After the section's last key; a last line without a line end gets one, and the
    // new last line goes without, as the file had it.
    Line& last = lines_[place.lastKey];
    std::string end = eol;
    if (last.end.empty()) {
      last.end = eol;
      end.clear();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place.lastKey) + 1, makeLine(keyLine(keyName), std::move(end)));
  }
  return true;
}

void IniDocument::appendSection(std::string_view name, bool blankLineBefore) {
  const std::string eol(lineEnd());
  if (!lines_.empty()) {
    if (lines_.back().end.empty()) lines_.back().end = eol;
    if (blankLineBefore && !trimView(lines_.back().text).empty()) lines_.push_back(makeLine({}, eol));
  }
  lines_.push_back(makeLine("[" + std::string(name) + "]", eol));
}

std::vector<IniDocument::Entry> IniDocument::entries() const {
  std::vector<Entry> out;
  for (const Line& line : lines_) {
    if (line.kind == Kind::Section)
      out.push_back({true, std::string(line.name()), {}});
    else if (line.kind == Kind::Key)
      out.push_back({false, std::string(line.name()), cleanValue(line.value())});
  }
  return out;
}

bool IniDocument::addSection(std::string_view section) {
  if (!validSectionName(section)) return false;
  const std::string_view name = trimView(section);
  if (find(name, {}).section == Place::none) appendSection(name, false);
  return true;
}

bool IniDocument::renameSection(std::string_view section, std::string_view newName) {
  if (!validSectionName(newName)) return false;
  const std::size_t at = find(trimView(section), {}).section;
  if (at == Place::none) return false;
  Line& header = lines_[at];
  header = makeLine("[" + std::string(trimView(newName)) + "]", std::move(header.end));
  return true;
}

bool IniDocument::removeSection(std::string_view section) {
  const std::size_t at = find(trimView(section), {}).section;
  if (at == Place::none) return false;
  std::size_t next = at + 1;
  while (next < lines_.size() && lines_[next].kind != Kind::Section) ++next;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at), lines_.begin() + static_cast<std::ptrdiff_t>(next));
  return true;
}

std::string IniDocument::text() const {
  std::size_t size = 0;
  for (const Line& line : lines_) size += line.text.size() + line.end.size();
  std::string out;
  out.reserve(size);
  for (const Line& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> IniDocument::keys() const {
  std::vector<std::pair<std::string, std::string>> found;
  std::string section;
  for (const Line& line : lines_) {
    if (line.kind == Kind::Section) section = std::string(line.name());
    else if (line.kind == Kind::Key && !section.empty()) found.emplace_back(section, std::string(line.name()));
  }
  return found;
}

// ---- A file held while many keys are read and written -------------------------------

HeldIniFile::HeldIniFile(std::string file)
    : file_(std::move(file)), canonical_(fs::canonicalPath(file_)), stamp_(fs::fileStamp(file_)), outer_(innermostHold) {
  if (fs::readAll(file_, asRead_, &readError_)) {
    existed_ = true;
    document_ = IniDocument(asRead_);
  } else if (fs::exists(file_)) {
    existed_ = true;
    readable_ = false;
  }
  innermostHold = this;
}

HeldIniFile::~HeldIniFile() {
  HeldIniFile** link = &innermostHold;
  while (*link && *link != this) link = &(*link)->outer_;
  if (*link) *link = outer_;
}

bool HeldIniFile::save(std::string* error) {
  if (!readable_) {
    if (error) *error = readError_;
    return false;
  }
  std::string text = document_.text();
  if (text == asRead_) return true;
  const fs::UpdateLock lock(file_);
  // Unchanged on the disk since it was read (the same file, size and time): not read again.
  std::string now = asRead_;
  if (!(fs::fileStamp(file_) == stamp_) && !fs::readAll(file_, now, error)) {
    if (fs::exists(file_)) return false;
    now.clear();
  }
  if (now != asRead_) {
    // Written meanwhile by another program: this hold's own changes, key by key.
    const IniDocument before(asRead_);
    IniDocument merged(now);
    constexpr std::string_view absent = "\n";  // no value holds a line break
    for (const auto& [section, key] : document_.keys()) {
      const std::string value = document_.get(section, key, absent);
      // The value came from a text that took it, so the merged text takes it too.
      if (before.get(section, key, absent) != value) (void)merged.set(section, key, value);
    }
    document_ = std::move(merged);
    text = document_.text();
  }
  if (text != now && !fs::writeAtomic(file_, text, error)) return false;
  asRead_ = std::move(text);
  stamp_ = fs::fileStamp(file_);
  existed_ = true;
  return true;
}

HeldIniFile* HeldIniFile::holding(const std::string& file) {
  if (innermostHold == nullptr) return nullptr;
  const std::string canonical = fs::canonicalPath(file);
  for (HeldIniFile* hold = innermostHold; hold; hold = hold->outer_)
    if (hold->canonical_ == canonical) return hold;
  return nullptr;
}

// ---- Key by key ---------------------------------------------------------------------

IniDocument readIniDocument(const std::string& file) {
  if (const HeldIniFile* hold = HeldIniFile::holding(file)) return hold->readable() ? hold->document() : IniDocument();
  std::string content;
  if (!fs::readAll(file, content)) return IniDocument();
  return IniDocument(content);
}

std::string GETINI(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& defaultValue) {
  if (const HeldIniFile* hold = HeldIniFile::holding(file))
    return hold->readable() ? hold->document().get(section, key, defaultValue) : defaultValue;
  std::string content;
  if (!fs::readAll(file, content)) return defaultValue;
  return IniDocument(content).get(section, key, defaultValue);
}

bool SETINI(const std::string& file, const std::string& section, const std::string& key,
            const std::string& value) {
  if (HeldIniFile* hold = HeldIniFile::holding(file))
    return hold->readable() && hold->document().set(section, key, value);
  const fs::UpdateLock lock(file);  // nobody writes the file between this reading and the writing
  std::string content;
  if (!fs::readAll(file, content) && fs::exists(file)) return false;  // there, but unreadable
  IniDocument document(content);
  if (!document.set(section, key, value)) return false;
  const std::string out = document.text();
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
