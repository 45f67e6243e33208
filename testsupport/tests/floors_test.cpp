// The folders of the source tree stand in floors: each folder's code includes only its
// own headers and those of the folders below it, so that no include points up and no
// two folders need each other. The platform layers may use one another, but never in a
// circle. Tests may reach any floor and are not looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace stdfs = std::filesystem;

// From the floor every other floor stands on up to the programs.
const std::vector<std::string> FLOORS = {
    "platform", "common",   "shell",     "keyerlink",  "helplib", "logbook", "awards",  "contest",   "station",
    "cluster",  "lookup",   "logtools",  "backup",     "logscreen", "program", "qtkit", "converter", "uploader",
    "digibridge", "gearcodes", "testsupport", "fuzz",   "apps",    "bench",   "data"};

struct Include {
  std::string file;  // relative to the source root
  int line;
  std::string target;  // the included path, as written
};

// Every quoted include of the code (tests and build trees left out).
std::vector<Include> includes(const stdfs::path& root) {
  std::vector<Include> out;
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const std::string& floor : FLOORS) {
    if (!stdfs::is_directory(root / floor)) continue;
    for (const auto& entry : stdfs::recursive_directory_iterator(root / floor)) {
      if (!entry.is_regular_file()) continue;
      const std::string rel = stdfs::relative(entry.path(), root).generic_string();
      if (rel.find("/tests/") != std::string::npos) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::string text;
      int number = 0;
      while (std::getline(in, text)) {
        ++number;
        // The pattern is slow in a sanitized build: only the lines that can match see it.
        if (text.find("include") == std::string::npos) continue;
        std::smatch m;
        if (std::regex_search(text, m, quoted)) out.push_back({rel, number, m[1]});
      }
    }
  }
  return out;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

int floorOf(const std::string& folder) {
  const auto it = std::find(FLOORS.begin(), FLOORS.end(), folder);
  return it == FLOORS.end() ? -1 : static_cast<int>(it - FLOORS.begin());
}

// "platform/console/keys.h" -> "console".
std::string platformLayerOf(const std::string& path) {
  const std::size_t a = path.find('/');
  const std::size_t b = path.find('/', a + 1);
  return b == std::string::npos ? std::string() : path.substr(a + 1, b - a - 1);
}

// Names a circle in the graph, or "" when there is none.
std::string findCircle(const std::map<std::string, std::set<std::string>>& uses) {
  std::map<std::string, int> state;  // 0 not seen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::string circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    if (auto it = uses.find(node); it != uses.end()) {
      for (const std::string& next : it->second) {
        if (state[next] == 1) {
          for (auto p = std::find(path.begin(), path.end(), next); p != path.end(); ++p) circle += *p + " -> ";
          circle += next;
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& [node, _] : uses)
    if (state[node] == 0 && visit(node)) break;
  return circle;
}

TEST(Floors, NoIncludePointsUpAndNoFoldersFormACircle) {
  const stdfs::path root(ZOL_SOURCE_DIR);
  const auto all = includes(root);
  ASSERT_GT(all.size(), 100u);  // the tree was found
  std::map<std::string, std::set<std::string>> platformUses;
  for (const Include& inc : all) {
    const std::string from = folderOf(inc.file);
    const std::string to = folderOf(inc.target);
    const int fromFloor = floorOf(from);
    const int toFloor = floorOf(to);
    if (toFloor < 0) continue;  // a header beside the file, or a library's
    EXPECT_LE(toFloor, fromFloor) << inc.file << ":" << inc.line << " includes " << inc.target << ", a floor above "
                                  << from << "/";
    if (from == "platform" && to == "platform") {
      const std::string a = platformLayerOf(inc.file), b = platformLayerOf(inc.target);
      if (!a.empty() && !b.empty() && a != b) platformUses[a].insert(b);
    }
  }
  EXPECT_EQ(findCircle(platformUses), "") << "the platform layers use one another in a circle";
}

}  // namespace
