// Shared state of the logbook search, sort and printing.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logtools {

struct ToolsState {
  // The words the sort shows after "by: " while it runs.
  std::string SortDescription;

  // Set while search results or labels are printed: the background tick then draws no
  // spot line, rig status or band-plan field and drives no band output.
  std::int16_t LabelPrinting = 0;
};
inline ToolsState tools;

}  // namespace zol::logtools
