/*
 * Exercises TextFile against real files in a fresh temporary folder. It covers line and item
 * reading over awkward line ends, output that replaces a file only when closed, discarding,
 * appending, and a write failure forced by a file-size limit. The helpers write and read raw
 * bytes, and files are opened under another letter case than they were made with, so names are
 * expected to match regardless of case.
 */
#include "platform/files/text_file.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <vector>

namespace stdfs = std::filesystem;
using zol::fs::TextFile;
using Lines = std::vector<std::string>;

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<zol::testing::TempFolder>("text");
    root = folder_->path();
  }
  void TearDown() override { folder_.reset(); }
  void make(const std::string& rel, const std::string& content) {
    // Binary mode keeps CR LF as written, and the temporary stream is flushed and closed at the
    // end of this statement, before any TextFile opens the file.
    std::ofstream(root + rel, std::ios::binary) << content;
  }
  std::string contents(const std::string& rel) {
    std::ifstream in(root + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads until the chosen call returns false and then requires eof(), so a reader that stops
  // early or reports more after the end fails the test.
  Lines readAll(const std::string& content, bool items) {
    make("in.txt", content);
    TextFile f;
    EXPECT_TRUE(f.open(root + "IN.TXT", TextFile::Mode::Input));
    Lines out;
    std::string text;
    while (items ? f.itemInput(text) : f.lineInput(text)) out.push_back(text);
    EXPECT_TRUE(f.eof());
    return out;
  }
  std::unique_ptr<zol::testing::TempFolder> folder_;
  std::string root;
};

TEST_F(TextFileTest, LineInputTakesEveryLineEnd) {
  struct Case { std::string content; Lines lines; };
  std::string longLine(65535, 'x');  // its CR LF falls across the read-ahead boundary
  std::string longerLine(150000, 'y');  // read ahead in three parts
  // A lone CR ends a line, a blank line between two CR LFs gives an empty string, an empty file
  // gives no lines, and a Ctrl-Z drops everything after it, even a whole chunk of text.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
      {"\r\n", {""}},
      {"", {}},
      {"one\r\ntwo\x1Athree\r\n", {"one", "two"}},
      {"\x1A", {}},
      {longLine + "\r\nend", {longLine, "end"}},
      {"a\r\n" + longerLine + "\nb\x1A" + longerLine, {"a", longerLine, "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.content, false), c.lines) << c.content.substr(0, 20);
}

TEST_F(TextFileTest, ItemInputFollowsTheQuoteRules) {
  struct Case { std::string content; Lines items; };
  // Blanks around an unquoted item are dropped, text between a closing quote and the comma is
  // lost, a comma before a line end yields an empty item, and an unclosed quote ends at the line
  // end.
  const Case cases[] = {
      {"AL,Alabama\r\nAK, Alaska \r\n", {"AL", "Alabama", "AK", "Alaska"}},
      {"\"Smith, John\" x ,next\r\n", {"Smith, John", "next"}},
      {"  \"quoted\"\r\nplain", {"quoted", "plain"}},
      {"a,,b,\r\nc", {"a", "", "b", "", "c"}},
      {"\"open quote\r\nx", {"open quote", "x"}},
      {"a\x1A,b", {"a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.content, true), c.items) << c.content;
}

TEST_F(TextFileTest, OutputReplacesTheOldFileOnlyWhenClosed) {
  make("PRINT.TXT", "old report\r\n");
  TextFile f;
  ASSERT_TRUE(f.open(root + "print.txt", TextFile::Mode::Output));
  EXPECT_EQ(f.path(), root + "PRINT.TXT");
  ASSERT_TRUE(f.print("Line 1"));
  ASSERT_TRUE(f.put("A"));
  ASSERT_TRUE(f.put("B"));
  ASSERT_TRUE(f.print(""));
  ASSERT_TRUE(f.flush());
  // Flushed bytes reach the work file, not the target, so the old report is still all there is to
  // read.
  EXPECT_EQ(contents("PRINT.TXT"), "old report\r\n");
  ASSERT_TRUE(f.close());
  EXPECT_EQ(contents("PRINT.TXT"), "Line 1\r\nAB\r\n");
  {
    TextFile g;
    ASSERT_TRUE(g.open(root + "NEW.TXT", TextFile::Mode::Output));
    ASSERT_TRUE(g.print(std::string(100000, 'z')));
  }  // closing on destruction keeps the file
  // 100000 bytes plus CR LF; the text passes the 65536-byte buffer and is written out during
  // print, while the CR LF waits for the destructor's close.
  EXPECT_EQ(contents("NEW.TXT").size(), 100002u);
  EXPECT_FALSE(f.open(root + "Missing/X.TXT", TextFile::Mode::Output));
  EXPECT_FALSE(f.lastError().empty());
  EXPECT_FALSE(f.open(root + "MISSING.TXT", TextFile::Mode::Input));
  EXPECT_EQ(std::distance(stdfs::directory_iterator(root), stdfs::directory_iterator()), 2);
}

TEST_F(TextFileTest, DiscardedOutputLeavesTheOldFileAndNoTrace) {
  make("TABLE.DBF", "the old table");
  {
    TextFile f;
    ASSERT_TRUE(f.open(root + "TABLE.DBF", TextFile::Mode::Output));
    // More than the 65536-byte buffer, so bytes have already gone to the work file when discard
    // drops it.
    ASSERT_TRUE(f.put(std::string(200000, 'x')));
    f.discard();
    EXPECT_FALSE(f.isOpen());
  }  // nothing left to keep on destruction
  EXPECT_EQ(contents("TABLE.DBF"), "the old table");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(root), stdfs::directory_iterator()), 1);
}

TEST_F(TextFileTest, AppendAddsToTheEnd) {
  make("SPOTS.TXT", "first\r\n");
  TextFile f;
  ASSERT_TRUE(f.open(root + "spots.txt", TextFile::Mode::Append));
  ASSERT_TRUE(f.print("second"));
  ASSERT_TRUE(f.flush());
  EXPECT_EQ(contents("SPOTS.TXT"), "first\r\nsecond\r\n");
  ASSERT_TRUE(f.print("third"));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(contents("SPOTS.TXT"), "first\r\nsecond\r\nthird\r\n");
  ASSERT_TRUE(f.open(root + "FRESH.TXT", TextFile::Mode::Append));
  ASSERT_TRUE(f.print("x"));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(contents("FRESH.TXT"), "x\r\n");
}

TEST_F(TextFileTest, FailedOutputLeavesTheOldFile) {
  make("REPORT.TXT", "the old report\r\n");
  TextFile f;
  ASSERT_TRUE(f.open(root + "REPORT.TXT", TextFile::Mode::Output));
  {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 1000;  // the disk is "full" after 1000 bytes
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Past the limit a write fails instead of the process receiving SIGXFSZ, whose default ends
    // it; the limit and handler are restored before the file is read back.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // 20000 lines of 22 bytes each run far past 1000 bytes, so a write to the work file must fail,
    // either during print or at close.
    for (int i = 0; i < 20000; ++i)
      if (!f.print("a line of the report")) break;  // the full disk may show already
    EXPECT_FALSE(f.close());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
  }
  EXPECT_FALSE(f.lastError().empty());
  EXPECT_EQ(contents("REPORT.TXT"), "the old report\r\n");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(root), stdfs::directory_iterator()), 1);
}

}  // namespace
