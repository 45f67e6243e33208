// The set-up pickers of station control: the rig, rotator, keyer and TNC of each station
// and the serial line settings of every device, as the Setup menu offers them.
//
// Each picker shows its choice in a list (opened on the value in use) or input box, keeps the choice in the shared
// station state and writes it to its device's section of WIN-ZOL.INI ("Rig1", "Rig2",
// "TNC", "Rotor1", "Rotor2", "CW1", "CW2"). A cancelled box sets the shared cancel flag
// and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial/serial.h"

namespace zol::station {

// The settings section of a device (1 to 7); empty for any other number.
std::string deviceSection(int device);

// Picks the rig of a station (1 or 2) from program folder + "Rigs/*.RIG" (or "NONE") and
// writes its "type"; for the current station RigOn follows the choice (on for a rig other
// than NONE), another station's rig waits until that station is selected. The chosen type
// comes back in `type`.
void PICKRIG(std::int16_t& station, std::string& type);
// Asks the folder of the outside program of a Kachina or Pegasus rig (line 3 of the
// station's rig description as the default) and writes the answer, in upper case with "\"
// for "/", as line 3 of that description. The file's other lines stay as they are, so
// that nothing after line 3 is lost; Cancel writes nothing.
void RIGPROGRAMFOLDER(std::int32_t station);
// Picks the rotator of device 4 or 5 from program folder + "Rotors/*.ROT", writes its
// "type", loads its description when it is the current station's and, for a new serial
// rotator, asks its port settings and offset; `type` holds the previous choice and
// receives the new one.
void PICKROTATOR(std::int16_t& device, std::string& type);
// Picks the serial port of a device and writes its "com"; `port` becomes "COM" + number.
// The list shows beside each COM name the device it stands for (marked when no such
// serial port is found), then the serial devices found that no COM name stands for yet
// ("COM?"): picking one of those gives it the first free COM number, written to
// [Serial Devices].
void PICKCOMPORT(std::int16_t& device, std::string& port);
// The same with the serial devices found given (PICKCOMPORT looks for them itself).
void PICKCOMPORT(std::int16_t& device, std::string& port, const std::vector<serial::FoundDevice>& found);
// The line-setting pickers: write "baud", "data", "stop" or "parity" of the device.
void PICKBAUD(std::int16_t& device, std::string& value);
void PICKDATABITS(std::int16_t& device, std::string& value);
void PICKSTOPBITS(std::int16_t& device, std::string& value);
void PICKPARITY(std::int16_t& device, std::string& value);
// Asks and stores a station's transverter offset in MHz ([Rig1] or [Rig2] "offset").
void TRANSVERTEROFFSET(std::int16_t& station);
// Asks and stores a station's rotator offset in degrees (-90 to +270; another number is
// stored as 0) as [Rotor1] or [Rotor2] "offset".
void ROTATOROFFSET(std::int32_t& station);
// Asks a port base address in hexadecimal, after a box that says what it is for (the
// last five digits count); 0 when cancelled, not hexadecimal (told) or below 500.
void CUSTOMPORTADDRESS(std::int32_t& address);
// Switches the TNC on or off ([TNC] "type" "ON" or "OFF"; the new type in `type`) and,
// switched on, asks its port and line settings until a box is cancelled; TncOn follows.
void SETUPTNC(std::int16_t& device, std::string& type);
// Chooses "NONE", "Built-In Keyer" or "WinKey" as the keyer of device 6 or 7 and writes
// its "model" and "port" (a built-in keyer without a port gets "&H03FC", COM1's modem
// lines; NONE and a WinKey the port "0"; a WinKey asks its COM port); the model comes
// back in `model`. For the current station the choice becomes the keyer in use
// (WinKeyInUse, KeyerPortChoice); another station's waits until it is selected.
void PICKKEYER(std::int16_t& device, std::string& model);
// The rotator control box: turns the current station's rotator to the short or long
// path heading of the QSO on the screen, a typed bearing or a grid locator; any other
// key stops it (station/rotator.cpp).
void ROTATORMENU();
// The current station has a rotator to turn: one is set for it (Rotor 1 or 2), its model
// is not "NONE", and its description is loaded and on. The menus offer the rotator box
// only then.
bool rotatorInUse();
// Switches to the other station when it has a rig or a rotator: the ports are opened
// anew, the rig and rotator descriptions loaded and the keyer choice worked out again.
// Otherwise the CAT control of the station in use is reset, and the operator told so.
void SELECTSTATION();

}  // namespace zol::station
