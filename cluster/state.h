// Shared state of the DX cluster and data terminal: the last spot as the logging screen
// and the background tick see it, the WWV line, and the telnet connection.
#pragma once

#include <cstdint>
#include <string>

namespace zol::cluster {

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
};
inline SpotState spots;

// The telnet connection: the host connected to (empty when none) and its socket.
struct TelnetState {
  std::string TelnetHost;
  std::int32_t TelnetSocket = 0;
  std::string TelnetReceiveBuffer;
};
inline TelnetState telnet;

}  // namespace zol::cluster
