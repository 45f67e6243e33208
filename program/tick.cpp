#include "program/tick.h"

#include <cmath>
#include <string>

#include "cluster/cluster.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/logscreen.h"
#include "logscreen/panels.h"
#include "logscreen/saveqso.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "platform/files/files.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/state.h"
#include "station/station.h"
#include "logscreen/state.h"
#include "cluster/state.h"
#include "program/state.h"

namespace zol::program {

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr std::size_t SPOT_PIECE = 78;


void serviceLink() {
  shell::loop.terminalBusy = -1;
  cluster::DATATERMINAL();
  shell::loop.terminalBusy = 0;
}

void writeSpeed() {
  MHPRNTNT(STR(static_cast<int>(station::keyer.KeyerSpeed)) + " WPM ", 34, 73, 0);
}

// ---- keyer speed ----
// A memory's speed shows once it has gone out this long (a short memory is over before):
// the tick looks at the time on its passes, and nothing stands still meanwhile.
constexpr std::int64_t SPEED_SHOWN_AFTER_MS = 1500;

void keyerSpeed() {
  station::WINKEYTAKESTATUS();
  const bool speedDue = Tick.wpmDueMs >= 0;  // a memory goes out, its speed not yet shown
  if (!station::keyer.winKeyBusy) {
    Tick.wpmDueMs = -1;
    // The memory is over: its line is the header's again, whether its speed showed or not.
    if (Tick.wpmShown || speedDue) {
      Tick.wpmShown = false;
      logscreen::DRAWLOGHEADER();
    }
    return;
  }
  if (!Tick.wpmShown) {
    const std::int64_t now = ConsoleMillis();
    if (!speedDue) Tick.wpmDueMs = now + SPEED_SHOWN_AFTER_MS;
    if (now < Tick.wpmDueMs) return;
    Tick.wpmDueMs = -1;
    writeSpeed();
    Tick.wpmShown = true;
  }
  if (station::keyer.WinKeyNewSpeed) {
    writeSpeed();
    station::wkWpm(station::keyer.KeyerSpeed);
    station::keyer.WinKeyNewSpeed = 0;
  }
}

// ---- phase 0: the spots file of an outside cluster program ----
void spotsFile() {
  const std::string path = programFolder() + "SPOTS.TXT";
  if (!Tick.spotsFirstUse) {
    Tick.spotsFirstUse = true;
    const std::string outgoing = programFolder() + "OUTGOING.TXT";
    // Spots of an earlier session are not shown or sent again: a file that cannot be
    // removed is read from its end, and spots to send are appended after the old ones.
    if (MHFILEEXISTS(outgoing) && !fs::removeFile(outgoing)) {
      // The outside program takes the old lines as it did before.
    }
    const bool spotsGone = !MHFILEEXISTS(path) || fs::removeFile(path);
    const int number = FREEFILE();
    if (number > 0 && OPENRANDOM(number, path, 1, true)) Tick.spotsFile = number;
    Tick.spotsPosition = 0;
    if (!spotsGone && Tick.spotsFile > 0) Tick.spotsPosition = RANDOMFILE(Tick.spotsFile)->size();
  }
  fs::RandomFile* file = Tick.spotsFile > 0 ? RANDOMFILE(Tick.spotsFile) : nullptr;
  if (!file) return;
  const std::int64_t size = file->size();
  // The outside program started the file afresh: read it from its beginning again.
  if (size < Tick.spotsPosition) Tick.spotsPosition = 0;
  // Only whole pieces: a line still being written is read once it is complete.
  if (size - Tick.spotsPosition < static_cast<std::int64_t>(SPOT_PIECE)) return;
  std::string piece;
  if (!file->readBytes(Tick.spotsPosition + 1, SPOT_PIECE, piece)) return;
  Tick.spotsPosition += static_cast<std::int64_t>(SPOT_PIECE);
  piece.resize(SPOT_PIECE, ' ');
  piece[SPOT_PIECE - 2] = '\r';
  piece[SPOT_PIECE - 1] = '\n';
  cluster::spots.SpotsLine = piece;
}

// ---- phase 1: link service and WWV line ----
void linkAndWwv() {
  cluster::flushSpotListWhenDue();
  if (shell::loop.ScreenState != shell::SCREEN_LOGGING && shell::loop.ScreenState != shell::SCREEN_EDIT_BY_CALL) shell::loop.clusterOffScreen = 0;
  if (cluster::clusterLinkOn() && shell::loop.ScreenState != shell::SCREEN_DATA_TERMINAL) serviceLink();
  // The logging screen's bottom line says whether the link is down.
  if (shell::loop.ScreenState == shell::SCREEN_LOGGING && shell::loop.loggingScreenShown &&
      !shell::qsoEdit.editInProgress && !shell::loop.LabelPrinting && logscreen::linkStatusChanged())
    logscreen::DRAWLINKSTATUS();
  if (cluster::settings.WwvInfo && cluster::spots.WwvPending && shell::loop.ScreenState == shell::SCREEN_LOGGING && !shell::loop.contestMode) {
    cluster::spots.WwvPending = 0;
    if (!TRIM(cluster::spots.WwvLine).empty()) {
      MHPRNTNT(std::string(80, ' '), 1, 1, shell::colours.boxColor);
      MHPRNTNT(cluster::spots.WwvLine, 1, 2, shell::colours.boxColor);
    }
  }
}

// ---- phase 2: rig poll ----
void rigPoll() {
  // While a QSO is saved, checked or looked up (a question of the save may wait on the
  // screen with the tick going on), the rig's frequency is not written into it.
  if (!station::devices.RigOn || !shell::settings.autoLogging || shell::loop.rigOffScreen || shell::loop.ScreenBusy ||
      station::rig.ManualPolling || station::rig.RigPortUnavailable)
    return;
  if (station::rig.KachinaRig) station::POLLKACHINA();
  else if (station::rig.PegasusRig) station::POLLPEGASUS();
  else station::POLLRIG();
}

// ---- phase 3: identification timer, spot line, rig status ----
void idTimer() {
  if (!shell::settings.IdTimerStartRequest && !shell::settings.IdTimerRunning) return;
  const bool shortTimer = shell::settings.ShortIdTime != 0;
  const double startInterval = shortTimer ? 0.00347 : 0.00693;
  const double afterAlarmInterval = shortTimer ? 0.00382 : 0.00729;
  const double alarmInterval = idAlarmSeconds() / SECONDS_PER_DAY;
  const double now = NOW();
  std::string text;
  int colour = shell::colours.mainColor;
  if (shell::settings.IdTimerStartRequest && !shell::settings.IdTimerRunning) {
    shell::settings.IdTimerStartRequest = 0;
    text = std::string(16, ' ');
    colour = shell::colours.mainColorCopyB;
    Tick.clockCountdown = 0;
  } else if (shell::settings.IdTimerStartRequest) {
    shell::settings.IdTimerStartRequest = 0;
    Tick.idDisplayUntil = now;
    Tick.idAlarm = now + alarmInterval;
    Tick.idReference = Tick.lastReading + startInterval;
    text = shortTimer ? " ID TIMER 05:00  " : " ID TIMER 10:00  ";
    Tick.clockCountdown = 0;
  } else if (now > Tick.idAlarm) {
    ConsoleToForeGround(-1);
    ConsoleTopMost(-1);
    // A terminal window cannot be brought forward by the program in it; its bell makes
    // most terminals mark the window or tab instead (rung once, with or without sound).
    if (PLAYWAV(programFolder() + "WAV/IDENTIFY.WAV", shell::settings.SoundsOn) != Heard::Bell) ConsoleBeep();
    Tick.idDisplayUntil = now + 30.0 / SECONDS_PER_DAY;
    Tick.idAlarm = now + alarmInterval;
    Tick.idReference = Tick.lastReading + afterAlarmInterval;
    ConsoleTopMost(0);
    text = std::string(" ") + '\xAE' + "< IDENTIFY >" + '\xAF' + " ";
    colour = shell::colours.highlightColor;
    Tick.clockCountdown = 0;
  } else if (now > Tick.idDisplayUntil) {
    const std::string shown = TIMEFORMAT(SERIALTOTIME(std::fabs(Tick.lastReading - Tick.idReference)));
    text = " ID TIME: " + RIGHT(shown, 5) + " ";
  }
  if (shell::loop.ScreenState == shell::SCREEN_LOGGING && Tick.clockCountdown == 0 && !text.empty()) MHPRNTNT(text, 4, 30, colour);
}

void spotLine() {
  const bool spotCondition = (shell::loop.ScreenState <= shell::SCREEN_LOGGING || shell::loop.ScreenState == shell::SCREEN_SPOT_WINDOW) && !shell::loop.ScreenBusy &&
                             !shell::loop.clusterOffScreen;
  // The grid of the last spot, where the bottom window shows it (the last DX spot; not in
  // the spot window, which shows the highlighted spot's grid there).
  const bool gridShown = cluster::spots.SpotGridAllowed || (cluster::spots.SpotGridDrawn && shell::settings.BottomWindowMode == 2);
  if (gridShown && spotCondition && shell::settings.BottomWindowMode != 4 && shell::loop.dxccNeededPending &&
      !TRIM(cluster::spots.LastSpotEntity).empty()) {
    cluster::SHOWDXCCNEEDED(cluster::spots.LastSpotEntity);
    shell::loop.dxccNeededPending = 0;
  }
  if (!spotCondition || !cluster::spots.NewSpot || cluster::spots.NewSpotShown == cluster::spots.NewSpot || shell::loop.LabelPrinting)
    return;
  const std::string& frequency = cluster::spots.LastSpotFrequency;
  const std::string text = " WORK " + TRIM(MID(cluster::spots.LastSpotRecord, 11, 10)) + ", " + frequency +
                           (frequency.size() > 3 ? " MHz.     " : " Mtrs     ");
  cluster::spots.NewSpotShown = cluster::spots.NewSpot;
  // In a contest with its needed multipliers below (bottom window 4) every row above the
  // bottom line has its own text (the rate block's DXCC line, the beam heading): the spot
  // goes to the line under the status line, in its colour.
  const bool contestBottom = shell::settings.BottomWindowMode == 4 && shell::loop.contestMode &&
                             shell::loop.ScreenState != shell::SCREEN_SPOT_WINDOW;
  // Over the award grid (bottom window 4) the line takes the screen's own colour; the spot
  // window keeps the box colour whatever the bottom window shows.
  const bool overGrid = shell::settings.BottomWindowMode == 4 && !contestBottom &&
                        shell::loop.ScreenState != shell::SCREEN_SPOT_WINDOW;
  int colour = overGrid ? shell::colours.mainColor : shell::colours.boxColor;
  if (cluster::spots.LastSpotAlarm) {
    cluster::spots.LastSpotAlarm = 0;
    colour = shell::colours.highlightColor;
  } else if (cluster::CLUSTERFILTERACTIVE()) {
    colour = shell::colours.highlightColor;
  }
  int row = 27;
  if (shell::loop.ScreenState == shell::SCREEN_SPOT_WINDOW) {
    row = 26;
  } else if (contestBottom) {
    row = logscreen::BOTTOM_LINE_ROW;
  } else {
    if (shell::settings.BottomWindowMode == 5 || shell::settings.BottomWindowMode == 6) row = 20;
    else if (shell::settings.BottomWindowMode == 4) row = 11;
    if (shell::loop.ScreenState > shell::SCREEN_LOGGING) row += 2;
  }
  // A long call and frequency are cut at the screen's edge, not run on into the next row.
  MHPRNTNT(LEFT(text, 80 - 51 + 1), row, 51, colour);
  MHPRNTNT(shell::settings.BottomWindowMode == 4 ? "<F11> " : " <F11> ", row, 74, colour);
}

void rigStatus() {
  if (!shell::loop.loggingScreenShown || shell::loop.LabelPrinting || !station::devices.RigOn || !shell::settings.autoLogging || station::rig.ManualPolling ||
      shell::loop.ScreenState != shell::SCREEN_LOGGING)
    return;
  if (shell::editor.ActionCode == 8 || shell::editor.ActionCode == 9) {
    MHPRNTNT(" Rig FREQ/MODE set: ", 11, 26, 0);
    Tick.rigLabelShown = true;
  } else if (Tick.rigLabelShown) {
    MHPRNTNT(std::string(22, '\xC4'), 11, 26, 0);
    Tick.rigLabelShown = false;
  }
  if (station::rig.RigIdNumber > 0 && !station::rig.RigPortUnavailable) {
    if (station::rig.RigTransmitting) MHPRNTNT("ON AIR", 12, 27, shell::colours.warningColor);
    else if (MID(station::rig.RigLastStatus, 33, 1) == "1") MHPRNTNT("SPLIT ", 12, 27, shell::colours.mainColor);
    else MHPRNTNT(station::rig.ReceiveVfoText + " ", 12, 27, shell::colours.mainColorCopyA);
    MHPRNTNT("   " + station::rig.OtherVfoLetter + ": " + station::rig.OtherVfoFrequency + " ", 12, 33, shell::colours.mainColor);
  }
}

// ---- phase 4: band output, antenna switch, band plan ----
void bandPlan() {
  const std::size_t station = station::devices.CurrentStation == 2 ? 2 : 1;
  const QsoRecord& qso = logbook::screenQso();
  if (station::devices.AntennaPort[station] > 0 && !shell::loop.LabelPrinting) {
    station::BANDOUTPUT(qso.get(qso::frequency));
    if (shell::settings.autoLogging && shell::loop.ScreenState == shell::SCREEN_LOGGING && station::rig.AntennaSwitchText != Tick.lastAntennaShown) {
      Tick.lastAntennaShown = station::rig.AntennaSwitchText;
      MHPRNTNT(" Antenna Switch:" + station::rig.AntennaSwitchText + " ", 13, 26, 0);
    }
  }
  if (shell::loop.ScreenState > shell::SCREEN_LOGGING || !shell::settings.autoLogging || shell::loop.LabelPrinting) return;
  const std::string frequency = qso.get(qso::frequency);
  const bool seen = std::string(qso.raw(qso::frequency)) == shell::loop.planFrequency &&
                    std::string(qso.raw(qso::mode)) == shell::loop.planMode;
  // Whatever the frequency, it is what was seen last: coming back to a frequency after a
  // short or empty one looks its band plan up again.
  shell::loop.planFrequency = std::string(qso.raw(qso::frequency));
  shell::loop.planMode = std::string(qso.raw(qso::mode));
  if (frequency.size() > 3 && frequencyValue(frequency) > 0) {
    if (!seen) {
      GETPLAN(shell::settings.BandplanRegion, frequency, Tick.bandPlanText, Tick.bandPlanMode);
      if (shell::settings.AwardView >= 1 && shell::settings.AwardView <= 4 && shell::settings.BottomWindowMode < 4)
        logscreen::BANDSTATUSCOLOR();
      if (shell::settings.AutoModeSet == 1 && Tick.bandPlanMode != Tick.lastBandPlanModeApplied && Tick.bandPlanMode.size() > 1) {
        // A mode the operator has typed in the MODE field goes into the QSO when the field
        // is left: the segment's mode goes neither over it nor to the rig, and the reports
        // stay those of the mode typed. The segment counts as entered all the same, so that
        // its mode does not replace the one chosen there later on. A MODE field the cursor
        // merely rests in shows the segment's mode, as the QSO takes it.
        if (!logscreen::operatorTypedIn(9)) {
          std::string mode = Tick.bandPlanMode;
          logscreen::PUTMODE(mode);
          MHPRNTNT(std::string(qso.raw(qso::mode)) + std::string(qso.raw(qso::modeExt)), 13, 8, 0);
          // Without a rig the step goes on at once: nothing is sent that could want time.
          if (!Tick.lastBandPlanModeApplied.empty() || !station::devices.RigOn) station::SETRIGMODE(Tick.bandPlanMode);
          defaultReportsBesideTheField(-1);
        }
        Tick.lastBandPlanModeApplied = Tick.bandPlanMode;
      }
    }
  } else {
    Tick.bandPlanText.clear();
  }
  if (Tick.bandPlanText != Tick.lastBandPlanShown) {
    int colour = 0;
    if (UCASE(Tick.bandPlanText).find("OUT OF BAND") != std::string::npos) {
      if (shell::settings.PromptFreq) {
        PLAYWAV(programFolder() + "WAV/BLEEP.WAV", shell::settings.SoundsOn);
        colour = shell::colours.highlightColor;
      } else {
        Tick.bandPlanText.clear();
      }
    }
    MHPRNTNT(std::string(23, ' '), 14, 26, shell::colours.mainColor);
    MHPRNTNT(" " + TRIM(Tick.bandPlanText) + " ", 14, 26, colour);
    Tick.lastBandPlanShown = Tick.bandPlanText;
  }
}

// ---- phase 5: contest band display ----
// The rate in the four columns before "/hr", to their right: a figure of four digits
// keeps off the "/", and a shorter one leaves no digit of a longer one behind.
std::string rateField(const std::string& rate) {
  const std::string figure = TRIM(rate);
  if (figure.size() > 4) return "9999";
  return std::string(4 - figure.size(), ' ') + figure;
}

void bandDisplay() {
  if (!shell::loop.loggingScreenShown) return;
  const QsoRecord& qso = logbook::screenQso();
  if (shell::loop.ScreenState <= shell::SCREEN_LOGGING && (std::string(qso.raw(qso::mode)) != shell::loop.bandMode ||
                                        std::string(qso.raw(qso::frequency)) != shell::loop.bandFrequency)) {
    shell::loop.bandFrequency = std::string(qso.raw(qso::frequency));
    shell::loop.bandMode = std::string(qso.raw(qso::mode));
    const BandInfo band = GETBAND(qso.get(qso::frequency), qso.fullMode());
    if (shell::loop.contestMode) {
      if (band.bandName == "??") MHPRNTNT(" FREQUENCY UNKNOWN ", 11, 7, shell::colours.boxColor);
      else if (band.modeCode == "??") MHPRNTNT("   MODE UNKNOWN    ", 11, 7, shell::colours.boxColor);
      else MHPRNTNT(std::string(19, '\xC4'), 11, 7, shell::colours.mainColor);
      // Bands from 220 MHz up are named in MHz, the others in metres (160 m too).
      const std::string unit = VAL(band.bandName) > 150 && frequencyValue(qso.get(qso::frequency)) > 150 ? " MHz " : " Meter ";
      if (band.bandNumber != Tick.lastBandCodeShown) {
        contest::SHOWNEEDEDMULTS();
        if (Tick.lastBandCodeShown != 0) logscreen::screen.BandChanged = true;
        Tick.lastBandCodeShown = band.bandNumber;
      }
      MHPRNTNT(LEFT(band.bandName + unit + band.modeCode + std::string(10, ' '), 20), 12, 58, shell::colours.boxColor);
    }
  }
  if (shell::loop.contestMode && shell::loop.ScreenState == shell::SCREEN_LOGGING && Tick.clockCountdown == 0) {
    // Nothing of a logbook open before shows beside another one.
    logscreen::rateFollowsOpenLogbook();
    MHPRNTNT(PADRIGHT(TIMEFORMAT(SERIALTOTIME(std::fabs(Tick.lastReading - shell::loop.lastQsoTime))), 8), 13, 68,
             shell::colours.boxColor);
    MHPRNTNT(rateField(logscreen::screen.RateText), 14, 69, shell::colours.boxColor);
  }
}

// ---- phase 6: clock ----
void clockPhase() {
  // The reading is taken now, not kept from the last cycle: a clock set elsewhere from a
  // fresh reading (settings read, time difference chosen) must not be moved back by it.
  Tick.previousReading = Tick.lastReading;
  Tick.lastReading = nowToTheSecond();
  // A jump of more than about seven minutes means the system's clock or zone was changed.
  if (shell::settings.AutoUtc && std::fabs(Tick.lastReading - Tick.previousReading) > 0.005) shell::settings.UtcOffsetDays = VAL(GETTIMEZONE()) / 24.0;
  shell::settings.ProgramUtc = Tick.lastReading + shell::settings.UtcOffsetDays;
  if (shell::loop.loggingScreenShown) {
    const std::string date = PADRIGHT(DATEFORMAT(SERIALTODATE(shell::settings.ProgramUtc), shell::settings.DateFormatCode), 11);
    const std::string time = PADRIGHT(TIMEFORMAT(SERIALTOTIME(shell::settings.ProgramUtc)), 8);
    // The clock shows each second: at the busy pace a cycle takes a fraction of a second,
    // and a redraw only every seventh visit let it stand two seconds at a time.
    const bool newSecond = Tick.lastReading != Tick.clockDrawnFor;
    switch (shell::loop.ScreenState) {
      case shell::SCREEN_SPOT_WINDOW:
      case shell::SCREEN_ROTATOR_FROM_SPOTS:
        MHPRNTNT(" " + date + time + " ", 1, 60, shell::colours.statusBarColor);
        break;
      case shell::SCREEN_NET_LIST:
        MHPRNTNT(time, 29, 45, 0);
        break;
      case shell::SCREEN_DATA_TERMINAL:
        if (++Tick.clockCountdown > 5 || newSecond) {
          Tick.clockCountdown = 0;
          Tick.clockDrawnFor = Tick.lastReading;
          MHPRNTNT(date + time, 1, 61, 0);
          if (shell::loop.isNt) CursorOn();
        }
        break;
      default:
        if (Tick.clockCountdown > 5 || newSecond) {
          Tick.clockCountdown = 0;
          Tick.clockDrawnFor = Tick.lastReading;
          const std::string local = LEFT(TIMEFORMAT(SERIALTOTIME(Tick.lastReading)), 5);
          MHPRNTNT(" " + date + time + "z (" + local + ") ", 2, 51, 0);
          if (shell::loop.isNt) CursorOn();
        } else if (shell::loop.isNt) {
          ++Tick.clockCountdown;
        } else {
          Tick.clockCountdown = 6;
        }
        break;
    }
  }
  if (!shell::loop.isNt && ConsoleisForeground()) ScreenPageCopy(1, 2);
}

void runPhase(int phase) {
  switch (phase) {
    case 0: spotsFile(); break;
    case 1: linkAndWwv(); break;
    case 2: rigPoll(); break;
    case 3:
      idTimer();
      spotLine();
      rigStatus();
      break;
    case 4: bandPlan(); break;
    case 5: bandDisplay(); break;
    default: clockPhase(); break;
  }
}

}  // namespace

