// The console kit's boxes: message, input, list and splash boxes.
#include <algorithm>
#include <cctype>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/console_kit_internal.h"

namespace zol {

namespace con = zol::console;
using con::Layer;

namespace kit {

namespace {
constexpr unsigned char DH = 205, DV = 186, DTL = 201, DTR = 187, DBL = 200, DBR = 188;
}

char MenuItem::accelKey() const {
  if (accel < 0 || accel >= static_cast<int>(caption.size())) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[static_cast<std::size_t>(accel)])));
}

std::vector<std::string> boxLines(std::string_view text, int width) {
  std::vector<std::string> raw(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
      if (text[i + 1] == 'n') raw.emplace_back();
      else raw.back().append(8 - raw.back().size() % 8, ' ');
      ++i;
    } else if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      raw.emplace_back();
    } else if (c == '\n') {
      raw.emplace_back();
    } else if (c == '\t') {
      raw.back().append(8 - raw.back().size() % 8, ' ');
    } else {
      raw.back().push_back(static_cast<unsigned char>(c) < 32 ? ' ' : c);
    }
  }
  std::vector<std::string> out;
  for (std::string line : raw) {
    while (static_cast<int>(line.size()) > width) {
      std::size_t cut = line.rfind(' ', static_cast<std::size_t>(width));
      if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(width);
      out.push_back(RTRIM(line.substr(0, cut)));
      line = line.substr(cut);
      if (!line.empty() && line[0] == ' ') line.erase(0, 1);
    }
    out.push_back(RTRIM(line));
  }
  return out;
}

Layer framedLayer(int top, int left, int height, int width, unsigned char body, const std::string& title,
                  unsigned char titleAttr, bool shadow) {
  const int bottom = top + height - 1;
  const int right = left + width - 1;
  Layer layer(top, left, shadow ? bottom + 1 : bottom, shadow ? right + 2 : right, con::Cell{' ', body});
  const int boxBottom = std::min(bottom, con::ROWS);
  const int boxRight = std::min(right, con::COLS);
  for (int c = left + 1; c < boxRight; ++c) {
    layer.at(top, c).ch = DH;
    layer.at(boxBottom, c).ch = DH;
  }
  for (int r = top + 1; r < boxBottom; ++r) {
    layer.at(r, left).ch = DV;
    layer.at(r, boxRight).ch = DV;
  }
  layer.at(top, left).ch = DTL;
  layer.at(top, boxRight).ch = DTR;
  layer.at(boxBottom, left).ch = DBL;
  layer.at(boxBottom, boxRight).ch = DBR;
  if (!title.empty()) {
    std::string t = " " + TRIM(title) + " ";
    if (static_cast<int>(t.size()) > width - 2) t = t.substr(0, static_cast<std::size_t>(std::max(0, width - 2)));
    layer.write(top, left + (width - static_cast<int>(t.size())) / 2, t, titleAttr);
  }
  if (shadow) {
    for (int r = layer.top; r <= layer.bottom; ++r) {
      for (int c = layer.left; c <= layer.right; ++c) {
        if (r <= bottom && c <= right) continue;
        const bool inShadow = (r > bottom && c >= left + 2) || (c > right && r >= top + 1);
        if (inShadow) layer.setShade(r, c, SHADOW);
        else layer.setClear(r, c);
      }
    }
  }
  return layer;
}

int ButtonRow::widthOf(std::size_t i) const { return static_cast<int>(std::max<std::size_t>(captions[i].size(), 4)) + 4; }

int ButtonRow::width() const {
  int w = 0;
  for (std::size_t i = 0; i < captions.size(); ++i) w += widthOf(i) + (i ? 2 : 0);
  return w;
}

void ButtonRow::place(int r, int left, int right) {
  row = r;
  cols.clear();
  int col = left + (right - left + 1 - width()) / 2;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    cols.push_back(col);
    col += widthOf(i) + 2;
  }
}

