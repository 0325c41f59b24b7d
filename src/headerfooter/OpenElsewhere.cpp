#include "headerfooter/OpenElsewhere.h"

#include <string_view>

#include <sys/stat.h>

#include "headerfooter/WordDetection.h"

namespace folioset::headerfooter {

namespace {

bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool hasLockFile(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        return false;
    }
    return exists(folder + "~$" + name) ||
           (name.size() > 2 && exists(folder + "~$" + name.substr(2))) ||
           exists(folder + ".~lock." + name + "#");
}

} // namespace

std::vector<std::string> documentsOpenElsewhere(const std::vector<std::string>& paths) {
    std::vector<std::string> open;
    for (const std::string& path : paths) {
        if (hasLockFile(path)) {
            open.push_back(path);
        }
    }
    return open;
}

std::string wordQuestion(const std::vector<std::string>& openElsewhere,
                         const std::string& running) {
    const std::string_view question = kWordMayBeOpenQuestion;
    if (openElsewhere.empty() && running.empty()) {
        return std::string(question);
    }
    constexpr std::string_view ask = "Would you like to proceed anyway?";
    std::string text(question.substr(0, question.size() - ask.size()));
    if (!running.empty()) {
        text += running + "\r\n\r\n";
    }
    if (!openElsewhere.empty()) {
        text += "These documents are open in another program, which would save its own copy "
                "over the edit:\r\n";
        constexpr std::size_t shown = 10;
        for (std::size_t i = 0; i < openElsewhere.size() && i < shown; ++i) {
            text += openElsewhere[i] + "\r\n";
        }
        if (openElsewhere.size() > shown) {
            text += "and " + std::to_string(openElsewhere.size() - shown) + " more.\r\n";
        }
        text += "\r\n";
    }
    text += ask;
    return text;
}

} // namespace folioset::headerfooter
