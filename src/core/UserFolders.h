#pragma once

// Folioset's folders among the user's XDG base folders: what a run keeps ($XDG_STATE_HOME) and
// what it may make again ($XDG_CACHE_HOME).

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace folioset::core {

// $`variable`/folioset when the variable names an absolute folder, else
// ~/`underHome`/folioset (the home from $HOME, or from the user database); empty when there is
// no absolute home either.
inline std::string userFolder(const char* variable, const std::string& underHome) {
    if (const char* set = std::getenv(variable); set != nullptr && set[0] == '/') {
        return std::string(set) + "/folioset";
    }
    std::string home;
    if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment != nullptr) {
        home = fromEnvironment;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty() || home[0] != '/') {
        return {};
    }
    return home + "/" + underHome + "/folioset";
}

} // namespace folioset::core
