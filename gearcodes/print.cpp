// The printed list of equipment codes: an A4 PDF file written by Qt's PDF writer into
// the Output folder, which then goes where every printout of the suite goes.
#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "gearcodes/equipment.h"
#include "gearcodes/qttext.h"
#include "platform/files/files.h"

namespace zol::gearcodes {

namespace {

QString qt(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A text as the list shows it: "[blank]" for an empty one.
QString printedText(const std::string& s) { return TRIM(s).empty() ? QString(BLANK_TEXT) : fromFile(s); }

class ListPainter {
 public:
  explicit ListPainter(QPdfWriter& writer)
      : writer_(writer), painter_(&writer), width_(writer.width()), height_(writer.height()) {
    body_ = QFont("Arial", 10);
    bold_ = QFont("Arial", 10, QFont::Bold);
    heading_ = QFont("Arial", 16, QFont::Bold);
  }

  void heading(const QString& text) {
    line(text, heading_);
    y_ += gap();
    painter_.setPen(QPen(Qt::black, writer_.resolution() / 72.0));
    painter_.drawLine(0, y_, width_, y_);
    y_ += 2 * gap();
  }

  // A text over the page's width, broken into lines where it is too long.
  void line(const QString& text, const QFont& font, int indent = 0) {
    painter_.setFont(font);
    const QRect area(indent, y_, width_ - indent, height_);
    QRect used;
    painter_.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text, &used);
    y_ += std::max(used.height(), QFontMetrics(font, &writer_).lineSpacing());
  }

  int measure(const QString& text, const QFont& font, int indent = 0) {
    const QFontMetrics metrics(font, &writer_);
    const QRect used = metrics.boundingRect(QRect(0, 0, width_ - indent, height_), Qt::TextWordWrap, text);
    return std::max(used.height(), metrics.lineSpacing());
  }

  // A new page, with the heading of a continued list, when `needed` does not fit.
  void room(int needed) {
    if (y_ + needed <= height_) return;
    writer_.newPage();
    y_ = 0;
    heading("Win-ZOL* EQUIPMENT CODES (continued listing)");
  }

  int gap() const { return QFontMetrics(body_, &writer_).lineSpacing() / 2; }
  void skip(int amount) { y_ += amount; }

  const QFont& body() const { return body_; }
  const QFont& bold() const { return bold_; }

 private:
  QPdfWriter& writer_;
  QPainter painter_;
  int width_, height_;
  int y_ = 0;
  QFont body_, bold_, heading_;
};

}  // namespace

bool PRINTEQUIPMENT(const std::vector<EquipmentCode>& codes, std::string& pdfPath, std::string* error) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(qt(PRINT_JOB_TITLE));
    writer.setCreator(qt(std::string("GearCodes v. ") + GEARCODES_VERSION));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    ListPainter page(writer);
    page.heading("Win-ZOL* EQUIPMENT CODES");
    page.line(qt(codeCountLine(codes.size())), page.body());
    const double now = NOW();
    page.line(qt("Printed at " + TIMEFORMAT(SERIALTOTIME(now)) + " on " + DATEFORMAT(SERIALTODATE(now), 5) +
                 " by GearCodes v. " + GEARCODES_VERSION + ". " + codeCountLine(codes.size())),
              page.body());
    page.skip(2 * page.gap());
    const int indent = page.measure("MMMM", page.body());
    for (const EquipmentCode& c : codes) {
      const QString lines[] = {"Rig: " + printedText(c.rig), "Ant: " + printedText(c.antenna),
                               "Comment: " + printedText(c.comment)};
      int needed = page.measure(fromFile(c.code), page.bold()) + page.gap();
      for (const QString& text : lines) needed += page.measure(text, page.body(), indent);
      page.room(needed);
      page.line(fromFile(c.code), page.bold());
      for (const QString& text : lines) page.line(text, page.body(), indent);
      page.skip(page.gap());
    }
    page.room(page.measure("-", page.body()));
    page.line("-----  END OF REPORT  -----", page.body());
  }
  std::string why;
  if (!fs::makeDirectories(outputFolder(), &why)) {
    if (error) *error = why;
    return false;
  }
  pdfPath = outputFolder() + "EQUIPMENT.PDF";
  if (!fs::writeAtomic(pdfPath, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error))
    return false;
  return true;
}

}  // namespace zol::gearcodes