void ButtonRow::draw(Layer& layer, int focus) const {
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const int w = widthOf(i);
    std::string face = "[" + std::string(static_cast<std::size_t>(w - 2), ' ') + "]";
    const std::size_t start = 1 + (static_cast<std::size_t>(w - 2) - captions[i].size()) / 2;
    face.replace(start, captions[i].size(), captions[i]);
    layer.write(row, cols[i], face, static_cast<int>(i) == focus ? FOCUS : BODY);
  }
}

int ButtonRow::at(int r, int c) const {
  if (r != row) return -1;
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (c >= cols[i] && c < cols[i] + widthOf(i)) return static_cast<int>(i);
  return -1;
}

std::string splitTitle(const std::string& title, std::vector<std::string>& buttons) {
  buttons.clear();
  const std::size_t nul = title.find('\0');
  if (nul == std::string::npos) return title;
  std::string rest = title.substr(nul + 1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t next = rest.find('\0', start);
    const std::string part = rest.substr(start, next == std::string::npos ? std::string::npos : next - start);
    if (!TRIM(part).empty()) buttons.push_back(TRIM(part));
    if (next == std::string::npos) break;
    start = next + 1;
  }
  return title.substr(0, nul);
}

bool closing() { return con::current().closing(); }

}  // namespace kit

