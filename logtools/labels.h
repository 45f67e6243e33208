// The layouts of one label on a sheet (QSL, SWL, multi-QSO, address), the comment line and
// the skip question of a label job.
#pragma once

#include <cstdint>

#include "platform/print/print.h"

namespace zol::logtools {

// The comment line of the QSL labels: the kept one, or chosen from the list of stored
// ones and edited (Cancel sets cancelFlag).
void CHOOSEQSLCOMMENT(std::int16_t printType);
// The labels to skip on a sheet: count becomes the first label position (1 for the
// single-label types, which never ask).
void ASKSKIPLABELS(std::int32_t& count);

// The label layouts for the QSO in the file slot, on the current label.
void QSLLABEL(print::LabelWriter& labels);
void SWLLABEL(print::LabelWriter& labels);
void ADDRESSLABEL(print::LabelWriter& labels);
// Gathers the unlabelled QSOs of the file slot's callsign from QSO `first` on (at most 3,
// 8 for label type 21; a satellite QSO ends it, with no label), and when there are more
// than one prints one label for them and marks them "P"; tools.multiQsoCount tells how
// many (1 after a satellite QSO).
void MULTIQSOLABEL(std::int32_t first, std::int16_t printType, print::LabelWriter& labels);

}  // namespace zol::logtools
