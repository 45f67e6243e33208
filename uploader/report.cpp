#include <algorithm>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "platform/spawn/spawn.h"
#include "uploader/boxes.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/netpost.h"
#include "uploader/state.h"

namespace zol::uploader {

namespace {

void showStatus(const std::string& text) {
  logsender.statusText = text;
  if (links.refresh) links.refresh();
}

std::string downloadMessage(std::int32_t code, const std::string& url) {
  switch (code) {
    case UPLOAD_BAD_URL: return "The LoTW download URL is not properly specified." + httpsHint(url);
    case UPLOAD_NO_USER: return "No LoTW user name supplied.";
    case UPLOAD_NO_PASSWORD: return "No LoTW password supplied.";
    case UPLOAD_LOGIN_FAILED: return lines({"Error logging in to the LoTW.", "Wrong username/password?", ""});
    case UPLOAD_TRANSFER_ERROR: return "General download error.";
    case UPLOAD_REJECTED: return "The download request was declined by the LoTW server.";
    case UPLOAD_INTERNAL: return "Internal failure, unable to create HTTPS-object.";
    case UPLOAD_UNAVAILABLE: return "The LoTW system is currently unavailable.";
    default: return "Unspecified error.";
  }
}

// Opens the report in the ADIF viewer of the settings, else the operator's text editor,
// and waits until it is closed.
void openViewer(const std::string& path) {
  const std::string viewer = TRIM(logsender.adifViewer);
  std::vector<std::string> command;
  if (!viewer.empty() && !spawn::findExecutable(viewer).empty())
    command = {viewer};
  else
    command = spawn::textEditor();
  const std::string program = command.front();
  std::vector<std::string> args(command.begin() + 1, command.end());
  args.push_back(path);
  spawn::Child child;
  const spawn::Result started = spawn::start(program, args, "", child);
  if (!started.started) {
    box(" Error", "The viewer " + program + " could not be started.\\n" + started.error, mb::OK | mb::ICONSTOP);
    return;
  }
  // A viewer that could not show the file ends with an error at once (xdg-open where no
  // desktop runs): the report is saved all the same, and the operator is told where.
  const int ended = child.wait(links.idle);
  if (ended != 0)
    box(" Error",
        "The report could not be shown (" + FILENAMEONLY(program) + " ended with " + std::to_string(ended) +
            ").\\nIt is saved as " + path + ".",
        mb::OK | mb::ICONEXCLAMATION);
}

}  // namespace

bool validReportDate(const std::string& date) {
  // Ten characters in three parts separated by "-"; without the hyphens, eight digits
  // of year, month and day.
  if (date.size() != 10 || std::count(date.begin(), date.end(), '-') != 2) return false;
  std::string digits;
  for (char c : date) {
    if (c == '-') continue;
    if (c < '0' || c > '9') return false;
    digits += c;
  }
  const int year = std::stoi(digits.substr(0, 4));
  return year >= 1601 && INVALIDDATE(year, std::stoi(digits.substr(4, 2)), std::stoi(digits.substr(6, 2))) == 0;
}

std::string reportFileName(const std::string& callsign) {
  std::string name = callsign;
  for (char& c : name) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
    if (!keep) c = '_';
  }
  const double now = NOW();
  return name + "_LoTW_" + SERIALTODATE(now) + "_" + SERIALTOTIME(now) + ".ADI";
}

void DOWNLOADREPORT() {
  LotwSettings& l = logsender.lotw;
  if (TRIM(l.UserName).empty() || TRIM(l.Password).empty()) {
    box(" Error",
        lines({"This feature is only available with a stored LoTW username/password. ", "",
               "The LoTW username/password combination will be stored after you have performed an upload to the "
               "LoTW."}),
        mb::OK | mb::ICONEXCLAMATION);
    return;
  }
  const std::optional<std::string> call =
      prompt::input(" Callsign", "Enter the callsign for which you want to download the LoTW report.\\n\\n", l.MyCall);
  l.MyCall = call ? UCASE(TRIM(*call)) : std::string();
  if (l.MyCall.size() < 3) return;
  const std::string callsign = l.MyCall;

  for (;;) {
    if (logsender.reportStartDate.size() < 10) logsender.reportStartDate = "1945-01-01";
    const std::optional<std::string> date =
        prompt::input(" QSO start date",
                      lines({"Enter START DATE for QSOs to be included in the LoTW report.", "",
                             "Use date format YYYY-MM-DD."}),
                      logsender.reportStartDate);
    logsender.reportStartDate = date ? TRIM(*date) : std::string();
    if (logsender.reportStartDate.empty()) return;
    if (validReportDate(logsender.reportStartDate)) break;
    box(" Error",
        lines({"The contents of the date field could not be recognized. ", "",
               "Make sure that you enter the QSO start date on the", "correct format: YYYY-MM-DD.", "",
               "Example: May 1, 1990 should be input as as 1990-05-01. "}),
        mb::OK | mb::ICONEXCLAMATION);
    logsender.reportStartDate = "1945-01-01";
  }

  const FileDialog dialog{" Save the LoTW report as ...", outputFolder(), reportFileName(callsign),
                          "ADIF Files (*.ADI *.adi);;All Files (*)", "ADI"};
  const std::optional<std::string> chosen = links.saveFile ? links.saveFile(dialog) : std::nullopt;
  if (!chosen || FILENAMEONLY(*chosen).size() <= 1) return;
  const std::string output = *chosen;

  const std::string address = lotwReportAddress(l.LoginURL, logsender.reportStartDate, callsign);
  showStatus(" Downloading LoTW report for " + callsign + "  --  PSE STAND BY.");
  if (links.busy) links.busy(true);
  const std::int32_t timeout = timeoutSeconds(l.TimeoutValue);
  std::string why;
  const std::int32_t code =
      address.empty() ? static_cast<std::int32_t>(UPLOAD_BAD_URL)
                      : whileTheWindowWaits([login = TRIM(l.LoginURL), address, user = TRIM(l.UserName),
                                             password = l.Password, output, timeout, &why] {
                          return downloadADIF(login, address, user, password, output, timeout, &why);
                        });
  if (links.busy) links.busy(false);
  showStatus(code == UPLOAD_OK ? " Download of LoTW report for " + callsign + " succeeded."
                               : std::string(" LoTW report unavailable."));
  if (code != UPLOAD_OK) {
    box(" LoTW download error", downloadMessage(code, l.LoginURL) + exchangeLine(why) + "\\nAborting.",
        mb::OK | mb::ICONSTOP);
    return;
  }
  if (box(" Check the contents of the ADIF file?", "Open the ADIF file in your text editor?",
          mb::YESNO | mb::ICONQUESTION) == mb::IDYES) {
    if (links.refresh) links.refresh();
    openViewer(output);
  }
}

}  // namespace zol::uploader
