// How a field of the field editor ended: the key and the field it left. The caller
// switches over the key; only the routines that keep the integer ActionCode (the
// logging screen's pending action, the popup menu, the key bar) encode the two in one
// number, and decodeActionCode() is the one place that reads such a number back.
#pragma once

#include <cstdint>

namespace zol::shell {

// The keys that end a field, by the exit code the editor adds to (or sets) ActionCode;
// see the table in shell/fieldeditor.h.
namespace exitcode {
constexpr int NEXT = 1;
constexpr int PREVIOUS = -1;
constexpr int STAY = 0;
constexpr int PGUP = 500;
constexpr int PGDN = 600;
constexpr int F12 = 800;
constexpr int F11 = 900;
constexpr int fKey(int n) { return n == 11 ? F11 : n == 12 ? F12 : 2000 - 100 * n; }
constexpr int CTRL_A = 7300;
constexpr int CTRL_M = 7400;
constexpr int CTRL_H = 7500;
constexpr int CTRL_O = 8200;
constexpr int CTRL_P = 8210;  // bare
constexpr int CTRL_I = 8215;  // bare
constexpr int CTRL_J = 8217;  // bare
constexpr int CTRL_B = 8218;  // bare
constexpr int CTRL_Q = 8235;
constexpr int CTRL_G = 8270;
constexpr int CTRL_T = 8300;
constexpr int CTRL_R = 8400;
constexpr int CTRL_W = 8435;
constexpr int CTRL_K = 8500;
constexpr int CTRL_F = 8550;
constexpr int CTRL_L = 8575;
constexpr int CTRL_E = 8600;
constexpr int CTRL_D = 8700;
constexpr int ESC = 9000;
// Alt with a letter (bare codes; Ctrl-Y gives ALT_P).
constexpr int ALT_Q = 720;
constexpr int ALT_B = 723;
constexpr int ALT_M = 724;
constexpr int ALT_P = 725;
constexpr int ALT_R = 727;
constexpr int ALT_Z = 728;
constexpr int ALT_D = 732;
constexpr int ALT_G = 734;
constexpr int ALT_W = 744;
constexpr int ALT_X = 745;
// The numbered keys set ActionCode outright to the family's code plus the key's number.
// In a FieldEnd the key is the family and `field` the number.
constexpr int CTRL_FN = 8000;  // Ctrl-F1 .. Ctrl-F10: 8001 .. 8010
constexpr int ctrlFKey(int n) { return CTRL_FN + n; }
constexpr int KEYER_BASE = 5000;  // Ctrl-1 .. Ctrl-"-" 5001 .. 5011, keypad keyer keys 5000 .. 5015
constexpr int KEYER = KEYER_BASE;

// Codes no key makes: the program sets them for the logging screen.
constexpr int REDRAW = 9001;        // leave an edit and draw the logging screen again
constexpr int SPOT_TUNED = 6001;    // the rig was tuned to a clicked spot line
constexpr int AWARD_PANE = 7000;    // + 1..4: the status view of the award in the pane
constexpr int NO_ACTION = 700;      // + 1..19: the logging screen waits
constexpr int UNKNOWN = 99999;      // a code that stands for no key and no action
}  // namespace exitcode

struct FieldEnd {
  int key = exitcode::STAY;  // an exitcode:: constant
  int field = 0;             // the field the key ended (the caller's base value); the
                             // number for CTRL_FN, KEYER and AWARD_PANE; the code for UNKNOWN
  bool operator==(const FieldEnd&) const = default;
};

// ActionCode read back as a FieldEnd by its ranges: a field number is {STAY, field}, F1
// on field 3 (1903) {F1, 3}, 8003 {CTRL_FN, 3}, 9001 REDRAW. Where a key's code plus a
// field number falls into another key's range, the range wins: only the editor's own
// FieldEnd (fieldEnd()) knows the key for certain.
FieldEnd decodeActionCode(std::int32_t code);

// The ActionCode a FieldEnd stands for (decodeActionCode() undone).
std::int32_t encodeActionCode(const FieldEnd& end);

// How the last field ended: the FieldEnd the field editor kept, while ActionCode still
// holds what that ending made of it; otherwise (the program has set ActionCode since, or
// the field ended without a key) ActionCode decoded.
FieldEnd fieldEnd();

}  // namespace zol::shell
