// LOGSENDER.INI of any content, read as LogSender starts: what it reads it writes back,
// and that file reads as the same settings (every password, account, address, time-out,
// check box and the TQSL folder) and is written again byte for byte.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/secret/secret.h"
#include "uploader/logsender.h"
#include "uploader/state.h"

namespace {

// No desktop keyring: the passwords go into the file, scrambled.
class NoKeyring final : public zol::secret::Keyring {
 public:
  bool available() override { return false; }
  std::optional<std::string> load(const zol::secret::Place&) override { return std::nullopt; }
  bool store(const zol::secret::Place&, const std::string&, const std::string&) override { return false; }
  bool erase(const zol::secret::Place&) override { return false; }
};

// The settings as read, one line each.
std::string settingsRead() {
  using zol::uploader::logsender;
  const auto& l = logsender.lotw;
  const auto& k = logsender.clubLog;
  const auto& h = logsender.hamQth;
  const auto& c = logsender.controls;
  std::string out;
  for (const std::string* value : std::initializer_list<const std::string*>{&l.Method, &l.MailHost, &l.MailFrom, &l.MailTo, &l.MailPort, &l.MyCall, &l.LoginURL, &l.UserName, &l.Password,
        &l.UploadURL, &l.TimeoutValue, &k.Email, &k.Password, &k.Callsign, &k.UploadURL, &k.TimeoutValue,
        &k.ApplicationKey, &h.Username, &h.Password, &h.Callsign, &h.UploadURL, &h.TimeoutValue, &logsender.tqslFolder,
        &logsender.adifViewer})
    out += *value + '\n';
  for (const bool flag : {c.useDefault, c.suppressDateRange, c.minimized, c.tqslUpload}) out += flag ? '1' : '0';
  return out;
}

// LogSender's start with this file; the settings read and the file it then writes.
std::pair<std::string, std::string> startAndClose(const std::string& path) {
  using namespace zol::uploader;
  resetState();
  LOGSENDERSTARTUP({});
  READSETTINGS();
  const std::string read = settingsRead();
  WRITESETTINGS();
  return {read, zol::fuzzing::readFile(path)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  static NoKeyring noKeyring;
  const std::string& home = fuzzing::freshProgram();
  secret::setKeyring(&noKeyring);
  const std::string path = home + "LOGSENDER.INI";
  fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const auto [firstRead, firstFile] = startAndClose(path);
  const auto [secondRead, secondFile] = startAndClose(path);
  if (secondRead != firstRead) fuzzing::fail("the settings written do not read back as they were read");
  if (secondFile != firstFile) fuzzing::fail("the settings file changes at each start");
  uploader::resetState();
  return 0;
}
