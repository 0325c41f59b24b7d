#pragma once

// One headless LibreOffice process of Folioset's own: a throw-away profile folder and a pipe
// name nobody else uses, so it never meets an office the user has open. It dies with Folioset:
// when this object goes, on Ctrl-C or a termination signal, and when Folioset itself is killed.

#include <chrono>
#include <mutex>
#include <string>

#include <sys/types.h>

#include "office/ProfileName.h"

namespace folioset::office {

class OfficeProcess {
  public:
    // Starts `program` (soffice.bin) listening on a new pipe; raises Error when it cannot be
    // started. `profile` is the profile folder, kept across restarts of one run, and
    // `temporaryFolder` the office's $TMPDIR, which goes with it.
    OfficeProcess(const std::string& program, const std::string& profile,
                  const std::string& temporaryFolder);
    // Ends the office: asked first, then killed when it does not answer.
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    const std::string& pipeName() const { return pipeName_; }
    pid_t pid() const { return pid_; }

    // True once the process has ended; `status` is its wait status.
    bool exited(int* status = nullptr);
    // Waits up to `limit` for the process to end; true when it has.
    bool waitForExit(std::chrono::milliseconds limit);
    // Kills it at once; safe from another thread.
    void kill();

  private:
    pid_t pid_ = -1;
    // Guards reaped_ and status_: the process is reaped on the owner's thread and killed from
    // the watchdog's.
    std::mutex mutex_;
    bool reaped_ = false;
    int status_ = 0;
    std::string pipeName_;
};

} // namespace folioset::office
