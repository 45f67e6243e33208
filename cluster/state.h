// Shared state of the DX cluster and data terminal: the last spot as the logging screen
// and the background tick see it, the WWV line, and the telnet connection.
#pragma once

#include <cstdint>
#include <string>

namespace zol::cluster {

// The last spot.
inline std::int16_t NewSpot = 0;         // a new spot has come in
inline std::int16_t NewSpotShown = 0;    // the spot line shows it (takes NewSpot's value)
inline std::int16_t SpotPicked = 0;      // a spot was picked into the scratch slot
inline std::string LastSpotRecord;       // its 68-byte SpotRecord
inline std::string LastSpotText;         // 59 characters
inline std::string LastSpotFrequency;    // frequency text
inline std::string LastSpotEntity;       // entity key of the spotted station
inline std::int16_t LastSpotAlarm = 0;   // raise the alarm colour once
// The DXCC grid of the last spot may be drawn (set by the keyer screens and the
// worked-before check, cleared when the award status panel is drawn), and it was drawn.
inline std::int16_t SpotGridAllowed = 0;
inline std::int16_t SpotGridDrawn = 0;
inline std::int16_t LastDxSpotMode = 0;  // bottom window mode 2

// The WWV line of the spot parser and its pending mark ([TNC] "WWVInfo").
inline std::string WwvLine;
inline std::int16_t WwvPending = 0;

// The telnet connection: the host connected to (empty when none) and its socket.
inline std::string TelnetHost;
inline std::int32_t TelnetSocket = 0;
inline std::string TelnetReceiveBuffer;

// Back to the state of a program without a cluster link (for tests).
void resetState();

}  // namespace zol::cluster
