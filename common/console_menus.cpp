// The console kit's menus: definitions, the pull-down system with its bar, pop-up menus.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/console_kit_internal.h"

namespace zol {

namespace con = zol::console;
using con::Layer;
using kit::Menu;
using kit::MenuItem;

namespace {

constexpr unsigned char CHECK_GLYPH = 7;  // a bullet
constexpr unsigned char ARROW_GLYPH = 16;
constexpr unsigned char SEL_ACCEL = 0x1E;  // accelerator of the selected item: yellow on blue

// Caption text: "&" marks the accelerator ("&&" is an ampersand); "\t" (or a tab)
// separates the shortcut text.
void setCaption(MenuItem& item, std::string_view raw) {
  std::string text(raw);
  std::size_t tab = text.find("\\t");
  std::size_t tabLength = 2;
  if (const std::size_t realTab = text.find('\t'); realTab != std::string::npos && realTab < tab) {
    tab = realTab;
    tabLength = 1;
  }
  if (tab != std::string::npos) {
    item.shortcut = TRIM(text.substr(tab + tabLength));
    text = text.substr(0, tab);
  }
  text = RTRIM(text);
  item.caption.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      if (text[i + 1] == '&') {
        item.caption.push_back('&');
        ++i;
        continue;
      }
      if (item.accel < 0) item.accel = static_cast<int>(item.caption.size());
      continue;
    }
    item.caption.push_back(text[i]);
  }
}

bool readNumber(std::string_view text, int& value) {
  const std::string t = TRIM(text);
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  value = VALINT32(t);
  return true;
}

Menu* findMenu(int number) {
  auto& menus = kit::state().menus;
  auto it = menus.find(number);
  return it == menus.end() ? nullptr : &it->second;
}

bool selectable(const MenuItem& item) {
  return (item.kind == MenuItem::Kind::Command || item.kind == MenuItem::Kind::Submenu) && !item.greyed;
}

bool isItem(const MenuItem& item) {
  return item.kind == MenuItem::Kind::Command || item.kind == MenuItem::Kind::Submenu;
}

// ---- geometry of a drop-down --------------------------------------------------------

struct Dropdown {
  int menu = 0;
  int top = 1, left = 1, height = 0, width = 0;
  std::vector<int> itemRow, itemCol, itemWidth;  // per item (0 width for a column break)
  std::vector<int> ruleCols;                      // the rules between the columns
  int selected = -1;
  int layerId = 0;
  bool contains(int row, int col) const { return row >= top && row < top + height && col >= left && col < left + width; }
  int itemAt(int row, int col) const {
    for (std::size_t i = 0; i < itemRow.size(); ++i)
      if (itemWidth[i] > 0 && row == itemRow[i] && col >= itemCol[i] && col < itemCol[i] + itemWidth[i]) return static_cast<int>(i);
    return -1;
  }
};

int lineWidth(const MenuItem& item) {
  int w = 2 + static_cast<int>(item.caption.size()) + 1;
  if (!item.shortcut.empty()) w += 2 + static_cast<int>(item.shortcut.size());
  if (item.kind == MenuItem::Kind::Submenu) w += 2;
  return w;
}

// A column of a drop-down: the items from `from` to before `to`. Columns stacked one
// under the other to fit the screen's width hold the column breaks between them.
struct MenuColumn {
  std::size_t from = 0, to = 0;
  int rows = 0, width = 0;
};

bool isSeparatorOrBreak(const MenuItem& item) {
  return item.kind == MenuItem::Kind::Separator || item.kind == MenuItem::Kind::Column;
}

// Whether item i takes a row of its column: a column break inside a column (columns
// stacked) is a separator line, unless a separator stands beside it already.
bool takesRow(const std::vector<MenuItem>& items, std::size_t i, std::size_t from, std::size_t to) {
  if (items[i].kind != MenuItem::Kind::Column) return true;
  return i > from && i + 1 < to && !isSeparatorOrBreak(items[i - 1]) && !isSeparatorOrBreak(items[i + 1]);
}

