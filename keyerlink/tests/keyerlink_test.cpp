// The keyer library as it ships (libkeyerlink.so, loaded afresh for each test so that
// every test starts from the state of a newly loaded library) against the simulated
// WinKey on a pseudo-terminal. Every byte the library sends is checked.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "keyerlink/keyerlink.h"
#include "testsupport/pty_pair.h"
#include "winkey_emulator.h"

namespace zol::keyerlink {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::WinKeyEmulator;

constexpr std::int32_t COM = 7;

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

const std::string HANDSHAKE = bytes({0x13, 0x13, 0x13, 0x00, 0x04, 0x55, 0x00, 0x02});
const std::string HOST_CLOSE = bytes({0x00, 0x03});

// A copy of the library of its own, loaded for one test.
class KeyerLib {
 public:
  KeyerLib() {
    static std::atomic<int> count{0};
    path_ = std::filesystem::temp_directory_path() /
            ("libkeyerlink-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".so");
    std::filesystem::copy_file(KEYERLINK_LIBRARY, path_, std::filesystem::copy_options::overwrite_existing);
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(::dlerror());
  }
  ~KeyerLib() {
    ::dlclose(handle_);
    std::filesystem::remove(path_);
  }
  KeyerLib(const KeyerLib&) = delete;
  KeyerLib& operator=(const KeyerLib&) = delete;

  // Calls an export by its C name; numbers go as the 32-bit integers it takes.
  template <typename... Args>
  std::int32_t operator()(const char* name, Args... args) const {
    return invoke(name, argument(args)...);
  }
  std::int32_t open(std::uint8_t* version, std::int32_t com) const { return (*this)("wk_open", version, com); }
  std::int32_t setDevice(std::int32_t com, const std::string& path) const {
    return (*this)("wk_set_device", com, path.c_str());
  }
  std::int32_t setCallback(wk_callback callback) const { return (*this)("wk_set_callback", callback); }
  std::int32_t sendDefaults(const std::uint8_t* block) const { return (*this)("wk_send_defaults", block); }
  bool hasExport(const char* name) const { return ::dlsym(handle_, name) != nullptr; }

 private:
  template <typename T>
  static auto argument(T value) {
    if constexpr (std::is_integral_v<T>) {
      return static_cast<std::int32_t>(value);
    } else {
      return value;
    }
  }
  template <typename... Args>
  std::int32_t invoke(const char* name, Args... args) const {
    void* symbol = ::dlsym(handle_, name);
    if (!symbol) throw std::runtime_error(std::string("no export ") + name);
    return reinterpret_cast<std::int32_t (*)(Args...)>(symbol)(args...);
  }

  std::filesystem::path path_;
  void* handle_ = nullptr;
};

// What the library's reader thread reported through the callback.
struct Reports {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<int, int>> list;
};

Reports& reports() {
  static Reports r;
  return r;
}

std::int32_t record(std::uint8_t kind, std::uint8_t value) {
  Reports& r = reports();
  {
    std::lock_guard lock(r.mutex);
    r.list.emplace_back(kind, value);
  }
  r.changed.notify_all();
  return 0;
}

bool reported(int kind, int value, std::chrono::milliseconds timeout = 2000ms) {
  Reports& r = reports();
  std::unique_lock lock(r.mutex);
  return r.changed.wait_for(lock, timeout, [&] {
    for (const auto& [k, v] : r.list)
      if (k == kind && v == value) return true;
    return false;
  });
}

std::size_t reportCount(int kind) {
  Reports& r = reports();
  std::lock_guard lock(r.mutex);
  std::size_t n = 0;
  for (const auto& entry : r.list) n += entry.first == kind;
  return n;
}

class KeyerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard lock(reports().mutex);
    reports().list.clear();
  }
  // Opens the library's keyer on the simulated one as COM 7.
  std::int32_t openOn(const WinKeyEmulator& keyer, std::uint8_t* version = nullptr) {
    std::uint8_t ignored = 0;
    EXPECT_EQ(lib.setDevice(COM, keyer.devicePath()), 0);
    EXPECT_EQ(lib.setCallback(record), 0);
    return lib.open(version ? version : &ignored, COM);
  }
  // Closes the keyer and checks every byte the library sent on the connection.
  void closeAndExpect(const WinKeyEmulator& keyer, const std::string& between) {
    EXPECT_EQ(lib("wk_close"), 0);
    EXPECT_TRUE(keyer.waitForTranscriptEnding(HOST_CLOSE));
    EXPECT_EQ(keyer.transcript(), HANDSHAKE + between + HOST_CLOSE);
    EXPECT_FALSE(keyer.deviceClaimed());
  }
  // Tells the library that the keyer's buffer is full (or has room again).
  void keyerBufferFull(WinKeyEmulator& keyer, bool full) {
    keyer.sendToHost(bytes({full ? 0xC1 : 0xC0}));
    ASSERT_TRUE(reported(1, full ? 1 : 0));
  }

