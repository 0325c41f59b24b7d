#include <algorithm>
#include <deque>
#include <set>

#include "core/Error.h"
#include "docx/DeflatedPart.h"
#include "docx/DurableReplace.h"
#include "docx/Package.h"
#include "docx/PackageState.h"
#include "docx/ZipFileHandle.h"
#include "docx/ZipFileSink.h"

namespace folioset::docx {

namespace {

// A larger new part is deflated by libzip as it is written, never held twice in memory.
constexpr std::size_t kLargestDeflatedHere = std::size_t{16} << 20;

// Streams a stored part with byte ranges replaced, so a large part changed in one place is
// never held whole.
class SplicedSource {
  public:
    SplicedSource(zip_t* archive, zip_uint64_t index, const std::vector<detail::Splice>& splices)
        : archive_(archive), index_(index), splices_(splices) {
        zip_error_init(&error_);
    }
    ~SplicedSource() { zip_error_fini(&error_); }
    SplicedSource(const SplicedSource&) = delete;
    SplicedSource& operator=(const SplicedSource&) = delete;

    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<SplicedSource*>(userdata);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            return self->open();
        case ZIP_SOURCE_READ:
            return self->read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            self->file_.reset();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, length);
        case ZIP_SOURCE_FREE:
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

  private:
    zip_int64_t open() {
        file_.reset(zip_fopen_index(archive_, index_, 0));
        if (!file_) {
            zip_error_set(&error_, zip_error_code_zip(zip_get_error(archive_)), 0);
            return -1;
        }
        position_ = 0;
        next_ = 0;
        emitting_ = false;
        emitted_ = 0;
        return 0;
    }

    zip_int64_t readFile(char* out, zip_uint64_t length) {
        const zip_int64_t n = zip_fread(file_.get(), out, length);
        if (n < 0) {
            zip_error_set(&error_, zip_error_code_zip(zip_file_get_error(file_.get())), 0);
        }
        return n;
    }

