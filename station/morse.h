// What the built-in CW keyer keys: the elements of each character and the timing of the
// elements at a speed, weight and calibration.
#pragma once

#include <cstdint>
#include <string_view>

namespace zol::station {

// The elements of a character, "." a dot and "-" a dash: the characters "-" to "Z" and
// the comma; every other character (the blank among them) has none.
std::string_view morseElements(char c);

// Milliseconds of each element and gap. The weight lengthens the dot and shortens the gap
// after it by the same amount; the dash and the other gaps keep the unweighted dot.
struct KeyerTiming {
  std::int32_t dot = 0, dash = 0, gapAfterDot = 0, gapAfterDash = 0, characterGap = 0;
};
// At a speed in words per minute, a weight (limited to -50..50) and a calibration added
// to the speed (the sum at least 1).
KeyerTiming keyerTiming(std::int32_t speed, std::int32_t weight, std::int32_t calibration);

}  // namespace zol::station
