/*
 * Tests the clipboard layer against fake wl-copy, wl-paste and xclip scripts put first on a
 * private PATH. Each script writes to a store file named by ZOL_FAKE_CLIP and logs its arguments
 * next to it. The FakeDesktop fixture saves the environment variables it changes and restores them
 * afterwards. It clears both display variables, so each test picks its desktop by setting one, and
 * it resets the clipboard before and after each test, so that neither the in-program buffer nor a
 * terminal writer carries over. The OSC 52 test needs no fixture because osc52 only builds a
 * string.
 */
#include "platform/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zol;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A private PATH with fake clipboard tools, and the display variables of a desktop.
class FakeDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep this directory apart from other runs and other tests;
    // remove_all first clears what an aborted earlier run left.
    dir_ = fs::temp_directory_path() / ("zol-clip-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    save("PATH");
    save("WAYLAND_DISPLAY");
    save("DISPLAY");
    save("ZOL_FAKE_CLIP");
    // The fake tools come first; /usr/bin and /bin stay on the path so the scripts still find sh,
    // cat, printf and sleep.
    setenv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str(), 1);
    setenv("ZOL_FAKE_CLIP", (dir_ / "store").c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
    clipboard::reset();
  }
  void TearDown() override {
    // A variable that was unset before the test is unset again, not set to an empty value.
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    clipboard::reset();
    fs::remove_all(dir_);
  }
  void save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  // A tool that logs its arguments, one per line, and runs `body`.
  void tool(const std::string& name, const std::string& body) {
    const fs::path path = dir_ / name;
    std::ofstream out(path);
    // Each argument is appended on its own line, so one string holds the exact arguments of every
    // call in call order.
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$ZOL_FAKE_CLIP.args\"; done\n" << body << "\n";
    out.close();
    // owner_all includes execute permission, without which the PATH lookup would not run the
    // script.
    fs::permissions(path, fs::perms::owner_all);
  }
  void waylandTools() {
    tool("wl-copy", "cat > \"$ZOL_FAKE_CLIP\"");
    // wl-paste exits 1 when nothing was stored, so paste has to fall back to the in-program
    // buffer.
    tool("wl-paste", "[ -f \"$ZOL_FAKE_CLIP\" ] || exit 1\ncat \"$ZOL_FAKE_CLIP\"");
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
  }
  fs::path store() const { return dir_ / "store"; }
  std::string args() const { return readFile(dir_ / "store.args"); }

  fs::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FakeDesktop, WithoutADesktopTheProgramBufferServes) {
  EXPECT_EQ(clipboard::desktop(), clipboard::Desktop::none);
  EXPECT_FALSE(clipboard::hasText());
  EXPECT_FALSE(clipboard::paste().has_value());
  EXPECT_TRUE(clipboard::copy("DL1ABC"));
  EXPECT_TRUE(clipboard::hasText());
  EXPECT_EQ(clipboard::paste().value_or(""), "DL1ABC");
}

TEST_F(FakeDesktop, WaylandToolsGetTheTextOnStandardInputNeverAsArguments) {
  waylandTools();
  ASSERT_EQ(clipboard::desktop(), clipboard::Desktop::wayland);
  // The text holds quotes, a command substitution, backticks, a semicolon, a non-ASCII letter and
  // a newline; had it passed through a shell or as an argument, the file checked below would exist
  // or the args log would show it.
  const std::string text = "a'b\"c $(touch pwned) `id`; ü\nline 2";
  ASSERT_TRUE(clipboard::copy(text));
  EXPECT_EQ(readFile(store()), text);
  // Only the MIME type option reaches wl-copy; the text appears nowhere among the arguments.
  EXPECT_EQ(args(), "--type\ntext/plain;charset=utf-8\n");
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  // Another program puts something else on the desktop clipboard: paste sees it.
  std::ofstream(store(), std::ios::trunc) << "from elsewhere";
  // The store is written directly, so this text can reach paste only through wl-paste, not through
  // the in-program buffer.
  EXPECT_EQ(clipboard::paste().value_or(""), "from elsewhere");
}

TEST_F(FakeDesktop, X11UsesXclipOnTheClipboardSelection) {
  // The fake xclip stores on -in and prints the store otherwise, which gives the log below: one
  // call for copy, then one for paste.
  tool("xclip", "case \"$*\" in *-in*) cat > \"$ZOL_FAKE_CLIP\";; *) cat \"$ZOL_FAKE_CLIP\";; esac");
  setenv("DISPLAY", ":99", 1);
  ASSERT_EQ(clipboard::desktop(), clipboard::Desktop::x11);
  ASSERT_TRUE(clipboard::copy("K1XYZ"));
  EXPECT_EQ(readFile(store()), "K1XYZ");
  EXPECT_EQ(clipboard::paste().value_or(""), "K1XYZ");
  EXPECT_EQ(args(), "-selection\nclipboard\n-in\n-selection\nclipboard\n-out\n");
}

TEST_F(FakeDesktop, AFailingOrHangingToolFallsBackToTheProgramBuffer) {
  tool("wl-copy", "exit 1");
  tool("wl-paste", "exit 1");
  setenv("WAYLAND_DISPLAY", "wayland-test", 1);
  // Neither source holds text yet: the tool fails and the buffer is empty.
  EXPECT_FALSE(clipboard::hasText());
  ASSERT_TRUE(clipboard::copy("kept inside"));
  EXPECT_EQ(clipboard::paste().value_or(""), "kept inside");

  // exec makes sleep the tool process itself; paste has to give up on it well within five seconds
  // and still return the buffer's text.
  tool("wl-paste", "exec sleep 20");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(clipboard::paste().value_or(""), "kept inside");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(FakeDesktop, ATerminalWriterReceivesTheOsc52Sequence) {
  std::string sent;
  clipboard::setTerminalWriter([&](std::string_view bytes) { sent.append(bytes); });
  clipboard::copy("DL1ABC 599");
  // ESC ] 52 ; c ; then the base64 of the text, ended by BEL.
  EXPECT_EQ(sent, "\x1b]52;c;REwxQUJDIDU5OQ==\x07");
  // nullptr becomes an empty std::function, which switches the OSC 52 output off.
  clipboard::setTerminalWriter(nullptr);
  sent.clear();
  clipboard::copy("x");
  EXPECT_EQ(sent, "");
}

TEST(Osc52, EncodesEveryTailLengthAndRefusesHugeTexts) {
  struct Case { const char* text; const char* encoded; };
  // One, two and three input bytes cover each base64 padding length (two "=", one, none); the last
  // case shows that UTF-8 is encoded as its raw bytes.
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xc3\xbc", "w7w="}};
  for (const auto& c : cases)
    EXPECT_EQ(clipboard::osc52(c.text), std::string("\x1b]52;c;") + c.encoded + "\x07") << c.text;
  // 200000 bytes exceeds the terminal cap, so osc52 gives an empty string.
  EXPECT_EQ(clipboard::osc52(std::string(200000, 'a')), "");
}

}  // namespace
