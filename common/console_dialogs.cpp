// The Dialogs family of the support library.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <utility>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/console_kit_internal.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/screen.h"
#include "platform/files/files.h"

namespace zol {

namespace con = zol::console;
using con::Layer;

namespace {

// Gives message boxes the console title with surrounding spaces trimmed, and falls back to a fixed
// title when that title is blank.
std::string boxTitle() {
  const std::string t = TRIM(ConsoleTitleText());
  return t.empty() ? std::string("Win-ZOL*") : t;
}

using kit::isEsc;
using kit::isEnter;
using kit::leftRelease;

// Scope guard for a dialog layer. It records the console cursor when built and, on destruction,
// removes the layer and restores cursor position, size and visibility. Every return from a dialog
// loop, including one caused by the console closing, therefore leaves the cursor as it was.
struct DialogLayer {
  int id;
  con::CursorState cursor;
  // The snapshot is taken here, so the guard must be built before the dialog changes cursor size
  // or visibility; run() and DISPLAYFILE both do so.
  explicit DialogLayer(int layerId) : id(layerId), cursor(con::current().cursor()) {}
  ~DialogLayer() {
    con::Console& c = con::current();
    c.removeLayer(id);
    c.setCursor(cursor.row, cursor.col);
    c.setCursorSize(cursor.size);
    c.showCursor(cursor.visible);
  }
};

// Returns the text after the last forward or back slash, or the whole string when there is
// neither. For example "a/b\\c.txt" gives "c.txt" and "dir/" gives an empty string.
std::string lastPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- GETANSWER ---------------------------------------------------------------------

namespace {
// Shared body of both GETANSWER overloads. answer is both input and output: zero on entry makes
// the second button the default. On exit it holds -1 for Yes and 0 for anything else. Any result
// other than Yes or No also sets cancelFlag to -1; otherwise cancelFlag is left untouched. The
// return value equals the stored answer.
template <typename Answer>
int askYesNo(const std::string& question, int style, int option, std::int16_t& cancelFlag, Answer& answer) {
  // Only the low nibble of style chooses the buttons: YESNOCANCEL is kept and every other value
  // becomes YESNO. The high nibble of option is merged in as given.
  int box = (style & 0x0F) == mb::YESNOCANCEL ? mb::YESNOCANCEL : mb::YESNO;
  box |= option & 0xF0;
  if (answer == 0) box |= mb::DEFBUTTON2;
  const int result = ConsoleMessageBox(question, box, boxTitle(), mb::ICON_NONE);
  if (result == mb::IDYES) {
    answer = -1;
  } else {
    answer = 0;
    if (result != mb::IDNO) cancelFlag = -1;
  }
  return static_cast<int>(answer);
}
}  // namespace

int GETANSWER(const std::string& question, int style, int option, std::int16_t& cancelFlag, std::int16_t& answer) {
  return askYesNo(question, style, option, cancelFlag, answer);
}

int GETANSWER(const std::string& question, int style, int option, std::int16_t& cancelFlag, std::int32_t& answer) {
  return askYesNo(question, style, option, cancelFlag, answer);
}

// ---- OPENFILEDIALOG ----------------------------------------------------------------

namespace {

// One choice of the Type selector: the text shown for it and the wildcard patterns whose matches
// are listed together.
struct FilterChoice {
  std::string description;
  std::vector<std::string> patterns;
};

// Parses "description|patterns|description|patterns…", trimming each segment and pairing them in
// order; an odd trailing segment is dropped. Patterns split on ';' with blanks removed, and a pair
// without patterns lists "*.*". A pair with both parts empty is skipped. For example
// "Logs|*.adi;*.adif|All|" gives Logs with two patterns and All with "*.*". If nothing survives,
// one all-files choice is added, so the result is never empty, which list() and nextFilter rely
// on.
std::vector<FilterChoice> readFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = filter.find('|', start);
    // When no bar remains, the substring runs to the end, so the last segment is pushed before the
    // loop stops.
    parts.push_back(TRIM(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<FilterChoice> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) continue;
    FilterChoice f;
    f.description = parts[i];
    std::size_t s = 0;
    const std::string& p = parts[i + 1];
    for (;;) {
      const std::size_t semi = p.find(';', s);
      const std::string one = TRIM(p.substr(s, semi == std::string::npos ? std::string::npos : semi - s));
      if (!one.empty()) f.patterns.push_back(one);
      if (semi == std::string::npos) break;
      s = semi + 1;
    }
    if (f.patterns.empty()) f.patterns.push_back("*.*");
    out.push_back(f);
  }
  if (out.empty()) out.push_back(FilterChoice{"All files (*.*)", {"*.*"}});
  return out;
}

// Appends '/' unless the folder already ends in one; an empty string becomes "/".
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

// Drops trailing slashes and cuts just after the last slash left. For example "/a/b/" gives "/a/",
// and "/a/" gives "/". A result with no slash, or with only a leading one, yields "/".
std::string parentOf(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  const std::size_t slash = f.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return f.substr(0, slash + 1);
}

// Modal file picker drawn as a single console layer. run() lists the folder, draws it, then sends
// each input event to handle(), redrawing and placing the cursor after every event that does not
// end the dialog. handle() changes focus, the typed name, the list position, the folder or the
// filter. It calls accept() to turn a typed or picked name into a folder change, a new pattern
// filter or the final path.
class FileDialog {
 public:
  FileDialog(const std::string& caption, const std::string& proposed, const std::string& folder,
             const std::string& filter, const std::string& extension, std::int32_t flags,
             std::function<std::string(const std::string&)> fileOfName)
      : caption_(caption), filters_(readFilter(filter)), extension_(TRIM(extension)), flags_(flags),
        fileOfName_(std::move(fileOfName)) {
    // The initial folder is used only when it is non-blank and resolves to a directory; otherwise
    // the current directory is used. folder_ always ends in '/', because list() and accept()
    // append names and patterns to it directly.
    std::string start = fs::resolve(folder);
    if (TRIM(folder).empty() || !fs::isDirectory(start)) start = fs::currentDirectory();
    folder_ = withSlash(start);
    std::string name = fs::mapPath(proposed);
    // A proposed name with a folder part starts the dialog in that folder if it exists, and only
    // the last part stays editable. For example "logs/day.adi" opens logs/ with "day.adi" in the
    // name field.
    if (name.find('/') != std::string::npos) {
      const std::string dir = fs::resolve(name.substr(0, name.rfind('/') + 1));
      if (fs::isDirectory(dir)) folder_ = withSlash(dir);
      name = lastPart(name);
    }
    name_ = name;
    // The cursor starts at the end of the name, and the name is marked for replacement so the
    // first typed character overwrites it.
    cursor_ = name_.size();
    replaceOnType_ = true;
  }

