// Every operation that replaces, trashes or removes a file of the user's, killed right
// after each of its renames and removals in turn, then a start: each file stands whole as
// it was before the operation or as the operation leaves it (a file the operation takes
// away may be gone, when it went where the operation puts it: into the trash, or under
// its new name), the files that belong together are all of the one time, and nothing
// else is changed or left behind.
//
// The steps are not written down per operation: the operation is run once to list the
// renames and removals it makes in the program folder (and in the trash, which the test
// keeps inside it), with the file each rename put in place, and then once per step,
// killed after it. What a start leaves of the operation's files is compared with what it
// leaves without the operation and after the whole operation, so that whatever the start
// itself writes counts on both sides; a file the operation writes whole several times
// (the settings) may also stand as one of the versions it put in place, or, when the start
// writes it too, as the start leaves such a version.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "awards/county.h"
#include "awards/iota.h"
#include "awards/records.h"
#include "awards/state.h"
#include "awards/tenten.h"
#include "awards/vucc.h"
#include "awards/was.h"
#include "awards/waz.h"
#include "awards/wpx.h"
#include "backup/backup.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/librecords.h"
#include "common/qso_record.h"
#include "common/timing.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "logbook/logfiles.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "platform/console/headless.h"
#include "program/menucommand.h"
#include "program/winmain.h"
#include "shell/state.h"
#include "testsupport/kill_at_rename.h"
#include "testsupport/program_test.h"

// The test kills processes, not the machine: what a killed process wrote stays in the
// system's cache all the same. Its flushes to the disk are left out, to keep it quick.
extern "C" int fsync(int) { return 0; }
extern "C" int fdatasync(int) { return 0; }

