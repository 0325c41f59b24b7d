#include "office/ProfileTemplate.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "core/TemporaryFolder.h"
#include "office/OfficeSettings.h"

namespace folioset::office {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplatePrefix = "office-profile-";

// FNV-1a, enough to tell one office build and one set of settings from another.
std::uint64_t digest(const std::string& text, std::uint64_t hash = 14695981039346656037ULL) {
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

// Copies the tree `from` into `to`, passing by the office's lock file: a copy must never look
// like a profile another office holds.
bool copyTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(from);
        if (relative.filename() == ".lock") {
            continue;
        }
        const fs::path target = to / relative;
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
        } else if (it->is_regular_file(error)) {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
        }
        // Links and other kinds are the office's to make again; a profile holds none it needs.
    }
    return !error;
}

} // namespace

ProfileTemplate::ProfileTemplate(const OfficeSettings& settings, const std::string& registry)
    : folder_(settings.templateFolder) {
    if (folder_.empty()) {
        return;
    }
    struct stat program {};
    std::string build = settings.program;
    if (stat(settings.program.c_str(), &program) == 0) {
        build += "|" + std::to_string(program.st_size) + "|" + std::to_string(program.st_mtime);
    }
    const std::uint64_t key = digest(registry, digest(build));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = kTemplatePrefix;
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += kHex[(key >> shift) & 15];
    }
    path_ = folder_ + "/" + name;
}

bool ProfileTemplate::copyInto(const std::string& user) const {
    std::error_code error;
    if (path_.empty() || !fs::is_directory(path_, error)) {
        return false;
    }
    return copyTree(path_, user);
}

void ProfileTemplate::keep(const std::string& user) const {
    if (path_.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder_, error);
    fs::permissions(folder_, fs::perms::owner_all, error);
    const std::string passing = core::makePrivateFolder(folder_, ".office-profile-");
    if (passing.empty()) {
        return;
    }
    if (!copyTree(user, passing)) {
        fs::remove_all(passing, error);
        return;
    }
    // Templates of other office builds or settings go; one another run renames in meanwhile is
    // as good as this one.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kTemplatePrefix) && it->path() != fs::path(path_)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
    // The old template is renamed away before the new one takes its name, so that the name
    // only ever holds a whole copy.
    const std::string old = passing + ".old";
    std::error_code ignored;
    fs::rename(path_, old, ignored);
    fs::rename(passing, path_, error);
    if (error) {
        fs::remove_all(passing, ignored);
    }
    fs::remove_all(old, ignored);
}

} // namespace folioset::office
