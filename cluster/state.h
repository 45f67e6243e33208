// Shared state of the DX cluster and data terminal: the spot parser's memory (the line
// buffer, the ring of recent spots, the hit list), the last accepted spot as the logging
// screen, the background tick and the cluster window see it, the WWV line, and the
// telnet connection.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "awards/records.h"

namespace zol::cluster {

// The settings of the data terminal, the telnet client and the spot handling ([TNC],
// [DXTELNET], [INTERNET TELNET], [Cluster]) as the settings loader leaves them, and the
// length of the spot file it found. A routine that changes one writes its key and
// updates the value here.
struct ClusterSettings {
  // [TNC]
  std::int16_t WwvInfo = 0;
  std::int16_t TenMinuteWakeup = 0;
  std::int16_t ControlCWakeup = 0;
  std::int16_t AddLfAtLineEnd = 0;
  // [DXTELNET] "status": spots exchanged through SPOTS.TXT and OUTGOING.TXT.
  std::int32_t DxTelnetStatus = 0;
  // [INTERNET TELNET]
  std::int16_t TelnetOn = 0;
  std::string TelnetLastSite;
  std::int16_t TelnetPromptAtLogin = 0;
  std::int16_t TelnetAutoConnect = 0;
  // [Cluster]
  std::int16_t ClusterSounds = -1;
  std::int16_t NewDxOnly = 0;
  std::int16_t MyContinentOnly = 0;
  std::string FilterDigital = "11111111111";
  std::string FilterPhone = "11111111111";
  std::int16_t ClusterAutoLog = 0;
  std::int16_t EraseOldSpots = 0;
  std::int16_t UseShowDx = -1;
  std::int32_t SpotCount = 0;  // records in WIN-ZOL.SPT; 32-bit, so that a long run never wraps
};
inline ClusterSettings settings;

// The spot parser keeps the last 30 accepted spots (their first 59 characters) to drop
// repeats, and reads up to 15 hit-list entries.
constexpr int RECENT_SPOTS = 30;
constexpr int HIT_LIST_ENTRIES = 15;

// What a dropped spot overwrote of the last accepted one, put back afterwards.
struct LastSpotCopy {
  std::string record, bandName, modeCode, spotter, entityKey, country, callsign;
};

struct SpotState {
  // The last spot.
  std::int16_t NewSpot = 0;         // a new spot has come in
  std::int16_t NewSpotShown = 0;    // the spot line shows it (takes NewSpot's value)
  std::int16_t SpotPicked = 0;      // a spot was picked into the scratch slot
  std::string LastSpotRecord;       // its 68-byte SpotRecord
  std::string LastSpotText;         // 59 characters
  std::string LastSpotFrequency;    // frequency text
  std::string LastSpotEntity;       // entity key of the spotted station
  std::int16_t LastSpotAlarm = 0;   // raise the alarm colour once
  // The DXCC grid of the last spot may be drawn (set by the keyer screens and the
  // worked-before check, cleared when the award status panel is drawn), and it was drawn.
  std::int16_t SpotGridAllowed = 0;
  std::int16_t SpotGridDrawn = 0;
  std::int16_t LastDxSpotMode = 0;  // bottom window mode 2

  // The WWV line of the spot parser and its pending mark ([TNC] "WWVInfo").
  std::string WwvLine;
  std::int16_t WwvPending = 0;

  // The last whole line the background tick read from SPOTS.TXT, for the data terminal.
  std::string SpotsLine;

  // ---- the spot parser ----
  // Received text not yet consumed (upper case), and where an escape sequence cut between
  // two pieces stands.
  std::string lineBuffer;
  int escapeState = 0;
  // The first 59 characters of the last accepted spots (SHOW/DX spots excluded), 1 to
  // 30; recentIndex is the entry written last (0 before the first).
  std::array<std::string, RECENT_SPOTS + 1> recentSpots{};
  std::int32_t recentIndex = 0;
  // The hit list, entries 1 to 15.
  std::array<std::string, HIT_LIST_ENTRIES + 1> hitList{};
  // The spotter of the spot being processed (7 characters at most), and the continent of
  // the call identified last for a spot.
  std::string spotter;
  std::string spotContinent;
  // The position and the UTC offset of that call's entity (empty when unknown).
  std::string spotLatitude, spotLongitude, spotUtcOffset;
  // Band and mode of the last accepted spot (GETBAND): band number 1 to 11, mode class,
  // band name and mode code.
  std::int16_t lastBandNumber = 0;
  std::int16_t lastModeClass = 0;
  std::string lastBandName, lastModeCode;
  // The last-spot state as it stood after the last accepted spot.
  LastSpotCopy saved;
  bool anySpotAccepted = false;

