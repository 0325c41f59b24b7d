/*
 * Tests how running word processors and documents open elsewhere are found. isWordProcessor judges
 * one ProcessInfo by its comm and arguments, and ProcProcessSource reads such records from a
 * /proc-style folder that the tests build in a temporary folder. IsWordRunning,
 * runningWordProcessor and CheckWordOpen combine both and also weigh the process owner and its
 * state. documentsOpenElsewhere looks for Word and LibreOffice lock files next to the documents.
 */
#include "headerfooter/WordDetection.h"

#include "headerfooter/OpenElsewhere.h"

#include "support/ScriptedDoubles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace folioset::headerfooter {
namespace {

using folioset::testing::FailingProcesses;
using folioset::testing::TempDir;

// A process given by comm and argument list, and whether it counts as a word processor.
struct ProcessCase {
    const char* name;
    ProcessInfo process;
    bool expected;
};

class IsWordProcessorTest : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(IsWordProcessorTest, RecognisesDesktopWordProcessors) {
    EXPECT_EQ(isWordProcessor(GetParam().process), GetParam().expected);
}

// LibreOffice counts by comm or, with comm empty, by its program path. The loader's comm,
// "wine64-preloade", is cut to 15 characters, and Word is found in its second argument. An
// argument naming soffice.bin behind less does not count, and neither does the soffice launcher
// script run by sh.
INSTANTIATE_TEST_SUITE_P(
    Rows, IsWordProcessorTest,
    ::testing::Values(
        ProcessCase{"LibreOfficeByComm", {"soffice.bin", {}}, true},
        ProcessCase{"LibreOfficeByPath",
                    {"", {"/usr/lib/libreoffice/program/soffice.bin", "--writer"}},
                    true},
        ProcessCase{"OpenOffice", {"soffice.bin", {"/opt/openoffice4/program/soffice.bin"}}, true},
        ProcessCase{
            "WordUnderWine",
            {"WINWORD.EXE", {"C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE"}},
            true},
        ProcessCase{"WordStartedThroughTheWineLoader",
                    {"wine64-preloade", {"/usr/bin/wine64-preloader", "C:\\Office\\winword.exe"}},
                    true},
        ProcessCase{"OnlyOffice",
                    {"DesktopEditors", {"/opt/onlyoffice/desktopeditors/DesktopEditors"}},
                    true},
        ProcessCase{"AbiWord", {"abiword", {"abiword", "letter.docx"}}, true},
        ProcessCase{"CalligraWords", {"calligrawords", {"/usr/bin/calligrawords"}}, true},
        ProcessCase{"Shell", {"bash", {"/bin/bash"}}, false},
        ProcessCase{"DocumentNamedLikeAProgram", {"less", {"less", "soffice.bin"}}, false},
        ProcessCase{"OtherWineProgram", {"notepad.exe", {"C:\\windows\\notepad.exe"}}, false},
        ProcessCase{"KernelThread", {"kworker/0:1", {}}, false},
        ProcessCase{"LauncherScriptAlone", {"soffice", {"/bin/sh", "/usr/bin/soffice"}}, false}),
    [](const auto& row) { return std::string(row.param.name); });

void writeFile(const std::filesystem::path& path, const std::string& content) {
    // Binary mode keeps the NUL separators of a cmdline file intact.
    std::ofstream file(path, std::ios::binary);
    file << content;
}

// Fakes one /proc entry with only a comm and a cmdline file; no stat file is written.
void addProcess(const std::filesystem::path& proc, const std::string& pid, const std::string& comm,
                const std::string& cmdline) {
    std::filesystem::create_directories(proc / pid);
    writeFile(proc / pid / "comm", comm);
    writeFile(proc / pid / "cmdline", cmdline);
}

TEST(ProcProcessSourceTest, ReadsCommAndArgumentsOfNumericFolders) {
    TempDir dir;
    // The length is explicit because the literal holds NULs: "/sbin/init" (10) + NUL + "splash"
    // (6) + NUL = 18, and the trailing NUL must not yield an empty argument.
    addProcess(dir.path(), "1", "init\n", std::string("/sbin/init\0splash\0", 18));
    // 40 characters of path + NUL + "--writer" (8) + NUL = 50.
    addProcess(dir.path(), "4242", "soffice.bin\n",
               std::string("/usr/lib/libreoffice/program/soffice.bin\0--writer\0", 50));
    // "self" is not numeric and is skipped, and "77" has no files, like a process that ended
    // mid-listing, so it is skipped without failing the scan.
    addProcess(dir.path(), "self", "bash\n", "bash");
    std::filesystem::create_directories(dir.path() / "77"); // ended while being listed

    auto processes = ProcProcessSource(dir.path()).processes();

    // Listing order is not fixed, so the test sorts by comm; the trailing newline of comm has been
    // stripped.
    std::sort(processes.begin(), processes.end(),
              [](const auto& a, const auto& b) { return a.comm < b.comm; });
    ASSERT_EQ(processes.size(), 2U);
    EXPECT_EQ(processes[0].comm, "init");
    EXPECT_EQ(processes[0].args, (std::vector<std::string>{"/sbin/init", "splash"}));
    EXPECT_EQ(processes[1].comm, "soffice.bin");
    EXPECT_EQ(processes[1].args,
              (std::vector<std::string>{"/usr/lib/libreoffice/program/soffice.bin", "--writer"}));
    // A process with no stat file still counts as running.
    EXPECT_TRUE(IsWordRunning(ProcProcessSource(dir.path())));
}

// Only a live office of the user running Folioset counts, and the question names it: another
// user's office on a shared machine, or one that has ended and waits to be reaped, holds none
// of this user's documents.
TEST(IsWordRunningTest, CountsOnlyLiveProcessesOfThisUserAndNamesThem) {
    TempDir dir;
    addProcess(dir.path(), "4242", "soffice.bin\n",
               std::string("/usr/lib/libreoffice/program/soffice.bin\0", 41));
    // The third field of stat is the state, and Z marks a process that has ended and waits to be
    // reaped, so it is ignored; with state S the same process counts.
    writeFile(dir.path() / "4242" / "stat", "4242 (soffice.bin) Z 1 4242 4242 0");
    EXPECT_FALSE(IsWordRunning(ProcProcessSource(dir.path())));
    writeFile(dir.path() / "4242" / "stat", "4242 (soffice.bin) S 1 4242 4242 0");
    const auto found = runningWordProcessor(ProcProcessSource(dir.path()));
    ASSERT_TRUE(found.has_value());
    // The description names the product and the process number.
    EXPECT_EQ(describeRunning(*found), "LibreOffice is running (process 4242).");

    const folioset::testing::FixedProcesses othersOffice(
        {{"soffice.bin", {"/usr/lib/libreoffice/program/soffice.bin"}, 17, geteuid() + 1, false}});
    EXPECT_FALSE(IsWordRunning(othersOffice));
    folioset::testing::ScriptedMessageBox box(MessageBoxAnswer::No);
    EXPECT_FALSE(CheckWordOpen(othersOffice, box));
    EXPECT_TRUE(box.asked.empty());

    const folioset::testing::FixedProcesses ownWord(
        {{"WINWORD.EXE", {"C:\\Office\\WINWORD.EXE"}, 99, geteuid(), false}});
    // The same kind of record under this user's uid shows the question, and the No answer makes
    // CheckWordOpen return true.
    EXPECT_TRUE(CheckWordOpen(ownWord, box));
    ASSERT_EQ(box.asked.size(), 1U);
    EXPECT_EQ(box.asked[0], "Word may be open. It is recommended that you close Word first.\r\n\r\n"
                            "Microsoft Word is running (process 99).\r\n\r\n"
                            "Would you like to proceed anyway?");
}

TEST(IsWordRunningTest, NoWordProcessorAmongTheProcesses) {
    TempDir dir;
    addProcess(dir.path(), "1", "init\n", std::string("/sbin/init\0", 11));
    EXPECT_FALSE(IsWordRunning(ProcProcessSource(dir.path())));
}

// A missing folder and a source that fails to list both give false rather than an exception.
TEST(IsWordRunningTest, AnyFailureToLookAnswersFalse) {
    TempDir dir;
    EXPECT_FALSE(IsWordRunning(ProcProcessSource(dir.path() / "missing")));
    EXPECT_FALSE(IsWordRunning(FailingProcesses()));
}

// On the real machine at least this test's own process is listed.
TEST(IsWordRunningTest, ReadsThisMachineWithoutRaising) {
    EXPECT_NO_THROW(IsWordRunning());
    EXPECT_FALSE(systemProcesses().processes().empty());
}

// Word's "~$" lock (of the whole name, or of the name without its first two letters) and
// LibreOffice's ".~lock.NAME#" mark a document as open elsewhere, in a folder of a few documents,
// asked about one by one, and in one of many, listed once.
TEST(DocumentsOpenElsewhereTest, FindsEachKindOfLockFileHoweverManyDocumentsAFolderHolds) {
    // Twelve documents in the folder take the list-once path and three take the one-by-one path,
    // and both must give the same answer.
    for (const int count : {3, 12}) {
        SCOPED_TRACE(count);
        TempDir dir;
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir.file("report" + std::to_string(i) + ".docx"));
            std::ofstream(paths.back()) << "x";
        }
        // "~$report0.docx" locks by full name, "~$port1.docx" by the name without its first two
        // letters, and ".~lock.report2.docx#" is LibreOffice's lock. "~$other.docx" matches no
        // document, and ".~lock.report1.docx" lacks the closing #.
        for (const char* lock : {"~$report0.docx", "~$port1.docx", ".~lock.report2.docx#",
                                 "~$other.docx", ".~lock.report1.docx"}) {
            std::ofstream(dir.file(lock)) << "lock";
        }
        // The result keeps the order of the input paths and never lists a document twice.
        EXPECT_EQ(documentsOpenElsewhere(paths),
                  (std::vector<std::string>{paths[0], paths[1], paths[2]}));
    }
}

} // namespace
} // namespace folioset::headerfooter
