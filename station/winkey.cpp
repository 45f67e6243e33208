// WIN-ZOL's side of the WinKey keyer: opening and configuring it through the keyer
// library, its sending path on the keyer screen, and the status callback with the
// mailbox through which the library's reader thread hands its reports to the main thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/timing.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "station/keyerscreen.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

namespace {

// What the reader thread hands over. Every echo is kept, in order, until the main thread
// takes it: a send that counts echoes must see each one. The status reports are numbered,
// so that the keyer screen can tell an idle report that came after its text started
// busying the keyer from one that was still on its way from an earlier text.
struct WinKeyMailbox {
  std::atomic<std::int32_t> speed{0};       // a new speed-pot value, 0 none
  std::atomic<std::int32_t> lastPot{0};     // the last pot value taken
  std::atomic<bool> memoryEnded{false};     // status 0 or 6 arrived
  std::atomic<bool> breakIn{false};         // status 6 arrived
  std::atomic<std::uint32_t> reports{0};    // status reports so far
  std::atomic<std::uint32_t> lastBusy{0};   // the number of the last report with the busy bit
  std::atomic<std::uint32_t> lastIdle{0};   // ... of the last idle report (0)
  std::atomic<std::uint32_t> lastXoff{0};   // ... of the last buffer-full report (1)
  std::atomic<std::uint32_t> takenIdle{0};  // the idle report the main thread last acted on
  std::atomic<std::uint32_t> takenXoff{0};
  std::atomic<bool> memorySending{false};   // mirrors of the main thread's values
  std::atomic<bool> softwareSpeed{false};
  std::atomic<std::int64_t> lastReportMs{0};  // when the keyer last reported a status or an echo
  std::atomic<std::int64_t> lastIdleMs{0};    // when it last reported idle
  std::mutex echoLock;
  std::string echoes;
};

WinKeyMailbox& mailbox() {
  static WinKeyMailbox box;
  return box;
}

constexpr std::uint8_t STATUS_BUSY = 0x04;
constexpr std::int64_t IDLE_SETTLE_MS = 100;
// How long an opening waits for the keyer to answer the status request of its defaults.
constexpr int STATUS_ANSWER_MS = 500;

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void WINKEYSTATUS(std::int32_t kind, std::int32_t value) {
  WinKeyMailbox& box = mailbox();
  if (kind == 2) {
    if (box.softwareSpeed.load()) return;
    const std::int32_t wpm = value & 0x7F;
    if (wpm < 5 || wpm > 65) return;
    if (!box.memorySending.load() && std::abs(wpm - box.lastPot.load()) <= 2) return;
    box.lastPot.store(wpm);
    box.speed.store(wpm);
  } else if (kind == 1) {
    box.lastReportMs.store(steadyMs());
    const std::uint32_t n = box.reports.fetch_add(1) + 1;
    if (value & STATUS_BUSY) box.lastBusy.store(n);
    if (value == 0) {
      box.lastIdleMs.store(steadyMs());
      box.lastIdle.store(n);
    }
    if (value == 1) box.lastXoff.store(n);
    if (value == 6) box.breakIn.store(true);
    if (value == 0 || value == 6) box.memoryEnded.store(true);
  } else if (kind == 3) {
    box.lastReportMs.store(steadyMs());
    std::lock_guard lock(box.echoLock);
    box.echoes += static_cast<char>(value);
  }
}

void FEEDWINKEY() {
  std::string& waiting = winKey.waitingText;
  std::size_t taken = 0;
  for (; taken < waiting.size(); ++taken) {
    const char c = waiting[taken];
    std::int32_t result = 0;
    if (c == ';') result = wkMergeChar('A', 'S');
    else if (c == '@') result = wkMergeChar('S', 'N');
    else result = wkChar(static_cast<unsigned char>(c));
    if (result == KEYER_QUEUE_FULL) break;
    if (result == KEYER_NOT_OPEN) {
      taken = waiting.size();
      break;
    }
  }
  waiting.erase(0, taken);
}

void WINKEYTAKESTATUS() {
  WinKeyMailbox& box = mailbox();
  if (box.breakIn.exchange(false)) {
    winKey.breakInSeen = -1;
    winKey.waitingText.clear();  // the paddles took over: the keyer dropped what it had queued
  }
  // An idle keyer has ended a memory only when nothing waits to follow it.
  const bool textWaited = !winKey.waitingText.empty();
  FEEDWINKEY();
  if (box.memoryEnded.exchange(false) && !textWaited && winKey.waitingText.empty()) keyer.winKeyBusy = 0;
  const std::uint32_t idle = box.lastIdle.load(), xoff = box.lastXoff.load();
  if (xoff != box.takenXoff.load() || idle != box.takenIdle.load()) {
    box.takenXoff.store(xoff);
    box.takenIdle.store(idle);
    winKey.keyerXoff = FLAG(xoff > idle);
  }
  if (const std::int32_t wpm = box.speed.exchange(0); wpm > 0) {
    keyer.KeyerSpeed = static_cast<std::int16_t>(wpm);
    keyer.WinKeyLastPot = static_cast<std::int16_t>(wpm);
    keyer.WinKeyNewSpeed = -1;
  }
  std::string echoes;
  {
    std::lock_guard lock(box.echoLock);
    echoes.swap(box.echoes);
  }
  if (!echoes.empty()) {
    winKey.echoText += echoes;
    keyer.WinKeyEcho = static_cast<unsigned char>(echoes.back());
  }
  box.memorySending.store(keyer.winKeyBusy != 0);
  box.softwareSpeed.store(keyer.WinKeySoftwareSpeed != 0);
}

void resetWinKeyMailbox() {
  WinKeyMailbox& box = mailbox();
  box.speed = 0;
  box.lastPot = 0;
  box.memoryEnded = false;
  box.breakIn = false;
  box.reports = 0;
  box.lastBusy = box.lastIdle = box.lastXoff = box.takenIdle = box.takenXoff = 0;
  box.memorySending = false;
  box.softwareSpeed = false;
  box.lastReportMs = 0;
  box.lastIdleMs = 0;
  std::lock_guard lock(box.echoLock);
  box.echoes.clear();
}

void setWinKeyMemorySending(bool on) {
  WINKEYTAKESTATUS();  // a report of an earlier text must not end this one
  keyer.winKeyBusy = FLAG(on);
  mailbox().memorySending.store(on);
}

namespace {

// The WinKey's side of the keyer screen: text goes into the keyer's buffer character by
// character and the characters it echoes are printed as they go out.
class WinKeyPath final : public KeyerPath {
 public:
  bool isWinKey() const override { return true; }

