// Port lines on Linux: byte writes and reads of the I/O registers of the parallel and
// serial ports by their PC addresses, as the band-data output, the built-in CW keyer and
// the voice keyer know them.
//
// Parallel ports at 0378, 0278, 03BC and 02BC go through ppdev (/dev/parport0 to 3): base
// + 0 is the data register, base + 1 the status register (read only), base + 2 the
// control register. Serial ports at 03F8, 02F8, 03E8 and 02E8 (COM1 to COM4) reach only
// their modem lines: a write of the modem-control register (base + 4; bit 0 DTR, bit 1
// RTS) sets the lines with TIOCMSET on the COM port's tty, a read of the modem-status
// register (base + 6; CTS 0x10, DSR 0x20, RI 0x40, DCD 0x80) gets them with TIOCMGET.
//
// An address that maps to no device, or whose device cannot be opened, is told once (a
// notice for the caller to show; a device that cannot be opened once for all the port's
// registers) and from then on its writes are counted and dropped, so that a keyer loop on
// a missing port neither stops nor floods the operator.
//
// Tests put a stand-in in place of the real lines (recording_lines.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zol::portio {

enum class PortKind : unsigned char { None, Parallel, Serial };

// What an address stands for: a parallel port (unit 0 to 3 = /dev/parport0 to 3) or a
// serial port (unit = the COM number), and the register's offset from the port's base.
struct RegisterAddress {
  PortKind kind = PortKind::None;
  int unit = 0;
  int offset = 0;
};
RegisterAddress decodeAddress(std::uint32_t address);

// The port lines behind the layer: the real ones, or a stand-in in tests.
class Lines {
 public:
  virtual ~Lines() = default;
  // False when the port lines cannot be used at all.
  virtual bool open() = 0;
  // Lets every device go.
  virtual void close() = 0;
  // False, with the reason in `problem`, when the address reaches no device.
  virtual bool write(std::uint32_t address, std::uint8_t value, std::string& problem) = 0;
  virtual bool read(std::uint32_t address, std::uint8_t& value, std::string& problem) = 0;
};

// Starts the layer: a handle above 0, or 0 when the port lines cannot be used. A second
// call while open returns the same handle.
std::int32_t openDriver();
// Lets every device go; the handle is then 0.
void closeDriver();
std::int32_t driverHandle();

// A byte to a register. Nothing while the layer is not open.
void setPortByte(std::uint32_t address, std::uint8_t value);
// A byte from a register; 0 while the layer is not open or the address reaches nothing.
std::uint8_t getPortByte(std::uint32_t address);

// The notices not yet taken: one for each address or device that was reached by nothing.
std::vector<std::string> takeNotices();
// How many writes to the address were dropped because it reaches no device.
std::uint64_t droppedWrites(std::uint32_t address);

// The device of a parallel port unit (0 to 3) or a COM port, when the settings name
// another than /dev/parportN or /dev/ttyS(N-1). An empty path restores the default.
void setParallelDevice(int unit, const std::string& path);
void setSerialDevice(int com, const std::string& path);

// A serial port that the program already holds open for itself (the keyer claims its
// COM port): its modem lines are set through this writer, which answers false when it
// does not hold that COM port, so that the layer opens the tty itself.
using HeldLineWriter = std::function<bool(int com, bool dtr, bool rts)>;
void setHeldLineWriter(HeldLineWriter writer);

// Puts a stand-in in place of the real lines; nullptr goes back to them. The layer is
// closed first.
void useLines(Lines* lines);

}  // namespace zol::portio
