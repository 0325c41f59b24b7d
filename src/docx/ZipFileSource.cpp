/*
 * Gives libzip a read-only source over a file descriptor, built to make few system calls.
 * openZipFile() creates a FileSource that the libzip source owns: its FREE command deletes it,
 * closing the descriptor. STAT records the file's size, SEEK and TELL only move position_, and
 * read() answers small reads from a 256 KiB buffer filled by pread while large reads go straight
 * to the caller.
 */
#include "docx/ZipFileSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace folioset::docx {

namespace {

// 256 KiB; reads of at least this size skip the buffer.
constexpr std::size_t bufferSize = std::size_t{256} << 10;

class FileSource {
  public:
    explicit FileSource(core::UniqueFd fd) : fd_(std::move(fd)) { zip_error_init(&error_); }
    ~FileSource() { zip_error_fini(&error_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<FileSource*>(userdata);
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, -1);
        case ZIP_SOURCE_OPEN:
            // Each open reads again from the front.
            self->position_ = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return self->read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return self->stat(static_cast<zip_stat_t*>(data));
        case ZIP_SOURCE_SEEK: {
            // SEEK_END counts from size_, which STAT sets; before a STAT it is 0.
            const zip_int64_t to = zip_source_seek_compute_offset(self->position_, self->size_,
                                                                  data, length, &self->error_);
            if (to < 0) {
                return -1;
            }
            self->position_ = static_cast<zip_uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(self->position_);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, length);
        case ZIP_SOURCE_FREE:
            // The source owns this object, so freeing the source closes the descriptor here.
            delete self;
            return 0;
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

  private:
    zip_int64_t stat(zip_stat_t* st) {
        struct stat status {};
        if (fstat(fd_.get(), &status) != 0) {
            zip_error_set(&error_, ZIP_ER_READ, errno);
            return -1;
        }
        // Kept for read(), which reads a package of at most bufferSize bytes whole, and for
        // SEEK_END.
        size_ = static_cast<zip_uint64_t>(status.st_size);
        zip_stat_init(st);
        st->size = size_;
        st->mtime = status.st_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }

    // Fills `out` from the file at `at`; a short count only at its end.
    zip_int64_t readAt(char* out, std::size_t length, zip_uint64_t at) {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t n =
                pread(fd_.get(), out + done, length - done, static_cast<off_t>(at + done));
            // An interrupted read is retried; a partial one goes on at the next offset.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                zip_error_set(&error_, ZIP_ER_READ, errno);
                return -1;
            }
            if (n == 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t read(char* out, zip_uint64_t length) {
        // A read this large would not fit the buffer, so it goes from the file into `out` and
        // leaves the buffer as it was.
        if (length >= bufferSize) {
            const zip_int64_t n = readAt(out, static_cast<std::size_t>(length), position_);
            if (n > 0) {
                position_ += static_cast<zip_uint64_t>(n);
            }
            return n;
        }
        // A miss refills the buffer; a hit copies from it with no system call.
        if (position_ < bufferAt_ || position_ >= bufferAt_ + buffered_) {
            if (!buffer_) {
                // Not cleared: only what a read puts there is ever looked at.
                buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize);
            }
            // A package that fits is read whole at once: the directory at its end is read
            // first, then its entries from the start.
            const zip_uint64_t from = size_ > 0 && size_ <= bufferSize ? 0 : position_;
            const zip_int64_t n = readAt(buffer_.get(), bufferSize, from);
            if (n < 0) {
                buffered_ = 0;
                return -1;
            }
            buffered_ = static_cast<std::size_t>(n);
            bufferAt_ = from;
            // The fresh bytes do not reach position_, so the file ends before it; a 100 KiB file
            // read whole with position_ at 120 KiB gives 0.
            if (position_ >= bufferAt_ + buffered_) {
                return 0;
            }
        }
        const auto offset = static_cast<std::size_t>(position_ - bufferAt_);
        // At most what the buffer holds past position_; a 10-byte read 4 bytes before its end
        // returns 4, and the next call refills.
        const std::size_t n = std::min(static_cast<std::size_t>(length), buffered_ - offset);
        std::memcpy(out, buffer_.get() + offset, n);
        position_ += n;
        return static_cast<zip_int64_t>(n);
    }

    core::UniqueFd fd_;
    zip_error_t error_;
    zip_uint64_t size_ = 0;
    zip_uint64_t position_ = 0;
    // What the file holds from bufferAt_ on, buffered_ bytes of it.
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
    zip_uint64_t bufferAt_ = 0;
};

} // namespace

zip_t* openZipFile(core::UniqueFd fd, zip_error_t* error) {
    auto* file = new FileSource(std::move(fd));
    zip_source_t* source = zip_source_function_create(&FileSource::callback, file, error);
    // Nothing owns `file` yet when libzip cannot create the source, so it is deleted here, closing
    // the descriptor.
    if (source == nullptr) {
        delete file;
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, error);
    if (archive == nullptr) {
        // Freeing the source sends FREE, which deletes `file` and closes the descriptor.
        zip_source_free(source);
    }
    return archive;
}

} // namespace folioset::docx
