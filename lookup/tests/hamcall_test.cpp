// HamCall: its field-coded records, the CD-ROM through its library (a fake built here)
// and the online look-up against the fake callbook.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/basic.h"
#include "lookup/tests/lookup_fixture.h"
#include "platform/files/files.h"

namespace zol::lookup {
namespace {

// A record from its fields: each mark code followed by its text.
std::string record(const std::vector<std::pair<int, std::string>>& fields) {
  std::string text;
  for (const auto& [code, value] : fields) text += static_cast<char>(code) + value;
  return text;
}

class HamCall : public testing::LookupTest {
 protected:
  void useCd() {
    callbook.CallbookSourceFlags.fill(0);
    callbook.CallbookSourceFlags[SOURCE_HAMCALL] = -1;
    callbook.CallbookDrive = "D:\\";
    callbook.HamCallCdLibrary = FAKE_HAMCALLCD_LIBRARY;
    fs::setDriveRoot('D', folder / "cdrom/");
    folder.write("cdrom/HAM0/.keep", "");
  }
  void onCd(const std::string& call, const std::string& text) { folder.write("cdrom/HAM0/" + call + ".rec", text); }
};

TEST_F(HamCall, TheMarksSayWhatEachFieldHolds) {
  const std::string text = record({{182, "Extra"}, {184, "Avery"}, {185, "Q"}, {186, "Quill"}, {188, "12 Elm St"},
                                   {191, "Hartford"}, {192, "ct "}, {193, "06101"}, {194, "1961"}, {198, "Hartford"},
                                   {202, "FN31prxx"}, {209, "United States*"}, {187, "ignored"}});
  PARSEHAMCALLRECORD(text);
  EXPECT_EQ(result.licenceClass, "E");
  EXPECT_EQ(result.name, "Avery Quill");  // the initial only on labels
  EXPECT_EQ(result.city, "Hartford");
  EXPECT_EQ(result.state, "CT");
  EXPECT_EQ(result.birthYear, "61");
  EXPECT_EQ(result.county, "Hartford");
  EXPECT_EQ(result.grid, "FN31pr");
  EXPECT_EQ(result.addressLines[3], PADRIGHT("Hartford, CT 06101", 35));
  EXPECT_EQ(result.addressLines[4], PADRIGHT("United States", 35));

  state.labelMode = true;
  PARSEHAMCALLRECORD(text);
  EXPECT_EQ(result.name, "Avery Q. Quill");
  EXPECT_EQ(result.addressLines[1], PADRIGHT("Avery Q. Quill", 35));
  // A state of more than two letters stays only on labels.
  PARSEHAMCALLRECORD(record({{186, "Quill"}, {192, "Conn"}}));
  EXPECT_EQ(result.state, "CONN");
  state.labelMode = false;
  PARSEHAMCALLRECORD(record({{186, "Quill"}, {192, "Conn"}}));
  EXPECT_EQ(result.state, "");
}

TEST_F(HamCall, LineEndsAndControlCharactersNeverReachTheFields) {
  PARSEHAMCALLRECORD(record({{184, "Avery\r\n"}, {186, "Qu\x01ill"}, {188, "12 Elm\r\nSt"}, {191, "Hartford\r\n"},
                             {192, "CT\r\n"}, {193, "06101"}}));
  EXPECT_EQ(result.name, "Avery Qu ill");
  EXPECT_EQ(result.city, "Hartford");
  EXPECT_EQ(result.state, "CT");
  EXPECT_EQ(result.addressLines[2], PADRIGHT("12 Elm  St", 35));
  EXPECT_EQ(result.addressLines[3], PADRIGHT("Hartford, CT 06101", 35));
  // The character that ends the country field goes, a line end as well as any other.
  for (const std::string& country : {std::string("United States\r"), std::string("United States\r\n"),
                                     std::string("United States*")}) {
    PARSEHAMCALLRECORD(record({{209, country}, {186, "Quill"}}));
    EXPECT_EQ(result.addressLines[4], PADRIGHT("United States", 35)) << country.size();
  }
}

TEST_F(HamCall, TheLastFieldKeepsItsCharacters) {
  // The country field drops its own last character, and no more when it comes last; the
  // line end that closes a reply is no part of the last field.
  struct Case {
    std::string text, name, country;
  };
  const Case cases[] = {
      {record({{186, "Quill"}, {209, "Germany*"}}), "Quill", "Germany"},
      {record({{209, "Germany*"}, {186, "Quill"}}) + "\r\n", "Quill", "Germany"},
      {record({{186, "Quill"}, {209, "United States"}}) + "\r\n", "Quill", "United States"},
      {record({{186, "Quill"}, {209, "United States*"}}) + "\n  ", "Quill", "United States"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PARSEHAMCALLRECORD(c.text);
    EXPECT_EQ(result.name, c.name);
    EXPECT_EQ(result.addressLines[4], PADRIGHT(c.country, 35));
  }
  // A record of nothing but marks, or none, gives empty fields.
  PARSEHAMCALLRECORD(std::string("\xba\xd1", 2));
  EXPECT_EQ(result.name, "");
  PARSEHAMCALLRECORD("");
  EXPECT_EQ(result.name, "");
}

// Whatever closes an online reply (CR LF, a single LF or CR, a tab, a blank, or nothing
// at all), every field that comes last keeps its whole value: the line end is no part of
// it, and the country, which drops the one character that closes it, takes the end of the
// reply for that character where nothing else closes it.
TEST_F(HamCall, EveryLastFieldKeepsItsValueWhateverLineEndClosesTheReply) {
  struct Field {
    int code;
    std::string text;
    std::function<std::string()> read;
    std::string value;
  };
  const std::vector<Field> fields = {
      {182, "Extra", [] { return result.licenceClass; }, "E"},
      {186, "Quill", [] { return result.name; }, "Avery Quill"},
      {188, "12 Elm St", [] { return result.addressLines[2]; }, PADRIGHT("12 Elm St", 35)},
      {191, "Hartford", [] { return result.city; }, "Hartford"},
      {192, "CT", [] { return result.state; }, "CT"},
      {193, "06101", [] { return result.addressLines[3]; }, PADRIGHT("06101", 35)},
      {194, "1961", [] { return result.birthYear; }, "61"},
      {198, "Hartford", [] { return result.county; }, "Hartford"},
      {202, "FN31pr", [] { return result.grid; }, "FN31pr"},
      {209, "United States", [] { return result.addressLines[4]; }, PADRIGHT("United States", 35)},
      {209, "United States*", [] { return result.addressLines[4]; }, PADRIGHT("United States", 35)},
      {209, "Per\xA3", [] { return result.addressLines[4]; }, PADRIGHT("Per\xA3", 35)},  // an accented last letter
  };
  for (const Field& f : fields) {
    for (const char* lineEnd : {"\r\n", "\n", "\r", "\t", " ", ""}) {
      SCOPED_TRACE(std::to_string(f.code) + " " + f.text + " " + std::to_string(std::string(lineEnd).size()));
      const std::vector<std::pair<int, std::string>> before = {{184, "Avery"}, {f.code == 186 ? 187 : 186, "Quill"}};
      auto all = before;
      all.push_back({f.code, f.text});
      result = CallbookResult{};  // as a look-up starts
      PARSEHAMCALLRECORD(record(all) + lineEnd);
      EXPECT_EQ(f.read(), f.value);
    }
  }
  // Without a line end the country still drops the character that closes it, and only it.
  PARSEHAMCALLRECORD(record({{186, "Quill"}, {209, "United States*"}}));
  EXPECT_EQ(result.addressLines[4], PADRIGHT("United States", 35));
  PARSEHAMCALLRECORD(record({{186, "Quill"}, {209, "United States* "}}));
  EXPECT_EQ(result.addressLines[4], PADRIGHT("United States", 35));
}

// On the CD-ROM the record ends in the library's buffer (blanks and a NUL after it): a
// country that comes last keeps all its letters; one before another field still loses the
// character that closes it.
TEST_F(HamCall, TheCdsLastCountryKeepsItsLastLetter) {
  useCd();
  callbook.AddressLabelCountry = -1;  // the labels print the country line
  struct Case {
    std::string text, country;
  };
  const Case cases[] = {
      {record({{186, "Quill"}, {209, "USA"}}), "USA"},
      {record({{186, "Quill"}, {209, "USA"}}) + std::string(1, '\0') + "left over", "USA"},
      {record({{186, "Quill"}, {209, "USA\r\n"}}), "USA"},
      {record({{209, "Germany*"}, {186, "Quill"}}), "Germany"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    onCd("N0CALL", c.text);
    lookUp("N0CALL");
    EXPECT_EQ(result.found, -1);
    EXPECT_EQ(result.name, "Quill");
    EXPECT_EQ(result.addressLines[4], PADRIGHT(c.country, 35));
  }
}

// The 29 fields of a record are read; a 30th mark ends the 29th field, and what follows
// it is no field.
TEST_F(HamCall, AThirtiethMarkEndsTheTwentyNinthField) {
  std::vector<std::pair<int, std::string>> fields(27, {187, "x"});
  fields.push_back({186, "Quill"});
  fields.push_back({209, "FRANCE!"});
  fields.push_back({191, "JUNK"});
  PARSEHAMCALLRECORD(record(fields));
  EXPECT_EQ(result.name, "Quill");
  EXPECT_EQ(result.addressLines[4], PADRIGHT("FRANCE", 35));
  EXPECT_EQ(result.city, "");
}

TEST_F(HamCall, TheCdFollowsAChangedCallOnceAndNoFurther) {
  useCd();
  onCd("N0OLD", record({{184, "Changed to N0NEW"}}));
  onCd("N0NEW", record({{184, "Avery"}, {186, "Quill"}, {191, "Hartford"}}));
  lookUp("N0OLD");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.name, "Avery Quill");
  EXPECT_EQ(state.lookupCall, PADRIGHT("N0NEW", 12));
  EXPECT_EQ(text(6, 30, 19), "\xC4\xC4\xC4 QTH from CD \xC4\xC4\xC4");

  // Two records that name each other: one redirection, then a miss.
  onCd("N0AAA", record({{184, "Changed to N0BBB"}}));
  onCd("N0BBB", record({{184, "Changed to N0AAA"}}));
  lookUp("N0AAA");
  EXPECT_EQ(result.found, 0);
  EXPECT_TRUE(prompts.errors.empty());

  // No CD-ROM in the drive: its box.
  fs::setDriveRoot('D', folder / "empty/");
  lookUp("N0NEW");
  EXPECT_EQ(result.found, 0);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Buckmaster CD-ROM not found.");
}

TEST_F(HamCall, WithoutItsLibraryTheCdIsNotFound) {
  useCd();
  callbook.HamCallCdLibrary.clear();
  lookUp("N0NEW");
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"Buckmaster CD-ROM not found."});
  // A library that is not one is told once, with the reason.
  callbook.HamCallCdLibrary = FAKE_GOLIST_LIBRARY;
  lookUp("N0NEW");
  lookUp("N0NEW");
  ASSERT_EQ(prompts.errors.size(), 4u);
  EXPECT_NE(prompts.errors[1].find("no entry point LookupCallSign"), std::string::npos) << prompts.errors[1];
  EXPECT_EQ(prompts.errors[3], "Buckmaster CD-ROM not found.");
}

TEST_F(HamCall, OnlineARecordFillsTheScreenAndTheLabels) {
  useOnline(SOURCE_HAMCALL);
  server.add("N0CALL", {{}, {}, record({{184, "Avery"}, {185, "Q"}, {186, "Quill"}, {188, "12 Elm St"},
                                        {191, "Hartford"}, {192, "ct"}, {193, "06101"}})});
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.name, "Avery Quill");
  EXPECT_EQ(text(6, 30, 19), "\xC4 Internet HAMCALL ");
  const auto requests = server.server().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].field("rawlookup"), "1");
  EXPECT_EQ(requests[0].field("callsign"), "N0CALL");
  EXPECT_EQ(server.server().accessLog().find("sesame"), std::string::npos);
  state.labelMode = true;
  lookUp("N0CALL");
  EXPECT_EQ(result.name, "Avery Q. Quill");
}