MenuColumn measuredColumn(const std::vector<MenuItem>& items, std::size_t from, std::size_t to) {
  MenuColumn c{from, to, 0, 12};
  for (std::size_t i = from; i < to; ++i) {
    if (takesRow(items, i, from, to)) ++c.rows;
    if (isItem(items[i])) c.width = std::max(c.width, lineWidth(items[i]));
  }
  c.width = std::min(c.width, 76);
  return c;
}

// Lays the menu out with its frame's top left corner wanted at (top, left); a menu that
// does not fit is moved up and to the left.
Dropdown layout(int number, int top, int left, int minTop, int altRight) {
  Dropdown d;
  d.menu = number;
  const Menu* menu = findMenu(number);
  if (!menu) return d;
  const auto& items = menu->items;
  // Columns: item ranges between column breaks.
  std::vector<MenuColumn> columns;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= items.size(); ++i) {
    if (i == items.size() || items[i].kind == MenuItem::Kind::Column) {
      // A break at the end (or two in a row) opens no column: the frame would be wider
      // than the items and their separator lines.
      if (i > start || columns.empty()) columns.push_back(measuredColumn(items, start, i));
      start = i + 1;
    }
  }
  const auto fits = [&] {
    int total = static_cast<int>(columns.size()) - 1;
    for (const MenuColumn& c : columns) total += c.width;
    return total <= con::COLS - 4;
  };
  // Columns that together would run past the screen's edge are stacked, each under the
  // one before it (with a separator line between), the pair that makes the shortest
  // column first, as long as the screen's height holds them: every caption stays whole
  // beside its key text.
  while (!fits() && columns.size() > 1) {
    std::size_t best = 0;
    int bestRows = con::ROWS - 2 + 1;
    for (std::size_t c = 1; c < columns.size(); ++c) {
      const int stacked = measuredColumn(items, columns[c - 1].from, columns[c].to).rows;
      if (stacked < bestRows) {
        best = c;
        bestRows = stacked;
      }
    }
    if (best == 0) break;
    columns[best - 1] = measuredColumn(items, columns[best - 1].from, columns[best].to);
    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(best));
  }
  // Columns that still run past the edge give up width, the widest first: drawn, each
  // item is fitted to its column, so none loses its key text and the frame stays whole.
  constexpr int NARROWEST = 12;
  while (!fits()) {
    const auto widest = std::max_element(columns.begin(), columns.end(),
                                         [](const MenuColumn& a, const MenuColumn& b) { return a.width < b.width; });
    if (widest->width <= NARROWEST) break;
    --widest->width;
  }
  int rows = 0;
  for (const MenuColumn& c : columns) rows = std::max(rows, c.rows);
  d.height = std::min(rows, con::ROWS - 2) + 2;
  d.width = 2 + static_cast<int>(columns.size()) - 1;
  for (const MenuColumn& c : columns) d.width += c.width;
  d.width = std::min(d.width, con::COLS - 2);
  if (left + d.width + 1 > con::COLS) left = altRight > 0 ? altRight - d.width + 1 : con::COLS - d.width - 1;
  left = std::clamp(left, 1, std::max(1, con::COLS - d.width - 1));
  if (top + d.height > con::ROWS) top = con::ROWS - d.height;
  d.top = std::max(top, minTop);
  d.left = left;
  d.itemRow.assign(items.size(), 0);
  d.itemCol.assign(items.size(), 0);
  d.itemWidth.assign(items.size(), 0);
  int colLeft = d.left + 1;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) d.ruleCols.push_back(colLeft - 1);
    int row = d.top + 1;
    for (std::size_t i = columns[c].from; i < columns[c].to; ++i) {
      if (!takesRow(items, i, columns[c].from, columns[c].to)) continue;
      d.itemRow[i] = row++;
      d.itemCol[i] = colLeft;
      d.itemWidth[i] = d.itemRow[i] < d.top + d.height - 1 ? columns[c].width : 0;
    }
    colLeft += columns[c].width + 1;
  }
  return d;
}

