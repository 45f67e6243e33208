// IOTA (Islands On The Air): the island list IOTA.LIB and, per logbook, Awards/<log>.IOT
// with one record per library island in library order, aligned by key whenever the
// library changes; the updates, the manual update, the record editor, the island library
// editor and the screens.
#pragma once

#include <cstdint>
#include <string>

#include "awards/records.h"
#include "common/qso_record.h"

namespace zol::awards {

// The library's keys loaded when they are not, and the IOTA file aligned with the library
// when their counts differ. A missing or empty IOTA.LIB is told and leaves the file alone.
void IOTALOAD();
// The library position of a reference ("EU-026"); 0 when the library does not hold it.
std::int32_t IOTAFIND(const std::string& reference);
// The IOTA file aligned with the library by key: every island keeps its QSO.
void IOTAREBUILD();
// The reference of a QSO ("EU 026" and "EU/026" read as "EU-026"); empty unless its IOTA
// field holds six characters.
std::string iotaReferenceOf(const QsoRecord& q);
// The records at the head of the IOTA file that stand for islands of IOTA.LIB, in its
// order: the island count when the library is loaded, else the library's record count
// (the whole file when there is no library to tell). Records past them are kept for
// islands a new library lacks and are in no order.
std::int64_t iotaLibraryRecords();

void IOTAQSOUPDATE(const QsoRecord& q);
void IOTAAUTOUPDATE();
void IOTAMANUALUPDATE();
void IOTAEDIT(std::string& reference);
void IOTALIBEDIT();

void IOTAMENU();
void IOTAUPDATEMENU();
void IOTAVIEW();
void IOTAPRINT();
void IOTASUMMARY(std::int32_t& printFlag);
// IOTA.LIB copied to Output/IOTALIB.TXT and opened in the desktop's text program.
void IOTALIBTEXT();

}  // namespace zol::awards
