/*
 * Checks a streaming XML tag scanner: feeding one sample in chunks of any size must give the same
 * tag reports, byte offsets and captured text, and the scanner must stop once its callback returns
 * false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/XmlScanner.h"

namespace folioset::docx {
namespace {

// The BOM, declaration, comment, quoted > in an attribute and CDATA are there to be passed over;
// only real element tags count.
const std::string sample =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a <fake> tag --><w:document a=\"x>y\" "
    "b='1'><w:body><![CDATA[<w:p>]]><w:p><w:r><w:t>a &lt; b</w:t></w:r></w:p>"
    "<w:sectPr w:x=\"1\"><w:pgSz/></w:sectPr></w:body></w:document>";

struct Seen {
    std::vector<std::string> tags;
    std::string captured;
};

// Records each tag as a kind mark, name and start offset, checks that begin..end of the sample
// equals the tag's text, and captures from the w:sectPr start tag to its end tag.
Seen scan(size_t chunkSize) {
    Seen seen;
    // The callback needs its own scanner; self is set right after construction, before any feed.
    XmlScanner* self = nullptr;
    XmlScanner scanner([&](const XmlTag& tag) {
        const char kind = tag.kind == XmlTag::Kind::Start ? '+'
                          : tag.kind == XmlTag::Kind::End ? '-'
                                                          : '=';
        seen.tags.push_back(kind + std::string(tag.name) + "@" + std::to_string(tag.begin));
        EXPECT_EQ(sample.substr(tag.begin, tag.end - tag.begin), tag.text);
        if (tag.name == "w:sectPr" && tag.kind == XmlTag::Kind::Start) {
            self->startCapture();
        } else if (tag.name == "w:sectPr") {
            seen.captured = self->stopCapture();
        }
        return true;
    });
    self = &scanner;
    for (size_t i = 0; i < sample.size(); i += chunkSize) {
        scanner.feed(std::string_view(sample).substr(i, chunkSize));
    }
    EXPECT_TRUE(scanner.finishedCleanly());
    return seen;
}

// Chunk boundaries may fall anywhere, inside tags, comments and quoted values.
TEST(XmlScanner, ReportsTheSameTagsWhateverTheChunkSize) {
    const Seen whole = scan(sample.size());
    // Six start tags, six end tags and the self-closing w:pgSz make 13; the comment's <fake> and
    // the CDATA's <w:p> are not reported.
    ASSERT_EQ(whole.tags.size(), 13u);
    // Offsets count the BOM: 3 + 21 for the declaration + 2 for CRLF + 21 for the comment gives
    // 47.
    EXPECT_EQ(whole.tags.front(), "+w:document@47");
    EXPECT_EQ(whole.captured, "<w:sectPr w:x=\"1\"><w:pgSz/></w:sectPr>");
    for (size_t chunk : {1u, 2u, 3u, 7u, 64u}) {
        const Seen pieces = scan(chunk);
        EXPECT_EQ(pieces.tags, whole.tags) << "chunk " << chunk;
        EXPECT_EQ(pieces.captured, whole.captured) << "chunk " << chunk;
    }
}

TEST(XmlScanner, ReadsAttributesAsWritten) {
    // Spaces around = and a > inside single quotes are read as written; an empty value stays
    // empty.
    const auto attrs = tagAttributes("<w:a x=\"1\" y:z = 'a>b' q=\"\"/>");
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_EQ(attrs[1].first, "y:z");
    EXPECT_EQ(attrs[1].second, "a>b");
    EXPECT_EQ(attrs[2].second, "");
}

TEST(XmlScanner, StopsWhenAsked) {
    int count = 0;
    XmlScanner scanner([&](const XmlTag&) { return ++count < 2; });
    // feed returns false once the callback refuses, here at the second tag <b>.
    EXPECT_FALSE(scanner.feed("<a><b><c/></b></a>"));
    EXPECT_EQ(count, 2);
}

} // namespace
} // namespace folioset::docx
