#include "uploader/netpost.h"

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/version.h"
#include "platform/files/files.h"

namespace zol::uploader {

namespace {

bool containsNoCase(const std::string& text, const std::string& what) {
  return UCASE(text).find(UCASE(what)) != std::string::npos;
}

// What a failed exchange or an error status means, whichever the service; OK when the
// reply is to be read further.
UploadResultCode exchangeResult(const http::Response& reply) {
  switch (reply.failure) {
    case http::Failure::None:
      break;
    case http::Failure::BadAddress:
    case http::Failure::PlainHttpRefused:
      return UPLOAD_BAD_URL;
    case http::Failure::FileUnreadable:
      return UPLOAD_NO_FILE;
    case http::Failure::CannotStart:
      return UPLOAD_INTERNAL;
    case http::Failure::CannotConnect:
    case http::Failure::TimedOut:
      return UPLOAD_UNAVAILABLE;
    case http::Failure::Security:
    case http::Failure::TooLarge:
    case http::Failure::Transfer:
    case http::Failure::Stopped:  // the uploads set no stop
      return UPLOAD_TRANSFER_ERROR;
  }
  if (reply.status == 401 || reply.status == 403) return UPLOAD_LOGIN_FAILED;
  if (reply.status >= 500) return UPLOAD_UNAVAILABLE;
  if (reply.status < 200 || reply.status > 299) return UPLOAD_REJECTED;
  return UPLOAD_OK;
}

// The checks every call makes before it sends anything.
UploadResultCode arguments(const std::string& file, const std::string& url, const std::string& user,
                           const std::string& password) {
  if (!file.empty() && !fs::isFile(file)) return UPLOAD_NO_FILE;
  if (!http::isHttps(TRIM(url))) return UPLOAD_BAD_URL;  // a password goes over https only
  if (TRIM(user).empty()) return UPLOAD_NO_USER;
  if (password.empty()) return UPLOAD_NO_PASSWORD;
  return UPLOAD_OK;
}

// A time-out that is not a number (0) leaves the http layer's own.
constexpr long DEFAULT_TIMEOUT_SECONDS = 30;

http::Request post(const std::string& url, std::int32_t timeoutSeconds) {
  http::Request request;
  request.url = TRIM(url);
  request.method = http::Method::Post;
  request.carriesSecret = true;
  request.connectTimeoutSeconds = timeoutSeconds;
  request.idleTimeoutSeconds = timeoutSeconds;
  request.totalTimeoutMs = (timeoutSeconds > 0 ? timeoutSeconds : DEFAULT_TIMEOUT_SECONDS) * 1000L;
  request.userAgent = std::string("WIN-ZOL LogSender/") + PROGRAM_VERSION;
  return request;
}

// Sends the request; the reason of a failed exchange goes to `why`.
http::Response send(const http::Request& request, std::string* why) {
  http::Response reply = http::perform(request);
  if (why) *why = reply.completed() ? std::string() : reply.error;
  return reply;
}

// A short record of the exchange in the results folder; never the secrets sent.
void keepRecord(const std::string& resultsPath, const std::string& file, const std::string& url,
                const http::Response& reply, UploadResultCode code) {
  if (resultsPath.empty()) return;
  std::string folder = resultsPath;
  if (folder.back() != '/') folder += '/';
  if (!fs::makeDirectories(folder)) return;
  const double now = NOW();
  const std::string stamp = SERIALTODATE(now) + "_" + SERIALTOTIME(now);
  std::string name = FILENAMEONLY(file);
  EXTREMOVE(name);
  std::string text = "Date: " + stamp + "\r\nFile: " + FILENAMEONLY(file) + "\r\nAddress: " + url +
                     "\r\nResult: " + std::to_string(code) + "\r\nStatus: " + std::to_string(reply.status) + "\r\n";
  if (!reply.error.empty()) text += "Error: " + reply.error + "\r\n";
  text += "\r\n" + reply.body.substr(0, 65536);
  if (!fs::writeAtomic(folder + name + "_" + stamp + ".txt", text)) return;  // the record is a courtesy
}

std::string originOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const std::size_t end = url.find_first_of("/?#", scheme + 3);
  return url.substr(0, end);
}

}  // namespace

namespace {

// The word after the mark ".UPL." of LoTW's answer ("<!-- .UPL.  accepted -->", the
// service puts two blanks there), in capitals; empty without the mark.
std::string uplWord(const std::string& body) {
  const std::string text = UCASE(body);
  const std::size_t mark = text.find(".UPL.");
  if (mark == std::string::npos) return {};
  std::size_t from = mark + 5;
  while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
  std::size_t to = from;
  while (to < text.size() && text[to] >= 'A' && text[to] <= 'Z') ++to;
  return text.substr(from, to - from);
}

}  // namespace

UploadResultCode lotwUploadResult(const http::Response& reply) {
  if (const UploadResultCode code = exchangeResult(reply); code != UPLOAD_OK) return code;
  const std::string word = uplWord(reply.body);
  if (word == "ACCEPTED") return UPLOAD_OK;
  if (word == "REJECTED") return UPLOAD_REJECTED;
  return UPLOAD_TRANSFER_ERROR;
}

UploadResultCode lotwReportResult(const http::Response& reply) {
  if (const UploadResultCode code = exchangeResult(reply); code != UPLOAD_OK) return code;
  // The service answers a failed log-in with a page instead of the report.
  return containsNoCase(reply.body, "<EOH>") ? UPLOAD_OK : UPLOAD_LOGIN_FAILED;
}

