/*
 * Checks the quick plist readers against the full parser: a quick reader may decline a list, but
 * an answer it gives must equal what readFully makes of the same bytes. Samples come either from
 * libplist, built as a tree and serialized, or from XML text put together by hand.
 * BundleInfo::read is checked as well, because it must still give the full parser's result where
 * the quick reader gives none.
 */
#include "index/BundleInfo.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <string>

namespace orvik {
namespace {

// Consumes `dict`: the tree is freed here, so pass a freshly built one and don't touch it
// afterwards. With `binary` set the result is the binary form, not XML.
std::string xmlOf(plist_t dict, bool binary = false) {
  char* data = nullptr;
  uint32_t length = 0;
  if (binary)
    plist_to_bin(dict, &data, &length);
  else
    plist_to_xml(dict, &data, &length);
  // The explicit length matters for the binary form, which may contain zero bytes that would end a
  // C string early.
  std::string text(data, length);
  free(data);
  plist_free(dict);
  return text;
}

constexpr const char* kPreamble =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string document(const std::string& members) {
  return std::string(kPreamble) + "<plist version=\"1.0\">\n<dict>\n" + members +
         "</dict>\n</plist>\n";
}

// The caller owns the returned tree; each child belongs to its parent once set or appended, so
// freeing the top dictionary frees them all.
plist_t sampleInfo(const char* identifier) {
  plist_t dict = plist_new_dict();
  plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(identifier));
  plist_dict_set_item(dict, "LSBackgroundOnly", plist_new_bool(1));
  plist_dict_set_item(dict, "CFBundleVersion", plist_new_uint(1234));
  plist_t types = plist_new_array();
  plist_t type = plist_new_dict();
  // The same key one level down, written after the real one. A reader that looked for the key
  // without tracking depth could return this value instead.
  plist_dict_set_item(type, "CFBundleIdentifier", plist_new_string("nested, not the bundle's"));
  plist_array_append_item(types, type);
  plist_array_append_item(types, plist_new_string(""));
  plist_dict_set_item(dict, "CFBundleDocumentTypes", types);
  return dict;
}

// What property-list tools write is read without the full parser, with the same values.
TEST(BundleInfoTest, ReadsToolWrittenPlistsQuicklyAndAsTheFullParserDoes) {
  std::string xml = xmlOf(sampleInfo("org.example.Ünïcode app"));
  auto quick = BundleInfo::readSimpleXml(xml);
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->identifier, "org.example.Ünïcode app");
  EXPECT_EQ(quick->backgroundOnlyFlag, true);
  EXPECT_EQ(quick, BundleInfo::readFully(xml));

  std::string binary = xmlOf(sampleInfo("org.example.app"), true);
  quick = BundleInfo::readSimpleBinary(binary);
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->identifier, "org.example.app");
  EXPECT_EQ(quick, BundleInfo::readFully(binary));

  // Text beyond ASCII is stored as UTF-16 in the binary form: left to the full parser.
  std::string wide = xmlOf(sampleInfo("org.example.Ünïcode"), true);
  EXPECT_FALSE(BundleInfo::readSimpleBinary(wide));
  EXPECT_EQ(BundleInfo::read(wide)->identifier, "org.example.Ünïcode");
}

// Damaged binary lists: wherever the quick reader still answers, the full parser agrees.
TEST(BundleInfoTest, DamagedBinaryListsAgreeWithTheFullParser) {
  std::string binary = xmlOf(sampleInfo("org.example.app"), true);
  // Each byte of the list is damaged in turn with four masks, covering header, objects, offsets
  // and trailer alike. For example, 0x01 turns a stored true (0x09) into false (0x08), and 0x10
  // turns an ASCII string marker 0x5n into a data marker 0x4n.
  for (std::size_t at = 0; at < binary.size(); ++at) {
    for (unsigned char flip : {0x01, 0x10, 0x80, 0xff}) {
      std::string damaged = binary;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      SCOPED_TRACE(::testing::Message() << "byte " << at << " ^ " << int(flip));
      auto quick = BundleInfo::readSimpleBinary(damaged);
      // Declining a damaged list is fine, so only an answer that differs from the full parser's
      // fails.
      if (quick) {
        EXPECT_EQ(quick, BundleInfo::readFully(damaged));
      }
    }
  }
}

// Whatever the quick reader declines still gets its answer from the full parser; where it
// answers, the answers agree.
TEST(BundleInfoTest, DeclinesWhatItDoesNotHandleAndAgreesWhereItAnswers) {
  // One complete key and value, used alone for the plain case and twice in a row for the repeated
  // key.
  const std::string id = "<key>CFBundleIdentifier</key>\n<string>org.example.id</string>\n";
  struct Case {
    const char* label;
    std::string text;
    bool quick;
  } cases[] = {
      {"plain", document(id), true},
      {"string flag", document(id + "<key>LSBackgroundOnly</key><string>YES</string>"), true},
      {"false flag", document(id + "<key>LSBackgroundOnly</key><false/>"), true},
      {"empty dictionary", document(""), true},
      {"no doctype",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + id +
           "</dict></plist>",
       true},
      {"entity", document("<key>CFBundleIdentifier</key><string>a&amp;b</string>"), false},
      {"comment", document("<!-- note -->" + id), false},
      {"carriage returns", document(id + "\r\n"), false},
      {"date", document(id + "<key>D</key><date>2020-01-01T00:00:00Z</date>"), false},
      {"repeated key", document(id + id), false},
      {"other preamble",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + id + "</dict></plist>", false},
      {"unclosed", document(id).substr(0, 200), false},
      {"text after the end", document(id) + "x", false},
      {"array on top",
       std::string(kPreamble) + "<plist version=\"1.0\"><array><string>x</string></array></plist>",
       false},
      {"binary", "bplist00", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto quick = BundleInfo::readSimpleXml(c.text);
    EXPECT_EQ(quick.has_value(), c.quick);
    if (quick) {
      EXPECT_EQ(quick, BundleInfo::readFully(c.text));
    }
    // Runs for declined texts too, where `read` has to end up with the full parser's result,
    // including the texts that are cut off or have an array on top.
    EXPECT_EQ(BundleInfo::read(c.text), BundleInfo::readFully(c.text));
  }
}

}  // namespace
}  // namespace orvik
