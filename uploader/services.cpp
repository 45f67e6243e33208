#include "common/basic.h"
#include "common/files.h"
#include "platform/files/files.h"
#include "uploader/boxes.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/netpost.h"
#include "uploader/state.h"

namespace zol::uploader {

namespace {

// What differs between the two services.
struct Service {
  std::string name;        // "ClubLog"
  std::string errorCode;   // "C1"
  std::string userLine;    // the set-up box's line about the user name
  std::string userTitle;   // " ClubLog username"
  std::string userPrompt;
  std::string defaultUrlLines;  // the default address without its scheme, as the prompt shows it
  std::string* user;
  std::string* password;
  std::string* callsign;
  std::string* uploadUrl;
  std::string* timeout;
};

Service clubLog() {
  ClubLogSettings& s = logsender.clubLog;
  return {"ClubLog",
          "C1",
          "- your ClubLog username (email address)",
          " ClubLog username",
          lines({"Enter your ClubLog username.", "", "This is normally your email address."}),
          "clublog.org/putlogs.php",
          &s.Email,
          &s.Password,
          &s.Callsign,
          &s.UploadURL,
          &s.TimeoutValue};
}

Service hamQth() {
  HamQthSettings& s = logsender.hamQth;
  return {"HamQTH",
          "H1",
          "- your HamQTH username",
          " HamQTH username",
          "Enter your HamQTH username.",
          lines({"www.hamqth.com/", "prg_log_upload.php"}),
          &s.Username,
          &s.Password,
          &s.Callsign,
          &s.UploadURL,
          &s.TimeoutValue};
}

void showServiceStatus(const std::string& text) {
  logsender.statusText = text;
  if (links.refresh) links.refresh();
}

bool accountComplete(const Service& s) {
  for (const std::string* value : {s.user, s.password, s.callsign, s.uploadUrl, s.timeout})
    if (TRIM(*value).empty()) return false;
  return true;
}

bool accountSetup(const Service& s) {
  box(" " + s.name + " account setup required...",
      lines({"In order to upload your ADIF file to " + s.name + ", you'll need to provide", "the following information: ",
             "", s.userLine, "- your " + s.name + " password",
             "- your " + s.name + " callsign to be associated with this upload",
             "- the " + s.name + " upload address (URL)", "- a user-specified web server timeout value", "",
             "Please enter the information after clicking OK."}),
      mb::OK | mb::ICONEXCLAMATION);
  return askSetting(s.userTitle, s.userPrompt, *s.user) &&
         askSetting(" " + s.name + " password",
                    lines({"Enter your " + s.name + " password.", "",
                           "This is the password you're using to access the " + s.name + " service."}),
                    *s.password, true) &&
         askSetting(" " + s.name + " callsign", "Enter your most-used " + s.name + " callsign.", *s.callsign) &&
         askSetting(" " + s.name + " upload URL",
                    lines({"Enter the " + s.name + " UPLOAD address (URL).", "", "The default address is https://",
                           s.defaultUrlLines}),
                    *s.uploadUrl) &&
         askSetting(" " + s.name + " web server timeout",
                    lines({"Enter the timeout value for the " + s.name + " web server.", "",
                           "A value of 5 (seconds) is recommended."}),
                    *s.timeout);
}

std::string resultMessage(const Service& s, std::int32_t code) {
  const std::string& n = s.name;
  switch (code) {
    case UPLOAD_NO_FILE: return "The specified ADIF file does not exist or is in use by another process.";
    case UPLOAD_BAD_URL: return "The " + n + " upload URL is not properly specified." + httpsHint(*s.uploadUrl);
    case UPLOAD_NO_USER: return "No " + n + " user name supplied.";
    case UPLOAD_NO_PASSWORD: return "No " + n + " password supplied.";
    case UPLOAD_LOGIN_FAILED:
      return lines({"Error logging in to the " + n + " server (server may be offline).", "",
                    "Also, your login details may be incorrect.", "Please select File > Forget " + n + " (...)",
                    "and then re-try the upload.", "Checking the " + n + " website for any news may also be a good idea."});
    case UPLOAD_TRANSFER_ERROR: return "There was an error uploading the ADIF file to " + n + ".";
    case UPLOAD_REJECTED: return "The ADIF file was rejected by the " + n + " server.";
    case UPLOAD_INTERNAL: return "Internal failure, unable to create HTTP-object.";
    case UPLOAD_UNAVAILABLE:
      return "The " + n + " system is currently unavailable. Please check the " + n + " website for any news.";
    default: return "Unspecified error.";
  }
}

// The steps both uploads share; `isClubLog` adds the size rules and the overwrite
// question of ClubLog.
void upload(const Service& s, bool isClubLog) {
  const std::string adif = logsender.adifPath;
  if (adif.empty() || !fs::isFile(adif) || !fs::isDirectory(FILEPATH(adif))) {
    errorBox("An error has occured (E=" + s.errorCode + ").");
    return;
  }
  const std::int64_t size = fs::fileSize(adif);
  if (!isClubLog && size >= HAMQTH_SIZE_LIMIT) {
    showServiceStatus(" HamQTH: ADIF file size too large.");
    box(" ADIF file size warning",
        lines({"The size of the ADIF file is " + megabytes(size) + " MB. ", "",
               "Max file size is 10 MB. The upload is aborted."}),
        mb::OK | mb::ICONEXCLAMATION);
    return;
  }
  if (size >= SIZE_WARNING) {
    const int answer = box(" ADIF file size warning",
                           lines({"The size of the ADIF file is " + megabytes(size) + " MB. ", "",
                                  "It is recommended to split the file into smaller files ",
                                  "before uploading them to the " + s.name + " server. ", "",
                                  "Proceed with the upload?"}),
                           mb::YESNO | mb::ICONEXCLAMATION);
    if (answer != mb::IDYES) {
      showServiceStatus(" " + s.name + " upload cancelled by user.");
      return;
    }
  }

  std::int32_t code = UPLOAD_UNSPECIFIED;
  std::string why;
  bool ready = true;
  while (!accountComplete(s)) {
    if (!accountSetup(s)) {
      ready = false;
      break;
    }
  }
  if (ready) {
    // The callsign of the logbook is asked every time and cannot be left empty; Cancel
    // uploads nothing.
    for (;;) {
      const std::optional<std::string> answer =
          prompt::input(" " + s.name + " callsign",
                        lines({"Please enter callsign for the " + s.name +
                                   " logbook to associate with these QSOs.",
                               "", "The callsign must be in your 'owned' list."}),
                        *s.callsign);
      if (!answer) {
        showServiceStatus(" " + s.name + " upload cancelled by user.");
        return;
      }
      if (!TRIM(*answer).empty()) {
        *s.callsign = UCASE(TRIM(*answer));
        break;
      }
    }
    std::int32_t overwrite = 0;
    if (isClubLog) {
      const int answer =
          box(" Overwrite logbook or add QSOs for callsign " + *s.callsign + " ?",
              lines({"OVERWRITE existing ClubLog logbook (if any) with these QSOs? ", "",
                     "Answering NO will ADD these QSOs to an existing ClubLog logbook and is probably the preferred "
                     "option. "}),
              mb::YESNOCANCEL | mb::ICONQUESTION | mb::DEFBUTTON2);
      if (answer == mb::IDYES) {
        overwrite = 1;
      } else if (answer != mb::IDNO) {
        showServiceStatus(" ClubLog upload cancelled by user.");
        return;
      }
    }
    // The status of an upload before stays no longer: this one is under way while it waits.
    showServiceStatus(" Attempting " + s.name + " upload.");
    if (links.refresh) links.refresh();
    const std::int32_t timeout = timeoutSeconds(*s.timeout);
    if (links.busy) links.busy(true);
    code = whileTheWindowWaits([isClubLog, adif, url = TRIM(*s.uploadUrl), user = TRIM(*s.user),
                                password = *s.password, callsign = *s.callsign, overwrite,
                                key = logsender.clubLog.ApplicationKey, timeout,
                                results = outputFolder() + (isClubLog ? "ClubLogResults" : "HamQTHResults"), &why] {
      return isClubLog ? uploadClubLog(adif, url, user, password, callsign, overwrite, key, timeout, results, &why)
                       : uploadHamQTH(adif, url, user, password, callsign, timeout, results, &why);
    });
    if (links.busy) links.busy(false);
  }
  if (links.refresh) links.refresh();
  if (code != UPLOAD_OK) {
    box(" " + s.name + " upload error", resultMessage(s, code) + exchangeLine(why) + "\\nAborting.",
        mb::OK | mb::ICONSTOP);
    showServiceStatus(" Error submitting file to " + s.name + ".");
  } else {
    showServiceStatus(" " + s.name + " upload complete.");
  }
}

}  // namespace

void CLUBLOGUPLOAD() { upload(clubLog(), true); }

void HAMQTHUPLOAD() { upload(hamQth(), false); }

}  // namespace zol::uploader
