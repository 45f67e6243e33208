#include "platform/portio/recording_lines.h"

#include <cstdio>

namespace zol::portio {

RecordingLines::RecordingLines() : start_(std::chrono::steady_clock::now()) { useLines(this); }

RecordingLines::~RecordingLines() { useLines(nullptr); }

std::vector<RecordingLines::Write> RecordingLines::writes() const {
  std::lock_guard guard(lock_);
  return writes_;
}

std::vector<std::uint8_t> RecordingLines::valuesAt(std::uint32_t address) const {
  std::lock_guard guard(lock_);
  std::vector<std::uint8_t> values;
  for (const Write& w : writes_)
    if (w.address == address) values.push_back(w.value);
  return values;
}

std::vector<std::string> RecordingLines::trace() const {
  std::lock_guard guard(lock_);
  std::vector<std::string> lines;
  for (const Write& w : writes_) {
    char text[32];
    std::snprintf(text, sizeof text, "%X=%u", w.address, static_cast<unsigned>(w.value));
    lines.emplace_back(text);
  }
  return lines;
}

void RecordingLines::clear() {
  std::lock_guard guard(lock_);
  writes_.clear();
  start_ = std::chrono::steady_clock::now();
}

void RecordingLines::setInput(std::uint32_t address, std::uint8_t value) {
  std::lock_guard guard(lock_);
  inputs_[address] = value;
}

void RecordingLines::failOpen(bool fail) {
  std::lock_guard guard(lock_);
  failOpen_ = fail;
}

void RecordingLines::unplug(std::uint32_t address) {
  std::lock_guard guard(lock_);
  unplugged_.insert(address);
}

int RecordingLines::opens() const {
  std::lock_guard guard(lock_);
  return opens_;
}

bool RecordingLines::open() {
  std::lock_guard guard(lock_);
  ++opens_;
  return !failOpen_;
}

void RecordingLines::close() {}

bool RecordingLines::write(std::uint32_t address, std::uint8_t value, std::string& problem) {
  std::lock_guard guard(lock_);
  if (unplugged_.count(address) != 0) {
    problem = "no device";
    return false;
  }
  writes_.push_back({address, value,
                     std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)});
  return true;
}

bool RecordingLines::read(std::uint32_t address, std::uint8_t& value, std::string& problem) {
  std::lock_guard guard(lock_);
  if (unplugged_.count(address) != 0) {
    problem = "no device";
    return false;
  }
  const auto it = inputs_.find(address);
  value = it == inputs_.end() ? 0 : it->second;
  return true;
}

}  // namespace zol::portio
