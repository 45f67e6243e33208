// Station control services: rig and rotator descriptions, the serial port opener, the
// CAT engine and the rig poll, the frequency memories, keyer initialisation and the CW
// memories.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/serial/serial.h"

namespace zol::station {

// Loads a rig description (program folder + "Rigs/" + type + ".RIG") into rigDescription;
// the poll starts again from its initialisation. A missing file shows "Could not open " +
// path and leaves what was loaded before.
void LOADRIGFILE(const std::string& path);

// Loads a rotator description (program folder + "Rotors/" + type + ".ROT"); a missing
// file returns without a message. The rotator is on unless its model contains "NONE".
void LOADROTORFILE(const std::string& path);

// The keyers: code 999 initialises the keyer of the current station and shows nothing;
// -1 opens the keyer screen, 0 keyboard sending (on the logging screen's lower lines when
// it is shown), 1 to 8 send that memory from the logging screen.
void WINKEYKEYER(std::int32_t code);
void BUILTINKEYER(std::int32_t code);

// Whether the logging screen's memory keys go to the voice keyer: -1 when a voice keyer
// is set up and either the screen QSO's mode (its first four characters) holds no "CW"
// or no CW keyer port is set; otherwise 0 (the CW keyer serves them).
std::int32_t CWKEYERREADY();
// The station whose voice keyer serves the memory keys: the current station's when its
// voice port address is set, else station 1's when that is set, else 0 (none).
std::int32_t voiceKeyerStation();

// The voice keyer on the parallel port of the station's voice port address: n 1 to 4
// pulses data line 2, 4, 8 or 16 for 200 ms (play message n); 5 to 8 record message n - 4
// between two boxes (the record line, 32 on the control register, held meanwhile); 9
// pulses data line 1 (stop). Nothing without a voice keyer port. The messages are also
// played from and recorded into VOICE/MSGn.WAV of the program folder on the sound device,
// when there is one.
void VOICEKEYER(std::int32_t& n);

// Loads the CW memories file in use (KEYER/KEYER.DAT, or KEYER/KEYER.nn of the contest
// in use in contest mode) into the keyer state; see station/cwmemories.h.
void LOADCWMEMORIES();

// Opens the serial port of a device (1 to 5; the keyer library opens 6 and 7) on the file
// number kept for it (a free one when that is still 0) with the device's line settings,
// and clears PortsReopenRequest. A port that cannot be opened is reported in a box and
// left closed: a rig is then offline, a rotator or the TNC off.
void OPENCOMPORT(std::int16_t& device);
// Why the serial device `path` did not open, in the words the boxes show: no such device,
// permission denied (and the group to join), in use, or the system's own words for
// `error`. Opened stands for a refusal whose reason cannot be seen from outside.
std::string portProblem(const std::string& path, serial::OpenStatus status, int error);
// The device that COM `com` stands for: [Serial Devices] "COMn", else /dev/ttyS(n-1).
std::string comDevice(int com);

// A file number for a port: the lowest from 30 on that no open file holds and no other
// port (the keyer's included) keeps; 0 when every number is taken.
std::int32_t reservePortFile();
// Closes the port open under `number`; a file that took the number while the port was
// closed stays open.
void closePortFile(std::int32_t number);
// Before a port is opened again: the port under `file` is closed, or `file` becomes a
// free number when it is still 0 or another file holds it now.
void takePortFile(std::int32_t& file);
// Whether COM port `com` (its number as text) is the one the current station's rig talks
// over: a rotator or a built-in keyer on it then works through the rig's open port and
// holds none of its own, so that only the rig opens and closes it.
bool onRigPort(const std::string& com);

// ---- Rig, band output and port driver ------------------------------------------------

// One step of the rig poll for a CAT rig, a Kachina or a Pegasus; each returns at once.
void POLLRIG();
void POLLKACHINA();
void POLLPEGASUS();
// A mode as a rig reports it ("CWN", "CWR" ...) in the logbook's own words: its narrow or
// reverse CW is plain CW; other modes, FSK and RTTY among them, stay as they are.
std::string logbookMode(std::string_view rigMode);
// Whether the loaded rig description asks for the rig to be read on request only (its
// manual-polling mark): then F10 reads frequency and mode into the QSO.
bool rigReadOnRequest();
// Reads the rig at once into the screen QSO (a serial rig: up to 7 polls 250 ms apart).
void READRIGNOW();
// The rig's frequency memory screen (frequency 9 and mode 4 characters, by reference);
// a recall tunes the rig.
void RIGMEMORIES(std::string& frequency, std::string& mode);
// Sends a mode or a frequency (MHz text) to the rig; the value is kept as the one last
// asked for. A frequency that the rig's command cannot carry is not sent.
// Asked inside the timer, SETRIGMODE waits for nothing: what follows the mode command
// after a pause (its follow-up, an outside program's request) is left for
// sendRigCommandDue, and a framed rig's exchange runs once the tick has returned.
void SETRIGMODE(const std::string& mode);
void SETRIGFREQ(const std::string& frequency);
// Sends what a mode change left for later once its time has come; the tick calls it on
// each of its passes.
void sendRigCommandDue();
// Tunes the rig to a frequency and a mode (the rig program's files for Kachina and
// Pegasus rigs, else the set-mode and set-frequency commands in the order of the settings).
void QSYRIG(std::string& frequency, std::string& mode);
// Puts the band of the screen QSO's frequency (MHz text) on the current station's
// band-output port, by the station's .FRQ table, and tells the switch which station is
// active (address + 2 of every band port: 0 station 1, 2 station 2); sets the antenna
// switch text. A frequency in no band of the table, and a band without a line of its own
// in one-line output (9 to 11), leave the port as it is.
void BANDOUTPUT(const std::string& frequency);
// Opens the port lines once (no installation step here); the handle is above 0 while
// they are open. A failure is told in a box, [General] "VXD Init" becomes "FAIL" and
// the handle stays 0.
void OPENPORTDRIVER(std::int32_t& handle, const std::string& settingsPath);
// Reopens the current station's keyer, rotator, rig and TNC ports; WinKeyInUse follows
// KeyerPortChoice and RigOn the rig type.
void REOPENPORTS();

// The WinKey status callback (kind 1 status, 2 speed pot, 3 echo). It runs on the keyer
// library's reader thread and only hands the values over; WINKEYTAKESTATUS, run on the
// main thread by the background tick and the keyer screen, applies them (KeyerSpeed with
// WinKeyNewSpeed, winKeyBusy cleared on idle once no text waits, or on break-in, which
// also drops the waiting text; the break-in and buffer-full flags, and every echoed
// character, in order, appended to winKey.echoText; WinKeyEcho is the last of them), and
// feeds the keyer what waits for it (FEEDWINKEY).
void WINKEYSTATUS(std::int32_t kind, std::int32_t value);
void WINKEYTAKESTATUS();
// Empties what the callback handed over and not yet taken.
void resetWinKeyMailbox();
// The keyer library's calls that WIN-ZOL makes (KeyerLink, libkeyerlink.so), filled by
// program/ at start-up from the library. Unwired, the keyer is not open: every call
// answers -9.
using KeyerStatusCallback = std::int32_t (*)(std::uint8_t kind, std::uint8_t value);
struct KeyerLinkCalls {
  std::function<std::int32_t(KeyerStatusCallback)> setCallback;
  std::function<std::int32_t(std::int32_t com, const std::string& device)> setDevice;
  std::function<std::int32_t(std::uint8_t& version, std::int32_t com)> open;
  std::function<std::int32_t(const std::array<std::uint8_t, 15>& block)> sendDefaults;
  std::function<std::int32_t()> close;
  std::function<std::int32_t(std::int32_t c)> character;
  std::function<std::int32_t(std::int32_t a, std::int32_t b)> mergeChar;
  std::function<std::int32_t(std::int32_t)> wpm;
  std::function<std::int32_t(std::int32_t)> weight;
  std::function<std::int32_t(std::int32_t minimum, std::int32_t range, std::int32_t third)> setupSpeedPot;
  std::function<std::int32_t()> getPot;
  std::function<std::int32_t(std::int32_t)> pinConfig;
  std::function<std::int32_t()> clearBuffer;
  std::function<std::int32_t(std::int32_t down)> key;
  std::function<std::int32_t(std::int32_t wpm)> farnsworth;
  std::function<std::int32_t()> getStatus;
  std::function<std::int32_t()> xoff;
};
inline KeyerLinkCalls keyerLink;
// What the keyer library answers: an open whose port could not be opened or set up, a
// call made while no keyer is open, and a buffered call whose bytes its send queue has
// no room for.
constexpr std::int32_t KEYER_CANNOT_OPEN = -4;
constexpr std::int32_t KEYER_NOT_OPEN = -9;
constexpr std::int32_t KEYER_QUEUE_FULL = -11;
// Hands the keyer library as much of winKey.waitingText as its queue takes now (";" as
// the merged A and S, the at sign as the merged S and N); the rest waits for the next
// call. Without an open keyer the waiting text is dropped.
void FEEDWINKEY();
// Registers WINKEYSTATUS as the library's status callback.
std::int32_t wkSetCallback();
// Opens the WinKey on COM `com`, on the device that [Serial Devices] gives that port.
std::int32_t wkOpen(std::uint8_t& version, std::int32_t com);
std::int32_t wkSendDefaults(const std::array<std::uint8_t, 15>& block);
// Closes the keyer; the text waiting for it is dropped and a memory it was sending from
// the logging screen has ended (winKeyBusy cleared).
std::int32_t wkClose();
std::int32_t wkChar(std::int32_t c);
std::int32_t wkMergeChar(std::int32_t a, std::int32_t b);
std::int32_t wkWpm(std::int32_t wpm);
std::int32_t wkWeight(std::int32_t weight);
std::int32_t wkSetupSpeedPot(std::int32_t minimum, std::int32_t range, std::int32_t third);
std::int32_t wkGetPot();
std::int32_t wkPinConfig(std::int32_t value);
// Empties the keyer's buffer, and drops the text waiting for it.
std::int32_t wkClearBuffer();
std::int32_t wkKey(std::int32_t down);
std::int32_t wkSetFarnsworth(std::int32_t wpm);
std::int32_t wkGetStatus();
std::int32_t wkXoff();

}  // namespace zol::station
