// Shared state of the program shell.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zol::shell {

// ---- Settings -------------------------------------------------------------------------
// The values of WIN-ZOL.INI as the settings loader leaves them (shell/settings.h). A
// routine that changes a setting writes its key with SETINI and updates the value here.

inline std::string SettingsPath;  // program folder + "WIN-ZOL.INI"

// Display constants and the QSL letter groups.
inline std::string EmptyText;
inline std::string PointerMark;   // a blank and character 16
inline std::string EnterKeyMark;  // characters 17, "-", 217
inline std::string ArrowsHint;    // "<", characters 24 and 25, ">"
inline std::string CheckMark;     // character 251
inline std::string QslGroupSent, QslGroupReceived, QslGroupX, QslGroupArrl;

// [General]
inline std::string MyCall;
inline std::string MyLatitude, MyLongitude;
inline std::string OwnContinent;  // 3 characters
inline std::string UsaEntityKey, UsaEntityName;
inline std::int16_t AutoUtc = 0;
inline double UtcOffsetDays = 0.0;
inline double ProgramUtc = 0.0;
inline std::int16_t DateFormatCode = 7;
inline std::string DateFormatName;  // 10 characters
inline std::string LastBackupPath;
inline std::string BandplanRegion = "NONE";
inline std::int16_t F8OldStyle = 0;
inline std::string TrackExportAs;
inline std::int16_t StoreRecentLogs = -1;
inline std::int16_t KeepTrackInfo = 0;
inline std::int16_t ShortIdTime = 0;
inline std::int16_t StrictDateCheck = 0;
inline std::int16_t AutoIdTimer = 0;
inline std::int16_t IdTimerStartRequest = 0;  // the tick starts the identification timer
inline std::int16_t IdTimerRunning = 0;
inline std::int16_t StoreQslSentDate = 0;
inline std::int16_t PrintPreview = -1;
inline std::int16_t NumericKeypad = -1;
inline std::int16_t PriorQsoDetails = 0;      // "Prior QSO View" is "Details"
inline std::int16_t LabelPaperCode = 55;      // 50 Letter, 55 A4
inline std::int16_t AutoModeSet = 0;
inline std::int16_t NoRigMode = 0;
inline std::int16_t RigModeSetLast = 0;
inline std::int16_t HideLotw = 0;
inline std::int16_t keyboardAction = 0;
inline std::int16_t capitalizeMode = 0;
inline std::int16_t PromptClearScreen = 0;
inline std::int16_t PromptQsy = -1;
inline std::int16_t PromptFreq = -1;
inline std::int16_t PromptOperator = 0;
inline std::int16_t SoundsOn = 0;
inline std::string ContestCalendarUrl;
inline std::int16_t ConnectIonoProbe = 0;

// [Labels] and [PrinterFonts]
inline std::int16_t ManagerPrint = -1;
inline std::string DedicatedLabelPrinter;
inline std::int16_t LabelStyle = 5;
inline std::int16_t LabelTopMargin = 0;
inline std::int16_t LabelLeftMargin = 0;
inline std::string LabelComment;     // 34 characters
inline std::string SwlComment;       // 34 characters
inline std::int16_t WinZolOnLabels = 0;
inline std::int16_t AddressLabelCallsign = 0;
inline std::int16_t AddressLabelCountry = 0;
inline std::int16_t MultiQsoLabels = 0;
inline std::int16_t AddressLabelFirst = -1;
inline std::int16_t KeepCommentLine = 0;
inline std::int16_t KeepSwlCommentLine = 0;
inline std::string QslSentUpdate = "P";
inline std::int32_t LabelCallsignColor = 0;
inline std::int32_t LabelCommentColor = 0;
inline std::int16_t LandscapeLabels = 0;
inline std::string LastFont = "Arial";

// [TNC], [DXTELNET], [INTERNET TELNET]
inline std::int16_t WwvInfo = 0;
inline std::int16_t TenMinuteWakeup = 0;
inline std::int16_t ControlCWakeup = 0;
inline std::int16_t AddLfAtLineEnd = 0;
inline std::int32_t DxTelnetStatus = 0;  // spots exchanged through SPOTS.TXT and OUTGOING.TXT
inline std::int16_t TelnetOn = 0;
inline std::string TelnetLastSite;
inline std::int16_t TelnetPromptAtLogin = 0;
inline std::int16_t TelnetAutoConnect = 0;

