// The fuzz targets that the replay program holds, by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zol::fuzzing {

struct ReplayTarget {
  const char* name;
  int (*entry)(const std::uint8_t* data, std::size_t size);
};

const std::vector<ReplayTarget>& replayTargets();

}  // namespace zol::fuzzing
