#include "common/basic.h"
#include "common/files.h"
#include "platform/files/files.h"
#include "platform/spawn/spawn.h"
#include "uploader/boxes.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/netpost.h"
#include "uploader/state.h"

namespace zol::uploader {

namespace {

// TQSL's exit codes for a file of which it signed only some QSOs, or none, because the
// others were signed before or lie outside the date range.
constexpr int TQSL_ALL_LEFT_OUT = 8;
constexpr int TQSL_SOME_LEFT_OUT = 9;

void showStatus(const std::string& text) {
  logsender.statusText = text;
  if (links.refresh) links.refresh();
}

void repaint() {
  if (links.refresh) links.refresh();
}

// The address without its scheme, as the set-up prompts show the default.
std::string withoutScheme(const std::string& url) {
  const std::size_t at = url.find("://");
  return at == std::string::npos ? url : url.substr(at + 3);
}

bool emailMethod() { return IEQUALS(TRIM(logsender.lotw.Method), "EMAIL"); }

bool emailSettingsComplete() {
  const LotwSettings& l = logsender.lotw;
  return !TRIM(l.MailHost).empty() && !TRIM(l.MailPort).empty() && !TRIM(l.MailFrom).empty() &&
         !TRIM(l.MailTo).empty();
}

bool webSettingsComplete() {
  const LotwSettings& l = logsender.lotw;
  return !TRIM(l.UserName).empty() && !TRIM(l.Password).empty() && !TRIM(l.UploadURL).empty() &&
         !TRIM(l.TimeoutValue).empty();
}

// Asks for the four mail settings; false when one was left empty.
bool emailSetup() {
  box(" Email setup required...",
      lines({"In order to email your TQ8 file to the LoTW, you'll need to provide", "the following information: ", "",
             "- your outgoing mail server (SMTP host)",
             "- port number for the outgoing mail server (normally 25 or 587)", "- your own email address",
             std::string("- the LoTW email address (normally ") + LOTW_EMAIL + ")", "",
             "Please enter the information after clicking OK."}),
      mb::OK | mb::ICONEXCLAMATION);
  LotwSettings& l = logsender.lotw;
  return askSetting(" SMTP host",
                    lines({"Enter the name of the outgoing mail server (SMTP host).", "",
                           "This is normally something like smtp.example.com or mail.example.net."}),
                    l.MailHost) &&
         askSetting(" SMTP port number",
                    lines({"Enter the SMTP port number used by your outgoing mail server.", "",
                           "The port number is normally 25 or 587."}),
                    l.MailPort) &&
         askSetting(" SENDER's email address", "Enter your own email address.", l.MailFrom) &&
         askSetting(" LoTW email address",
                    lines({"Enter the LoTW email address.", "", std::string("The default address is ") + LOTW_EMAIL + "."}),
                    l.MailTo);
}

// Asks for the LoTW account, addresses and time-out; false when one was left empty.
bool lotwAccountSetup() {
  box(" LoTW account setup required...",
      lines({"In order to upload your TQ8 file to the LoTW, you'll need to provide", "the following information: ", "",
             "- your LoTW username", "- your LoTW password", "- the LoTW upload address (URL)",
             "- the LoTW download address (URL)", "- a user-specified web server timeout value", "",
             "Please enter the information after clicking OK."}),
      mb::OK | mb::ICONEXCLAMATION);
  LotwSettings& l = logsender.lotw;
  return askSetting(" LoTW username",
                    lines({"Enter your LoTW username.", "", "This is normally your callsign.", "",
                           "The username is not case-sensitive."}),
                    l.UserName) &&
         askSetting(" LoTW password",
                    lines({"Enter your LoTW password.", "",
                           "This is the password you're using to access the LoTW service.", "",
                           "The password is not case-sensitive."}),
                    l.Password, true) &&
         askSetting(" LoTW login URL",
                    lines({"Enter the LoTW LOGIN address (URL).", "", "The default address is https://",
                           withoutScheme(LOTW_LOGIN_URL)}),
                    l.LoginURL) &&
         askSetting(" LoTW upload URL",
                    lines({"Enter the LoTW UPLOAD address (URL).", "", "The default address is https://",
                           withoutScheme(LOTW_UPLOAD_URL)}),
                    l.UploadURL) &&
         askSetting(" LoTW web server timeout",
                    lines({"Enter the timeout value for the LoTW web server.", "",
                           "A value of 5 (seconds) is recommended."}),
                    l.TimeoutValue);
}

}  // namespace

std::string lotwUploadMessage(std::int32_t code, const std::string& url) {
  switch (code) {
    case UPLOAD_NO_FILE: return "The specified TQ8 file does not exist or is in use by another process.";
    case UPLOAD_BAD_URL: return "The LoTW upload URL is not properly specified." + httpsHint(url);
    case UPLOAD_NO_USER: return "No LoTW user name supplied.";
    case UPLOAD_NO_PASSWORD: return "No LoTW password supplied.";
    case UPLOAD_LOGIN_FAILED:
      return lines({"Error logging in to the LoTW server (server may be offline).", "",
                    "Also, your login details may be incorrect.", "Please select File > Forget LoTW (...)",
                    "and then re-try the upload.", "Checking the ARRL/LoTW website for any news may also be a good idea."});
    case UPLOAD_TRANSFER_ERROR: return "There as an error uploading the TQ8 file to the LoTW.";
    case UPLOAD_REJECTED: return "The TQ8 file was rejected by the LoTW server.";
    case UPLOAD_INTERNAL: return "Internal failure, unable to create HTTPS-object.";
    case UPLOAD_UNAVAILABLE:
      return "The LoTW system is currently unavailable. Please check the ARRL/LoTW website for any news.";
    default: return "Unspecified error.";
  }
}

std::string tq8PathOf(const std::string& adifPath) {
  std::string stem = FILENAMEONLY(adifPath);
  EXTREMOVE(stem);
  return FILEPATH(adifPath) + stem + ".TQ8";
}

std::vector<std::string> tqslArguments() {
  const Controls& c = logsender.controls;
  std::vector<std::string> args;
  const std::string location = TRIM(c.editText);
  if (c.useDefault && !location.empty()) args.insert(args.end(), {"-l", location});
  if (c.suppressDateRange) args.push_back("-d");
  if (c.tqslUpload) args.insert(args.end(), {"-a", "ask", "-u", "-x"});
  // TQSL names the signed file after the log with ".tq8" in small letters, which is
  // another file than the ".TQ8" read here on a file system that tells case apart: the
  // file to write is named to it.
  else args.insert(args.end(), {"-o", tq8PathOf(logsender.adifPath)});
  args.push_back(logsender.adifPath);
  return args;
}

void SIGNANDUPLOAD() {
  if (links.readControls) links.readControls();
  const std::string adif = logsender.adifPath;
  const std::string folder = FILEPATH(adif);
  if (adif.empty() || !fs::isFile(adif) || !fs::isDirectory(folder) || !tqslProgramExists()) {
    errorBox("An error has occured (E=1).");
    return;
  }
  const bool direct = logsender.controls.tqslUpload;
  const std::vector<std::string> args = tqslArguments();
  if (direct) showStatus(" Attempting direct LoTW upload by TQSL.");

  LotwSettings& l = logsender.lotw;
  if (!direct && TRIM(l.Method).empty()) {
    const int answer = box(" LoTW upload method not specified",
                           lines({"Do you want to submit the signed TQ8", "file to the LoTW via web upload?", "",
                                  "Answering NO will submit the file via", "email. "}),
                           mb::YESNOCANCEL | mb::ICONQUESTION);
    if (answer == mb::IDYES) {
      l.Method = "WEB";
      l.UserName.clear();
      l.Password.clear();
    } else if (answer == mb::IDNO) {
      l.Method = "EMAIL";
      l.MailHost.clear();
      l.MailFrom.clear();
      l.MailTo = LOTW_EMAIL;
      l.MailPort = "25";
    } else {
      return;
    }
  }

  spawn::Child tqsl;
  const spawn::Result started = spawn::start(fs::resolve(tqslProgram()), args, folder, tqsl);
  if (!started.started) {
    errorBox(lines({"Error starting TQSL.", started.error}));
    return;
  }
  if (direct) {
    showStatus(" Submitted ADIF file to TQSL for upload.");
    return;  // TQSL uploads the file itself and runs on
  }

  box(" Please wait...",
      lines({"TQSL is processing the ADIF file. ", "", "DO NOT PROCEED until TQSL has finished ",
             "processing the ADIF file. Once TQSL has ", "completed the signing process, click OK below."}),
      mb::OK | mb::ICONEXCLAMATION);
  // The TQ8 file is whole only once TQSL has ended: it is waited for, and a TQSL that
  // failed has its file left unsent. TQSL stays open after signing until it is closed,
  // which the operator is told while LogSender waits.
  std::optional<int> ended = tqsl.waitFor(0);
  if (!ended) {
    showStatus(" Waiting for TQSL to end: close TQSL once it has signed the file.");
    if (links.busy) links.busy(true);
    ended = tqsl.wait(links.idle);
    if (links.busy) links.busy(false);
  }
  // TQSL ends with 9 when it signed the new QSOs and left out those it had signed before
  // (or out of the date range): the file holds them and goes on; TQSL counts them as
  // signed from now on, so a file kept back would never bring them to LoTW.
  const int exitCode = *ended;
  if (exitCode != 0 && exitCode != TQSL_SOME_LEFT_OUT) {
    std::string why;
    if (exitCode < 0) why = "TQSL did not end normally";
    else if (exitCode == TQSL_ALL_LEFT_OUT)
      why = "TQSL signed no QSO: every QSO of the file was signed before or lies outside the date range";
    else why = "TQSL ended with code " + std::to_string(exitCode);
    errorBox(why + "; the TQ8 file was not sent.");
    showStatus(" Error submitting file.");
    return;
  }

  const std::string tq8 = fs::resolve(tq8PathOf(adif));
  if (!fs::isFile(tq8)) {
    errorBox("An error has occured (E=10).");
    return;
  }
  const std::int64_t size = fs::fileSize(tq8);
  showStatus(" TQ8 file: " + FILENAMEONLY(tq8) + " (" + std::to_string(size) + " bytes)");
  if (size >= SIZE_WARNING) {
    const int answer = box(" TQ8 file size warning",
                           lines({"The size of the TQ8 file is " + megabytes(size) + " MB. ", "",
                                  "It is recommended to split the file into smaller files ",
                                  "before uploading them to the LoTW server. ", "", "Proceed with the upload?"}),
                           mb::YESNO | mb::ICONEXCLAMATION);
    if (answer != mb::IDYES) {
      showStatus(" LoTW upload cancelled by user.");
      return;
    }
  }

  std::int32_t code = UPLOAD_UNSPECIFIED;
  bool told = false;  // the mailer shows its own box
  std::string why;
  for (;;) {
    if (emailMethod()) {
      if (emailSettingsComplete()) {
        if (links.busy) links.busy(true);
        code = MAILTQ8(tq8);
        if (links.busy) links.busy(false);
        told = true;
        break;
      }
      if (!emailSetup()) {
        told = true;
        break;
      }
    } else {
      if (webSettingsComplete()) {
        const std::int32_t timeout = timeoutSeconds(l.TimeoutValue);
        if (links.busy) links.busy(true);
        code = whileTheWindowWaits([tq8, url = TRIM(l.UploadURL), user = TRIM(l.UserName), password = l.Password,
                                    timeout, results = outputFolder() + "LoTWResults", &why] {
          return uploadTQ8(tq8, url, user, password, timeout, results, &why);
        });
        if (links.busy) links.busy(false);
        break;
      }
      if (!lotwAccountSetup()) break;
    }
  }

  repaint();
  if (code != UPLOAD_OK) {
    if (!told)
      box(" LoTW upload error", lotwUploadMessage(code, l.UploadURL) + exchangeLine(why) + "\\nAborting.",
          mb::OK | mb::ICONSTOP);
    showStatus(" Error submitting file.");
    return;
  }
  showStatus(emailMethod() ? " LoTW upload (email) complete." : " LoTW upload (web) complete.");
  if (logsender.DeleteTq8Flag == 1) {
    std::string why;
    if (!fs::removeFile(tq8, &why)) box(" Error", "The TQ8 file could not be deleted.\\n" + why, mb::OK | mb::ICONSTOP);
  }
}

}  // namespace zol::uploader
