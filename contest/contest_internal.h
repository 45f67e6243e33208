// Helpers that the contest routines share; not for use outside contest/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "contest/state.h"

namespace zol::contest::detail {

// The program folder's "Contest/".
std::string contestFolder();
// Contest/CONTEST.nn for a number 1 to 99.
std::string definitionFile(int number);
// The contest name of a definition file (the first field of its line 1); "" when it
// cannot be read.
std::string definitionName(const std::string& path);
// Two digits of a number 1 to 99 ("07").
std::string twoDigits(int number);

// The contest name of the set-up in upper case equals "TEN-TEN CONTEST".
bool tenTenContest();
// The contest tracks multipliers at all (its multiplier field is not empty).
bool tracksMultipliers();

// Reads QSO n of the open logbook as stored into QsoBuffer slot 1. False for a deleted
// QSO or a record that cannot be read (the slot then holds nothing useful): such a QSO
// takes no part in a score, a result file or a dupe sheet.
bool readCountedQso(std::int32_t n);

// The contest band, its label and the mode group of a QSO.
struct ContestBand {
  std::string bandText;   // the band's label
  std::string letter;     // "A" ... "R"; empty in no contest band
  std::string modeGroup;  // "Phone", "CW" or "Digital"
  int number = 0;         // 1 to 18; 0 in no contest band
};
ContestBand contestBandOf(const QsoRecord& qso);
// The points of a QSO: the points table of its mode group at its band, with the bonus
// rules of the definition.
double qsoPoints(const QsoRecord& qso, const ContestBand& band);
// True when all three points tables hold 0 at a band.
bool bandWithoutPoints(int band);

// The texts the number-to-text form gives: " 5" (a leading blank for the sign) and
// "5" (without it).
std::string numberText(double value);
std::string plainNumber(double value);
// The last `width` characters of zeros followed by the text without trailing blanks
// ("0000" + "7" -> "0007").
std::string zeroFilled(std::string_view text, std::size_t width);

// The page length of the contest printouts: 50 for Letter paper, 55 otherwise.
int pageLength();

// Remembers MultKey and MultSlot, and puts them back when it goes out of scope, for the
// passes over the logbook that build keys of other QSOs.
class KeepMultiplierKey {
 public:
  KeepMultiplierKey() : key_(multipliers.MultKey), slot_(multipliers.MultSlot) {}
  ~KeepMultiplierKey() {
    multipliers.MultKey = key_;
    multipliers.MultSlot = slot_;
  }
  KeepMultiplierKey(const KeepMultiplierKey&) = delete;
  KeepMultiplierKey& operator=(const KeepMultiplierKey&) = delete;

 private:
  std::string key_;
  std::int32_t slot_;
};

// Tells the operator that a contest file could not be written.
void reportWriteFailure(const std::string& path, const std::string& error);

}  // namespace zol::contest::detail
