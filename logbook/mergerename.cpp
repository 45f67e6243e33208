// Merging, renaming and trimming a logbook, and the names of its award files.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/links.h"
#include "logbook/notepad.h"
#include "logbook/openlog_internal.h"
#include "logbook/state.h"
#include "shell/boxes.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "logbook/recentlogs.h"
#include "logbook/writeback.h"

namespace zol::logbook {

namespace {

// The logbook, its notes, TRACK labels, backup copy, note compaction journal and
// write-back journal.
constexpr const char* LOGBOOK_EXTENSIONS[] = {".LOG", ".NOT", ".TRK", ".BAK", ".N_J", ".L_J"};

}  // namespace

std::string awardFolder() { return programFolder() + "Awards/"; }

std::vector<std::string> logbookFiles(const std::string& folder, const std::string& name) {
  std::vector<std::string> files;
  for (const char* ext : LOGBOOK_EXTENSIONS) files.push_back(folder + name + ext);
  for (std::string_view ext : AWARD_FILE_EXTENSIONS) files.push_back(awardFolder() + name + std::string(ext));
  return files;
}

fs::LogbookPlaces logbookPlaces(const std::string& folder) {
  fs::LogbookPlaces places{folder, {}, awardFolder(), {}};
  places.extensions.assign(std::begin(LOGBOOK_EXTENSIONS), std::end(LOGBOOK_EXTENSIONS));
  places.awardExtensions.assign(AWARD_FILE_EXTENSIONS.begin(), AWARD_FILE_EXTENSIONS.end());
  return places;
}

namespace {

// The number of the first of a logbook's `count` records that is no QSO, 0 when all are
// (or a record cannot be read: the merge then says so itself).
std::int64_t firstRecordNotAQso(const fs::RandomFile& log, std::int64_t count) {
  constexpr std::int64_t BLOCK_RECORDS = 4096;
  std::string block;
  for (std::int64_t at = 0; at < count; at += BLOCK_RECORDS) {
    const std::int64_t n = std::min(BLOCK_RECORDS, count - at);
    if (!log.readBytes(at * static_cast<std::int64_t>(QsoRecord::SIZE) + 1, static_cast<std::size_t>(n) * QsoRecord::SIZE,
                       block))
      return 0;
    for (std::int64_t i = 0; i * static_cast<std::int64_t>(QsoRecord::SIZE) < static_cast<std::int64_t>(block.size()); ++i)
      if (!readsAsQso(std::string_view(block).substr(static_cast<std::size_t>(i) * QsoRecord::SIZE, QsoRecord::SIZE)))
        return at + i + 1;
  }
  return 0;
}

}  // namespace

void MERGELOG(std::string& path) {
  EXTREMOVE(path);
  path += ".LOG";
  CLOSEFILE(MERGE_FILE);
  const std::string current = book.LogFolder + book.LogName + ".LOG";
  if (fs::resolve(path) == fs::resolve(current)) {
    prompt::error("Cannot merge a log with itself!");
    shell::loop.cancelFlag = -1;
    return;
  }
  std::string unsettled, told;
  const bool settled = settleFileSet(path, &unsettled, &told);
  if (!told.empty()) prompt::message(told, 0, " Unfinished change of files");
  const std::int64_t size = fs::fileSize(path);
  if (!settled || size <= 0 || size % static_cast<std::int64_t>(QsoRecord::SIZE) != 0 ||
      !OPENRANDOM(MERGE_FILE, path, QsoRecord::SIZE, false)) {
    prompt::error("Error reading " + path + (settled ? std::string() : "\\n" + unsettled));
    shell::loop.cancelFlag = -1;
    return;
  }
  const std::int64_t m = size / static_cast<std::int64_t>(QsoRecord::SIZE);
  // A file of the right size that holds no QSOs is no logbook to merge: its records would
  // make this logbook one that no longer opens.
  if (const std::int64_t bad = firstRecordNotAQso(*RANDOMFILE(MERGE_FILE), m); bad != 0) {
    CLOSEFILE(MERGE_FILE);
    prompt::error("Error reading " + path + "\\nRecord " + NUMTEXT(bad) +
                  " does not read as a QSO: the file is no logbook.\\nNothing was merged.");
    shell::loop.cancelFlag = -1;
    return;
  }
  // Paths are shown as they are: on this system their case is part of the name.
  const std::string target = book.LogFolder + book.LogName;
  const Answer answer = prompt::ask(" You are about to MERGE logbook QSOs from \\n " + path +
                                        "\\n\\n with the logbook QSOs from \\n " + target + ".LOG \\n\\n" +
                                        " QSOs from BOTH logs will then reside in logbook \\n " + target +
                                        ".LOG. \\n\\n" + " ...PROCEED",
                                    2, 0);
  if (answer != Answer::Yes) {
    CLOSEFILE(MERGE_FILE);
    shell::loop.cancelFlag = -1;
    return;
  }

  // The other logbook's notes, when it has any.
  std::string otherNotesPath = path;
  EXTREMOVE(otherNotesPath);
  otherNotesPath += ".NOT";
  fs::RandomFile otherNotes;
  if (fs::isFile(otherNotesPath)) otherNotes.open(otherNotesPath, NoteRecord::SIZE, false);

  // The merged notes go to this logbook's own notes file, after its last record, so
  // that no note that is already there is overwritten. With notes per callsign the
  // notes file in use is the shared one; the QSOs' own notes still go to the logbook's
  // .NOT file, where they are found again when notes per QSO are switched back on.
  const bool ownNotesOpen = !notesPerCallsign();
  fs::RandomFile separateNotes;
  fs::RandomFile* notes = ownNotesOpen ? RANDOMFILE(NOTES_FILE) : &separateNotes;
  const std::string notesPath = book.LogFolder + book.LogName + ".NOT";
  if (!ownNotesOpen) separateNotes.open(notesPath, NoteRecord::SIZE, true);
  std::int32_t noteCount = notes && notes->isOpen() ? static_cast<std::int32_t>(notes->count()) : 0;
  if (ownNotesOpen) noteCount = std::max(noteCount, book.NoteCount);

  // The merged logbook is written as a whole: either all of the other logbook's QSOs are
  // in it, or the logbook is as it was. It starts from every QSO this logbook holds; a
  // logbook that is not open, or shorter than what was loaded, is not merged into.
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  const std::size_t ownBytes = static_cast<std::size_t>(std::max(book.QsoCount, 0)) * QsoRecord::SIZE;
  std::string merged;
  if (!log || (ownBytes > 0 && (!log->readBytes(1, ownBytes, merged) || merged.size() != ownBytes))) {
    prompt::error("Error reading " + current + "\\nThe logbook does not hold the QSOs that were loaded; nothing was merged.");
    CLOSEFILE(MERGE_FILE);
    shell::loop.cancelFlag = -1;
    return;
  }
  merged.reserve(merged.size() + static_cast<std::size_t>(m) * QsoRecord::SIZE);

  fs::RandomFile& other = *RANDOMFILE(MERGE_FILE);
  QsoRecord& rec = book.QsoBuffer[fileSlot];
  std::string image;
  std::string note;
  std::string failure;
  std::int32_t firstBar = -1;
  for (std::int64_t i = 1; i <= m; ++i) {
    BARGRAPH(static_cast<std::int32_t>(m), static_cast<std::int32_t>(i), "Merging...", firstBar);
    if (!other.read(i, image)) {
      failure = "Error reading " + path;
      break;
    }
    rec = QsoRecord::read(image);
    const std::int32_t k = rec.noteRecordNumber();
    if (k > 0) {
      if (otherNotes.isOpen() && otherNotes.read(k, note) && !TRIM(note).empty()) {
        if (!notes || !notes->write(++noteCount, note)) {
          failure = "Could not write " + notesPath + (notes ? "\\n" + notes->lastError() : std::string());
          break;
        }
        rec.set(qso::noteNumber, NUMTEXT(static_cast<std::int64_t>(noteCount)));
      } else {
        rec.set(qso::noteNumber, "0");
      }
    }
    merged += rec.write();
  }
  // The bar goes before the boxes that follow (an error, the sort's questions and report).
  BARGRAPHHIDE();
  if (failure.empty() && notes && notes->isOpen() && !notes->flush()) failure = "Could not write " + notesPath;
  otherNotes.close();
  separateNotes.close();
  CLOSEFILE(MERGE_FILE);

  std::string error;
  // The merged logbook takes the place of file 1 with its lock taken first: no other
  // program can take the logbook in between.
  if (failure.empty() && !log->replaceWhole(merged)) failure = "Could not write " + current + "\\n" + log->lastError();
  if (!failure.empty()) {
    // The logbook is untouched; notes written for it are not referenced and go at the
    // next load.
    prompt::error(failure);
    shell::loop.cancelFlag = -1;
    return;
  }
  if (ownNotesOpen) book.NoteCount = noteCount;
  book.QsoCount = static_cast<std::int32_t>(merged.size() / QsoRecord::SIZE);
  if (!openLogbookFile(current, true, error) || !LOADLOGBOOK()) {
    prompt::error("Could not open the merged logbook " + current + "\\n" + error);
    shell::loop.cancelFlag = -1;
  }
}

void RENAMELOG() {
  // The tick stays off the screen while the box is open.
  shell::TIMEROFF();
  const std::string answer =
      prompt::input(" RENAME LOG " + UCASE(book.LogName), "NEW LOGBOOK NAME:").value_or(std::string());
  shell::TIMERON();
  if (TRIM(answer).empty()) {
    prompt::message("(No action taken)", 0, "");
    return;
  }
  // A "/" that leads into no folder is a callsign's (W1AW/P), stored as "_" as the logbook
  // dialog stores it; one that leads into a folder would move the logbook, which a rename
  // does not.
  const std::string stroked = callsignStrokes(book.LogFolder + TRIM(answer));
  std::string newName = stroked.substr(std::min(book.LogFolder.size(), stroked.size()));
  EXTREMOVE(newName);
  if (newName.empty() || newName.find_first_of("/\\") != std::string::npos || newName == "." || newName == "..") {
    prompt::error("Sorry, that is not a valid logbook name");
    return;
  }
  const std::string oldName = book.LogName;
  const std::string old = book.LogFolder + oldName;
  if (fs::exists(book.LogFolder + newName + ".LOG")) {
    prompt::error("Sorry, that logbook name already exists");
    return;
  }
  const std::vector<std::string> from = logbookFiles(book.LogFolder, oldName);
  const std::vector<std::string> to = logbookFiles(book.LogFolder, newName);
  // A rename never takes the place of a file of the new name (the system's rename
  // would replace it without a word).
  for (const std::string& target : to) {
    if (fs::exists(target)) {
      prompt::error("Sorry, that logbook name already exists\\n" + target);
      return;
    }
  }

  CLOSEFILE(LOGBOOK_FILE);
  CLOSEFILE(NOTES_FILE);
  CLOSEFILE(PREFIX_LIB_FILE);
  CLOSEFILE(AWARD_FILE);
  std::vector<fs::Move> moves;
  for (std::size_t i = 0; i < from.size(); ++i)
    if (fs::isFile(from[i])) moves.push_back({from[i], to[i]});
  // Every file under the new name, or none: a program killed part way leaves a journal by
  // which the next start or opening of the logbook gives them their old names back.
  std::string error;
  const fs::LogbookPlaces places = logbookPlaces(book.LogFolder);
  const fs::Moved moved = fs::moveTogether(moves, fs::moveJournalPath(old + ".LOG"), fs::AfterKill::Undo, &error, &places);
  if (moved != fs::Moved::All) {
    prompt::error("Could not rename the files of " + old + "\\n" + error +
                  (moved == fs::Moved::Pending ? "\\nThey get their old names back when the logbook is next opened."
                                                : "\\nThey keep their old names."));
    OPENLOGBOOK();
    return;
  }
  book.LogName = newName;
  std::string removed = old;
  logbook::REMOVERECENTLOG(removed);
  SETLOGBOOK(-1);
}

void DELETEQSORANGE() {
  // The call index is whole before its entries are changed.
  if (!finishLoad()) return;
  std::int32_t start = 1;
  std::int32_t end = book.QsoCount;
  shell::loop.cancelFlag = 0;
  shell::ASKQSORANGE(start, end);
  start = std::max<std::int32_t>(start, 1);
  end = std::min(end, book.QsoCount);
  if (shell::loop.cancelFlag) return;
  const Answer answer = prompt::ask("DELETE QSOs " + NUMTEXT(static_cast<std::int64_t>(start)) + " to " +
                                        NUMTEXT(static_cast<std::int64_t>(end)) + " from your log",
                                    2, mb::ICONQUESTION);
  if (answer != Answer::Yes) {
    if (answer == Answer::Cancel) shell::loop.cancelFlag = -1;
    return;
  }
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  std::string image;
  QsoWriteBack marks;
  bool marked = true;
  for (std::int32_t i = start; i <= end && marked; ++i) {
    if (!log || !log->read(i, image)) break;
    QsoRecord& rec = book.QsoBuffer[fileSlot];
    rec = QsoRecord::read(image);
    rec.setDeleted(true);
    marked = marks.put(i, rec);
  }
  if (!marked || !marks.finish()) {
    // The QSOs marked so far stay marked; nothing is sorted away until every mark is on the disk.
    prompt::error("Could not save QSO in file " + book.LogFolder + book.LogName + "\\n" + marks.lastError());
    return;
  }
  // The marked QSOs are no longer worked before, also when the sort that removes them is
  // cancelled: their index entries lose their callsigns as a deleted QSO's do when saved.
  for (std::int32_t i = start; i <= end && static_cast<std::size_t>(i) < book.CallIndex.size(); ++i)
    book.CallIndex[static_cast<std::size_t>(i)].setCallsign("");
  book.LogSortField = 3;
  if (links.sortByDateAndTime) links.sortByDateAndTime("DATE/TIME after DELETIONS");
}


}  // namespace zol::logbook