namespace {

struct SavedCursor {
  con::CursorState cursor;
  SavedCursor() : cursor(con::current().cursor()) {}
  ~SavedCursor() {
    con::Console& c = con::current();
    c.setCursor(cursor.row, cursor.col);
    c.setCursorSize(cursor.size);
    c.showCursor(cursor.visible);
  }
};

// Removes a layer when the box ends, however it ends.
struct LayerGuard {
  int id;
  explicit LayerGuard(int layerId) : id(layerId) {}
  ~LayerGuard() { con::current().removeLayer(id); }
};

using kit::isEsc;
using kit::isEnter;
bool isScan(const InputEvent& e, int scan) { return e.isKey() && e.key.ch == 0 && e.key.scan == scan; }
bool isBackTab(const InputEvent& e) { return e.isKey() && e.key.ch == 0 && e.key.scan == con::SC_TAB; }
bool isTab(const InputEvent& e) { return e.isKey() && e.key.ch == 9; }
using kit::leftRelease;
bool rightRelease(const InputEvent& e) {
  return e.isMouse() && e.mouse.action == con::MouseAction::Release && e.mouse.button == con::BUTTON_RIGHT;
}

int centredTop(int height) { return std::max(1, (con::ROWS - height) / 2 + 1); }
int centredLeft(int width) { return std::max(1, (con::COLS - width) / 2 + 1); }

std::vector<std::pair<std::string, int>> buttonsOfStyle(int style) {
  using namespace mb;
  switch (style & 0x0F) {
    case OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case ABORTRETRYIGNORE: return {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}};
    case YESNOCANCEL: return {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
    case YESNO: return {{"Yes", IDYES}, {"No", IDNO}};
    case RETRYCANCEL: return {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default: return {{"OK", IDOK}};
  }
}

struct IconFace {
  std::string text;
  unsigned char attr;
};

std::optional<IconFace> iconOf(int style, int icon) {
  int kind = 0;  // 1 stop, 2 question, 3 exclamation, 4 information
  if (icon >= mb::ICON_STOP && icon <= mb::ICON_INFORMATION) kind = icon - mb::ICON_STOP + 1;
  else if (icon == 32515) kind = 3;
  else kind = (style & 0xF0) >> 4;
  switch (kind) {
    case 1: return IconFace{" X ", 0x4F};
    case 2: return IconFace{" ? ", 0x1F};
    case 3: return IconFace{" ! ", 0xE0};
    case 4: return IconFace{" i ", 0x1F};
    default: return std::nullopt;
  }
}

}  // namespace

namespace {

// The message box of the kit: the text (with its icon), a row of buttons, the focus on
// button `focus`; the result of the button chosen, `escResult` on Esc.
int runMessageBox(const std::string& text, const std::string& title, const std::optional<IconFace>& face,
                  const std::vector<std::pair<std::string, int>>& buttons, int focus, int escResult) {
  con::Console& c = con::current();
  const int iconWidth = face ? 5 : 0;
  std::vector<std::string> lines = kit::boxLines(text, 72 - iconWidth);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  // A text longer than the screen holds shows a part at a time: the last row of the part
  // says where it stands, and PgDn, PgUp (and Down, Up in a box of one button) move it,
  // so that no line of it is left unseen.
  constexpr std::size_t ROOM = 26;
  const bool scrolls = lines.size() > ROOM;
  const int shown = static_cast<int>(scrolls ? ROOM - 1 : lines.size());
  const int lastFirst = static_cast<int>(lines.size()) - shown;
  int firstLine = 0;
  const auto whereText = [&] {
    return " -- lines " + std::to_string(firstLine + 1) + "-" + std::to_string(firstLine + shown) + " of " +
           std::to_string(lines.size()) + " (PgDn, PgUp for more) --";
  };

  kit::ButtonRow row;
  for (const auto& b : buttons) row.captions.push_back(b.first);
  int inner = row.width();
  for (const auto& l : lines) inner = std::max(inner, static_cast<int>(l.size()) + iconWidth);
  if (scrolls) inner = std::max(inner, static_cast<int>(whereText().size()) + iconWidth + 8);
  inner = std::max(inner, static_cast<int>(TRIM(title).size()) + 2);
  inner = std::clamp(inner, 30, 74);
  const int width = inner + 4;
  const int height = static_cast<int>(scrolls ? ROOM : lines.size()) + 5;
  const int from = kit::state().messageBoxTop;
  const int top = from > 0 ? std::clamp(from, 1, std::max(1, con::ROWS - height)) : centredTop(height + 1);
  const int left = centredLeft(width + 2);

  Layer layer = kit::framedLayer(top, left, height, width, kit::BODY, title, kit::TITLE);
  if (face) layer.write(top + 2, left + 2, face->text, face->attr);
  const auto drawText = [&](Layer& l) {
    l.fill(top + 2, left + 2 + iconWidth, top + 1 + static_cast<int>(scrolls ? ROOM : lines.size()), left + width - 3, ' ',
           kit::BODY);
    for (int i = 0; i < shown; ++i)
      l.write(top + 2 + i, left + 2 + iconWidth, lines[static_cast<std::size_t>(firstLine + i)], kit::BODY);
    if (scrolls) l.write(top + 2 + shown, left + 2 + iconWidth, whereText(), kit::BODY);
  };
  drawText(layer);
  row.place(top + height - 2, left + 1, left + width - 2);

  focus = std::clamp(focus, 0, static_cast<int>(buttons.size()) - 1);
  SavedCursor saved;
  c.showCursor(false);
  row.draw(layer, focus);
  const int id = c.addLayer(layer);
  LayerGuard guard(id);
  for (;;) {
    if (kit::closing()) return escResult;
    const InputEvent e = c.wait();
    if (kit::closing() || isEsc(e)) return escResult;
    if (isEnter(e) || (e.isKey() && e.key.ch == ' ')) return buttons[static_cast<std::size_t>(focus)].second;
    if (scrolls) {
      const bool one = buttons.size() == 1;
      int step = 0;
      if (isScan(e, con::SC_PGDN)) step = shown;
      else if (isScan(e, con::SC_PGUP)) step = -shown;
      else if (one && isScan(e, con::SC_DOWN)) step = 1;
      else if (one && isScan(e, con::SC_UP)) step = -1;
      if (step != 0) {
        firstLine = std::clamp(firstLine + step, 0, lastFirst);
        if (Layer* l = c.layer(id)) drawText(*l);
        continue;
      }
    }
    if (isTab(e) || isScan(e, con::SC_RIGHT) || isScan(e, con::SC_DOWN)) {
      focus = (focus + 1) % static_cast<int>(buttons.size());
    } else if (isBackTab(e) || isScan(e, con::SC_LEFT) || isScan(e, con::SC_UP)) {
      focus = (focus + static_cast<int>(buttons.size()) - 1) % static_cast<int>(buttons.size());
    } else if (e.isKey() && e.key.ch > 32) {
      const char k = static_cast<char>(std::toupper(e.key.ch));
      for (std::size_t i = 0; i < buttons.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(buttons[i].first[0])) == k) return buttons[i].second;
      continue;
    } else if (leftRelease(e)) {
      const int b = row.at(e.mouse.row, e.mouse.col);
      if (b >= 0) return buttons[static_cast<std::size_t>(b)].second;
      continue;
    } else {
      continue;
    }
    if (Layer* l = c.layer(id)) row.draw(*l, focus);
  }
}

}  // namespace