  // Returns the chosen path, or nothing on Esc, Cancel or console closing. handle() reports Cancel
  // as an empty string, a choice as a non-empty string, and "keep going" as no value.
  std::optional<std::string> run() {
    con::Console& c = con::current();
    list();
    const int id = c.addLayer(draw());
    DialogLayer guard(id);
    c.setCursorSize(25);
    place();
    for (;;) {
      if (kit::closing()) return std::nullopt;
      const InputEvent e = c.wait();
      if (kit::closing() || isEsc(e)) return std::nullopt;
      if (auto chosen = handle(e)) {
        if (chosen->empty()) return std::nullopt;  // Cancel
        return chosen;
      }
      // The layer is looked up by id on every pass; if it no longer exists, the redraw is skipped.
      if (Layer* l = c.layer(id)) *l = draw();
      place();
    }
  }

 private:
  // Screen layout in console rows and columns. NAME_ROW is 7, LIST_TOP is 9, TYPE_ROW is
  // 9+17+1=27, FIELD_COL is 18 and FIELD_WIDTH is 54, so the box covers rows 4 to 31.
  static constexpr int TOP = 4, LEFT = 5, WIDTH = 70, HEIGHT = 28, LIST_ROWS = 17;
  static constexpr int NAME_ROW = TOP + 3, LIST_TOP = TOP + 5, TYPE_ROW = LIST_TOP + LIST_ROWS + 1;
  static constexpr int FIELD_COL = LEFT + 13, FIELD_WIDTH = WIDTH - 16;
  // Focus stops in Tab order; STOPS is their count (5), which Tab and reverse Tab use to wrap
  // around.
  enum Focus { NAME, LIST, TYPE, OK, CANCEL, STOPS };

  // Rebuilds entries_ as ".." (left out at the root), then subfolders, then files matching any
  // pattern of the current filter. folders_ counts the leading folder entries, and draw() and
  // handle() compare an index with it to tell folders from files. Files pass through a std::set,
  // so a file matched by several patterns appears once, and files come out in byte order.
  // Selection and scroll go back to the top.
  void list() {
    entries_.clear();
    folders_ = 0;
    if (folder_ != "/") {
      entries_.push_back("..");
      ++folders_;
    }
    for (const std::string& f : fs::listFolder(folder_ + "*", true)) {
      entries_.push_back(f);
      ++folders_;
    }
    std::set<std::string> files;
    for (const std::string& pattern : filters_[static_cast<std::size_t>(filter_)].patterns)
      for (const std::string& f : fs::listFolder(folder_ + pattern)) files.insert(f);
    entries_.insert(entries_.end(), files.begin(), files.end());
    current_ = 0;
    first_ = 0;
  }

