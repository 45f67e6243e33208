// The real gearcodes program on an X display (Xvfb) with an EQUIPMENT.INI of three codes,
// and a screenshot of it saved in the build folder (gearcodes/gearcodes-window.png).

#include <QImage>
#include <filesystem>
#include <iostream>

#include "gearcodes/tests/gearcodes_fixture.h"
#include "platform/spawn/spawn.h"
#include "qtkit/tests/xvfb_display.h"

namespace zol::gearcodes::testing {
namespace {

using qtkit::testing::Process;

using ScreenshotTest = GearCodesTest;

TEST_F(ScreenshotTest, TheWindowUnderXvfb) {
#if !defined(GEARCODES) || !defined(DISPLAY_SCREENSHOT)
  GTEST_SKIP() << "built without the screenshot program";
#else
  if (spawn::findExecutable("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  const qtkit::testing::XvfbDisplay display;
  ASSERT_TRUE(display.started()) << "Xvfb did not start";

  writeIni("; the station's equipment\r\n[HOME]\r\nRIG=IC-7300\r\nANT=3el Yagi\r\nINFO=\r\n"
           "[PORT]\r\nRIG=FT-817\r\nANT=Vertical\r\nINFO=Summer holidays\r\n[CONTEST]\r\nRIG=FT-1000\r\nANT=4 square\r\n");
  const std::string before = ini();
  Process program({GEARCODES});
  const std::string png = std::string(ZOL_BINARY_DIR) + "/gearcodes/gearcodes-window.png";
  std::filesystem::remove(png);
  const spawn::Result grabbed = spawn::run("timeout", {"60", DISPLAY_SCREENSHOT, png}, true);
  EXPECT_TRUE(program.running()) << "GearCodes ended by itself";
  ASSERT_EQ(grabbed.exitStatus, 0) << grabbed.error;
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 800);
  EXPECT_EQ(ini(), before);
  std::cout << "screenshot: " << png << "\n";
#endif
}

}  // namespace
}  // namespace zol::gearcodes::testing
