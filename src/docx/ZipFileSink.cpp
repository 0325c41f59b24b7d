/*
 * Serves libzip as a write-only source that builds a new archive in a descriptor the caller owns.
 * openArchive() hands callback() to libzip, which routes writes to write() and seeks to seek();
 * both only move position_ within a buffer of up to flushSize bytes, and flush() puts it into the
 * file with pwrite at bufferAt_. BEGIN_WRITE empties the file and the state, COMMIT_WRITE flushes
 * the last bytes, and fail() keeps the errno for failedErrno().
 */
#include "docx/ZipFileSink.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace folioset::docx {

namespace {

// One MiB, the most the buffer holds before it goes to the file.
constexpr std::size_t flushSize = std::size_t{1} << 20;

} // namespace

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
        // The source is freed here on failure; its FREE command leaves the sink itself alone.
        zip_source_free(source);
    }
    return archive;
}

zip_int64_t ZipFileSink::fail(int code) {
    // Reads errno before anything can change it, so fail() must come straight after the call that
    // failed.
    errno_ = errno;
    zip_error_set(&error_, code, errno_);
    return -1;
}

bool ZipFileSink::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                                 static_cast<off_t>(bufferAt_ + done));
        // An interrupted write is retried; a partial one goes on from where it stopped.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                // A write of nothing gets ENOSPC, so fail() never records errno 0 for a failed
                // flush.
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    bufferAt_ += buffer_.size();
    buffer_.clear();
    return true;
}

zip_int64_t ZipFileSink::write(const char* bytes, zip_uint64_t length) {
    // libzip goes back to each entry's local header once the entry is written: a header still in
    // the buffer is rewritten there, so that a small package reaches the file in one write.
    // Bytes outside the buffered ones, or that would overfill it, go after a flush, in a buffer
    // of their own.
    const bool inBuffer = !buffer_.empty() && position_ >= bufferAt_ &&
                          position_ <= bufferAt_ + buffer_.size() &&
                          position_ - bufferAt_ + length <= flushSize;
    // Example: with 4,096 bytes buffered from offset 0, libzip seeking back to 0 for a 30-byte
    // header writes inside the buffer; with 1,048,570 bytes buffered, a 10-byte write at the end
    // would pass flushSize, so the buffer is flushed and a new one starts at position_.
    if (!buffer_.empty() && !inBuffer && !flush()) {
        return fail(ZIP_ER_WRITE);
    }
    if (buffer_.empty()) {
        bufferAt_ = position_;
        buffer_.reserve(flushSize);
    }
    const auto offset = static_cast<std::size_t>(position_ - bufferAt_);
    const auto count = static_cast<std::size_t>(length);
    // A write reaching past the buffered end grows the buffer; one inside it overwrites in place.
    if (offset + count > buffer_.size()) {
        buffer_.resize(offset + count);
    }
    std::copy_n(bytes, count, buffer_.data() + offset);
    position_ += length;
    // end_ is the archive's length so far, the base of SEEK_END.
    end_ = std::max(end_, position_);
    return static_cast<zip_int64_t>(length);
}

zip_int64_t ZipFileSink::seek(const zip_source_args_seek_t& args) {
    zip_int64_t base = 0;
    switch (args.whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = static_cast<zip_int64_t>(position_);
        break;
    case SEEK_END:
        base = static_cast<zip_int64_t>(end_);
        break;
    default:
        zip_error_set(&error_, ZIP_ER_INVAL, 0);
        return -1;
    }
    const zip_int64_t to = base + args.offset;
    // A seek only moves position_; a target outside the buffer makes the next write flush and
    // start a new buffer there.
    if (to < 0) {
        zip_error_set(&error_, ZIP_ER_INVAL, 0);
        return -1;
    }
    position_ = static_cast<zip_uint64_t>(to);
    return 0;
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
    // Nothing to do for these when a new archive is written; FREE leaves the sink to its owner.
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        // Each write attempt starts from an empty file and a reset position.
        if (ftruncate(self->fd_, 0) != 0) {
            return self->fail(ZIP_ER_WRITE);
        }
        self->buffer_.clear();
        self->bufferAt_ = self->position_ = self->end_ = 0;
        return 0;
    case ZIP_SOURCE_COMMIT_WRITE:
        // Bytes still buffered reach the file only here.
        if (!self->flush()) {
            return self->fail(ZIP_ER_WRITE);
        }
        return 0;
    case ZIP_SOURCE_WRITE:
        return self->write(static_cast<const char*>(data), length);
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &self->error_);
        if (args == nullptr) {
            return -1;
        }
        return self->seek(*args);
    }
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(self->position_);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error_, data, length);
    default:
        zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace folioset::docx
