#include "platform/cpus/cpus.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace zol::cpus {

std::size_t usable() {
  // The mask is as wide as the kernel's: start at 1024 processors and double it while the
  // kernel says the mask is too small.
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cpus));
    if (set == nullptr) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
    CPU_ZERO_S(bytes, set);
    const int result = ::sched_getaffinity(0, bytes, set);
    const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
    const int error = errno;
    CPU_FREE(set);
    if (result == 0) return static_cast<std::size_t>(std::max(count, 1));
    if (error != EINVAL) break;
  }
  // No mask to be had: the processors that are on.
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<std::size_t>(online) : 1;
}

std::size_t workers(std::size_t spare, std::size_t least, std::size_t most) {
  const std::size_t n = usable();
  return std::clamp<std::size_t>(n > spare ? n - spare : 0, least, std::max(least, most));
}

}  // namespace zol::cpus
