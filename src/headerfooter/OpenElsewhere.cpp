/*
 * Finds which documents another editor holds open by looking for lock files beside them, and
 * builds the question that names them. documentsOpenElsewhere first counts documents per folder,
 * then tests each document's lockNames candidates either with lstat or, in a crowded folder,
 * against one cached listing from lockNamesIn.
 */
#include "headerfooter/OpenElsewhere.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

#include "headerfooter/WordDetection.h"

namespace folioset::headerfooter {

namespace {

bool exists(const std::string& path) {
    struct stat status {};
    // lstat does not follow links, so a lock that is a dangling symbolic link still counts.
    return lstat(path.c_str(), &status) == 0;
}

// The folder part of `path` with its slash, and the name after it.
std::pair<std::string, std::string> split(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        // A bare name lies in the current folder, whose prefix is empty: "a/b/c.docx" gives "a/b/"
        // and "c.docx", while "c.docx" gives "" and "c.docx".
        return {"", path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The names a program that has a document open puts beside it.
std::vector<std::string> lockNames(const std::string& name) {
    std::vector<std::string> names{"~$" + name, ".~lock." + name + "#"};
    // For "report.docx" the names are "~$report.docx", ".~lock.report.docx#" and "~$port.docx"; a
    // name of two characters or fewer gets only the first two.
    if (name.size() > 2) {
        names.push_back("~$" + name.substr(2));
    }
    return names;
}

// The lock-file names in `folder`, read in one listing; none when it cannot be listed.
std::optional<std::set<std::string>> lockNamesIn(const std::string& folder) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::set<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Only entries with a lock prefix are kept, so the set stays small however large the
        // folder is.
        if (name.starts_with("~$") || name.starts_with(".~lock.")) {
            names.emplace(name);
        }
    }
    closedir(dir);
    return names;
}

// A folder with this many documents of the list is listed once rather than asked about each.
constexpr std::size_t kListedFrom = 8;

} // namespace

std::vector<std::string> documentsOpenElsewhere(const std::vector<std::string>& paths) {
    std::map<std::string, std::size_t> perFolder;
    for (const std::string& path : paths) {
        ++perFolder[split(path).first];
    }
    std::map<std::string, std::optional<std::set<std::string>>> listed;
    std::vector<std::string> open;
    for (const std::string& path : paths) {
        const std::pair<std::string, std::string> parts = split(path);
        const std::string& folder = parts.first;
        const std::string& name = parts.second;
        // A path ending in a slash has no name and is never reported.
        if (name.empty()) {
            continue;
        }
        const std::set<std::string>* names = nullptr;
        // The first document of a crowded folder lists it, and every later one reuses that entry;
        // when the listing failed, the entry holds none and each candidate falls back to its own
        // lstat.
        if (perFolder[folder] >= kListedFrom) {
            auto [known, added] = listed.try_emplace(folder);
            if (added) {
                known->second = lockNamesIn(folder);
            }
            names = known->second ? &*known->second : nullptr;
        }
        const std::vector<std::string> candidates = lockNames(name);
        const bool locked =
            std::any_of(candidates.begin(), candidates.end(), [&](const std::string& lock) {
                return names != nullptr ? names->contains(lock) : exists(folder + lock);
            });
        if (locked) {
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
    // The question's last ask.size() characters are dropped and `ask` is appended at the very end,
    // so the running sentence and the document list land before it.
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
            // With 13 documents, 10 are listed, followed by "and 3 more.".
            text += "and " + std::to_string(openElsewhere.size() - shown) + " more.\r\n";
        }
        text += "\r\n";
    }
    text += ask;
    return text;
}

} // namespace folioset::headerfooter