  Layer draw() const {
    Layer layer = kit::framedLayer(TOP, LEFT, HEIGHT, WIDTH, kit::BODY, caption_, kit::TITLE);
    std::string folder = folder_;
    // 56 columns are available. A longer folder is shown as "..." plus its last 53 characters,
    // keeping the total at 56.
    const std::size_t room = WIDTH - 14;
    if (folder.size() > room) folder = "..." + folder.substr(folder.size() - room + 3);
    layer.write(TOP + 2, LEFT + 2, "Folder:", kit::BODY);
    layer.write(TOP + 2, FIELD_COL, folder, kit::BODY);
    layer.write(NAME_ROW, LEFT + 2, "File name:", kit::BODY);
    // The name field shows the name from scroll_ onward; place() keeps the cursor inside the 54
    // visible columns.
    std::string shown = name_.size() > scroll_ ? name_.substr(scroll_) : std::string();
    layer.write(NAME_ROW, FIELD_COL, PADRIGHT(shown, FIELD_WIDTH), kit::FIELD);
    for (int i = 0; i < LIST_ROWS; ++i) {
      const int index = first_ + i;
      std::string line;
      if (index < static_cast<int>(entries_.size())) {
        const std::string& e = entries_[static_cast<std::size_t>(index)];
        // Folders are shown in brackets, as in " [..]", and files are indented by one space, so
        // folder and file rows line up.
        line = index < folders_ ? " [" + e + "]" : " " + e;
      }
      // The highlight appears only while the list has focus.
      const bool sel = index == current_ && focus_ == LIST;
      layer.write(LIST_TOP + i, LEFT + 2, PADRIGHT(line, WIDTH - 4), sel ? kit::FOCUS : kit::FIELD);
    }
    layer.write(TYPE_ROW, LEFT + 2, "Type:", kit::BODY);
    const std::string type = "< " + filters_[static_cast<std::size_t>(filter_)].description + " >";
    layer.write(TYPE_ROW, FIELD_COL, PADRIGHT(type, FIELD_WIDTH), focus_ == TYPE ? kit::FOCUS : kit::BODY);
    kit::ButtonRow buttons = buttonRow();
    // Index 0 highlights OK, 1 highlights Cancel, and -1 highlights neither.
    buttons.draw(layer, focus_ == OK ? 0 : focus_ == CANCEL ? 1 : -1);
    return layer;
  }

  // Built the same way for drawing and for mouse hit-testing, so clicks match the drawn button
  // positions.
  kit::ButtonRow buttonRow() const {
    kit::ButtonRow row;
    row.captions = {"OK", "Cancel"};
    row.place(TOP + HEIGHT - 2, LEFT + 1, LEFT + WIDTH - 2);
    return row;
  }

  // Scrolls the name field just enough to keep the cursor visible. For example, cursor 60 with
  // scroll 0 sets scroll to 7, putting the cursor at column 18+53=71. With any other focus the
  // cursor is hidden.
  void place() {
    con::Console& c = con::current();
    if (focus_ == NAME) {
      if (cursor_ < scroll_) scroll_ = cursor_;
      if (cursor_ >= scroll_ + FIELD_WIDTH) scroll_ = cursor_ - FIELD_WIDTH + 1;
      c.setCursor(NAME_ROW, FIELD_COL + static_cast<int>(cursor_ - scroll_));
      c.showCursor(true);
    } else {
      c.showCursor(false);
    }
  }

  // Clamps current_ into 0..n-1 (0 for an empty list), then moves first_ as little as possible so
  // current_ is within the 17 visible rows.
  void fitList() {
    const int n = static_cast<int>(entries_.size());
    current_ = std::clamp(current_, 0, std::max(0, n - 1));
    if (current_ < first_) first_ = current_;
    if (current_ >= first_ + LIST_ROWS) first_ = current_ - LIST_ROWS + 1;
  }

  // Enter on the name or a list entry: a folder is opened, a file taken.
  std::optional<std::string> accept(const std::string& typed) {
    // The order of checks matters. ".." is handled before path mapping, and an existing folder is
    // opened before wildcards are checked. fileOfName_ and the default extension apply only to a
    // final file name. Returning no value keeps the dialog open.
    const std::string name = TRIM(typed);
    if (name.empty()) return std::nullopt;
    if (name == "..") {
      folder_ = parentOf(folder_);
      list();
      return std::nullopt;
    }
    std::string path = fs::mapPath(name);
    // A name starting with '/' or with a drive form like "X:" is taken as absolute; any other name
    // is joined to the current folder.
    if (path[0] != '/' && !(path.size() > 1 && path[1] == ':')) path = folder_ + path;
    path = fs::resolve(path);
    if (fs::isDirectory(path)) {
      folder_ = withSlash(path);
      name_.clear();
      cursor_ = scroll_ = 0;
      list();
      return std::nullopt;
    }
    // The typed pattern becomes a new, selected Type choice described by the typed text. Its
    // folder part becomes the current folder if it exists. Each typed pattern adds another choice.
    if (name.find_first_of("*?") != std::string::npos) {  // a pattern typed: list by it
      filters_.push_back(FilterChoice{name, {lastPart(path)}});
      filter_ = static_cast<int>(filters_.size()) - 1;
      const std::string dir = path.substr(0, path.rfind('/') + 1);
      if (fs::isDirectory(dir)) folder_ = dir;
      name_.clear();
      cursor_ = scroll_ = 0;
      list();
      return std::nullopt;
    }
    if (fileOfName_) path = fileOfName_(path);
    // The default extension is added only when the last part has no dot. For example "log" with
    // extension "adi" becomes "log.adi", while "log.txt" is unchanged.
    if (!extension_.empty() && lastPart(path).find('.') == std::string::npos) path += "." + extension_;
    path = fs::resolve(path);
    // With the must-exist flag, a missing file shows a message and the dialog stays open instead
    // of returning.
    if ((flags_ & OFN_FILEMUSTEXIST) && !fs::isFile(path)) {
      ConsoleMessageBox("The file " + path + " does not exist.\\nPlease choose a file from the list.", mb::OK | mb::ICONEXCLAMATION,
                        caption_);
      return std::nullopt;
    }
    return path;
  }

