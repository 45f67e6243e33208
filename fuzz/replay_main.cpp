// Runs a fuzz target over files, for the builds without a fuzzer: every seed and every
// input that once failed goes through the target again at each test run.
//   replay <target> <folder>...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/replay_targets.h"

int main(int argc, char** argv) {
  const zol::fuzzing::ReplayTarget* target = nullptr;
  if (argc > 1)
    for (const auto& candidate : zol::fuzzing::replayTargets())
      if (std::strcmp(candidate.name, argv[1]) == 0) target = &candidate;
  if (!target) {
    std::fprintf(stderr, "usage: replay <target> <folder>...; the targets are:");
    for (const auto& candidate : zol::fuzzing::replayTargets()) std::fprintf(stderr, " %s", candidate.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  int files = 0;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path folder(argv[i]);
    if (!std::filesystem::is_directory(folder)) continue;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      target->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++files;
    }
  }
  std::printf("%d inputs replayed by %s\n", files, target->name);
  return 0;
}
