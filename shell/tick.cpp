/*
 * Runs the program's background work in slices, one slice per timer tick, so no single tick does
 * everything. BACKGROUNDTICK is what TIMERCALLBACK calls; while tickHoldOff is positive it only
 * counts down and resets the remembered screen values, so the first live tick after a hold-off
 * redraws everything. A live tick handles the keyer speed, foreground tracking and cursor blink,
 * then advances Tick.phase and runs that one phase through runPhase. The phases share the Tick
 * state and the shell globals; the clock phase refreshes Tick.lastReading, which the other phases
 * use for elapsed times.
 */
#include "shell/tick.h"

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
#include "logbook/entryhelpers.h"
#include "logbook/logscreen.h"
#include "logbook/panels.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "platform/files/files.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::shell {

namespace {

// Times here are day-fraction serials as NOW returns them, so seconds are divided by this, for
// example 30 seconds is 30/86400 of a day.
constexpr double SECONDS_PER_DAY = 86400.0;
// Fixed size of each piece taken from the spots file; its last two bytes are overwritten with CR
// LF.
constexpr std::size_t SPOT_PIECE = 78;

const QsoRecord& screenQso() { return logbook::QsoBuffer[logbook::screenSlot]; }

bool linkOn() { return DxTelnetStatus != 0 || station::TncOn != 0 || TelnetOn != 0; }

// terminalBusy is -1 only for the duration of the DATATERMINAL call and 0 again afterwards.
void serviceLink() {
  terminalBusy = -1;
  cluster::DATATERMINAL();
  terminalBusy = 0;
}

void writeSpeed() {
  MHPRNTNT(STR(static_cast<int>(station::KeyerSpeed)) + " WPM ", 34, 73, 0);
}

// ---- keyer speed ----
void keyerSpeed() {
  // Speed display logic: the first time the keyer reports busy, wait 1.5 s and show the speed;
  // while it stays busy, redraw the speed and send it to the keyer whenever a new speed is
  // flagged; once it is idle, redraw the log header over the speed.
  station::WINKEYTAKESTATUS();
  if (station::winKeyBusy && !Tick.wpmShown) {
    ConsoleSleep(1500);
    writeSpeed();
    Tick.wpmShown = true;
  }
  if (!Tick.wpmShown) return;
  if (!station::winKeyBusy) {
    Tick.wpmShown = false;
    logbook::DRAWLOGHEADER();
  } else if (station::WinKeyNewSpeed) {
    writeSpeed();
    station::wkWpm(station::KeyerSpeed);
    station::WinKeyNewSpeed = 0;
  }
}

// ---- phase 0: the spots file of an outside cluster program ----
void spotsFile() {
  const std::string path = programFolder() + "SPOTS.TXT";
  // First use only: both files are deleted and SPOTS.TXT is opened anew. Tick.spotsFile is set
  // only if FREEFILE gives a positive number and the open succeeds; otherwise later calls return
  // at the null check.
  if (!Tick.spotsFirstUse) {
    Tick.spotsFirstUse = true;
    const std::string outgoing = programFolder() + "OUTGOING.TXT";
    if (MHFILEEXISTS(outgoing)) fs::removeFile(outgoing);
    if (MHFILEEXISTS(path)) fs::removeFile(path);
    const int number = FREEFILE();
    if (number > 0 && OPENRANDOM(number, path, 1, true)) Tick.spotsFile = number;
    Tick.spotsPosition = 0;
  }
  fs::RandomFile* file = Tick.spotsFile > 0 ? RANDOMFILE(Tick.spotsFile) : nullptr;
  if (!file) return;
  const std::int64_t size = file->size();
  // The outside program started the file afresh: read it from its beginning again.
  if (size < Tick.spotsPosition) Tick.spotsPosition = 0;
  // Only whole pieces: a line still being written is read once it is complete.
  if (size - Tick.spotsPosition < static_cast<std::int64_t>(SPOT_PIECE)) return;
  std::string piece;
  // readBytes takes a 1-based offset: at position 0 it reads bytes 1..78, and the next piece
  // starts at 79.
  if (!file->readBytes(Tick.spotsPosition + 1, SPOT_PIECE, piece)) return;
  Tick.spotsPosition += static_cast<std::int64_t>(SPOT_PIECE);
  // A short read is padded with spaces, and the last two bytes always become CR LF, whatever was
  // read there.
  piece.resize(SPOT_PIECE, ' ');
  piece[SPOT_PIECE - 2] = '\r';
  piece[SPOT_PIECE - 1] = '\n';
  Tick.spotsLine = piece;
}

// ---- phase 1: link service and WWV line ----
void linkAndWwv() {
  // clusterOffScreen is cleared whenever the screen is neither logging nor edit-by-call.
  if (ScreenState != SCREEN_LOGGING && ScreenState != SCREEN_EDIT_BY_CALL) clusterOffScreen = 0;
  if (linkOn() && ScreenState != SCREEN_DATA_TERMINAL) serviceLink();
  // WwvPending is cleared even when the WWV line is blank, so a blank line clears the flag without
  // drawing anything; a non-blank line first blanks row 1 with 80 spaces, then is written at
  // column 2.
  if (WwvInfo && cluster::WwvPending && ScreenState == SCREEN_LOGGING && !contestMode) {
    cluster::WwvPending = 0;
    if (!TRIM(cluster::WwvLine).empty()) {
      MHPRNTNT(std::string(80, ' '), 1, 1, boxColor);
      MHPRNTNT(cluster::WwvLine, 1, 2, boxColor);
    }
  }
}

// ---- phase 2: rig poll ----
void rigPoll() {
  // At most one poll per cycle; the Kachina poll takes precedence over Pegasus, and Pegasus over
  // the generic poll.
  if (!station::RigOn || !autoLogging || rigOffScreen || station::ManualPolling || station::RigPortUnavailable)
    return;
  if (station::KachinaRig) station::POLLKACHINA();
  else if (station::PegasusRig) station::POLLPEGASUS();
  else station::POLLRIG();
}

// ---- phase 3: identification timer, spot line, rig status ----
void idTimer() {
  if (!IdTimerStartRequest && !IdTimerRunning) return;
  const bool shortTimer = ShortIdTime != 0;
  // 0.00347 of a day is about 300 s and 0.00693 about 600 s, in line with the 05:00 and 10:00
  // labels; the after-alarm values come to about 330 s and 630 s.
  const double startInterval = shortTimer ? 0.00347 : 0.00693;
  const double afterAlarmInterval = shortTimer ? 0.00382 : 0.00729;
  const double alarmInterval = idAlarmSeconds() / SECONDS_PER_DAY;
  const double now = NOW();
  std::string text;
  int colour = mainColor;
  // A start request while the timer is not running only blanks the 16-character field.
  if (IdTimerStartRequest && !IdTimerRunning) {
    IdTimerStartRequest = 0;
    text = std::string(16, ' ');
    colour = mainColorCopyB;
    Tick.clockCountdown = 0;
  } else if (IdTimerStartRequest) {
    IdTimerStartRequest = 0;
    Tick.idDisplayUntil = now;
    Tick.idAlarm = now + alarmInterval;
    // The displayed time is |lastReading - idReference|, so it counts down. For example, with the
    // short timer it starts at 300 s, and 60 s later it shows 240 s.
    Tick.idReference = Tick.lastReading + startInterval;
    text = shortTimer ? " ID TIMER 05:00  " : " ID TIMER 10:00  ";
    Tick.clockCountdown = 0;
  } else if (now > Tick.idAlarm) {
    // The console is raised and made topmost for the sound, then topmost is dropped. The identify
    // text stays for 30 s (idDisplayUntil) before the elapsed time returns.
    ConsoleToForeGround(-1);
    ConsoleTopMost(-1);
    PLAYWAV(programFolder() + "WAV/IDENTIFY.WAV", SoundsOn);
    Tick.idDisplayUntil = now + 30.0 / SECONDS_PER_DAY;
    Tick.idAlarm = now + alarmInterval;
    Tick.idReference = Tick.lastReading + afterAlarmInterval;
    ConsoleTopMost(0);
    text = std::string(" ") + '\xAE' + "< IDENTIFY >" + '\xAF' + " ";
    colour = highlightColor;
    Tick.clockCountdown = 0;
  } else if (now > Tick.idDisplayUntil) {
    const std::string shown = TIMEFORMAT(SERIALTOTIME(std::fabs(Tick.lastReading - Tick.idReference)));
    // RIGHT keeps the last five characters of the formatted time.
    text = " ID TIME: " + RIGHT(shown, 5) + " ";
  }
  // Every branch except the elapsed-time one zeroes clockCountdown, so it always draws; the
  // elapsed time draws only when the clock phase has left the countdown at 0.
  if (ScreenState == SCREEN_LOGGING && Tick.clockCountdown == 0 && !text.empty()) MHPRNTNT(text, 4, 30, colour);
}

void spotLine() {
  const bool spotCondition = (ScreenState <= SCREEN_LOGGING || ScreenState == SCREEN_SPOT_WINDOW) && !ScreenBusy &&
                             !clusterOffScreen;
  // The DXCC-needed panel is drawn once per pending flag, and only for a non-blank last-spot
  // entity and with bottom window mode other than 4.
  if (cluster::SpotGridAllowed && spotCondition && BottomWindowMode != 4 && dxccNeededPending &&
      !TRIM(cluster::LastSpotEntity).empty()) {
    cluster::SHOWDXCCNEEDED(cluster::LastSpotEntity);
    dxccNeededPending = 0;
  }
  // NewSpotShown records the spot number already drawn, so each new spot is drawn only once.
  if (!spotCondition || !cluster::NewSpot || cluster::NewSpotShown == cluster::NewSpot || logtools::LabelPrinting)
    return;
  const std::string& frequency = cluster::LastSpotFrequency;
  const std::string text = " WORK " + TRIM(MID(cluster::LastSpotRecord, 11, 10)) + ", " + frequency +
                           (frequency.size() > 3 ? " MHz.     " : " Mtrs     ");
  cluster::NewSpotShown = cluster::NewSpot;
  int colour = BottomWindowMode == 4 ? mainColor : boxColor;
  // A spot alarm is consumed here; either an alarm or an active cluster filter highlights the
  // line.
  if (cluster::LastSpotAlarm) {
    cluster::LastSpotAlarm = 0;
    colour = highlightColor;
  } else if (cluster::CLUSTERFILTERACTIVE()) {
    colour = highlightColor;
  }
  // Row rule: 26 in the spot window; otherwise 27, 20 for modes 5 and 6, 11 for mode 4, plus 2
  // past the logging screen. For example, mode 5 on a later screen gives 22.
  int row = 27;
  if (ScreenState == SCREEN_SPOT_WINDOW) {
    row = 26;
  } else {
    if (BottomWindowMode == 5 || BottomWindowMode == 6) row = 20;
    else if (BottomWindowMode == 4) row = 11;
    if (ScreenState > SCREEN_LOGGING) row += 2;
  }
  MHPRNTNT(text, row, 51, colour);
  MHPRNTNT(BottomWindowMode == 4 ? "<F11> " : " <F11> ", row, 74, colour);
}

void rigStatus() {
  if (!loggingScreenShown || logtools::LabelPrinting || !station::RigOn || !autoLogging || station::ManualPolling ||
      ScreenState != SCREEN_LOGGING)
    return;
  // The label shows while ActionCode is 8 or 9. rigLabelShown makes the overwrite with line
  // characters happen only once after that.
  if (ActionCode == 8 || ActionCode == 9) {
    MHPRNTNT(" Rig FREQ/MODE set: ", 11, 26, 0);
    Tick.rigLabelShown = true;
  } else if (Tick.rigLabelShown) {
    MHPRNTNT(std::string(22, '\xC4'), 11, 26, 0);
    Tick.rigLabelShown = false;
  }
  if (station::RigIdNumber > 0 && !station::RigPortUnavailable) {
    // Precedence: transmitting, then a "1" at character 33 of RigLastStatus, then the receive VFO
    // text.
    if (station::RigTransmitting) MHPRNTNT("ON AIR", 12, 27, warningColor);
    else if (MID(station::RigLastStatus, 33, 1) == "1") MHPRNTNT("SPLIT ", 12, 27, mainColor);
    else MHPRNTNT(station::ReceiveVfoText + " ", 12, 27, mainColorCopyA);
    MHPRNTNT("   " + station::OtherVfoLetter + ": " + station::OtherVfoFrequency + " ", 12, 33, mainColor);
  }
}

// ---- phase 4: band output, antenna switch, band plan ----
void bandPlan() {
  // Any station number other than 2 selects station 1.
  const std::size_t station = station::CurrentStation == 2 ? 2 : 1;
  const QsoRecord& qso = screenQso();
  if (station::AntennaPort[station] > 0 && !logtools::LabelPrinting) {
    station::BANDOUTPUT(qso.get(qso::frequency));
    // The antenna text is redrawn only when it changes; the hold-off's "~" forces a redraw.
    if (autoLogging && ScreenState == SCREEN_LOGGING && station::AntennaSwitchText != Tick.lastAntennaShown) {
      Tick.lastAntennaShown = station::AntennaSwitchText;
      MHPRNTNT(" Antenna Switch:" + station::AntennaSwitchText + " ", 13, 26, 0);
    }
  }
  if (ScreenState > SCREEN_LOGGING || !autoLogging || logtools::LabelPrinting) return;
  const std::string frequency = qso.get(qso::frequency);
  if (frequency.size() > 3 && VAL(frequency) > 0) {
    // GETPLAN runs only when the raw frequency or mode differs from the last seen one;
    // forgetSeenFrequency clears these to force it.
    if (std::string(qso.raw(qso::frequency)) != Tick.planFrequency ||
        std::string(qso.raw(qso::mode)) != Tick.planMode) {
      Tick.planFrequency = std::string(qso.raw(qso::frequency));
      Tick.planMode = std::string(qso.raw(qso::mode));
      GETPLAN(BandplanRegion, frequency, Tick.bandPlanText, Tick.bandPlanMode);
      if (AwardView >= 1 && AwardView <= 4 && BottomWindowMode < 4) {
        const BandInfo band = GETBAND(frequency, qso.get(qso::mode));
        logbook::BANDSTATUSCOLOR(band);
      }
      // A band-plan mode is applied only when AutoModeSet is 1, the mode differs from the last one
      // applied, and it is longer than one character.
      if (AutoModeSet == 1 && Tick.bandPlanMode != Tick.lastBandPlanModeApplied && Tick.bandPlanMode.size() > 1) {
        std::string mode = Tick.bandPlanMode;
        logbook::PUTMODE(mode);
        MHPRNTNT(std::string(qso.raw(qso::mode)) + std::string(qso.raw(qso::modeExt)), 13, 8, 0);
        // The rig mode is left untouched on the first application while the rig is on; it is set
        // on later changes, or whenever the rig is off.
        if (!Tick.lastBandPlanModeApplied.empty() || !station::RigOn) {
          station::SETRIGMODE(Tick.bandPlanMode);
          if (!station::RigOn) ConsoleSleep(500);
        }
        Tick.lastBandPlanModeApplied = Tick.bandPlanMode;
        logbook::DEFAULTREPORTS(-1);
      }
    }
  } else {
    Tick.bandPlanText.clear();
  }
  // The plan line is redrawn only on change; the "~" from the hold-off always differs.
  if (Tick.bandPlanText != Tick.lastBandPlanShown) {
    int colour = 0;
    if (UCASE(Tick.bandPlanText).find("OUT OF BAND") != std::string::npos) {
      // With PromptFreq the out-of-band text bleeps and is highlighted; without it, the text is
      // cleared, so an empty line is drawn.
      if (PromptFreq) {
        PLAYWAV(programFolder() + "WAV/BLEEP.WAV", SoundsOn);
        colour = highlightColor;
      } else {
        Tick.bandPlanText.clear();
      }
    }
    MHPRNTNT(std::string(23, ' '), 14, 26, mainColor);
    MHPRNTNT(" " + TRIM(Tick.bandPlanText) + " ", 14, 26, colour);
    Tick.lastBandPlanShown = Tick.bandPlanText;
  }
}

// ---- phase 5: contest band display ----
void bandDisplay() {
  if (!loggingScreenShown) return;
  const QsoRecord& qso = screenQso();
  // Band and mode are recomputed only on the logging screen or lower, and only when the raw mode
  // or frequency has changed.
  if (ScreenState <= SCREEN_LOGGING && (std::string(qso.raw(qso::mode)) != Tick.bandMode ||
                                        std::string(qso.raw(qso::frequency)) != Tick.bandFrequency)) {
    Tick.bandFrequency = std::string(qso.raw(qso::frequency));
    Tick.bandMode = std::string(qso.raw(qso::mode));
    const BandInfo band = GETBAND(qso.get(qso::frequency), qso.fullMode());
    if (contestMode) {
      if (band.bandName == "??") MHPRNTNT(" FREQUENCY UNKNOWN ", 11, 7, boxColor);
      else if (band.modeCode == "??") MHPRNTNT("   MODE UNKNOWN    ", 11, 7, boxColor);
      else MHPRNTNT(std::string(19, '\xC4'), 11, 7, mainColor);
      // A band name worth more than 150 is labelled in MHz, for example "432"; "20" is labelled in
      // Meter.
      const std::string unit = VAL(band.bandName) > 150 ? " MHz " : " Meter ";
      // Needed multipliers are shown again only when the band number changes.
      if (band.bandNumber != Tick.lastBandCodeShown) {
        contest::SHOWNEEDEDMULTS();
        Tick.lastBandCodeShown = band.bandNumber;
      }
      MHPRNTNT(LEFT(band.bandName + unit + band.modeCode + std::string(10, ' '), 20), 12, 58, boxColor);
    }
  }
  // The time since the last QSO is drawn only when clockCountdown is 0, which happens right after
  // the clock phase draws.
  if (contestMode && ScreenState == SCREEN_LOGGING && Tick.clockCountdown == 0) {
    MHPRNTNT(PADRIGHT(TIMEFORMAT(SERIALTOTIME(std::fabs(Tick.lastReading - lastQsoTime))), 8), 13, 68,
             boxColor);
    MHPRNTNT(logbook::RateText, 14, 69, boxColor);
  }
}

// ---- phase 6: clock ----
void clockPhase() {
  // UtcOffsetDays is in days, so the UTC serial is a plain sum.
  ProgramUtc = Tick.lastReading + UtcOffsetDays;
  if (loggingScreenShown) {
    const std::string date = PADRIGHT(DATEFORMAT(SERIALTODATE(ProgramUtc), DateFormatCode), 11);
    const std::string time = PADRIGHT(TIMEFORMAT(SERIALTOTIME(ProgramUtc)), 8);
    switch (ScreenState) {
      case SCREEN_SPOT_WINDOW:
      case SCREEN_ROTATOR_FROM_SPOTS:
        MHPRNTNT(" " + date + time + " ", 1, 60, statusBarColor);
        break;
      case SCREEN_NET_LIST:
        MHPRNTNT(time, 29, 45, 0);
        break;
      case SCREEN_DATA_TERMINAL:
        // The data terminal clock draws on every sixth clock phase.
        if (++Tick.clockCountdown > 5) {
          Tick.clockCountdown = 0;
          MHPRNTNT(date + time, 1, 61, 0);
          if (isNt) CursorOn();
        }
        break;
      default:
        // Default screens: on NT the countdown climbs by 1 each clock phase and draws after
        // passing 5; otherwise it is set to 6, so the clock draws on every other clock phase. The
        // 250 set during a hold-off makes the first clock phase draw at once.
        if (Tick.clockCountdown > 5) {
          Tick.clockCountdown = 0;
          const std::string local = LEFT(TIMEFORMAT(SERIALTOTIME(Tick.lastReading)), 5);
          MHPRNTNT(" " + date + time + "z (" + local + ") ", 2, 51, 0);
          if (isNt) CursorOn();
        } else if (isNt) {
          ++Tick.clockCountdown;
        } else {
          Tick.clockCountdown = 6;
        }
        break;
    }
  }
  if (!isNt && ConsoleisForeground()) ScreenPageCopy(1, 2);
  // A jump of more than 0.005 day (432 s) between clock phases reloads the time zone in hours; for
  // example "2" gives 2/24 day.
  if (AutoUtc && std::fabs(Tick.lastReading - Tick.previousReading) > 0.005) UtcOffsetDays = VAL(GETTIMEZONE()) / 24.0;
  Tick.previousReading = Tick.lastReading;
  // lastReading changes only here and on a zero reading, so the other phases use a reading up to
  // one cycle old.
  Tick.lastReading = NOW();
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
    // Phase 6, and any other value, runs the clock.
    default: clockPhase(); break;
  }
}

}  // namespace

