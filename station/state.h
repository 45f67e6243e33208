// Shared state of station control: the serial devices of both stations, the station in
// use with its rig, rotator and keyers, and the port files kept for them. The settings
// loader fills it; the port opener, the rig code, the keyers and the set-up pickers read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zol::station {

// The serial devices, one numbering for all of them.
enum DeviceNumber : int {
  RIG1 = 1, RIG2 = 2, TNC = 3, ROTOR1 = 4, ROTOR2 = 5, CW1 = 6, CW2 = 7, DEVICE_COUNT = 8
};

// The settings texts of one device ("type" holds the model of a keyer).
struct DeviceSettings {
  std::string type, com, baud, data, stop, parity;
  std::string offset, dtr, rts;  // rigs only
};

// The devices of both stations, the station in use and the port files kept for them.
struct StationDevices {
  // Index = DeviceNumber; entry 0 unused.
  std::array<DeviceSettings, DEVICE_COUNT> DeviceTable;

  std::int16_t CurrentStation = 1;
  std::int16_t RigOn = 0;
  std::int16_t StationTwoFlag = 0;
  std::string CurrentRigType;
  std::int32_t RigPortFile = 0;
  std::int32_t RotorPortFile = 0;
  std::int32_t TncPortFile = 0;
  std::int16_t RotorDevice = 0;        // 4, 5 or 0
  std::int16_t KeyerPortChoice = 0;    // 6 or 7 a WinKey, 1 or 2 a built-in keyer, 0 none
  std::int16_t WinKeyInUse = 0;
  std::int32_t VoiceKeyerStation = 0;  // 1 or 2, 0 none
  std::int16_t TncOn = 0;
  std::int16_t PortsReopenRequest = 0;
  // The rig device (1 or 2) whose port a Setup item has just opened, or told that it could
  // not: the reopen of the ports that the item asks for leaves that port as it is.
  std::int16_t RigPortJustOpened = 0;

  // Per station (index 1 and 2; 0 unused).
  std::array<std::string, 3> KeyerPortAddress;
  std::array<std::string, 3> VoicePortAddress;
  std::array<std::int16_t, 3> RotatorOffset{};
  std::array<std::int32_t, 3> AntennaPort{};
  std::array<std::int32_t, 3> AntennaType{};
};
inline StationDevices devices;

// The keyers: the [CW KEYER] settings, the CW memories and what the WinKey reports.
struct KeyerState {
  // [CW KEYER]
  std::int16_t WinKeyDefaults = -1;
  std::int16_t WinKeySoftwareSpeed = 0;
  std::int16_t KeyerWeight = 0;
  std::int16_t KeyerCalibration = 0;
  std::int16_t KeyerPriority = 0;
  std::int16_t KeyerSpeed = 22;
  // Set by the WinKey status callback when the speed pot moved; the tick takes it.
  std::int16_t WinKeyNewSpeed = 0;

  // The CW memories as read from the keyer file, one text per line.
  std::vector<std::string> CwMemoryLines;
  // Serial numbers in the memories are sent with leading zeros; with 0, 1 and 9 as T, A, N.
  std::int16_t serialLeadingZeros = 0;
  std::int16_t serialLetters = 0;
  // The code the current station's keyer was last initialised with (999 = initialise).
  std::int32_t KeyerInitCode = 0;

  // -1 while the WinKey keyer sends from its screen.
  std::int32_t winKeyBusy = 0;
  // The WinKey status callback's values: the last speed-pot value taken and the echo.
  std::int16_t WinKeyLastPot = 0;
  std::int32_t WinKeyEcho = 0;

  // The memories file in use (KEYER/KEYER.DAT, or KEYER/KEYER.nn in contest mode).
  std::string memoriesPath;
  // The I/O address the built-in keyer writes, and the serial port that OPENKEYERPORT
  // holds for it (a file number; 0 none).
  std::int32_t portAddress = 0;
  std::int32_t keyerComFile = 0;
};
inline KeyerState keyer;

// The rig and the rotator: what their descriptions say and what the pollers report.
struct RigState {
  // What the loaded rig and rotator descriptions say.
  std::int16_t KachinaRig = 0;
  std::int16_t PegasusRig = 0;
  std::int16_t ManualPolling = 0;
  std::string RigName = "NONE";
  std::int16_t RotatorOn = 0;
  std::string RotatorModel;
  // The rig description asks for F10 to take the rig's frequency and mode into the log.

