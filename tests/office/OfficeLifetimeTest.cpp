// The office of a run: private, restarted after it died or hung, gone when the run ends, and
// never in the way of a LibreOffice the user has open.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "OfficeTestFiles.h"
#include "core/Error.h"
#include "engine/MixedApplication.h"
#include "headerfooter/Word1.h"
#include "headerfooter/WordDetection.h"
#include "office/OfficeProfile.h"
#include "office/ProfileName.h"
#include "support/TempDir.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool alive(pid_t pid) {
    return pid > 0 && kill(pid, 0) == 0;
}

// Gone, or a zombie nobody waits for any more.
bool ended(pid_t pid) {
    if (!alive(pid)) {
        return true;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

headerfooter::ProcessInfo processOf(pid_t pid) {
    headerfooter::ProcessInfo info;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::getline(comm, info.comm);
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arg;
    while (std::getline(cmdline, arg, '\0')) {
        info.args.push_back(arg);
    }
    return info;
}

class OfficeLifetimeTest : public ::testing::Test {
  protected:
    std::string copyOf(const std::string& file, const std::string& name) {
        const std::string target = dir_.file(name);
        fs::copy_file(testData(file), target);
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        return target;
    }

    TempDir dir_;
    NullMessageBox messageBox_;
    NoProcesses processes_;
};

// The sockets of the pipes of this program's offices that are still there.
int pipeSockets() {
    const std::string prefix =
        fs::path(office::pipeSocket(office::kPipeFolder,
                                    office::kProfilePrefix + std::to_string(getpid()) + "-"))
            .filename()
            .string();
    int found = 0;
    for (const auto& entry : fs::directory_iterator(office::kPipeFolder)) {
        found += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
    }
    return found;
}

// The killed office's pipe socket goes with it too, once the run ends.
TEST_F(OfficeLifetimeTest, OfficeKilledInMidDocumentFailsThatDocumentOnly) {
    const std::string first = copyOf("legacy/header-field.doc", "first.doc");
    const std::string second = copyOf("legacy/tika__testRTF.rtf", "second.rtf");
    const std::string before = bytesOf(first);
    auto owned = std::make_unique<engine::MixedApplicationFactory>(word::makeDocxStoryTransfer());
    engine::MixedApplicationFactory& factory = *owned;
    {
        auto application = factory.createApplication();
        word::Document& document = application->documents().open(first);
        document.activeWindow().activePane().view().setSeekView(word::wdSeekCurrentPageHeader);
        document.activeWindow().selection().typeText("lost");
        const pid_t office = factory.officePid();
        ASSERT_TRUE(alive(office));
        kill(office, SIGKILL);
        try {
            document.saveAs(first);
            FAIL() << "saved through a dead office";
        } catch (const Error& error) {
            EXPECT_THAT(error.reason(), HasSubstr("left unchanged"));
        }
        application->quit();
    }
    EXPECT_EQ(bytesOf(first), before);

    headerfooter::Word1 word1(factory, messageBox_, processes_);
    word1.AppendToHeader(second, "after");
    EXPECT_EQ(factory.officeStarts(), 2);
    EXPECT_NE(bytesOf(second), bytesOf(testData("legacy/tika__testRTF.rtf")));
    // The office's own single-instance socket is where its profile says, and goes with it.
    std::string instanceSocket;
    for (const std::string& arg : processOf(factory.officePid()).args) {
        const std::string option = "-env:UserInstallation=" + office::profileUrl("");
        if (arg.starts_with(option)) {
            instanceSocket =
                office::instancePipeSocket(office::kPipeFolder, arg.substr(option.size()));
        }
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(instanceSocket))) << instanceSocket;
    owned.reset();
    EXPECT_EQ(pipeSockets(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(instanceSocket))) << instanceSocket;
}

TEST_F(OfficeLifetimeTest, HangingOfficeIsStoppedByTheTimeLimit) {
    const std::string first = copyOf("legacy/header-field.doc", "first.doc");
    const std::string second = copyOf("legacy/tika__testFooter.odt", "second.odt");
    const std::string before = bytesOf(first);
    office::OfficeSettings settings = office::OfficeSettings::fromEnvironment();
    settings.timeLimit = 3s;
    engine::MixedApplicationFactory factory(word::makeDocxStoryTransfer(), settings);
    headerfooter::Word1 word1(factory, messageBox_, processes_);
    word1.AppendToHeader(second, "warm");
    const pid_t office = factory.officePid();
    // A stopped process answers nothing, as a hung one.
    kill(office, SIGSTOP);
    try {
        word1.AppendToHeader(first, "hang");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.reason(), HasSubstr("took longer than 3 seconds"));
    }
    EXPECT_EQ(bytesOf(first), before);
    EXPECT_TRUE(waitUntil([office] { return ended(office); }, 10s));
    word1.AppendToHeader(first, "again");
    EXPECT_NE(bytesOf(first), before);
}

