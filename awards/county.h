// The U.S. County Hunters award: Awards/<log>.CTY holds one record per line of
// COUNTIES.LIB, in the library's order, aligned by county key whenever the library
// changes; the automatic update, the manual update of one county, the record editor and
// the screens. There is no update after each save.
#pragma once

#include <cstdint>
#include <string>

#include "awards/records.h"
#include "common/qso_record.h"

namespace zol::awards {

// COUNTIES.LIB loaded into the county name table and the award file aligned with it
// (once, until the county count is set back to 0). A missing or empty library is told
// and leaves the award file as it was.
void LOADCOUNTYLIB();
// The award file rewritten in library order, every county keeping its QSO by key.
void COUNTYREBUILD();
// The record number of a county key ("MA Middlesex"), 0 when the library lacks it.
std::int32_t COUNTYFIND(const std::string& key);
// The county key of a QSO: its state's two letters, a blank and its county.
std::string countyKeyOf(const QsoRecord& q);
// The records at the head of the award file that stand for lines of COUNTIES.LIB, in its
// order: the county count when the library is loaded, else the library's line count (the
// whole file when there is no library to tell). Records past them are kept for counties
// a new library lacks and are in no order.
std::int64_t countyLibraryRecords();

void COUNTYAUTOUPDATE();
void COUNTYMANUALUPDATE();
void COUNTYEDIT(std::string& key);

void COUNTYMENU();
void COUNTYUPDATEMENU();
void COUNTYVIEW();
void COUNTYRECORDPRINT();
void COUNTYSUMMARY(std::int16_t& printFlag);

}  // namespace zol::awards
