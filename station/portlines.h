// The port lines of the station: the band output of the antenna switch, the keyer and
// voice keyer lines, all written through the port driver (platform/portio) by the PC
// port addresses the settings hold.
#pragma once

#include <cstdint>
#include <string>

namespace zol::station {

// Writes a byte to a port register. The port driver is opened on the first need; a port
// that reaches no device is told once in a box, and its writes are dropped from then on.
void SETPORTBYTE(std::int32_t address, std::int32_t value);
// Reads a port register and sets nothing: a port that reaches no device is told then, as
// SETPORTBYTE would tell it at its first write.
void PROBEPORT(std::int32_t address);

// The band (1 to 11) of a frequency in MHz by the band table of .FRQ file n (1 to 4),
// which is read on first use; 0 when the frequency lies in no band of the table.
int bandOfFrequency(int table, double mhz);
// The byte that puts band 1 to 11 on the switch: coded (coding 2) or one line per band
// (lines for bands 1 to 8 only); 0 (every line off) for band 0 and for bands without a line.
std::uint8_t bandByte(int band, std::int32_t coding);

// The COM number (1 to 4) of a serial port's modem-control register address (03FC,
// 02FC, 03EC, 02EC); 0 for any other address.
int keyerComNumber(std::int32_t address);

// Claims the serial device behind the built-in keyer's port address of station `choice`
// (1 or 2) on keyerComFile, a number of the keyer's own, so that the keyer owns its modem
// lines (rig `choice` on the same COM port gets its DTR setting "OFF" in memory), and
// writes 0 there: key up, both lines low. The port the keyer held before is let go first.
// A port the current station's rig talks over is not opened a second time: the keyer keys
// through the rig's open port (keyerComFile 0). A parallel port or another address claims
// nothing (keyerComFile 0); choices 6 and 7 (a WinKey) do nothing. A port that cannot be
// opened leaves keyerComFile 0; the lines are then set on the device directly when it can
// be reached.
void OPENKEYERPORT(std::int16_t& choice);

// Lets the port lines go at the end of the program; the handle becomes 0.
void CLOSEPORTDRIVER(std::int32_t& handle);

// Back to a program that has read no band table, signalled no station and loaded no
// rotator description.
void resetPortLineState();

}  // namespace zol::station
