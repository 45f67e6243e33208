#include "platform/zip/zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/zip/tests/zip_maker.h"

namespace zol::zip {
namespace {

namespace stdfs = std::filesystem;

class Zip : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = stdfs::temp_directory_path() / ("zol-zip-" + std::to_string(::getpid()));
    stdfs::remove_all(dir);
    stdfs::create_directories(dir);
  }
  void TearDown() override { stdfs::remove_all(dir); }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(at(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : stdfs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  stdfs::path dir;
};

TEST_F(Zip, WritesAPrivateArchiveThatReadsBackByteForByte) {
  std::string binary;
  for (unsigned i = 0; i < 300000; ++i) binary += static_cast<char>((i * 7919u) % 256u);
  write("A.LOG", binary);
  write("WIN-ZOL.INI", "[General]\r\nPassword=x\r\n");
  const mode_t old = ::umask(022);
  int code = -1;
  std::string why;
  const bool made = create(at("OUT.ZIP"), {{at("A.LOG"), "A.LOG"}, {at("WIN-ZOL.INI"), "WIN-ZOL.INI"}},
                           "Backup of A logbook files", &code, &why);
  ::umask(old);
  ASSERT_TRUE(made) << why;
  EXPECT_EQ(code, 0);
  struct stat st {};
  ASSERT_EQ(::stat(at("OUT.ZIP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Reader reader;
  ASSERT_TRUE(reader.open(at("OUT.ZIP"))) << reader.error();
  ASSERT_EQ(reader.entries().size(), 2u);
  EXPECT_EQ(reader.entries()[0].name, "A.LOG");
  EXPECT_EQ(reader.entries()[0].size, binary.size());
  EXPECT_FALSE(reader.entries()[0].link);
  std::string bytes;
  ASSERT_TRUE(reader.read(0, bytes));
  EXPECT_EQ(bytes, binary);
  EXPECT_FALSE(reader.read(0, bytes, 1000)) << "a limit below the entry's size";
  ASSERT_TRUE(reader.extract(1, at("INI.OUT"))) << reader.error();
  EXPECT_EQ(read("INI.OUT"), read("WIN-ZOL.INI"));
}

// The old archive stays until the new one is complete; nothing is left beside it.
TEST_F(Zip, AFailedWriteKeepsTheOldArchive) {
  write("OUT.ZIP", "the old archive");
  int code = 0;
  std::string why;
  EXPECT_FALSE(create(at("OUT.ZIP"), {{at("MISSING.LOG"), "MISSING.LOG"}}, "", &code, &why));
  EXPECT_NE(code, 0);
  EXPECT_NE(why.find("MISSING.LOG"), std::string::npos) << why;
  EXPECT_FALSE(create(at("OUT.ZIP"), {}, "", &code, &why));
  EXPECT_EQ(read("OUT.ZIP"), "the old archive");
  EXPECT_EQ(names(), std::vector<std::string>{"OUT.ZIP"});

  write("A.LOG", "new");
  ASSERT_TRUE(create(at("OUT.ZIP"), {{at("A.LOG"), "A.LOG"}}, "", &code, &why)) << why;
  EXPECT_EQ(names(), (std::vector<std::string>{"A.LOG", "OUT.ZIP"}));
}

TEST_F(Zip, TellsLinksFoldersAndNamesAsStored) {
  testing::makeZip(at("H.ZIP"), {{"/etc/x", "a"}, {"../up", "b"}, {"Logs/", ""}, {"ln", "/etc/passwd", true}});
  Reader reader;
  ASSERT_TRUE(reader.open(at("H.ZIP"))) << reader.error();
  ASSERT_EQ(reader.entries().size(), 4u);
  EXPECT_EQ(reader.entries()[0].name, "/etc/x");
  EXPECT_EQ(reader.entries()[1].name, "../up");
  EXPECT_TRUE(reader.entries()[2].directory);
  EXPECT_TRUE(reader.entries()[3].link);
  EXPECT_FALSE(reader.entries()[0].link);
}

TEST_F(Zip, NotAnArchiveIsToldAndReadsNothing) {
  write("BAD.ZIP", "PK\x03\x04 not really");
  Reader reader;
  EXPECT_FALSE(reader.open(at("BAD.ZIP")));
  EXPECT_FALSE(reader.error().empty());
  EXPECT_TRUE(reader.entries().empty());
  EXPECT_FALSE(reader.open(at("NONE.ZIP")));
  EXPECT_FALSE(reader.openMemory(""));
  const std::string bytes = read("BAD.ZIP");
  EXPECT_FALSE(reader.openMemory(bytes));
}

}  // namespace
}  // namespace zol::zip
