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

}  // namespace zol::contest
