// Shared state of contest operation: the contest definition in use as the set-up editor,
// the logging screen and the result writers see it, the serial number to send next, the
// multiplier tables the logbook load and the save step mark, the Cabrillo entry
// information and the results of the last score.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fixed_record.h"

namespace zol::contest {

// Contest bands 1 to 18: 160, 80, 40, 30, 20, 17, 15, 12, 10 m, then the bands above
// 10 m in MHz, the last one open upwards. Index 0 is "no contest band" and earns nothing.
constexpr int CONTEST_BANDS = 18;
using BandPoints = std::array<float, CONTEST_BANDS + 1>;

// The points tables as CONTESTINIT leaves them: 1 on every contest band, 0 on band 0.
constexpr BandPoints defaultPoints() {
  BandPoints p{};
  for (int i = 1; i <= CONTEST_BANDS; ++i) p[static_cast<std::size_t>(i)] = 1.0f;
  return p;
}

// The contest definition in use (Contest/CONTEST.nn, a copy in Contest/CONTEST.ID) and
// the values derived from it that the logging screen reads.
struct ContestDefinition {
  std::string DefinitionPath;    // the CONTEST.nn file of the definition in use
  std::string definitionNumber;  // its two digits ("01")
  std::string ContestName;
  std::int16_t qsosPerPage = 0;  // QSO lines per page of the ASCII results
  std::int16_t separateBandModeDupes = 0;
  // The default sent and received exchanges (the screen QSO's reports in contest mode).
  std::string DefaultSentExchange;
  std::string DefaultRcvdExchange;
  std::string multiplierField;   // names the multiplier kind(s); empty = no multipliers
  BandPoints cwPoints = defaultPoints();
  BandPoints phonePoints = defaultPoints();
  BandPoints digiPoints = defaultPoints();
  // The received exchange stands in the place of the multiplier entry (row 4); only ever
  // set while the definition has a multiplier field.
  std::int16_t RcvdExchangeFirst = 0;
  std::string multiplierTables;  // one or two table names separated by a comma
  float bonusPoints1 = 0;
  std::string bonusPrefix1;      // DXCC entity key that earns bonusPoints1
  float bonusPoints2 = 0;
  std::string bonusPrefix2;

  // Derived from the multiplier field (case-sensitive searches for the kind's word).
  std::int16_t multCountry = 0;  // "COUNTRY" (and "DXCC" when the logbook is set up)
  std::int16_t multGrid = 0;     // "GRID"
  std::int16_t multState = 0;    // "STATE"
  std::int16_t multPrefix = 0;   // "PREFIX"
  std::int16_t multTenTen = 0;   // "TEN"
  std::int16_t multIota = 0;     // "IOT"
  std::int16_t multItu = 0;      // "ITU"
  std::int16_t multAny = 0;      // the field is not empty
  std::int16_t sweepstakes = 0;  // the contest name holds "stakes"
  // The number of multiplier kinds the field names; 1 for a field that names none of the
  // kinds above (its key goes into the TRACK field); 0 = the contest has no multipliers.
  std::int16_t MultiplierKinds = 0;
  std::string MultiplierLabel;   // the multiplier line's label; empty = no multiplier line
  std::int16_t SerialNumbersSent = 0;
  std::int16_t TransmitterIdOption = 0;  // two transmitters: the QSO's transmitter id is asked
  std::int16_t NeededMultPage = 0;       // page of the needed-multipliers panel (0 the first)
  std::string TenTenSent;                // 24 characters: the own Ten-Ten number in that contest

  // The labels of the contest bands (index 1 to 18; CONTESTINIT fills them).
  std::array<std::string, CONTEST_BANDS + 1> contestBandNames{};
  // The text of a CONTEST.ID that named no set-up, as it was last kept aside and told.
  std::string keptAsideId;
};
inline ContestDefinition definition;

struct ContestMultipliers {
  // The next contest serial number to send; 0 when the contest sends none. The definition
  // file keeps it as its serial-number switch.
  std::int32_t NextSerial = 0;

  // The loaded multiplier tables (entries 1 to MultiplierCount; entry 0 is unused) and,
  // per entry, its worked mark: "1" needed, "0" worked; 33 characters, one per band and
  // mode slot, when multipliers count per band. MultiplierCount above 0 means the
  // contest tracks multipliers.
  std::int16_t MultiplierCount = 0;
  std::vector<std::string> MultiplierNames = std::vector<std::string>(1);
  std::vector<std::string> WorkedMultipliers = std::vector<std::string>(1);
  std::int16_t MultPerBandMode = 0;  // multipliers count again on each band (and mode class)
  // The band and mode slot (1 to 33) of the QSO whose key MULTKEY built last.
  std::int32_t MultSlot = 1;
  // The multiplier key of the last QSO looked at (14 characters: the key proper in 1-12,
  // band and mode class in 13 and 14 where the score needs them).
  std::string MultKey;
};
inline ContestMultipliers multipliers;

// The Cabrillo entry information: everything a Cabrillo log needs besides the QSOs. Lines
// 1 to 16 of Contest/CABRILLO.XXX, each at its full width; the claimed score stays in
// memory only.
namespace cab {
enum Field : std::uint8_t {
  contestName, location, category, stationCall, operators, club, mailName, address1, address2,
  address3, address4, soapbox1, soapbox2, soapbox3, soapbox4, operatingQth, claimedScore, FIELD_COUNT
};
// The fields stored in the file, in the order of its lines.
constexpr int FILE_LINES = 16;
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{
    {0, 24}, {24, 24}, {48, 80}, {128, 15}, {143, 32}, {175, 32}, {207, 28}, {235, 28}, {263, 28},
    {291, 28}, {319, 28}, {347, 28}, {375, 28}, {403, 28}, {431, 28}, {459, 24}, {483, 20}}};
// The widths of the five parts of the category line.
inline constexpr std::array<std::size_t, 5> CATEGORY_PARTS = {20, 20, 4, 20, 10};
}  // namespace cab

class CabrilloInfo : public FixedRecord<503, cab::Field, cab::LAYOUT, RecordEnd::None> {};
inline CabrilloInfo cabrillo;

// What the last score or ASCII results run found, for the Cabrillo writer.
struct ContestResults {
  std::int16_t keepDupesPerSentReport = 0;
  double scoreQsoPoints = 0;
  std::int32_t scoreMultipliers = 0;
  std::int16_t scoreEstimated = 0;
};
inline ContestResults results;

}  // namespace zol::contest
