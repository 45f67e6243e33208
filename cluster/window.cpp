// The operator's screens for spots: the cluster window with the spot list and the DXCC
// grid of the highlighted spot, the "Send DX SPOT" box, and the filter screen with the
// hit list and the band filters.
#include <algorithm>
#include <string>
#include <vector>

#include "cluster/cluster.h"
#include "cluster/spotrecord.h"
#include "cluster/spots_internal.h"
#include "cluster/state.h"
#include "cluster/telnet.h"
#include "cluster/terminal.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "platform/files/text_file.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/listkey.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/setup.h"
#include "station/state.h"

namespace zol::cluster {

namespace {

constexpr int PAGE = 15;

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

// A page turned holds the timer tick off a while, and pauses a moment so that a held
// PgUp or PgDn does not race through the list.
void pageTurned() {
  shell::loop.tickHoldOff = 200;
  ConsoleSleep(50);
}

std::string readSpot(fs::RandomFile& list, std::int32_t n) {
  std::string image;
  if (!list.read(n, image)) return {};
  image.resize(SpotRecord::SIZE, ' ');
  for (char& c : image)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return image;
}

std::string bandLabel(int band) {
  static const std::string LABELS = "160 80 40 30 20 17 15 12 10 6  2+";
  return TRIM(LABELS.substr(static_cast<std::size_t>(3 * (band - 1)), 3));
}

}  // namespace

// ---- spot sending ----

void sendSpotCommand(const std::string& command) {
  if (station::devices.TncOn && tncPortOpen()) tncSend(command + "\r");
  if (cluster::settings.DxTelnetStatus && !appendOutgoing(command))
    prompt::error("The spot could not be written to " + programFolder() + "OUTGOING.TXT:\\n" + command);
  if (cluster::settings.TelnetOn) {
    std::string line = command + "\r";
    if (!TELNETSEND(line)) prompt::error("The spot was not sent to the cluster (no link):\\n" + command);
  }
}

void SENDDXSPOT(std::string& frequency, std::string& callsign) {
  auto& loop = shell::loop;
  std::string call = TRIM(callsign), freq = TRIM(frequency), comment;
  const std::int32_t holdOff = static_cast<std::int32_t>(loop.tickHoldOff);
  // The tick stays off the box until it closes.
  loop.tickHoldOff = 99999;
  loop.tickBusy = -1;
  const bool logging = loop.ScreenState == shell::SCREEN_LOGGING;
  if (logging) loop.terminalHold = -1;
  FILLIT(1, 80, 20, logging ? 26 : 27, shell::colours.mainColor);
  BOX("Send DX SPOT", 3, 77, 21, 25, shell::colours.boxColor, shell::colours.boxColor);
  BOX(std::string("Callsign \xC4\xC4\xC4 Frequency \xC4 Comment"), 4, 76, 22, 24, shell::colours.boxColor,
      shell::colours.boxColor);
  MHPRNTNT(" <F4> CLEAR ", 25, 63, shell::colours.boxColor);
  int field = call.empty() ? 1 : freq.empty() ? 2 : 3;
  for (;;) {
    MHPRNTNT(PADRIGHT(call, 12), 23, 8, shell::colours.boxColor);
    MHPRNTNT(PADRIGHT(freq, 9) + " ", 23, 21, shell::colours.boxColor);
    MHPRNTNT(PADRIGHT(comment, 30), 23, 33, shell::colours.boxColor);
    shell::editor.ActionCode = field;
    // Each field holds as many characters as its place in the box, whatever it started
    // with (the editor keeps a text to the length it is given).
    if (field == 1) {
      shell::editor.editUpperCase = true;
      call = PADRIGHT(call, 12);
      shell::EDITFIELD(23, 8, call);
      call = LEFT(TRIM(call), 12);
    } else if (field == 2) {
      freq = PADRIGHT(freq, 9);
      shell::EDITFIELD(23, 21, freq);
      freq = LEFT(TRIM(freq), 9);
    } else {
      comment = PADRIGHT(comment, 30);
      shell::EDITFIELD(23, 33, comment);
      comment = LEFT(TRIM(comment), 30);
    }
    // A program being ended leaves the field as it stands, with no key: the box closes as
    // on Esc, where going back into the field would ask again and again for a key.
    if (loop.quitFlag) break;
    const std::int32_t code = shell::editor.ActionCode;
    if (code > 9000) break;
    if (code == 4) {
      const std::string command = spotCommand(freq, call, comment);
      const Answer a = prompt::ask("Send Spot:\\n" + command, mb::YESNO);
      if (a == Answer::Yes) {
        sendSpotCommand(command);
        break;
      }
      if (a == Answer::Cancel) break;
      field = 1;
      continue;
    }
    if (code >= 1 && code <= 3) {
      field = code;
      continue;
    }
    if (code == 0) {
      field = 3;
      continue;
    }
    call.clear();
    freq.clear();
    comment.clear();
    field = 1;
  }
  loop.terminalHold = 0;
  loop.tickBusy = 0;
  loop.tickHoldOff = holdOff;
}

// ---- the cluster window ----

void CLUSTERWINDOW(std::string& frequency, std::string& callsign) {
  auto& s = shell::settings;
  auto& loop = shell::loop;
  const std::int32_t countAtEntry = cluster::settings.SpotCount;
  LastSpotCopy lastSpot;
  saveLastSpotState(lastSpot);
  const std::int16_t bandAtEntry = spots.lastBandNumber, classAtEntry = spots.lastModeClass;
  const std::int16_t bottomMode = s.BottomWindowMode;
  s.BottomWindowMode = 1;
  // The clock on the frame's top line and the spot line's "<F11>" reach column 80: the
  // frame's right side stays drawn under them.
  const shell::BoxKeptFromTick frameSide(1, 80, 28, 80);
  std::string region = s.BandplanRegion;
  if (UCASE(TRIM(region)) == "NONE") region = "North America";

  int last = 0;       // the newest spot of the page
  int highlight = 0;  // the record highlighted
  bool scrolled = false;
  std::string pickedFrequency, pickedCall;
  bool leaveToLogging = true;

  for (bool running = true; running;) {
    loop.ScreenState = shell::SCREEN_SPOT_WINDOW;
    const int count = cluster::settings.SpotCount;
    if (last == 0 || last > count) {
      last = count;
      highlight = count;
      scrolled = false;
    } else if (!scrolled && last < count) {
      // Spots came while a command had the screen: the page ends with the newest again,
      // and a highlight on the newest stays on it.
      if (highlight == last) highlight = count;
      last = count;
      highlight = std::max(highlight, std::max(1, last - PAGE + 1));
    }
    const int main = shell::colours.mainColor, box = shell::colours.boxColor;
    const std::string name = connectionName();
    const std::string title = !name.empty() ? " Telnet Connection: " + UCASE(name) + " " : " PacketCluster (tm) ";
    BOX(title, 1, 80, 1, 28, main, main);
    BOX("RECENT SPOTS:", 4, 76, 3, 19, main, main);
    FILLIT(1, 80, 29, 36, main);
    MHPRNTNT(" QSL status for highlighted spot: ", 28, 3, main);
    const int first = std::max(1, last - PAGE + 1);
    fs::RandomFile list;
    flushSpotList();
    const bool open = count > 0 && list.open(spotListPath(), SpotRecord::SIZE, false);
    if (count > 0) {
      MHPRNTNT(STR(count) + " Total \xC4\xC4 Viewing" + STR(first) + " to" + STR(last) + " ", 3, 25, main);
      MHPRNTNT(" SPOTTER:", 3, 65, main);
    }
    std::vector<int> rowSpot;  // the spot on each list row from row 4 on
    for (int n = first, row = 4; open && n <= last && row <= 18; ++n) {
      const std::string r = readSpot(list, n);
      if (TRIM(r).empty()) continue;
      rowSpot.push_back(n);
      const bool on = n == highlight;
      MHPRNTNT(LEFT(r, 68) + "   ", row, 5, on ? shell::colours.highlightColor : box);
      // The whole 12-character field, blanks and all: a spot of K1A is not worked by K1ABC.
      const std::string call = r.substr(10, 12);
      // A worked callsign keeps the worked colour on the highlighted row too.
      if (!TRIM(call).empty() && logbook::FINDINCALLINDEX(call) > 0) MHPRNTNT(call, row, 15, shell::colours.noticeColor);
      ++row;
    }
    MHPRNTNT(scrolled ? " <PgUp> <PgDn> Scrolling... hit <Esc> to end. " : std::string(64, ' '), 20, 4,
             scrolled ? shell::colours.highlightColor : main);
    MHPRNTNT("<F1> Announce DX", 21, 6, main);
    MHPRNTNT(s.SoundsOn ? "<F2> Filters and Sounds..." : "<F2> Filters...", 22, 6, main);
    MHPRNTNT("<F3> Auto Log " + std::string(cluster::settings.ClusterAutoLog ? "ON " : "OFF"), 23, 6, main);
    MHPRNTNT("<F4> Delete all spots", 24, 6, main);
    MHPRNTNT("<F5> Spot SHOW/DX? " + std::string(cluster::settings.UseShowDx ? "YES" : "NO "), 25, 6, main);
    MHPRNTNT("<F6> Old spots erased on startup? " + std::string(cluster::settings.EraseOldSpots ? "YES" : "NO "), 26, 6, main);
    MHPRNTNT(std::string(" <\x18\x19> <PgUp> <PgDn> = Select spot, then hit \x11-\xD9 to work DX! "), 19, 10, main);
    MHPRNTNT(cluster::settings.WwvInfo ? "<F7>  WWV-Info ON " : "<F7>  WWV-Info OFF", 22, 32, main);
    MHPRNTNT("<Esc> EXIT", 23, 32, main);
    loop.tickHoldOff = 25;

    // The highlighted spot: its band and mode, its entity and its DXCC grid.
    if (open && highlight >= 1) {
      const std::string r = readSpot(list, highlight);
      pickedCall = TRIM(r.substr(10, 12));
      pickedFrequency = spotFrequencyText(r.substr(0, 9));
      std::string text, mode;
      if (!pickedFrequency.empty()) GETPLAN(region, pickedFrequency, text, mode);
      const BandInfo band = GETBAND(pickedFrequency, mode);
      spots.lastModeClass = static_cast<std::int16_t>(band.modeClass);
      spots.lastBandNumber = static_cast<std::int16_t>(band.bandNumber);
      if (!pickedCall.empty()) {
        identifySpot(pickedCall);
        spots.highlightedCall = pickedCall;
        SHOWDXCCNEEDED(logbook::found.SpotEntityKey);
        if (station::rig.RotatorOn && station::devices.RotorDevice > 0) MHPRNTNT("<F12> Rotate Beam", 26, 57, main);
        // The distance and heading to the spot's entity, which F12 turns the beam to.
        // The local time shown beside them is the entity's too: its UTC offset stands in
        // the record buffer while they are worked out, and the logging screen's after.
        if (!spots.spotLatitude.empty() && !spots.spotLongitude.empty()) {
          const PrefixLibRecord screenRecord = logbook::found.PrefixRecordBuffer;
          logbook::found.PrefixRecordBuffer.set(prefixlib::utcOffset, spots.spotUtcOffset);
          logbook::DISTANCEHEADING(static_cast<float>(VAL(spots.spotLatitude)), static_cast<float>(VAL(spots.spotLongitude)));
          logbook::found.PrefixRecordBuffer = screenRecord;
        }
      }
    }

    // One key or click over the list rows (a click selects a spot, a second one on it
    // works it); spots that come meanwhile are listed at once.
    const auto shownAt = std::find(rowSpot.begin(), rowSpot.end(), highlight);
    const int highlightRow = 4 + static_cast<int>(shownAt != rowSpot.end() ? shownAt - rowSpot.begin() : 0);
    const int lastRow = 4 + std::max(0, static_cast<int>(rowSpot.size()) - 1);
    std::int16_t row = static_cast<std::int16_t>(highlightRow), code = 0, overflow = 0;
    do {
      shell::LISTKEY(4, 1, lastRow, row, code, overflow);
    } while (code == 0 && row == highlightRow && cluster::settings.SpotCount == count && !loop.quitFlag);
    if (code != 73 && code != 81 && row - 4 < static_cast<int>(rowSpot.size()))
      highlight = rowSpot[static_cast<std::size_t>(row - 4)];
    switch (code) {
      case 0: break;  // a spot selected, or new spots: drawn again
      case 13:
        if (count > 0 && highlight >= 1) {
          QSYFROMSPOT(highlight);
          running = false;
        }
        break;
      case 27:
        if (scrolled) {
          last = count;
          highlight = count;
          scrolled = false;
        } else {
          running = false;
        }
        break;
      case 73:  // PgUp
        if (first > 1) {
          last = std::max(1, last - PAGE);
          highlight = last;
          scrolled = true;
        }
        pageTurned();
        break;
      case 81:  // PgDn
        last = std::min(count, last + PAGE);
        highlight = last;
        scrolled = last < count;
        pageTurned();
        break;
      case 59: SENDDXSPOT(frequency, callsign); break;  // F1
      case 60:                                          // F2
        CLUSTERFILTERS();
        if (loop.ScreenState == shell::SCREEN_LOGGING) {
          running = false;
          leaveToLogging = false;
        }
        break;
      case 61:  // F3
        cluster::settings.ClusterAutoLog = cluster::settings.ClusterAutoLog ? 0 : -1;
        shell::storeProgramSetting("Cluster", "Auto Log", onOff(cluster::settings.ClusterAutoLog));
        break;
      case 62:  // F4
        if (prompt::yes("Delete all spots from list")) {
          if (cluster::settings.SpotCount > 0) {
            forgetSpotList();
            if (!fs::removeFile(spotListPath())) prompt::error("Could not delete " + spotListPath());
          }
          cluster::settings.SpotCount = 0;
          last = highlight = 0;
        }
        break;
      case 63:  // F5
        cluster::settings.UseShowDx = cluster::settings.UseShowDx ? 0 : -1;
        shell::storeProgramSetting("Cluster", "Use ShowDX", onOff(cluster::settings.UseShowDx));
        break;
      case 64:  // F6
        cluster::settings.EraseOldSpots = cluster::settings.EraseOldSpots ? 0 : -1;
        shell::storeProgramSetting("Cluster", "Erase Old Spots", onOff(cluster::settings.EraseOldSpots));
        break;
      case 65:  // F7
        cluster::settings.WwvInfo = cluster::settings.WwvInfo ? 0 : -1;
        shell::storeProgramSetting("TNC", "WWVInfo", cluster::settings.WwvInfo ? "1" : "0");
        break;
      case 87:  // F11
        if (count > 0) QSYFROMSPOT(count);
        running = false;
        break;
      case 88:  // F12
        if (station::rig.RotatorOn && station::devices.RotorDevice > 0) {
          loop.ScreenState = shell::SCREEN_ROTATOR_FROM_SPOTS;
          station::ROTATORMENU();
          running = false;
          leaveToLogging = false;
        }
        break;
      default: break;
    }
  }
  if (cluster::settings.SpotCount == countAtEntry) {
    restoreLastSpotState(lastSpot);
    spots.lastBandNumber = bandAtEntry;
    spots.lastModeClass = classAtEntry;
  }
  s.BottomWindowMode = bottomMode;
  if (leaveToLogging) loop.ScreenState = shell::SCREEN_LOGGING;
}

// ---- the filter screen ----

void SHOWBANDFILTERS() {
  const auto& s = cluster::settings;
  const int main = shell::colours.mainColor, high = shell::colours.highlightColor;
  BOX("<F2> BAND/MODE FILTERS (OFF = Won't Spot)", 31, 79, 2, 19, main, main);
  MHPRNTNT("Band        Digital     Phone", 4, 43, main);
  MHPRNTNT("----        -------     -----", 5, 43, main);
  for (int n = 1; n <= 11; ++n) {
    MHPRNTNT(PADRIGHT(bandLabel(n) + " Meters", 10), n + 6, 40, main);
    const bool digital = MID(s.FilterDigital, n, 1) != "0", phone = MID(s.FilterPhone, n, 1) != "0";
    MHPRNTNT(digital ? "On " : "OFF", n + 6, 57, digital ? main : high);
    MHPRNTNT(phone ? "On " : "OFF", n + 6, 69, phone ? main : high);
  }
}

void CLUSTERFILTERS() {
  auto& s = shell::settings;
  const int main = shell::colours.mainColor, high = shell::colours.highlightColor;
  for (;;) {
    BOX("", 1, 80, 1, 28, main, main);
    BOX("<F1> CALLS on HIT LIST", 2, 29, 2, 19, main, main);
    MHPRNTNT("<F1> Enter CALLSIGNS for HIT LIST; alerted regardless of filter settings.", 21, 5, main);
    MHPRNTNT("<F2> Select BAND/MODE FILTERS to limit any other spots reported.", 22, 5, main);
    MHPRNTNT("<F3> Show ONLY DXCC spots for countries NOT yet confirmed?", 23, 5, main);
    if (s.SoundsOn) {
      MHPRNTNT("<F4> Sound alarm for new spots?", 24, 5, main);
      MHPRNTNT(cluster::settings.ClusterSounds ? "YES" : "NO ", 24, 37, cluster::settings.ClusterSounds ? high : main);
    }
    MHPRNTNT("<F5> Show ONLY spots spotted from within MY CONTINENT ( " + TRIM(s.OwnContinent) + ") ?", 25, 5, main);
    MHPRNTNT("<Esc> EXIT", 27, 5, main);
    MHPRNTNT(cluster::settings.NewDxOnly ? "YES" : "NO ", 23, 64, cluster::settings.NewDxOnly ? high : main);
    MHPRNTNT(cluster::settings.MyContinentOnly ? "YES" : "NO ", 25, 68, cluster::settings.MyContinentOnly ? high : main);
    for (int i = 1; i <= HIT_LIST_ENTRIES; ++i)
      MHPRNTNT(PADRIGHT(spots.hitList[static_cast<std::size_t>(i)], 12), i + 3, 5, main);
    SHOWBANDFILTERS();

    std::string key;
    while ((key = ConsoleINKEY()).empty()) ConsoleSleep(20);
    const bool extended = key.size() == 2 && key[0] == '\0';
    const int code = extended ? static_cast<unsigned char>(key[1]) : static_cast<unsigned char>(key[0]);
    if (!extended) {
      if (code == 27) return;
      continue;
    }
    switch (code) {
      case 59: {  // F1: the hit list, entry by entry
        for (int i = 1; i >= 1 && i <= HIT_LIST_ENTRIES;) {
          std::string& entry = spots.hitList[static_cast<std::size_t>(i)];
          shell::editor.ActionCode = 0;
          shell::editor.editUpperCase = true;
          // A callsign's width, whatever the entry holds now: the editor keeps a text
          // to the length it is given.
          entry = PADRIGHT(entry, 12);
          shell::EDITFIELD(i + 3, 5, entry);
          entry = UCASE(TRIM(entry));
          // The entries are edited with no field number, so Esc comes back as the bare
          // Esc code.
          const std::int32_t a = shell::editor.ActionCode;
          if (a >= shell::exitcode::ESC) break;
          if (a == -1) i = i == 1 ? HIT_LIST_ENTRIES : i - 1;
          else ++i;
        }
        std::string text;
        for (int i = 1; i <= HIT_LIST_ENTRIES; ++i) text += RTRIM(spots.hitList[static_cast<std::size_t>(i)]) + "\r\n";
        if (!fs::writeAtomic(programFolder() + "Win-ZOL.HIT", text))
          prompt::error("Could not write " + programFolder() + "Win-ZOL.HIT");
        break;
      }
      case 60: {  // F2: the walk through the 22 cells
        bool stop = false;
        for (int group = 0; group < 2 && !stop; ++group) {
          std::string& filter = group == 0 ? cluster::settings.FilterDigital : cluster::settings.FilterPhone;
          filter = LEFT(PADRIGHT(filter, 11), 11);
          for (char& c : filter)
            if (c != '0') c = '1';
          for (int n = 1; n <= 11 && !stop; ++n) {
            SETCOLOR(n + 6, group == 0 ? 57 : 69, 3, high);
            const Answer a = prompt::ask("IGNORE Spots on " + bandLabel(n) + " meter " + (group == 0 ? "Digital" : "Phone"),
                                         mb::YESNO);
            if (a == Answer::Cancel) stop = true;
            else filter[static_cast<std::size_t>(n - 1)] = a == Answer::Yes ? '0' : '1';
            SHOWBANDFILTERS();
          }
        }
        shell::storeProgramSetting("Cluster", "Filter Digital", cluster::settings.FilterDigital);
        shell::storeProgramSetting("Cluster", "Filter Phone", cluster::settings.FilterPhone);
        break;
      }
      case 61:
        cluster::settings.NewDxOnly = cluster::settings.NewDxOnly ? 0 : -1;
        shell::storeProgramSetting("Cluster", "NewDXonly", onOff(cluster::settings.NewDxOnly));
        break;
      case 62:
        cluster::settings.ClusterSounds = cluster::settings.ClusterSounds ? 0 : -1;
        shell::storeProgramSetting("Cluster", "Sounds", onOff(cluster::settings.ClusterSounds));
        break;
      case 63:
        cluster::settings.MyContinentOnly = cluster::settings.MyContinentOnly ? 0 : -1;
        shell::storeProgramSetting("Cluster", "My continent", onOff(cluster::settings.MyContinentOnly));
        break;
      case 87:  // F11
        if (cluster::settings.SpotCount > 0) QSYFROMSPOT(cluster::settings.SpotCount);
        shell::loop.ScreenState = shell::SCREEN_LOGGING;
        return;
      default: break;
    }
  }
}

}  // namespace zol::cluster
