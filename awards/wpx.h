// WPX (CQ's Worked Prefixes, mixed mode): the confirmed prefixes in Awards/<log>.WPX,
// sorted by prefix beside an in-memory list of them, each with the callsign that brought
// it in and the number of the submission package it went to CQ in; the updates, the
// manual update of one prefix, the record editor and the screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/qso_record.h"
#include "awards/records.h"

namespace zol::awards {

// Submission packages 1 to 35 are stored as one character: "1" to "9", then "A" to "Z".
// A character that is neither counts 0 (not submitted).
int wpxPackageOf(char stored);
// The character of a package number; nothing beyond 35.
std::optional<char> wpxPackageChar(int package);
// "Submitted - Sent Pkg #12" or "Not Yet Submitted          ".
std::string WPXSTATUSTEXT(const WpxRecord& r);

void WPXLOADINDEX();
[[nodiscard]] bool WPXSORT();
std::int32_t WPXFINDPREFIX(const std::string& prefix);
std::int64_t WPXRECORDPOS(std::int32_t n);
WpxRecord WPXREADRECORD(std::int32_t n);

void WPXQSOUPDATE(const QsoRecord& q);
void WPXAUTOUPDATE();
void WPXMANUALUPDATE();
void WPXEDITPREFIX(std::string& prefix);

void WPXMENU();
void WPXUPDATEMENU();
void WPXVIEW();
void WPXRECORDPRINT();
void WPXSUMMARY(std::int32_t& flag);

}  // namespace zol::awards
