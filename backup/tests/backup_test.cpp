// Backup and restore of a logbook on real files: what goes into the archive, what a
// restore brings back, and the archives a restore refuses.
#include "backup/backup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/basic.h"
#include "common/msgbox.h"
#include "platform/zip/tests/zip_maker.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/zip/zip.h"
#include "testsupport/kill_at_rename.h"
#include "testsupport/program_test.h"

namespace zol::backup {
namespace {

namespace stdfs = std::filesystem;

// A logbook with its notes, labels, notepad index and award files, the settings files,
// and the files a backup leaves out or that belong to another logbook. The DXCC award's
// rebuild copy goes into the archive, but a restore brings back only the award files.
const std::map<std::string, std::string> KEPT = {
    {"Logs/N0CALL.LOG", std::string("K1ABC \0\xff\x81 QSO", 13)},
    {"Logs/N0CALL.NOT", "notes of N0CALL"},
    {"Logs/N0CALL.TRK", "INFO\r\n"},
    {"Logs/CALLNOTE.DAT", "DL1ABC      "},
    {"Logs/CALLNOTE.NOT", "a note per call"},
    {"Awards/N0CALL.DXC", "dxcc"},
    {"Awards/N0CALL.WAS", "was"},
    {"WIN-ZOL.INI", "[General]\r\nMycall=N0CALL\r\n"},
    {"LOGSENDER.INI", "[LoTW]\r\nPassword=scrambled\r\n"},
};
const std::map<std::string, std::string> LEFT_OUT = {
    {"Logs/N0CALL.BAK", "old copy"},   {"Logs/N0CALL.ZIP", "old archive"}, {"Awards/N0CALL.W_S", "rebuild copy"},
    {"Logs/OTHER.LOG", "another logbook"}, {"Awards/OTHER.DXC", "another"},
};

class Backup : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    for (const auto* files : {&KEPT, &LEFT_OUT})
      for (const auto& [name, bytes] : *files) folder.write(name, bytes);
    folder.write("Awards/N0CALL.DX_", "rebuild copy");
    outside = folder / "outside/";
    stdfs::create_directories(outside);
  }
  std::string logs() const { return folder / "Logs/"; }
  std::vector<std::string> entryNames(const std::string& archive) {
    zip::Reader reader;
    EXPECT_TRUE(reader.open(archive)) << reader.error();
    std::vector<std::string> names;
    for (const zip::Entry& e : reader.entries()) names.push_back(e.name);
    return names;
  }
  std::string lastMessage() const { return prompts.messages.empty() ? std::string() : prompts.messages.back(); }
  // From now on, the progress bar's figure as each screen brought it, with the time it
  // came (the screen's clock).
  void watchTheBar() {
    script->onPresent([this](const console::Page& page) {
      if (page.at(15, 14).ch != 218) return;  // no bar
      std::string figure;
      for (int c = 62; c <= 65; ++c) figure += static_cast<char>(page.at(17, c).ch);
      figure = TRIM(figure);
      if (barFigures.empty() || barFigures.back().first != figure) barFigures.emplace_back(figure, script->nowMs());
    });
  }
  // The figures of `steps` that the bar showed, in their order, and whether it showed
  // each for at least as long as `holds` says (milliseconds, 0 for any time).
  void expectTheBarSteps(const std::vector<std::string>& steps, const std::map<std::string, std::int64_t>& holds) {
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < barFigures.size(); ++i) {
      const auto& [figure, at] = barFigures[i];
      if (std::find(steps.begin(), steps.end(), figure) == steps.end()) continue;
      seen.push_back(figure);
      if (const auto hold = holds.find(figure); hold != holds.end() && i + 1 < barFigures.size())
        EXPECT_GE(barFigures[i + 1].second - at, hold->second) << figure << " " << ::testing::PrintToString(barFigures);
    }
    EXPECT_EQ(seen, steps) << ::testing::PrintToString(barFigures);
  }
  std::vector<std::pair<std::string, std::int64_t>> barFigures;
  static long peakMemoryKb() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  }
  std::string outside;
};