// The longest run of two or more blanks inside `text` (not at its start or end):
// position and length, or length 0 when there is none.
std::pair<std::size_t, std::size_t> longestInnerRun(const std::string& text) {
  std::pair<std::size_t, std::size_t> best{0, 0};
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != ' ' || text[i - 1] == ' ') continue;
    std::size_t end = i;
    while (end < text.size() && text[end] == ' ') ++end;
    if (end < text.size() && end - i >= 2 && end - i > best.second) best = {i, end - i};
    i = end;
  }
  return best;
}

// A caption and shortcut as they fit `room` columns with two blanks between them. Runs of
// blanks inside either give up a blank each, the longest first; when that is not enough
// the caption is cut after a whole word, before a bracket it would leave open, and the
// shortcut stays whole (a shortcut that leaves no room for the caption is left out).
struct FittedItem {
  std::string caption;
  int accel = -1;
  std::string shortcut;
};

// `text` cut to at most `limit` characters after a whole word, before a bracket it would
// leave open; empty when not even its first word fits.
std::string cutAtWord(const std::string& text, std::size_t limit) {
  std::string cut = text.substr(0, limit);
  if (text.size() > limit && text[limit] != ' ') {
    const std::size_t blank = cut.find_last_of(' ');
    if (blank != std::string::npos && blank > 0) cut.erase(blank);
  }
  const std::size_t open = cut.find_last_of("([");
  const std::size_t close = cut.find_last_of(")]");
  if (open != std::string::npos && open > 0 && (close == std::string::npos || close < open)) cut.erase(open);
  return RTRIM(cut);
}

FittedItem fitItem(const MenuItem& item, int room) {
  FittedItem f{item.caption, item.accel, item.shortcut};
  const auto over = [&] {
    const int gap = f.shortcut.empty() ? 0 : 2;
    return static_cast<int>(f.caption.size() + f.shortcut.size()) + gap - room;
  };
  while (over() > 0) {
    const auto inCaption = longestInnerRun(f.caption);
    const auto inShortcut = longestInnerRun(f.shortcut);
    if (inCaption.second == 0 && inShortcut.second == 0) break;
    if (inShortcut.second >= inCaption.second) {
      f.shortcut.erase(inShortcut.first, 1);
    } else {
      f.caption.erase(inCaption.first, 1);
      if (f.accel > static_cast<int>(inCaption.first)) --f.accel;
    }
  }
  if (over() <= 0) return f;
  int keep = room - 2 - static_cast<int>(f.shortcut.size());
  if (keep < 1) {
    f.shortcut.clear();
    keep = room;
  }
  const std::size_t limit = static_cast<std::size_t>(std::max(keep, 0));
  // A caption that ends in a number ("TNC Macro #10") keeps it: the number is what tells
  // the item from its neighbours; the words before it give way.
  const std::size_t lastBlank = f.caption.find_last_of(' ');
  const std::string tail = lastBlank == std::string::npos ? std::string() : f.caption.substr(lastBlank);
  if (tail.find_first_of("0123456789") != std::string::npos && limit > tail.size()) {
    const std::string head = cutAtWord(f.caption.substr(0, lastBlank), limit - tail.size());
    if (!head.empty()) {
      if (f.accel >= static_cast<int>(lastBlank)) f.accel += static_cast<int>(head.size()) - static_cast<int>(lastBlank);
      else if (f.accel >= static_cast<int>(head.size())) f.accel = -1;
      f.caption = head + tail;
      return f;
    }
  }
  const std::string cut = cutAtWord(f.caption, limit);
  f.caption = cut.empty() ? f.caption.substr(0, limit) : cut;
  if (f.accel >= static_cast<int>(f.caption.size())) f.accel = -1;
  return f;
}

