#include "support/TestFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace folioset::testing {

namespace fs = std::filesystem;

fs::path dataDir() {
    return FOLIOSET_TEST_DATA_DIR;
}

fs::path corpusDir() {
    const fs::path dir = FOLIOSET_CORPUS_DIR;
    if (fs::is_directory(dir)) {
        return dir;
    }
    return {};
}

fs::path documentPath(const std::string& name) {
    for (const fs::path& folder : {dataDir(), corpusDir()}) {
        if (!folder.empty() && fs::is_regular_file(folder / name)) {
            return folder / name;
        }
    }
    return {};
}

std::vector<std::string> availableDocuments(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    std::copy_if(names.begin(), names.end(), std::back_inserter(found),
                 [](const std::string& name) { return !documentPath(name).empty(); });
    return found;
}

std::vector<fs::path> sweepDocuments() {
    const fs::path corpus = corpusDir();
    const fs::path dir = corpus.empty() ? dataDir() : corpus;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() &&
            (ext == ".docx" || ext == ".docm" || ext == ".dotx" || ext == ".dotm")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string copyInto(const fs::path& from, const fs::path& folder) {
    const fs::path to = folder / from.filename();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
    return to.string();
}

std::vector<std::string> folderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace folioset::testing
