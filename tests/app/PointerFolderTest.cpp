#include "app/PointerFolder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace folioset::app {
namespace {

namespace fs = std::filesystem;

// In the build the pointer files lie beside the program; installed, the program is in
// PREFIX/bin and they are in PREFIX/share/folioset, whatever the prefix.
TEST(PointerFolder, BesideTheProgramElseTheInstalledDataFolder) {
    testing::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    EXPECT_EQ(pointerFilesFolder(bin.string(), "share/folioset"),
              (dir.path() / "share/folioset").string());

    std::ofstream(bin / "HAND-M.CUR") << "cursor";
    EXPECT_EQ(pointerFilesFolder(bin.string(), "share/folioset"), bin.string());
}

} // namespace
} // namespace folioset::app
