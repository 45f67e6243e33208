// Shared state of the console front end: the settings values every part of the program
// reads, the main loop's screen state and flags, the field editor's requests and the
// colour scheme. Each group is one struct whose defaults stand in the struct, so that a
// reset is an assignment (`settings = Settings{}`).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/ini.h"
#include "common/radio.h"
#include "shell/fieldend.h"

namespace zol::shell {

// ---- Settings -------------------------------------------------------------------------
// The values of WIN-ZOL.INI that the whole program reads, as the settings loader leaves
// them; the settings of one subsystem live in its own state (the cluster's, the labels',
// the station's, the look-up's, the default reports in the logbook's). A routine that
// changes a setting writes its key with SETINI and updates the value where it lives.
struct Settings {
  std::string SettingsPath;  // program folder + "WIN-ZOL.INI"

  // Display constants and the QSL letter groups.
  std::string EmptyText;
  std::string PointerMark = " \x10";        // a blank and character 16
  std::string EnterKeyMark = "\x11-\xD9";    // characters 17, "-", 217
  std::string ArrowsHint = "<\x18\x19>";      // "<", characters 24 and 25, ">"
  std::string CheckMark = "\xFB";            // character 251
  std::string QslGroupSent{QSL_GROUP_SENT}, QslGroupReceived{QSL_GROUP_RECEIVED};
  std::string QslGroupX{QSL_GROUP_X}, QslGroupArrl{QSL_GROUP_ARRL};

  // [General]
  std::string MyCall;
  std::string MyLatitude, MyLongitude;
  std::string OwnContinent;  // 3 characters
  std::string UsaEntityKey, UsaEntityName;
  std::int16_t AutoUtc = -1;
  double UtcOffsetDays = 0.0;
  double ProgramUtc = 0.0;
  std::int16_t DateFormatCode = 7;
  std::string DateFormatName = "dd-mm-yyyy";  // 10 characters, the name of DateFormatCode
  std::string LastBackupPath;  // "" until a backup or restore chose one: the program folder's Backup/
  std::string BandplanRegion = "NONE";
  std::int16_t F8OldStyle = 0;
  std::string TrackExportAs;
  std::int16_t StoreRecentLogs = -1;
  std::int16_t KeepTrackInfo = 0;
  std::int16_t ShortIdTime = 0;
  std::int16_t StrictDateCheck = 0;
  std::int16_t AutoIdTimer = 0;
  std::int16_t IdTimerStartRequest = 0;  // the tick starts the identification timer
  std::int16_t IdTimerRunning = 0;
  std::int16_t StoreQslSentDate = 0;
  std::int16_t PrintPreview = -1;
  std::int16_t NumericKeypad = -1;
  std::int16_t PriorQsoDetails = 0;      // "Prior QSO View" is "Details"
  std::int16_t LabelPaperCode = 55;      // 50 Letter, 55 A4
  std::int16_t AutoModeSet = 0;
  std::int16_t HideLotw = 0;
  std::int16_t keyboardAction = 0;
  std::int16_t capitalizeMode = 0;
  std::int16_t PromptClearScreen = 0;
  std::int16_t PromptQsy = -1;
  std::int16_t PromptFreq = -1;
  std::int16_t PromptOperator = 0;
  std::int16_t SoundsOn = 0;
  std::string ContestCalendarUrl;
  std::int16_t ConnectIonoProbe = 0;

  // [Screen]
  std::int16_t AwardView = 1;
  std::int16_t BottomWindowMode = 3;
  std::array<std::int16_t, 2> LastDxSpotPanel{};
  std::int16_t autoLogging = -1;   // [Screen] "AUTO"
  std::int16_t Color1 = 31;        // mainColor
  std::int16_t Color2 = 159;       // boxColor
  std::int32_t WindowLeft = 89;
  std::int32_t WindowTop = 15;
  std::int16_t WindowMaximized = 0;

  // [Notepads]
  std::int16_t NotepadPerCallsign = 0;

  // [Awards]
  std::string DxccBand = "ALL", DxccMode = "MIXED";
  std::string WasBand = "ALL", WasMode = "MIXED";
  std::string WazBand = "ALL", WazMode = "MIXED";
  std::string VuccBand = "144";
  std::int16_t DxccSkip = -1;  // "DXCC Skip" is "NO"
};
inline Settings settings;

// A setting the operator changed, written to WIN-ZOL.INI (a failure is told: storeSetting).
inline bool storeProgramSetting(const std::string& section, const std::string& key, const std::string& value) {
  return storeSetting(settings.SettingsPath, section, key, value);
}

// ---- Main loop ----------------------------------------------------------------------------
// The screen the main loop runs, and the flags with which the screens hand control back.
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

struct MainLoop {
  std::int16_t ScreenState = SCREEN_LOGGING;
  std::int32_t quitFlag = 0;     // set once the shutdown callback has run
  std::int32_t menuRequest = 0;  // the pull-down menu is to be opened
  std::int16_t contestMode = 0;
  // While positive the background tick only counts it down (boxes and menus are up).
  std::int64_t tickHoldOff = 0;

