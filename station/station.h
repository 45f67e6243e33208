// Station control services used by the settings loader: rig and rotator descriptions,
// keyer initialisation, the CW memories and the serial port opener.
//
// Only what the loader relies on is done here so far: the description files are read
// for the facts the loader takes from them, the keyer calls initialise nothing yet, and
// the port opener keeps the port's file number without touching a device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zol::station {

// Shows an error box; wired to the console by the program shell.
inline std::function<void(const std::string& text)> showStationError;

// Loads a rig description (program folder + "Rigs/" + type + ".RIG"): the rig's name
// (line 1) with its Kachina ("KACH") and Pegasus ("PEGA") families, and manual polling
// (line 2 starting with "M"). A missing file shows "Could not open " + path and leaves
// what was loaded before.
void LOADRIGFILE(const std::string& path);

// Loads a rotator description (program folder + "Rotors/" + type + ".ROT"); a missing
// file returns without a message. The rotator is on unless its model contains "NONE".
void LOADROTORFILE(const std::string& path);

// The keyers: code 999 initialises the keyer of the current station and shows nothing.
void WINKEYKEYER(std::int32_t code);
void BUILTINKEYER(std::int32_t code);

// Loads the CW keyer memories from program folder + "KEYER/KEYER.DAT" (nothing when the
// file is missing).
void LOADCWMEMORIES();

// Opens the serial port of a device (1 to 7) on the file number kept for it (a free one
// when that is still 0) and clears PortsReopenRequest.
void OPENCOMPORT(std::int16_t& device);

// A file number for a port, different from the ones already kept for the other ports.
std::int32_t reservePortFile();

}  // namespace zol::station