TEST_F(OfficeLifetimeTest, UsersOwnOfficeIsNeitherCountedNorTouched) {
    const std::string document = copyOf("legacy/tika__testRTF.rtf", "text.rtf");
    // The user's LibreOffice, with a profile of its own as a desktop session would have.
    const std::string profile = dir_.file("user-profile");
    const auto startUsersOffice = [&profile] {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string env = "-env:UserInstallation=file://" + profile;
            // The office finds its installation from the path it was started by, as a
            // desktop launcher gives it; started by a bare name it fails to start at all.
            const char* office = "/usr/lib/libreoffice/program/soffice.bin";
            execl(office, office, "--headless", "--norestore", env.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // The first start only makes the profile and asks to be started again.
    const pid_t first = startUsersOffice();
    ASSERT_GT(first, 0);
    waitpid(first, nullptr, 0);
    const pid_t users = startUsersOffice();
    ASSERT_GT(users, 0);
    // Read from the process table as the Word question reads it; other programs on the machine
    // (and other tests) may run offices too, so each process is judged alone.
    // Until the child has become the office, it shows this program's own command line.
    ASSERT_TRUE(waitUntil(
        [users] {
            const headerfooter::ProcessInfo info = processOf(users);
            return !info.args.empty() && info.args[0].ends_with("soffice.bin");
        },
        10s));
    EXPECT_TRUE(headerfooter::isWordProcessor(processOf(users))) << "the user's office is not seen";
    {
        engine::MixedApplicationFactory factory(word::makeDocxStoryTransfer());
        headerfooter::Word1 word1(factory, messageBox_, processes_);
        word1.AppendToHeader(document, " - ours");
        const pid_t ours = factory.officePid();
        ASSERT_TRUE(alive(ours));
        EXPECT_FALSE(headerfooter::isWordProcessor(processOf(ours)))
            << "Folioset's own office is counted";
    }
    EXPECT_FALSE(ended(users)) << "the user's office was touched";
    kill(users, SIGKILL);
    waitpid(users, nullptr, 0);
}

TEST_F(OfficeLifetimeTest, InterruptedRunEndsItsOffice) {
    std::vector<std::string> documents;
    for (int i = 0; i < 6; ++i) {
        documents.push_back(copyOf("legacy/header-field.doc", "d" + std::to_string(i) + ".doc"));
    }
    const std::string before = bytesOf(documents.front());
    const pid_t cli = fork();
    ASSERT_GE(cli, 0);
    if (cli == 0) {
        std::vector<std::string> args = {FOLIOSET_CLI, "--yes", "--header-append", " - x"};
        args.insert(args.end(), documents.begin(), documents.end());
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stderr);
        execv(FOLIOSET_CLI, argv.data());
        _exit(127);
    }
    // The office is the child of the command that runs it.
    pid_t office = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& entry : fs::directory_iterator("/proc")) {
                std::ifstream stat(entry.path() / "stat");
                std::string line;
                if (!std::getline(stat, line)) {
                    continue;
                }
                const auto close = line.rfind(')');
                if (close == std::string::npos) {
                    continue;
                }
                std::istringstream rest(line.substr(close + 2));
                char state = 0;
                pid_t parent = 0;
                rest >> state >> parent;
                if (parent == cli) {
                    office = std::stoi(entry.path().filename().string());
                    return true;
                }
            }
            return false;
        },
        60s));
    kill(cli, SIGINT);
    int status = 0;
    waitpid(cli, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(waitUntil([office] { return ended(office); }, 10s));
    // Every document is whole: edited, or as it was.
    for (const std::string& document : documents) {
        EXPECT_TRUE(fs::file_size(document) > 0);
    }
}

// A temporary folder whose name a URL must encode (a space, '#'): the office starts, the
// documents are edited, and its profile and temporary files go with the run.
TEST_F(OfficeLifetimeTest, AnOddTemporaryFolderWorksAndIsLeftEmpty) {
    const std::string document = copyOf("legacy/header-field.doc", "odd.doc");
    const std::string before = bytesOf(document);
    const fs::path temporary = fs::path(dir_.path()) / "t d#1%41";
    fs::create_directory(temporary);
    const pid_t cli = fork();
    ASSERT_GE(cli, 0);
    if (cli == 0) {
        setenv("TMPDIR", temporary.c_str(), 1);
        freopen("/dev/null", "w", stderr);
        execl(FOLIOSET_CLI, FOLIOSET_CLI, "--yes", "--header-append", " - x", document.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(cli, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(bytesOf(document), before);
    EXPECT_TRUE(fs::is_empty(temporary));
}

} // namespace
} // namespace folioset::testing