  std::int16_t cancelFlag = 0;        // a box was cancelled (Esc); callers clear it first
  std::int32_t isNt = -1;             // the console has the features of the NT family
  std::int32_t consoleWindowHandle = 0;
  std::int32_t interfaceMode = 0;     // the QSO data interface is on
  std::int16_t savedAutoLogging = 0;  // autoLogging kept while another screen may change it
  double lastQsoTime = 0.0;           // day serial of the last saved QSO
  std::int32_t portDriverHandle = 0;  // the port-I/O driver, above 0 while open

  // Flags with which a screen keeps the tick from drawing (-1 true, 0 false).
  std::int32_t loggingScreenShown = 0;  // the logging screen is drawn
  std::int32_t fullScreenMenu = 0;      // a full-screen routine owns the screen
  std::int32_t ScreenBusy = 0;          // a QSO is being saved, checked or looked up
  std::int32_t rigOffScreen = 0;        // no rig polling
  std::int32_t clusterOffScreen = 0;    // no spot line, no link service by the data terminal
  std::int32_t bottomWindowRedraw = 0;  // the data terminal redraws the bottom window
  std::int32_t dxccNeededPending = 0;   // draw the DXCC grid of the last spot once
  std::int32_t terminalBusy = 0;        // the tick is inside the data terminal
  // A screen owns the console for a while (a QSY from a spot, the spot-sending box, a
  // macro's parameter): the tick only services the cluster link, and the background data
  // terminal draws nothing.
  std::int32_t tickBusy = 0;
  // A modal box of another screen is up: the data terminal does nothing at all.
  std::int32_t terminalHold = 0;
  // Set while search results or labels are printed: the background tick then draws no
  // spot line, rig status or band-plan field and drives no band output, and the
  // look-ups draw nothing.
  std::int16_t LabelPrinting = 0;

  // Redraw requests for the logging screen's drawing, which clears them: a full one, and
  // a partial one that leaves the menu bar alone.
  bool FullRedraw = false;
  bool PartialRedraw = false;

  // The screen QSO's frequency and mode as the background tick's band plan and band
  // display last acted on them; emptied (forgetSeenFrequency) to make them act again.
  std::string planFrequency, planMode;
  std::string bandFrequency, bandMode;
};
inline MainLoop loop;

// ---- The edit of a logged QSO -------------------------------------------------------------
// A logged QSO is being edited on the logging screen: chosen by number or callsign, from
// the net list, or by a click on the last-QSOs pane; editInProgress is their OR, renewed
// on every outer pass. The field editor, the menus and the look-ups act differently then.
struct QsoEditMode {
  std::int16_t editByNumber = 0;
  std::int16_t editFromNetList = 0;
  std::int16_t editFromPane = 0;
  std::int16_t editInProgress = 0;
  std::int32_t editQsoNumber = 0;
  // A logged QSO is open for editing by number, callsign or from the net list.
  bool editingLoggedQso() const { return editByNumber != 0 || editFromNetList != 0; }
};
inline QsoEditMode qsoEdit;

// The logging screen's lower field rows (TRACK, INFO, the QSL and LoTW letters) stand on
// it while a logged QSO is edited or outside contest mode; the contest layout has other
// things there, which a QSL letter drawn regardless would overwrite.
inline bool qslRowsShown() { return qsoEdit.editInProgress != 0 || loop.contestMode == 0; }

// ---- Field editor and the list key reader ---------------------------------------------
// A screen whose fields together hold a block of lines (the notepad, the label address)
// sets this while it runs (shell::LineBlockEdit): copy and cut then take the whole block,
// and a paste of several lines goes on in the next field while lines remain.
struct LineBlock {
  std::function<std::string()> copyText;  // the whole block as the clipboard is to hold it
  std::function<void()> clear;            // blanks the block in memory and on the screen
  bool addressEntry = false;              // the label address: clicks go to the key bar, no popup
};

struct EditorState {
  // ActionCode: in, the caller's base value (on the logging screen the field being
  // edited); out, what ended the field (see shell/fieldeditor.h). returnField: the field
  // the logging screen goes back to.
  std::int32_t ActionCode = 0;
  std::int16_t returnField = 1;
  // How the last field ended, and the ActionCode that ending made: a key's code plus a
  // field number can equal another key's code, so the ending itself is kept to tell them
  // apart (see fieldEnd() in shell/fieldend.h).
  FieldEnd end;
  std::int32_t endActionCode = 0;