  void send(KeyerLoop& k) override {
    WINKEYTAKESTATUS();
    if (keyer.KeyerSpeed != winKey.lastSentSpeed && !keyer.WinKeyNewSpeed) {
      winKey.lastSentSpeed = keyer.KeyerSpeed;
      if (keyer.KeyerSpeed >= 5) (void)wkWpm(keyer.KeyerSpeed);
    }
    if (!k.sendText.empty()) queue(k);
    k.sendText.clear();
    if (keyer.winKeyBusy && k.memoryMode) {
      // The keyer sends on by itself; the logging screen shows the memory meanwhile.
      k.leave = true;
      k.quiet = true;
      return;
    }
    if (!winKey.echoText.empty()) {
      const std::string echoed = winKey.echoText;
      winKey.echoText.clear();
      printSent(echoed);
      k.printedCount += static_cast<std::int32_t>(echoed.size());
    }
    if (keyer.WinKeyNewSpeed) {
      SHOWKEYERSPEED(k, true);
      keyer.WinKeyNewSpeed = 0;
      (void)wkWpm(keyer.KeyerSpeed);
    }
  }

  bool sendingEnded(KeyerLoop& k) override {
    bool ended = shell::loop.cancelFlag != 0 || winKey.breakInSeen != 0;
    if (started_ && !ended) {
      const WinKeyMailbox& box = mailbox();
      const std::uint32_t busy = box.lastBusy.load(), idle = box.lastIdle.load();
      // An idle report ends the text once the keyer stays idle for a moment: a keyer whose
      // buffer ran empty between two characters the host was still sending goes busy again.
      const bool idleAfterText = busy > mark_ && idle > busy && steadyMs() - box.lastIdleMs.load() >= IDLE_SETTLE_MS &&
                                 winKey.waitingText.empty();
      ended = k.printedCount >= k.expectedLength + 1 || idleAfterText || timedOut();
    }
    if (!ended) return false;
    shell::loop.cancelFlag = 0;
    k.input.clear();
    printSent(" ");
    (void)wkClearBuffer();
    winKey.echoText.clear();
    started_ = false;
    shell::loop.tickBusy = 0;
    // The label's place up to the box's right border, which stays.
    if (fullKeyerScreen(k)) MHPRNTNT(std::string(29, ' '), 4, 51, 0);
    if (k.memoryMode) k.leave = true;
    return true;
  }