int ConsoleMessageBox(const std::string& text, int style, const std::string& title, int icon, int) {
  const auto buttons = buttonsOfStyle(style);
  int escResult = buttons.size() == 1 ? buttons[0].second : mb::IDCANCEL;
  for (const auto& b : buttons)
    if (b.second == mb::IDCANCEL) escResult = mb::IDCANCEL;
  return runMessageBox(text, title, iconOf(style, icon), buttons, (style >> 8) & 3, escResult);
}

int ConsoleButtonBox(const std::string& text, const std::string& title, const std::vector<std::string>& captions) {
  if (captions.empty()) return 0;
  std::vector<std::pair<std::string, int>> buttons;
  for (const std::string& caption : captions) buttons.emplace_back(caption, static_cast<int>(buttons.size()) + 1);
  return runMessageBox(text, title, std::nullopt, buttons, 0, 0);
}

BoxesFromRow::BoxesFromRow(int row) : old_(kit::state().messageBoxTop) { kit::state().messageBoxTop = row; }
BoxesFromRow::~BoxesFromRow() { kit::state().messageBoxTop = old_; }

// ---- input box ---------------------------------------------------------------------

namespace {

std::vector<std::string> splitNul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = text.find('\0', start);
    parts.push_back(text.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
    if (nul == std::string::npos) break;
    start = nul + 1;
  }
  return parts;
}

struct EditField {
  std::string text;
  std::size_t cursor = 0;
  std::size_t scroll = 0;
  bool replaceOnType = true;  // the proposed text goes as a whole when typing starts
  bool masked = false;        // a password: every character shows as "*"
  bool capitals = false;      // small letters typed become capitals
  int row = 0, col = 0, width = 0;
  static constexpr std::size_t MAX = 255;
  // A field offered with a long text (the prefix list of a large entity runs to some
  // thousand characters) takes that much again: it can be added to as well as cut.
  std::size_t limit = MAX;

  void fit() {
    if (cursor < scroll) scroll = cursor;
    if (cursor >= scroll + static_cast<std::size_t>(width)) scroll = cursor - static_cast<std::size_t>(width) + 1;
  }
  void draw(Layer& layer) const {
    std::string shown = text.size() > scroll ? text.substr(scroll) : std::string();
    if (masked) shown.assign(shown.size(), '*');
    layer.write(row, col, PADRIGHT(shown, static_cast<std::size_t>(width)), kit::FIELD);
  }
  // Applies an editing key; false when the key is not one for the field.
  bool key(const KeyEvent& k) {
    if (k.ch >= 32 && !(k.mods & con::MOD_ALT)) {
      if (replaceOnType) {
        text.clear();
        cursor = 0;
      }
      replaceOnType = false;
      char ch = static_cast<char>(k.ch);
      if (capitals && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      if (text.size() < limit) text.insert(cursor++, 1, ch);
    } else if (k.ch == 8 && !(k.mods & con::MOD_CTRL)) {
      replaceOnType = false;
      if (cursor > 0) text.erase(--cursor, 1);
    } else if (k.ch == 0 && k.scan == con::SC_DELETE) {
      replaceOnType = false;
      if (cursor < text.size()) text.erase(cursor, 1);
    } else if (k.ch == 0 && k.scan == con::SC_LEFT) {
      replaceOnType = false;
      if (cursor > 0) --cursor;
    } else if (k.ch == 0 && k.scan == con::SC_RIGHT) {
      replaceOnType = false;
      if (cursor < text.size()) ++cursor;
    } else if (k.ch == 0 && k.scan == con::SC_HOME) {
      replaceOnType = false;
      cursor = 0;
    } else if (k.ch == 0 && k.scan == con::SC_END) {
      replaceOnType = false;
      cursor = RTRIM(text).size();
    } else {
      return false;
    }
    fit();
    return true;
  }
};

}  // namespace

