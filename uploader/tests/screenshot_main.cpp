// Saves what an X display shows, once a window is on it: the screenshot test runs
// LogSender under Xvfb and this beside it. Arguments: the PNG file to write.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {

// The display shows more than its empty background.
bool showsSomething(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4)
      if (image.pixel(x, y) != background) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QPixmap shot;
  for (int tries = 0; tries < 100; ++tries) {
    shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (showsSomething(shot.toImage())) {
      QTest::qWait(500);  // let the window finish drawing
      shot = QGuiApplication::primaryScreen()->grabWindow(0);
      return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 3;
    }
    QTest::qWait(100);
  }
  return 4;
}
