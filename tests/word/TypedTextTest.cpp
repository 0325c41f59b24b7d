/*
 * Checks splitTypedText against a table of inputs. Each result is flattened by render into one
 * string and compared with the expected text, and its paragraph count is compared on its own. The
 * rows cover line-ending forms, tabs, vertical tabs, control bytes that are dropped, and byte
 * sequences that are removed or kept whole.
 */
#include "support/TestNames.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "word/TypedText.h"

namespace folioset::word {
namespace {

// Renders the split as text: "|" between paragraphs, "<T>" for a tab, "<BR>" for a line break.
std::string render(const std::vector<TypedParagraph>& paragraphs) {
    std::string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            out += "|";
        }
        for (const TypedPiece& piece : paragraphs[i]) {
            switch (piece.kind) {
            case TypedPiece::Kind::Tab:
                out += "<T>";
                break;
            case TypedPiece::Kind::LineBreak:
                out += "<BR>";
                break;
            case TypedPiece::Kind::Text:
                out += piece.text;
                break;
            }
        }
    }
    return out;
}

struct Row {
    std::string input;
    std::string expected;
    size_t paragraphs;
};

class SplitTypedText : public ::testing::TestWithParam<Row> {};

TEST_P(SplitTypedText, SplitsParagraphsTabsAndDropsWhatXmlCannotHold) {
    const auto split = splitTypedText(GetParam().input);
    EXPECT_EQ(render(split), GetParam().expected);
    // The count is checked separately because an empty split and a split with one empty paragraph
    // both render as "".
    EXPECT_EQ(split.size(), GetParam().paragraphs);
}

// A lone "\r", a lone "\n" and the pair "\r\n" each end a paragraph. So "a\n\r b" gives three
// paragraphs, and "end\r\n" leaves an empty last one, while empty input gives none. In the
// control-byte row the literal is split so that "c" is not read as a hex digit of "\x1F". Its
// length of 9 also takes in the literal's terminating NUL, so both NULs are dropped along with the
// other control bytes. Test names get at most the first 12 bytes of each input.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitTypedText,
    ::testing::Values(Row{"", "", 0}, Row{"abc", "abc", 1},
                      Row{" two  spaces ", " two  spaces ", 1}, Row{"a\r\nb\rc\nd", "a|b|c|d", 4},
                      Row{"a\n\r b", "a|| b", 3}, Row{"end\r\n", "end|", 2},
                      Row{"\tx\t", "<T>x<T>", 1}, Row{"one\vtwo\r\n\v", "one<BR>two|<BR>", 2},
                      Row{std::string("a\0b\x01\x0B\x0C\x1F"
                                      "c",
                                      9),
                          "ab<BR>c", 1},
                      // U+FFFE, U+FFFF, an encoded surrogate, an overlong "/", a stray byte.
                      Row{"x\xEF\xBF\xBEy\xEF\xBF\xBFz\xED\xA0\x80!\xC0\xAF?\xFF.", "xyz!?.", 1},
                      Row{"cut \xF0\x9F\x98", "cut ", 1},
                      Row{"\xF0\x9F\x98\x80 \xE2\x80\x8F\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
                          "\xF0\x9F\x98\x80 \xE2\x80\x8F\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 1}),
    folioset::testing::rowNameBy([](const Row& row) { return row.input.substr(0, 12); }));

} // namespace
} // namespace folioset::word
