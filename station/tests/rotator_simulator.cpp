/*
 * The worker polls the peer end of the pseudo-terminal every 20 ms, builds each command byte by
 * byte until a carriage return or ";", and passes it to handle. Under the lock, handle records the
 * command, updates the azimuth, the stopped flag and the preset, and notifies waitForCommands.
 */
#include "station/tests/rotator_simulator.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace zol::testing {

RotatorSimulator::RotatorSimulator(PtyPair& pty) : pty_(pty), thread_([this] { run(); }) {}

RotatorSimulator::~RotatorSimulator() {
  stop_ = true;
  thread_.join();
}

std::vector<std::string> RotatorSimulator::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

int RotatorSimulator::azimuth() const {
  std::lock_guard lock(mutex_);
  return azimuth_;
}

bool RotatorSimulator::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool RotatorSimulator::waitForCommands(std::size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return commands_.size() >= count; });
}

void RotatorSimulator::clear() {
  std::lock_guard lock(mutex_);
  commands_.clear();
  stopped_ = false;
}

void RotatorSimulator::run() {
  while (!stop_) {
    pollfd p{pty_.peer(), POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
    char buffer[256];
    const ssize_t n = ::read(pty_.peer(), buffer, sizeof buffer);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) {
      pending_ += buffer[i];
      if (buffer[i] == '\r' || buffer[i] == ';') {
        // A partial command stays in pending_ across reads until its terminator arrives.
        handle(pending_);
        pending_.clear();
      }
    }
  }
}

void RotatorSimulator::handle(const std::string& command) {
  std::lock_guard lock(mutex_);
  commands_.push_back(command);
  // The body drops the terminator; "M180\r" gives body "M180" and azimuth 180.
  const std::string body = command.substr(0, command.size() - 1);
  if (body.size() == 4 && body[0] == 'M') {
    azimuth_ = std::atoi(body.c_str() + 1);
    stopped_ = false;
  } else if (body == "S" || body.empty()) {
    stopped_ = true;
  } else if (body.rfind("AP1", 0) == 0) {
    preset_ = std::atoi(body.c_str() + 3);
  } else if (body == "AM1" && preset_ >= 0) {
    azimuth_ = preset_;
    stopped_ = false;
  }
  changed_.notify_all();
}

}  // namespace zol::testing
