// For the test programs of the windowed programs: Qt draws and converts large images on
// its pool's threads. The application object waits for them as it ends, but each thread
// lets go of its Qt data only in its very last step, after that wait; the leak check at
// the program's exit must not run before then, or it takes that data for a leak.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace zol::qtkit::testing {

// Returns once no thread of Qt's pool is left in this process (or after two seconds).
inline void awaitPoolThreadsEnded() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  const auto poolThreadLeft = [] {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name == "Thread (pooled)") return true;
    }
    return false;
  };
  while (poolThreadLeft() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace zol::qtkit::testing
