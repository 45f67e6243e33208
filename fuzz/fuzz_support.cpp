#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "program/state.h"
#include "shell/state.h"
#include "testsupport/temp_folder.h"

namespace zol::fuzzing {

namespace stdfs = std::filesystem;

namespace {
console::HeadlessBackend* g_headless = nullptr;
}

const std::string& freshProgram(bool seeded) {
  static std::string home;
  static bool seededDone = false;
  if (home.empty()) {
    static const zol::testing::TempFolder folder("fuzz");  // removed when the program ends
    home = folder.path();
    ::setenv("WINZOL_HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "xdg").c_str(), 1);
  }
  // A console of its own for every input: an earlier input's idle time, left-over keys
  // or timer would make this one behave as it never could alone.
  auto backend = std::make_unique<console::HeadlessBackend>();
  g_headless = backend.get();
  console::install(std::move(backend));
  if (seeded && !seededDone) {
    const char* source = std::getenv("ZOL_SOURCE_DIR");
    if (!initProgramFolder(std::string(source ? source : ZOL_SOURCE_DIR) + "/data")) fail("cannot seed " + home);
    seededDone = true;
  }
  program::resetProgramState();
  setPrompts(nullptr);  // every box answered as if cancelled
  shell::settings.SettingsPath = home + "WIN-ZOL.INI";
  stdfs::create_directories(home + "Logs");
  stdfs::create_directories(home + "Awards");
  return home;
}

console::HeadlessBackend& headless() {
  if (!g_headless) fail("headless() before freshProgram()");
  return *g_headless;
}

std::vector<std::string_view> splitInput(std::string_view input, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = input.find(separator);
    if (at == std::string_view::npos) {
      parts.push_back(input);
      return parts;
    }
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + separator.size());
  }
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

LogbookInput writeLogbookInput(std::string_view input, const std::string& path) {
  const auto parts = splitInput(input, "\n##NOTES##\n");
  LogbookInput in;
  in.log = std::string(parts[0]);
  in.hasNotes = parts.size() > 1;
  if (in.hasNotes) in.notes = std::string(parts[1]);
  in.notesPath = path.substr(0, path.rfind('.')) + ".NOT";
  writeFile(path, in.log);
  if (in.hasNotes) writeFile(in.notesPath, in.notes);
  else std::remove(in.notesPath.c_str());
  return in;
}

bool LogbookInput::unchanged(const std::string& path) const {
  return readFile(path) == log && (!hasNotes || readFile(notesPath) == notes);
}

void fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

bool opensInWinZol(std::string_view qsoImage) {
  if (qsoImage.size() != QsoRecord::SIZE) return false;
  QsoRecord stored = QsoRecord::read(qsoImage);
  return logbook::readsAsQso(logbook::repairRecord(stored) ? stored.write() : std::string(qsoImage));
}

void expectOpensInWinZol(std::string_view qsoImage, const std::string& importer) {
  if (qsoImage.size() != QsoRecord::SIZE) fail(importer + ": a record of " + std::to_string(qsoImage.size()) + " bytes");
  if (!opensInWinZol(qsoImage))
    fail(importer + ": a record Win-ZOL* would refuse the logbook for (date, time or callsign not text): " +
         std::string(QsoRecord::fieldOf(qsoImage, qso::qsoDate)) + "|" +
         std::string(QsoRecord::fieldOf(qsoImage, qso::timeOn)) + "|" +
         std::string(QsoRecord::fieldOf(qsoImage, qso::callsign)));
}

void expectLogbookOpensInWinZol(const std::string& path, const std::string& importer) {
  if (!stdfs::exists(path)) return;
  const std::string log = readFile(path);
  if (log.size() % QsoRecord::SIZE != 0) fail(importer + ": " + path + " holds a record cut short");
  for (std::size_t at = 0; at < log.size(); at += QsoRecord::SIZE)
    expectOpensInWinZol(std::string_view(log).substr(at, QsoRecord::SIZE), importer);
}

std::vector<QsoRecord> expectImportedQsos(const std::string& path, const std::string& importer) {
  expectLogbookOpensInWinZol(path, importer);
  std::vector<QsoRecord> qsos;
  if (!stdfs::exists(path)) return qsos;
  const std::string log = readFile(path);
  const auto timeOfDay = [](const std::string& t) {
    if (t.size() != 6 || t.find_first_not_of("0123456789") != std::string::npos) return false;
    return std::stoi(t.substr(0, 2)) < 24 && std::stoi(t.substr(2, 2)) < 60 && std::stoi(t.substr(4, 2)) < 60;
  };
  for (std::size_t at = 0; at + QsoRecord::SIZE <= log.size(); at += QsoRecord::SIZE) {
    const QsoRecord q = QsoRecord::read(std::string_view(log).substr(at, QsoRecord::SIZE));
    const std::string what = importer + ": QSO " + std::to_string(at / QsoRecord::SIZE + 1) + " of " + path;
    if (q.get(qso::callsign).empty()) fail(what + " has no callsign");
    if (INVALIDDATE(q.get(qso::qsoDate)) != 0) fail(what + " has no date of the calendar: " + q.get(qso::qsoDate));
    if (!timeOfDay(std::string(q.raw(qso::timeOn))) || !timeOfDay(std::string(q.raw(qso::timeOff))))
      fail(what + " has a time that is no HHMMSS of the day: " + std::string(q.raw(qso::timeOn)) + "|" +
           std::string(q.raw(qso::timeOff)));
    qsos.push_back(q);
  }
  return qsos;
}

}  // namespace zol::fuzzing