void drawItem(Layer& layer, const Dropdown& d, const MenuItem& item, std::size_t i) {
  const int w = d.itemWidth[i];
  if (w <= 0) return;
  const int row = d.itemRow[i];
  const int col = d.itemCol[i];
  if (isSeparatorOrBreak(item)) {  // a column break laid out in a column is its separator
    // Code page 850 has no single-line tee into a double frame: the separator is a
    // double line joined to the frame.
    layer.write(row, col, std::string(static_cast<std::size_t>(w), '\xCD'), kit::BODY);
    if (col == d.left + 1) layer.write(row, d.left, "\xCC", kit::BODY);
    if (col + w == d.left + d.width - 1) layer.write(row, col + w, "\xB9", kit::BODY);
    return;
  }
  const bool sel = static_cast<int>(i) == d.selected;
  const unsigned char attr = sel ? kit::FOCUS : item.greyed ? kit::GREYED : kit::BODY;
  std::string line(static_cast<std::size_t>(w), ' ');
  if (item.checked) line[0] = static_cast<char>(CHECK_GLYPH);
  std::size_t right = line.size() - 1;
  if (item.kind == MenuItem::Kind::Submenu && right >= 2) {
    line[right - 1] = static_cast<char>(ARROW_GLYPH);
    right -= 2;
  }
  const FittedItem shown = fitItem(item, static_cast<int>(right) - 2);
  line.replace(2, std::min(shown.caption.size(), right - 2), shown.caption.substr(0, right - 2));
  if (!shown.shortcut.empty() && shown.shortcut.size() + 4 < right) {
    line.replace(right - shown.shortcut.size(), shown.shortcut.size(), shown.shortcut);
  }
  layer.write(row, col, line, attr);
  if (shown.accel >= 0 && !item.greyed && 2 + shown.accel < w) {
    layer.write(row, col + 2 + shown.accel, std::string(1, shown.caption[static_cast<std::size_t>(shown.accel)]),
                sel ? SEL_ACCEL : kit::ACCEL);
  }
}

Layer drawDropdown(const Dropdown& d) {
  Layer layer = kit::framedLayer(d.top, d.left, d.height, d.width, kit::BODY, "", kit::BODY);
  const Menu* menu = findMenu(d.menu);
  if (!menu) return layer;
  // Column rules between columns.
  for (const int col : d.ruleCols)
    for (int r = d.top + 1; r < d.top + d.height - 1; ++r) layer.write(r, col, "\xB3", kit::BODY);
  for (std::size_t i = 0; i < menu->items.size(); ++i) drawItem(layer, d, menu->items[i], i);
  return layer;
}

// ---- the bar -----------------------------------------------------------------------

std::vector<MenuBarSlot> barSlots() {
  std::vector<MenuBarSlot> slots;
  const Menu* bar = findMenu(kit::state().barMenu);
  if (!bar) return slots;
  int col = 2;
  for (const MenuItem& item : bar->items) {
    if (!isItem(item)) continue;
    const int w = static_cast<int>(item.caption.size()) + 2;
    if (col + w - 1 > con::COLS) break;
    slots.push_back(MenuBarSlot{col, col + w - 1, item.id, item.kind == MenuItem::Kind::Command});
    col += w;
  }
  return slots;
}

std::vector<const MenuItem*> barItems() {
  std::vector<const MenuItem*> out;
  if (const Menu* bar = findMenu(kit::state().barMenu))
    for (const MenuItem& item : bar->items)
      if (isItem(item)) out.push_back(&item);
  return out;
}

Layer barLayer(int active) {
  Layer layer(1, 1, 1, con::COLS, con::Cell{' ', kit::BODY});
  const auto slots = barSlots();
  const auto items = barItems();
  for (std::size_t i = 0; i < slots.size() && i < items.size(); ++i) {
    const MenuItem& item = *items[i];
    const bool sel = static_cast<int>(i) == active;
    layer.write(1, slots[i].firstCol, " " + item.caption + " ", sel ? kit::FOCUS : kit::BODY);
    if (item.accel >= 0)
      layer.write(1, slots[i].firstCol + 1 + item.accel, std::string(1, item.caption[static_cast<std::size_t>(item.accel)]),
                  sel ? SEL_ACCEL : kit::ACCEL);
  }
  return layer;
}

// ---- running a menu ----------------------------------------------------------------

class MenuRun {
 public:
  MenuRun(bool withBar, int nothingChosen) : withBar_(withBar), nothing_(nothingChosen) {}
  ~MenuRun() {
    closeFrom(0);
    if (barLayer_) con::current().removeLayer(barLayer_);
    // The pointer has to move again before the bar asks for a menu.
    kit::state().mouseEventsAtClose = con::current().mouseEvents();
  }

