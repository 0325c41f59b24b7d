#pragma once

// The files a document edit must refuse, each with the words its reason contains. The package
// tests and the word layer's tests both go over this one table, so the two cannot drift apart.

#include <string>
#include <vector>

namespace folioset::testing {

struct BadFile {
    // Under bad/ of tests/data or of the corpus.
    std::string name;
    // Words of the one-sentence reason.
    std::string reason;
    // The package opens and saves; only the word layer refuses the document.
    bool packageOpens = false;
};

// Every row, whether or not its file is at hand.
const std::vector<BadFile>& badFiles();
// The rows whose file tests/data or the corpus has.
std::vector<BadFile> availableBadFiles();
// The rows a package itself refuses, of those available.
std::vector<BadFile> availableBadPackages();

} // namespace folioset::testing
