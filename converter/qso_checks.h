// The checks by which a logbook's QSOs and notes are copied or left behind when a
// logbook is cleaned or exported to the older layout.
#pragma once

#include <algorithm>
#include <string>

#include "common/basic.h"

namespace zol::converter {

// A callsign may hold letters, digits, "/", blanks and "*" (and the codes 47 to 95).
inline bool validCallsign(const std::string& call) {
  for (char c : call) {
    const auto code = static_cast<unsigned char>(c);
    if (c != ' ' && c != '*' && (code < 47 || code > 95)) return false;
  }
  return true;
}

// A note worth keeping: not blank, not "```" filler, and with the two blanks that any
// written text has somewhere in its 480 characters, or text throughout: a text written
// to the note's last character (an imported one run on to its end) has no two blanks
// in a row, and is a note all the same.
inline bool noteLooksWhole(const std::string& note) {
  if (TRIM(note).empty()) return false;
  if (note.find("```") != std::string::npos) return false;
  if (note.find("  ") != std::string::npos) return true;
  return std::none_of(note.begin(), note.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

}  // namespace zol::converter