UploadResultCode clubLogResult(const http::Response& reply) { return exchangeResult(reply); }

UploadResultCode hamQthResult(const http::Response& reply) {
  if (const UploadResultCode code = exchangeResult(reply); code != UPLOAD_OK) return code;
  if (!containsNoCase(reply.body, "error")) return UPLOAD_OK;
  return containsNoCase(reply.body, "password") || containsNoCase(reply.body, "login") ? UPLOAD_LOGIN_FAILED
                                                                                       : UPLOAD_REJECTED;
}

UploadResultCode uploadTQ8(const std::string& tq8Path, const std::string& uploadUrl, const std::string& userName,
                           const std::string& password, const std::int32_t& timeoutSeconds,
                           const std::string& resultsPath, std::string* why) {
  if (why) why->clear();
  if (tq8Path.empty()) return UPLOAD_NO_FILE;
  if (const UploadResultCode code = arguments(tq8Path, uploadUrl, userName, password); code != UPLOAD_OK)
    return code;
  http::Request request = post(uploadUrl, timeoutSeconds);
  request.form = {http::FormField::text("login", TRIM(userName)), http::FormField::text("password", password),
                  http::FormField::file("upfile", fs::resolve(tq8Path), FILENAMEONLY(tq8Path))};
  const http::Response reply = send(request, why);
  const UploadResultCode code = lotwUploadResult(reply);
  keepRecord(resultsPath, tq8Path, request.url, reply, code);
  return code;
}

UploadResultCode downloadADIF(const std::string& loginUrl, const std::string& reportUrl, const std::string& userName,
                              const std::string& password, const std::string& outputPath,
                              const std::int32_t& timeoutSeconds, std::string* why) {
  if (why) why->clear();
  (void)loginUrl;  // the report address is built on its host already
  if (const UploadResultCode code = arguments("", reportUrl, userName, password); code != UPLOAD_OK) return code;
  if (outputPath.empty()) return UPLOAD_UNSPECIFIED;
  http::Request request = post(reportUrl, timeoutSeconds);
  request.encoding = http::FormEncoding::UrlEncoded;
  request.form = {http::FormField::text("login", TRIM(userName)), http::FormField::text("password", password)};
  const http::Response reply = send(request, why);
  const UploadResultCode code = lotwReportResult(reply);
  if (code != UPLOAD_OK) return code;
  // A report that cannot be saved (a full disk, a folder gone) is a failed download that
  // says why.
  std::string writeError;
  if (fs::writeAtomic(outputPath, reply.body, &writeError)) return UPLOAD_OK;
  if (why) *why = "the report could not be saved: " + writeError;
  return UPLOAD_TRANSFER_ERROR;
}

UploadResultCode uploadClubLog(const std::string& adifPath, const std::string& uploadUrl, const std::string& email,
                               const std::string& password, const std::string& callsign, const std::int32_t& overwrite,
                               const std::string& applicationKey, const std::int32_t& timeoutSeconds,
                               const std::string& resultsPath, std::string* why) {
  if (why) why->clear();
  if (adifPath.empty()) return UPLOAD_NO_FILE;
  if (const UploadResultCode code = arguments(adifPath, uploadUrl, email, password); code != UPLOAD_OK) return code;
  http::Request request = post(uploadUrl, timeoutSeconds);
  request.form = {http::FormField::text("email", TRIM(email)),
                  http::FormField::text("password", password),
                  http::FormField::text("callsign", TRIM(callsign)),
                  http::FormField::text("clear", overwrite == 1 ? "1" : "0"),
                  http::FormField::text("api", TRIM(applicationKey)),
                  http::FormField::file("file", fs::resolve(adifPath), FILENAMEONLY(adifPath))};
  const http::Response reply = send(request, why);
  const UploadResultCode code = clubLogResult(reply);
  keepRecord(resultsPath, adifPath, request.url, reply, code);
  return code;
}

UploadResultCode uploadHamQTH(const std::string& adifPath, const std::string& uploadUrl, const std::string& userName,
                              const std::string& password, const std::string& callsign,
                              const std::int32_t& timeoutSeconds, const std::string& resultsPath,
                              std::string* why) {
  if (why) why->clear();
  if (adifPath.empty()) return UPLOAD_NO_FILE;
  if (const UploadResultCode code = arguments(adifPath, uploadUrl, userName, password); code != UPLOAD_OK)
    return code;
  http::Request request = post(uploadUrl, timeoutSeconds);
  request.form = {http::FormField::text("u", TRIM(userName)), http::FormField::text("p", password),
                  http::FormField::text("c", TRIM(callsign)), http::FormField::text("prg", "WIN-ZOL"),
                  http::FormField::text("cmd", "upload"),
                  http::FormField::file("f", fs::resolve(adifPath), FILENAMEONLY(adifPath))};
  const http::Response reply = send(request, why);
  const UploadResultCode code = hamQthResult(reply);
  keepRecord(resultsPath, adifPath, request.url, reply, code);
  return code;
}

// The report address of the LoTW report service on the host of the log-in address.
std::string lotwReportAddress(const std::string& loginUrl, const std::string& startDate, const std::string& callsign) {
  const std::string origin = originOf(TRIM(loginUrl));
  if (origin.empty()) return {};
  return origin + "/lotwuser/lotwreport.adi?qso_query=1&qso_withown=yes&qso_qslsince=" +
         http::percentEncode(startDate) + "&qso_qsldetail=yes&qso_owncall=" + http::percentEncode(callsign);
}

}  // namespace zol::uploader
