#include <gtest/gtest.h>

#include <string>

#include "docx/RootEnd.h"

namespace folioset::docx {
namespace {

const std::string head = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- <x> --><w:document a=\"1\">"
                         "<w:body><w:p><w:r><w:t>w:document &lt;/w:document&gt;</w:t></w:r></w:p>"
                         "<w:documentX/></w:body>";

bool sound(const std::string& part, size_t chunkSize) {
    RootEndCheck check;
    for (size_t i = 0; i < part.size(); i += chunkSize) {
        check.feed(std::string_view(part).substr(i, chunkSize));
    }
    return check.certainlySound();
}

// Chunk boundaries may fall inside the root's name, its "</" or the tail, and a part may run long
// before or after its root's end; a sound part is always known as such, and anything odd is only
// ever "not sure".
TEST(RootEndCheck, IsSureOnlyOfSoundEndsWhateverTheChunkSize) {
    const struct {
        std::string tail;
        bool sure;
    } cases[] = {
        {"</w:document>", true},
        {"</w:document >\r\n<!-- end --><?pi x?>\n", true},
        {"</w:document><junk/>", false},
        {"</w:document>~", false},
        {"</w:document><w:document></w:document>", false},
        {"</w:document><!-- </w:document> -->", false},
        {"", false},
        {"</w:document>" + std::string(100000, ' ') + "<junk/>", false},
        {"</w:document><w:document>" + std::string(100000, 'x') + "</w:document>", false},
    };
    const std::string longBody(300000, 'x');
    for (const auto& c : cases) {
        for (size_t chunk : {1u, 2u, 3u, 7u, 11u, 65536u}) {
            EXPECT_EQ(sound(head + c.tail, chunk), c.sure)
                << c.tail.substr(0, 40) << " in chunks of " << chunk;
            EXPECT_EQ(sound(head + longBody + c.tail, chunk), c.sure)
                << "long, " << c.tail.substr(0, 40) << " in chunks of " << chunk;
        }
    }
}

} // namespace
} // namespace folioset::docx