// [Cluster] and the spot file
inline std::int16_t ClusterSounds = -1;
inline std::int16_t NewDxOnly = 0;
inline std::int16_t MyContinentOnly = 0;
inline std::string FilterDigital = "11111111111";
inline std::string FilterPhone = "11111111111";
inline std::int16_t ClusterAutoLog = 0;
inline std::int16_t EraseOldSpots = 0;
inline std::int16_t UseShowDx = -1;
inline std::int16_t SpotCount = 0;

// [Screen]
inline std::int16_t AwardView = 1;
inline std::int16_t BottomWindowMode = 3;
inline std::array<std::int16_t, 2> LastDxSpotPanel{};
inline std::int16_t autoLogging = -1;   // [Screen] "AUTO"
inline std::int16_t Color1 = 31;        // mainColor
inline std::int16_t Color2 = 159;       // boxColor
inline std::int32_t WindowLeft = 89;
inline std::int32_t WindowTop = 15;
inline std::int16_t WindowMaximized = 0;

// [Notepads]
inline std::int16_t NotepadPerCallsign = 0;

// [Default Reports]: what the logging screen enters into a new QSO.
struct DefaultReportValues {
  std::string sentDigi;    // "SENT Digi": CW, RTTY, FSK
  std::string sentPhone;   // "SENT Phone"
  std::string power;       // "Power"
  std::string track;       // "Track"
  std::string info;        // "Info"
  std::string qslSent;     // "QSL Sent"
  std::string qslRcvd;     // "QSL Rcvd"
  std::string qslAwards;   // "QSL Awards"
  std::string notepad;     // "NotePad"
  bool operator==(const DefaultReportValues&) const = default;
};
inline DefaultReportValues DefaultReports{"", "59", "100", "", "", "P", "N", "N", ""};

// [Awards]
inline std::string DxccBand = "ALL", DxccMode = "MIXED";
inline std::string WasBand = "ALL", WasMode = "MIXED";
inline std::string WazBand = "ALL", WazMode = "MIXED";
inline std::string VuccBand = "144";
inline std::int16_t DxccSkip = -1;  // "DXCC Skip" is "NO"

// Back to the values of a program that has read no settings (for tests).
void resetSettingsState();

}  // namespace zol::shell

// ---- Main loop ----------------------------------------------------------------------------
// The screen the main loop runs, and the flags with which the screens hand control back.
namespace zol::shell {

enum ScreenStateValue : std::int16_t {
  SCREEN_MENU = 0,
  SCREEN_LOGGING = 1,
  SCREEN_RIG_MEMORIES = 2,
  SCREEN_CW_KEYER = 3,
  SCREEN_EDIT_QSO = 4,
  SCREEN_SPOT_WINDOW = 5,
  SCREEN_NET_LIST = 6,
  SCREEN_DATA_TERMINAL = 7,
  SCREEN_SEARCH = 8,
  SCREEN_ROTATOR_FROM_SPOTS = 10,
  SCREEN_EDIT_BY_CALL = 11,
  SCREEN_LOG_VIEWER = 12,
  SCREEN_LABEL_PRINT = 17,
  SCREEN_SORT_REBUILD = 18,
  SCREEN_CONTEST_SETUP = 19,
  SCREEN_NOTEPAD_EDIT = 20,
  SCREEN_QSO_INTERFACE = 21,
};
inline std::int16_t ScreenState = SCREEN_LOGGING;
inline std::int32_t quitFlag = 0;     // set once the shutdown callback has run
inline std::int32_t menuRequest = 0;  // the pull-down menu is to be opened
inline std::int16_t contestMode = 0;
// While positive the background tick only counts it down (boxes and menus are up).
inline std::int64_t tickHoldOff = 0;

}  // namespace zol::shell