  void keyDown(bool down) override { (void)wkKey(down ? 1 : 0); }
  void weightChanged() override { (void)wkWeight(keyer.KeyerWeight + 50); }
  void quitting() override { (void)wkClose(); }
  void passEnd() override {
    winKey.breakInSeen = 0;
    DELAYMILLISEC(1);
  }

 private:
  // Queues the text in the keyer's buffer; keys typed meanwhile go to the input.
  void queue(KeyerLoop& k) {
    if (k.sending && !started_) {
      started_ = true;
      mark_ = mailbox().reports.load();
      lastProgress_ = steadyMs();
    }
    int burst = 0;
    for (char c : k.sendText) {
      // ":" goes out as AR ("+"), ">" as ":" and "<" as SK (">"), as the keyer has them.
      if (c == ':') c = '+';
      else if (c == '>') c = ':';
      else if (c == '<') c = '>';
      // The keyer library's queue may be full: what it has no room for waits in order,
      // and follows as the keyer sends.
      winKey.waitingText += c;
      FEEDWINKEY();
      const std::string keys = shell::READKEYSWAITING();
      k.input += keys;
      if (keys.find('\x1b') != std::string::npos || (k.memoryMode && keys.find('-') != std::string::npos)) {
        shell::loop.cancelFlag = -1;
        break;
      }
      if (!winKey.waitingText.empty()) continue;  // nothing to pace while text waits
      if (wkXoff() == 1 || winKey.keyerXoff) {
        DELAYMILLISEC(10);
        burst = 0;
      }
      if (++burst >= (winKey.winKey2 ? 32 : 8)) {
        DELAYMILLISEC(50);
        burst = 0;
      }
    }
  }

  // Nothing from the keyer for longer than its slowest character takes at this speed: a
  // keyer that echoes nothing or was switched off does not hold the screen.
  bool timedOut() const {
    const int speed = std::max<int>(keyer.KeyerSpeed, 5);
    const std::int64_t limit = 2000 + 30 * 1200 / speed;
    return steadyMs() - std::max(lastProgress_, mailbox().lastReportMs.load()) > limit;
  }