std::string ConsoleInputBox(const std::string& title, const std::string& prompts, const std::string& defaults, int style,
                            int position, std::size_t limit) {
  kit::state().inputCancelled = false;
  if (style & 4) {  // read-only: the text shown as it is
    ConsoleMessageBox(prompts.empty() ? defaults : prompts + "\\n\\n" + defaults, mb::OK, title, mb::ICON_NONE, position);
    return {};
  }
  con::Console& c = con::current();
  std::vector<std::string> captions;
  const std::string boxTitle = kit::splitTitle(title, captions);
  if (captions.size() < 2) captions = {"OK", "Cancel"};
  captions.resize(2);

  std::vector<std::string> promptList = splitNul(prompts);
  std::vector<std::string> defaultList = splitNul(defaults);
  const std::size_t count = std::clamp<std::size_t>(std::max(promptList.size(), defaultList.size()), 1, 2);
  promptList.resize(count);
  defaultList.resize(count);

  kit::ButtonRow row;
  row.captions = captions;
  int inner = std::max(row.width(), static_cast<int>(TRIM(boxTitle).size()) + 2);
  std::vector<std::vector<std::string>> promptLines;
  for (std::size_t i = 0; i < count; ++i) {
    promptLines.push_back(kit::boxLines(promptList[i], 72));
    for (const auto& l : promptLines.back()) inner = std::max(inner, static_cast<int>(l.size()));
    inner = std::max(inner, static_cast<int>(defaultList[i].size()) + 1);
  }
  inner = std::clamp(inner, 40, 74);
  const int width = inner + 4;
  int height = 4;  // frame, blank line above the buttons, buttons
  for (const auto& p : promptLines) height += static_cast<int>(p.size()) + 2;
  const int top = centredTop(height + 1);
  const int left = centredLeft(width + 2);

  Layer layer = kit::framedLayer(top, left, height, width, kit::BODY, boxTitle, kit::TITLE);
  std::vector<EditField> fields(count);
  int r = top + 2;
  for (std::size_t i = 0; i < count; ++i) {
    for (const auto& l : promptLines[i]) layer.write(r++, left + 2, l, kit::BODY);
    fields[i].text = limit > 0 ? LEFT(defaultList[i], limit) : defaultList[i];
    fields[i].limit = limit > 0 ? limit : std::max(EditField::MAX, defaultList[i].size() + EditField::MAX);
    fields[i].cursor = RTRIM(defaultList[i]).size();
    fields[i].row = r;
    fields[i].col = left + 2;
    fields[i].width = inner;
    fields[i].masked = (style & INPUT_BOX_SECRET) != 0 && i + 1 == count;
    fields[i].capitals = (style & INPUT_BOX_CAPITALS) != 0;
    fields[i].fit();
    r += 2;
  }
  row.place(top + height - 2, left + 1, left + width - 2);

  // Focus: the fields, then OK and Cancel.
  const int stops = static_cast<int>(count) + 2;
  int focus = 0;
  SavedCursor saved;
  c.setCursorSize(25);
  const int id = c.addLayer(layer);
  LayerGuard guard(id);
  auto redraw = [&] {
    Layer* l = c.layer(id);
    if (!l) return;
    for (const auto& f : fields) f.draw(*l);
    row.draw(*l, focus >= static_cast<int>(count) ? focus - static_cast<int>(count) : -1);
    if (focus < static_cast<int>(count)) {
      const EditField& f = fields[static_cast<std::size_t>(focus)];
      c.setCursor(f.row, f.col + static_cast<int>(f.cursor - f.scroll));
      c.showCursor(true);
    } else {
      c.showCursor(false);
    }
  };
  auto cancel = [&] {
    kit::state().inputCancelled = true;
    return std::string();
  };
  auto accept = [&] {
    std::string answer = fields[0].text;
    for (std::size_t i = 1; i < count; ++i) answer += std::string(1, '\0') + fields[i].text;
    return answer;
  };
  redraw();
  for (;;) {
    if (kit::closing()) return cancel();
    const InputEvent e = c.wait();
    if (kit::closing() || isEsc(e) || rightRelease(e)) return cancel();
    if (isEnter(e)) {
      // In a box that ends in a password, Enter in a field before it goes on to the next
      // field: only Enter on the password (or on OK) accepts, so that a box is never
      // accepted before its password was typed.
      if ((style & INPUT_BOX_SECRET) != 0 && focus + 1 < static_cast<int>(count)) {
        ++focus;
        redraw();
        continue;
      }
      if (focus == static_cast<int>(count) + 1) return cancel();
      return accept();
    }
    if (isTab(e) || isScan(e, con::SC_DOWN)) {
      focus = (focus + 1) % stops;
    } else if (isBackTab(e) || isScan(e, con::SC_UP)) {
      focus = (focus + stops - 1) % stops;
    } else if (leftRelease(e)) {
      const int b = row.at(e.mouse.row, e.mouse.col);
      if (b == 0) return accept();
      if (b == 1) return cancel();
      for (std::size_t i = 0; i < count; ++i) {
        EditField& f = fields[i];
        if (e.mouse.row == f.row && e.mouse.col >= f.col && e.mouse.col < f.col + f.width) {
          focus = static_cast<int>(i);
          f.replaceOnType = false;
          f.cursor = std::min(f.text.size(), f.scroll + static_cast<std::size_t>(e.mouse.col - f.col));
        }
      }
    } else if (e.isKey() && focus < static_cast<int>(count)) {
      fields[static_cast<std::size_t>(focus)].key(e.key);
    }
    redraw();
  }
}