  // Returns no value to continue, an empty string to cancel, or a path to finish. A mouse release
  // is tested against the buttons first, then against the name, list and Type areas.
  std::optional<std::string> handle(const InputEvent& e) {
    if (leftRelease(e)) {
      const int b = buttonRow().at(e.mouse.row, e.mouse.col);
      if (b == 0) return accept(name_);
      if (b == 1) return std::string();
      if (e.mouse.row == NAME_ROW && e.mouse.col >= FIELD_COL) {
        focus_ = NAME;
        // A click in the name field puts the cursor at the clicked column plus the scroll offset,
        // capped at the end of the name.
        cursor_ = std::min(name_.size(), scroll_ + static_cast<std::size_t>(e.mouse.col - FIELD_COL));
      } else if (e.mouse.row >= LIST_TOP && e.mouse.row < LIST_TOP + LIST_ROWS && e.mouse.col > LEFT && e.mouse.col < LEFT + WIDTH - 1) {
        const int index = first_ + (e.mouse.row - LIST_TOP);
        if (index < static_cast<int>(entries_.size())) {
          // A click on the entry already selected in a focused list acts as a double click and
          // accepts it. A first click only selects, and copies a file name (never a folder) into
          // the name field.
          const bool again = focus_ == LIST && index == current_;
          focus_ = LIST;
          current_ = index;
          if (index >= folders_) {
            name_ = entries_[static_cast<std::size_t>(index)];
            cursor_ = name_.size();
            replaceOnType_ = true;
          }
          if (again) return accept(entries_[static_cast<std::size_t>(index)]);
        }
      } else if (e.mouse.row == TYPE_ROW) {
        focus_ = TYPE;
        nextFilter(1);
      }
      return std::nullopt;
    }
    if (e.isMouse() && (e.mouse.action == con::MouseAction::WheelUp || e.mouse.action == con::MouseAction::WheelDown)) {
      // The wheel moves the selection by one; fitList() keeps it in range and visible.
      current_ += e.mouse.action == con::MouseAction::WheelUp ? -1 : 1;
      fitList();
      return std::nullopt;
    }
    if (!e.isKey()) return std::nullopt;
    const KeyEvent& k = e.key;
    // Character 9 moves focus forward; the Tab scan code with no character moves it backward.
    if (k.ch == 9) {
      focus_ = (focus_ + 1) % STOPS;
      return std::nullopt;
    }
    if (k.ch == 0 && k.scan == con::SC_TAB) {
      focus_ = (focus_ + STOPS - 1) % STOPS;
      return std::nullopt;
    }
    // Enter cancels when Cancel has focus and accepts the highlighted entry when the list has
    // focus. With any other focus, including OK, it accepts the typed name.
    if (isEnter(e)) {
      if (focus_ == CANCEL) return std::string();
      if (focus_ == LIST && !entries_.empty()) return accept(entries_[static_cast<std::size_t>(current_)]);
      return accept(name_);
    }
    switch (focus_) {
      case NAME: editName(k); break;
      case LIST: moveList(k); break;
      case TYPE:
        if (k.ch == 0 && (k.scan == con::SC_LEFT || k.scan == con::SC_UP)) nextFilter(-1);
        if (k.ch == 0 && (k.scan == con::SC_RIGHT || k.scan == con::SC_DOWN)) nextFilter(1);
        break;
      default: break;
    }
    return std::nullopt;
  }

  // Wraps in both directions: with 3 choices, step -1 from 0 gives (0-1+3)%3=2. The relist resets
  // the selection to the top.
  void nextFilter(int step) {
    const int n = static_cast<int>(filters_.size());
    filter_ = (filter_ + step + n) % n;
    list();
  }

  // Printable characters without Alt are inserted at the cursor, up to 255 characters. Character 8
  // deletes before the cursor. Extended keys (character 0) delete, move the cursor, or with Down
  // pass focus to the list. Any key clears the replace mark.
  void editName(const KeyEvent& k) {
    // A proposed or picked name is taken as selected: the first character typed
    // replaces it, any editing key keeps it.
    const bool replace = replaceOnType_;
    replaceOnType_ = false;
    if (k.ch >= 32 && !(k.mods & con::MOD_ALT)) {
      if (replace) {
        name_.clear();
        cursor_ = 0;
      }
      if (name_.size() < 255) name_.insert(cursor_++, 1, static_cast<char>(k.ch));
    } else if (k.ch == 8) {
      if (cursor_ > 0) name_.erase(--cursor_, 1);
    } else if (k.ch == 0) {
      switch (k.scan) {
        case con::SC_DELETE: if (cursor_ < name_.size()) name_.erase(cursor_, 1); break;
        case con::SC_LEFT: if (cursor_ > 0) --cursor_; break;
        case con::SC_RIGHT: if (cursor_ < name_.size()) ++cursor_; break;
        case con::SC_HOME: cursor_ = 0; break;
        case con::SC_END: cursor_ = name_.size(); break;
        case con::SC_DOWN: focus_ = LIST; break;
        default: break;
      }
    }
  }