  int runBar(int barIndex, bool selectFirst) {
    bar_ = barIndex;
    drawBar();
    if (const int id = openBarItem(selectFirst); id >= 0) return id;
    return loop();
  }

  int runPopup(int menu, int row, int col) {
    open(menu, row, col, 1, 0, true);
    return loop();
  }

 private:
  void drawBar() {
    con::Console& c = con::current();
    if (barLayer_) c.removeLayer(barLayer_);
    barLayer_ = c.addLayer(barLayer(bar_));
    // The drop-downs stay above the bar.
    for (Dropdown& d : stack_) {
      c.removeLayer(d.layerId);
      d.layerId = c.addLayer(drawDropdown(d));
    }
  }

  // Opens the drop-down of the bar item; a command on the bar is chosen at once (its id).
  int openBarItem(bool selectFirst) {
    closeFrom(0);
    const auto items = barItems();
    const auto slots = barSlots();
    if (bar_ < 0 || bar_ >= static_cast<int>(items.size())) return -1;
    const MenuItem& item = *items[static_cast<std::size_t>(bar_)];
    if (item.kind == MenuItem::Kind::Command) return -1;
    open(item.id, 2, slots[static_cast<std::size_t>(bar_)].firstCol - 1, 2, 0, selectFirst);
    return -1;
  }

  void open(int menu, int top, int left, int minTop, int altRight, bool selectFirst) {
    if (!findMenu(menu)) return;
    Dropdown d = layout(menu, top, left, minTop, altRight);
    if (selectFirst) d.selected = nextSelectable(d, -1, 1);
    d.layerId = con::current().addLayer(drawDropdown(d));
    stack_.push_back(d);
  }

  void openSubmenu(std::size_t level) {
    Dropdown& d = stack_[level];
    const MenuItem& item = findMenu(d.menu)->items[static_cast<std::size_t>(d.selected)];
    closeFrom(level + 1);
    const std::size_t i = static_cast<std::size_t>(d.selected);
    open(item.id, d.itemRow[i] - 1, d.itemCol[i] + d.itemWidth[i], withBar_ ? 2 : 1, d.left - 1, false);
  }

  void closeFrom(std::size_t level) {
    while (stack_.size() > level) {
      con::current().removeLayer(stack_.back().layerId);
      stack_.pop_back();
    }
  }

  void redraw(std::size_t level) {
    if (Layer* l = con::current().layer(stack_[level].layerId)) *l = drawDropdown(stack_[level]);
  }

  static int nextSelectable(const Dropdown& d, int from, int step) {
    const Menu* menu = findMenu(d.menu);
    if (!menu) return -1;
    const int n = static_cast<int>(menu->items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
      i = (i + step + n) % n;
      if (selectable(menu->items[static_cast<std::size_t>(i)]) && d.itemWidth[static_cast<std::size_t>(i)] > 0) return i;
    }
    return from;
  }

  // The item of the deepest drop-down is taken: a command's id, or -1 after a submenu opened.
  int take(std::size_t level) {
    Dropdown& d = stack_[level];
    if (d.selected < 0) return -1;
    const MenuItem& item = findMenu(d.menu)->items[static_cast<std::size_t>(d.selected)];
    if (item.greyed) return -1;
    if (item.kind == MenuItem::Kind::Command) return item.id;
    if (item.kind == MenuItem::Kind::Submenu) {
      openSubmenu(level);
      if (!stack_.empty() && stack_.size() == level + 2) {
        stack_.back().selected = nextSelectable(stack_.back(), -1, 1);
        redraw(level + 1);
      }
    }
    return -1;
  }

  void moveBar(int step) {
    const int n = static_cast<int>(barItems().size());
    if (n == 0) return;
    bar_ = (bar_ + step + n) % n;
    drawBar();
    openBarItem(true);
  }

  int loop() {
    con::Console& c = con::current();
    for (;;) {
      if (kit::closing()) return nothing_;
      const InputEvent e = c.wait();
      if (kit::closing()) return nothing_;
      int result = -1;
      if (e.isKey()) result = onKey(e.key);
      else if (e.isMouse()) result = onMouse(e.mouse);
      if (result >= 0) return result;
      if (result == CLOSE) return nothing_;
    }
  }