int ConsoleInputBoxCancel() { return kit::state().inputCancelled ? -1 : 0; }

// ---- list box ----------------------------------------------------------------------

std::string ConsoleListBox(const std::vector<std::string>& items, const std::string& prompt, const std::string& title,
                           int, int, int selected, int) {
  con::Console& c = con::current();
  if (items.empty()) return {};
  std::vector<std::string> captions;
  const std::string boxTitle = kit::splitTitle(title, captions);
  if (captions.size() < 2) captions = {"OK", "Cancel"};
  captions.resize(2);
  kit::ButtonRow row;
  row.captions = captions;

  const std::vector<std::string> promptLines = prompt.empty() ? std::vector<std::string>{} : kit::boxLines(prompt, 72);
  int inner = std::max(row.width(), static_cast<int>(TRIM(boxTitle).size()) + 2);
  for (const auto& l : promptLines) inner = std::max(inner, static_cast<int>(l.size()));
  for (const auto& item : items) inner = std::max(inner, static_cast<int>(item.size()) + 2);
  inner = std::clamp(inner, 30, 74);
  const int visible = std::min(static_cast<int>(items.size()), std::max(3, 24 - static_cast<int>(promptLines.size())));
  const int height = static_cast<int>(promptLines.size()) + (promptLines.empty() ? 0 : 1) + visible + 6;
  const int width = inner + 4;
  const int top = centredTop(height + 1);
  const int left = centredLeft(width + 2);
  Layer layer = kit::framedLayer(top, left, height, width, kit::BODY, boxTitle, kit::TITLE);
  int r = top + 2;
  for (const auto& l : promptLines) layer.write(r++, left + 2, l, kit::BODY);
  if (!promptLines.empty()) ++r;
  const int listTop = r;
  row.place(top + height - 2, left + 1, left + width - 2);

  const int n = static_cast<int>(items.size());
  int current = std::clamp(selected, 1, n) - 1;
  int first = std::clamp(current - visible / 2, 0, std::max(0, n - visible));
  SavedCursor saved;
  c.showCursor(false);
  const int id = c.addLayer(layer);
  LayerGuard guard(id);
  auto redraw = [&] {
    Layer* l = c.layer(id);
    if (!l) return;
    if (current < first) first = current;
    if (current >= first + visible) first = current - visible + 1;
    for (int i = 0; i < visible; ++i) {
      const int index = first + i;
      std::string line = index < n ? " " + items[static_cast<std::size_t>(index)] : std::string();
      l->write(listTop + i, left + 2, PADRIGHT(line, static_cast<std::size_t>(inner)), index == current ? kit::FOCUS : kit::FIELD);
    }
    // Marks on the right-hand frame when there is more above or below; the frame itself
    // where there is not.
    l->write(listTop, left + width - 1, first > 0 ? "\x18" : "\xBA", kit::BODY);
    l->write(listTop + visible - 1, left + width - 1, first + visible < n ? "\x19" : "\xBA", kit::BODY);
    row.draw(*l, -1);
  };
  auto chosen = [&] { return std::to_string(current + 1); };
  redraw();
  for (;;) {
    if (kit::closing()) return {};
    const InputEvent e = c.wait();
    if (kit::closing() || isEsc(e) || rightRelease(e)) return {};
    if (isEnter(e)) return chosen();
    if (isScan(e, con::SC_UP)) current = std::max(0, current - 1);
    else if (isScan(e, con::SC_DOWN) || isTab(e)) current = std::min(n - 1, current + 1);
    else if (isScan(e, con::SC_PGUP)) current = std::max(0, current - visible);
    else if (isScan(e, con::SC_PGDN)) current = std::min(n - 1, current + visible);
    else if (isScan(e, con::SC_HOME)) current = 0;
    else if (isScan(e, con::SC_END)) current = n - 1;
    else if (e.isMouse() && e.mouse.action == con::MouseAction::WheelUp) current = std::max(0, current - 1);
    else if (e.isMouse() && e.mouse.action == con::MouseAction::WheelDown) current = std::min(n - 1, current + 1);
    else if (leftRelease(e)) {
      const int b = row.at(e.mouse.row, e.mouse.col);
      if (b == 0) return chosen();
      if (b == 1) return {};
      const int index = first + (e.mouse.row - listTop);
      if (e.mouse.row >= listTop && e.mouse.row < listTop + visible && e.mouse.col > left && e.mouse.col < left + width - 1 &&
          index < n) {
        if (index == current) return chosen();  // a second click on the marked item
        current = index;
      }
    } else if (e.isKey() && e.key.ch > 32) {
      // The next item that starts with the letter typed.
      const int k = std::toupper(e.key.ch);
      for (int step = 1; step <= n; ++step) {
        const int index = (current + step) % n;
        const std::string t = TRIM(items[static_cast<std::size_t>(index)]);
        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == k) {
          current = index;
          break;
        }
      }
    }
    redraw();
  }
}

