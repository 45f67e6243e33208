// The calls of the logbook search into the logging screen above it. The program fills
// these links at start-up; an unlinked call does what is written beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zol::logtools {

struct Links {
  // Shows the QSO in QsoBuffer.fileSlot (QSO `number`) on the paged result screen, a new
  // page first when `first` is set; at a full page waits for the paging keys (Esc sets
  // cancelFlag -1, Home cancelFlag -3). Unlinked: nothing shown.
  std::function<void(std::int32_t& number, std::int16_t first)> showQsoPage;
  // A page that holds matches not yet waited on waits for the paging keys as a full one
  // does (before another logbook's matches take the screen); `number` is the last QSO
  // shown. Unlinked: nothing.
  std::function<void(std::int32_t& number)> endQsoPage;
  // Edits a logged QSO (a negative number lists the matches to pick from); unlinked: nothing.
  std::function<void(std::int32_t& number)> editQsoNumber;
  // Fills the empty fields of QsoBuffer.screenSlot from the last callsign look-up;
  // unlinked: nothing.
  std::function<void()> fillEmptyFields;
};
inline Links links;

}  // namespace zol::logtools
