// Calls with strokes typed into the callsign field of the logging screen: the entity,
// its key and the WPX prefix shown are those of the part of the call that tells where
// the station is.
#include <gtest/gtest.h>

#include <string>

#include "common/basic.h"
#include "common/files.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "shell/state.h"

namespace zol::logscreen {
namespace {

class StrokeCallsOnScreen : public testing::LoggingScreenTest {
 protected:
  void SetUp() override {
    LoggingScreenTest::SetUp();
    openOnScreen();
  }
};

TEST_F(StrokeCallsOnScreen, TheEntityShownIsWhereTheStationIs) {
  struct Case {
    const char* typed;
    const char* country;
    const char* entity;
    const char* wpx;
  };
  const Case cases[] = {
      {"n2xy/vp2e", "Anguilla", "VP2E", "VP2E"},             // a prefix as long as the call
      {"vp2e/n2xy", "Anguilla", "VP2E", "VP2E"},             // ... written in front
      {"n8bjq/kh9", "Wake Island", "KH9", "KH9"},
      {"n2xyz/kp4/p", "Puerto Rico", "KP4", "KP4"},          // two strokes
      {"n2xyz/lh", "United States", "K", "N2"},              // a lighthouse, not Norway
      {"dl1xyz/yota", "Fed. Rep. of Germany", "DL", "DL1"},  // a youth station, not Romania
      {"ua3xyz/9", "Asiatic Russia", "UA9", "UA9"},          // a call-area digit
      {"jw/dl1xyz", "Svalbard", "JW", "JW0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    qso().blank();
    std::string screen;
    script_->keys(c.typed).key("Enter");
    script_->then([&] { screen = shown(); });
    script_->then([] { shell::loop.quitFlag = -1; });
    LOGSCREEN();
    shell::loop.quitFlag = 0;
    EXPECT_EQ(qso().get(qso::country), c.country);
    EXPECT_EQ(qso().get(qso::dxccPrefix), c.entity);
    EXPECT_EQ(qso().get(qso::wpxPrefix), c.wpx);
    EXPECT_EQ(TRIM(text(10, 11, 24)), c.country) << screen;
    EXPECT_EQ(TRIM(text(14, 65, 8)), c.entity) << screen;
    EXPECT_EQ(TRIM(text(12, 57, 4)), c.wpx) << screen;
  }
}

}  // namespace
}  // namespace zol::logscreen