  KeyerLib lib;
};

// ---- Opening --------------------------------------------------------------------------

TEST_F(KeyerLinkTest, OpenFailuresCloseThePortAgain) {
  struct Case {
    const char* name;
    WinKeyEmulator::Options options;
    std::int32_t result;
    std::string sent;
  };
  const std::string echoTest = bytes({0x13, 0x13, 0x13, 0x00, 0x04, 0x55});
  const Case cases[] = {
      {"nothing attached", {.silent = true}, WK_NO_ANSWER, echoTest},
      {"another device answers", {.echoTestReply = 0x54}, WK_WRONG_ECHO, echoTest},
      {"no version", {.answersHostOpen = false}, WK_NO_VERSION, HANDSHAKE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WinKeyEmulator keyer(c.options);
    const auto start = Clock::now();
    EXPECT_EQ(openOn(keyer), c.result);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (c.result == WK_NO_ANSWER) {
      // The settling wait and one read time-out.
      EXPECT_GE(took, 640ms);
      EXPECT_LT(took, 3000ms);
    }
    EXPECT_TRUE(keyer.waitForTranscriptEnding(c.sent));
    EXPECT_EQ(keyer.transcript(), c.sent);
    EXPECT_FALSE(keyer.deviceClaimed());
    EXPECT_EQ(lib("wk_wpm", 20), WK_NOT_OPEN);
  }

  // A port that does not exist, and one that another program holds.
  std::uint8_t version = 0;
  EXPECT_EQ(lib.setDevice(COM, "/dev/zol-no-such-port"), 0);
  EXPECT_EQ(lib.open(&version, COM), WK_CANNOT_OPEN);
  zol::testing::PtyPair held;
  ASSERT_TRUE(held.holdExclusive());
  EXPECT_EQ(lib.setDevice(COM, held.devicePath()), 0);
  EXPECT_EQ(lib.open(&version, COM), WK_CANNOT_OPEN);
}

TEST_F(KeyerLinkTest, OpenReportsTheVersionAndASecondOpenIsRefused) {
  WinKeyEmulator keyer;
  std::uint8_t version = 0;
  ASSERT_EQ(openOn(keyer, &version), 0);
  EXPECT_EQ(version, 23);
  EXPECT_TRUE(keyer.hostOpen());
  EXPECT_TRUE(keyer.deviceClaimed());

  WinKeyEmulator other;
  std::uint8_t otherVersion = 99;
  EXPECT_EQ(lib.setDevice(8, other.devicePath()), 0);
  EXPECT_EQ(lib.open(&otherVersion, 8), WK_ALREADY_OPEN);
  EXPECT_EQ(otherVersion, 99);
  EXPECT_EQ(other.transcript(), "");
  // The first connection goes on as before.
  EXPECT_EQ(lib("wk_wpm", 26), 0);
  EXPECT_TRUE(keyer.waitForTranscriptEnding(bytes({0x02, 26})));
  closeAndExpect(keyer, bytes({0x02, 26}));
  EXPECT_FALSE(keyer.hostOpen());
}

TEST_F(KeyerLinkTest, EveryCallButTheConnectionCallsNeedsAnOpenKeyer) {
  const char* none[] = {"wk_close",       "wk_getstatus",     "wk_getecho",      "wk_xoff",
                        "wk_getpot",      "wk_get_pot_a2d",   "wk_get_pdl_a2d",  "wk_clearbuf",
                        "wk_backspace",   "wk_getversion",    "wk_dumpdebug",    "wk_setwk1mode",
                        "wk_setwk2mode",  "wk_ptr_reset",     "wk_cancel_bufwpm", "wk_buffered_null"};
  const char* one[] = {"wk_setmode",   "wk_wpm",      "wk_st_freq",      "wk_weight",   "wk_xtnd1st",
                       "wk_kcomp",     "wk_setfarns", "wk_keysample",    "wk_ditdah_ratio", "wk_pincfg",
                       "wk_key",       "wk_pause",    "wk_directkey",    "wk_hscw",     "wk_char",
                       "wk_setptr_ovr", "wk_setptr_ins", "wk_load_nulls", "wk_buf_ptt",  "wk_buf_key",
                       "wk_buf_wait",  "wk_buf_wpm",  "wk_buf_hscw"};
  const char* two[] = {"wk_ptt_leadtail", "wk_mergechar"};
  const std::uint8_t block[15] = {};
  const auto expectClosed = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const char* name : none) EXPECT_EQ(lib(name), WK_NOT_OPEN) << name;
    for (const char* name : one) EXPECT_EQ(lib(name, 1), WK_NOT_OPEN) << name;
    for (const char* name : two) EXPECT_EQ(lib(name, 1, 2), WK_NOT_OPEN) << name;
    EXPECT_EQ(lib("wk_setup_speedpot", 5, 60, 255), WK_NOT_OPEN);
    EXPECT_EQ(lib.sendDefaults(block), WK_NOT_OPEN);
  };
  expectClosed("before the first open");
  EXPECT_EQ(lib.setCallback(nullptr), 0);
  EXPECT_EQ(lib("wk_power", COM, 0), 0);

  WinKeyEmulator keyer;
  ASSERT_EQ(openOn(keyer), 0);
  ASSERT_EQ(lib("wk_close"), 0);
  expectClosed("after a close");
}

