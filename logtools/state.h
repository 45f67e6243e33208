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

  // The logbook viewer shows, and log printing prints, the DETAIL view (else QUICK).
  std::int16_t DetailView = 0;
  // The edit by callsign looks for the whole callsign (else the text anywhere in it).
  std::int16_t ExactCallMatch = 0;
  // Address labels: 0 QSL labels only, 1 address labels only, 2 both.
  std::int16_t AddressLabelsMode = 0;
};
inline ToolsState tools;

}  // namespace zol::logtools