  static constexpr int CLOSE = -2;

  int onKey(const KeyEvent& k) {
    const std::size_t level = stack_.empty() ? 0 : stack_.size() - 1;
    if (k.ch == 27) {
      if (stack_.size() > 1) {
        closeFrom(stack_.size() - 1);
        return -1;
      }
      return CLOSE;
    }
    if (k.ch == 13 || k.ch == 10) {
      if (stack_.empty() || stack_.back().selected < 0) return withBar_ ? 13 : CLOSE;
      return take(level);
    }
    if (k.ch == 0 && (k.scan == con::SC_UP || k.scan == con::SC_DOWN) && !stack_.empty()) {
      Dropdown& d = stack_.back();
      d.selected = nextSelectable(d, d.selected < 0 && k.scan == con::SC_UP ? 0 : d.selected, k.scan == con::SC_DOWN ? 1 : -1);
      redraw(level);
      return -1;
    }
    if (k.ch == 0 && (k.scan == con::SC_HOME || k.scan == con::SC_END) && !stack_.empty()) {
      Dropdown& d = stack_.back();
      const int n = static_cast<int>(findMenu(d.menu)->items.size());
      d.selected = k.scan == con::SC_HOME ? nextSelectable(d, n - 1, 1) : nextSelectable(d, 0, -1);
      redraw(level);
      return -1;
    }
    if (k.ch == 0 && k.scan == con::SC_RIGHT) {
      if (!stack_.empty() && stack_.back().selected >= 0) {
        const MenuItem& item = findMenu(stack_.back().menu)->items[static_cast<std::size_t>(stack_.back().selected)];
        if (item.kind == MenuItem::Kind::Submenu && !item.greyed) return take(level);
      }
      if (withBar_) moveBar(1);
      return -1;
    }
    if (k.ch == 0 && k.scan == con::SC_LEFT) {
      if (stack_.size() > 1) closeFrom(stack_.size() - 1);
      else if (withBar_) moveBar(-1);
      return -1;
    }
    if (k.ch == 0 && (k.mods & con::MOD_ALT) && withBar_) {
      // Alt with a bar letter switches to that menu.
      const auto items = barItems();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->accelKey() != 0 && items[i]->accelKey() == static_cast<char>(k.vk)) {
          bar_ = static_cast<int>(i);
          drawBar();
          if (items[i]->kind == MenuItem::Kind::Command) return items[i]->id;
          openBarItem(true);
          return -1;
        }
      }
      return -1;
    }
    if (k.ch > 32 && !stack_.empty()) {
      // The accelerator letter of an item of the open menu.
      const char letter = static_cast<char>(std::toupper(k.ch));
      Dropdown& d = stack_.back();
      const auto& items = findMenu(d.menu)->items;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (selectable(items[i]) && items[i].accelKey() == letter) {
          d.selected = static_cast<int>(i);
          redraw(level);
          return take(level);
        }
      }
    }
    return -1;
  }

  int onMouse(const MouseEvent& m) {
    const bool release = m.action == con::MouseAction::Release;
    const bool press = m.action == con::MouseAction::Press;
    if (m.action == con::MouseAction::WheelUp || m.action == con::MouseAction::WheelDown) return -1;
    if (press) {
      pressInside_ = inside(m.row, m.col);
      pressedOn_ = itemUnder(m.row, m.col);
    }
    // A release chooses only the item its press began on: the press may have opened a
    // submenu whose item now lies under the pointer.
    const bool clicked = release && pressedOn_ == itemUnder(m.row, m.col);
    if (release) pressedOn_ = {};
    // The bar.
    if (withBar_ && m.row == 1) {
      const auto slots = barSlots();
      for (std::size_t i = 0; i < slots.size(); ++i) {
        if (m.col < slots[i].firstCol || m.col > slots[i].lastCol) continue;
        const bool changed = static_cast<int>(i) != bar_;
        if (changed && (press || !stack_.empty() || release)) {
          bar_ = static_cast<int>(i);
          drawBar();
          if (slots[i].command) {
            if (clicked) return slots[i].submenu;
            closeFrom(0);
          } else {
            openBarItem(false);
          }
        } else if (clicked && slots[i].command) {
          return slots[i].submenu;
        } else if ((press || release) && stack_.empty() && !slots[i].command) {
          openBarItem(false);
        }
        return -1;
      }
    }
    // The drop-downs, deepest first.
    for (std::size_t level = stack_.size(); level-- > 0;) {
      Dropdown& d = stack_[level];
      if (!d.contains(m.row, m.col)) continue;
      const int i = d.itemAt(m.row, m.col);
      if (i < 0) return -1;
      const MenuItem& item = findMenu(d.menu)->items[static_cast<std::size_t>(i)];
      if (!isItem(item)) return -1;
      if (d.selected != i) {
        d.selected = i;
        redraw(level);
        closeFrom(level + 1);
        if (item.kind == MenuItem::Kind::Submenu && !item.greyed) openSubmenu(level);
      } else if (stack_.size() > level + 1 && item.kind != MenuItem::Kind::Submenu) {
        closeFrom(level + 1);
      }
      if (clicked && item.kind == MenuItem::Kind::Command && !item.greyed) return item.id;
      if (release && item.kind == MenuItem::Kind::Submenu && stack_.size() == level + 1 && !item.greyed) openSubmenu(level);
      return -1;
    }
    // Outside: a click closes the menu.
    if (release && !pressInside_) return CLOSE;
    if (release) pressInside_ = false;
    return -1;
  }

  // The item at a place: the bar's slot (menu 0) or a drop-down's item, deepest first.
  struct Spot {
    int menu = -1;
    int index = -1;
    bool operator==(const Spot&) const = default;
  };
  Spot itemUnder(int row, int col) const {
    if (withBar_ && row == 1) {
      const auto slots = barSlots();
      for (std::size_t i = 0; i < slots.size(); ++i)
        if (col >= slots[i].firstCol && col <= slots[i].lastCol) return {0, static_cast<int>(i)};
      return {};
    }
    for (std::size_t level = stack_.size(); level-- > 0;)
      if (stack_[level].contains(row, col)) return {stack_[level].menu, stack_[level].itemAt(row, col)};
    return {};
  }

  bool inside(int row, int col) const {
    if (withBar_ && row == 1) return true;
    for (const Dropdown& d : stack_)
      if (d.contains(row, col)) return true;
    return false;
  }

  bool withBar_;
  int nothing_;
  int bar_ = -1;
  int barLayer_ = 0;
  bool pressInside_ = false;
  Spot pressedOn_;
  std::vector<Dropdown> stack_;
};

}  // namespace

