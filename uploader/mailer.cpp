#include <cmath>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/timing.h"
#include "platform/files/files.h"
#include "platform/mail/mail.h"
#include "uploader/boxes.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/state.h"

namespace zol::uploader {

std::string BASE64ENCODE(std::string_view bytes) { return mail::base64(bytes); }

std::string MAILDATE() {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const double utc = NOW() + clock::hoursToUtc() / 24.0;
  const std::string date = SERIALTODATE(utc);  // YYYYMMDD
  const std::string time = SERIALTOTIME(utc);  // HHMMSS
  if (date.size() != 8 || time.size() != 6) return {};
  // Day serial 0 (1899-12-30) was a Saturday; the serial of the date itself is used so
  // that a time rounded up to midnight names the right day.
  const int serial = DATETOSERIAL(date);
  const int weekday = ((serial + 6) % 7 + 7) % 7;
  const int month = std::stoi(date.substr(4, 2));
  return std::string(days[weekday]) + ", " + date.substr(6, 2) + " " + months[month - 1] + " " + date.substr(0, 4) +
         " " + time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2) + " UT";
}

int MAILTQ8(const std::string& tq8Path) {
  const LotwSettings& l = logsender.lotw;
  std::string error;
  std::string bytes;
  if (!fs::readAll(tq8Path, bytes)) {
    error = "Cannot open file";
  } else if (bytes.empty()) {
    error = "File does not contain any data";
  } else {
    const std::string message = mail::multipartMessage(
        {"Date: " + MAILDATE(), "From: " + TRIM(l.MailFrom), "To: " + TRIM(l.MailTo),
         "Subject: TQ8 file for LoTW submission", "X-Mailer: Win-ZOL LoTW (TQ8) mailer"},
        mail::newBoundary(), {"Dear LoTW,", "", "Here is my TQ8 file for submission to the LoTW.", "", "73"},
        {{FILENAMEONLY(tq8Path), bytes}});
    mail::Server server;
    server.host = TRIM(l.MailHost);
    server.port = clampToInt32(std::round(VAL(TRIM(l.MailPort))));
    server.timeoutSeconds = 60;
    const mail::Result result = whileTheWindowWaits(
        [server, from = TRIM(l.MailFrom), to = TRIM(l.MailTo), &message] { return mail::send(server, from, {to}, message); });
    if (result.sent()) return 0;
    if (result.failure == mail::Failure::CannotConnect)
      error = "Cannot connect to E-mail server: " + server.host;
    else
      error = result.error;
  }
  box(" Error", "There was an error sending the email message. \\n" + error + ".", mb::OK | mb::ICONSTOP);
  return -1;
}

}  // namespace zol::uploader
