#pragma once

// The throw-away profile folder of one run's office, in the temporary folder. A run that was
// killed leaves its folder behind, so each new profile first removes the ones no live run
// holds: every folder carries a lock file that its run keeps locked for the folder's life.

#include <string>

namespace folioset::office {

class ProfileTemplate;

// The settings every profile of Folioset's offices starts with (registrymodifications.xcu).
const std::string& profileSettings();

class OfficeProfile {
  public:
    // Makes a new profile folder in `folder` ($TMPDIR or /tmp when empty), after removing the
    // stale ones there, from the prepared template when there is one.
    explicit OfficeProfile(const std::string& folder = {},
                           const ProfileTemplate* prepared = nullptr);
    // Removes the folder.
    ~OfficeProfile();
    OfficeProfile(const OfficeProfile&) = delete;
    OfficeProfile& operator=(const OfficeProfile&) = delete;

    const std::string& path() const { return path_; }
    // The office's own part of the profile.
    std::string userPath() const { return path_ + "/user"; }
    // Where the office keeps its temporary files, and where it reads private copies of the
    // documents: both go with the profile.
    std::string temporaryPath() const { return path_ + "/tmp"; }
    std::string documentsPath() const { return path_ + "/documents"; }

  private:
    std::string path_;
    int lock_ = -1;
};

// Removes the profile folders in `folder` that were left by runs that are gone: folders of
// this user whose names carry Folioset's prefix and whose lock nobody holds. A folder without
// a lock file (made by an older Folioset, or by a run killed while making it) goes only once it
// is a day old. Returns how many were removed; never raises.
int removeStaleProfiles(const std::string& folder);

// Where LibreOffice makes the socket of a named pipe: /tmp, whatever $TMPDIR says.
inline constexpr const char* kPipeFolder = "/tmp";
// The socket file of the pipe `name` in `folder`.
std::string pipeSocket(const std::string& folder, const std::string& name);
// Removes the pipe sockets in `folder` that offices of Folioset's runs left when they were
// killed: sockets of this user whose names carry a pipe name of Folioset's, made by a process
// that no longer runs. Returns how many were removed; never raises.
int removeStalePipes(const std::string& folder);

// The URL the office is given for the profile folder at `path`, every byte that is not plainly
// part of a path percent-encoded (a space, '#', '%', non-ASCII).
std::string profileUrl(const std::string& path);
// The socket of the single-instance pipe an office makes for the profile folder at `path`.
// LibreOffice names it after a digest of the profile's URL and leaves it behind when it ends,
// one more file in /tmp for every run, since every run's profile is new.
std::string instancePipeSocket(const std::string& folder, const std::string& path);

} // namespace folioset::office