int MenuDefinition(int menu, const std::string& definition) {
  Menu m;
  bool ok = true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = definition.find('|', start);
    const std::string raw = definition.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    const std::string t = TRIM(raw);
    if (!t.empty()) {
      MenuItem item;
      const std::size_t eq = raw.rfind('=');
      const std::size_t gt = raw.rfind('>');
      int number = 0;
      if (t == "-") {
        item.kind = MenuItem::Kind::Separator;
      } else if (t == "^") {
        item.kind = MenuItem::Kind::Column;
      } else if (eq != std::string::npos && readNumber(std::string_view(raw).substr(eq + 1), number)) {
        item.kind = MenuItem::Kind::Command;
        item.id = number;
        setCaption(item, std::string_view(raw).substr(0, eq));
      } else if (gt != std::string::npos && readNumber(std::string_view(raw).substr(gt + 1), number)) {
        item.kind = MenuItem::Kind::Submenu;
        item.id = number;
        setCaption(item, std::string_view(raw).substr(0, gt));
      } else {
        ok = false;  // a caption without a number: shown, never chosen
        item.kind = MenuItem::Kind::Command;
        item.greyed = true;
        setCaption(item, raw);
      }
      m.items.push_back(std::move(item));
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  kit::state().menus[menu] = std::move(m);
  return ok ? 0 : 1;
}

int MenuSystemCreate(int firstMenu, int) {
  kit::state().barMenu = firstMenu;
  // Every menu reachable from the bar must be defined.
  std::vector<int> todo{firstMenu};
  std::vector<int> seen;
  bool ok = true;
  while (!todo.empty()) {
    const int n = todo.back();
    todo.pop_back();
    if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
    seen.push_back(n);
    const Menu* m = findMenu(n);
    if (!m) {
      ok = false;
      continue;
    }
    for (const MenuItem& item : m->items)
      if (item.kind == MenuItem::Kind::Submenu) todo.push_back(item.id);
  }
  return ok ? 0 : 1;
}

int PopUpSystemCreate(int menu, int) { return findMenu(menu) ? 0 : 1; }

void PopUpSystemDestroy(int menu) { kit::state().menus.erase(menu); }

void MenuItemProperty(int menu, int id, int property) {
  auto apply = [&](Menu& m) {
    bool found = false;
    for (MenuItem& item : m.items) {
      if (item.kind != MenuItem::Kind::Command || item.id != id) continue;
      found = true;
      switch (property) {
        case menuprop::CHECK: item.checked = true; break;
        case menuprop::UNCHECK: item.checked = false; break;
        case menuprop::GREY: item.greyed = true; break;
        case menuprop::ENABLE: item.greyed = false; break;
        default: break;
      }
    }
    return found;
  };
  if (Menu* m = findMenu(menu); m && apply(*m)) return;
  for (auto& [number, m] : kit::state().menus)
    if (apply(m)) return;
}

std::int32_t PullDownMenu(int, int, int) {
  con::Console& c = con::current();
  const auto items = barItems();
  if (items.empty()) return 27;
  int index = 0;
  bool selectFirst = true;
  const auto& last = c.lastEvent();
  if (last && last->isKey() && last->key.ch == 0 && (last->key.mods & con::MOD_ALT)) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i]->accelKey() != 0 && items[i]->accelKey() == static_cast<char>(last->key.vk)) index = static_cast<int>(i);
  } else if (last && last->isMouse() && c.mouseRow() == 1) {
    const auto slots = barSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (c.mouseCol() >= slots[i].firstCol && c.mouseCol() <= slots[i].lastCol) index = static_cast<int>(i);
    selectFirst = false;
  }
  MenuRun run(true, 27);
  return run.runBar(index, selectFirst);
}

