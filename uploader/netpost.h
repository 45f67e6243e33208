// LogSender's web exchanges with the online services: the upload of a signed TQ8 file
// to LoTW, the download of a LoTW report, and the uploads of an ADIF file to ClubLog and
// HamQTH. Each sends its secrets in the body of an https form post (never in an address),
// and answers with one UploadResultCode.
//
// Each also keeps a short record of the exchange in its results folder
// (Output/LoTWResults/, ...): the address, the result and what the server answered,
// never a password.
//
// The time-out given bounds the connection, every silence, and the whole exchange (its
// overall deadline): a server that answers a byte at a time holds it no longer. When
// the exchange itself failed (no connection, a time-out, a broken transfer), `why`
// (when given) says so in words, naming the limit that ran out; else it is emptied.
#pragma once

#include <cstdint>
#include <string>

#include "platform/http/http.h"

namespace zol::uploader {

// 0 success; one bit per kind of failure.
enum UploadResultCode : std::int32_t {
  UPLOAD_OK = 0,
  UPLOAD_NO_FILE = 1,         // the file to send is missing or cannot be read
  UPLOAD_BAD_URL = 2,         // the address is empty, not a web address, or not https
  UPLOAD_NO_USER = 4,
  UPLOAD_NO_PASSWORD = 8,
  UPLOAD_LOGIN_FAILED = 16,   // the service refused the log-in
  UPLOAD_TRANSFER_ERROR = 32,
  UPLOAD_REJECTED = 64,       // the service declined the file or request
  UPLOAD_INTERNAL = 128,      // the request could not be set up
  UPLOAD_UNAVAILABLE = 256,   // no connection, no answer in time, or the service is down
  UPLOAD_UNSPECIFIED = 512,   // any other failure (and an abandoned account set-up)
};

UploadResultCode uploadTQ8(const std::string& tq8Path, const std::string& uploadUrl, const std::string& userName,
                           const std::string& password, const std::int32_t& timeoutSeconds,
                           const std::string& resultsPath, std::string* why = nullptr);

// Writes the report to `outputPath` (whole or not at all) only when the reply is an ADIF
// report; a page in its place (how the service answers a failed log-in) is
// UPLOAD_LOGIN_FAILED.
UploadResultCode downloadADIF(const std::string& loginUrl, const std::string& reportUrl, const std::string& userName,
                              const std::string& password, const std::string& outputPath,
                              const std::int32_t& timeoutSeconds, std::string* why = nullptr);

UploadResultCode uploadClubLog(const std::string& adifPath, const std::string& uploadUrl, const std::string& email,
                               const std::string& password, const std::string& callsign, const std::int32_t& overwrite,
                               const std::string& applicationKey, const std::int32_t& timeoutSeconds,
                               const std::string& resultsPath, std::string* why = nullptr);

UploadResultCode uploadHamQTH(const std::string& adifPath, const std::string& uploadUrl, const std::string& userName,
                              const std::string& password, const std::string& callsign,
                              const std::int32_t& timeoutSeconds, const std::string& resultsPath,
                              std::string* why = nullptr);

// The address of the LoTW report of a callsign from a start date ("YYYY-MM-DD") on, on
// the host of the log-in address; the query values percent-encoded. Empty when the
// log-in address names no host.
std::string lotwReportAddress(const std::string& loginUrl, const std::string& startDate, const std::string& callsign);

// How a reply is read, one service at a time (also for the fuzz target).
UploadResultCode lotwUploadResult(const http::Response& reply);
UploadResultCode lotwReportResult(const http::Response& reply);
UploadResultCode clubLogResult(const http::Response& reply);
UploadResultCode hamQthResult(const http::Response& reply);

}  // namespace zol::uploader