  bool started_ = false;
  std::uint32_t mark_ = 0;
  std::int64_t lastProgress_ = 0;  // when the text was queued
};

// The COM number text of the WinKey device in use.
int winKeyDevice() {
  if (devices.KeyerPortChoice == CW1 || devices.KeyerPortChoice == CW2) return devices.KeyerPortChoice;
  return devices.CurrentStation == 2 ? CW2 : CW1;
}

// Opens and configures the keyer; false when it could not be opened (told in a box).
bool openWinKey(std::int32_t code) {
  WINKEYTAKESTATUS();  // the callback learns whether the speed pot counts before it is read
  const std::string com = TRIM(devices.DeviceTable[static_cast<std::size_t>(winKeyDevice())].com);
  if (com != winKey.openedComPort) winKey.opened = false;
  winKey.openedComPort = com;
  const int station = devices.CurrentStation == 2 ? 2 : 1;
  const DeviceSettings& rigDevice = devices.DeviceTable[static_cast<std::size_t>(station)];
  const std::string rigType = UCASE(TRIM(rigDevice.type));
  if (!com.empty() && TRIM(rigDevice.com) == com && !rigType.empty() && rigType != "NONE") {
    prompt::error("Cannot have both WINKEY and RIG on COM" + com + " port.");
    return false;
  }
  if (code != 999 && winKey.opened) return true;
  (void)wkClose();  // -9 only says that it was not open
  DELAYMILLISEC(100);
  std::uint8_t version = 0;
  std::int32_t result = 0;
  for (int attempt = 0; attempt < 24; ++attempt) {
    result = wkOpen(version, VALINT32(com));
    DELAYMILLISEC(10);
    if (result >= -1) break;
  }
  const std::string path = VALINT32(com) > 0 ? comDevice(VALINT32(com)) : std::string();
  if (result == -1) {
    prompt::error("WINKEY not found on COM" + com + (path.empty() ? "" : " (" + path + ")"));
    return false;
  }
  if (result != 0) {
    std::string text = "Error (" + NUMTEXT(result) + ") opening COM" + com + " port for WINKEY";
    if (result == KEYER_CANNOT_OPEN && !path.empty()) {
      // The keyer library opened the port; what stood in its way is seen without opening it.
      int error = 0;
      const serial::OpenStatus status = serial::checkDevice(path, &error);
      text += " (" + path + ")\\n\\n" + portProblem(path, status, error);
    }
    prompt::error(text);
    return false;
  }
  winKey.winKey2 = FLAG(version > 19);
  const std::uint32_t reportsBefore = mailbox().reports.load();
  if (keyer.WinKeyDefaults) {
    winKey.defaultsBlock[1] = keyer.WinKeySoftwareSpeed ? static_cast<std::uint8_t>(keyer.KeyerSpeed) : 0;
    (void)wkSendDefaults(winKey.defaultsBlock);
  } else {
    (void)wkSetupSpeedPot(5, 60, 255);
  }
  DELAYMILLISEC(100);
  if (winKey.winKey2) {
    // Pin configuration 5 keys output 1 with PTT, 9 output 2: each station keys its own rig.
    (void)wkPinConfig(station == 2 ? 9 : 5);
    DELAYMILLISEC(100);
  }
  (void)wkGetPot();
  winKey.lastSentSpeed = 0;
  if (keyer.WinKeySoftwareSpeed) {
    keyer.KeyerSpeed = VALINT16(GETINI(shell::settings.SettingsPath, "CW KEYER", "speed", "22"));
    (void)wkWpm(keyer.KeyerSpeed);
  }
  if (keyer.KeyerSpeed == 0) keyer.KeyerSpeed = 5;
  DELAYMILLISEC(50);
  (void)wkWeight(keyer.KeyerWeight + 50);
  if (keyer.WinKeyDefaults) {
    // The defaults ask for the keyer's status: its idle answer is taken here, before a
    // memory can start, or a late one would end that memory at once.
    for (int waited = 0; mailbox().reports.load() == reportsBefore && waited < STATUS_ANSWER_MS; waited += 10)
      DELAYMILLISEC(10);
  }
  winKey.opened = true;
  WINKEYTAKESTATUS();  // the callback learns the speed settings
  return true;
}

}  // namespace

void WINKEYKEYER(std::int32_t code) {
  keyer.KeyerInitCode = code;
  if (!openWinKey(code) || code == 999) return;
  WinKeyPath path;
  runKeyerScreen(code, path);
}

}  // namespace zol::station
