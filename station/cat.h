// The inner routines of the CAT engine and the rig poll, for the station's own files and
// its tests; the program uses the services of station/station.h.
#pragma once

#include <string>
#include <string_view>

#include "common/radio.h"  // frequencyValue, the reader of every frequency text
#include "platform/serial/serial.h"

namespace zol::station {

// The rig mode number (1 to 9) that a mode text selects; 0 for none.
int rigModeIndex(std::string_view mode);
// Hertz digits (up to 11, the last one dropped) as MHz, kHz and tens of hertz; all three
// empty when the digits are no number.
void SPLITFREQDIGITS(const std::string& digits, std::string& mhz, std::string& khz, std::string& tens);
// MHz.kHz.tens of hertz digits ("14.025.00"); ".." when they are no number.
std::string shownFrequency(std::string_view digits);

// The set-frequency command for a frequency text (the transverter offset taken off);
// false when the value is not above 0 or does not fit the command's digits.
bool buildSetFrequency(const std::string& frequency, std::string& command);
// The set-mode command for a rig mode number (1 to 9).
std::string buildSetMode(int index);

// Whether a mode change made inside the timer left a command for later (RigPoll::laterDueMs).
bool rigCommandWaiting();
// Sends such a command before anything else reaches the rig: outside the timer once its
// time has come (its rest waited out), inside the timer at once.
void sendWaitingRigCommand();

void PURGERIGINPUT(serial::Port* port);
void SENDRIGCOMMAND(const std::string& command);
void SENDFRAMEDCOMMAND(const std::string& command);
void SENDOMNIBAND(const std::string& frequency);

// The exchanges of a Kenwood-type rig never wait for the rig: KENWOODEXCHANGE empties the
// port's input and sends the command and ";"; kenwoodAnswer then tells, at each later
// call, whether the exchange is over: true with the answer once its length has come (all
// bytes waiting), or with an empty answer when four timer ticks have passed without it.
void KENWOODEXCHANGE(const std::string& command);
bool kenwoodAnswer(std::string& answer);
// Starts or goes on with the identification ("ID;", up to ten tries); true once it is
// over, RigIdNumber then set from the first answer with ";" at position 3 or later.
bool KENWOODIDENTIFY();
// The receive VFO, the transmit indicator and the split mark from the last "IF;" answer;
// the other VFO's frequency is asked for after it (otherVfoWanted).
void PARSEKENWOODIF();
void OMNIFREQCORRECT(double f, int code);
// The rig's frequency onto the logging screen's FREQUENCY field. A frequency with a band
// also takes away the mark that a frequency typed without one left beside the field.
void drawRigFrequency(const std::string& frequency, int colour);

// The not-responding watch: true when the operator chose Retry. Found in the tick, the
// question is asked once the tick has returned (false meanwhile, the poll resting, see
// RigPoll::notRespondingAsked); its answer then restarts the poll or silences the watch.
bool RIGNOTRESPONDING(bool answered);

// The poll's decoders, on poll.freqAnswer and poll.modeAnswer: the frequency into
// freqDigits (false when the answer is no frequency and the cycle restarts), the mode
// into rigModeText; a mode the description has no code for empties rigModeText and
// leaves its code in unknownModeCode.
bool decodeFrequencyAnswer();
void decodeModeAnswer();

// The rig's frequency read into the QSO on the logging screen, and shown unless the
// cursor is in the FREQUENCY field, whose editor the logging screen gives it to while
// nothing is typed there (a frequency typed there goes to the QSO when it is left). It is
// shown whenever it is not what the QSO held, also when the rig has not moved since the
// last reading: a frequency typed that the rig did not take gives way to the rig's on the
// screen as in the QSO.
void takeRigFrequency(const std::string& frequency, bool inFrequencyField);

// The rig's mode read into the QSO on the logging screen, shown and followed by the
// default reports of that mode. While the cursor is in the MODE field it is not drawn
// there: the logging screen gives it to the field's editor while nothing is typed there
// (a mode typed there goes to the QSO when it is left). A mode the description has no code for
// (unknownModeCode set) is not left as the QSO's last one: the MODE field is emptied, so
// that the QSO is not logged before a mode is entered, and "RIG MODE nn?" beside it tells
// the rig's code. Nothing when the rig's mode is not taken at all (No
// Rig Mode), nor when the rig is in the mode it was last seen in.
void takeRigMode(const std::string& mode, bool inModeField);

// The outside rig-control programs: one file poll (`now` skips the interval and the
// automatic-logging gate) and the tuning requests.
void pollKachina(bool now);
void pollPegasus(bool now);
void writeKachinaRequest(std::string& frequency, std::string& mode);
void writePegasusRequest(const std::string& frequency, const std::string& mode);

}  // namespace zol::station
