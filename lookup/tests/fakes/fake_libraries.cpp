// Stand-ins for the outside libraries of the callbook CD-ROMs and of GOLIST, built as
// Linux shared libraries with their entry points. Each answers from files that a test
// writes into the folder it is handed:
//   RAC      <path>/RACDB holds the format status ("0" usable); <path>/<key>.rec a record.
//   QRZ CD   <folder>/INUSE or <folder>/CALLBK.DB; <folder>/<CALL>.rec lines "code=value"
//            ("length code=n" makes QRZField report length n for that code).
//   SAM      $ZOL_FAKE_SAM/<CALL>.rec a record (no path is handed to SAM).
//   HAMCALL  <path> must be a folder (else -2); <path>/<CALL>.rec a record.
//   GOLIST   <folder>/GOLIST.DB; <folder>/<CALL>.mgr the manager result on its first line
//            and the reply after it; <folder>/<CALL>.full the full report.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <type_traits>

#include "lookup/outside.h"

namespace {

[[maybe_unused]] bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

std::string folderOf(const char* path) {
  std::string folder(path);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Copies at most `room` bytes of the text; the rest of the buffer is left as it was.
void fill(char* buffer, std::size_t room, const std::string& text) {
  std::memcpy(buffer, text.data(), std::min(room, text.size()));
}

}  // namespace

extern "C" {

#ifdef FAKE_RAC
void sCheckDatabaseFormat(const char* path, std::int32_t* value, std::int32_t* status) {
  std::string text;
  *status = readFile(folderOf(path) + "RACDB", text) ? std::atoi(text.c_str()) : 2;
  ++*value;
}
void sGetCallInfo(const char* path, const char* key, char* buffer, std::int32_t* status) {
  std::string text;
  if (!readFile(folderOf(path) + key + ".rec", text)) {
    *status = 1101;
    return;
  }
  fill(buffer, zol::lookup::outside::RAC_BUFFER, text);
  *status = 0;
}
static_assert(std::is_same_v<decltype(&sCheckDatabaseFormat), RacCheckDatabaseFormatFn>);
static_assert(std::is_same_v<decltype(&sGetCallInfo), RacGetCallInfoFn>);
#endif

#ifdef FAKE_QRZCD
static std::string qrzFolder, qrzRecord;
std::int16_t QRZInit(const char* folder) {
  qrzFolder = folderOf(folder);
  if (fileExists(qrzFolder + "INUSE")) return -1;
  return fileExists(qrzFolder + "CALLBK.DB") ? 7 : 0;
}
std::int16_t QRZSearch(std::int16_t, const char* call, const char*, const char*, char* buffer, std::int16_t) {
  if (!readFile(qrzFolder + call + ".rec", qrzRecord)) return 0;
  fill(buffer, zol::lookup::outside::QRZ_BUFFER, "RECORD " + std::string(call));
  return 1;
}
void QRZField(std::int16_t code, char* buffer, std::int32_t* length) {
  const std::string key = std::to_string(code) + "=";
  const std::string lengthKey = "length " + key;
  std::string value;
  *length = 0;
  for (std::size_t at = 0; at < qrzRecord.size();) {
    std::size_t end = qrzRecord.find('\n', at);
    if (end == std::string::npos) end = qrzRecord.size();
    const std::string line = qrzRecord.substr(at, end - at);
    if (line.rfind(key, 0) == 0) {
      value = line.substr(key.size());
      *length = static_cast<std::int32_t>(value.size());
    } else if (line.rfind(lengthKey, 0) == 0) {
      *length = std::atoi(line.c_str() + lengthKey.size());
    }
    at = end + 1;
  }
  fill(buffer, zol::lookup::outside::QRZ_BUFFER, value);
}
static_assert(std::is_same_v<decltype(&QRZInit), QrzInitFn>);
static_assert(std::is_same_v<decltype(&QRZSearch), QrzSearchFn>);
static_assert(std::is_same_v<decltype(&QRZField), QrzFieldFn>);
#endif

#ifdef FAKE_SAM
std::int16_t FindCall(const char* call, char* buffer, std::int32_t size, const char*) {
  const char* folder = std::getenv("ZOL_FAKE_SAM");
  std::string text;
  if (!folder || !readFile(folderOf(folder) + call + ".rec", text)) return 1;
  fill(buffer, static_cast<std::size_t>(size), text);
  return 0;
}
static_assert(std::is_same_v<decltype(&FindCall), SamFindCallFn>);
#endif

#ifdef FAKE_HAMCALLCD
std::int32_t LookupCallSign(const char* path, const char* call, std::int32_t room, char* buffer) {
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return -2;
  std::string text;
  if (!readFile(folderOf(path) + call + ".rec", text)) return 0;
  fill(buffer, static_cast<std::size_t>(room), text);
  return 1;
}
static_assert(std::is_same_v<decltype(&LookupCallSign), HamCallLookupCallSignFn>);
#endif

#ifdef FAKE_GOLIST
static std::string golistFolder;
std::int32_t GoSetPath(char* folder) {
  golistFolder = folderOf(folder);
  return fileExists(golistFolder + "GOLIST.DB") ? 1 : 0;
}
std::int32_t GoFindMgr(char* call, char* reply) {
  std::string text;
  if (!readFile(golistFolder + call + ".mgr", text)) return 0;
  const std::size_t end = text.find('\n');
  fill(reply, zol::lookup::outside::GOLIST_REPLY_BUFFER - 1, end == std::string::npos ? "" : text.substr(end + 1));
  return std::atoi(text.c_str());
}
std::int32_t GoFindFull(char* call, char* reply) {
  std::string text;
  if (readFile(golistFolder + call + ".full", text)) fill(reply, zol::lookup::outside::GOLIST_REPLY_BUFFER - 1, text);
  return 0;
}
static_assert(std::is_same_v<decltype(&GoSetPath), GoSetPathFn>);
static_assert(std::is_same_v<decltype(&GoFindMgr), GoFindFn>);
#endif

}  // extern "C"
