#include "common/qso_record.h"
#include "common/basic.h"

#include <gtest/gtest.h>

using namespace zol;

namespace {
// Every field filled to its width: digits for the numbers, CP850 letters in the texts.
QsoRecord fullRecord() {
  QsoRecord r;
  for (int f = 0; f < qso::recordEnd; ++f) {
    auto field = static_cast<qso::Field>(f);
    std::string text;
    for (std::size_t i = 0; i < qso::width(field); ++i) text += static_cast<char>('A' + (f + i) % 26);
    r.set(field, text);
  }
  r.set(qso::name, "M\x81LLER J\x94RG \xF8 \x8E\x99\x9A ABCDEFGHIJKLM");  // umlauts, degree sign
  r.set(qso::qsoDate, "20261214");
  return r;
}
}  // namespace

TEST(QsoRecord, LayoutCoversTheRecordWithoutGaps) {
  std::size_t next = 0;
  for (const auto& l : qso::LAYOUT) {
    EXPECT_EQ(l.offset, next);
    next = l.offset + l.width;
  }
  EXPECT_EQ(next, QsoRecord::SIZE);
}

TEST(QsoRecord, FullRecordRoundTripsByteForByte) {
  QsoRecord r = fullRecord();
  std::string image = r.write();
  ASSERT_EQ(image.size(), 292u);
  EXPECT_EQ(image.substr(290), "\r\n");
  EXPECT_EQ(image.substr(0, 8), "20261214");
  EXPECT_EQ(image.substr(32, 25), "M\x81LLER J\x94RG \xF8 \x8E\x99\x9A ABCDEFG");
  QsoRecord back = QsoRecord::read(image);
  EXPECT_EQ(back, r);
  EXPECT_EQ(back.write(), image);
  for (int f = 0; f < qso::recordEnd; ++f)
    EXPECT_EQ(back.raw(static_cast<qso::Field>(f)), r.raw(static_cast<qso::Field>(f))) << f;
  // An image copied as it stands is what the record read from it writes: a short one
  // padded, a damaged record end made CR LF again.
  std::string damaged = image;
  damaged.replace(290, 2, "x ");
  for (const std::string& stored : {image, damaged, image.substr(0, 100)}) {
    std::string copied = "before";
    QsoRecord::appendImage(stored, copied);
    EXPECT_EQ(copied, "before" + QsoRecord::read(stored).write());
  }
}

TEST(QsoRecord, FieldsAreCutPaddedAndTrimmed) {
  QsoRecord r;
  r.set(qso::callsign, "VERYLONGCALLSIGN/P");
  EXPECT_EQ(r.raw(qso::callsign), "VERYLONGCALL");
  r.set(qso::state, "CA");
  EXPECT_EQ(r.raw(qso::state), "CA   ");
  EXPECT_EQ(r.get(qso::state), "CA");
  r.set(qso::frequency, " 14.025");
  EXPECT_DOUBLE_EQ(r.number(qso::frequency), 14.025);
  r.setFullMode("OLIVI");
  EXPECT_EQ(r.raw(qso::mode), "OLIV");
  EXPECT_EQ(r.raw(qso::modeExt), "I");
  EXPECT_EQ(r.fullMode(), "OLIVI");
  r.setFullMode("CW");
  EXPECT_EQ(r.fullMode(), "CW");
  EXPECT_EQ(r.raw(qso::modeExt), " ");
}

TEST(QsoRecord, NoteNumberDeletedMarkAndTheReservedByte) {
  QsoRecord r;
  for (const char* none : {"0", "", "-5", "abc"}) {
    r.set(qso::noteNumber, none);
    EXPECT_EQ(r.noteRecordNumber(), 0) << none;
  }
  r.set(qso::noteNumber, "17");
  EXPECT_EQ(r.noteRecordNumber(), 17);
  EXPECT_FALSE(r.isDeleted());
  r.setDeleted(true);
  EXPECT_TRUE(r.isDeleted());
  EXPECT_EQ(r.write()[289], '*');
  // Another program may leave anything in byte 133: it survives untouched.
  std::string image = QsoRecord().write();
  image[133] = '\x07';
  EXPECT_EQ(QsoRecord::read(image).write()[133], '\x07');
  // A short image is padded; the record end is always CR LF.
  EXPECT_EQ(QsoRecord::read("20260101").write().substr(290), "\r\n");
}

TEST(NoteRecord, SixLinesOfEighty) {
  NoteRecord n;
  n.setLine(1, "first");
  n.setLine(6, std::string(100, 'x'));
  n.setLine(7, "ignored");
  EXPECT_EQ(n.line(1).substr(0, 6), "first ");
  EXPECT_EQ(n.line(6), std::string(80, 'x'));
  std::string image = n.write();
  ASSERT_EQ(image.size(), 480u);
  EXPECT_EQ(NoteRecord::read(image), n);
  EXPECT_EQ(image.find('\n'), std::string::npos);
}

TEST(QsoRecord, FieldNumbersNameTheFieldsTheirCaptionsSay) {
  struct Case { int number; const char* caption; qso::Field field; qso::Field second; };
  const Case cases[] = {
      {1, "CALLSIGN", qso::callsign, qso::FIELD_COUNT},  {3, "DATE/TIME", qso::qsoDate, qso::timeOn},
      {5, "MODE", qso::mode, qso::modeExt},              {9, "CITY", qso::qth, qso::FIELD_COUNT},
      {14, "QSL VIA", qso::qslVia, qso::FIELD_COUNT},    {15, "TRACK", qso::trackField, qso::FIELD_COUNT},
      {18, "TEN-TEN", qso::tenTen, qso::FIELD_COUNT},    {22, "WPX", qso::wpxPrefix, qso::FIELD_COUNT},
      {24, "OPERATOR", qso::operatorCall, qso::FIELD_COUNT}, {25, "DXCC", qso::dxccPrefix, qso::FIELD_COUNT},
      {27, "LOTW RCVD", qso::lotwRcvd, qso::FIELD_COUNT}};
  for (const Case& c : cases) {
    const qso::NumberedField* f = qso::numberedField(c.number);
    ASSERT_NE(f, nullptr) << c.number;
    EXPECT_EQ(XFIELD(c.number), c.caption);
    EXPECT_EQ(f->field, c.field) << c.number;
    EXPECT_EQ(f->second, c.second) << c.number;
    EXPECT_FALSE(f->noteText);
  }
  EXPECT_TRUE(qso::numberedField(qso::Number::noteText).noteText);
  EXPECT_EQ(XFIELD(17), "NOTES");
  EXPECT_EQ(qso::numberedField(0), nullptr);
  EXPECT_EQ(qso::numberedField(28), nullptr);
  // No record field is named by two numbers.
  std::array<int, qso::FIELD_COUNT> named{};
  for (int n = qso::FIRST_NUMBER; n <= qso::LAST_NUMBER; ++n) {
    const qso::NumberedField* f = qso::numberedField(n);
    if (f->field != qso::FIELD_COUNT) ++named[f->field];
    if (f->second != qso::FIELD_COUNT) ++named[f->second];
  }
  for (int count : named) EXPECT_LE(count, 1);
}
