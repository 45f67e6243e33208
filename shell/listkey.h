// The key reader of the list choosers: keys, clicks and the wheel over a list of rows.
#pragma once

#include <cstdint>

namespace zol::shell {

// One read of a list chooser whose entries stand on rows first, first + step, ... last.
// `current` is the selected row (moved by the keys and clamped to the list), `key` the key
// that ended the read (scan codes for extended keys, character codes for characters; in
// a long list other characters come negated; 13 a second click on a row; 0 after a
// single click), `overflow` how far a move went beyond the list.
void LISTKEY(int first, int step, int last, std::int16_t& current, std::int16_t& key, std::int16_t& overflow);

}  // namespace zol::shell