std::int32_t PopUpMenu(int menu, int row, int col) {
  con::Console& c = con::current();
  if (!findMenu(menu)) return 29;
  const auto& last = c.lastEvent();
  if (last && last->isMouse() && c.mouseRow() > 0) {
    row = c.mouseRow();
    col = c.mouseCol();
  }
  MenuRun run(false, 29);
  return run.runPopup(menu, std::clamp(row, 1, con::ROWS), std::clamp(col, 1, con::COLS));
}

std::vector<MenuBarSlot> menuBarLayout() { return barSlots(); }

void drawMenuBar() {
  con::Console& c = con::current();
  const Layer bar = barLayer(-1);
  for (int col = 1; col <= con::COLS; ++col) {
    const con::Cell cell = bar.cells[static_cast<std::size_t>(col - 1)];
    c.write(1, col, std::string(1, static_cast<char>(cell.ch)), cell.attr);
  }
  kit::state().barDrawn = true;
}

void eraseMenuBar() {
  if (!kit::state().barDrawn) return;
  con::current().fill(1, 1, 1, con::COLS, 0);
  kit::state().barDrawn = false;
}

bool menuBarShown() { return kit::state().barDrawn; }

bool pointerOnMenuBar() {
  con::Console& c = con::current();
  auto& s = kit::state();
  if (!s.barDrawn || c.mouseRow() != 1) return false;
  // After a menu closed, the pointer has to move before it opens one again.
  if (s.mouseEventsAtClose >= 0 && c.mouseEvents() <= s.mouseEventsAtClose) return false;
  for (const MenuBarSlot& slot : barSlots())
    if (c.mouseCol() >= slot.firstCol && c.mouseCol() <= slot.lastCol) return true;
  return false;
}

}  // namespace zol
