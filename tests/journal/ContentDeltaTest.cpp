/*
 * Checks that makeDelta and applyDelta turn a newer content back into an older one, byte for byte,
 * and that contentHash tells the two apart exactly when they differ. Each row of the parameterised
 * test builds its old and new contents lazily, from seeded noise, generated XML or zip packages
 * written to a temporary folder, and caps the delta's size. A separate test feeds applyDelta a
 * reference it was not made from, and deltas it never produced, and expects no result or bytes
 * whose hash differs from the old content.
 */
#include "journal/ContentDelta.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestPackages.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace folioset::journal {
namespace {

using folioset::testing::Entries;
using folioset::testing::TempDir;

// The same size and seed always give the same bytes, so two calls build identical contents, as the
// NothingChanged row relies on.
std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// Writes the entries as a zip package in a temporary folder and returns the file's bytes, so a row
// can compare whole packages.
std::string package(const Entries& entries) {
    const TempDir dir;
    folioset::testing::writePackage(dir.file("p.zip"), entries);
    return folioset::testing::readFile(dir.file("p.zip"));
}

// Each paragraph carries its index, so the XML is repetitive but no two paragraphs are equal; for
// example, paragraphs(2, "a") holds "a paragraph 0" and "a paragraph 1".
std::string paragraphs(int count, const std::string& word) {
    std::string xml = "<w:body>";
    for (int i = 0; i < count; ++i) {
        xml += "<w:p><w:r><w:t>" + word + " paragraph " + std::to_string(i) + "</w:t></w:r></w:p>";
    }
    return xml + "</w:body>";
}

// The contents are functions, so each row builds its data only when its test runs.
struct DeltaCase {
    const char* name;
    std::function<std::string()> old;
    std::function<std::string()> now;
    // The delta may take at most this many bytes.
    std::size_t largest;
};

// Lets gtest print a row by its name rather than by its fields.
void PrintTo(const DeltaCase& row, std::ostream* os) {
    *os << row.name;
}

class ContentDeltaTest : public ::testing::TestWithParam<DeltaCase> {};

// Whatever the two contents, the old one comes back exactly from the delta and the new one.
TEST_P(ContentDeltaTest, GivesBackTheOldContentExactlyAndSmall) {
    const std::string old = GetParam().old();
    const std::string now = GetParam().now();
    const std::string delta = makeDelta(old, now);
    EXPECT_LE(delta.size(), GetParam().largest);
    // The old size is passed alongside the delta, and the result is an optional that must hold
    // exactly the old bytes.
    EXPECT_EQ(applyDelta(delta, now, old.size()), old);
    EXPECT_EQ(contentHash(old) == contentHash(now), old == now);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ContentDeltaTest,
    ::testing::Values(
        DeltaCase{"BytesWithASmallEdit", [] { return noise(200000, 1); },
                  [] {
                      // The new content is the old noise with 7 bytes inserted at offset 150000,
                      // so a 200-byte delta is possible only if the unchanged 200000 bytes are
                      // matched rather than stored.
                      std::string edited = noise(200000, 1);
                      edited.insert(150000, "an edit");
                      return edited;
                  },
                  200},
        DeltaCase{"NothingChanged", [] { return noise(50000, 2); }, [] { return noise(50000, 2); },
                  100},
        DeltaCase{"EmptyOldContent", [] { return std::string(); }, [] { return noise(100, 3); },
                  50},
        DeltaCase{"EmptyNewContent", [] { return std::string("old text"); },
                  [] { return std::string(); }, 50},
        // An edited part's deflate stream shares nothing with its old one: kept as text, the
        // old part costs only what differs.
        DeltaCase{"PackageWithAnEditedPart",
                  [] {
                      // The new package differs only by text appended to a.xml and c.xml; b.bin is
                      // the same noise, and the 400-byte cap is far smaller than a.xml's 3000
                      // paragraphs.
                      return package({{"a.xml", paragraphs(3000, "alpha")},
                                      {"b.bin", noise(30000, 4)},
                                      {"c.xml", paragraphs(10, "gamma")}});
                  },
                  [] {
                      return package({{"a.xml", paragraphs(3000, "alpha") + "<w:p>new</w:p>"},
                                      {"b.bin", noise(30000, 4)},
                                      {"c.xml", paragraphs(10, "gamma") + "x"}});
                  },
                  400},
        DeltaCase{"PackageAgainstAnythingElse",
                  [] {
                      return package({{"a.xml", paragraphs(50, "alpha")}});
                  },
                  [] { return noise(3000, 5); }, 2000},
        DeltaCase{"CutPackageAgainstAPackage",
                  [] {
                      // Only the first 300 bytes of a package are kept, so the old content is a
                      // zip that cannot be read to its end.
                      return package({{"a.xml", paragraphs(50, "alpha")}}).substr(0, 300);
                  },
                  [] {
                      return package({{"a.xml", paragraphs(50, "beta")}});
                  },
                  400}),
    folioset::testing::RowName());

TEST(ContentDeltaTest, AnotherReferenceGivesNothingOrOtherBytes) {
    const std::string old = noise(5000, 6) + "old";
    const std::string delta = makeDelta(old, noise(5000, 6) + "new");
    // Same length and seed family, but seed 8 is not the reference the delta was made against.
    const auto wrong = applyDelta(delta, noise(5000, 8), old.size());
    EXPECT_TRUE(!wrong || contentHash(*wrong) != contentHash(old));
    // An empty delta, and a short one makeDelta did not produce, both yield no content at all.
    EXPECT_EQ(applyDelta("", noise(10, 1), 0), std::nullopt);
    EXPECT_EQ(applyDelta("P\xff\xff", noise(10, 1), 0), std::nullopt);
}

} // namespace
} // namespace folioset::journal
