// Ten-Ten International: one record per Ten-Ten number worked on 10 m in
// Awards/<log>.TEN, in ascending order of the number beside an in-memory list of the
// numbers, with the station's VP number taken from the user field labelled "VP"; the
// updates, the VP-sorted copy (.TVP), the manual update, the record editor and the screens.
#pragma once

#include <cstdint>
#include <string>

#include "awards/records.h"
#include "common/qso_record.h"

namespace zol::awards {

// Makes the list of numbers current: loads it when it is not (or a reload is asked for);
// a damaged file (a number out of order, a record without callsign) is rebuilt and sorted.
void TENTENLOAD();
// The record of a number (compared by value), or minus the record before which it belongs.
std::int32_t TENTENFIND(const std::string& number);
[[nodiscard]] bool TENTENSORT();
// The VP number of a QSO from the user field whose label holds "VP"; empty when none.
std::string tenTenVpOf(const QsoRecord& q);

void TENTENQSOUPDATE(const QsoRecord& q);
void TENTENAUTOUPDATE();
// Asks whether to sort for the VP award; false when the question was cancelled.
bool TENTENVPOPTION();
// The VP-sorted copy made when it is out of date: with the VP sort on, the records with a
// VP number first in the order of that number, then the others by Ten-Ten number.
void TENTENVPSORT();
void TENTENMANUALUPDATE();
void TENTENEDIT(std::string& number);

void TENTENMENU();
void TENTENUPDATEMENU();
void TENTENVIEW();
void TENTENPRINT();
void TENTENSUMMARY();

}  // namespace zol::awards