  // The rig as the pollers report it.
  std::int16_t RigPortUnavailable = 0;  // -1: the rig port is closed and not polled
  std::int32_t RigIdNumber = 0;         // above 0 once the rig has told its identification
  std::int16_t RigTransmitting = 0;
  std::string RigLastStatus;            // the rig's last status answer (character 33 "1" = split)
  std::string ReceiveVfoText = "VFO A";
  std::string OtherVfoLetter = "B";
  std::string OtherVfoFrequency;
  std::int16_t RigConnected = 0;
  std::string RigModeSet;               // the mode last sent to the rig
  std::string RigFrequencySet;          // the frequency last sent to the rig
  // The band output: the antenna switch text and the frequency last put out.
  std::string AntennaSwitchText;
  std::string LastBandOutputFrequency;
  // Set by the new-QSO reset: the next poll reads frequency and mode again.
  std::int16_t RigPollRefresh = 0;
  // Set while the screen callsign is "DEBUG": the rig code shows its commands.
  std::int16_t RigDebug = 0;

  // [General] "No Rig Mode": the polls leave the mode alone; "Rig Mode Set Last": the
  // frequency is set before the mode.
  std::int16_t NoRigMode = 0;
  std::int16_t RigModeSetLast = 0;
};
inline RigState rig;

// The rig mode numbering of the descriptions' mode tables: 1 CW, 2 LSB, 3 USB, 4 FM, 5 AM,
// 6 FSK, 7 RTTY, 8 PKT, 9 CW narrow or reverse (entry 0 unused).
constexpr int RIG_MODE_COUNT = 10;

// The loaded rig description (Rigs/<type>.RIG): which commands tune and read the rig,
// how its answers are laid out and how frequency and mode are coded. Commands are bytes.
struct RigDescription {
  std::string rigName;
  std::int32_t pollTicks = 0;     // timer ticks between polls (18 a second)
  bool manualRead = false;        // line 2 "M": read on request only
  bool noPolling = false;         // line 2 "N": never polled
  std::int32_t charDelayMs = 0;   // pause after each character sent (0 to 9 ms)
  std::string ackCommand;         // sent after the echo of each read command
  bool hasAckCommand = false;
  std::string programFolder;      // Kachina and Pegasus: the control program's folder
  std::string dataFile;           // Kachina: its data file; Pegasus: "<folder>\PEGASUS."
  std::int32_t echoLength = 0;
  std::string initCommand;
  bool textMode = false;          // commands and answers are text
  bool reversed = false;          // templates written last byte first
  std::string readFreqCommand;
  std::int32_t freqAnswerLength = 0, freqStart = 0, freqLength = 0;
  bool freqLowFirst = false, freqBcd = false, freqOneDigitPerByte = false;
  std::int32_t freqScale = 1;
  std::string readModeCommand;
  bool modeInFreqAnswer = false, hasModeCommand = false;
  std::int32_t modeAnswerLength = 0, modeStart = 0, modeLength = 0;
  std::string modeMask;           // hex text; empty means FF
  std::array<std::string, RIG_MODE_COUNT> modeAnswerCodes{};
  std::string setFreqTemplate;
  std::int32_t setFreqPosition = 0, setFreqCount = 0;
  bool setFreqTenHz = false, setFreqBinary = false;
  std::string setModeTemplate;
  std::int32_t setModePosition = 0, setModeCodeBytes = 0;
  std::array<std::string, RIG_MODE_COUNT> setModeCodes{};
  std::string cwFollowUp, otherFollowUp;
  // Families recognised by the name.
  bool framed = false, omniV = false, kachina = false, pegasus = false;
};
inline RigDescription rigDescription;