TEST_F(HamCall, OnlineMissesAndRefusals) {
  useOnline(SOURCE_HAMCALL);
  const std::string page = "<html><font color=red>x</font><FONT COLOR=blue>y</FONT>" + std::string(40, ' ') + "</html>";
  server.add("N0HTML", {{}, {}, page + record({{186, "Quill"}})});
  server.add("N0FONT", {{}, {}, "<font c" + record({{186, "Quill"}, {191, "Some city of note here"}})});
  lookUp("N0HTML");  // "FONT C" twice: a web page, not a record
  EXPECT_EQ(result.found, 0);
  lookUp("N0FONT");
  EXPECT_EQ(result.found, -1);
  lookUp("Q9ZZZ");
  EXPECT_EQ(result.found, 0);
  EXPECT_TRUE(prompts.errors.empty());

  // Three short replies: a miss without a box.
  zol::testing::FakeCallbook::Faults faults;
  faults.shortReplies = 3;
  server.setFaults(faults);
  const int before = server.lookups("hamcall");
  lookUp("N0FONT");
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(server.lookups("hamcall") - before, 3);
  EXPECT_TRUE(prompts.errors.empty());

  // "ERROR" in an address is no refused login.
  server.add("N0ERR", {{}, {}, record({{184, "Avery"}, {186, "Quill"}, {188, "1 TERROR LANE"}, {191, "Error Springs"}})});
  lookUp("N0ERR");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.city, "Error Springs");
  EXPECT_TRUE(prompts.errors.empty());

  const std::string refused =
      "HAMCALL site login failed.\\n\\nPlease check your username and password on the setup menu.\\n\\nUSERNAME=q1abc";
  callbook.HamCallPassword = "not it";
  lookUp("N0FONT");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].rfind(refused, 0), 0u);

  // A refusal says "error" where the site puts it: a reply without a field of a record
  // that holds the word anywhere is a refused login, not a miss.
  prompts.questions.clear();
  callbook.HamCallPassword = "open sesame&=?";
  server.add("N0REFUSE", {{}, {}, "<p>Your login could not be checked (error 17): wrong password.</p>"});
  lookUp("N0REFUSE");
  EXPECT_EQ(result.found, 0);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].rfind(refused, 0), 0u);
}

}  // namespace
}  // namespace zol::lookup