namespace zol {
namespace {

namespace stdfs = std::filesystem;

// A file's bytes (shared by the states that hold the same version), and what tells its
// version from another without reading it.
using Bytes = std::shared_ptr<const std::string>;
struct File {
  Bytes bytes;
  struct stat stamp {};
};
// The files of a folder and everything below it, by their paths relative to it.
using Files = std::map<std::string, File>;

std::string bytesOf(const std::string& path) {
  std::string bytes;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return bytes;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
  std::fclose(in);
  return bytes;
}

// The same bytes (or both none).
bool same(const Bytes& a, const Bytes& b) { return a == b || (a && b && *a == *b); }

bool sameStamp(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Where the trash is kept: inside the program folder (the fixture's XDG_DATA_HOME).
const std::string TRASH = "xdg/Trash/";

// The user's files (the trash left out) and the files in the trash, each by the path it
// was moved there from, relative to the program folder (several entries may name one).
struct State {
  std::map<std::string, Bytes> files;
  std::multimap<std::string, Bytes> trash;
};

// The files of the program folder (the trash left out); a file unchanged since `known`
// was taken is not read again.
Files filesOf(const std::string& home, const Files& known = {}) {
  Files files;
  for (const auto& entry : stdfs::recursive_directory_iterator(home)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = entry.path().string().substr(home.size());
    if (relative.rfind(TRASH, 0) == 0) continue;
    File file;
    if (::stat(entry.path().c_str(), &file.stamp) != 0) continue;
    const auto it = known.find(relative);
    file.bytes = it != known.end() && sameStamp(it->second.stamp, file.stamp)
                     ? it->second.bytes
                     : std::make_shared<const std::string>(bytesOf(entry.path()));
    files.emplace(relative, std::move(file));
  }
  return files;
}

State stateOf(const std::string& home, const Files& known) {
  State state;
  for (auto& [path, file] : filesOf(home, known)) state.files.emplace(path, std::move(file.bytes));
  const stdfs::path files = home + TRASH + "files";
  if (!stdfs::is_directory(files)) return state;
  for (const auto& entry : stdfs::directory_iterator(files)) {
    const std::string info = bytesOf(home + TRASH + "info/" + entry.path().filename().string() + ".trashinfo");
    const std::size_t at = info.find("Path=");
    std::string from = at == std::string::npos ? std::string() : info.substr(at + 5, info.find('\n', at) - at - 5);
    // The path as the trash keeps it: characters outside the plain ones as %XX.
    std::string plain;
    for (std::size_t i = 0; i < from.size(); ++i) {
      if (from[i] == '%' && i + 2 < from.size()) {
        plain += static_cast<char>(std::stoi(from.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        plain += from[i];
      }
    }
    if (plain.rfind(home, 0) == 0) plain = plain.substr(home.size());
    state.trash.emplace(plain, std::make_shared<const std::string>(bytesOf(entry.path())));
  }
  return state;
}

// Puts the program folder back as `files` says, with an empty trash; the files written
// again take their new stamps.
void restore(const std::string& home, Files& files) {
  const Files now = filesOf(home, files);
  for (const auto& [name, file] : now)
    if (!files.count(name)) stdfs::remove(home + name);
  stdfs::remove_all(home + TRASH);
  for (auto& [name, file] : files) {
    const auto it = now.find(name);
    if (it != now.end() && same(it->second.bytes, file.bytes)) {
      file.stamp = it->second.stamp;
      continue;
    }
    const std::string path = home + name;
    stdfs::create_directories(stdfs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << *file.bytes;
    ::stat(path.c_str(), &file.stamp);
  }
}

// Runs `work` in a child process to its end; false when it did not end normally.
bool inChild(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string shortText(const Bytes& bytes) { return bytes ? std::to_string(bytes->size()) + " bytes" : "(none)"; }

// The files as the uninterrupted operation had them: at time 0 as they were, at time i
// after its step i (a rename puts the bytes it placed at its target and takes its source
// away, a link or a write puts them at its target, a removal takes its file away). Paths
// relative to the program folder.
using Time = std::map<std::string, Bytes>;
std::vector<Time> timelineOf(const State& original, const std::vector<zol::testing::FileStep>& steps,
                             const std::string& home) {
  const auto relative = [&](const std::string& path) {
    return path.rfind(home, 0) == 0 ? path.substr(home.size()) : path;
  };
  std::vector<Time> timeline{original.files};
  using Kind = zol::testing::FileStep::Kind;
  for (const zol::testing::FileStep& step : steps) {
    Time next = timeline.back();
    next.erase(relative(step.path));
    if (step.kind == Kind::Rename) next.erase(relative(step.from));
    if (step.kind != Kind::Removal && step.placed)
      next[relative(step.path)] = std::make_shared<const std::string>(*step.placed);
    timeline.push_back(std::move(next));
  }
  return timeline;
}

// What is wrong with the state a killed operation and the start after it left (`now`),
// against the start from the files as they were (`before`), the start after the whole
// operation (`after`), the files the operation began with and made step by step
// (`timeline`) and what the start makes of those of them it writes too (`started`). Empty
// when nothing is.
//
// Each file stands as the start leaves it without the operation or after it, or as one
// of the whole versions the operation put in its place by a rename (a file written in
// several steps, as the settings are). A file the operation took to the trash is gone
// only when the trash holds it. Every file of a group stands as at one time; the trash
// holds whole versions only.
using Started = std::map<std::string, std::vector<Bytes>>;
std::string faultsOf(const State& before, const State& after, const std::vector<Time>& timeline, const Started& started,
                     const State& now, const std::vector<std::vector<std::string>>& together, bool togetherAtTheEnds) {
  const auto get = [](const Time& files, const std::string& path) {
    const auto it = files.find(path);
    return it == files.end() ? Bytes() : it->second;
  };
  const auto inTrash = [](const State& state, const std::string& path, const Bytes& bytes) {
    const auto [first, last] = state.trash.equal_range(path);
    return bytes && std::any_of(first, last, [&](const auto& entry) { return same(entry.second, bytes); });
  };
  // Whether `bytes` is a whole version of `path` in the uninterrupted operation.
  const auto versionOf = [&](const std::string& path, const Bytes& bytes) {
    return bytes && std::any_of(timeline.begin(), timeline.end(), [&](const Time& t) { return same(get(t, path), bytes); });
  };
  const auto whole = [&](const std::string& path) {
    const Bytes old = get(before.files, path), made = get(after.files, path), is = get(now.files, path);
    if (same(is, old)) return true;
    // Gone, as the whole operation leaves it: when it took the file to the trash, the
    // trash holds the file.
    if (same(is, made)) return is || !inTrash(after, path, old) || inTrash(now, path, old);
    // Known to the operation (no work file of its own), and in place as it once put it,
    // or as the start leaves such a version.
    const auto startedFrom = started.find(path);
    return (old || made) &&
           (versionOf(path, is) || (startedFrom != started.end() && std::any_of(startedFrom->second.begin(), startedFrom->second.end(),
                                                                              [&](const Bytes& b) { return same(b, is); })));
  };
  std::set<std::string> paths;
  for (const State* state : {&before, &after, &now})
    for (const auto& [path, bytes] : state->files) paths.insert(path);
  std::string faults;
  for (const std::string& path : paths) {
    if (whole(path)) continue;
    const Bytes old = get(before.files, path), made = get(after.files, path), is = get(now.files, path);
    if (!is && !made)
      faults += "  " + path + ": gone, but the trash does not hold the " + shortText(old) + " it was\n";
    else
      faults += "  " + path + ": " + (is ? shortText(is) : "gone") + ", neither the " + shortText(old) + " it was nor the " +
                shortText(made) + " the operation makes" +
                (!is && inTrash(now, path, old) ? " (the old one is in the trash)" : "") + "\n";
  }
  for (const auto& [path, bytes] : now.trash) {
    if (versionOf(path, bytes) || same(bytes, get(before.files, path)) || same(bytes, get(after.files, path))) continue;
    faults += "  the trash holds a " + path + " of " + shortText(bytes) + " that is no whole version of it\n";
  }
  for (const auto& group : together) {
    const auto allAsIn = [&](const Time& files) {
      return std::all_of(group.begin(), group.end(), [&](const std::string& path) { return same(get(now.files, path), get(files, path)); });
    };
    if (allAsIn(before.files) || allAsIn(after.files)) continue;
    if (!togetherAtTheEnds && std::any_of(timeline.begin(), timeline.end(), allAsIn)) continue;
    std::string names;
    for (const std::string& path : group) names += " " + path + " (" + shortText(get(now.files, path)) + ")";
    faults += "  files of different times stand together:" + names + "\n";
  }
  return faults;
}

// ---- the operations ----------------------------------------------------------------------

// A QSO as the program writes it, so that an opening repairs nothing.
QsoRecord qsoOf(const std::string& call, const std::string& time, const std::string& note = "0") {
  QsoRecord q;
  q.set(qso::callsign, call);
  q.set(qso::qsoDate, "20240101");
  q.set(qso::timeOn, time);
  q.set(qso::timeOff, time);
  q.set(qso::frequency, "28.400");
  q.setFullMode("SSB");
  q.set(qso::reportSent, "59");
  q.set(qso::reportRcvd, "59");
  q.set(qso::lotwSent, "N");
  q.set(qso::lotwRcvd, "N");
  q.set(qso::noteNumber, note);
  return q;
}

class KilledReplacement;

// How the operation finds its files, what it does, and which program starts after it.
enum class Start { WinZol, WinZolWithLogbook, FileZol };
struct Operation {
  const char* name;
  // Writes the files the operation begins with (the folder is seeded, with a logbook
  // MAIN of three QSOs in reverse order, each with its note).
  std::function<void(KilledReplacement&)> prepare;
  // The operation, as the user starts it (in a child process).
  std::function<void(KilledReplacement&)> run;
  Start start = Start::WinZol;
  // The files (relative to the program folder) that must be of one time.
  std::vector<std::vector<std::string>> together = {};
  // Whether that time is only the one before the operation or the one after it: a start
  // finishes or takes back what the operation left half made (a rename of several files).
  bool togetherAtTheEnds = false;
  // The logbook that WIN-ZOL opens at its start (WinZolWithLogbook), by its path in the
  // program folder without ".LOG".
  const char* logbook = "Logs/MAIN";
};

class KilledReplacement : public zol::testing::ProgramTest, public ::testing::WithParamInterface<Operation> {
 public:
  KilledReplacement() : ProgramTest(true) {}
  // For the operations of the table.
  using ProgramTest::folder;
  using ProgramTest::prompts;
  using ProgramTest::script;
  using ProgramTest::writeIni;

  std::string home() const { return folder.path(); }
  void writeLogbook(const std::string& name, const std::vector<QsoRecord>& qsos, const std::string& notes) const {
    std::string bytes;
    for (const QsoRecord& q : qsos) bytes += q.write();
    folder.write("Logs/" + name + ".LOG", bytes);
    folder.write("Logs/" + name + ".NOT", notes);
  }
  // Makes a logbook of the Logs folder current, as the menu does; one of another folder
  // of the program folder, named with it ("Elsewhere/EXT"), as the command line does.
  void open(const std::string& name) const {
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = name.find('/') == std::string::npos ? name : home() + name;
    logbook::SETLOGBOOK(-1);
  }
  // Opens a logbook in a child process, as the operator did before: its award files are made.
  void openedBefore(const std::string& name, const std::function<void()>& more = [] {}) const {
    ASSERT_TRUE(inChild([&] {
      open(name);
      more();
      CLOSEALLFILES();
    }));
  }
  // Changes each QSO of MAIN in its place.
  void changeQsos(const std::function<void(QsoRecord&)>& change) const {
    std::string bytes = folder.read("Logs/MAIN.LOG");
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE) {
      QsoRecord q = QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE));
      change(q);
      bytes.replace(at, QsoRecord::SIZE, q.write());
    }
    folder.write("Logs/MAIN.LOG", bytes);
  }
  // Cuts the last record of a file.
  void cutLastRecord(const std::string& path, std::size_t recordSize) const {
    const std::string bytes = folder.read(path);
    ASSERT_GE(bytes.size(), recordSize) << path;
    folder.write(path, bytes.substr(0, bytes.size() - recordSize));
  }
  // The keys of the script on the console's boxes, the program wired as at start-up.
  void useTheConsole() {
    useConsolePrompts();
    wireProgram();
  }

 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("134530"));
    ::setenv("VISUAL", "true", 1);  // a report "shown" in a viewer that ends at once
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
    std::string notes;
    std::vector<QsoRecord> qsos;
    for (int i = 0; i < 3; ++i) {
      qsos.push_back(qsoOf("Q" + std::to_string(i) + "AA", std::to_string(235900 - 100 * i), std::to_string(i + 1)));
      notes += PADRIGHT("note of Q" + std::to_string(i) + "AA", NoteRecord::SIZE);
    }
    writeLogbook("MAIN", qsos, notes);
    // A prefix library of a few thousand prefixes, which FILE-ZOL reads quickly; WIN-ZOL
    // reads it once here, and the logbook is opened once, which makes its award files:
    // neither is done again by each operation and start.
    folder.write("PREFIX.LIB", folder.read("PREFIX.LIB").substr(0, 3000 * PrefixLibRecord::SIZE));
    logbook::LOADPREFIXLIB();
    ASSERT_TRUE(inChild([this] {
      open("MAIN");
      CLOSEALLFILES();
    }));
  }
  void TearDown() override {
    ::unsetenv("VISUAL");
    ProgramTest::TearDown();
  }

  // The next start of the program the operation belongs to: its start-up clean-up, and
  // for an operation on a logbook, WIN-ZOL's opening of it.
  void startAgain(const Operation& operation) {
    if (operation.start == Start::FileZol) {
      converter::resetState();
      (void)converter::recoverFolders();
      return;
    }
    program::settleProgramFolder(home());
    if (operation.start == Start::WinZolWithLogbook) {
      open(operation.logbook);
      CLOSEALLFILES();
    }
  }
  // The files the operation begins with.
  Files original_;

  State stateAfterStart(const Operation& operation) {
    // The clean-ups change no state of the program: only an opening of the logbook needs
    // a process of its own.
    if (operation.start == Start::WinZolWithLogbook)
      EXPECT_TRUE(inChild([&] { startAgain(operation); })) << "the start did not end";
    else startAgain(operation);
    return stateOf(home(), original_);
  }
};

TEST_P(KilledReplacement, LeavesEveryFileWholeAsItWasOrAsTheOperationMakesIt) {
  const Operation& operation = GetParam();
  operation.prepare(*this);
  original_ = filesOf(home());
  const State original = stateOf(home(), original_);
  const auto run = [&] { operation.run(*this); };

  const State before = stateAfterStart(operation);
  restore(home(), original_);
  const std::vector<zol::testing::FileStep> steps = zol::testing::fileStepsOf(home(), run);
  const std::vector<Time> timeline = timelineOf(original, steps, home());
  const State after = stateAfterStart(operation);
  ASSERT_FALSE(steps.empty()) << "the operation renamed and removed nothing";
  const bool changed = before.files.size() != after.files.size() ||
                       !std::equal(before.files.begin(), before.files.end(), after.files.begin(), [](const auto& a, const auto& b) {
                         return a.first == b.first && same(a.second, b.second);
                       });
  ASSERT_TRUE(changed || !after.trash.empty()) << "the operation changed nothing";
  std::string told;
  for (const auto& step : steps) told += "  " + zol::testing::describe(step) + "\n";
  SCOPED_TRACE("the steps of the operation:\n" + told);

  // A file that the start writes too (the settings, where it opens a logbook), in each
  // version the operation put in place: as the start leaves that version.
  Started started;
  for (const auto& [path, bytes] : original.files) {
    if (same(bytes, before.files.count(path) ? before.files.at(path) : Bytes())) continue;
    std::vector<Bytes> versions;
    for (const Time& t : timeline)
      if (const auto it = t.find(path); it != t.end() && !same(it->second, bytes) &&
                                        std::none_of(versions.begin(), versions.end(), [&](const Bytes& v) { return same(v, it->second); }))
        versions.push_back(it->second);
    for (const Bytes& version : versions) {
      Files files = original_;
      files[path].bytes = version;
      restore(home(), files);
      const State state = stateAfterStart(operation);
      if (const auto it = state.files.find(path); it != state.files.end()) started[path].push_back(it->second);
    }
  }

  for (std::size_t n = 1; n <= steps.size(); ++n) {
    restore(home(), original_);
    zol::testing::FileStep last;
    ASSERT_TRUE(zol::testing::killedAfterStep(home(), n, run, &last))
        << "not killed after step " << n << " (" << zol::testing::describe(steps[n - 1]) << "): the last was the "
        << zol::testing::describe(last);
    const State now = stateAfterStart(operation);
    EXPECT_EQ(faultsOf(before, after, timeline, started, now, operation.together, operation.togetherAtTheEnds), "")
        << "killed after step " << n << ", the " << zol::testing::describe(last);
  }
}

// ---- the table ------------------------------------------------------------------------

// A Ten-Ten record as the award file holds it.
std::string tenRecord(const std::string& number, const std::string& call) {
  awards::TenTenRecord r;
  r.set(awards::tenten::tenTenNumber, number);
  r.set(awards::tenten::callsign, call);
  return r.write();
}

std::string wpxRecord(const std::string& prefix) {
  awards::WpxRecord r;
  r.set(awards::wpx::prefix, prefix);
  r.set(awards::wpx::callsign, prefix + "AA");
  r.set(awards::wpx::packageNumber, "0");
  return r.write();
}

// FILE-ZOL's main screen: the bar put on the type of `row` (2 + the type), the type
// chosen and `path` typed into the file dialog.
void choose(KilledReplacement& t, int row, const std::string& path) {
  t.script->key("Home");
  for (int r = 3; r < row; ++r) t.script->key("Down");
  t.script->key("Enter");
  t.script->pause(10);  // the dialog drops keys typed ahead of it
  t.script->keys(path);
  t.script->key("Enter");
}
constexpr int LOGBOOK_ROW = 2 + converter::LOGBOOK, ADIF_ROW = 2 + converter::ADIF, JUNIOR_ROW = 2 + converter::JUNIOR,
              COMMAS_ROW = 2 + converter::ASCII_COMMAS;

// An ADIF file of two QSOs imported into the logbook MAIN, which exists: `choice` "1"
// replaces it, "2" appends to it.
void importAdif(KilledReplacement& t, const std::string& choice) {
  converter::resetState();
  choose(t, ADIF_ROW, t.home() + "Import Export/IN.ADI");
  choose(t, LOGBOOK_ROW, t.home() + "Logs/MAIN.LOG");
  t.script->keys(choice);
  t.prompts.answer(true);  // REPLACE: yes, erase the old file
  t.script->pause(10);
  t.script->key("F1");
  t.script->key("Enter");  // no INFO text
  t.script->keys("n");     // no notepads
  t.prompts.type(std::string("1") + '\0' + "99");
  t.script->pause(10);
  t.script->key("Esc");
  converter::RUNMENU();
}

void writeAdif(KilledReplacement& t) {
  t.folder.write("Import Export/IN.ADI",
                 "<CALL:4>W1AW<QSO_DATE:8>20230105<TIME_ON:6>123000<BAND:3>20m<MODE:2>CW<EOR>\r\n"
                 "<CALL:4>K1AB<QSO_DATE:8>20230105<TIME_ON:6>124000<BAND:3>20m<MODE:2>CW<EOR>\r\n");
}

// The logbook `name` deleted with File > Delete logbook, no other chosen after it.
void deleteLogbook(KilledReplacement& t, const std::string& name) {
  t.useTheConsole();
  t.open(name);
  t.script->keys("y");     // delete all its files
  t.script->key("Enter");  // they are deleted
  t.script->key("Esc");    // no other logbook
  bool keepMenus = false;
  (void)program::FILEMENUCOMMAND(207, keepMenus);
}

// The logbook EXT, a copy of MAIN in a folder of its own, opened before.
void logbookElsewhere(KilledReplacement& t) {
  for (const char* extension : {".LOG", ".NOT"})
    t.folder.write("Elsewhere/EXT" + std::string(extension), t.folder.read("Logs/MAIN" + std::string(extension)));
  t.openedBefore("Elsewhere/EXT");
}

// An award file erased with F4 of its update menu, MAIN open.
void eraseAwardFile(KilledReplacement& t, void (*updateMenu)()) {
  t.open("MAIN");
  t.script->key("F4");
  t.prompts.answer(true);  // delete all its entries
  updateMenu();
}

const Operation OPERATIONS[] = {
    // ---- WIN-ZOL: the logbook
    {"LogbookRenamed", [](KilledReplacement&) {},
     [](KilledReplacement& t) {
       t.open("MAIN");
       t.prompts.type("NEWB");
       logbook::RENAMELOG();
     },
     Start::WinZol,
     {{"Logs/MAIN.LOG", "Logs/MAIN.NOT", "Awards/MAIN.DXC", "Awards/MAIN.WAZ", "Awards/MAIN.WPX", "Logs/NEWB.LOG",
       "Logs/NEWB.NOT", "Awards/NEWB.DXC", "Awards/NEWB.WAZ", "Awards/NEWB.WPX"}},
     true},
    {"LogbookDeleted", [](KilledReplacement&) {}, [](KilledReplacement& t) { deleteLogbook(t, "MAIN"); }, Start::WinZol,
     {{"Logs/MAIN.LOG", "Logs/MAIN.NOT", "Awards/MAIN.DXC", "Awards/MAIN.WAZ", "Awards/MAIN.WPX"}}, true},
    // A logbook kept outside the Logs folder, where no start looks: its next opening
    // settles what a kill left.
    {"LogbookElsewhereRenamed", [](KilledReplacement& t) { logbookElsewhere(t); },
     [](KilledReplacement& t) {
       t.open("Elsewhere/EXT");
       t.prompts.type("NEWB");
       logbook::RENAMELOG();
     },
     Start::WinZolWithLogbook,
     {{"Elsewhere/EXT.LOG", "Elsewhere/EXT.NOT", "Awards/EXT.DXC", "Awards/EXT.WAZ", "Awards/EXT.WPX", "Elsewhere/NEWB.LOG",
       "Elsewhere/NEWB.NOT", "Awards/NEWB.DXC", "Awards/NEWB.WAZ", "Awards/NEWB.WPX"}},
     true, "Elsewhere/EXT"},
    {"LogbookElsewhereDeleted", [](KilledReplacement& t) { logbookElsewhere(t); },
     [](KilledReplacement& t) { deleteLogbook(t, "Elsewhere/EXT"); }, Start::WinZolWithLogbook,
     {{"Elsewhere/EXT.LOG", "Elsewhere/EXT.NOT", "Awards/EXT.DXC", "Awards/EXT.WAZ", "Awards/EXT.WPX"}}, true,
     "Elsewhere/EXT"},
    {"LogbookSorted", [](KilledReplacement&) {},
     [](KilledReplacement& t) {
       t.open("MAIN");
       t.prompts.answer(false);  // no forced seconds
       logbook::book.LogSortField = 3;
       logtools::tools.SortDescription = "DATE/TIME";
       logtools::SORTLOG();
     },
     Start::WinZolWithLogbook, {{"Logs/MAIN.LOG", "Logs/MAIN.NOT", "Logs/MAIN.BAK"}}},
    {"LogbookMerged",
     [](KilledReplacement& t) {
       t.writeLogbook("OTHER", {qsoOf("Q9ZZ", "120000", "1")}, PADRIGHT("note of Q9ZZ", NoteRecord::SIZE));
     },
     [](KilledReplacement& t) {
       t.useTheConsole();
       t.open("MAIN");
       t.script->keys(t.home() + "Logs/OTHER.LOG").key("Enter");
       t.script->keys("y");  // proceed with the merge
       t.script->keys("n");  // the sort: no forced seconds in the dupe check
       t.script->key("Enter");  // the sort is finished
       bool keepMenus = false;
       (void)program::FILEMENUCOMMAND(203, keepMenus);
     },
     Start::WinZol, {{"Logs/MAIN.LOG", "Logs/MAIN.NOT"}}},
    {"LogbookRestored",
     [](KilledReplacement& t) {
       // The archive holds MAIN of one QSO, its award files and the settings of then.
       const std::string now = t.folder.read("Logs/MAIN.LOG"), notes = t.folder.read("Logs/MAIN.NOT");
       t.writeLogbook("MAIN", {qsoOf("Q7ZZ", "100000", "1")}, PADRIGHT("the note of then", NoteRecord::SIZE));
       t.writeIni("[General]\r\nMycall=Q1OLD\r\n");
       ASSERT_TRUE(inChild([&] {
         std::string result;
         backup::ZIPLOGQUIET(t.home() + "MAIN.ZIP", t.home() + "Logs/", "MAIN", result);
       }));
       t.folder.write("Logs/MAIN.LOG", now);
       t.folder.write("Logs/MAIN.NOT", notes);
       t.writeIni("[General]\r\nMycall=Q1ABC\r\n");
       t.folder.write("Awards/MAIN.TEN", tenRecord("100", "K1AA"));
     },
     [](KilledReplacement& t) {
       t.useTheConsole();
       t.open("MAIN");
       t.script->keys(std::string(8, '\b') + t.home() + "MAIN.ZIP").key("Enter");
       t.script->keys("y");     // restore MAIN
       t.script->key("Enter");  // the restore's result box
       t.script->keys("y");     // and the settings
       t.script->key("Enter");  // their result box
       bool keepMenus = false;
       (void)program::FILEMENUCOMMAND(205, keepMenus);
     },
     Start::WinZol, {{"Logs/MAIN.LOG", "Logs/MAIN.NOT"}}},
    {"SettingChanged", [](KilledReplacement&) {},
     [](KilledReplacement& t) { (void)SETINI(t.home() + "WIN-ZOL.INI", "General", "Mycall", "Q1XYZ"); }},

    // ---- WIN-ZOL: the award files
    {"DxccFileRebuilt",
     [](KilledReplacement& t) {
       // A record short: the opening of the logbook rebuilds the file.
       const std::string dxcc = t.folder.read("Awards/MAIN.DXC");
       t.folder.write("Awards/MAIN.DXC", dxcc.substr(0, dxcc.size() - awards::AwardRecord::SIZE));
     },
     [](KilledReplacement& t) { t.open("MAIN"); }},
    {"TenTenFileRebuilt",
     [](KilledReplacement& t) {
       // Two records out of order: the load rebuilds the file.
       t.folder.write("Awards/MAIN.TEN", tenRecord("200", "K2BB") + tenRecord("100", "K1AA") + tenRecord("300", "K3CC"));
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::TENTENLOAD();
     }},
    {"WpxFileSorted",
     [](KilledReplacement& t) { t.folder.write("Awards/MAIN.WPX", wpxRecord("K1") + wpxRecord("DL1") + wpxRecord("G4")); },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::WPXLOADINDEX();
     }},
    {"VuccFileSorted",
     [](KilledReplacement& t) {
       t.folder.write("Awards/MAIN.VUC", awards::VuccGridRecord::make("JO31").write() + awards::VuccGridRecord::make("FN42").write());
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::VUCCLOADINDEX();
     }},
    {"CountyFileAligned",
     [](KilledReplacement& t) {
       // The county file as the library made it, and then a library that lost its first county.
       ASSERT_TRUE(inChild([&] {
         t.open("MAIN");
         awards::LOADCOUNTYLIB();
         CLOSEALLFILES();
       }));
       t.folder.write("COUNTIES.LIB", t.folder.read("COUNTIES.LIB").substr(CountyLibLine::SIZE));
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::LOADCOUNTYLIB();
     }},
    // The WAZ, WAS and IOTA files: written anew when damaged (a record short), by their
    // automatic updates, and erased (F4 of their update menus).
    {"WazFileRebuilt",
     [](KilledReplacement& t) {
       t.openedBefore("MAIN", [] { awards::WAZCREATE(); });
       t.cutLastRecord("Awards/MAIN.WAZ", awards::AwardRecord::SIZE);
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::WAZCREATE();
     }},
    {"WazFileUpdated",
     [](KilledReplacement& t) {
       t.openedBefore("MAIN", [] { awards::WAZCREATE(); });
       t.changeQsos([](QsoRecord& q) { q.set(qso::cqZone, "05"); });
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       t.prompts.answer(true);  // skip the QSOs whose zone the operator is to choose
       t.script->key("Enter");  // the update's closing pause
       awards::WAZAUTOUPDATE();
     }},
    {"WazFileErased", [](KilledReplacement& t) { t.openedBefore("MAIN", [] { awards::WAZCREATE(); }); },
     [](KilledReplacement& t) { eraseAwardFile(t, awards::WAZUPDATEMENU); }},
    {"WasFileRebuilt",
     [](KilledReplacement& t) {
       t.openedBefore("MAIN", [] { awards::WASCREATE(); });
       t.cutLastRecord("Awards/MAIN.WAS", awards::AwardRecord::SIZE);
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::WASCREATE();
     }},
    {"WasFileUpdated",
     [](KilledReplacement& t) {
       t.openedBefore("MAIN", [] { awards::WASCREATE(); });
       t.changeQsos([](QsoRecord& q) { q.set(qso::state, "CT"); });
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       t.script->key("Enter");  // the update's closing pause
       awards::WASAUTOUPDATE();
     }},
    {"WasFileErased", [](KilledReplacement& t) { t.openedBefore("MAIN", [] { awards::WASCREATE(); }); },
     [](KilledReplacement& t) { eraseAwardFile(t, awards::WASUPDATEMENU); }},
    {"IotaFileRebuilt",
     [](KilledReplacement& t) {
       t.openedBefore("MAIN", [] { awards::IOTALOAD(); });
       t.cutLastRecord("Awards/MAIN.IOT", awards::IotaAwardRecord::SIZE);
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::IOTALOAD();
     }},
    {"IotaFileUpdated",
     [](KilledReplacement& t) {
       t.openedBefore("MAIN", [] { awards::IOTALOAD(); });
       t.changeQsos([](QsoRecord& q) { q.set(qso::iota, "AF-014"); });
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       t.script->key("Enter");  // the update's closing pause
       awards::IOTAAUTOUPDATE();
     }},
    {"IotaFileErased", [](KilledReplacement& t) { t.openedBefore("MAIN", [] { awards::IOTALOAD(); }); },
     [](KilledReplacement& t) { eraseAwardFile(t, awards::IOTAUPDATEMENU); }},
    {"IotaIslandDeleted",
     [](KilledReplacement& t) {
       ASSERT_TRUE(inChild([&] {
         t.open("MAIN");
         awards::IOTALOAD();
         CLOSEALLFILES();
       }));
     },
     [](KilledReplacement& t) {
       t.open("MAIN");
       awards::IOTALOAD();
       t.script->keys("AF-014\r");
       t.script->key("F4");
       t.prompts.answer(true);  // delete it
       awards::IOTALIBEDIT();
     }},
    {"PrefixLibraryReindexed",
     [](KilledReplacement& t) {
       // A library of its first thousand prefixes, one of them blanked: the re-index
       // leaves it out.
       std::string lib = t.folder.read("PREFIX.LIB").substr(0, 1000 * PrefixLibRecord::SIZE);
       const FieldLayout prefix = prefixlib::LAYOUT[prefixlib::callPrefix];
       lib.replace(PrefixLibRecord::SIZE + prefix.offset, prefix.width, std::string(prefix.width, ' '));
       t.folder.write("PREFIX.LIB", lib);
     },
     [](KilledReplacement& t) { (void)logbook::REINDEXPREFIXLIB(t.home(), nullptr, true); }},

    // ---- FILE-ZOL
    {"ImportReplacesALogbook", [](KilledReplacement& t) { writeAdif(t); },
     [](KilledReplacement& t) { importAdif(t, "1"); }, Start::FileZol, {{"Logs/MAIN.LOG", "Logs/MAIN.NOT"}}},
    {"ImportAppendsToALogbook", [](KilledReplacement& t) { writeAdif(t); },
     [](KilledReplacement& t) { importAdif(t, "2"); }, Start::FileZol, {{"Logs/MAIN.LOG", "Logs/MAIN.NOT"}}},
    {"CleanUpReplacesALogbook",
     [](KilledReplacement& t) {
       t.writeLogbook("OTHER", {qsoOf("Q9ZZ", "120000", "1")}, PADRIGHT("note of Q9ZZ", NoteRecord::SIZE));
     },
     [](KilledReplacement& t) {
       converter::resetState();
       choose(t, LOGBOOK_ROW, t.home() + "Logs/MAIN.LOG");
       choose(t, LOGBOOK_ROW, t.home() + "Logs/OTHER.LOG");
       t.script->keys("1");
       t.prompts.answer(true);  // yes, erase the old file
       t.script->pause(10);
       t.script->key("F1");
       t.prompts.type(std::string("1") + '\0' + "99");
       t.script->pause(10);
       t.script->key("Esc");
       converter::RUNMENU();
     },
     Start::FileZol, {{"Logs/OTHER.LOG", "Logs/OTHER.NOT"}}},
    {"ExportReplacesAnAdifFile", [](KilledReplacement& t) { t.folder.write("Import Export/OUT.ADI", "the old export"); },
     [](KilledReplacement& t) {
       converter::resetState();
       choose(t, LOGBOOK_ROW, t.home() + "Logs/MAIN.LOG");
       choose(t, ADIF_ROW, t.home() + "Import Export/OUT.ADI");
       t.prompts.answer(true);   // overwrite it
       t.prompts.answer(false);  // no LoTW flags in the logbook
       t.script->pause(10);
       t.script->key("F1");
       t.prompts.type(std::string("1") + '\0' + "99");
       t.script->pause(10);
       t.script->key("Esc");
       converter::RUNMENU();
     },
     Start::FileZol},
    {"CommasExportReplacesItsFiles",
     [](KilledReplacement& t) {
       t.folder.write("Import Export/OUT.CSV", "the old export\r\n");
       t.folder.write("Import Export/OUT.NUM", "1");
     },
     [](KilledReplacement& t) {
       converter::resetState();
       choose(t, LOGBOOK_ROW, t.home() + "Logs/MAIN.LOG");
       choose(t, COMMAS_ROW, t.home() + "Import Export/OUT.CSV");
       t.prompts.answer(true);  // overwrite it
       t.script->pause(10);
       t.script->key("F1");
       t.script->pause(10);
       t.script->key("Esc");
       converter::RUNMENU();
     },
     Start::FileZol},
    {"JuniorExportReplacesALogbook",
     [](KilledReplacement& t) {
       t.writeLogbook("JR", {qsoOf("Q8ZZ", "120000", "1")}, PADRIGHT("note of Q8ZZ", NoteRecord::SIZE));
     },
     [](KilledReplacement& t) {
       converter::resetState();
       choose(t, LOGBOOK_ROW, t.home() + "Logs/MAIN.LOG");
       choose(t, JUNIOR_ROW, t.home() + "Logs/JR.LOG");
       t.prompts.answer(true);  // overwrite it
       t.script->pause(10);
       t.script->key("F1");
       t.prompts.type(std::string("1") + '\0' + "99");
       t.script->pause(10);
       t.script->key("Esc");
       converter::RUNMENU();
     },
     Start::FileZol, {{"Logs/JR.LOG", "Logs/JR.NOT"}}},
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

INSTANTIATE_TEST_SUITE_P(Operations, KilledReplacement, ::testing::ValuesIn(OPERATIONS),
                         [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zol