// ---- What the writer sends ------------------------------------------------------------

struct WriterCase {
  const char* name;
  WinKeyEmulator::Options options;
  // The calls, with the waits and checks between them.
  std::function<void(const KeyerLib&, WinKeyEmulator&)> calls;
  std::string sent;  // what goes out between the handshake and host close
  // The calls race the writer's passes: the commands may come in another order.
  bool anyOrder = false;
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

// The defaults WIN-ZOL loads, with sidetone 0x85 to show what a keyer before the WinKey 2
// is sent (speed 22, pot 5/60/255).
constexpr std::uint8_t DEFAULTS[15] = {0x44, 22, 0x85, 50, 1, 1, 5, 60, 5, 0, 0, 50, 50, 5, 255};

std::string defaultsBlock() {
  std::string out = bytes({0x0F});
  for (std::uint8_t b : DEFAULTS) out += static_cast<char>(b);
  return out + bytes({0x07, 0x15});
}

class WriterTest : public KeyerLinkTest, public ::testing::WithParamInterface<WriterCase> {};

// The host's bytes cut into commands: an admin command and its sub-command, or a
// command byte with as many argument bytes as it takes.
std::vector<std::string> commands(const std::string& sent) {
  static constexpr std::size_t LENGTHS[0x20] = {2, 2, 2, 2, 3, 4, 2, 1, 1, 2, 1, 2, 2, 2, 2, 16,
                                                2, 2, 2, 1, 2, 1, 3, 2, 2, 2, 2, 3, 2, 2, 1, 1};
  std::vector<std::string> out;
  for (std::size_t at = 0; at < sent.size();) {
    const auto first = static_cast<unsigned char>(sent[at]);
    const std::size_t n = first < 0x20 ? LENGTHS[first] : 1;
    out.push_back(sent.substr(at, n));
    at += n;
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(WriterTest, SendsExactlyTheseBytes) {
  const WriterCase& c = GetParam();
  WinKeyEmulator keyer(c.options);
  ASSERT_EQ(openOn(keyer), 0);
  c.calls(lib, keyer);
  if (!c.anyOrder) {
    closeAndExpect(keyer, c.sent);
    return;
  }
  EXPECT_EQ(lib("wk_close"), 0);
  ASSERT_TRUE(keyer.waitForTranscriptEnding(HOST_CLOSE));
  const std::string all = keyer.transcript();
  ASSERT_TRUE(all.starts_with(HANDSHAKE));
  EXPECT_EQ(commands(all.substr(HANDSHAKE.size(), all.size() - HANDSHAKE.size() - HOST_CLOSE.size())),
            commands(c.sent));
}

const WriterCase WRITER_CASES[] = {
    {"SpeedIsSentOnlyWhenItChanges",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       EXPECT_EQ(lib("wk_wpm", 20), 0);
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x02, 20})));
       EXPECT_EQ(lib("wk_wpm", 20), 0);
       EXPECT_EQ(lib("wk_wpm", 20 + 256), 0);  // the low eight bits count
     },
     bytes({0x02, 20})},
    {"DefaultsForAWinKey2GoInOneBlock",
     {.version = 23},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       EXPECT_EQ(lib.sendDefaults(DEFAULTS), 0);
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x07, 0x15})));
       EXPECT_EQ(lib("wk_wpm", 22), 0);  // already sent in the block
       EXPECT_EQ(keyer.speed(), 22);
     },
     defaultsBlock()},
    {"AnOlderKeyerGetsTheSidetoneByItself",
     {.version = 19},
     [](const KeyerLib& lib, WinKeyEmulator&) { EXPECT_EQ(lib.sendDefaults(DEFAULTS), 0); },
     bytes({0x01, 0x85}) + defaultsBlock()},
    {"TextIsQueuedAndEchoed",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       EXPECT_EQ(lib("wk_setmode", 0x04), 0);  // serial echo on
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x0E, 0x04})));
       EXPECT_EQ(lib("wk_char", 'C'), 0);
       EXPECT_EQ(lib("wk_char", 'Q'), 0);
       ASSERT_TRUE(reported(3, 'Q'));
       EXPECT_TRUE(reported(3, 'C'));
       EXPECT_EQ(keyer.keyed(), "CQ");
       EXPECT_EQ(lib("wk_getecho"), 'C');
       EXPECT_EQ(lib("wk_getecho"), 'Q');
       EXPECT_EQ(lib("wk_getecho"), 0);
       EXPECT_TRUE(reported(1, 0));  // idle again
     },
     bytes({0x0E, 0x04}) + "CQ"},
    {"BufferedCommandsKeepTheirOrder",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       EXPECT_EQ(lib("wk_char", 'A'), 0);
       EXPECT_EQ(lib("wk_mergechar", 'S', 'N'), 0);
       EXPECT_EQ(lib("wk_buf_wpm", 30), 0);
       EXPECT_EQ(lib("wk_setptr_ins", 4), 0);
       EXPECT_EQ(lib("wk_ptr_reset"), 0);
       EXPECT_EQ(lib("wk_buf_ptt", 1), 0);
       EXPECT_EQ(lib("wk_cancel_bufwpm"), 0);
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x18, 1, 0x1E})));
     },
     bytes({'A', 0x1B, 'S', 'N', 0x1C, 30, 0x16, 0x02, 4, 0x16, 0x00, 0x18, 1, 0x1E})},
    {"WhileTheKeyerBufferIsFullOnlyCommandsGo",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       keyer.sendToHost(bytes({0xC1}));
       ASSERT_TRUE(reported(1, 1));
       for (int i = 0; i < 42; ++i) EXPECT_EQ(lib("wk_char", 'E'), 0);
       EXPECT_EQ(lib("wk_xoff"), 0);
       EXPECT_EQ(lib("wk_char", 'E'), 0);
       EXPECT_EQ(lib("wk_xoff"), 1);  // above 42 queued
       EXPECT_EQ(lib("wk_wpm", 31), 0);
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x02, 31})));
       std::this_thread::sleep_for(30ms);
       EXPECT_EQ(keyer.transcript(), HANDSHAKE + bytes({0x02, 31}));
       keyer.sendToHost(bytes({0xC0}));
       ASSERT_TRUE(keyer.waitForTranscriptEnding(std::string(43, 'E')));
       EXPECT_EQ(lib("wk_xoff"), 0);
     },
     bytes({0x02, 31}) + std::string(43, 'E')},
    {"AFullQueueRefusesAndKeepsWhatItHolds",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       keyer.sendToHost(bytes({0xC1}));
       ASSERT_TRUE(reported(1, 1));
       for (int i = 0; i < 62; ++i) ASSERT_EQ(lib("wk_char", 'F'), 0);
       EXPECT_EQ(lib("wk_mergechar", 'A', 'R'), WK_QUEUE_FULL);  // three bytes, two places
       EXPECT_EQ(lib("wk_char", 'G'), 0);
       EXPECT_EQ(lib("wk_char", 'H'), 0);
       EXPECT_EQ(lib("wk_char", 'I'), WK_QUEUE_FULL);
       EXPECT_EQ(lib("wk_buffered_null"), WK_QUEUE_FULL);
       keyer.sendToHost(bytes({0xC0}));
       ASSERT_TRUE(keyer.waitForTranscriptEnding("GH"));
     },
     std::string(62, 'F') + "GH"},
    {"ABackspaceTakesTheNewestQueuedByteOrGoesToTheKeyer",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       keyer.sendToHost(bytes({0xC1}));
       ASSERT_TRUE(reported(1, 1));
       EXPECT_EQ(lib("wk_char", 'A'), 0);
       EXPECT_EQ(lib("wk_char", 'B'), 0);
       EXPECT_EQ(lib("wk_backspace"), 0);
       keyer.sendToHost(bytes({0xC0}));
       ASSERT_TRUE(reported(1, 0));
       ASSERT_TRUE(keyer.waitForTranscriptEnding("A"));
       EXPECT_EQ(lib("wk_backspace"), 0);
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x08})));
     },
     bytes({'A', 0x08})},
    {"BreakInEmptiesTheQueueWithoutSendingIt",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       keyer.sendToHost(bytes({0xC1}));
       ASSERT_TRUE(reported(1, 1));
       for (char ch : std::string("ABCDE")) EXPECT_EQ(lib("wk_char", ch), 0);
       keyer.sendToHost(bytes({0xC6}));  // busy, paddle break-in, room in the buffer
       ASSERT_TRUE(reported(1, 6));
       EXPECT_EQ(lib("wk_getstatus"), 6);
       std::this_thread::sleep_for(40ms);
       EXPECT_EQ(keyer.transcript(), HANDSHAKE);
       keyer.sendToHost(bytes({0xC0}));
       ASSERT_TRUE(reported(1, 0));
       EXPECT_EQ(lib("wk_char", 'K'), 0);  // what comes after the break-in goes out
       ASSERT_TRUE(keyer.waitForTranscriptEnding("K"));
     },
     "K"},
    {"ThePotReadsInWordsPerMinute",
     {},
     [](const KeyerLib& lib, WinKeyEmulator& keyer) {
       EXPECT_EQ(lib("wk_setup_speedpot", 5, 60, 255), 0);
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x05, 5, 60, 255})));
       keyer.sendToHost(bytes({0x8F}));
       ASSERT_TRUE(reported(2, 20));
       keyer.setPot(10);
       EXPECT_EQ(lib("wk_getpot"), 20);  // the reading before the one it asks for
       ASSERT_TRUE(reported(2, 15));
       EXPECT_EQ(lib("wk_getpot"), 15);
       ASSERT_TRUE(keyer.waitForTranscriptEnding(bytes({0x07, 0x07})));
     },
     bytes({0x05, 5, 60, 255, 0x07, 0x07})},
    // Called without waiting, with wk_close right after: everything asked goes out, once,
    // before host close.
    {"ACloseSendsEverythingPendingFirst",
     {},
     [](const KeyerLib& lib, WinKeyEmulator&) {
       EXPECT_EQ(lib("wk_clearbuf"), 0);
       EXPECT_EQ(lib("wk_wpm", 25), 0);
       EXPECT_EQ(lib("wk_setup_speedpot", 10, 30, 0), 0);
       EXPECT_EQ(lib("wk_st_freq", 6), 0);
       EXPECT_EQ(lib("wk_weight", 55), 0);
       EXPECT_EQ(lib("wk_ptt_leadtail", 2, 3), 0);
       EXPECT_EQ(lib("wk_xtnd1st", 4), 0);
       EXPECT_EQ(lib("wk_kcomp", 7), 0);
       EXPECT_EQ(lib("wk_setfarns", 18), 0);
       EXPECT_EQ(lib("wk_keysample", 40), 0);
       EXPECT_EQ(lib("wk_ditdah_ratio", 60), 0);
       EXPECT_EQ(lib("wk_setmode", 0x40), 0);
       EXPECT_EQ(lib("wk_pincfg", 9), 0);
       EXPECT_EQ(lib("wk_key", 1), 0);
       EXPECT_EQ(lib("wk_pause", 1), 0);
       EXPECT_EQ(lib("wk_directkey", 3), 0);
       EXPECT_EQ(lib("wk_getversion"), 0);
       EXPECT_EQ(lib("wk_dumpdebug"), 0);
       EXPECT_EQ(lib("wk_setwk1mode"), 0);
       EXPECT_EQ(lib("wk_setwk2mode"), 0);
       EXPECT_EQ(lib("wk_hscw", 11), 0);
     },
     bytes({0x0A, 0x02, 25, 0x05, 10, 30, 0, 0x01, 6, 0x03, 55, 0x04, 2, 3, 0x10, 4, 0x11, 7, 0x0D, 18,
            0x12, 40, 0x17, 60, 0x0E, 0x40, 0x09, 9, 0x0B, 1, 0x06, 1, 0x14, 3, 0x00, 0x09, 0x00, 0x08,
            0x00, 0x0A, 0x00, 0x0B, 0x0C, 11}),
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriterTest, ::testing::ValuesIn(WRITER_CASES),
                         [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// ---- What the reader keeps ------------------------------------------------------------

TEST_F(KeyerLinkTest, UnreadEchoesKeepTheNewestSixteen) {
  WinKeyEmulator keyer;
  ASSERT_EQ(openOn(keyer), 0);
  const std::string echoed = "ABCDEFGHIJKLMNOPQ";  // seventeen
  keyer.sendToHost(echoed);
  ASSERT_TRUE(reported(3, 'Q'));
  EXPECT_EQ(reportCount(3), echoed.size());
  std::string read;
  for (std::int32_t c; (c = lib("wk_getecho")) != 0;) read += static_cast<char>(c);
  EXPECT_EQ(read, echoed.substr(1));
  closeAndExpect(keyer, "");
}

TEST_F(KeyerLinkTest, ThePotReadingAndStatusOutliveTheConnection) {
  WinKeyEmulator keyer;
  ASSERT_EQ(openOn(keyer), 0);
  keyer.setPot(12);
  EXPECT_EQ(lib("wk_getpot"), 0);  // nothing read yet
  ASSERT_TRUE(reported(2, 12));
  keyer.sendToHost(bytes({0xC4}));
  ASSERT_TRUE(reported(1, 4));
  ASSERT_EQ(lib("wk_close"), 0);

  ASSERT_EQ(openOn(keyer), 0);
  EXPECT_EQ(lib("wk_getstatus"), 4);
  EXPECT_EQ(lib("wk_getpot"), 12);
  EXPECT_TRUE(keyer.waitForTranscriptEnding(bytes({0x07})));
  ASSERT_EQ(lib("wk_close"), 0);
}

TEST_F(KeyerLinkTest, PowerHoldsThePortUntilLetGo) {
  WinKeyEmulator keyer;
  EXPECT_EQ(lib.setDevice(COM, keyer.devicePath()), 0);
  EXPECT_EQ(lib("wk_power", COM, 1), 0);
  EXPECT_TRUE(keyer.deviceClaimed());
  EXPECT_EQ(lib("wk_xoff"), WK_NOT_OPEN);  // held, not open
  EXPECT_EQ(lib("wk_power", COM, 0), 0);
  EXPECT_FALSE(keyer.deviceClaimed());
  EXPECT_EQ(lib.setDevice(COM, "/dev/zol-no-such-port"), 0);
  EXPECT_EQ(lib("wk_power", COM, 1), WK_CANNOT_OPEN);

  // An open keyer's port is its own: power calls leave it alone.
  EXPECT_EQ(lib.setDevice(COM, keyer.devicePath()), 0);
  ASSERT_EQ(openOn(keyer), 0);
  EXPECT_EQ(lib("wk_power", COM, 0), 0);
  EXPECT_TRUE(keyer.deviceClaimed());
  closeAndExpect(keyer, "");
}

TEST_F(KeyerLinkTest, OnlyTheWkCallsAreExported) {
  EXPECT_TRUE(lib.hasExport("wk_open"));
  EXPECT_TRUE(lib.hasExport("wk_buffered_null"));
  // The port layer inside stays inside.
  EXPECT_FALSE(lib.hasExport("_ZN3zol6serial4Port5closeEv"));
}

}  // namespace
}  // namespace zol::keyerlink
