// The rig description files: Rigs/<type>.RIG, plain text, one entry per line, read into
// the RigDescription that the CAT engine and the rig poll follow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "station/state.h"

namespace zol::station {

// At most this many lines of a description are read.
constexpr std::size_t RIG_FILE_LINES = 45;

// A line as the reader uses it: a "!" from column 2 on starts a comment (otherwise the
// first 80 characters count), blanks trimmed, upper case.
std::string prepareRigLine(std::string_view line);

// The bytes of a command line: text as it stands (text mode, "^" a carriage return) or
// hex pairs, each piece put in front of the others when `reversed`.
std::string ENCODERIGCOMMAND(std::string_view text, bool textMode, bool reversed);

// The description that `text` (the whole file) gives. `comPort` is the "com" of the rig's
// station, which names a Kachina rig's data file. Lenient: a missing line is empty, a bad
// number 0, a bad hex pair byte 0.
RigDescription parseRigDescription(std::string_view text, const std::string& comPort);

}  // namespace zol::station