  // Requests of the caller for the next EDITFIELD; the editor clears the first four when a
  // field ends normally, the callers the other two.
  bool editUpperCase = false;
  bool editDateMask = false;
  bool editTimeMask = false;
  bool editIotaMask = false;
  bool editHighlight = false;   // drawn padded in editColor while edited
  bool editWholeLine = false;   // 79 characters; typing past the end ends the field
  bool wholeLineLast = false;   // a whole-line field with no line after it: a character
                                // typed past its end is refused (a beep), not carried on.
                                // The next field takes it and clears it.
  int editStartAt = 0;          // the place (1-based) the cursor starts at; 0 = the start.
                                // The next field takes it and clears it.
  // The next field, started with the cursor after its text, is a report behind whose
  // default the operator may type a report in full (reportTypedBehind, shell/fieldeditor.h):
  // once that no longer fits behind the default, the default goes and what was typed
  // stays. The next field takes it and clears it.
  bool editRetypeReplaces = false;
  // The next field holds "?" marks where the operator's own part goes (a shipped contest
  // exchange, "599 ??"): a character typed on a mark takes the place of the marks that
  // stand together there, so that a part shorter than its marks leaves none behind. Started
  // on the first mark (editStartAt), behind a word of its own, the field takes that word
  // typed again there as the start of the whole text typed anew ("599 CT" over "599 ??" is
  // "599 CT"). The next field takes it and clears it.
  bool editTypeOverMarks = false;

  // The fields being edited, while EDITFIELD runs: fieldDepth counts them (a box opened
  // from a field edits one inside it), and fieldTyped tells whether the operator has typed
  // in the innermost one (a character, a deletion, a cut or a paste, whatever text that
  // left); after a field it tells that of the field just left. A text put into untypedText
  // while nothing is typed there (the default report of the rig's new mode) takes the place
  // of the innermost field's text, on the screen and in what the field gives back; once the
  // operator has typed, it is dropped.
  int fieldDepth = 0;
  bool fieldTyped = false;
  std::optional<std::string> untypedText;

  bool insertMode = false;      // kept from one field to the next
  bool cursorFrozen = false;    // the editor leaves the console cursor alone
  // Set by the Edit menu (or a multi-line paste): the next EDITFIELD copies, cuts or
  // pastes before it reads a key.
  bool pendingCopy = false;
  bool pendingCut = false;
  bool pendingPaste = false;
  std::string pasteRemainder;   // lines of a paste not yet placed
  bool pasteContinues = false;  // the next field pastes the next line
  bool mouseButtonDown = false;
  bool scrollLockOn = false;    // Scroll Lock at the last character key
  int editorCursorColumn = 0;   // column where the editor last put the cursor; 0 = forgotten
  std::optional<LineBlock> lineBlock;

  // LISTKEY: the list row clicked last (0 none); a second click on it is Enter.
  int listClickRow = 0;
};
inline EditorState editor;

// ---- Colour scheme and the remembered answers of the boxes --------------------------------
// The ColourScheme: mainColor and boxColor are "Color1" and "Color2"; the others follow
// from them by DERIVECOLORSCHEME (shell/colours.h). Console attributes (background * 16 +
// foreground).
struct Colours {
  std::int16_t mainColor = 31;
  std::int16_t boxColor = 159;
  std::int16_t mainForeground = 15;
  std::int16_t mainBackground = 1;
  std::int16_t boxForeground = 15;
  std::int16_t boxBackground = 9;
  std::int16_t editColor = 15;         // a field while it is edited
  std::int16_t highlightColor = 79;    // alarms, selections, out-of-band notes
  std::int16_t warningColor = 12;
  std::int16_t noticeColor = 14;
  std::int16_t statusBarColor = 112;
  std::int16_t mainColorCopyA = 31;
  std::int16_t mainColorCopyB = 31;
};
inline Colours colours;

// ASKDATERANGE's last start and end dates as typed (display form, upper case; empty at
// start) and ASKPARTIALCALL's last partial callsign.
struct Answers {
  std::string lastRangeStartDate;
  std::string lastRangeEndDate;
  std::string lastPartialCall;
};
inline Answers answers;

// Back to the state of a program that has read no settings and shown no screen.
void resetState();

}  // namespace zol::shell
