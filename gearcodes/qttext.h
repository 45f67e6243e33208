// EQUIPMENT.INI's bytes as the window shows them and back. Texts are written as UTF-8;
// a file from elsewhere that is not UTF-8 shows as Latin-1, and what the operator leaves
// unchanged keeps its bytes (the window remembers them).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <string>
#include <string_view>

namespace zol::gearcodes {

inline QString fromFile(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// At most `maxBytes` bytes of UTF-8, cut before a character that would not fit whole.
inline std::string toFile(const QString& text, std::size_t maxBytes = std::string::npos) {
  QByteArray bytes = text.toUtf8();
  if (static_cast<std::size_t>(bytes.size()) > maxBytes) {
    qsizetype keep = static_cast<qsizetype>(maxBytes);
    while (keep > 0 && (static_cast<unsigned char>(bytes[keep]) & 0xC0) == 0x80) --keep;
    bytes.truncate(keep);
  }
  return bytes.toStdString();
}

}  // namespace zol::gearcodes
