// Shared state of LogSender: the ADIF file in hand, where TQSL is, the settings of
// LOGSENDER.INI, and what the window shows (status line, title, the controls behind the
// settings, which commands are greyed). Start-up and the operations change it; the
// window shows it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zol::uploader {

// Built-in addresses and values; each is also the default of its setting.
inline constexpr const char* LOTW_EMAIL = "lotw-logs@arrl.org";
inline constexpr const char* LOTW_LOGIN_URL = "https://lotw.arrl.org/lotwuser/default";
inline constexpr const char* LOTW_UPLOAD_URL = "https://lotw.arrl.org/lotwuser/upload";
inline constexpr const char* CLUBLOG_UPLOAD_URL = "https://clublog.org/putlogs.php";
inline constexpr const char* HAMQTH_UPLOAD_URL = "https://www.hamqth.com/prg_log_upload.php";
inline constexpr const char* CLUBLOG_APPLICATION_KEY = "b2d8a1c7e3f09d5a6c2b8e1f7a3d9c05b4e6a28d";
// The key text the stored passwords are scrambled with ([LogSender] ScrambleKey).
inline constexpr const char* SCRAMBLE_KEY = "3891";
inline constexpr const char* PROGRAM_TITLE = "Win-ZOL* LogSender";
// The program TQSL, found on PATH or in the folder of [TQSL] ProgramDir.
inline constexpr const char* TQSL_PROGRAM = "tqsl";

// The menu commands and controls, by their numbers.
enum Command : int {
  CMD_PICK_FILE = 6001,
  CMD_DOWNLOAD_REPORT = 6003,
  CMD_DELETE_LOCATIONS = 6005,
  CMD_FORGET_LOTW = 6006,
  CMD_FORGET_CLUBLOG = 6007,
  CMD_FORGET_HAMQTH = 6008,
  CMD_EXIT = 6010,
  CMD_SIGN_UPLOAD = 6012,
  CMD_START_TQSL = 6013,
  CMD_ADD_LOCATION = 6014,
  CMD_CLUBLOG_UPLOAD = 6016,
  CMD_HAMQTH_UPLOAD = 6017,
  CMD_QUEUE_STATUS = 6018,
  CMD_SUPPORT_PAGE = 6020,
  CMD_LOTW_PAGE = 6021,
  CMD_CLUBLOG_PAGE = 6022,
  CMD_HAMQTH_PAGE = 6023,
  CMD_ABOUT = 6025,
  BUTTON_SIGN = 1,
  BUTTON_EXIT = 2,
};

inline constexpr int LOCATION_COUNT = 10;

struct LotwSettings {
  std::string Method;  // "WEB", "EMAIL" or empty
  std::string MailHost, MailFrom;
  std::string MailTo = LOTW_EMAIL;
  std::string MailPort = "25";
  std::string MyCall;
  std::string LoginURL = LOTW_LOGIN_URL;
  std::string UserName, Password;
  std::string UploadURL = LOTW_UPLOAD_URL;
  std::string TimeoutValue = "5";
};

struct ClubLogSettings {
  std::string Email, Password, Callsign;
  std::string UploadURL = CLUBLOG_UPLOAD_URL;
  std::string TimeoutValue = "5";
  std::string ApplicationKey = CLUBLOG_APPLICATION_KEY;
};

struct HamQthSettings {
  std::string Username, Password, Callsign;
  std::string UploadURL = HAMQTH_UPLOAD_URL;
  std::string TimeoutValue = "5";
};

// The controls of the window that stand for settings: the four check boxes and the
// location combo box (its entries in the box's sorted order, the selected one, and the
// text of its edit field).
struct Controls {
  bool useDefault = false;
  bool suppressDateRange = false;
  bool minimized = false;
  bool tqslUpload = false;
  std::vector<std::string> locations;
  int selected = -1;  // index into locations; -1 when none is selected
  std::string editText;
};

struct LogSenderState {
  // From the command line: argument 1 as given, the ADIF file's full path (empty when
  // there is none) and the flag that deletes the TQ8 file after a submission.
  std::string argument1;
  std::string adifPath;
  std::int32_t DeleteTq8Flag = 0;

  // The folder of the tqsl found on PATH (what the Windows program read from the
  // registry), and the TQSL folder in use; both without a trailing "/".
  std::string pathTqslFolder;
  std::string tqslFolder;

  std::string ScrambleKey = SCRAMBLE_KEY;
  std::array<std::string, LOCATION_COUNT> LocationList{};
  std::string reportStartDate;  // remembered for the run only
  std::string adifViewer;       // [ADIF] ADIFViewer

  LotwSettings lotw;
  ClubLogSettings clubLog;
  HamQthSettings hamQth;
  Controls controls;

  // What the window shows.
  std::string windowTitle = " Win-ZOL*  LogSender";
  std::string statusText;
  std::string exitCaption = "E&xit";
  std::map<int, bool> greyed;  // command or button number -> greyed (missing: enabled)
};
inline LogSenderState logsender;

inline bool isGreyed(int id) {
  const auto it = logsender.greyed.find(id);
  return it != logsender.greyed.end() && it->second;
}

// Back to the state before start-up (for tests).
inline void resetState() { logsender = LogSenderState{}; }

}  // namespace zol::uploader
