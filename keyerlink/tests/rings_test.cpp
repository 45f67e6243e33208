#include "keyerlink/rings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zol::keyerlink {
namespace {

bool queueOne(SendRing& ring, std::uint8_t byte) { return ring.queue(&byte, 1); }

TEST(SendRing, XoffRisesAbove42AndFallsAt20) {
  SendRing ring;
  for (int i = 0; i < 42; ++i) ASSERT_TRUE(queueOne(ring, 'E'));
  EXPECT_FALSE(ring.xoff());
  ASSERT_TRUE(queueOne(ring, 'E'));
  EXPECT_TRUE(ring.xoff());
  // 43 queued: the flag stays until the 23rd has gone.
  for (int sent = 1; sent <= 23; ++sent) {
    ring.dropOldest();
    EXPECT_EQ(ring.xoff(), sent < 23) << sent << " sent";
  }
  ring.clear();
  EXPECT_EQ(ring.count(), 0);
}

TEST(SendRing, AFullRingRefusesWholeCommandsAndKeepsItsBytes) {
  SendRing ring;
  for (int i = 0; i < 62; ++i) ASSERT_TRUE(queueOne(ring, static_cast<std::uint8_t>(i)));
  const std::uint8_t merge[] = {0x1B, 'A', 'R'};
  EXPECT_FALSE(ring.queue(merge, 3));
  EXPECT_EQ(ring.count(), 62);
  EXPECT_TRUE(ring.queue(merge, 2));
  EXPECT_FALSE(queueOne(ring, 0x7F));
  // The oldest bytes are the ones queued first, none overwritten.
  std::vector<int> out;
  for (std::uint8_t b; ring.peek(b); ring.dropOldest()) out.push_back(b);
  ASSERT_EQ(out.size(), 64u);
  for (int i = 0; i < 62; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(out[62], 0x1B);
  EXPECT_EQ(out[63], 'A');
}

TEST(SendRing, RemoveNewestTakesBackTheLastQueuedByte) {
  SendRing ring;
  EXPECT_FALSE(ring.removeNewest());
  for (std::uint8_t b : {'A', 'B', 'C'}) queueOne(ring, b);
  EXPECT_TRUE(ring.removeNewest());
  queueOne(ring, 'D');
  std::string out;
  for (std::uint8_t b; ring.peek(b); ring.dropOldest()) out += static_cast<char>(b);
  EXPECT_EQ(out, "ABD");
}

TEST(SendRing, BytesCrossBetweenThreadsInOrderAcrossTheWrap) {
  SendRing ring;
  constexpr int TOTAL = 5000;
  std::thread producer([&] {
    for (int i = 0; i < TOTAL;) {
      if (queueOne(ring, static_cast<std::uint8_t>(i % 251))) {
        ++i;
      } else {
        std::this_thread::yield();
      }
    }
  });
  int next = 0;
  while (next < TOTAL) {
    std::uint8_t b = 0;
    if (!ring.peek(b)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(b, next % 251);
    ring.dropOldest();
    ++next;
  }
  producer.join();
  EXPECT_EQ(ring.count(), 0);
}

TEST(EchoRing, AFullRingDropsItsOldestAndNeverLooksEmpty) {
  EchoRing ring;
  EXPECT_EQ(ring.pop(), 0);
  for (int i = 0; i < 16; ++i) ring.push(static_cast<std::uint8_t>('a' + i));
  EXPECT_EQ(ring.size(), 16);
  ring.push('q');  // the seventeenth
  ring.push('r');
  EXPECT_EQ(ring.size(), 16);
  std::string out;
  for (std::uint8_t c; (c = ring.pop()) != 0;) out += static_cast<char>(c);
  EXPECT_EQ(out, "cdefghijklmnopqr");
}

TEST(KeyerReplies, EachByteIsSortedByItsTopBits) {
  struct Case {
    std::uint8_t byte;
    std::uint8_t potMinimum;
    Report report;
    bool breakIn;
  };
  const Case cases[] = {
      {0xC6, 0, {1, 6}, true},     // busy and paddle break-in
      {0xC1, 0, {1, 1}, false},    // the keyer's buffer is full
      {0xFF, 0, {1, 0x3F}, true},
      {0x8F, 5, {2, 20}, false},   // pot position 15 above a minimum of 5
      {0x80, 10, {2, 10}, false},
      {0xBF, 200, {2, 7}, false},  // stored as a byte
      {0x41, 0, {3, 0x41}, false},
      {0x17, 0, {3, 0x17}, false}, // a version reply reads as an echo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    KeyerReplies replies;
    const Report r = sortReply(replies, c.byte, c.potMinimum);
    EXPECT_EQ(r.kind, c.report.kind);
    EXPECT_EQ(r.value, c.report.value);
    EXPECT_EQ(replies.breakIn.load(), c.breakIn);
    if (r.kind == 1) {
      EXPECT_EQ(replies.status.load(), r.value);
    }
    if (r.kind == 2) {
      EXPECT_EQ(replies.potValue.load(), r.value);
    }
    if (r.kind == 3) {
      EXPECT_EQ(replies.lastEcho.load(), r.value);
      EXPECT_EQ(replies.echoes.pop(), r.value);
    }
  }
}

}  // namespace
}  // namespace zol::keyerlink