int idAlarmSeconds() { return shell::settings.ShortIdTime ? 270 : 570; }

void defaultReportsBesideTheField(int force) {
  auto& s = logscreen::screen;
  shell::EditorState& editor = shell::editor;
  // The report the cursor is in. What the operator has typed there so far is typed; a
  // report left as it was takes the new default there too, and the field being edited
  // shows it at once. Under a box opened from
  // it (a field of its own inside) the report cannot be given a text: it stays as it is.
  const bool inReport = s.ReportEditDepth > 0 && editor.fieldDepth >= s.ReportEditDepth;
  const bool innermost = inReport && editor.fieldDepth == s.ReportEditDepth;
  const bool sentEdited = inReport && s.ReportEditIsSent;
  const bool rcvdEdited = inReport && !s.ReportEditIsSent;
  const bool typedThere = !innermost || editor.fieldTyped;
  const bool sentTyped = s.SentReportTyped, rcvdTyped = s.RcvdReportTyped;
  s.SentReportTyped = sentTyped || (sentEdited && typedThere);
  s.RcvdReportTyped = rcvdTyped || (rcvdEdited && typedThere);
  logscreen::DEFAULTREPORTS(force);
  s.SentReportTyped = sentTyped;
  s.RcvdReportTyped = rcvdTyped;
  if ((sentEdited || rcvdEdited) && !typedThere)
    editor.untypedText = RTRIM(logbook::screenRaw(sentEdited ? qso::reportSent : qso::reportRcvd));
}