// ---- splash box --------------------------------------------------------------------

void SplashBoxShow(int width, int, int x, int y, const std::string& line1, const std::string& line2,
                   const std::string& line3, int, int) {
  con::Console& c = con::current();
  SplashBoxHide();
  std::vector<std::string> lines;
  for (const std::string* l : {&line1, &line2, &line3})
    for (const auto& part : kit::boxLines(*l, 72)) lines.push_back(part);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  int inner = std::max(width - 4, 10);
  for (const auto& l : lines) inner = std::max(inner, static_cast<int>(l.size()));
  inner = std::min(inner, 74);
  const int w = inner + 4;
  const int h = static_cast<int>(lines.size()) + 4;
  const bool centred = x <= 0 || x >= 32766;
  const int top = centred || y <= 0 || y >= 32766 ? centredTop(h + 1) : std::clamp(y, 1, con::ROWS - h);
  const int left = centred ? centredLeft(w + 2) : std::clamp(x, 1, con::COLS - w - 1);
  Layer layer = kit::framedLayer(top, left, h, w, kit::SPLASH, "", kit::SPLASH);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    layer.write(top + 2 + static_cast<int>(i), left + 2 + (inner - static_cast<int>(l.size())) / 2, l, kit::SPLASH);
  }
  kit::state().splashLayer = c.addLayer(layer);
  kit::state().splashLines = lines;
  c.flush();
}

void SplashBoxHide() {
  int& id = kit::state().splashLayer;
  if (id != 0) {
    con::current().removeLayer(id);
    con::current().flush();
  }
  id = 0;
}

bool SplashBoxShown() { return kit::state().splashLayer != 0 && con::current().hasLayer(kit::state().splashLayer); }

std::vector<std::string> SplashBoxLines() { return SplashBoxShown() ? kit::state().splashLines : std::vector<std::string>{}; }

}  // namespace zol
