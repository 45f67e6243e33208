// Shared state of contest operation: the contest in use as the shell and the logging
// screen see it, the serial number to send next, and the multiplier tables the logbook
// load and the save step mark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zol::contest {

// The contest definition chosen through Contest/CONTEST.ID ("Contest/CONTEST.01" when
// that file is missing) and what the logging screen reads of it.
struct ContestDefinition {
  std::string DefinitionPath;
  std::string ContestName;
  // The default sent and received exchanges (10 characters each).
  std::string DefaultSentExchange;
  std::string DefaultRcvdExchange;
  // The definition's flags the logging screen reads.
  std::int16_t RcvdExchangeFirst = 0;
  std::int16_t SerialNumbersSent = 0;
  std::int16_t TransmitterIdOption = 0;
  std::int16_t MultiplierKinds = 0;   // 0 = the contest has no multipliers
  std::string MultiplierLabel;        // empty = no multiplier line
  std::int16_t NeededMultPage = 1;
  std::string TenTenSent;             // 24 characters, the Ten-Ten contest's sent text
};
inline ContestDefinition definition;

struct ContestMultipliers {
  // The next contest serial number to send; 0 when the contest sends none.
  std::int32_t NextSerial = 0;

  // The multipliers of the contest in use: their names and, per multiplier, its worked
  // entry ("1" not worked, "0" worked; 33 characters, one per band and mode slot, when
  // multipliers count per band and mode). Entry i of both belongs to multiplier i
  // (1-based; entry 0 is unused). MultiplierCount above 0 means the contest tracks
  // multipliers.
  std::int16_t MultiplierCount = 0;
  std::vector<std::string> MultiplierNames = std::vector<std::string>(1);
  std::vector<std::string> WorkedMultipliers = std::vector<std::string>(1);
  std::int16_t MultPerBandMode = 0;
  // The band and mode slot (1 to 33) of the QSO being checked, for per-band-and-mode counts.
  std::int32_t MultSlot = 1;
  // The multiplier key of the last QSO looked at (14 characters).
  std::string MultKey;
};
inline ContestMultipliers multipliers;

}  // namespace zol::contest
