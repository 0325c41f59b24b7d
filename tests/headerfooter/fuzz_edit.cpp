// libFuzzer target: the input holds two documents (a four-byte little-endian length, then the
// first document, then the second). Both are written to files in memory, then the first gets a
// header appended, its footer replaced, and the header of the second pasted into it, as
// folioset-cli does. Every step either works or ends with folioset::Error; nothing may crash,
// hang or escape.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "core/Error.h"
#include "headerfooter/Word1.h"
#include "word/DocxApplication.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace {

class NoQuestions : public folioset::headerfooter::MessageBox {
  public:
    folioset::headerfooter::MessageBoxAnswer
    askYesNo(const std::string&, folioset::headerfooter::MessageBoxAnswer) override {
        return folioset::headerfooter::MessageBoxAnswer::Yes;
    }
};

class NoProcesses : public folioset::headerfooter::ProcessSource {
  public:
    std::vector<folioset::headerfooter::ProcessInfo> processes() const override { return {}; }
};

std::string folder() {
    struct stat status {};
    const std::string base = stat("/dev/shm", &status) == 0 ? "/dev/shm" : "/tmp";
    const std::string path = base + "/folioset-fuzz-edit-" + std::to_string(getpid());
    mkdir(path.c_str(), 0700);
    return path;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

template <typename Step> void attempt(Step step) {
    try {
        step();
    } catch (const folioset::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = folder();
    const std::string target = dir + "/target.docx";
    const std::string source = dir + "/source.docx";
    std::size_t first = size;
    if (size >= 4) {
        const std::uint32_t length =
            static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
        data += 4;
        size -= 4;
        first = length <= size ? length : size;
    }
    writeFile(target, data, first);
    writeFile(source, data + first, size - first);

    folioset::word::DocxApplicationFactory factory(folioset::word::makeDocxStoryTransfer());
    NoQuestions box;
    const NoProcesses processes;
    folioset::headerfooter::Word1 word1(factory, box, processes);
    attempt([&] { word1.AppendToHeader(target, " appended"); });
    attempt([&] { word1.ReplaceFooter(target, "replaced"); });
    attempt([&] {
        word1.CopyHeaderFromFile(source);
        word1.PasteHeader(target);
    });
    attempt([&] {
        word1.CopyFooterFromFile(target);
        word1.PasteFooter(source);
    });
    std::remove(target.c_str());
    std::remove(source.c_str());
    return 0;
}
