// Shared state of the logbook search, sort and printing.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logtools {

// The words the sort shows after "by: " while it runs.
inline std::string SortDescription;

// Set while search results or labels are printed: the background tick then draws no
// spot line, rig status or band-plan field and drives no band output.
inline std::int16_t LabelPrinting = 0;

// Back to the state of a program that has sorted nothing (for tests).
void resetState();

}  // namespace zol::logtools
