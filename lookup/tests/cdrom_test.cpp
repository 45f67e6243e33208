// The CD-ROM callbooks: the Radio Amateur Callbook's coded records, the QRZ CD-ROM's
// fields and SAM's lines, read within their buffers, and each library's not-found path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/basic.h"
#include "lookup/outside.h"
#include "lookup/state.h"
#include "lookup/tests/lookup_fixture.h"
#include "platform/files/files.h"

namespace zol::lookup {
namespace {

// A RAC record: a leading character, then each field followed by its code.
std::string racRecord(const std::vector<std::pair<std::string, int>>& fields) {
  std::string text = " ";
  for (const auto& [value, code] : fields) text += value + static_cast<char>(code);
  return text + '\0';
}

TEST(RacRecord, TheNameFieldGivesNameAndStreet) {
  RacRecord r = readRacRecord(racRecord({{"Quill, Avery B, 12 Elm St", 3}, {"Hartford", 5}, {"CT", 7}}));
  EXPECT_EQ(r.nameText, "Quill");
  EXPECT_EQ(r.streetText, "Avery B");
  EXPECT_EQ(r.city, "Hartford");
  r = readRacRecord(racRecord({{"Quill, Avery", 3}}));
  EXPECT_EQ(r.nameText, "Quill");
  EXPECT_EQ(r.streetText, "");
  // Class B takes the street from the third part of the name field.
  r = readRacRecord(racRecord({{"Quill, Avery, 12 Elm St, Apt 4", 3}, {"B", 8}}));
  EXPECT_EQ(r.streetText, "12 Elm St");
}

TEST(RacRecord, PositionBirthYearAndCounty) {
  const RacRecord r =
      readRacRecord(racRecord({{"072.68", 11}, {"041.76", 12}, {"Hartford", 14}, {"1961", 16}, {"x", 9}}));
  EXPECT_EQ(r.longitude, "-72.68");
  EXPECT_EQ(r.latitude, "41.76");
  EXPECT_EQ(r.county, "Hartford");
  EXPECT_EQ(r.birthYear, "61");
}

TEST(RacRecord, AFullBufferWithoutAnEndIsReadWithinItsRoom) {
  // 500 bytes and no NUL: the scan stops at the buffer's end, the field after the last
  // code is left out.
  std::string buffer = racRecord({{"Quill", 3}, {std::string(480, 'x'), 5}});
  buffer.pop_back();
  buffer.resize(500, 'y');
  const RacRecord r = readRacRecord(buffer + "Z\x05");  // what lies beyond is never read
  EXPECT_EQ(r.nameText, "Quill");
  EXPECT_EQ(r.city, std::string(480, 'x'));
  // A code in the first two places ends no field; a short record gives empty fields.
  EXPECT_EQ(readRacRecord(std::string("\x03\x03", 2)).nameText, "");
  EXPECT_EQ(readRacRecord("").city, "");
}

TEST(SamRecord, LinesEndedByCr) {
  SamRecord r = readSamRecord("N0CALL Born: 1961 Class: E\rAvery Quill \r12 Elm St\rHartford, CT 06101\r");
  EXPECT_EQ(r.birthYear, "19");
  EXPECT_EQ(r.licenceClass, "E");
  EXPECT_EQ(r.name, "Avery Quill");
  EXPECT_EQ(r.line3, "12 Elm St");
  EXPECT_EQ(r.line4, "Hartford, CT 06101");
  EXPECT_EQ(r.city, "Hartford");
  EXPECT_EQ(r.state, "CT ");
  // Fewer than four line ends: no city or state.
  r = readSamRecord("N0CALL Born:\r\rAvery Quill\r12 Elm St");
  EXPECT_EQ(r.birthYear, "");
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.city, "");
  EXPECT_EQ(r.state, "");
  EXPECT_FALSE(r.hasLine4);
}

class CdRom : public testing::LookupTest {
 protected:
  void useSource(CallbookSource source) {
    callbook.CallbookSourceFlags.fill(0);
    callbook.CallbookSourceFlags[source] = -1;
    callbook.CallbookDrive = "D:\\";
    fs::setDriveRoot('D', folder / "cdrom/");
    callbook.RacLibrary = FAKE_RAC_LIBRARY;
    callbook.QrzCdLibrary = FAKE_QRZCD_LIBRARY;
    callbook.SamLibrary = FAKE_SAM_LIBRARY;
  }
};

TEST_F(CdRom, RacFindsTheDatabaseInItsFolderAndReadsARecord) {
  useSource(SOURCE_RAC);
  folder.write("cdrom/RAC/RACDB", "0");
  folder.write("cdrom/RAC/n0call.rec", racRecord({{"Quill, Avery B, 12 Elm St", 3}, {"Hartford", 5}, {"06101", 6},
                                                  {"CT", 7}, {"072.68", 11}, {"041.76", 12}}));
  lookUp("N0CALL");
  EXPECT_EQ(state.racPath, "D:\\RAC\\");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.name, "Quill");
  EXPECT_EQ(result.grid, "FN31PS");
  EXPECT_EQ(result.addressLines[3], PADRIGHT("Hartford, CT 06101", 35));
  lookUp("N0NONE");  // 1101: a silent miss
  EXPECT_EQ(result.found, 0);
  EXPECT_TRUE(prompts.errors.empty());
  // Half a position: no grid, and the last whole position stays as it was.
  folder.write("cdrom/RAC/n1half.rec", racRecord({{"Stone", 3}, {"033.10", 12}}));
  lookUp("N1HALF");
  EXPECT_EQ(result.grid, "");
  EXPECT_EQ(result.latitude, "41.76");
  EXPECT_EQ(result.longitude, "-72.68");
}

