/*
 * Implements the LogSender test fixture. SetUp makes the Output and tqsl-record folders, installs
 * the scripted prompts, the memory keyring and the test CA, and wires window links whose file
 * dialogs record each call and replay queued answers, with an empty queue acting as Cancel. It
 * puts the fake tqsl folder first on PATH and points the fake at the record folder. TearDown
 * restores PATH and unhooks each service. tqslCalls reads back what the fake wrote.
 */
#include "uploader/tests/uploader_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/prompt.h"
#include "common/shellsound.h"
#include "common/timing.h"
#include "platform/http/http.h"
#include "testsupport/peers/test_certificate.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/state.h"

namespace zol::uploader::testing {

namespace {
// Program "A" and setting "B" give the key "A/B"; load, store and erase all use it, so they agree
// on each item.
std::string key(const secret::Place& p) { return p.program + "/" + p.setting; }
}  // namespace

std::optional<std::string> MemoryKeyring::load(const secret::Place& p) {
  const auto it = items.find(key(p));
  // A keyring switched off finds nothing even for items it holds, so a test can turn it off
  // without clearing items.
  if (!on || it == items.end()) return std::nullopt;
  return it->second;
}

bool MemoryKeyring::store(const secret::Place& p, const std::string&, const std::string& password) {
  if (!on) return false;
  items[key(p)] = password;
  return true;
}

bool MemoryKeyring::erase(const secret::Place& p) { return on && items.erase(key(p)) > 0; }

std::string LogSenderTest::fakeTqslFolder() {
  const char* source = std::getenv("ZOL_SOURCE_DIR");
  // The environment variable wins over the ZOL_SOURCE_DIR macro fixed at build time.
  return std::string(source ? source : ZOL_SOURCE_DIR) + "/uploader/tests/tqsl";
}

void LogSenderTest::SetUp() {
  std::filesystem::create_directories(folder.path() + "Output");
  std::filesystem::create_directories(folder.path() + "tqsl-record");
  resetState();
  setPrompts(&prompts);
  secret::setKeyring(&keyring);
  http::setCaFile(zol::testing::TestCertificate::get().caFile);
  links = WindowLinks{};
  links.refresh = [this] { ++refreshes; };
  links.openFile = [this](const FileDialog& dialog) -> std::optional<std::string> {
    openTitles.push_back(dialog.title);
    if (openAnswers.empty()) return std::nullopt;
    auto a = openAnswers.front();
    openAnswers.pop_front();
    return a;
  };
  links.saveFile = [this](const FileDialog& d) -> std::optional<std::string> {
    offeredSaveNames.push_back(d.folder + d.defaultName);
    if (saveAnswers.empty()) return std::nullopt;
    auto a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  };
  const char* path = std::getenv("PATH");
  // oldPath_ is PATH without the fake folder, which hideTqsl and TearDown put back; an unset PATH
  // falls back to "/usr/bin:/bin".
  oldPath_ = path ? path : "/usr/bin:/bin";
  ::setenv("PATH", (fakeTqslFolder() + ":" + oldPath_).c_str(), 1);
  ::setenv("FAKE_TQSL_DIR", (folder.path() + "tqsl-record").c_str(), 1);
  ::setenv("FAKE_TQSL_PAUSE", "0.1", 1);
  ::unsetenv("FAKE_TQSL_CODES");
}

void LogSenderTest::TearDown() {
  ::setenv("PATH", oldPath_.c_str(), 1);
  links = WindowLinks{};
  forgetOpened();
  setPrompts(nullptr);
  secret::setKeyring(nullptr);
  http::setCaFile("");
  clock::reset();
  resetState();
}

void LogSenderTest::hideTqsl() const { ::setenv("PATH", oldPath_.c_str(), 1); }

void LogSenderTest::start(const std::vector<std::string>& arguments) {
  LOGSENDERSTARTUP(arguments);
  MAINFORMCREATE();
}

std::string LogSenderTest::output(const std::string& name, const std::string& bytes) const {
  folder.write("Output/" + name, bytes);
  return outputPath(name);
}

std::vector<TqslCall> LogSenderTest::tqslCalls() const {
  std::vector<TqslCall> calls;
  std::ifstream in(folder.path() + "tqsl-record/calls.log");
  std::string line;
  while (std::getline(in, line)) {
    // A "call " line opens a new record and the "cwd " and "arg " lines after it fill it in; lines
    // with any other prefix are skipped.
    if (line.rfind("call ", 0) == 0) calls.emplace_back();
    else if (line.rfind("cwd ", 0) == 0) calls.back().folder = line.substr(4);
    else if (line.rfind("arg ", 0) == 0) calls.back().args.push_back(line.substr(4));
  }
  return calls;
}

std::string LogSenderTest::lastBox() const {
  // With no box shown the result is empty, so callers can compare it or search it without checking
  // first.
  if (prompts.messages.empty()) return {};
  return prompts.messageTitles.back() + "|" + prompts.messages.back();
}

bool LogSenderTest::shownBox(const std::string& title) const {
  for (const std::string& t : prompts.messageTitles)
    if (t == title) return true;
  return false;
}

}  // namespace zol::uploader::testing