// The rig poll and the CAT engine: where the poll's cycle stands and what it last read.
struct RigPoll {
  bool needsInit = false, restartPoll = false, cycleDone = true;
  bool awaitingEcho = false, awaitingFreq = false, freqArrived = false, awaitingMode = false, modeArrived = false;
  std::int32_t pollsWaiting = 0;
  std::int32_t lastPollTick = -1;
  std::int32_t sentTick = -1;  // when the last read command went out
  std::int32_t lastWaitTick = -1;  // when a wait for a reply was last counted
  std::string freqAnswer, modeAnswer, freqDigits;
  std::string rigFreqText, rigModeText;
  // The rig's mode answer when the description has no mode for it (its code as compared,
  // "09"); empty while the rig is in a mode the description knows.
  std::string unknownModeCode;
  std::string lastShownFreq, lastShownMode;
  bool screenUpdate = false, readNowActive = false;
  std::int16_t notRespondingCount = 0;
  bool notRespondingInhibited = false;
  // The Retry/Cancel question about a silent rig waits for its answer, asked once the tick
  // that found the silence has returned: the poll rests and the rig's port stays closed
  // until it is answered.
  bool notRespondingAsked = false;
  std::string kenwoodIfAnswer;
  // The exchanges of a Kenwood-type rig, answered over later calls of the poll: the
  // identification ("ID;", up to ten tries) and the other VFO's frequency ("FA;"/"FB;").
  bool identifying = false, otherVfoWanted = false, awaitingOtherVfo = false;
  std::int32_t idTries = 0;
  std::int32_t exchangeTick = -1;  // when the exchange's command went out
  std::size_t exchangeLength = 0;  // the length of the answer it waits for
  // The last frequency answer that was no frequency (bytes of a wrong speed, noise): the
  // not-responding watch counts such answers as silence and its box shows this one.
  std::string garbledAnswer;
  bool keepWaitCount = false;  // the next cycle goes on counting the waits of this one
  std::int16_t modeHoldOff = 0;
  std::string lastDebugCommand;
  std::int32_t debugShownTick = -1;  // when the debug line began to show lastDebugCommand
  // The outside rig-control programs: the last file polls and the Kachina record image.
  std::int32_t lastKachinaTick = -1, lastPegasusTick = -1;
  std::string kachinaRecord = std::string(22, '\0');
  std::string pegasusFrequency, pegasusMode;  // what was last asked of the Pegasus program
  // What a mode change made inside the timer left for later, so that the tick never waits
  // for it: the follow-up command that goes 50 ms after the mode command, or the outside
  // program's request that goes 300 ms after the change. The tick sends it once its time
  // has come; the poll rests meanwhile, so that nothing reaches the rig between the two.
  std::int64_t laterDueMs = -1;  // on the console's clock; -1 nothing waits
  std::string laterCommand;      // the follow-up command
  bool laterOutside = false;     // the outside program's request, for laterMode
  std::string laterMode;
};
inline RigPoll poll;

// The band output of the antenna switch: the band tables of the .FRQ files (WIN-ZOL1.FRQ
// to WIN-ZOL4.FRQ, index 1 to 4), each read once, and the station last signalled.
constexpr int BAND_TABLE_SIZE = 11;
struct BandEdges {
  float lower = 0, upper = 0;
};
struct BandOutputState {
  std::array<std::array<BandEdges, BAND_TABLE_SIZE>, 5> bandTable{};
  std::array<bool, 5> bandTableLoaded{};
  std::int16_t lastBandStation = 0;
};
inline BandOutputState bandOutput;

// The loaded rotator description (Rotors/<type>.ROT): the commands that turn and stop
// the rotator, and where the bearing goes in the drive command.
struct RotorDescription {
  std::string driveCommand;          // "^" read as CR, "_" as the byte 2 (an answer follows)
  std::int32_t bearingPosition = 0;  // 1-based place of the bearing in the drive command
  std::int32_t bearingWidth = 0;     // below 2: one byte; else three decimal digits
  double bearingScale = 0;           // the one-byte form's factor, used when 0 < scale < 1
  std::string executeCommand;        // sent 250 ms after the drive command
  std::string stopCommand;
  std::int32_t stopPatchPosition = 0, stopPatchLength = 0, stopPatchValue = 0;
};
inline RotorDescription rotorDescription;

// The voice keyer's sound: whether the missing sound device was told this run.
struct VoiceKeyerState {
  bool noSoundTold = false;
};
inline VoiceKeyerState voiceKeyer;

// The frequency memories: the file in use (its name stays until the program ends).
struct MemoryState {
  std::string fileName = "Win-ZOL.MEM";
};
inline MemoryState memories;

// The WinKey keyer between calls and what its status reports leave for the keyer screen.
// memorySending is KeyerState's winKeyBusy, potSpeedChanged its WinKeyNewSpeed and
// lastPot its WinKeyLastPot.
struct WinKeyState {
  std::string openedComPort;  // the COM number text the keyer was last opened with
  bool opened = false;        // open and configured
  std::int16_t lastSentSpeed = 0;
  std::int16_t winKey2 = 0;   // the keyer reported a version byte above 19
  // Mode register, speed (filled when opened), sidetone, weighting, PTT lead-in and tail,
  // speed-pot minimum and range, first-element extension, keying compensation,
  // Farnsworth, paddle setpoint, dit/dah ratio, pin configuration, third pot byte.
  std::array<std::uint8_t, 15> defaultsBlock{0x44, 0, 5, 50, 1, 1, 5, 60, 5, 0, 0, 50, 50, 5, 255};
  std::int16_t breakInSeen = 0;  // the keyer reported status 6 (paddle break-in)
  std::int16_t keyerXoff = 0;    // the keyer reported status 1 (its buffer is filling)
  std::string echoText;          // characters echoed and not yet printed, oldest first
  bool farnsworth = false;       // Home on the keyer screen switched Farnsworth on
  // Characters to send that the keyer library's queue had no room for yet, oldest first;
  // they follow as it empties.
  std::string waitingText;
};
inline WinKeyState winKey;

// Back to the state of a program without any station set up.
void resetState();

}  // namespace zol::station
