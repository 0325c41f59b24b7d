/*
 * Checks that a part parsed from UTF-8, ISO-8859-1 or UTF-16 bytes, once given new text,
 * serializes with the expected opening bytes and parses back with the old and the typed characters
 * intact.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "docx/XmlPart.h"

namespace folioset::docx {
namespace {

struct EncodingRow {
    std::string name;
    std::string bytes;
    // The start of the part as written back.
    std::string writtenStart;
};

// Failures name the row, not its bytes.
void PrintTo(const EncodingRow& row, std::ostream* out) {
    *out << row.name;
}

class XmlPartEncoding : public ::testing::TestWithParam<EncodingRow> {};

// Text typed into a part must survive the part's own encoding: every character, whatever it is.
TEST_P(XmlPartEncoding, WritesTypedTextWhole) {
    const auto part = XmlPart::parse(GetParam().bytes, "doc.docx", "word/header1.xml");
    // Adds a three-byte and a four-byte UTF-8 character as a second text node after the root's
    // existing text.
    part->document()
        .document_element()
        .append_child(pugi::node_pcdata)
        .set_value("\xE2\x82\xAC \xF0\x9F\x98\x80");
    const std::string written = part->serialize();
    EXPECT_EQ(written.substr(0, GetParam().writtenStart.size()), GetParam().writtenStart);
    // The two text nodes are written side by side and read back as one, so the root's first text
    // holds the old word and the new characters together.
    const auto again = XmlPart::parse(written, "doc.docx", "word/header1.xml");
    EXPECT_STREQ(again->document().document_element().text().get(),
                 "Caf\xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80");
}

// Writes the FF FE byte-order mark, then each ASCII character followed by a zero byte.
std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Latin1 must come back declared as UTF-8 with its E9 written as C3 A9; Utf16 splices a raw E9 00
// between two encoded halves, substr(2) dropping the second mark, and must keep the mark plus its
// first four characters, ten bytes.
INSTANTIATE_TEST_SUITE_P(
    Encodings, XmlPartEncoding,
    ::testing::Values(
        EncodingRow{"Utf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<t>Caf\xC3\xA9</t>",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<t>"},
        EncodingRow{"Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>Caf\xE9</t>",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>Caf\xC3\xA9"},
        EncodingRow{"Utf16",
                    utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><t>Caf") +
                        std::string("\xE9\0", 2) + utf16le("</t>").substr(2),
                    std::string("\xFF\xFE<\0?\0x\0m\0l\0", 10)}),
    [](const ::testing::TestParamInfo<EncodingRow>& row) { return row.param.name; });

} // namespace
} // namespace folioset::docx