  // Moves first and then lets fitList() clamp. For example, PgDn from 10 in a 20-entry list
  // reaches 27 and is clamped to 19; End on an empty list gives -1, clamped to 0. Character 8
  // opens the parent folder. A character above space jumps to the next entry whose first letter
  // matches, ignoring case. The search starts after the current entry and wraps, so repeated
  // presses cycle through the matches.
  void moveList(const KeyEvent& k) {
    const int n = static_cast<int>(entries_.size());
    if (k.ch == 0) {
      switch (k.scan) {
        case con::SC_UP: --current_; break;
        case con::SC_DOWN: ++current_; break;
        case con::SC_PGUP: current_ -= LIST_ROWS; break;
        case con::SC_PGDN: current_ += LIST_ROWS; break;
        case con::SC_HOME: current_ = 0; break;
        case con::SC_END: current_ = n - 1; break;
        default: break;
      }
    } else if (k.ch == 8) {
      folder_ = parentOf(folder_);
      list();
      return;
    } else if (k.ch > 32) {
      const int letter = std::toupper(k.ch);
      for (int step = 1; step <= n; ++step) {
        const int i = (current_ + step) % n;
        const std::string& e = entries_[static_cast<std::size_t>(i)];
        if (!e.empty() && std::toupper(static_cast<unsigned char>(e[0])) == letter) {
          current_ = i;
          break;
        }
      }
    }
    // Landing on a file copies its name into the name field, marked for replacement; landing on a
    // folder leaves the name as it is.
    fitList();
    if (current_ >= folders_ && current_ < n) {
      name_ = entries_[static_cast<std::size_t>(current_)];
      cursor_ = name_.size();
      replaceOnType_ = true;
    }
  }

