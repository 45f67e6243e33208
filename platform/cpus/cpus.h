// How many processors this program may use at once: what every count of working threads
// is made from, so that a program held to some processors (taskset, a container's cpuset)
// does not start threads for the ones it may not run on.
#pragma once

#include <cstddef>

namespace zol::cpus {

// The processors the calling thread may run on (its affinity mask), at least 1.
std::size_t usable();

// Threads for work that keeps a processor busy: one per usable processor less `spare`
// (the threads that feed and take the work), no fewer than `least`, no more than `most`.
std::size_t workers(std::size_t spare, std::size_t least, std::size_t most);

}  // namespace zol::cpus