  // The DXCC award slot of the spot's entity for the "NewDXonly" test (SPOTAWARDSTATUS):
  // the award record found (0 none) and its slot of the spot's band and mode group.
  std::int32_t awardRecordNumber = 0;
  awards::AwardSlot awardSlot;
  // The callsign of the spot highlighted in the cluster window, for its DXCC grid.
  std::string highlightedCall;
};
inline SpotState spots;

// The telnet connection: the host connected to (empty when none, "DROPPED OFFLINE!" after
// an abandoned link) and its socket (nonzero while open).
struct TelnetState {
  std::string TelnetHost;
  std::int32_t TelnetSocket = 0;
  std::string TelnetReceiveBuffer;
  // The node's login prompt is answered with the callsign once after a connection
  // (unless "Prompt At Login" is on); loginCounter counts the passes since.
  bool autoLoginArmed = false;
  std::int32_t loginCounter = 0;
  // The keep-alive: PDQTIMER ticks of silence ("Keep Alive" minutes) and when it is due.
  std::int32_t keepAliveTicks = 4 * 1128;
  std::int32_t keepAliveDue = 0;
  // Consecutive send errors (0 or 1): the first reconnects silently, the second asks.
  std::int32_t sendErrorCount = 0;
  // The node closed the link or a send failed and the operator has not given it up: the
  // next receive or send brings it back. `lostSite` is the site to reopen, `reopenedAt`
  // the PDQTIMER time of the last silent reconnect (a link that drops again soon after is
  // not reopened without asking).
  bool linkLost = false;
  std::string lostSite;
  std::int32_t reopenedAt = -1;
  // While the link is lost the tick tries it again, at once and then every few seconds:
  // the PDQTIMER time of the next try, and the tries that failed since it was lost.
  std::int32_t reopenDue = 0;
  std::int32_t reopenFailures = 0;
  // The link's own box is up (the "RE-CONNECT" question, the wait of a connection): the
  // tick leaves the link alone meanwhile.
  bool asking = false;
  // When the link was opened (PDQTIMER), whether the node has sent anything since, and
  // whether it is told as silent (nothing heard in the login wait).
  std::int32_t openedAt = 0;
  bool heard = false;
  bool nodeSilent = false;
  // The tick's pass is servicing the link: a send that fails then is left to the tick's
  // tries, never asked about.
  bool background = false;
  // What the link has to tell the operator (lost, connected again), shown with the next
  // pass of the terminal and never read as cluster text.
  std::string notice;
};
inline TelnetState telnet;

// The data terminal, kept between its calls: the scroll-back buffer, the type-ahead lines
// and the history, the transfers, and where the text was last written.
constexpr std::size_t SCROLL_BACK = 18400;
struct TerminalState {
  bool initialised = false;
  std::string scrollBack = std::string(SCROLL_BACK, ' ');
  // Five finished lines (rows 30-34) and the input line (row 35).
  std::array<std::string, 6> typeAhead{};
  std::array<std::string, 10> history{};
  int historyIndex = 10;
  bool typeAheadOn = true;
  int scrollLinesBack = 0;
  bool scrollView = false;
  // Capture (F3), upload (F4) and print (F2).
  bool downloadActive = false, uploadActive = false, printActive = false;
  std::string downloadPath, uploadPath, printPath;
  std::string lastReceiveName = "DOWNLOAD.TXT", lastSendName = "DOWNLOAD.TXT";
  std::int64_t bytesReceived = 0, bytesSent = 0, uploadSize = 0;
  std::string uploadBytes;
  std::string receivedText;
  std::string previousText;  // the text of the pass before, for the login prompt
  bool afterCr = false;      // the last text received ended in a CR (its LF may follow)
  bool digiShown = false;
  bool shownBefore = false;
  std::int32_t wakeCounter = 0, nextWake = 0;
  // The cursor of the terminal screen (rows 2-28) and of the bottom window.
  int cursorRow = 28, cursorCol = 1;
  int windowRow = 0, windowCol = 1;
};
inline TerminalState terminal;

}  // namespace zol::cluster
