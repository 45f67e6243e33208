// LogSender: hands ADIF files to TQSL for signing and submits the signed TQ8 file to
// LoTW (web upload or e-mail), downloads LoTW reports, and uploads ADIF files to ClubLog
// and HamQTH. These are its routines; the window (uploader/mainwindow.h) calls them and
// shows uploader/state.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zol::uploader {

// --- Start-up and command line ---

// The whole program: start-up, the window, and its run until it closes. Always 0.
int LOGSENDERMAIN(int argc, char** argv);
// Takes the command line (the arguments after the program's name): argument 1 the name
// of an ADIF file in the Output folder, argument 2 holding "DELETETQ8" to delete the TQ8
// file after a submission; gives every setting its start value and finds tqsl on PATH.
void LOGSENDERSTARTUP(const std::vector<std::string>& arguments);
// When the window is made: finds the ADIF file, sets the status line, the title, the
// greyed commands and the Exit caption, and reads the settings.
void MAINFORMCREATE();

// --- Settings (LOGSENDER.INI in the program folder) ---

std::string settingsFile();
// Reads every setting into the state and the controls, and finds the TQSL program
// (asking the operator for it when it is not where the settings say).
void READSETTINGS();
// Writes every setting back (the file readable by its owner only; the passwords in the
// desktop's keyring where one runs). A failure is told in a box.
void WRITESETTINGS();
void FORGETLOTW();
void FORGETCLUBLOG();
void FORGETHAMQTH();
// The TQSL program in the TQSL folder, and whether it is there.
std::string tqslProgram();
bool tqslProgramExists();

// --- The window's commands ---

// Runs a menu command or button (uploader/state.h Command); a greyed one does nothing.
void MAINFORMCOMMAND(int id);
// File > Pick: an ADIF file from an open dialog; cancelled, no file is in hand.
void PICKADIFFILE();
// No ADIF file in hand: the status line says so, the title names none, and the commands
// that need one (Sign/upload, the ClubLog and HamQTH uploads) are greyed.
void noAdifFile();
// Writes the settings and closes the window (Exit, Esc, Ctrl+Q, a close request).
void EXITLOGSENDER();

// --- TQSL signing and LoTW upload ---

void SIGNANDUPLOAD();
// The arguments TQSL is started with for the ADIF file.
std::vector<std::string> tqslArguments();
// The signed file of an ADIF file: beside it, its name with the extension ".TQ8".
std::string tq8PathOf(const std::string& adifPath);

// --- E-mail of the TQ8 file ---

// Mails the file to [LoTW] MailTo; 0 when the server took the message, -1 (after an
// error box) otherwise.
int MAILTQ8(const std::string& tq8Path);
// The current UTC date and time as a mail Date header wants it ("Sun, 13 Dec 2026
// 18:47:12 UT").
std::string MAILDATE();
std::string BASE64ENCODE(std::string_view bytes);

// --- LoTW report download ---

void DOWNLOADREPORT();
// "YYYY-MM-DD" of a real date from the year 1601 on.
bool validReportDate(const std::string& date);
// <callsign>_LoTW_<yyyyMMdd>_<HHmmss>.ADI, every character of the callsign that a file
// name cannot hold ("/" first of all) made "_".
std::string reportFileName(const std::string& callsign);

// --- ClubLog and HamQTH ---

void CLUBLOGUPLOAD();
void HAMQTHUPLOAD();

// --- Shared ---

// The size of a file in MB as the boxes show it ("2.000").
std::string megabytes(std::int64_t bytes);
// A time-out setting as whole seconds (0 when it is not a number).
std::int32_t timeoutSeconds(const std::string& setting);
inline constexpr std::int64_t SIZE_WARNING = 2097152;
inline constexpr std::int64_t HAMQTH_SIZE_LIMIT = 10485760;

}  // namespace zol::uploader
