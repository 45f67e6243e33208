// The keyer library's queues and the sorting of the keyer's replies, shared by the
// calling thread, the writer thread and the reader thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace zol::keyerlink {

// The bytes queued for the keyer's buffer. Callers queue, the writer takes them out in
// order; every change happens under the ring's one lock.
class SendRing {
 public:
  static constexpr int SIZE = 64;
  static constexpr int XOFF_ABOVE = 42;  // xoff rises when more bytes than this are queued
  static constexpr int XON_AT = 20;      // and falls when the writer is down to this many

  // Queues the bytes of one command, all of them or, when they do not all fit, none:
  // no byte that is still to be sent is ever overwritten.
  bool queue(const std::uint8_t* bytes, std::size_t size) {
    std::lock_guard lock(mutex_);
    if (count_ + static_cast<int>(size) > SIZE) return false;
    for (std::size_t i = 0; i < size; ++i) {
      bytes_[static_cast<std::size_t>(writePos_)] = bytes[i];
      writePos_ = (writePos_ + 1) % SIZE;
      ++count_;
    }
    if (count_ > XOFF_ABOVE) xoff_ = true;
    return true;
  }
  // The oldest byte, left in the ring until it has been sent.
  bool peek(std::uint8_t& byte) const {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return false;
    byte = bytes_[static_cast<std::size_t>(readPos_)];
    return true;
  }
  // The oldest byte has gone out.
  void dropOldest() {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return;
    readPos_ = (readPos_ + 1) % SIZE;
    --count_;
    if (count_ <= XON_AT) xoff_ = false;
  }
  // Takes the newest byte back; false when there is none.
  bool removeNewest() {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return false;
    writePos_ = (writePos_ + SIZE - 1) % SIZE;
    --count_;
    return true;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    writePos_ = readPos_ = count_ = 0;
    xoff_ = false;
  }
  int count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }
  bool xoff() const {
    std::lock_guard lock(mutex_);
    return xoff_;
  }

 private:
  mutable std::mutex mutex_;
  std::array<std::uint8_t, SIZE> bytes_{};
  int writePos_ = 0;
  int readPos_ = 0;
  int count_ = 0;
  bool xoff_ = false;
};

// The characters the keyer echoed and nobody has read yet. The reader thread adds, the
// caller takes; a full ring drops its oldest character for the new one, so that unread
// echoes never make it look empty.
class EchoRing {
 public:
  static constexpr int SIZE = 16;

  void push(std::uint8_t c) {
    std::lock_guard lock(mutex_);
    if (count_ == SIZE) {
      readPos_ = (readPos_ + 1) % SIZE;
      --count_;
    }
    bytes_[static_cast<std::size_t>((readPos_ + count_) % SIZE)] = c;
    ++count_;
  }
  // The oldest unread character; 0 when there is none.
  std::uint8_t pop() {
    std::lock_guard lock(mutex_);
    if (count_ == 0) return 0;
    const std::uint8_t c = bytes_[static_cast<std::size_t>(readPos_)];
    readPos_ = (readPos_ + 1) % SIZE;
    --count_;
    return c;
  }
  int size() const {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  mutable std::mutex mutex_;
  std::array<std::uint8_t, SIZE> bytes_{};
  int readPos_ = 0;
  int count_ = 0;
};

// What the reader keeps of the keyer's replies. Written by the reader thread (breakIn
// also cleared by the writer), read by the callers.
struct KeyerReplies {
  std::atomic<std::uint8_t> status{0};    // the low six bits of the last status byte
  std::atomic<std::uint8_t> potValue{0};  // the last speed-pot reading in words per minute
  std::atomic<std::uint8_t> lastEcho{0};
  std::atomic<bool> breakIn{false};       // the paddles broke in; the writer empties its queue
  EchoRing echoes;
};

struct Report {
  std::uint8_t kind;   // 1 status, 2 speed pot, 3 echo
  std::uint8_t value;
};

// Sorts one byte from the keyer and stores what it says: 0xC0 and up a status byte,
// 0x80 to 0xBF a speed-pot reading (relative to `potMinimum`, the speed-pot minimum last
// sent), anything below an echoed character. Returns what the callback is told.
inline Report sortReply(KeyerReplies& replies, std::uint8_t byte, std::uint8_t potMinimum) {
  if (byte >= 0xC0) {
    const auto status = static_cast<std::uint8_t>(byte & 0x3F);
    // The break-in first: a writer that sees a status with room in the keyer's buffer
    // then also sees the break-in that came with it.
    if (byte & 0x02) replies.breakIn.store(true);
    replies.status.store(status);
    return {1, status};
  }
  if (byte >= 0x80) {
    const auto wpm = static_cast<std::uint8_t>((byte & 0x7F) + potMinimum);
    replies.potValue.store(wpm);
    return {2, wpm};
  }
  replies.lastEcho.store(byte);
  replies.echoes.push(byte);
  return {3, byte};
}

}  // namespace zol::keyerlink
