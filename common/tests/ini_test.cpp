#include "common/ini.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace stdfs = std::filesystem;
using namespace zol;

namespace {

// As a Windows program leaves it: CR LF, names in mixed case, comments, quoted values,
// blank lines between sections and no line break after the last line.
const std::string kWindowsIni =
    ";;;;;; Win-ZOL* ;;;;;;;;\r\n"
    "[General]\r\n"
    "Call=K1ABC\r\n"
    "  Last Logbook = \"C:\\WIN-ZOL\\Logs\\K1ABC\" \r\n"
    "Empty=\r\n"
    "Quoted='single'\r\n"
    ";Commented=1\r\n"
    "\r\n"
    "[screen]\r\n"
    "Window Left=10\r\n"
    "Window Top=20\r\n"
    "; window position\r\n"
    "\r\n"
    "\r\n"
    "[ TNC ]\r\n"
    "WWVInfo=1";

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<zol::testing::TempFolder>("ini");
    root = folder_->path();
    ini = root + "WIN-ZOL.INI";
  }
  void TearDown() override { folder_.reset(); }
  void make(const std::string& content) { std::ofstream(ini, std::ios::binary) << content; }
  std::string contents() {
    std::ifstream in(ini, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::unique_ptr<zol::testing::TempFolder> folder_;
  std::string root, ini;
};

TEST_F(IniTest, ReadsValuesWhateverTheCase) {
  make(kWindowsIni);
  struct Case { const char* section; const char* key; const char* value; };
  const Case cases[] = {
      {"GENERAL", "call", "K1ABC"},
      {"general", "last logbook", "C:\\WIN-ZOL\\Logs\\K1ABC"},
      {"General", "Empty", ""},
      {"General", "Quoted", "single"},
      {"General", "Commented", "<default>"},
      {"Screen", "window top", "20"},
      {"TNC", "WWVInfo", "1"},
      {"Screen", "Call", "<default>"},
      {"Missing", "Call", "<default>"},
  };
  for (const auto& c : cases) EXPECT_EQ(GETINI(ini, c.section, c.key, "<default>"), c.value) << c.key;
  EXPECT_EQ(GETINI(root + "win-zol.ini", "General", "Call", ""), "K1ABC");
  EXPECT_EQ(GETINI(root + "NONE.INI", "General", "Call", "dflt"), "dflt");
}

// A section's name stands in square brackets; a line that opens one and never closes
// it is no section: the keys below it stay in the section above.
TEST_F(IniTest, ABracketThatIsNeverClosedOpensNoSection) {
  struct Case { const char* text; const char* section; const char* key; const char* value; };
  const Case cases[] = {
      {"[A]\r\n[abc\r\nk=v\r\n", "A", "k", "v"},
      {"[A]\r\n[abc\r\nk=v\r\n", "abc", "k", "<default>"},
      {"[A]\r\n[abc=1\r\nk=v\r\n", "A", "k", "v"},
      {"[A]\r\n[abc=1\r\n", "A", "[abc", "1"},
      {"[A] ; the first\r\nk=v\r\n", "A", "k", "v"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IniDocument(c.text).get(c.section, c.key, "<default>"), c.value) << c.text << " " << c.section;
}

TEST_F(IniTest, EditsKeyByKeyAndKeepsEveryOtherByte) {
  make(kWindowsIni);
  std::string expected = kWindowsIni;
  auto replace = [&](const std::string& from, const std::string& to) {
    std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };

  ASSERT_TRUE(SETINI(root + "win-zol.INI", "general", "CALL", "DL1XYZ"));
  replace("Call=K1ABC\r\n", "Call=DL1XYZ\r\n");
  EXPECT_EQ(contents(), expected);

  ASSERT_TRUE(SETINI(ini, "General", "LAST LOGBOOK", "/home/op/Logs/K1ABC"));
  replace("  Last Logbook = \"C:\\WIN-ZOL\\Logs\\K1ABC\" \r\n", "Last Logbook=/home/op/Logs/K1ABC\r\n");
  EXPECT_EQ(contents(), expected);

  // A new key follows the section's last key, before its comments and blank lines.
  ASSERT_TRUE(SETINI(ini, "SCREEN", "Window Maximized", "0"));
  replace("Window Top=20\r\n", "Window Top=20\r\nWindow Maximized=0\r\n");
  EXPECT_EQ(contents(), expected);

  // The last line keeps having no line break, unless a line must follow it.
  ASSERT_TRUE(SETINI(ini, "tnc", "wwvinfo", "0"));
  replace("WWVInfo=1", "WWVInfo=0");
  EXPECT_EQ(contents(), expected);
  ASSERT_TRUE(SETINI(ini, "TNC", "Port", "3"));
  replace("WWVInfo=0", "WWVInfo=0\r\nPort=3");
  EXPECT_EQ(contents(), expected);

  ASSERT_TRUE(SETINI(ini, "Colours", "Main", "31"));
  expected += "\r\n\r\n[Colours]\r\nMain=31\r\n";
  EXPECT_EQ(contents(), expected);

  // Values that reading would change are written so that they read back unchanged.
  ASSERT_TRUE(SETINI(ini, "General", "Empty", " spaced "));
  replace("Empty=\r\n", "Empty=\" spaced \"\r\n");
  EXPECT_EQ(contents(), expected);
  for (const char* value : {" spaced ", "\"quoted\"", "'single'", " ", "\"", "tab\t", "pa ss ' \" word"}) {
    ASSERT_TRUE(SETINI(ini, "Secrets", "Password", value));
    EXPECT_EQ(GETINI(ini, "Secrets", "Password", "x"), value);
  }
  expected += "\r\n[Secrets]\r\nPassword=pa ss ' \" word\r\n";

  // Nothing that would change other lines is written.
  EXPECT_FALSE(SETINI(ini, "General", "Call", "K1ABC\r\n[Evil]"));
  EXPECT_FALSE(SETINI(ini, "General", "Call=", "x"));
  EXPECT_FALSE(SETINI(ini, "Gen]eral", "Call", "x"));
  EXPECT_FALSE(SETINI(ini, "", "Call", "x"));
  EXPECT_EQ(contents(), expected);
  ASSERT_TRUE(SETINI(ini, "General", "Call", "DL1XYZ"));  // the same value again
  EXPECT_EQ(contents().substr(0, expected.size()), expected);
}

TEST_F(IniTest, NewFilesAndOtherLineEnds) {
  struct Case { std::string before, section, key, value, after; };
  const Case cases[] = {
      {"", "General", "Call", "K1ABC", "[General]\r\nCall=K1ABC\r\n"},
      {"[A]\nx=1\n", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      {"[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"[Empty]\r\n[Next]\r\nk=1\r\n", "empty", "k", "v", "[Empty]\r\nk=v\r\n[Next]\r\nk=1\r\n"},
      {"[A]", "a", "k", "v", "[A]\r\nk=v"},
      {"; only a comment", "A", "k", "v", "; only a comment\r\n\r\n[A]\r\nk=v\r\n"},
      {"[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "3", "[A]\r\nk=3\r\n[A]\r\nk=2\r\n"},
  };
  for (const auto& c : cases) {
    stdfs::remove(ini);
    if (!c.before.empty()) make(c.before);
    ASSERT_TRUE(SETINI(ini, c.section, c.key, c.value)) << c.before;
    EXPECT_EQ(contents(), c.after) << c.before;
    EXPECT_EQ(GETINI(ini, c.section, c.key, ""), c.value) << c.before;
  }
  EXPECT_FALSE(SETINI(root + "Missing/X.INI", "A", "k", "v"));
}

// A write killed at any moment leaves one whole version of the file, never a mixture
// or a cut-off one.
TEST_F(IniTest, KilledWriteLeavesAWholeFile) {
  make(kWindowsIni);
  auto version = [](long i) { return std::string(static_cast<std::size_t>(i % 300), 'x') + std::to_string(i); };
  auto expectedFile = [&](const std::string& value) {
    return kWindowsIni.substr(0, kWindowsIni.size() - 1) + "1\r\nCounter=" + value;
  };
  std::mt19937 random(12345);
  long lastSeen = -1;
  for (int round = 0; round < 25; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (long i = lastSeen + 1; i < lastSeen + 1000000; ++i)
        if (!SETINI(ini, "TNC", "Counter", version(i))) ::_exit(1);
      ::_exit(0);
    }
    // Let the child write at least once (fsync can be slow on a busy machine), then
    // kill it at a random moment of its loop.
    const std::string before = contents();
    for (int waited = 0; waited < 5000 && contents() == before; ++waited) ::usleep(1000);
    ::usleep(random() % 20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string now = contents();
    std::string value = GETINI(ini, "TNC", "Counter", "");
    ASSERT_FALSE(value.empty()) << now;
    std::size_t xs = value.find_first_not_of('x');
    long i = std::stol(value.substr(xs));
    ASSERT_EQ(value, version(i));
    ASSERT_EQ(now, expectedFile(value));
    lastSeen = i;
  }
  EXPECT_GT(lastSeen, 0);
}

// A held file is read once: GETINI and SETINI on it, in any spelling, work on the held
// text (a change made on the disk meanwhile is not seen), and save() writes it in one
// piece, exactly as the same writes key by key would have left it.
TEST_F(IniTest, HeldFileIsReadOnceAndWrittenOnce) {
  struct Write { const char* section; const char* key; const char* value; };
  const Write writes[] = {
      {"general", "CALL", "DL1XYZ"}, {"SCREEN", "Window Maximized", "0"}, {"tnc", "Port", "3"},
      {"Colours", "Main", "31"},     {"General", "Empty", " spaced "},    {"Colours", "Main", "32"},
  };
  make(kWindowsIni);
  for (const Write& w : writes) ASSERT_TRUE(SETINI(ini, w.section, w.key, w.value));
  const std::string keyByKey = contents();

  make(kWindowsIni);
  {
    HeldIniFile hold(ini);
    make("[General]\r\nCall=CHANGED ON THE DISK\r\n");
    EXPECT_EQ(GETINI(root + "win-zol.ini", "General", "Call", ""), "K1ABC");
    bool inMemory = true;
    for (const Write& w : writes) {
      inMemory = !inMemory;  // half through GETINI's routines, half on the document itself
      ASSERT_TRUE(inMemory ? hold.document().set(w.section, w.key, w.value)
                           : SETINI(root + "Win-Zol.Ini", w.section, w.key, w.value));
    }
    EXPECT_EQ(GETINI(ini, "Colours", "Main", ""), "32");
    EXPECT_EQ(contents(), "[General]\r\nCall=CHANGED ON THE DISK\r\n");  // nothing written yet
    EXPECT_FALSE(SETINI(ini, "General", "Call", "two\nlines"));
    make(kWindowsIni);  // as the hold read it (what another program's write does is below)
    std::string why;
    ASSERT_TRUE(hold.save(&why)) << why;
    EXPECT_EQ(contents(), keyByKey);
    EXPECT_EQ(hold.document().text(), keyByKey);
  }
  // The hold is over: the disk answers again.
  make("[General]\r\nCall=AFTER\r\n");
  EXPECT_EQ(GETINI(ini, "General", "Call", ""), "AFTER");
}

// Another program writes the file while it is held: the save puts only the hold's own
// changes into the file as it is then, key by key; the other program's keys stay (a key
// both changed takes the value of the later writer, the hold).
TEST_F(IniTest, AHoldMergesItsChangesIntoWhatAnotherProgramWrote) {
  make("[General]\r\nCall=K1ABC\r\nName=Hiram\r\n[Screen]\r\nWindow Top=20\r\n");
  HeldIniFile hold(ini);
  ASSERT_TRUE(SETINI(ini, "General", "Call", "DL1XYZ"));
  ASSERT_TRUE(SETINI(ini, "Screen", "Window Top", "5"));
  ASSERT_TRUE(SETINI(ini, "Colours", "Main", "31"));
  ASSERT_TRUE(SETINI(ini, "General", "Name", "Hiram"));  // as it was: no change of this hold
  // The other program, meanwhile.
  make("[General]\r\nCall=K1ABC\r\nName=Percy\r\n[Screen]\r\nWindow Top=30\r\n[TNC]\r\nPort=7\r\n");
  std::string why;
  ASSERT_TRUE(hold.save(&why)) << why;
  EXPECT_EQ(contents(),
            "[General]\r\nCall=DL1XYZ\r\nName=Percy\r\n[Screen]\r\nWindow Top=5\r\n[TNC]\r\nPort=7\r\n"
            "\r\n[Colours]\r\nMain=31\r\n");
  EXPECT_EQ(hold.document().get("TNC", "Port", ""), "7");  // the hold goes on with the merged text
}

// Two programs changing keys of one settings file at the same moment: every change of
// both is in it afterwards, none written over by the other's older copy.
TEST_F(IniTest, TwoProgramsWritingAtOnceLoseNoKey) {
  make(kWindowsIni);
  constexpr int KEYS = 150;
  std::vector<pid_t> children;
  for (const char* program : {"A", "B"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < KEYS; ++i)
        if (!SETINI(ini, "Keys", std::string(program) + std::to_string(i), "x")) ::_exit(1);
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (const char* program : {"A", "B"})
    for (int i = 0; i < KEYS; ++i) missing += GETINI(ini, "Keys", std::string(program) + std::to_string(i), "") != "x";
  EXPECT_EQ(missing, 0);
}

TEST_F(IniTest, HeldFileWritesOnlyWhatChanged) {
  auto inode = [&] {
    struct stat st {};
    return ::stat(ini.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  // Unchanged: the file is not rewritten.
  make(kWindowsIni);
  const auto before = inode();
  {
    HeldIniFile hold(ini);
    ASSERT_TRUE(SETINI(ini, "General", "Call", "K1ABC"));
    ASSERT_TRUE(hold.save());
  }
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(contents(), kWindowsIni);

  // Missing: created by the save, and only when it has text.
  stdfs::remove(ini);
  {
    HeldIniFile hold(ini);
    EXPECT_FALSE(hold.existed());
    ASSERT_TRUE(hold.save());
    EXPECT_FALSE(stdfs::exists(ini));
    hold.document() = IniDocument(";first line\r\n");
    ASSERT_TRUE(SETINI(ini, "General", "Call", "K1ABC"));
    ASSERT_TRUE(hold.save());
  }
  EXPECT_EQ(contents(), ";first line\r\n\r\n[General]\r\nCall=K1ABC\r\n");

  // There but unreadable (here a folder of that name): defaults, no changes, no write.
  stdfs::remove(ini);
  stdfs::create_directory(ini);
  HeldIniFile hold(ini);
  EXPECT_TRUE(hold.existed());
  EXPECT_FALSE(hold.readable());
  EXPECT_EQ(GETINI(ini, "General", "Call", "dflt"), "dflt");
  EXPECT_FALSE(SETINI(ini, "General", "Call", "K1ABC"));
  std::string why;
  EXPECT_FALSE(hold.save(&why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(stdfs::is_directory(ini));
}

// The sections of a text listed, added, renamed and removed, every other line kept.
TEST_F(IniTest, DocumentSectionsAreListedAndReshapedInPlace) {
  IniDocument doc(kWindowsIni);
  std::vector<std::string> listed;
  for (const IniDocument::Entry& e : doc.entries())
    listed.push_back(e.isSection ? "[" + e.name + "]" : e.name + "=" + e.value);
  EXPECT_EQ(listed, (std::vector<std::string>{"[General]", "Call=K1ABC", "Last Logbook=C:\\WIN-ZOL\\Logs\\K1ABC",
                                              "Empty=", "Quoted=single", "[screen]", "Window Left=10",
                                              "Window Top=20", "[TNC]", "WWVInfo=1"}));

  std::string expected = kWindowsIni;
  ASSERT_TRUE(doc.renameSection("SCREEN", " Display "));
  expected.replace(expected.find("[screen]"), 8, "[Display]");
  EXPECT_EQ(doc.text(), expected);
  EXPECT_EQ(doc.get("display", "window top", ""), "20");
  EXPECT_FALSE(doc.renameSection("screen", "x"));
  EXPECT_FALSE(doc.renameSection("TNC", "a]b"));
  EXPECT_FALSE(doc.renameSection("TNC", "a\nb"));

  // A section goes with everything up to the next header.
  EXPECT_TRUE(doc.removeSection("display"));
  expected.erase(expected.find("[Display]"), expected.find("[ TNC ]") - expected.find("[Display]"));
  EXPECT_EQ(doc.text(), expected);
  EXPECT_FALSE(doc.removeSection("display"));

  ASSERT_TRUE(doc.addSection("General"));  // there already: nothing
  ASSERT_TRUE(doc.addSection(" New "));
  EXPECT_FALSE(doc.addSection(" "));
  EXPECT_FALSE(doc.addSection("x]"));
  expected += "\r\n[New]\r\n";  // no blank line is added: only what was asked for
  EXPECT_EQ(doc.text(), expected);
  ASSERT_TRUE(doc.set("new", "Key", "1"));
  EXPECT_EQ(doc.text(), expected + "Key=1\r\n");

  IniDocument empty;
  ASSERT_TRUE(empty.addSection("A"));
  EXPECT_EQ(empty.text(), "[A]\r\n");
}

}  // namespace
