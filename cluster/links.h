// The calls of the cluster code into the parts of the program above it. The program
// fills these links at start-up; an unlinked call does what is written beside it.
#pragma once

#include <functional>
#include <string>

namespace zol::cluster {

struct Links {
  // Identifies a spotted call in spot mode (IDENTIFYSTATION of the logging screen): the
  // spot's entity key, country and callsign in logbook::found, the decided record in its
  // record buffer. Unlinked: the spot's entity stays unknown (found's spot fields emptied).
  std::function<void(const std::string& call)> identifySpot;
};
inline Links links;

}  // namespace zol::cluster