  // filters_ can grow through typed patterns, and filter_ indexes it. current_ and first_ are the
  // selected and top visible entry, and scroll_ is the first visible character of name_.
  std::string caption_;
  std::vector<FilterChoice> filters_;
  int filter_ = 0;
  std::string extension_;
  std::int32_t flags_;
  std::function<std::string(const std::string&)> fileOfName_;
  std::string folder_;
  std::string name_;
  std::size_t cursor_ = 0;
  bool replaceOnType_ = false;
  std::size_t scroll_ = 0;
  std::vector<std::string> entries_;
  int folders_ = 0;
  int current_ = 0;
  int first_ = 0;
  int focus_ = NAME;
};

}  // namespace

int OPENFILEDIALOG(std::int32_t, const std::string& caption, std::string& fileName, const std::string& initialFolder,
                   const std::string& filter, const std::string& defaultExtension, std::int32_t flags,
                   const std::function<std::string(const std::string&)>& fileOfName) {
  // The first argument is not used. fileName holds the proposed name on entry and the chosen path
  // on success (return 1); on cancel it is unchanged and 0 is returned.
  FileDialog dialog(caption, fileName, initialFolder, filter, defaultExtension, flags, fileOfName);
  auto chosen = dialog.run();
  if (!chosen) return 0;
  fileName = *chosen;
  return 1;
}

// ---- GETFILE -------------------------------------------------------------------------

std::string GETFILE(const std::string& mask, std::string& name, const std::string& title) {
  // Lists the files matching mask with their extensions removed. The entry equal to the trimmed
  // name, ignoring case, is preselected; the last match wins, and the first item is the default.
  // With no matches, or on cancel, name is cleared and an empty string is returned. The list box's
  // non-empty result is read as a 1-based item number.
  const std::vector<std::string> files = fs::listFolder(mask);
  std::vector<std::string> items;
  int selected = 1;
  for (const std::string& f : files) {
    std::string base = f;
    EXTREMOVE(base);
    items.push_back(base);
    if (IEQUALS(base, TRIM(name))) selected = static_cast<int>(items.size());
  }
  if (items.empty()) {
    ConsoleMessageBox("No file matches " + fs::mapPath(mask) + ".", mb::OK | mb::ICONINFORMATION, title);
    name.clear();
    return {};
  }
  const std::string choice = ConsoleListBox(items, "", title, 0, 0x7FFF, selected);
  if (choice.empty()) {
    name.clear();
    return {};
  }
  name = items[static_cast<std::size_t>(VALINT(choice) - 1)];
  return name;
}

// ---- GETDATEFMT ----------------------------------------------------------------------

void GETDATEFMT(const std::string& settingsPath, std::int16_t& code, std::string& name) {
  // The seven formats are numbered 1 to 7 in this order. Each row shows the name padded to 12
  // columns, followed by today's date in that format. The current code is clamped into 1..7 for
  // preselection. On a choice, code, the name padded to 10 and the stored setting are all updated;
  // cancel changes nothing.
  static constexpr std::array<const char*, 7> names = {"mm-dd-yy",   "dd-mm-yy",   "dd-mmm-yy", "yy-mm-dd",
                                                      "yyyy-mm-dd", "mm-dd-yyyy", "dd-mm-yyyy"};
  std::vector<std::string> items;
  for (int i = 1; i <= 7; ++i) items.push_back(PADRIGHT(names[static_cast<std::size_t>(i - 1)], 12) + DATETODAY(i));
  const std::string choice =
      ConsoleListBox(items, "How dates are shown and typed:", " Date Format", 0, 0x7FFF, std::clamp<int>(code, 1, 7));
  if (choice.empty()) return;
  const int chosen = VALINT32(choice);
  code = static_cast<std::int16_t>(chosen);
  name = PADRIGHT(names[static_cast<std::size_t>(chosen - 1)], 10);
  storeSetting(settingsPath, "General", "date format", NUMTEXT(chosen));
}

// ---- GETOPERATORS ----------------------------------------------------------------------

namespace {
// Builds two-digit key names: ("Call", 7) gives "Call07" and ("Call", 12) gives "Call12".
std::string keyNumber(const char* prefix, int n) { return prefix + std::string(n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

// Reads Call01, Call02 and so on, stopping at the first empty key or after 99. A "new operator"
// entry is put at the top unless it is already stored. The current call is preselected, ignoring
// case.
void GETOPERATORS(const std::string& settingsPath, std::string& operatorCall) {
  std::vector<std::string> calls;
  for (int n = 1; n <= 99; ++n) {
    const std::string v = TRIM(GETINI(settingsPath, "Operators", keyNumber("Call", n), ""));
    if (v.empty()) break;
    calls.push_back(v);
  }
  const std::string newOperator = "[NEW OPERATOR]";
  if (std::find(calls.begin(), calls.end(), newOperator) == calls.end()) calls.insert(calls.begin(), newOperator);
  int selected = 1;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (IEQUALS(calls[i], TRIM(operatorCall))) selected = static_cast<int>(i) + 1;
  const std::string choice = ConsoleListBox(calls, "Operator callsign:", " OPERATOR", 0, 0x7FFF, selected);
  if (choice.empty()) return;
  std::string call = calls[static_cast<std::size_t>(VALINT(choice) - 1)];
  if (call == newOperator) {
    // The caption argument joins the title and two button captions with NUL characters between
    // them.
    const std::string typed = ConsoleInputBox(std::string(" New OPERATOR") + '\0' + "OK" + '\0' + "CANCEL",
                                              "Callsign of the new operator:", "");
    if (ConsoleInputBoxCancel() || TRIM(typed).empty()) return;
    call = UCASE(TRIM(typed));
    bool known = false;
    int keys = 0;
    // Re-reads the keys to count the consecutive stored ones, so the new call goes right after
    // them. For example, with Call01 to Call03 stored it is written as Call04. It is skipped if
    // already present, ignoring case, or if 99 keys exist.
    for (int n = 1; n <= 99; ++n) {
      const std::string v = TRIM(GETINI(settingsPath, "Operators", keyNumber("Call", n), ""));
      if (v.empty()) break;
      keys = n;
      if (IEQUALS(v, call)) known = true;
    }
    if (!known && keys < 99) storeSetting(settingsPath, "Operators", keyNumber("Call", keys + 1), call);
  }
  // The result is always trimmed and uppercased, whether picked from the list or typed.
  operatorCall = UCASE(TRIM(call));
}

// ---- GETPRINTERFONTS -------------------------------------------------------------------

void GETPRINTERFONTS(const std::string& settingsPath, std::string& fontName) {
  // The list holds stored fonts in key order, followed by the built-in names not already present.
  // The add helper skips empty names and case-insensitive duplicates. A choice is written back
  // under "Last Font"; cancel leaves fontName unchanged.
  std::vector<std::string> fonts;
  auto add = [&fonts](const std::string& f) {
    if (!f.empty() && std::none_of(fonts.begin(), fonts.end(), [&](const std::string& g) { return IEQUALS(f, g); }))
      fonts.push_back(f);
  };
  for (int n = 1; n <= 99; ++n) {
    const std::string v = TRIM(GETINI(settingsPath, "PrinterFonts", keyNumber("Font", n), ""));
    if (v.empty()) break;
    add(v);
  }
  for (const char* f : {"Arial", "Courier New", "Times New Roman", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                        "Liberation Sans", "Liberation Mono", "Liberation Serif"})
    add(f);
  int selected = 1;
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (IEQUALS(fonts[i], TRIM(fontName))) selected = static_cast<int>(i) + 1;
  const std::string choice = ConsoleListBox(fonts, "Font of printed logs and labels:", " PRINTER FONT", 0, 0x7FFF, selected);
  if (choice.empty()) return;
  fontName = fonts[static_cast<std::size_t>(VALINT(choice) - 1)];
  storeSetting(settingsPath, "PrinterFonts", "Last Font", fontName);
}

// ---- GETLABELTYPE -------------------------------------------------------------------------

namespace {
// type is the stored code, not the table position; the table order places 21 after 8 and 22 after
// 15.
struct LabelKind {
  int type;
  const char* name;
  const char* sheet;
};
constexpr LabelKind LABEL_KINDS[] = {
    {1, "Avery 4010", "1 across, 5-Line, 3.5 x 15/16 in."},
    {2, "Avery J8183", "1 across, 5-Line, 3.5 x 1-1/2 in."},
    {3, "Avery J8162", "2 across, 8 rows, 99.1 x 33.8 mm [A4]"},
    {4, "Avery J8163", "2 across, 7 rows, 99.1 x 38.1 mm [A4]"},
    {5, "Avery 5663", "2 across, 5 rows, 4.25 x 2 in."},
    {6, "Avery 5161", "2 across, 10 rows, 4 x 1 in."},
    {7, "Avery 5162", "2 across, 7 rows, 4 x 1.33 in."},
    {8, "Avery 4602", "2 across, 12 rows, 3.5 x 15/16 in."},
    {21, "Avery 5199", "2 across, 5 rows, 78.0 x 46.0 mm [A4]"},
    {9, "Avery J8159", "3 across, 8 rows, 64.0 x 33.8 mm [A4]"},
    {10, "Avery L7160", "3 across, 7 rows, 63.5 x 38.1 mm [A4]"},
    {11, "Avery J7161", "3 across, 6 rows, 63.5 x 46.5 mm [A4]"},
    {12, "Avery L7157", "3 across, 11 rows, 63.5 x 25.3 mm [A4]"},
    {13, "Avery 3421", "3 across, 11 rows, 63.5 x 25.6 mm [A4]"},
    {14, "Avery 5160", "3 across, 10 rows, 2-5/8 x 1 in."},
    {15, "Herma 4464", "3 across, 8 rows, 70.0 x 37.0 mm [A4]"},
    {22, "Avery 3475", "3 across, 8 rows, 70.0 x 36.0 mm [A4]"},
    {16, "Envelope 6-7/16 x 3-5/8", "Envelopes or cards, 6-7/16 x 3-5/8 in."},
    {17, "Envelope #10", "Envelopes or cards, size #10"},
    {18, "Envelope C6", "Envelopes or cards, size C6"},
    {19, "CUSTOM", "Defined in DDOCML.INI"},
};
}  // namespace

// If labelType already matches a known code, only the name is filled in and no list is shown.
// Otherwise the whole table is offered, and cancel sets the type to 0 and clears the name.
void GETLABELTYPE(std::int16_t& labelType, std::string& labelName) {
  for (const LabelKind& k : LABEL_KINDS) {
    if (k.type == labelType) {
      labelName = k.name;
      return;
    }
  }
  std::vector<std::string> items;
  for (const LabelKind& k : LABEL_KINDS) items.push_back(PADRIGHT(k.name, 24) + k.sheet);
  const std::string choice = ConsoleListBox(items, "Label stock:", " LABEL TYPE");
  if (choice.empty()) {
    labelType = 0;
    labelName.clear();
    return;
  }
  // The choice is a 1-based table position mapped to its code; for example, the ninth row gives
  // type 21.
  const LabelKind& k = LABEL_KINDS[VALINT(choice) - 1];
  labelType = static_cast<std::int16_t>(k.type);
  labelName = k.name;
}

// ---- QSLCHOICEMENU ----------------------------------------------------------------------

void QSLCHOICEMENU(std::int16_t returnField, std::string& text) {
  constexpr int MENU = 99;  // a menu number the program's own menus leave free
  // returnField 13 selects the "sent" heading and letters; any other value selects the "received"
  // ones.
  const bool sent = returnField == 13;
  const std::string letters = sent ? "YNPBDMEOI-" : "NYACME";
  // The menu has a heading item 9900, a separator, each letter marked with '&' as item 9901+i, and
  // a blank item 9999. For the received letters, N is 9901 and E is 9906. The heading is greyed
  // and the current letter checked.
  std::string def = std::string(sent ? "QSL SENT:" : "QSL RCVD:") + "=9900 | - ";
  for (std::size_t i = 0; i < letters.size(); ++i)
    def += "| &" + std::string(1, letters[i]) + "=" + std::to_string(9901 + i) + " ";
  def += "| (blank)=9999";
  MenuDefinition(MENU, def);
  PopUpSystemCreate(MENU, 50);
  MenuItemProperty(MENU, 9900, menuprop::GREY);
  const std::string current = TRIM(text);
  for (std::size_t i = 0; i < letters.size(); ++i)
    if (current == std::string(1, letters[i])) MenuItemProperty(MENU, static_cast<int>(9901 + i), menuprop::CHECK);
  const int choice = PopUpMenu(MENU, con::current().mouseRow(), con::current().mouseCol());
  PopUpSystemDestroy(MENU);
  // The blank item stores a single space. Any result outside the item range leaves text unchanged.
  if (choice == 9999) text = " ";
  else if (choice >= 9901 && choice < 9901 + static_cast<int>(letters.size()))
    text = std::string(1, letters[static_cast<std::size_t>(choice - 9901)]);
}

// ---- DISPLAYFILE ---------------------------------------------------------------------------

void DISPLAYFILE(const std::string& path) {
  // Reads the whole file and shows a message with the mapped path if it cannot be read. CR, LF,
  // CRLF and form feed each end a line. A tab pads to the next multiple of 8 columns: a line of 3
  // characters gets 5 spaces, one of 8 gets 8. Other control characters become spaces. Trailing
  // text without a newline is kept, and a final newline adds no empty line.
  std::string content;
  const std::string resolved = fs::resolve(path);
  if (!fs::readAll(resolved, content)) {
    ConsoleMessageBox("The file " + fs::mapPath(path) + " cannot be read.", mb::OK | mb::ICONEXCLAMATION, boxTitle());
    return;
  }
  std::vector<std::string> lines;
  {
    std::string line;
    for (std::size_t i = 0; i < content.size(); ++i) {
      const char ch = content[i];
      if (ch == '\r' || ch == '\n') {
        if (ch == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
      } else if (ch == '\t') {
        line.append(8 - line.size() % 8, ' ');
      } else if (ch == '\f') {
        lines.push_back(line);
        line.clear();
      } else {
        line.push_back(static_cast<unsigned char>(ch) < 32 ? ' ' : ch);
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  // Text fills 34 rows between the title on row 1 and the key hints on the last row.
  constexpr int TEXT_ROWS = 34;
  constexpr unsigned char TEXT = 0x07;
  con::Console& c = con::current();
  const int n = static_cast<int>(lines.size());
  int first = 0;
  std::size_t shift = 0;
  auto draw = [&] {
    Layer layer(1, 1, con::ROWS, con::COLS, con::Cell{' ', TEXT});
    std::string head = " " + UCASE(lastPart(fs::mapPath(path))) + "   lines " + std::to_string(n == 0 ? 0 : first + 1) + "-" +
                       std::to_string(std::min(n, first + TEXT_ROWS)) + " of " + std::to_string(n);
    layer.write(1, 1, PADRIGHT(head, con::COLS), kit::TITLE);
    for (int i = 0; i < TEXT_ROWS && first + i < n; ++i) {
      const std::string& l = lines[static_cast<std::size_t>(first + i)];
      layer.write(2 + i, 1, l.size() > shift ? l.substr(shift, con::COLS) : std::string(), TEXT);
    }
    layer.write(con::ROWS, 1, PADRIGHT(" <Up> <Down> <PgUp> <PgDn> <Home> <End> <Left> <Right>   <Esc> closes", con::COLS),
                kit::BODY);
    return layer;
  };
  const int id = c.addLayer(draw());
  DialogLayer guard(id);
  c.showCursor(false);
  // The highest first row that still fills the last page: 100 lines give 66, and 34 or fewer give
  // 0.
  const int last = std::max(0, n - TEXT_ROWS);
  for (;;) {
    if (kit::closing()) return;
    const InputEvent e = c.wait();
    // Esc and Enter close the viewer as well as closing the console.
    if (kit::closing() || isEsc(e) || isEnter(e)) return;
    int code = 0;
    // Extended keys give their scan code. A mouse click is turned into an action through
    // GETMOUSEKEY; three action values are mapped to close (1), page up and page down, and any
    // other action is used as a code directly.
    if (e.isKey() && e.key.ch == 0) code = e.key.scan;
    if (leftRelease(e)) {
      std::int32_t action = 0;
      GETMOUSEKEY(e.mouse.col, e.mouse.row, action);
      code = action == 9000 ? 1 : action == 500 ? con::SC_PGUP : action == 600 ? con::SC_PGDN : action;
    }
    if (e.isMouse() && e.mouse.action == con::MouseAction::WheelUp) code = con::SC_UP;
    if (e.isMouse() && e.mouse.action == con::MouseAction::WheelDown) code = con::SC_DOWN;
    switch (code) {
      case 1: return;
      case con::SC_UP: first = std::max(0, first - 1); break;
      case con::SC_DOWN: first = std::min(last, first + 1); break;
      case con::SC_PGUP: first = std::max(0, first - TEXT_ROWS); break;
      case con::SC_PGDN: first = std::min(last, first + TEXT_ROWS); break;
      case con::SC_HOME: first = 0; break;
      case con::SC_END: first = last; break;
      // Horizontal shift moves 8 columns at a time and never goes below 0. Lines shorter than the
      // shift show as blank.
      case con::SC_LEFT: shift = shift >= 8 ? shift - 8 : 0; break;
      case con::SC_RIGHT: shift += 8; break;
      // Codes that do not move the view skip the redraw.
      default: continue;
    }
    if (Layer* l = c.layer(id)) *l = draw();
  }
}

}  // namespace zol
