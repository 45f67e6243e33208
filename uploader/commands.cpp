#include <cctype>

#include "common/basic.h"
#include "common/files.h"
#include "common/shellsound.h"
#include "common/version.h"
#include "common/webpage.h"
#include "helplib/helpzol.h"
#include "platform/files/files.h"
#include "platform/spawn/spawn.h"
#include "uploader/boxes.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/state.h"

namespace zol::uploader {

namespace {

// The web pages of the Help and Other services menus.
constexpr const char* QUEUE_STATUS_PAGE = "https://www.arrl.org/logbook-queue-status";
constexpr const char* CLUBLOG_PAGE = "https://clublog.org";
constexpr const char* HAMQTH_PAGE = "https://www.hamqth.com";

void refresh() {
  if (links.refresh) links.refresh();
}

void startTqsl(const std::vector<std::string>& args) {
  spawn::Child tqsl;  // left to run on its own
  const spawn::Result started = spawn::start(fs::resolve(tqslProgram()), args, logsender.tqslFolder, tqsl);
  if (!started.started) errorBox(lines({"Error starting TQSL.", started.error}));
}

// What the error box says of a page the desktop could not show, and why.
std::string browserError(std::string why) {
  if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
  if (!why.empty() && why.back() != '.') why += '.';
  return lines({"Error opening the web browser.", why, "Aborting."});
}

// The page is handed to the browser and the keys go on; a desktop without a browser is
// told once the opener has answered (the window asks at its tick, tellWhatOpened), with
// why, instead of a wait of up to three seconds with the window inert.
void openPage(const std::string& address) {
  if (!OPENWEBPAGEBESIDE(address, " Error", browserError, mb::OK | mb::ICONSTOP)) errorBox("Error opening the web browser.");
}

// The program has no web site: its support section is its help, shipped in the program
// folder.
std::string helpPage() { return programFolder() + "Help/WIN-ZOL.html"; }

// The support section opens as the web pages do, and a failure is told as theirs. The
// help library waits a few seconds for the viewer's answer: beside the window, which
// tells what it says at its tick.
void openSupportSection() {
  tellWhenDone(
      [page = helpPage()] {
        char why[1024] = "";
        return OPENHELP(page.c_str(), why, sizeof why) == OPENHELP_STARTED ? std::string() : browserError(why);
      },
      " Error", mb::OK | mb::ICONSTOP);
}

void deleteLocationList() {
  const int answer = box(" Delete the location list?",
                         lines({"Deleting the default location list does NOT affect the",
                                "locations stored in the TQSL program. ", "",
                                "The location list which you are about to delete, is stored ",
                                "here for your convenience only - to save you an extra ", "mouse click or two inside TQSL.",
                                "", "Do you really want to delete the list of default locations?"}),
                         mb::YESNO | mb::ICONQUESTION | mb::DEFBUTTON2);
  if (answer != mb::IDYES) return;
  logsender.LocationList = {};
  logsender.controls.locations.clear();
  logsender.controls.selected = -1;
  logsender.controls.editText.clear();
  logsender.controls.useDefault = false;
  refresh();
}

// The Forget commands: any answer but No forgets.
void forget(const std::string& title, const std::string& what, void (*forgetting)()) {
  const int answer = box(title, lines({"You are about to delete the stored " + what, "", "Proceed?"}),
                         mb::YESNO | mb::ICONEXCLAMATION | mb::DEFBUTTON2);
  if (answer == mb::IDNO) return;
  forgetting();
  refresh();
}

void about() {
  box(" About...",
      lines({"This utility is a part of the Win-ZOL* logging program.",
             std::string("For use with Win-ZOL* version ") + PROGRAM_VERSION + ".", "",
             "Free software for radio amateurs; no warranty.", "Help: " + helpPage()}),
      mb::OK | mb::ICONINFORMATION);
}

}  // namespace

void PICKADIFFILE() {
  const FileDialog dialog{" Select ADIF file to sign and upload", outputFolder(), "",
                          "ADIF Files (*.ADI *.adi);;All Files (*)", "ADI"};
  const std::optional<std::string> chosen = links.openFile ? links.openFile(dialog) : std::nullopt;
  // Cancelled: the pick drops the file in hand (from the command line or an earlier
  // pick), and with it what needs one.
  if (!chosen || !fs::isFile(*chosen)) {
    noAdifFile();
    refresh();
    return;
  }
  logsender.adifPath = *chosen;
  const std::string name = FILENAMEONLY(*chosen);
  logsender.statusText = " ADIF file: " + name;
  logsender.windowTitle = std::string(PROGRAM_TITLE) + " - " + name;
  if (tqslProgramExists()) {
    logsender.greyed[BUTTON_SIGN] = false;
    logsender.greyed[CMD_SIGN_UPLOAD] = false;
  }
  logsender.greyed[CMD_CLUBLOG_UPLOAD] = false;
  logsender.greyed[CMD_HAMQTH_UPLOAD] = false;
  refresh();
}

void EXITLOGSENDER() {
  WRITESETTINGS();
  if (links.close) links.close();
}

void MAINFORMCOMMAND(int id) {
  if (isGreyed(id)) return;
  switch (id) {
    case CMD_PICK_FILE: PICKADIFFILE(); break;
    case CMD_DOWNLOAD_REPORT: DOWNLOADREPORT(); break;
    case CMD_DELETE_LOCATIONS: deleteLocationList(); break;
    case CMD_FORGET_LOTW:
      forget(" Delete stored settings for LoTW web/email access?",
             "email settings \\nand username/password for LoTW access. ", FORGETLOTW);
      break;
    case CMD_FORGET_CLUBLOG:
      forget(" Delete stored settings for ClubLog web access?", "settings \\nand username/password for ClubLog uploads. ",
             FORGETCLUBLOG);
      break;
    case CMD_FORGET_HAMQTH:
      forget(" Delete stored settings for HamQTH web access?", "settings \\nand username/password for HamQTH uploads. ",
             FORGETHAMQTH);
      break;
    case CMD_EXIT:
    case BUTTON_EXIT: EXITLOGSENDER(); break;
    case CMD_SIGN_UPLOAD:
    case BUTTON_SIGN: SIGNANDUPLOAD(); break;
    case CMD_START_TQSL: startTqsl({}); break;
    case CMD_ADD_LOCATION: startTqsl({"-s", "-x"}); break;
    case CMD_CLUBLOG_UPLOAD: CLUBLOGUPLOAD(); break;
    case CMD_HAMQTH_UPLOAD: HAMQTHUPLOAD(); break;
    case CMD_QUEUE_STATUS: openPage(QUEUE_STATUS_PAGE); break;
    case CMD_SUPPORT_PAGE: openSupportSection(); break;
    case CMD_LOTW_PAGE: openPage(LOTW_LOGIN_URL); break;
    case CMD_CLUBLOG_PAGE: openPage(CLUBLOG_PAGE); break;
    case CMD_HAMQTH_PAGE: openPage(HAMQTH_PAGE); break;
    case CMD_ABOUT: about(); break;
    default: break;
  }
}

}  // namespace zol::uploader
