// The DXCC award file of a logbook (Awards/<log>.DXC): one grid record per entity of the
// entity lists, active and deleted, in the order of the loaded entity table; its upkeep
// as the libraries change, and the updates that bring logbook QSOs into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "awards/records.h"
#include "common/qso_record.h"

namespace zol::awards {

// Makes sure the DXCC file exists before a DXCC screen uses it (nothing while the last
// box was cancelled): a missing or too short file is rebuilt, or the entity lists aligned.
void DXCCCREATE();

// Slots of the whole file: worked (a callsign), QSL'd ("RYCM" or "X"), checked (a check
// mark or the letter "A").
void DXCCCOUNT(std::int32_t& worked, std::int32_t& qsled, std::int32_t& checked);

// The automatic update over the whole logbook (the update menu's F1).
void DXCCAUTOUPDATE();
// The manual update of one entity, QSO by QSO (the update menu's F2).
void DXCCMANUALUPDATE();

// The record number of an entity key in the DXCC file; 0 when the file holds no record
// of that key.
std::int32_t dxccRecordOf(const std::string& key);
// The records of the DXCC file (an unreadable or missing file has none).
std::vector<AwardRecord> dxccRecords();
// DXCCUPDATEQSO of `qso` into the DXCC records held in memory (dxccRecords()), for a pass
// that enters many QSOs and writes the file once (saveDxccRecords); true when a slot
// changed.
bool dxccEnterQso(std::vector<AwardRecord>& records, const QsoRecord& qso);
[[nodiscard]] bool saveDxccRecords(const std::vector<AwardRecord>& records);

}  // namespace zol::awards
