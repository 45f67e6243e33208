// The calls of the callsign look-up into the logging screen above it. The program fills
// these links at start-up; an unlinked call does what is written beside it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zol::lookup {

struct Links {
  // Identifies a callsign into the QSO on the screen (IDENTIFYSTATION with flag 0);
  // unlinked: nothing.
  std::function<void(const std::string& call)> identifyStation;
  // The three header lines and four detail lines of the QSO in QsoBuffer.fileSlot, shown
  // as QSO number n (FORMATQSODETAIL); unlinked: blank lines.
  std::function<void(std::array<std::string, 3>& header, std::array<std::string, 4>& detail, std::int32_t n)>
      formatQsoDetail;
  // The prior QSO in QsoBuffer.fileSlot copied into the QSO on the screen
  // (PASTEPRIORQSO); unlinked: nothing.
  std::function<void()> pastePriorQso;
  // The logging screen's status panel, spot panel and header line drawn again; unlinked:
  // nothing.
  std::function<void()> redrawPanels;
  // The IOTA status line of a reference (SHOWIOTASTATUS); unlinked: nothing.
  std::function<void(std::string& reference)> showIotaStatus;
  // The operator has typed a key while an online look-up waits for its service (the wait
  // then ends); unlinked: never.
  std::function<bool()> keyWaiting;
};
inline Links links;

}  // namespace zol::lookup
