#pragma once

// An open file descriptor with one owner, closed once however that owner's work ends: a
// function that fails half-way through no longer has to close it on each of its ways out.

#include <utility>

#include <unistd.h>

namespace folioset::core {

class UniqueFd {
  public:
    UniqueFd() noexcept = default;
    // Takes `fd`; a negative one, as a failed open() gives, holds nothing.
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Hands the descriptor to a new owner, who closes it from then on.
    [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }

    // Closes the descriptor held, if any, and holds `fd` instead. What close() says is not
    // asked: whoever needs its writes on disk flushes them first, and fsync() reports what
    // close() could.
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

} // namespace folioset::core
