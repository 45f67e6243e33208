// A stand-in for the port lines in tests: it records every register write with the time
// it came, answers reads from values the test sets, and can refuse to open or play a
// port that reaches no device. While it lives the layer uses it in place of the real lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/portio/portio.h"

namespace zol::portio {

class RecordingLines : public Lines {
 public:
  struct Write {
    std::uint32_t address = 0;
    std::uint8_t value = 0;
    std::chrono::microseconds at{0};  // since the stand-in was made (or last cleared)
    bool operator==(const Write& other) const { return address == other.address && value == other.value; }
  };

  RecordingLines();
  ~RecordingLines() override;
  RecordingLines(const RecordingLines&) = delete;
  RecordingLines& operator=(const RecordingLines&) = delete;

  // Every write so far, in order.
  std::vector<Write> writes() const;
  // The values written to one address, in order.
  std::vector<std::uint8_t> valuesAt(std::uint32_t address) const;
  // The writes as "address=value" texts in hexadecimal address and decimal value
  // ("378=8"), handy for comparing a whole sequence.
  std::vector<std::string> trace() const;
  // Forgets the writes and starts the clock again.
  void clear();

  // What a read of the address answers (0 unless set).
  void setInput(std::uint32_t address, std::uint8_t value);
  // Makes the next opens fail (the port lines cannot be used).
  void failOpen(bool fail);
  // Makes an address reach no device: its writes fail and are not recorded.
  void unplug(std::uint32_t address);
  int opens() const;

  bool open() override;
  void close() override;
  bool write(std::uint32_t address, std::uint8_t value, std::string& problem) override;
  bool read(std::uint32_t address, std::uint8_t& value, std::string& problem) override;

 private:
  mutable std::mutex lock_;
  std::chrono::steady_clock::time_point start_;
  std::vector<Write> writes_;
  std::map<std::uint32_t, std::uint8_t> inputs_;
  std::set<std::uint32_t> unplugged_;
  bool failOpen_ = false;
  int opens_ = 0;
};

}  // namespace zol::portio
