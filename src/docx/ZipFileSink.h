#pragma once

// A new zip archive written straight into an open file: libzip would otherwise write a second
// temporary file of its own beside the one the save made, with a longer name.

#include <string>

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
    zip_int64_t write(const char* bytes, zip_uint64_t length);
    zip_int64_t seek(const zip_source_args_seek_t& args);
    // Writes out what is buffered; false with errno set when the file refuses it.
    bool flush();

    int fd_;
    int errno_ = 0;
    zip_error_t error_;
    // libzip hands over its bytes a few kilobytes at a time; they go to the file in large
    // pieces, at offsets kept here, so a save makes few system calls and no seeks.
    std::string buffer_;
    zip_uint64_t bufferAt_ = 0;
    zip_uint64_t position_ = 0;
    zip_uint64_t end_ = 0;
};

} // namespace folioset::docx
