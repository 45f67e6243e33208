// The real logsender program on an X display (Xvfb), started as WIN-ZOL starts it, and
// a screenshot of it saved in the build folder (uploader/logsender-window.png).

#include <QImage>
#include <chrono>
#include <iostream>
#include <filesystem>
#include <thread>

#include "platform/spawn/spawn.h"
#include "qtkit/tests/xvfb_display.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

using qtkit::testing::Process;

using ScreenshotTest = LogSenderTest;

TEST_F(ScreenshotTest, TheWindowUnderXvfb) {
  if (spawn::findExecutable("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  const qtkit::testing::XvfbDisplay display;
  ASSERT_TRUE(display.started()) << "Xvfb did not start";

  output("K1ABC.ADI", "<EOH>\n<CALL:5>K1ABC<EOR>\n");
  folder.write("LOGSENDER.INI", "[LOCATIONS]\r\nLocation1=Home QTH\r\nLocation2=Field Day\r\nUseDefault=1\r\n");
  Process logsender({LOGSENDER, "K1ABC.ADI", "DELETETQ8"});
  const std::string png = std::string(ZOL_BINARY_DIR) + "/uploader/logsender-window.png";
  std::filesystem::remove(png);
  const spawn::Result grabbed = spawn::run("timeout", {"60", LOGSENDER_SCREENSHOT, png}, true);
  EXPECT_TRUE(logsender.running()) << "LogSender ended by itself";
  ASSERT_EQ(grabbed.exitStatus, 0) << grabbed.error;
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 800);
  std::cout << "screenshot: " << png << "\n";
}

}  // namespace
}  // namespace zol::uploader::testing
