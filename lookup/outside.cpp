#include "lookup/outside.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/prompt.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "platform/sharedlib/sharedlib.h"

namespace zol::lookup::outside {

namespace {

std::map<std::string, std::unique_ptr<sharedlib::Library>>& loaded() {
  static std::map<std::string, std::unique_ptr<sharedlib::Library>> libraries;
  return libraries;
}

// Libraries that were named but could not be taken: each is told once.
std::set<std::string>& refused() {
  static std::set<std::string> paths;
  return paths;
}

// The library of a setting with all its entry points, or nullptr.
const sharedlib::Library* library(const std::string& setting, const std::vector<std::string>& entryPoints,
                                  const std::string& what) {
  if (setting.empty()) return nullptr;
  const std::string path = fs::resolve(setting);
  auto& libraries = loaded();
  if (auto it = libraries.find(path); it != libraries.end()) return it->second.get();
  if (refused().count(path)) return nullptr;
  std::string why;
  std::unique_ptr<sharedlib::Library> opened = sharedlib::Library::open(path, entryPoints, &why);
  if (!opened) {
    refused().insert(path);
    prompt::error("The " + what + " library " + setting + " is not available:\\n" + why);
    return nullptr;
  }
  return libraries.emplace(path, std::move(opened)).first->second.get();
}

template <typename Fn>
Fn entry(const sharedlib::Library* lib, const char* name) {
  return lib ? reinterpret_cast<Fn>(lib->symbol(name)) : nullptr;
}

const sharedlib::Library* rac() {
  return library(callbook.RacLibrary, {"sCheckDatabaseFormat", "sGetCallInfo"}, "Radio Amateur Callbook");
}
const sharedlib::Library* qrzCd() {
  return library(callbook.QrzCdLibrary, {"QRZInit", "QRZSearch", "QRZField"}, "QRZ CD-ROM");
}
const sharedlib::Library* sam() { return library(callbook.SamLibrary, {"FindCall"}, "SAM"); }
const sharedlib::Library* hamCall() {
  return library(callbook.HamCallCdLibrary, {"LookupCallSign"}, "HAMCALL CD-ROM");
}
const sharedlib::Library* golist() {
  return library(callbook.GolistLibrary, {"GoSetPath", "GoFindMgr", "GoFindFull"}, "GOLIST");
}

// A buffer of `room` bytes filled with `fill`, and one NUL beyond its room that the
// library never owns, so that reading it back stops there.
std::vector<char> buffer(std::size_t room, char fill = '\0') {
  std::vector<char> b(room + 1, fill);
  b[room] = '\0';
  return b;
}

std::string text(std::vector<char>& b) {
  b.back() = '\0';
  return std::string(b.data());
}

// A text copied into a buffer of `room` bytes: at most room - 1 characters and a NUL.
std::vector<char> cText(const std::string& value, std::size_t room) {
  std::vector<char> b = buffer(room);
  std::copy_n(value.begin(), std::min(value.size(), room - 1), b.begin());
  return b;
}

}  // namespace

std::int32_t racCheckDatabaseFormat(const std::string& path, std::int32_t& value) {
  auto check = entry<RacCheckDatabaseFormatFn>(rac(), "sCheckDatabaseFormat");
  if (!check) return 2;  // no database there
  std::int32_t status = 0;
  check(fs::resolve(path).c_str(), &value, &status);
  return status;
}

std::int32_t racGetCallInfo(const std::string& path, const std::string& key, std::string& out) {
  auto get = entry<RacGetCallInfoFn>(rac(), "sGetCallInfo");
  if (!get) return -4;  // not found
  std::vector<char> b = buffer(RAC_BUFFER, ' ');
  std::int32_t status = 0;
  get(fs::resolve(path).c_str(), key.c_str(), b.data(), &status);
  out = text(b);
  return status;
}

std::int16_t qrzInit(const std::string& folder) {
  auto init = entry<QrzInitFn>(qrzCd(), "QRZInit");
  return init ? init(fs::resolve(folder).c_str()) : 0;
}

std::int16_t qrzSearch(std::int16_t option, const std::string& call, std::string& record, std::int16_t option2) {
  auto search = entry<QrzSearchFn>(qrzCd(), "QRZSearch");
  if (!search) return 0;
  std::vector<char> b = buffer(QRZ_BUFFER);
  const std::int16_t n = search(option, call.c_str(), "", "", b.data(), option2);
  record.assign(b.data(), QRZ_BUFFER);
  return n;
}

std::int32_t qrzField(std::int16_t code, const std::string& record, std::string& value) {
  value.clear();
  auto field = entry<QrzFieldFn>(qrzCd(), "QRZField");
  if (!field) return 0;
  std::vector<char> b = buffer(QRZ_BUFFER);
  std::copy_n(record.begin(), std::min(record.size(), QRZ_BUFFER), b.begin());
  std::int32_t length = 0;
  field(code, b.data(), &length);
  // The library's length is not trusted beyond the buffer.
  const std::size_t n = length > 0 ? std::min<std::size_t>(static_cast<std::size_t>(length), QRZ_BUFFER) : 0;
  value.assign(b.data(), n);
  return length;
}

std::int16_t samFindCall(const std::string& call, std::string& out) {
  auto find = entry<SamFindCallFn>(sam(), "FindCall");
  if (!find) return 1;  // not found
  std::vector<char> b = buffer(SAM_BUFFER);
  const std::int16_t r = find(call.c_str(), b.data(), static_cast<std::int32_t>(SAM_BUFFER), "");
  out = text(b);
  return r;
}

bool samAvailable() { return sam() != nullptr; }

std::int32_t hamCallLookupCallSign(const std::string& path, const std::string& call, std::string& out) {
  auto lookup = entry<HamCallLookupCallSignFn>(hamCall(), "LookupCallSign");
  if (!lookup) return -2;  // no CD-ROM
  std::vector<char> b = buffer(HAMCALL_BUFFER, ' ');
  const std::int32_t r = lookup(fs::resolve(path).c_str(), call.c_str(), static_cast<std::int32_t>(HAMCALL_BUFFER), b.data());
  out = text(b);
  return r;
}

std::int32_t goSetPath(const std::string& folder) {
  auto set = entry<GoSetPathFn>(golist(), "GoSetPath");
  if (!set) return 0;
  std::vector<char> b = cText(fs::resolve(folder), GOLIST_FOLDER_BUFFER);
  return set(b.data());
}

namespace {
std::int32_t goFind(const char* name, const std::string& call, std::string& reply) {
  reply.clear();
  auto find = entry<GoFindFn>(golist(), name);
  if (!find) return 0;
  std::vector<char> c = cText(call, GOLIST_CALL_BUFFER);
  std::vector<char> b = buffer(GOLIST_REPLY_BUFFER);
  const std::int32_t r = find(c.data(), b.data());
  reply = text(b);
  return r;
}
}  // namespace

std::int32_t goFindMgr(const std::string& call, std::string& reply) { return goFind("GoFindMgr", call, reply); }
std::int32_t goFindFull(const std::string& call, std::string& reply) { return goFind("GoFindFull", call, reply); }

void unloadLibraries() {
  loaded().clear();
  refused().clear();
}

}  // namespace zol::lookup::outside
