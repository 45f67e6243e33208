#include "platform/print/print.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/files/files.h"

namespace zol::print {

namespace {

constexpr double POINTS = 72.0;  // per inch

// A landscape page is wider than tall; a portrait one keeps the measures it was given, as
// a label or an envelope may be wider than tall.
Paper oriented(Paper paper, bool landscape) {
  if (landscape && paper.width < paper.height) std::swap(paper.width, paper.height);
  return paper;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void applyFont(cairo_t* cr, const Font& font) {
  cairo_select_font_face(cr, font.family.empty() ? "DejaVu Sans" : font.family.c_str(),
                         font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Drawing is in inches; the size is in points.
  cairo_set_font_size(cr, (font.size > 0 ? font.size : 10.0) / POINTS);
  // The settings keep colours as Windows does: red in the low byte.
  const double r = (font.colour & 0xFF) / 255.0, g = ((font.colour >> 8) & 0xFF) / 255.0,
               b = ((font.colour >> 16) & 0xFF) / 255.0;
  cairo_set_source_rgb(cr, r, g, b);
}

void roundedPath(cairo_t* cr, double x1, double y1, double x2, double y2, double radius) {
  const double left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
  radius = std::clamp(radius, 0.0, std::min(right - left, bottom - top) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, right - radius, top + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, right - radius, bottom - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The font caches of cairo and fontconfig live until the program ends; they are freed
// then so that a leak check sees only real leaks.
void freeFontCachesAtExit() {
  static const bool registered = [] {
    std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

double textWidth(const Font& font, const std::string& utf8) {
  freeFontCachesAtExit();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  // Unhinted, as on a PDF page, so that the measure holds there.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  applyFont(cr, font);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return extents.x_advance;
}

Document::Document(std::string title, Paper paper, bool landscape)
    : title_(std::move(title)), paper_(oriented(paper, landscape)) {
  pages_.push_back(Page{paper_, {font_}});
}

void Document::setFont(const Font& font) {
  font_ = font;
  pages_.back().ops.emplace_back(font);
}

void Document::text(double x, double y, const std::string& utf8) { pages_.back().ops.emplace_back(Text{x, y, utf8, false}); }

void Document::centredText(double x, double y, const std::string& utf8) {
  pages_.back().ops.emplace_back(Text{x, y, utf8, true});
}

void Document::field(double x, double y, Field field) { pages_.back().ops.emplace_back(FieldOp{x, y, field}); }

void Document::line(double x1, double y1, double x2, double y2, double width) {
  pages_.back().ops.emplace_back(Line{x1, y1, x2, y2, width});
}

void Document::roundedBox(double x1, double y1, double x2, double y2, double radius, double width) {
  pages_.back().ops.emplace_back(Box{x1, y1, x2, y2, radius, width});
}

void Document::newPage() { pages_.push_back(Page{paper_, {font_}}); }

void Document::newPage(Paper paper, bool landscape) {
  paper_ = oriented(paper, landscape);
  newPage();
}

std::string Document::fieldText(int page, Field field) const {
  return std::to_string(field == Field::PageNumber ? pageOffset_ + page + 1 : pageOffset_ + pageCount());
}

std::vector<std::string> Document::pageTexts(int page) const {
  std::vector<std::string> texts;
  if (page < 0 || page >= pageCount()) return texts;
  for (const Op& op : pages_[static_cast<std::size_t>(page)].ops) {
    if (const auto* t = std::get_if<Text>(&op)) texts.push_back(t->text);
    if (const auto* f = std::get_if<FieldOp>(&op)) texts.push_back(fieldText(page, f->field));
  }
  return texts;
}

bool Document::writePdf(const std::string& path, std::string* error) const {
  freeFontCachesAtExit();
  std::string bytes;
  const Paper first = pages_.front().paper;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(appendToString, &bytes, first.width * POINTS, first.height * POINTS);
  cairo_t* cr = cairo_create(surface);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title_.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Win-ZOL*");
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    const Page& page = pages_[p];
    cairo_pdf_surface_set_size(surface, page.paper.width * POINTS, page.paper.height * POINTS);
    cairo_save(cr);
    cairo_scale(cr, POINTS, POINTS);  // from here on, inches
    Font font;
    applyFont(cr, font);
    for (const Op& op : page.ops) {
      if (const auto* f = std::get_if<Font>(&op)) {
        font = *f;
        applyFont(cr, font);
      } else if (const auto* t = std::get_if<Text>(&op)) {
        double x = t->x;
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        if (t->centred) {
          cairo_text_extents_t extents;
          cairo_text_extents(cr, t->text.c_str(), &extents);
          x -= extents.x_advance / 2;
        }
        cairo_move_to(cr, x, t->y + font.ascent);
        cairo_show_text(cr, t->text.c_str());
      } else if (const auto* fo = std::get_if<FieldOp>(&op)) {
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        cairo_move_to(cr, fo->x, fo->y + font.ascent);
        cairo_show_text(cr, fieldText(static_cast<int>(p), fo->field).c_str());
      } else if (const auto* l = std::get_if<Line>(&op)) {
        cairo_set_line_width(cr, std::max(l->width, 0.25) / POINTS);
        cairo_move_to(cr, l->x1, l->y1);
        cairo_line_to(cr, l->x2, l->y2);
        cairo_stroke(cr);
      } else if (const auto* b = std::get_if<Box>(&op)) {
        cairo_set_line_width(cr, std::max(b->width, 0.25) / POINTS);
        roundedPath(cr, b->x1, b->y1, b->x2, b->y2, b->radius);
        cairo_stroke(cr);
      }
    }
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : finished;
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("The page could not be drawn: ") + cairo_status_to_string(status);
    return false;
  }
  return fs::writeAtomic(path, bytes, error);
}

// ---- label sheets ----

namespace {

struct SheetRow {
  int type;
  const char* name;
  int across, rows;
  double width, height;  // inches
  int paper;             // 0 the Paper Size setting, 9 A4, -1 the label itself (single)
};

constexpr double MM = 1 / 25.4;

// Label sizes as their makers publish them; the grid is centred on the page.
const SheetRow SHEETS[] = {
    {1, "Avery 4010", 1, 1, 3.85, 1.0, -1},
    {2, "Avery J8183", 1, 1, 4.0, 1.5, -1},
    {3, "Avery L7162", 2, 8, 99.1 * MM, 33.8 * MM, 9},
    {4, "Avery L7163", 2, 7, 99.1 * MM, 38.1 * MM, 9},
    {5, "Avery 5663", 2, 5, 4.25, 2.0, 0},
    {6, "Avery 5161", 2, 10, 4.0, 1.0, 0},
    {7, "Avery 5162", 2, 7, 4.0, 4.0 / 3, 0},
    {8, "Avery 4602", 2, 12, 3.5, 15.0 / 16, 0},
    {9, "Avery J8159", 3, 8, 64.0 * MM, 33.8 * MM, 9},
    {10, "Avery L7160", 3, 7, 63.5 * MM, 38.1 * MM, 9},
    {11, "Avery J7161", 3, 6, 63.5 * MM, 46.5 * MM, 9},
    {12, "Avery L7157", 3, 11, 63.5 * MM, 25.3 * MM, 9},
    {13, "Avery 3421", 3, 11, 63.5 * MM, 25.6 * MM, 9},
    {14, "Avery 5160", 3, 10, 2.625, 1.0, 0},
    {15, "Herma 4464", 3, 8, 70.0 * MM, 37.0 * MM, 9},
    {16, "Envelope 6-7/16 x 3-5/8", 1, 1, 6.437, 3.625, -1},
    {17, "Envelope #10", 1, 1, 9.5, 4.125, -1},
    {18, "Envelope C6", 1, 1, 6.4, 3.5, -1},
    {19, "Custom", 2, 5, 4.0, 2.0, 0},
    {21, "Avery 5199", 2, 5, 78.0 * MM, 46.0 * MM, 0},
    {22, "Avery 3475", 3, 8, 70.0 * MM, 36.0 * MM, 0},
};

}  // namespace

LabelSheet labelSheet(int labelType, Paper paper) {
  const SheetRow* row = &SHEETS[4];
  for (const SheetRow& r : SHEETS)
    if (r.type == labelType) row = &r;
  const Paper page = row->paper < 0 ? Paper{row->width, row->height} : row->paper == 9 ? A4 : paper;
  return centredSheet(row->name, page, row->across, row->rows, row->width, row->height);
}

LabelSheet centredSheet(std::string name, Paper paper, int across, int rows, double labelWidth, double labelHeight) {
  LabelSheet sheet;
  sheet.name = std::move(name);
  sheet.paper = paper;
  sheet.across = std::max(1, across);
  sheet.rows = std::max(1, rows);
  sheet.labelWidth = labelWidth;
  sheet.labelHeight = labelHeight;
  if (sheet.single()) {
    sheet.labelWidth = sheet.pitchX = paper.width;
    sheet.labelHeight = sheet.pitchY = paper.height;
    return sheet;
  }
  // Columns are spaced by the gap left over (at most 1/8 inch), rows touch.
  const double spare = sheet.paper.width - sheet.across * sheet.labelWidth;
  const double gap = sheet.across > 1 ? std::clamp(spare / (sheet.across + 1), 0.0, 0.125) : 0.0;
  sheet.pitchX = sheet.labelWidth + gap;
  sheet.pitchY = sheet.labelHeight;
  sheet.left = std::max(0.0, (sheet.paper.width - sheet.across * sheet.labelWidth - (sheet.across - 1) * gap) / 2);
  sheet.top = std::max(0.0, (sheet.paper.height - sheet.rows * sheet.labelHeight) / 2);
  return sheet;
}

LabelWriter::LabelWriter(Document& document, LabelSheet sheet) : document_(document), sheet_(std::move(sheet)) {}

double LabelWriter::lineStep(double fontSize) const { return fontSize * 1.2 / POINTS; }

int LabelWriter::linesPerLabel(double fontSize) const {
  const double usable = sheet_.labelHeight - 0.1;
  return std::max(1, static_cast<int>(usable / lineStep(fontSize)));
}

void LabelWriter::select(int position) {
  position_ = std::clamp(position, 1, sheet_.perSheet());
  nextLine_ = 1;
  touched_ = false;
}

void LabelWriter::next() {
  nextLine_ = 1;
  touched_ = false;
  if (position_ < sheet_.perSheet()) {
    ++position_;
    return;
  }
  position_ = 1;
  document_.newPage(sheet_.paper, false);
}

void LabelWriter::writeLine(int lineNumber, const std::string& utf8, const Font& font) {
  if (!touched_) {
    touched_ = true;
    ++used_;
  }
  const int index = position_ - 1;
  const int column = index / sheet_.rows, row = index % sheet_.rows;
  const double x = sheet_.left + column * sheet_.pitchX + 0.1;
  const double top = sheet_.top + row * sheet_.pitchY + 0.05;
  if (document_.font().family != font.family || document_.font().size != font.size ||
      document_.font().bold != font.bold || document_.font().italic != font.italic ||
      document_.font().colour != font.colour)
    document_.setFont(font);
  // Lines are spaced by the label's base size so that a smaller line does not shift
  // the lines under it.
  const double step = sheet_.labelHeight / (linesPerLabel(10.0) + 0.5);
  document_.text(x, top + step * (lineNumber - 1), utf8);
  nextLine_ = lineNumber + 1;
}

void LabelWriter::write(const std::string& utf8, const Font& font) { writeLine(nextLine_, utf8, font); }

// ---- CUPS ----

namespace {

// The scheduler did not answer: CUPS then reports "service unavailable" with whatever
// error number its last socket call left ("Bad file descriptor"), which tells nothing.
bool schedulerDown() { return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE; }

std::string schedulerDownText() { return std::string("no print service (CUPS) answers at ") + cupsServer(); }

std::string lastCupsError() { return schedulerDown() ? schedulerDownText() : cupsLastErrorString(); }

// Why a destination was not found: the scheduler's silence, or a name it does not have.
std::string unknownPrinter(const std::string& destination) {
  return schedulerDown() ? "The printer " + destination + " cannot be reached: " + schedulerDownText() + "."
                         : "The printer " + destination + " is not known to CUPS.";
}

}  // namespace

std::vector<std::string> printers(std::string* error) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string name = dests[i].name;
    if (dests[i].instance) name += std::string("/") + dests[i].instance;
    if (dests[i].is_default)
      names.insert(names.begin(), name);
    else
      names.push_back(name);
  }
  cupsFreeDests(count, dests);
  if (names.empty() && error && cupsLastError() > IPP_STATUS_OK_CONFLICTING) *error = lastCupsError();
  return names;
}

namespace {

// The destination of a name ("printer" or "printer/instance") with its list, freed when
// it goes.
struct Destination {
  explicit Destination(const std::string& destination) {
    std::string name = destination, instance;
    if (const auto slash = name.find('/'); slash != std::string::npos) {
      instance = name.substr(slash + 1);
      name.resize(slash);
    }
    count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    dest = cupsGetDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
    if (dest) info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  }
  ~Destination() {
    if (info) cupsFreeDestInfo(info);
    cupsFreeDests(count, dests);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  cups_dest_t* dests = nullptr;
  int count = 0;
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
};

constexpr double HUNDREDTHS_OF_MM = 2540.0;  // per inch

}  // namespace

std::vector<Media> printerMedia(const std::string& destination, std::string* error) {
  std::vector<Media> media;
  Destination d(destination);
  if (!d.dest || !d.info) {
    if (error)
      *error = d.dest ? std::string("CUPS gives no details of the printer ") + destination + ": " + lastCupsError()
                      : unknownPrinter(destination);
    return media;
  }
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size{};
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, d.dest, d.info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    Media m;
    m.number = i + 1;
    if (const char* local = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA_FLAGS_DEFAULT, &size))
      m.name = local;
    if (m.name.empty()) m.name = size.media;
    m.size = Paper{size.width / HUNDREDTHS_OF_MM, size.length / HUNDREDTHS_OF_MM};
    media.push_back(std::move(m));
  }
  if (media.empty() && error) *error = "The printer " + destination + " lists no paper.";
  return media;
}

int printerResolution(const std::string& destination) {
  constexpr int FALLBACK = 300;
  Destination d(destination);
  if (!d.dest || !d.info) return FALLBACK;
  for (const char* name : {"printer-resolution", "pwg-raster-document-resolution"}) {
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, name);
    if (!attr && std::string(name) == "printer-resolution")
      attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d.dest, d.info, name);
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION) continue;
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int xres = ippGetResolution(attr, 0, &yres, &units);
    const int dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(xres * 2.54)) : xres;
    if (dpi >= 50 && dpi <= 4800) return dpi;
  }
  return FALLBACK;
}

bool sendToPrinter(const std::string& destination, const std::string& pdfPath, const std::string& title,
                   std::string* error) {
  std::string name = destination, instance;
  if (const auto slash = name.find('/'); slash != std::string::npos) {
    instance = name.substr(slash + 1);
    name.resize(slash);
  }
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cups_dest_t* dest = cupsGetDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
  if (!dest) {
    if (error) *error = unknownPrinter(destination);
    cupsFreeDests(count, dests);
    return false;
  }
  cups_option_t* options = nullptr;
  int optionCount = 0;
  for (int i = 0; i < dest->num_options; ++i)
    optionCount = cupsAddOption(dest->options[i].name, dest->options[i].value, optionCount, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), pdfPath.c_str(), title.c_str(), optionCount, options);
  cupsFreeOptions(optionCount, options);
  cupsFreeDests(count, dests);
  if (job <= 0) {
    if (error) *error = std::string("CUPS did not take the job: ") + lastCupsError();
    return false;
  }
  return true;
}

}  // namespace zol::print
