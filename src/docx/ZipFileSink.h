#pragma once

// A new zip archive written straight into an open file: libzip would otherwise write a second
// temporary file of its own beside the one the save made, with a longer name.

#include <zip.h>

namespace folioset::docx {

class ZipFileSink {
  public:
    // `fd` stays owned by the caller and must outlive the archive.
    explicit ZipFileSink(int fd);
    ~ZipFileSink();
    ZipFileSink(const ZipFileSink&) = delete;
    ZipFileSink& operator=(const ZipFileSink&) = delete;

    // A new empty archive that zip_close() writes into the file; null with `error` set when
    // libzip refuses. zip_discard() or zip_close() releases it.
    zip_t* openArchive(zip_error_t* error);

    // The errno of the write or seek that failed, 0 when none did.
    int failedErrno() const noexcept { return errno_; }

  private:
    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t length,
                                zip_source_cmd_t command);
    zip_int64_t fail(int code);

    int fd_;
    int errno_ = 0;
    zip_error_t error_;
};

} // namespace folioset::docx
