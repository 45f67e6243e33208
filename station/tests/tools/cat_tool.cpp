// A small driver of the station's CAT code for the side-by-side script: it sets up the
// rig of station 1 on COM1 (as WIN-ZOL.INI of $WINZOL_HOME maps it) and either tunes it or
// reads it once, as the logging screen would.
//   station-cat-tool <rig type> <baud> set <MHz> [mode]
//   station-cat-tool <rig type> <baud> read        prints "<frequency> <mode>"
#include <cstdio>
#include <string>

#include "common/files.h"
#include "common/prompt.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace {

class PrintedPrompts final : public zol::PromptService {
 public:
  void error(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
  int message(const std::string& text, int, const std::string&) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return 2;
  }
  zol::Answer ask(const std::string&, int, int, bool) override { return zol::Answer::No; }
  std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace zol;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <rig type> <baud> set <MHz> [mode] | read\n", argv[0]);
    return 2;
  }
  PrintedPrompts prompts;
  setPrompts(&prompts);
  const std::string type = argv[1], command = argv[3];
  auto& d = station::devices.DeviceTable[station::RIG1];
  d = {type, "1", argv[2], "8", "1", "N", "0", "ON", "ON"};
  station::devices.RigOn = -1;
  station::devices.CurrentStation = 1;
  station::LOADRIGFILE(programFolder() + "Rigs/" + type + ".RIG");
  std::int16_t device = station::RIG1;
  station::OPENCOMPORT(device);
  if (station::rig.RigPortUnavailable) return 1;
  if (command == "set" && argc >= 5) {
    std::string frequency = argv[4], mode = argc >= 6 ? argv[5] : "";
    if (mode.empty()) station::SETRIGFREQ(frequency);
    else station::QSYRIG(frequency, mode);
    return 0;
  }
  if (command == "read") {
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    station::READRIGNOW();
    const QsoRecord& qso = logbook::screenQso();
    std::printf("%s %s\n", qso.get(qso::frequency).c_str(), qso.get(qso::mode).c_str());
    return qso.get(qso::frequency).empty() ? 1 : 0;
  }
  return 2;
}
