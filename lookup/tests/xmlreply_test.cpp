// The reader of the services' XML replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookup/lookup.h"

namespace zol::lookup {
namespace {

TEST(XmlReply, TheFirstElementOfANameGivesItsTextInCodePage850) {
  const std::string reply =
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
      "<QRZDatabase version=\"1.34\" xmlns=\"http://xml.qrz.com\">\n"
      "<Callsign><call>DL0ABC</call><fname>  J\xc3\xbcrgen  </fname><name>M\xc3\xbcller &amp; Sohn</name>\n"
      "<addr1>Line one\r\nline two</addr1><Name>other</Name><country><![CDATA[Germany]]></country></Callsign>\n"
      "<Session><Key>abc123</Key><Error>Not found: Q9ZZZ</Error></Session><Key>second</Key>\n"
      "</QRZDatabase>\n";
  struct Case {
    std::string tag, value;
  };
  const std::vector<Case> cases = {
      {"fname", "J\x81rgen"},           // UTF-8 in, code page 850 out, blanks trimmed
      {"name", "M\x81ller & Sohn"},     // entities read, the tag compared with case
      {"Name", "other"},
      {"addr1", "Line one line two"},   // a value stays one line
      {"country", "Germany"},
      {"Key", "abc123"},                // the first of two
      {"Error", "Not found: Q9ZZZ"},
      {"missing", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(XMLTAGVALUE(reply, c.tag), c.value) << c.tag;
}

TEST(XmlReply, ABrokenOrForeignReplyGivesWhatItCanAndNeverMore) {
  EXPECT_EQ(XMLTAGVALUE("<a><Key>k1</Key><b>", "Key"), "k1");       // cut short after the key
  EXPECT_EQ(XMLTAGVALUE("<html><body>Service down</body></html>", "Key"), "");
  EXPECT_EQ(XMLTAGVALUE("", "Key"), "");
  EXPECT_EQ(XMLTAGVALUE("<Key>\x01\x02</Key>", "Key"), "");
  EXPECT_EQ(XMLTAGVALUE("<a><Key><b>inner</b></Key></a>", "Key"), "");  // no text of its own
}

}  // namespace
}  // namespace zol::lookup
