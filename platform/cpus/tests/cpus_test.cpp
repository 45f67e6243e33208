#include "platform/cpus/cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

namespace zol::cpus {
namespace {

// A thread held to some processors counts only those, and the thread counts follow.
TEST(Cpus, CountOnlyTheProcessorsThisThreadMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> mine;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) mine.push_back(c);
  EXPECT_EQ(usable(), mine.size());
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(mine.front(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(usable(), 1u);
    struct Case {
      std::size_t spare, least, most, threads;
    };
    for (const Case& c : {Case{1, 2, 6, 2}, Case{0, 1, 4, 1}, Case{0, 1, 0, 1}}) {
      EXPECT_EQ(workers(c.spare, c.least, c.most), c.threads) << c.spare << " " << c.least << " " << c.most;
    }
  }).join();
}

}  // namespace
}  // namespace zol::cpus
