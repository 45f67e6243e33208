// The settings file: any WIN-ZOL.INI loads without a fault, and writing one key changes
// that key only: every other key reads back as it was, and the written value reads back
// unchanged.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "common/ini.h"
#include "fuzz/fuzz_support.h"
#include "program/settings.h"

namespace {

// Names trimmed as the settings file trims them: blanks, tabs, CR, form feeds, vertical tabs.
std::string trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The (section, key) pairs a file names, as GETINI would look them up.
std::vector<std::pair<std::string, std::string>> keysOf(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = trimmed(std::string_view(text).substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = trimmed(line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && !section.empty()) keys.emplace_back(section, trimmed(line.substr(0, eq)));
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##\n");
  const std::string ini = home + "WIN-ZOL.INI";
  const std::string file(parts[0]);
  fuzzing::writeFile(ini, file);

  // One key written: the others keep their values.
  const std::string section = parts.size() > 1 ? std::string(parts[1]) : "General";
  const std::string key = parts.size() > 2 ? std::string(parts[2]) : "Mycall";
  const std::string value = parts.size() > 3 ? std::string(parts[3]) : " a value ";
  std::map<std::pair<std::string, std::string>, std::string> before;
  for (const auto& [s, k] : keysOf(file)) {
    if (IEQUALS(trimmed(s), trimmed(section)) && IEQUALS(trimmed(k), trimmed(key))) continue;
    before.emplace(std::make_pair(s, k), GETINI(ini, s, k, "\x01missing"));
  }
  if (SETINI(ini, section, key, value)) {
    if (GETINI(ini, section, key, "\x01missing") != value) fuzzing::fail("the written value reads back changed");
    for (const auto& [sk, v] : before)
      if (GETINI(ini, sk.first, sk.second, "\x01missing") != v) fuzzing::fail("another key changed: " + sk.second);
  }

  // The whole file through the settings loader.
  fuzzing::writeFile(ini, file);
  program::LOADSETTINGS();
  return 0;
}
