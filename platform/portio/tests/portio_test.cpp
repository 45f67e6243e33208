#include <gtest/gtest.h>

#include <thread>

#include "platform/portio/portio.h"
#include "platform/portio/recording_lines.h"
#include "testsupport/pty_pair.h"

namespace zol::portio {
namespace {

TEST(PortAddressTest, MapsThePcPortAddresses) {
  struct Case {
    std::uint32_t address;
    PortKind kind;
    int unit, offset;
  } cases[] = {
      {0x378, PortKind::Parallel, 0, 0}, {0x37A, PortKind::Parallel, 0, 2}, {0x27A, PortKind::Parallel, 1, 2},
      {0x3BE, PortKind::Parallel, 2, 2}, {0x2BE, PortKind::Parallel, 3, 2}, {0x3FC, PortKind::Serial, 1, 4},
      {0x2FC, PortKind::Serial, 2, 4},   {0x3EC, PortKind::Serial, 3, 4},   {0x2EE, PortKind::Serial, 4, 6},
      {0x37B, PortKind::None, 0, 0},     {0x300, PortKind::None, 0, 0},     {0, PortKind::None, 0, 0},
  };
  for (const Case& c : cases) {
    const RegisterAddress reg = decodeAddress(c.address);
    EXPECT_EQ(reg.kind, c.kind) << std::hex << c.address;
    if (c.kind != PortKind::None) {
      EXPECT_EQ(reg.unit, c.unit) << std::hex << c.address;
      EXPECT_EQ(reg.offset, c.offset) << std::hex << c.address;
    }
  }
}

TEST(RecordingLinesTest, RecordsWritesWithTheirTimesOnlyWhileOpen) {
  RecordingLines lines;
  setPortByte(0x378, 5);  // not open yet: nothing
  EXPECT_TRUE(lines.writes().empty());
  ASSERT_GT(openDriver(), 0);
  EXPECT_EQ(openDriver(), 1);  // a second open keeps the handle
  EXPECT_EQ(lines.opens(), 1);
  setPortByte(0x378, 8);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  setPortByte(0x378, 0);
  const auto writes = lines.writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(lines.trace(), (std::vector<std::string>{"378=8", "378=0"}));
  EXPECT_GE(writes[1].at - writes[0].at, std::chrono::milliseconds(30));
  lines.setInput(0x379, 0x78);
  EXPECT_EQ(getPortByte(0x379), 0x78);
  closeDriver();
  EXPECT_EQ(driverHandle(), 0);
}

TEST(RecordingLinesTest, AFailedOpenLeavesTheHandleZero) {
  RecordingLines lines;
  lines.failOpen(true);
  EXPECT_EQ(openDriver(), 0);
  setPortByte(0x378, 1);
  EXPECT_TRUE(lines.writes().empty());
}

TEST(PortLinesTest, AnAddressWithoutADeviceIsToldOnceThenDropped) {
  RecordingLines lines;
  lines.unplug(0x37A);
  ASSERT_GT(openDriver(), 0);
  for (int i = 0; i < 5; ++i) setPortByte(0x37A, static_cast<std::uint8_t>(i & 1));
  setPortByte(0x378, 1);
  const auto notices = takeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("&H037A"), std::string::npos);
  EXPECT_TRUE(takeNotices().empty());
  EXPECT_EQ(droppedWrites(0x37A), 5u);
  EXPECT_EQ(lines.trace(), (std::vector<std::string>{"378=1"}));
}

// The real lines: a parallel port whose device is missing, a register no port has, and
// the modem lines of a serial port that the program holds or opens itself.
TEST(DeviceLinesTest, MissingDevicesAndUnmappedAddressesAreToldNotFatal) {
  useLines(nullptr);
  setParallelDevice(0, "/nonexistent/parport0");
  ASSERT_GT(openDriver(), 0);
  setPortByte(0x378, 1);
  setPortByte(0x378, 0);
  setPortByte(0x37A, 2);  // the control register of the same missing port: not told again
  setPortByte(0x300, 1);
  const auto notices = takeNotices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[0].find("/nonexistent/parport0"), std::string::npos);
  EXPECT_NE(notices[1].find("&H0300"), std::string::npos);
  EXPECT_EQ(droppedWrites(0x378), 2u);
  EXPECT_EQ(droppedWrites(0x37A), 1u);
  closeDriver();
  setParallelDevice(0, "");
}

TEST(DeviceLinesTest, ModemControlGoesToTheHeldPortOrTheTty) {
  testing::PtyPair pty;
  useLines(nullptr);
  setSerialDevice(2, pty.devicePath());
  std::vector<std::string> held;
  setHeldLineWriter([&](int com, bool dtr, bool rts) {
    if (com != 1) return false;
    held.push_back(std::to_string(com) + (dtr ? " DTR" : "") + (rts ? " RTS" : ""));
    return true;
  });
  ASSERT_GT(openDriver(), 0);
  setPortByte(0x3FC, 1);  // COM1 is held: its writer sets the lines
  setPortByte(0x3FC, 0);
  setPortByte(0x3FC, 3);
  EXPECT_EQ(held, (std::vector<std::string>{"1 DTR", "1", "1 DTR RTS"}));
  EXPECT_EQ(getPortByte(0x3FC), 3);
  setPortByte(0x2FC, 1);  // COM2 is opened by the layer (a pty takes the lines without effect)
  EXPECT_TRUE(takeNotices().empty());
  closeDriver();
  setHeldLineWriter(nullptr);
  setSerialDevice(2, "");
}

}  // namespace
}  // namespace zol::portio