// ---- Field editor, mouse maps and menus ---------------------------------------------------
namespace zol::shell {

// ActionCode: in, the caller's base value (on the logging screen the field being edited);
// out, what ended the field (see shell/fieldeditor.h). returnField: the field the logging
// screen goes back to.
inline std::int32_t ActionCode = 0;
inline std::int16_t returnField = 1;

// Requests of the caller for the next EDITFIELD; the editor clears the first four when a
// field ends normally, the callers the other two.
inline bool editUpperCase = false;
inline bool editDateMask = false;
inline bool editTimeMask = false;
inline bool editIotaMask = false;
inline bool editHighlight = false;   // drawn padded in editColor while edited
inline bool editWholeLine = false;   // 79 characters; typing past the end ends the field

inline bool insertMode = false;      // kept from one field to the next
inline bool cursorFrozen = false;    // the editor leaves the console cursor alone
// Set by the Edit menu (or a multi-line paste): the next EDITFIELD copies, cuts or
// pastes before it reads a key.
inline bool pendingCopy = false;
inline bool pendingCut = false;
inline bool pendingPaste = false;
inline std::string pasteRemainder;   // lines of a paste not yet placed
inline bool pasteContinues = false;  // the next field pastes the next line
inline bool mouseButtonDown = false;
inline bool scrollLockOn = false;    // Scroll Lock at the last character key
inline int editorCursorColumn = 0;   // column where the editor last put the cursor; 0 = forgotten

// A screen whose fields together hold a block of lines (the notepad, the label address)
// sets this while it runs: copy and cut then take the whole block, and a paste of several
// lines goes on in the next field while more than `pasteOnAbove` characters remain.
struct LineBlock {
  std::function<std::string()> copyText;  // the block, lines trimmed and ended by CR LF
  std::function<void()> clear;            // blanks the block in memory and on the screen
  std::size_t pasteOnAbove = 0;
  bool addressEntry = false;              // the label address: clicks go to the key bar, no popup
};
inline std::optional<LineBlock> lineBlock;

// LISTKEY: the list row clicked last (0 none); a second click on it is Enter.
inline int listClickRow = 0;

// What the editor, the mouse maps and the menus take from the logging screen and the
// other subsystems above the shell. Each owner wires its hooks at start-up; an unwired
// hook gives the neutral answer written beside it.
struct ScreenLinks {
  // ---- logging screen ----
  std::function<bool()> editByNumber;             // a logged QSO is being edited; unwired: no
  std::function<bool()> editFromNetList;          // unwired: no
  std::function<bool()> editFromPane;             // unwired: no
  std::function<void(bool)> setEditFromPane;
  std::function<void(std::int32_t)> setEditQsoNumber;
  std::function<bool()> awardStatusViewShown;     // an award view opened from the pane is up
  std::function<void()> drawLogHeader;            // DRAWLOGHEADER
  std::function<void()> drawStatusPanel;          // DRAWSTATUSPANEL
  std::function<void()> drawSpotPanel;            // DRAWSPOTPANEL
  std::function<void(std::int32_t)> editQsoNumber;  // EDITQSONUMBER
  std::function<void()> chooseLogbook;            // CHOOSELOGBOOK
  // ---- contest ----
  std::function<bool()> multiplierKindsSet;       // the contest tracks multipliers; unwired: no
  // ---- station control ----
  std::function<bool()> winKeyBusy;               // the WinKey is sending; unwired: no
  std::function<bool()> cwKeyerReady;             // CWKEYERREADY gives 0; unwired: no
  std::function<bool()> rigAsksFreqIntoLog;       // the rig description's F10 choice; unwired: no
  std::function<bool()> rotatorLoaded;            // a rotator description is loaded; unwired: no
  // ---- cluster ----
  std::function<bool()> spotFound;                // the last QSY found a spot; unwired: no
  std::function<void()> clearSpotFound;
  std::function<void(const std::string&)> qsyFromSpotLine;  // QSYFROMSPOTLINE
};
inline ScreenLinks screenLinks;

// Back to the state of a program that has edited no field (for tests).
void resetEditorState();

}  // namespace zol::shell

