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

// The band (1 to 11) of a frequency in MHz by the band table of .FRQ file n (1 to 4),
// which is read on first use; 0 when the frequency lies in no band of the table.
int bandOfFrequency(int table, double mhz);
// The byte that puts band 1 to 11 on the switch: coded (coding 2) or one line per band
// (lines for bands 1 to 8 only); 0 (every line off) for band 0 and for bands without a line.
std::uint8_t bandByte(int band, std::int32_t coding);

// Lets the port lines go at the end of the program; the handle becomes 0.
void CLOSEPORTDRIVER(std::int32_t& handle);

// Back to a program that has read no band table and signalled no station.
void resetPortLineState();

}  // namespace zol::station
