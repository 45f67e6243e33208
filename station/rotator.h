// Rotator control: the description of a serial rotator (Rotors/<type>.ROT), the commands
// that turn it to a bearing and stop it, and the rotator box (ROTATORMENU, setup.h).
//
// A .ROT file is text of at most ten lines: 1 the name; 2 the drive command ("^" a
// carriage return, "_" the byte 2, after which the rotator answers); 3 the place of the
// bearing in it (1-based); 4 the bearing's width (below 2 one byte, else three decimal
// digits); 5 the one-byte form's scale (used when between 0 and 1); 6 a command sent 250
// ms after the drive command ("^" a carriage return); 7 the stop command; 8, 9 and 10
// the place, length and character code of a byte patched into the stop command. From the
// second column on, "!" starts a comment: such a line is cut there, trimmed and upper-cased.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "station/state.h"

namespace zol::station {

// The description in the text of a .ROT file.
RotorDescription parseRotorDescription(std::string_view content);

// The drive command for a bearing: the station's offset added and the result brought
// into 0 to 359 (one turn either way), then placed as the description says. `sent`
// receives the bearing as it goes to the rotator (scaled in the one-byte form).
std::string rotorDriveCommand(const RotorDescription& d, std::int32_t bearing, std::int32_t offset, std::int32_t* sent = nullptr);
// The stop command with its patch byte over the characters of the patch that lie in the
// command (which keeps its length).
std::string rotorStopCommand(const RotorDescription& d);
// What makes a description unusable, in the operator's words: a stop-command patch that
// starts beyond the stop command or whose value is no character code. Empty when
// the description can be used. LOADROTORFILE refuses such a file with an error box, and
// the rotator stays off.
std::string rotorDescriptionFault(const RotorDescription& d);

// The bearing a text typed in the rotator box gives: a whole number of degrees from 0 to
// 359, blanks around it allowed; nothing for any other text (an empty one too).
std::optional<std::int32_t> typedBearing(const std::string& text);

// Turns the current station's rotator to a bearing (degrees from north): nothing unless
// a rotator is set for the station; "No Rotator Available" when its port is not open.
void ROTATORDRIVE(std::int32_t bearing);
// Stops the rotator (nothing unless one is on).
void ROTATORSTOP();

}  // namespace zol::station
