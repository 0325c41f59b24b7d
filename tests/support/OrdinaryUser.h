#pragma once

// Permissions stop every user but root, and CI runs the tests as root: what a test checks about
// a file or folder closed to its user it checks here as an ordinary user, whoever runs it.

#include <filesystem>
#include <functional>
#include <string>

#include <sys/types.h>

namespace folioset::testing {

// The user and group that a test run as root becomes: nobody, as Debian numbers it.
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

// What `work` returns when an ordinary user runs it. Run as root, `work` runs in a forked child
// that has become kOrdinaryUser with no supplementary groups, and its string comes back through
// a pipe; GoogleTest's checks made in the child do not reach the test, so `work` returns what
// the test is to compare. A child that cannot give up root, throws or dies returns a line that
// says so, which no check expects. Run by anyone else, `work` runs in this process.
std::string asOrdinaryUser(const std::function<std::string()>& work);

// Gives `path`, and everything in it, to kOrdinaryUser when the test runs as root, so that its
// own permissions are what decides what asOrdinaryUser's work may do with it. Does nothing for
// anyone else, who owns what the test made.
void handToOrdinaryUser(const std::filesystem::path& path);

} // namespace folioset::testing
