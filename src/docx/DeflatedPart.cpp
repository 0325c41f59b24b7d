/*
 * Builds libzip sources that carry a part already compressed. deflated runs the thread's reused
 * zlib stream once over the whole text. deflatedPartSource wraps the result, the uncompressed size
 * and the CRC-32 in a heap-owned Deflated record. libzip then pulls the bytes and the stat through
 * callback, and frees the record through that same callback when it drops the source.
 */
#include "docx/DeflatedPart.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <zlib.h>

#include "docx/ThreadDeflater.h"

namespace folioset::docx::detail {

namespace {

constexpr int kLevel = 6;
constexpr int kMemLevel = 8;

// The raw deflate stream of `text`; none when zlib fails.
std::optional<std::string> deflated(std::string_view text) {
    // Null here means no usable stream, and the part gets no source.
    z_stream* z = threadDeflater(kLevel, kMemLevel);
    if (z == nullptr) {
        return std::nullopt;
    }
    // deflateBound gives the largest output this many input bytes can produce, so the buffer is
    // sized once and trimmed afterwards.
    std::string stream(deflateBound(z, static_cast<uLong>(text.size())), '\0');
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z->avail_in = static_cast<uInt>(text.size());
    z->next_out = reinterpret_cast<Bytef*>(stream.data());
    z->avail_out = static_cast<uInt>(stream.size());
    // The bound holds the whole stream, so one call ends it.
    if (deflate(z, Z_FINISH) != Z_STREAM_END) {
        return std::nullopt;
    }
    // avail_out is the unused tail: with a 4096-byte bound and 3700 bytes left unused, the first
    // 396 bytes are kept.
    stream.resize(stream.size() - z->avail_out);
    return stream;
}

// The stream and what the archive's directory says of it.
struct Deflated {
    std::string stream;
    zip_uint64_t size = 0;
    std::uint32_t crc = 0;
    zip_uint64_t position = 0;
    zip_error_t error{};
};

zip_int64_t callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* part = static_cast<Deflated*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        part->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Reads are served from position onward and return 0 once position reaches the end. OPEN
        // resets position, so the archive can read the stream again.
        const auto n = static_cast<std::size_t>(
            std::min<zip_uint64_t>(length, part->stream.size() - part->position));
        std::memcpy(data, part->stream.data() + part->position, n);
        part->position += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // size and crc describe the uncompressed text, while comp_size is the stream's length.
        // Together with ZIP_CM_DEFLATE, this tells libzip the data is already compressed.
        st->size = part->size;
        st->comp_size = part->stream.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = part->crc;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        // Reports the error that the default case recorded.
        return zip_error_to_data(&part->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&part->error);
        // Ownership passed to libzip in deflatedPartSource, and the record is deleted here.
        delete part;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    // Any other command, seeking included, is refused with ZIP_ER_OPNOTSUPP. The SUPPORTS bitmap,
    // ended by -1, lists only the handled commands.
    default:
        zip_error_set(&part->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source_t* deflatedPartSource(zip_t* archive, std::string_view text) {
    std::optional<std::string> stream = deflated(text);
    if (!stream) {
        return nullptr;
    }
    auto part = std::make_unique<Deflated>();
    part->stream = std::move(*stream);
    part->size = text.size();
    // The CRC-32 is taken over the uncompressed text, starting from crc32_z's own initial value.
    part->crc = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), text.size()));
    zip_error_init(&part->error);
    zip_source_t* source = zip_source_function(archive, callback, part.get());
    // On failure the unique_ptr still owns the record and frees it on return, so only its error
    // needs finishing.
    if (source == nullptr) {
        zip_error_fini(&part->error);
        return nullptr;
    }
    // The source frees it (ZIP_SOURCE_FREE).
    static_cast<void>(part.release());
    return source;
}

} // namespace folioset::docx::detail