    zip_int64_t read(char* out, zip_uint64_t length) {
        zip_uint64_t done = 0;
        while (done < length) {
            if (emitting_) {
                const std::string& text = splices_[next_].replacement;
                const size_t n =
                    std::min<size_t>(text.size() - emitted_, static_cast<size_t>(length - done));
                std::copy_n(text.data() + emitted_, n, out + done);
                emitted_ += n;
                done += n;
                if (emitted_ == text.size()) {
                    emitting_ = false;
                    ++next_;
                }
                continue;
            }
            if (next_ < splices_.size() && position_ == splices_[next_].offset) {
                // Skip the replaced range of the original, then emit its replacement.
                zip_uint64_t skip = splices_[next_].length;
                char scratch[8192];
                while (skip > 0) {
                    const zip_int64_t n =
                        readFile(scratch, std::min<zip_uint64_t>(skip, sizeof scratch));
                    if (n <= 0) {
                        if (n == 0) {
                            zip_error_set(&error_, ZIP_ER_EOF, 0);
                        }
                        return -1;
                    }
                    skip -= static_cast<zip_uint64_t>(n);
                    position_ += static_cast<zip_uint64_t>(n);
                }
                emitting_ = true;
                emitted_ = 0;
                continue;
            }
            zip_uint64_t want = length - done;
            if (next_ < splices_.size()) {
                want = std::min(want, splices_[next_].offset - position_);
            }
            const zip_int64_t n = readFile(out + done, want);
            if (n < 0) {
                return -1;
            }
            if (n == 0) {
                if (next_ < splices_.size()) {
                    zip_error_set(&error_, ZIP_ER_EOF, 0);
                    return -1;
                }
                break;
            }
            done += static_cast<zip_uint64_t>(n);
            position_ += static_cast<zip_uint64_t>(n);
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_t* archive_;
    zip_uint64_t index_;
    std::vector<detail::Splice> splices_;
    zip_error_t error_;
    detail::ZipFileHandle file_;
    zip_uint64_t position_ = 0;
    size_t next_ = 0;
    bool emitting_ = false;
    size_t emitted_ = 0;
};

class ArchiveWriter {
  public:
    ArchiveWriter(const std::string& packagePath, int fd) : packagePath_(packagePath), sink_(fd) {
        zip_error_t error;
        zip_error_init(&error);
        archive_ = sink_.openArchive(&error);
        if (archive_ == nullptr) {
            const std::string detail = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw Error(packagePath_, "the document could not be saved (" + detail + ")");
        }
        zip_error_fini(&error);
    }
    ~ArchiveWriter() {
        if (archive_ != nullptr) {
            zip_discard(archive_);
        }
    }
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    zip_t* archive() const { return archive_; }

    // Adds `source` (owned from here on) as entry `name` and returns its index.
    zip_uint64_t add(const std::string& name, zip_source_t* source) {
        if (source == nullptr) {
            fail("a part cannot be prepared: " + name);
        }
        const zip_int64_t index =
            zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail("a part cannot be written: " + name);
        }
        return static_cast<zip_uint64_t>(index);
    }

    void close() {
        if (zip_close(archive_) != 0) {
            // The errno behind a failed write says what the user can do (free space...).
            if (const int err = sink_.failedErrno(); err != 0) {
                throw Error(packagePath_, writeFailure(err));
            }
            zip_error_t* error = zip_get_error(archive_);
            if (zip_error_code_zip(error) == ZIP_ER_CRC) {
                fail("a part of the original fails its checksum");
            }
            fail(detail::zipErrorText(error));
        }
        archive_ = nullptr;
    }

    [[noreturn]] void fail(const std::string& detail) const {
        throw Error(packagePath_, "the document could not be saved (" + detail + ")");
    }

  private:
    std::string packagePath_;
    ZipFileSink sink_;
    zip_t* archive_ = nullptr;
};

// Writes the package's new content into the open file `fd`, the new content of `path`.
void writePackage(detail::PackageState& s, const std::string& path, int fd) {
    // A damaged member is refused before anything is written, not copied on unnoticed.
    s.verifyStoredEntries();
    ArchiveWriter writer(path, fd);
    zip_t* out = writer.archive();
    // Serialised parts must outlive the archive until it is closed.
    std::deque<std::string> buffers;
    // The files of other packages whose parts are copied in as they are stored there.
    std::set<std::shared_ptr<const detail::OpenArchive>> lenders;
    for (const auto& entryPtr : s.entries) {
        const detail::Entry& entry = *entryPtr;
        if (entry.removed) {
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        const bool stored = entry.index.has_value();
        if (stored && zip_stat_index(s.zip, *entry.index, 0, &st) != 0) {
            writer.fail("the original entry " + entry.name + " cannot be read");
        }
        zip_uint64_t index = 0;
        if (entry.untouched() && stored) {
            index = writer.add(entry.name,
                               zip_source_zip(out, s.zip, *entry.index, ZIP_FL_COMPRESSED, 0, -1));
            // Keeping the entry's own method is what lets libzip copy its bytes raw.
            if (zip_set_file_compression(out, index, static_cast<zip_int32_t>(st.comp_method), 0) !=
                0) {
                writer.fail("the compression of " + entry.name + " cannot be kept");
            }
        } else if (entry.borrowed && !entry.replaced && !entry.xmlChanged) {
            const PartReference& part = *entry.borrowed;
            lenders.insert(part.archive);
            index = writer.add(entry.name, zip_source_zip(out, part.archive->zip(), part.index,
                                                          ZIP_FL_COMPRESSED, 0, -1));
            if (zip_set_file_compression(out, index, part.compression, 0) != 0) {
                writer.fail("the compression of " + entry.name + " cannot be kept");
            }
        } else {
            zip_source_t* source = nullptr;
            if (!entry.splices.empty()) {
                auto* spliced = new SplicedSource(s.zip, *entry.index, entry.splices);
                source = zip_source_function(out, &SplicedSource::callback, spliced);
                if (source == nullptr) {
                    delete spliced;
                }
            } else {
                buffers.push_back(s.currentBytes(entry));
                const std::string& data = buffers.back();
                source = data.empty() || data.size() > kLargestDeflatedHere
                             ? zip_source_buffer(out, data.data(), data.size(), 0)
                             : detail::deflatedPartSource(out, data);
            }
            index = writer.add(entry.name, source);
            const bool tiny = !entry.splices.empty() ? false : buffers.back().empty();
            if (zip_set_file_compression(out, index, tiny ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                         tiny ? 0 : 6) != 0) {
                writer.fail("the compression of " + entry.name + " cannot be set");
            }
        }
        if (stored) {
            // libzip refuses these only for want of memory, and a save that dropped them
            // would no longer copy the untouched entries as they were.
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            if (zip_file_get_external_attributes(s.zip, *entry.index, 0, &system, &attributes) !=
                    0 ||
                zip_file_set_external_attributes(out, index, 0, system, attributes) != 0) {
                writer.fail("the attributes of " + entry.name + " cannot be kept");
            }
            if ((st.valid & ZIP_STAT_MTIME) != 0 &&
                zip_file_set_mtime(out, index, st.mtime, 0) != 0) {
                writer.fail("the date of " + entry.name + " cannot be kept");
            }
        }
    }
    int commentLength = 0;
    if (const char* comment = zip_get_archive_comment(s.zip, &commentLength, ZIP_FL_ENC_RAW);
        comment != nullptr && commentLength > 0 &&
        zip_set_archive_comment(out, comment, static_cast<zip_uint16_t>(commentLength)) != 0) {
        // libzip writes an archive comment only in ASCII or UTF-8 and says ZIP_ER_INVAL
        // for one in another code page: that comment, which no word processor shows, is
        // left out rather than keeping the document from being saved.
        if (zip_error_code_zip(zip_get_error(out)) != ZIP_ER_INVAL) {
            writer.fail("the comment of the package cannot be kept");
        }
        zip_error_clear(out);
    }
    writer.close();
    // Read in place since it was opened, a lender could have given another version's
    // bytes, which no checksum here would catch: they were copied as stored.
    for (const auto& lender : lenders) {
        if (!lender->unchanged()) {
            throw Error(path, "the document was not saved, because " + lender->path() +
                                  ", which its pasted header or footer comes from, "
                                  "was changed during the run; run it again");
        }
    }
}

} // namespace

void Package::saveAs(const std::string& path) {
    detail::PackageState& s = *state_;
    // Saving over the file it was opened from must not undo another program's save since.
    const bool over = path == s.path;
    const std::optional<FileIdentity> saved = replaceFileDurably(
        path, [&](int fd) { writePackage(s, path, fd); }, over ? s.opened : std::nullopt);
    if (over) {
        // A later save of this package replaces what this one wrote.
        s.opened = saved;
    }
}

PendingReplace Package::writeReplacement(const std::string& path) {
    detail::PackageState& s = *state_;
    return docx::writeReplacement(
        path, [&](int fd) { writePackage(s, path, fd); }, path == s.path ? s.opened : std::nullopt);
}

} // namespace folioset::docx