TEST_F(Backup, ArchivesTheLogbookItsAwardsAndSettingsAndRestoresThemByteForByte) {
  const std::string archive = outside + "N0CALL.ZIP";
  const mode_t old = ::umask(022);
  ZIPLOG(archive, logs(), "N0CALL");
  ::umask(old);
  EXPECT_EQ(lastMessage(), "Backup Successful to " + archive);
  EXPECT_EQ(prompts.messageTitles.back(), "Win-ZOL* Logbook Backup");
  struct stat st {};
  ASSERT_EQ(::stat(archive.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(entryNames(archive),
            (std::vector<std::string>{"N0CALL.LOG", "N0CALL.NOT", "N0CALL.TRK", "N0CALL.DXC", "N0CALL.DX_",
                                      "N0CALL.WAS", "LOGSENDER.INI", "WIN-ZOL.INI", "CALLNOTE.DAT", "CALLNOTE.NOT"}));
  std::string first;
  UNZIPNAME(archive, first);
  EXPECT_EQ(first, "N0CALL.LOG");

  // Into an empty program folder.
  testing::TempProgramFolder empty;
  stdfs::remove_all(empty / "Logs");
  stdfs::remove_all(empty / "Awards");
  EXPECT_TRUE(UNZIPLOG(archive, empty / "Logs/"));
  EXPECT_EQ(lastMessage(), "Restore of " + archive + " logs and awards complete.");
  const mode_t before = ::umask(022);
  EXPECT_TRUE(UNZIPINI(archive, empty.path()));
  EXPECT_EQ(lastMessage(), "Restore of Win-ZOL* INI files complete.");
  for (const auto& [name, bytes] : KEPT) EXPECT_EQ(empty.read(name), bytes) << name;
  for (const auto& [name, bytes] : LEFT_OUT) EXPECT_FALSE(empty.exists(name)) << name;
  EXPECT_FALSE(empty.exists("Awards/N0CALL.DX_"));
  // The settings files may hold stored passwords: restored, only their owner may read
  // them, whether they are new or replace a file others could read.
  ASSERT_EQ(::chmod((empty / "WIN-ZOL.INI").c_str(), 0644), 0);
  EXPECT_TRUE(UNZIPINI(archive, empty.path()));
  ::umask(before);
  for (const char* name : {"WIN-ZOL.INI", "LOGSENDER.INI"}) {
    ASSERT_EQ(::stat((empty / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

// A restore killed after the logbook took its place and before its notes did: the next
// start completes it, and the logbook stands with the notes and labels of the same archive.
TEST_F(Backup, ARestoreKilledHalfWayIsCompletedAtTheNextStart) {
  const std::string archive = outside + "N0CALL.ZIP";
  ZIPLOG(archive, logs(), "N0CALL");
  for (const char* name : {"Logs/N0CALL.LOG", "Logs/N0CALL.NOT", "Logs/N0CALL.TRK"}) folder.write(name, "written later");
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/N0CALL.LOG", [&] { static_cast<void>(UNZIPLOG(archive, logs())); }));
  fs::removeStaleTemporaries(logs());
  for (const char* name : {"Logs/N0CALL.LOG", "Logs/N0CALL.NOT", "Logs/N0CALL.TRK", "Logs/CALLNOTE.NOT"})
    EXPECT_EQ(folder.read(name), KEPT.at(name)) << name;
  for (const auto& entry : stdfs::directory_iterator(logs()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// The settings are restored into the program folder, whatever the caller's second text
// names, and never into whatever folder is current: that text is not used.
TEST_F(Backup, SettingsAreRestoredIntoTheProgramFolderWhateverTheSecondText) {
  const std::string archive = outside + "N0CALL.ZIP";
  ZIPLOG(archive, logs(), "N0CALL");
  stdfs::create_directories(outside + "elsewhere");
  for (const std::string& second : {std::string(), outside, outside + "elsewhere/", outside + "none/"}) {
    SCOPED_TRACE(second);
    folder.write("WIN-ZOL.INI", "changed since");
    const std::string here = stdfs::current_path().string();
    ASSERT_EQ(::chdir(outside.c_str()), 0);
    const bool restored = UNZIPINI(archive, second);
    ASSERT_EQ(::chdir(here.c_str()), 0);
    EXPECT_TRUE(restored) << lastMessage();
    EXPECT_EQ(folder.read("WIN-ZOL.INI"), KEPT.at("WIN-ZOL.INI"));
    for (const char* where : {"", "elsewhere/", "none/"}) EXPECT_FALSE(stdfs::exists(outside + where + "WIN-ZOL.INI"));
  }
}

TEST_F(Backup, ANewArchiveReplacesTheOldOneAndAFailureIsToldWithTheCode) {
  const std::string archive = outside + "N0CALL.ZIP";
  folder.write("outside/N0CALL.ZIP", "the old archive");
  prompts.answer(true);
  ZIPLOG(outside + "N0CALL", logs(), "N0CALL");  // the extension is added
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"The file " + archive +
                                                        " exists.\\nDo you want to REPLACE it with the backup?"});
  EXPECT_EQ(lastMessage(), "Backup Successful to " + archive);
  EXPECT_EQ(entryNames(archive).size(), 10u);

  ZIPLOG(folder / "missing/N0CALL.ZIP", logs(), "N0CALL");
  EXPECT_EQ(lastMessage().rfind("Error ", 0), 0u) << lastMessage();
  EXPECT_NE(lastMessage().find(" during backup."), std::string::npos) << lastMessage();
  EXPECT_FALSE(stdfs::exists(folder / "missing"));
}

// A backup to drive A: or B: (the folder set for the letter) is packed at maximum
// compression and carries no comment, under a progress bar; any other, "a:" too, is
// packed at normal compression, carries the comment and shows no bar. Each backup
// decides afresh.
TEST_F(Backup, ABackupToDriveAOrBShowsItsProgressAndCarriesNoComment) {
  stdfs::create_directories(outside + "floppy");
  stdfs::create_directories(outside + "stick");
  writeIni("[Drives]\r\nA=" + outside + "floppy\r\nB=" + outside + "stick/\r\nD=" + outside + "\r\n");
  const std::string comment = "Backup of N0CALL logbook files";
  const struct {
    std::string zipPath, archive, file;
    bool floppy;
  } cases[] = {
      {"A:\\N0CALL.ZIP", "A:\\N0CALL.ZIP", outside + "floppy/N0CALL.ZIP", true},
      {"D:\\N0CALL.ZIP", "D:\\N0CALL.ZIP", outside + "N0CALL.ZIP", false},
      {"B:\\N0CALL", "B:\\N0CALL.ZIP", outside + "stick/N0CALL.ZIP", true},
      {"a:\\LOWER.ZIP", "a:\\LOWER.ZIP", outside + "floppy/LOWER.ZIP", false},
      {outside + "floppy/CHOSEN.ZIP", outside + "floppy/CHOSEN.ZIP", outside + "floppy/CHOSEN.ZIP", true},
      {outside + "OTHER.ZIP", outside + "OTHER.ZIP", outside + "OTHER.ZIP", false},
  };
  watchTheBar();
  for (const auto& c : cases) {
    console::current().clear();
    barFigures.clear();
    ZIPLOG(c.zipPath, logs(), "N0CALL");
    // The bar's steps, each seen: 50 % for 750 ms and 98 % for 500 ms before 100 %.
    SCOPED_TRACE(c.zipPath);
    if (c.floppy) expectTheBarSteps({"0%", "50%", "98%", "100%"}, {{"50%", 750}, {"98%", 500}});
    else EXPECT_TRUE(barFigures.empty());
    EXPECT_EQ(lastMessage(), "Backup Successful to " + c.archive);
    std::ifstream in(c.file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), comment.size()) << c.zipPath;
    EXPECT_EQ(bytes.ends_with(comment), !c.floppy) << c.zipPath;
    // The first entry's flags: deflated at maximum compression, or at normal.
    EXPECT_EQ(bytes[6] & 6, c.floppy ? 2 : 0) << c.zipPath;
    EXPECT_EQ(shown().find("Win-ZOL* Backup Progress") != std::string::npos, c.floppy) << c.zipPath << shown();
    EXPECT_EQ(entryNames(c.file).size(), 10u) << c.zipPath;
  }
  script->onPresent({});
}

// A restore from drive A: or B: shows its bar from the start, however small the archive,
// and its steps: the logbook files restored at 50 %, then 98 %, half a second, 100 %;
// one from elsewhere shows it only when long.
TEST_F(Backup, ARestoreFromDriveAOrBShowsItsProgress) {
  stdfs::create_directories(outside + "floppy");
  writeIni("[Drives]\r\nA=" + outside + "floppy\r\n");
  std::string result;
  ZIPLOGQUIET(outside + "floppy/N0CALL", logs(), "N0CALL", result);
  ASSERT_NE(result.find("stored in"), std::string::npos) << result;
  stdfs::copy_file(outside + "floppy/N0CALL.ZIP", outside + "N0CALL.ZIP");
  watchTheBar();
  const struct {
    std::string zipPath;
    bool settings, floppy;
    const char* caption;
    std::vector<std::string> steps;
  } cases[] = {
      {"A:\\N0CALL.ZIP", false, true, "Win-ZOL* Restore Progress", {"1%", "50%", "98%", "100%"}},
      {"A:\\N0CALL.ZIP", true, true, "Win-ZOL* SETTINGS Restore Progress", {"1%", "98%", "100%"}},
      {outside + "floppy/N0CALL.ZIP", false, true, "Win-ZOL* Restore Progress", {"1%", "50%", "98%", "100%"}},
      {outside + "N0CALL.ZIP", false, false, "Restore Progress", {}},
      {outside + "N0CALL.ZIP", true, false, "Restore Progress", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zipPath);
    console::current().clear();
    barFigures.clear();
    EXPECT_TRUE(c.settings ? UNZIPINI(c.zipPath, folder.path()) : UNZIPLOG(c.zipPath, logs())) << lastMessage();
    EXPECT_EQ(shown().find(c.caption) != std::string::npos, c.floppy) << shown();
    expectTheBarSteps(c.steps, {{"98%", 500}});
  }
  script->onPresent({});
}

// An archive named like a file that the backup takes would take its place (or join the
// next backup): the name is refused, however it is spelt, and nothing is written.
TEST_F(Backup, AnArchiveNamedLikeABackedUpFileIsRefusedAndTheFileKept) {
  ::symlink((folder / "Logs/N0CALL.LOG").c_str(), (outside + "LINK.ZIP").c_str());
  const std::string refused[] = {logs() + "N0CALL.LOG",    folder / "logs/n0call.log", logs() + "N0CALL.NEW",
                                 folder / "Awards/N0CALL.DXC", folder / "BACKUP.INI",      logs() + "CALLNOTE.NOT",
                                 outside + "LINK.ZIP"};
  for (const std::string& name : refused) {
    prompts.messages.clear();
    ZIPLOG(name, logs(), "N0CALL");
    EXPECT_EQ(lastMessage().rfind("The backup cannot be written to " + name + ":", 0), 0u) << lastMessage();
    EXPECT_EQ(prompts.messageStyles.back(), mb::ICONSTOP);
    std::string result;
    ZIPLOGQUIET(name, logs(), "N0CALL", result);
    EXPECT_EQ(result, " ERROR backing up N0CALL and associated files.") << name;
  }
  EXPECT_TRUE(prompts.questions.empty());
  for (const auto& [file, bytes] : KEPT) EXPECT_EQ(folder.read(file), bytes) << file;
  EXPECT_FALSE(stdfs::exists(logs() + "N0CALL.NEW"));
  EXPECT_FALSE(stdfs::exists(folder / "BACKUP.INI"));
}

// Any other file is replaced only when the operator says so; the quiet backup, which
// cannot ask, replaces only an earlier archive.
TEST_F(Backup, AnotherExistingFileIsReplacedOnlyWhenConfirmed) {
  folder.write("outside/NOTES.TXT", "my notes");
  ZIPLOG(outside + "NOTES.TXT", logs(), "N0CALL");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(folder.read("outside/NOTES.TXT"), "my notes");
  prompts.answer(true);
  ZIPLOG(outside + "NOTES.TXT", logs(), "N0CALL");
  EXPECT_EQ(entryNames(outside + "NOTES.TXT").size(), 10u);

  std::string result;
  folder.write("outside/OTHER.DAT", "not an archive");
  ZIPLOGQUIET(outside + "OTHER.DAT", logs(), "N0CALL", result);
  EXPECT_EQ(result, " ERROR backing up N0CALL and associated files.");
  EXPECT_EQ(folder.read("outside/OTHER.DAT"), "not an archive");
  ZIPLOGQUIET(outside + "NOTES.TXT", logs(), "N0CALL", result);
  EXPECT_EQ(result, " BACKUP of N0CALL files stored in " + outside + "NOTES.TXT.");
  EXPECT_EQ(prompts.questions.size(), 2u);
}

TEST_F(Backup, TheQuietBackupNamesTheArchiveItWrote) {
  std::string result;
  ZIPLOGQUIET(outside + "N0CALL", logs(), "N0CALL", result);
  EXPECT_EQ(result, " BACKUP of N0CALL files stored in " + outside + "N0CALL.ZIP.");
  ZIPLOGQUIET(outside + "KEEP.ZIP", logs(), "N0CALL", result);
  EXPECT_EQ(result, " BACKUP of N0CALL files stored in " + outside + "KEEP.ZIP.");
  ZIPLOGQUIET(folder / "missing/X", logs(), "N0CALL", result);
  EXPECT_EQ(result, " ERROR backing up N0CALL and associated files.");
  EXPECT_TRUE(prompts.messages.empty());
}

// Each archive holds one entry that would write outside the folders of the restore: the
// restore refuses the archive before it writes anything.
TEST_F(Backup, AHostileArchiveIsRefusedAndNothingIsWritten) {
  const std::string target = outside + "EVIL.LOG";
  const std::vector<std::vector<testing::MadeEntry>> archives = {
      {{"GOOD.LOG", "x"}, {target, "absolute"}},
      {{"GOOD.LOG", "x"}, {"../outside/EVIL.LOG", "up"}},
      {{"GOOD.LOG", "x"}, {"..\\outside\\EVIL.LOG", "up"}},
      {{"GOOD.LOG", "x"}, {"Logs/../../outside/EVIL.LOG", "up"}},
      {{"GOOD.LOG", "x"}, {"EVIL.LOG", target, true}},
      {{"GOOD.LOG", "x"}, {"C:EVIL.INI", "drive"}},
  };
  for (const auto& entries : archives) {
    const std::string path = outside + "H.ZIP";
    testing::makeZip(path, entries);
    prompts.messages.clear();
    EXPECT_FALSE(UNZIPLOG(path, logs())) << entries[1].name;
    EXPECT_NE(lastMessage().find(" logbook failed.\\nThe archive is refused"), std::string::npos) << lastMessage();
    EXPECT_FALSE(UNZIPINI(path, folder.path())) << entries[1].name;
    EXPECT_EQ(lastMessage().rfind("Restore of Win-ZOL* INI files failed.", 0), 0u) << lastMessage();
    EXPECT_FALSE(stdfs::exists(logs() + "GOOD.LOG")) << entries[1].name;
    EXPECT_FALSE(stdfs::exists(target)) << entries[1].name;
    EXPECT_FALSE(stdfs::exists(logs() + "EVIL.LOG")) << entries[1].name;
  }
  // What is only a folder inside the archive is restored under its plain name.
  testing::makeZip(outside + "F.ZIP", {{"Logs/", ""}, {"Logs/N1NEW.LOG", "new"}, {"Awards\\N1NEW.DXC", "d"}});
  EXPECT_TRUE(UNZIPLOG(outside + "F.ZIP", logs()));
  EXPECT_EQ(folder.read("Logs/N1NEW.LOG"), "new");
  EXPECT_EQ(folder.read("Awards/N1NEW.DXC"), "d");
}

// A small archive that unpacks to much: it is written to its file as it is read, with
// the bar of a long restore, never held whole in memory.
TEST_F(Backup, ALargeEntryIsRestoredPieceByPieceWithItsProgress) {
  constexpr std::size_t SIZE = std::size_t{64} << 20;
  const std::string zeros = outside + "ZEROS";
  {
    std::ofstream out(zeros, std::ios::binary);
    const std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < SIZE / block.size(); ++i) out << block;
  }
  testing::MadeEntry big("BIG.LOG", "");
  big.file = zeros;
  testing::makeZip(outside + "BIG.ZIP", {big});
  stdfs::remove(zeros);
  ASSERT_LT(stdfs::file_size(outside + "BIG.ZIP"), SIZE / 100);

  const long before = peakMemoryKb();
  EXPECT_TRUE(UNZIPLOG(outside + "BIG.ZIP", logs()));
  EXPECT_LT(peakMemoryKb() - before, 32 * 1024) << "the entry was held in memory";
  EXPECT_EQ(stdfs::file_size(logs() + "BIG.LOG"), SIZE);
  EXPECT_NE(shown().find("Win-ZOL* Restore Progress"), std::string::npos) << shown();
  EXPECT_NE(shown().find("100%"), std::string::npos) << shown();
  EXPECT_EQ(lastMessage(), "Restore of " + outside + "BIG.ZIP logs and awards complete.");
}

// Entries whose stated size is more than a logbook can be, or than the disk can take, are
// refused before anything is written; one that holds more than it states is not
// restored, and the file it would replace stays.
TEST_F(Backup, AnEntryTooLargeForALogbookOrTheDiskIsRefused) {
  const std::string archive = outside + "FORGED.ZIP";
  const auto filesInLogs = [&] { return std::distance(stdfs::directory_iterator(logs()), stdfs::directory_iterator()); };
  const auto files = filesInLogs();
  struct Case {
    std::uint64_t stated;
    const char* reason;
  } cases[] = {
      {std::uint64_t{1} << 40, "bytes, more than a logbook can be."},
      {std::uint64_t{550} << 30, "bytes are free in "},
      {4, "is too large."},
  };
  for (const Case& c : cases) {
    testing::makeForgedZip(archive, "N0CALL.LOG", "twelve bytes", c.stated);
    prompts.messages.clear();
    EXPECT_FALSE(UNZIPLOG(archive, logs())) << c.stated;
    EXPECT_EQ(lastMessage().rfind("Restore of " + archive + " logbook failed.", 0), 0u) << lastMessage();
    EXPECT_NE(lastMessage().find(c.reason), std::string::npos) << lastMessage();
    EXPECT_EQ(folder.read("Logs/N0CALL.LOG"), KEPT.at("Logs/N0CALL.LOG"));
    EXPECT_EQ(filesInLogs(), files) << "nothing left beside it";
  }
  testing::makeForgedZip(archive, "N0CALL.LOG", "twelve bytes", 12);
  EXPECT_TRUE(UNZIPLOG(archive, logs())) << lastMessage();
  EXPECT_EQ(folder.read("Logs/N0CALL.LOG"), "twelve bytes");
}

TEST_F(Backup, AnUnreadableArchiveRestoresNothingAndHasNoName) {
  folder.write("outside/BAD.ZIP", "not a zip");
  std::string name = "left";
  UNZIPNAME(outside + "BAD.ZIP", name);
  EXPECT_EQ(name, "");
  EXPECT_FALSE(UNZIPLOG(outside + "BAD.ZIP", logs()));
  EXPECT_EQ(lastMessage().rfind("Restore of " + outside + "BAD.ZIP logbook failed.", 0), 0u) << lastMessage();
  EXPECT_EQ(folder.read("Logs/N0CALL.LOG"), KEPT.at("Logs/N0CALL.LOG"));
}

// The command line, run as the program runs it.
class BackupProgram : public Backup {
 protected:
  int run(const std::vector<std::string>& args) {
    out.str("");
    return WINMAIN(args, out);
  }
  std::string printed() const { return out.str(); }
  std::ostringstream out;
};

TEST_F(BackupProgram, PrintsTheBannerAndRefusesWrongArgumentsWith255) {
  const std::string usage =
      "  OOPS ==> Incorrect number of command-line arguments.\n\n"
      "  Usage: BACKUP logName [outPath], e.g. BACKUP N0CALL or BACKUP N0CALL Z:\\\n"
      "         (No wildcards allowed).\n\n"
      "         BACKUP assumes that it is invoked from the Win-ZOL* program folder.\n\n";
  const std::vector<std::vector<std::string>> refused = {
      {}, {"N0CALL", outside, "X"}, {"N0*"}, {"N0CALL", outside + "?"}, {""}, {"N0CALL", ""}, {"../Logs/N0CALL"}};
  for (const auto& args : refused) {
    EXPECT_EQ(run(args), 255) << ::testing::PrintToString(args);
    EXPECT_NE(printed().find(usage), std::string::npos) << printed();
  }
  const std::string border = " +" + std::string(75, '-') + "+\n";
  EXPECT_EQ(printed().substr(0, 4 * 79),
            border + " | BACKUP.EXE - Command-line tool for backup of Win-ZOL* logbook files, etc. |\n" +
                " | For use with Win-ZOL* v. 1.00 and above.               Rev. 2026-12-14-1  |\n" + border);
  EXPECT_TRUE(stdfs::is_empty(outside));
}

TEST_F(BackupProgram, AMissingLogbookIsToldAndNoArchiveIsMade) {
  EXPECT_EQ(run({"NOSUCH", outside}), 255);
  EXPECT_NE(printed().find("  ERROR: Logbook file NOSUCH.LOG not found.\n\n"), std::string::npos) << printed();
  EXPECT_TRUE(stdfs::is_empty(outside));
}

TEST_F(BackupProgram, ALowerCaseNameIsTakenInCapitals) {
  EXPECT_EQ(run({"n0call", outside}), 0) << printed();
  EXPECT_NE(printed().find("\n  BACKUP of N0CALL files stored in " + outside + "N0CALL.ZIP.\n\n"),
            std::string::npos)
      << printed();
  EXPECT_TRUE(stdfs::exists(outside + "N0CALL.ZIP"));

  // Without a folder the archive goes into the current one; a folder without its
  // trailing "/" is still a folder.
  const auto here = stdfs::current_path();
  stdfs::current_path(outside);
  stdfs::remove(outside + "N0CALL.ZIP");
  EXPECT_EQ(run({"N0CALL"}), 0) << printed();
  stdfs::current_path(here);
  EXPECT_TRUE(stdfs::exists(outside + "N0CALL.ZIP"));
  stdfs::remove(outside + "N0CALL.ZIP");
  EXPECT_EQ(run({"N0CALL", outside.substr(0, outside.size() - 1)}), 0) << printed();
  EXPECT_TRUE(stdfs::exists(outside + "N0CALL.ZIP"));
  EXPECT_EQ(entryNames(outside + "N0CALL.ZIP").size(), 10u);
}

// Two folders whose names differ only in case: the archive goes into the one typed, and the
// result line names it as it is.
TEST_F(BackupProgram, TheFolderIsTakenAsTyped) {
  stdfs::create_directories(outside + "Sub");
  stdfs::create_directories(outside + "SUB");
  EXPECT_EQ(run({"N0CALL", outside + "Sub"}), 0) << printed();
  EXPECT_TRUE(stdfs::exists(outside + "Sub/N0CALL.ZIP"));
  EXPECT_FALSE(stdfs::exists(outside + "SUB/N0CALL.ZIP"));
  EXPECT_NE(printed().find("stored in " + outside + "Sub/N0CALL.ZIP.\n"), std::string::npos) << printed();
}

}  // namespace
}  // namespace zol::backup
