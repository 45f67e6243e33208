// A pseudo-terminal pair for the tests of serial devices: the code under test opens the
// device side by its path as it would open a serial port, and the test (or a simulated
// rig or keyer) talks to it through the other side.
#pragma once

#include <string>
#include <string_view>

namespace zol::testing {

class PtyPair {
 public:
  // A new pair with a raw line. The device side stays open inside the pair as well, so
  // that the line does not hang up while the code under test has it closed.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // The device path that the code under test opens ("/dev/pts/N").
  const std::string& devicePath() const { return path_; }
  // The peer's side, for a simulator that polls it itself.
  int peer() const { return peer_; }
  // The pair's own descriptor of the device side, to read the line's settings back.
  int deviceSide() const { return keeper_; }

  // Writes the bytes to the device side; false when not all went.
  bool write(std::string_view bytes) const;
  // What arrives within `timeoutMs` after the first byte was waited for (up to 4096).
  std::string read(int timeoutMs) const;
  // Reads until `count` bytes came or `timeoutMs` passed in all.
  std::string readExactly(std::size_t count, int timeoutMs) const;

  // Opens the device side as another program would and claims it exclusively (TIOCEXCL);
  // release() gives the claim up and closes that side again.
  bool holdExclusive();
  void release();

 private:
  int peer_ = -1;
  int keeper_ = -1;
  int holder_ = -1;
  std::string path_;
};

}  // namespace zol::testing