// ---- Start-up, main loop, exit and the background tick ----------------------------------
// How the main loop, the screens and the tick take turns on the console.
namespace zol::shell {

inline constexpr const char* PROGRAM_VERSION = "1.00";
inline constexpr const char* PROGRAM_BUILD = "2026-12-14-1";

inline std::int16_t cancelFlag = 0;        // a box was cancelled (Esc); callers clear it first
inline std::int32_t isNt = -1;             // the console has the features of the NT family
inline std::int32_t consoleWindowHandle = 0;
inline std::int32_t interfaceMode = 0;     // the QSO data interface is on
inline std::int16_t savedAutoLogging = 0;  // autoLogging kept while another screen may change it
inline double lastQsoTime = 0.0;           // day serial of the last saved QSO
inline std::int32_t portDriverHandle = 0;  // the port-I/O driver, above 0 while open

// Flags with which a screen keeps the tick from drawing (-1 true, 0 false).
inline std::int32_t loggingScreenShown = 0;  // the logging screen is drawn
inline std::int32_t fullScreenMenu = 0;      // a full-screen routine owns the screen
inline std::int32_t ScreenBusy = 0;          // a QSO is being saved, checked or looked up
inline std::int32_t rigOffScreen = 0;        // no rig polling
inline std::int32_t clusterOffScreen = 0;    // no spot line, no link service by the data terminal
inline std::int32_t bottomWindowRedraw = 0;  // the data terminal redraws the bottom window
inline std::int32_t dxccNeededPending = 0;   // draw the DXCC grid of the last spot once
inline std::int32_t terminalBusy = 0;        // the tick is inside the data terminal

// The background tick's own state.
struct TickState {
  std::int32_t phase = 0;           // 0..6 the phase of the next normal tick; 7 after a held-off tick
  std::int32_t clockCountdown = 0;  // phase-6 visits since the clock was drawn; 0 right after
  double lastReading = 0.0;         // NOW at the first normal tick and at every phase 6
  double previousReading = 0.0;
  // The screen QSO's frequency and mode as the band plan (phase 4) and the band display
  // (phase 5) last acted on them; emptied to make them act again.
  std::string planFrequency, planMode;
  std::string bandFrequency, bandMode;
  std::string lastBandPlanShown;    // what phase 4 last wrote ("~" after a held-off tick)
  std::string lastAntennaShown;
  std::string bandPlanText, bandPlanMode;
  std::string lastBandPlanModeApplied;
  std::int32_t lastBandCodeShown = 0;
  bool wpmShown = false;
  std::int32_t blinkCounter = 0;
  bool background = false, previousBackground = false;
  std::int32_t lastScreenState = -1;
  bool rigLabelShown = false;       // " Rig FREQ/MODE set: " is on the screen
  // SPOTS.TXT: file number (0 closed), read position, first visit done.
  std::int32_t spotsFile = 0;
  std::int64_t spotsPosition = 0;
  bool spotsFirstUse = false;
  std::string spotsLine;            // the last piece read, for the data terminal
  // The identification timer: times as day serials, so that they hold across midnight.
  double idAlarm = 0.0;
  double idDisplayUntil = 0.0;
  double idReference = 0.0;
};
inline TickState Tick;

// Back to the state before start-up (for tests).
void resetMainState();

}  // namespace zol::shell

// ---- Colour scheme and the remembered answers of the boxes --------------------------------
// (shell/colours.h derives the scheme; shell/boxes.h keeps the answers.)
namespace zol::shell {

// The ColourScheme: mainColor and boxColor are "Color1" and "Color2"; the others follow
// from them by DERIVECOLORSCHEME. Console attributes (background * 16 + foreground).
inline std::int16_t mainColor = 31;
inline std::int16_t boxColor = 159;
inline std::int16_t mainForeground = 15;
inline std::int16_t mainBackground = 1;
inline std::int16_t boxForeground = 15;
inline std::int16_t boxBackground = 9;
inline std::int16_t editColor = 15;         // a field while it is edited
inline std::int16_t highlightColor = 79;    // alarms, selections, out-of-band notes
inline std::int16_t warningColor = 12;
inline std::int16_t noticeColor = 14;
inline std::int16_t statusBarColor = 112;
inline std::int16_t mainColorCopyA = 31;
inline std::int16_t mainColorCopyB = 31;

// ASKDATERANGE's last start and end dates as typed (display form, upper case; empty at
// start) and ASKPARTIALCALL's last partial callsign.
inline std::string lastRangeStartDate;
inline std::string lastRangeEndDate;
inline std::string lastPartialCall;

// Back to the scheme of the default colours and no remembered answers (for tests).
void resetBoxState();

}  // namespace zol::shell