int idAlarmSeconds() { return ShortIdTime ? 270 : 570; }

void forgetSeenFrequency() {
  Tick.planFrequency.clear();
  Tick.planMode.clear();
  Tick.bandFrequency.clear();
  Tick.bandMode.clear();
}

void TIMERON() {
  // Ten hold-off ticks pass before the first live tick.
  tickHoldOff = 10;
  OnTimer(-20, TIMERCALLBACK);
}

void TIMEROFF() {
  tickHoldOff = 25;
  OnTimer(0, TIMERCALLBACK);
}

std::int32_t TIMERCALLBACK(std::int32_t) {
  BACKGROUNDTICK();
  return 0;
}

void BACKGROUNDTICK() {
  // Once quitting, each tick closes the spots file if it is still open and does nothing else.
  if (quitFlag) {
    if (Tick.spotsFile > 0) {
      CLOSEFILE(Tick.spotsFile);
      Tick.spotsFile = 0;
    }
    return;
  }
  if (tickHoldOff > 0) {
    // Phase 7 makes the next increment wrap to the start of the cycle. The "~" values and the
    // forgotten frequency make every watched display redraw once the tick is live again.
    Tick.phase = 7;
    Tick.lastBandPlanShown = "~";
    Tick.lastAntennaShown = "~";
    forgetSeenFrequency();
    --tickHoldOff;
    Tick.clockCountdown = 250;
    return;
  }
  if (Tick.lastReading <= 0) Tick.lastReading = NOW();
  keyerSpeed();

  if (fullScreenMenu) {
    if (linkOn() && ScreenState != SCREEN_DATA_TERMINAL) {
      // Re-arming the hold-off to 25 makes the following 25 ticks hold-off ticks, so under a
      // full-screen menu the link is serviced once every 26 ticks.
      tickHoldOff = 25;
      serviceLink();
    }
    return;
  }

  // The foreground state is tracked only while the screen stays the same; coming back to the
  // foreground requests a redraw of the bottom window.
  if (ScreenState == Tick.lastScreenState) {
    Tick.background = !ConsoleisForeground();
    if (!Tick.background && Tick.previousBackground) bottomWindowRedraw = -1;
    Tick.previousBackground = Tick.background;
  } else {
    Tick.background = false;
    Tick.lastScreenState = ScreenState;
  }

  if (isNt) {
    if (quitFlag) return;
    if (menuRequest && MOUSEABOVEMENU()) {
      // Sends Escape (key code 27) to close the menu under the mouse.
      VirtualKey(27);
      menuRequest = 0;
      logbook::PartialRedraw = true;
    }
  } else if (ScreenState < SCREEN_SEARCH && ScreenState != SCREEN_SPOT_WINDOW && ScreenState != SCREEN_NET_LIST) {
    // The counter runs 1..30 and then 0; the cursor is on below 15 and off otherwise.
    if (++Tick.blinkCounter > 30) Tick.blinkCounter = 0;
    if (Tick.blinkCounter < 15) {
      CursorOn();
      PLOCATE(CursorRow(), CursorCol());
    } else {
      CursorOff();
    }
  }

  // A cycle covers phases 1..6, plus phase 0 while DxTelnetStatus is nonzero.
  if (++Tick.phase > 6) Tick.phase = DxTelnetStatus ? 0 : 1;
  runPhase(Tick.phase);
  tickHoldOff = 0;
}

}  // namespace zol::shell
