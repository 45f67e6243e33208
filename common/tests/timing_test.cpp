/*
 * Checks the program clock from the outside. A frozen clock must feed every time source (NOW,
 * GETTIMEZONE, DATETODAY and PDQTIMER), DELAYMILLISEC must block and also move a frozen clock, and
 * reset must hand back to the system clock and the TZ zone. The fixture resets the clock after
 * each test so that no test inherits a frozen time from another.
 */
#include "common/timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/dates.h"

using namespace zol;

namespace {

class Clock : public ::testing::Test {
 protected:
  // Runs after every test, even a failed one, so a frozen time never leaks into the next test.
  void TearDown() override { clock::reset(); }
};

TEST_F(Clock, FixedClockFeedsEveryTimeSource) {
  const double noon = DATETOSERIAL("20261214") + 0.5;
  clock::setFixed(noon, -2);
  EXPECT_TRUE(clock::isFixed());
  EXPECT_DOUBLE_EQ(NOW(), noon);
  EXPECT_EQ(GETTIMEZONE(), "-2");
  std::string hours;
  GETTIMEZONE(hours);
  EXPECT_EQ(hours, "-2");
  EXPECT_EQ(DATETODAY(5), "2026-12-14");
  EXPECT_EQ(DATETODAY(3), "14-DEC-26");
  EXPECT_EQ(PDQTIMER(), 786521);  // 43200 s at 1193182 / 65536 ticks a second

  clock::setFixed(DATETOSERIAL("20261214"), 5.5);
  EXPECT_EQ(PDQTIMER(), 0);  // midnight
  EXPECT_EQ(GETTIMEZONE(), "5.5");
  clock::setFixed(DATETOSERIAL("20261214"), 0);
  EXPECT_EQ(GETTIMEZONE(), "0");
}

TEST_F(Clock, DelaysBlockAndMoveAFixedClock) {
  clock::setFixed(DATETOSERIAL("20261214"));
  const auto start = std::chrono::steady_clock::now();
  DELAYMILLISEC(110);
  // Zero and negative delays return at once, so they neither sleep nor move the frozen clock: only
  // the 110 ms counts below.
  DELAYMILLISEC(0);
  DELAYMILLISEC(-50);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(110));
  // 110 ms moves the frozen serial by 110 / 86,400,000 days, which is 0.110 s once scaled back by
  // 86400.
  EXPECT_NEAR((NOW() - DATETOSERIAL("20261214")) * 86400.0, 0.110, 1e-6);
  EXPECT_EQ(PDQTIMER(), 2);  // 0.11 s is two ticks
}

TEST_F(Clock, ResetReturnsToTheSystemClockAndZone) {
  clock::setFixed(100.0, 3);
  clock::reset();
  EXPECT_FALSE(clock::isFixed());

  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  // The POSIX zone "IST-5:30" lies 5 h 30 min east of UTC, and GETTIMEZONE gives the hours to add
  // to reach UTC, hence "-5.5".
  setenv("TZ", "IST-5:30", 1);
  tzset();
  EXPECT_EQ(GETTIMEZONE(), "-5.5");
  const double unixDays =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() /
      86400.0;
  // 25569 is the serial of 1970-01-01; local time runs 5.5/24 days ahead of UTC; the tolerance is
  // two seconds.
  EXPECT_NEAR(NOW(), 25569.0 + unixDays + 5.5 / 24, 2.0 / 86400);
  const double sinceMidnight = (NOW() - std::floor(NOW())) * 86400.0;
  EXPECT_NEAR(PDQTIMER() / (1193182.0 / 65536.0), sinceMidnight, 1.0);
  // Puts TZ back as it was (or removes it) so the process zone stays as it was found.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();

  EXPECT_NE(ISNT(), 0);
}

}  // namespace