void BACKGROUNDTICK() {
  if (shell::loop.quitFlag) {
    if (Tick.spotsFile > 0) {
      CLOSEFILE(Tick.spotsFile);
      Tick.spotsFile = 0;
    }
    return;
  }
  if (shell::loop.tickHoldOff > 0) {
    Tick.phase = 7;
    Tick.lastBandPlanShown = "~";
    Tick.lastAntennaShown = "~";
    shell::forgetSeenFrequency();
    --shell::loop.tickHoldOff;
    Tick.clockCountdown = 250;
    return;
  }
  if (Tick.lastReading <= 0) Tick.lastReading = nowToTheSecond();
  keyerSpeed();
  // A command a mode change left for later goes out once its time has come; not while a
  // screen has the rig's port to itself.
  if (!shell::loop.tickBusy) station::sendRigCommandDue();

  if (shell::loop.fullScreenMenu || shell::loop.tickBusy) {
    // A viewer or browser that could not show what it was handed is told over the screen
    // of the routine that owns it (drawn: it waits for keys).
    tellWhatOpened();
    if (cluster::clusterLinkOn() && shell::loop.ScreenState != shell::SCREEN_DATA_TERMINAL) {
      shell::loop.tickHoldOff = 25;
      serviceLink();
    }
    return;
  }

  if (shell::loop.ScreenState == Tick.lastScreenState) {
    Tick.background = !ConsoleisForeground();
    if (!Tick.background && Tick.previousBackground) shell::loop.bottomWindowRedraw = -1;
    Tick.previousBackground = Tick.background;
  } else {
    Tick.background = false;
    Tick.lastScreenState = shell::loop.ScreenState;
  }

  if (shell::loop.isNt) {
    if (shell::loop.quitFlag) return;
    if (shell::loop.menuRequest && MOUSEABOVEMENU()) {
      VirtualKey(27);
      shell::loop.menuRequest = 0;
      shell::loop.PartialRedraw = true;
    }
  } else if (shell::loop.ScreenState < shell::SCREEN_SEARCH && shell::loop.ScreenState != shell::SCREEN_SPOT_WINDOW && shell::loop.ScreenState != shell::SCREEN_NET_LIST) {
    if (++Tick.blinkCounter > 30) Tick.blinkCounter = 0;
    if (Tick.blinkCounter < 15) {
      CursorOn();
      PLOCATE(CursorRow(), CursorCol());
    } else {
      CursorOff();
    }
  }

  if (++Tick.phase > 6) Tick.phase = cluster::settings.DxTelnetStatus ? 0 : 1;
  // The rig poll keeps its own interval and returns at once when nothing is due: run on
  // every tick, it takes a reply as soon as it is there.
  if (Tick.phase != 2) rigPoll();
  runPhase(Tick.phase);
  // Cluster text the link has brought and not yet worked through is served on every tick
  // until it is done, so that a busy node is kept up with.
  if (Tick.phase != 1 && cluster::linkBacklog() && cluster::clusterLinkOn() &&
      shell::loop.ScreenState != shell::SCREEN_DATA_TERMINAL)
    serviceLink();
  // A viewer or browser that could not show what it was handed is told at the end of a
  // cycle: every phase has drawn its part of the screen by then (the clock last), so that
  // the box does not stand over a screen still being drawn, and gives back all of it.
  if (Tick.phase == 6) tellWhatOpened();
  // What the phases wrote into the field the cursor rests in shows there.
  logscreen::followFieldInEdit();
  shell::loop.tickHoldOff = 0;
}

namespace {

bool tickNeededOften() {
  return station::devices.RigOn || cluster::clusterLinkOn() || station::devices.WinKeyInUse || station::keyer.winKeyBusy ||
         Tick.wpmShown || shell::loop.tickHoldOff > 0 || !shell::loop.isNt || shell::loop.quitFlag;
}

}  // namespace

void timerTick() {
  if (tickNeededOften()) {
    BACKGROUNDTICK();
    return;
  }
  // One cycle, phase 6 last; the clock is drawn at every such visit and shows this second.
  for (int i = 0; i < 7; ++i) {
    if (Tick.phase == 5) {
      Tick.clockCountdown = 6;
      Tick.previousReading = Tick.lastReading;
      Tick.lastReading = nowToTheSecond();
    }
    BACKGROUNDTICK();
    if (Tick.phase == 6 || shell::loop.tickHoldOff > 0) break;
  }
  if (tickNeededOften()) return;  // something the cycle started wants the pace back
  const double secondPart = std::fmod(NOW() * SECONDS_PER_DAY, 1.0);
  TimerDelayNext(static_cast<int>((1.0 - secondPart) * 1000.0) + 5);
}

}  // namespace zol::program
