// What contest operation offers the logbook and the logging screen.
#pragma once

#include <cstdint>
#include <string>

#include "contest/state.h"

namespace zol::contest {

// Builds the multiplier key of the QSO in QSO buffer `slot` into MultKey, for the
// multiplier kind of the contest in use (empty when the contest has none).
void MULTKEY(int slot);

// Looks at each "/"-separated part of `key` (trimmed and upper-cased in place) that
// names a multiplier of the contest: `isNew` becomes -1 when one was not worked yet.
// With `mark` non-zero the multipliers are marked worked and nothing is shown.
void CHECKNEWMULT(std::string& key, std::int32_t mark, std::int16_t& isNew);

// Every multiplier back to not worked (a logbook load starts from here).
void resetWorkedMultipliers();

// What a logbook load asks of the contest: the multiplier table set back (true when the
// contest tracks multipliers), each QSO of the load counted (the QSO in QSO buffer
// `slot`), and the next serial number asked for after the load.
bool startMultiplierCount();
void countMultiplier(int slot);
void askNextSerial();

// The kind of multiplier of the contest in use: entities (DXCC or country), ITU zones,
// or states. No contest definition names a kind yet.
bool multipliersAreEntities();
bool multipliersAreItuZones();
bool multipliersAreStates();

// ---- Contest mode in its first form --------------------------------------------------
// The contest definitions, the set-up editor and the needed-multipliers page are not
// part of this build yet: contest mode runs with a contest that has no exchanges by
// default and no multipliers.

// Prepares contest mode: picks the definition named by Contest/CONTEST.ID (its first
// line, a number: "7" gives Contest/CONTEST.07; Contest/CONTEST.01 when the file is
// missing or names none) and takes the contest's name from the definition's first line.
void CONTESTINIT();
// The contest set-up editor: not available yet, the operator is told so.
void CONTESTSETUP();
// Sets contest mode up for the open logbook: no multiplier tables, the default exchanges
// kept.
void CONTESTSETUPLOG();
// The needed-multipliers page: nothing to show while the contest has no multipliers.
void SHOWNEEDEDMULTS();

}  // namespace zol::contest
