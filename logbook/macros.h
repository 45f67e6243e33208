// The %-macros of the texts the operator writes once and the program sends or prints
// many times: data-terminal macros, CW keyer memories, the comment lines of QSL labels.
#pragma once

#include <string>

namespace zol::logbook {

// What "%N" needs beyond the QSO: whether the contest sends serial numbers (then "%N" is
// the serial sent, else the first name), and the keyer's two number options.
struct MacroNumbers {
  bool serialInUse = false;   // the running contest's serial counter is not 0
  bool leadingZeros = false;  // the keyer sends "007" rather than "7"
  bool cutNumbers = false;    // the keyer sends 1, 9 and 0 as A, N and T
};

// Replaces the %-macros of `text` (%C %F %M %T %H %A %I %N %U %Z %S %R %Y %X %P %Q %K %D
// %G, in any case) with the values of QSO buffer slot `slotSelector` (0 to 6); a
// selector above 100 takes slot selector - 100 and sends a sent report's "9" as "N", as
// the keyer does. A macro whose value is empty goes together with the blanks before it.
// At most 80 characters after a replaced macro are kept.
void EXPANDMACROS(std::string& text, int slotSelector, const MacroNumbers& numbers = {});

}  // namespace zol::logbook