TEST_F(CdRom, RacForeignAddressOfSixParts) {
  useSource(SOURCE_RAC);
  folder.write("cdrom/RACDB", "0");
  folder.write("cdrom/dl0abc.rec", racRecord({{"J. Mueller, Hauptstr. 1, Koeln, NRW, Germany, 50667", 7}}));
  lookUp("DL0ABC");
  EXPECT_EQ(result.state, "");
  EXPECT_EQ(result.grid, "");  // no position in the record
  EXPECT_EQ(result.addressLines[0], PADRIGHT("J. Mueller", 35));  // the driver leaves it alone
  EXPECT_EQ(result.addressLines[1], PADRIGHT("Hauptstr. 1", 35));
  EXPECT_EQ(result.addressLines[2], PADRIGHT("NRW", 35));
  EXPECT_EQ(result.addressLines[3], PADRIGHT("Koeln 50667", 35));
}

TEST_F(CdRom, RacBoxesOfAFailedCheck) {
  useSource(SOURCE_RAC);
  folder.write("cdrom/Program Files/Radio Amateur Callbook/RACDB", "21");  // the last folder tried says so
  lookUp("N0CALL");
  callbook.CallbookDrive = "E:\\";  // another drive, no library answer at all
  callbook.RacLibrary.clear();
  lookUp("N0CALL");
  ASSERT_EQ(prompts.errors.size(), 2u);
  EXPECT_EQ(prompts.errors[0], "Check Callsign Database Drive Letter setting.");
  EXPECT_EQ(prompts.errors[1], "ERROR 2 - Radio Amateur Callbook NOT FOUND on \\n E:\\Program Files\\Radio Amateur Callbook\\");
}

TEST_F(CdRom, QrzCdTriesTheSecondProgramFolderAndBoundsItsFields) {
  useSource(SOURCE_QRZ);
  const std::string second = "cdrom/Program Files (x86)/QRZ Ham Radio/callbk/";
  folder.write(second + "CALLBK.DB", "");
  folder.write(second + "N0CALL.rec", "100=Avery Quill\n8=12 Elm St\n9=Hartford\n10=CT\n11=06101\n12=E\nlength 9=99999\n");
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.name, "Avery Quill");
  EXPECT_EQ(result.city.size(), outside::QRZ_BUFFER);  // the length the library claimed is cut to its buffer
  EXPECT_TRUE(prompts.errors.empty());
  folder.write(second + "INUSE", "");
  state.qrzReady = false;
  lookUp("N0CALL");
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"QRZDLL is in use by another application."});
}

TEST_F(CdRom, QrzCdWithoutADatabaseNamesTheSecondFolder) {
  useSource(SOURCE_QRZ);
  lookUp("N0CALL");
  EXPECT_EQ(prompts.errors,
            std::vector<std::string>{"QRZ Database not found in folder \\nD:\\Program Files (x86)\\QRZ Ham Radio\\callbk"});
}

TEST_F(CdRom, SamWritesNoCountryLine) {
  useSource(SOURCE_SAM);
  lookup::callbook.AddressLabelCountry = -1;
  ::setenv("ZOL_FAKE_SAM", (folder / "sam").c_str(), 1);
  folder.write("sam/N0CALL.rec", "N0CALL Born: 1961 Class: E\rAvery Quill\r12 Elm St\rHartford, CT 06101\r");
  lookUp("N0CALL");
  ::unsetenv("ZOL_FAKE_SAM");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.city, "Hartford");
  EXPECT_EQ(result.addressLines[4], std::string(35, '\0'));
  EXPECT_EQ(text(6, 30, 19), "\xC4\xC4\xC4 QTH from CD \xC4\xC4\xC4");
}

// SAM chosen without its library: told once, and each call counts as not looked up
// rather than as missing from the callbook.
TEST_F(CdRom, SamWithoutItsLibraryIsToldOnce) {
  useSource(SOURCE_SAM);
  callbook.SamLibrary.clear();
  for (const char* call : {"N0CALL", "DL0ABC"}) {
    lookUp(call);
    EXPECT_EQ(result.found, 0);
    EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
  }
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].substr(0, 39), "SAM callbook not found: its library is ");
}

}  // namespace
}  // namespace zol::lookup
