#include "docx/ZipFileSink.h"

#include <cerrno>

#include <unistd.h>

namespace folioset::docx {

ZipFileSink::ZipFileSink(int fd) : fd_(fd) {
    zip_error_init(&error_);
}

ZipFileSink::~ZipFileSink() {
    zip_error_fini(&error_);
}

zip_t* ZipFileSink::openArchive(zip_error_t* error) {
    zip_source_t* source = zip_source_function_create(&ZipFileSink::callback, this, error);
    if (source == nullptr) {
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, error);
    if (archive == nullptr) {
        zip_source_free(source);
    }
    return archive;
}

zip_int64_t ZipFileSink::fail(int code) {
    errno_ = errno;
    zip_error_set(&error_, code, errno_);
    return -1;
}

zip_int64_t ZipFileSink::callback(void* userdata, void* data, zip_uint64_t length,
                                  zip_source_cmd_t command) {
    auto* self = static_cast<ZipFileSink*>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        // There is no archive to read yet: libzip starts a new one.
        zip_error_set(&self->error_, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        if (ftruncate(self->fd_, 0) != 0 || lseek(self->fd_, 0, SEEK_SET) < 0) {
            return self->fail(ZIP_ER_WRITE);
        }
        return 0;
    case ZIP_SOURCE_WRITE: {
        const char* bytes = static_cast<const char*>(data);
        zip_uint64_t done = 0;
        while (done < length) {
            const ssize_t n = write(self->fd_, bytes + done, static_cast<size_t>(length - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                if (n == 0) {
                    errno = ENOSPC;
                }
                return self->fail(ZIP_ER_WRITE);
            }
            done += static_cast<zip_uint64_t>(n);
        }
        return static_cast<zip_int64_t>(done);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &self->error_);
        if (args == nullptr) {
            return -1;
        }
        if (lseek(self->fd_, static_cast<off_t>(args->offset), args->whence) < 0) {
            return self->fail(ZIP_ER_SEEK);
        }
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = lseek(self->fd_, 0, SEEK_CUR);
        if (at < 0) {
            return self->fail(ZIP_ER_TELL);
        }
        return static_cast<zip_int64_t>(at);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error_, data, length);
    default:
        zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace folioset::docx
