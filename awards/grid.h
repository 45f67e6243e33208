// The band-and-mode grid shared by DXCC, WAS and WAZ: the grade of a slot, the best slot
// of a mode, of a band or of a whole record, the slot the screens show under a display
// band and mode, and the letters a slot shows in the grids and summaries.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_file.h"
#include "awards/qsl.h"
#include "awards/records.h"
#include "common/qso_record.h"

namespace zol::awards {

// Which award a grid belongs to; the best-slot choice differs a little between them.
enum class GridKind { Dxcc = 1, Was = 2, Waz = 3 };

// The grade of a slot (0 empty ... 6 confirmed); higher is better.
int slotGrade(const AwardSlot& s, GridKind kind);

// The best slot over the 11 bands of a mode (for DXCC CW a slot dated before 1975 counts
// as empty), over the 3 modes of a band, and over all 33 slots (the first "A" or checked
// slot wins at once). A blank slot when none is filled.
AwardSlot bestSlotOfMode(const AwardRecord& r, int mode, GridKind kind);
AwardSlot bestSlotOfBand(const AwardRecord& r, int band, GridKind kind);
AwardSlot bestSlotOfRecord(const AwardRecord& r, GridKind kind);

// A display band ("ALL", "160" ... "2") and mode ("MIXED", "PHONE", "CW", "OTHER") as the
// screens resolve them once per pass.
struct DisplayChoice {
  bool mixed = true;
  bool allBands = true;
  int band = 0;
  int mode = 0;
  static DisplayChoice of(std::string_view band, std::string_view mode);
};

// The slot the screens show for a record. A slot date kept in an old display form
// ("MM-DD-YY" or "DD-MM-YY") comes back as "YYYYMMDD". For DXCC a slot dated before the
// award's floor (15 November 1945; 1 January 1975 for the CW views) shows as not worked.
AwardSlot shownSlot(const AwardRecord& r, const DisplayChoice& d, GridKind kind);

// The letter of a slot in the editor grid: "A" when checked, else its letter, "W" for a
// callsign without letter, blank for an empty slot.
char cellLetter(const AwardSlot& s);
// The letter of a slot in the QSL summaries: as the grid, "." for an empty slot. The DXCC
// summary shows a checked slot as "A"; WAS and WAZ show the letter as stored.
char summaryLetter(const AwardSlot& s, GridKind kind);
// The 11 summary letters of one mode of a record.
std::string summaryString(const AwardRecord& r, int mode, GridKind kind);

// Mode class and award band of a QSO for the grid awards; a QSO above 144 MHz that is on no
// award band goes to 2 m, and with `otherAbove144` also to mode class 3. Band 0: no slot.
struct GridCell {
  int mode = 0;
  int band = 0;
};
GridCell gridCellOf(const QsoRecord& qso, bool otherAbove144);

// The slot a QSO fills: callsign, date, the first 3 characters of the report received,
// the status letter and a check mark.
AwardSlot slotOfQso(const QsoRecord& qso, char status, char check);

// What a slot holds, as the replacement rules look at it.
HeldQso heldOf(const AwardSlot& s);

// An award's replacement rule in the form of one update (per QSO or automatic).
using SlotRule = std::function<bool(const NewQso&, const HeldQso&)>;

// Enters a QSO into a slot of a record when the rule lets it replace what the slot holds:
// the QSO's callsign, date, report and status letter, with the check mark when `confirmed`
// (else the slot keeps its mark). True when the slot was written.
bool enterSlot(AwardRecord& r, const GridCell& cell, const QsoRecord& q, char status, bool confirmed, const SlotRule& rule);
// The same on record n of a grid file, written in place; `key`, when given, must be the
// record's key.
void enterSlot(const AwardFile& f, std::int32_t n, const GridCell& cell, const QsoRecord& q, char status, bool confirmed,
               const SlotRule& rule, std::string_view key = {});
// A whole grid file in memory, and written back whole.
std::vector<AwardRecord> loadGrid(const AwardFile& f);
[[nodiscard]] bool saveGrid(const AwardFile& f, const std::vector<AwardRecord>& records);

// The records of a grid file for the units `keys` (in unit order): each from the first
// record of `old` that carries its key, or empty. The number of old records that hold an
// entry and found no place goes to `lost`.
std::vector<std::string> gridRecordsFor(const std::vector<std::string>& keys, const std::vector<std::string>& old,
                                        std::int64_t* lost = nullptr);
// A grid file of one record per unit (WAS, WAZ) whose size is not the whole count of
// records for `keys`: kept as `backupPath` (when it holds anything), written anew with
// gridRecordsFor, and the operator told where the copy is. False when the file is whole
// or missing, or could not be mended (told).
bool repairUnitFile(const AwardFile& file, const std::string& backupPath, const std::vector<std::string>& keys,
                    const std::string& awardName);

// Dates of old slots written in display form, "YYYYMMDD" afterwards.
std::string storedSlotDate(std::string_view date);

}  // namespace zol::awards
