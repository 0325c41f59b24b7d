#include "journal/ContentDelta.h"

#include "journal/Numbers.h"
#include "journal/PackageDelta.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <stdexcept>
#include <vector>

#include <xxhash.h>
#include <zstd.h>

namespace folioset::journal {

namespace {

// A small document's delta is mostly the few bytes an edit changed: level 6 makes it as small as
// level 19 does (measured on generated documents) in an eighth of the time, and a third smaller
// than level 3. A large one's time goes into matching the reference, where the fast levels find
// the same long matches.
int levelFor(std::size_t bytes) {
    if (bytes <= (1U << 20U)) {
        return 6;
    }
    return bytes <= (8U << 20U) ? 3 : 1;
}
// The window must reach back over the whole reference, however large the document.
constexpr int kWindowLogMax = 31;
// zstd's smallest window.
constexpr int kWindowLogMin = 10;

struct FreeCompressor {
    void operator()(ZSTD_CCtx* context) const noexcept { ZSTD_freeCCtx(context); }
};
struct FreeDecompressor {
    void operator()(ZSTD_DCtx* context) const noexcept { ZSTD_freeDCtx(context); }
};

void check(std::size_t result) {
    if (ZSTD_isError(result) != 0U) {
        throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(result));
    }
}

int windowLogFor(std::size_t bytes) {
    const int needed = static_cast<int>(std::bit_width(std::max<std::size_t>(bytes, 1)));
    return std::clamp(needed, kWindowLogMin, kWindowLogMax);
}

// Made once a thread and reset for every document: setting one up costs more than a small
// document's delta.
ZSTD_CCtx* compressor() {
    thread_local const std::unique_ptr<ZSTD_CCtx, FreeCompressor> context(ZSTD_createCCtx());
    if (!context) {
        throw std::bad_alloc();
    }
    check(ZSTD_CCtx_reset(context.get(), ZSTD_reset_session_and_parameters));
    return context.get();
}

ZSTD_DCtx* decompressor() {
    thread_local const std::unique_ptr<ZSTD_DCtx, FreeDecompressor> context(ZSTD_createDCtx());
    if (!context) {
        throw std::bad_alloc();
    }
    check(ZSTD_DCtx_reset(context.get(), ZSTD_reset_session_and_parameters));
    return context.get();
}

std::string zstdDelta(std::string_view old, std::string_view reference) {
    ZSTD_CCtx* const context = compressor();
    const std::size_t bytes = old.size() + reference.size();
    const int windowLog = windowLogFor(bytes);
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel,
                                 levelFor(old.size() + reference.size())));
    // The record holds the sizes and a hash of the content: the frame needs neither.
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 0));
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0));
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, windowLog));
    // In a large document the matches lie far back in the reference, where only long-distance
    // matching finds them.
    if (bytes > (1U << 20U)) {
        check(ZSTD_CCtx_setParameter(context, ZSTD_c_enableLongDistanceMatching, 1));
    }
    check(ZSTD_CCtx_refPrefix(context, reference.data(), reference.size()));
    std::string delta(ZSTD_compressBound(old.size()), '\0');
    const std::size_t written =
        ZSTD_compress2(context, delta.data(), delta.size(), old.data(), old.size());
    check(written);
    delta.resize(written);
    return delta;
}

std::optional<std::string> zstdContent(std::string_view delta, std::string_view reference,
                                       std::uint64_t size) {
    ZSTD_DCtx* const context = decompressor();
    if (ZSTD_isError(ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, kWindowLogMax)) ||
        ZSTD_isError(ZSTD_DCtx_refPrefix(context, reference.data(), reference.size()))) {
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    const std::size_t got =
        ZSTD_decompressDCtx(context, content.data(), content.size(), delta.data(), delta.size());
    if (ZSTD_isError(got) != 0U || got != content.size()) {
        return std::nullopt;
    }
    return content;
}

// A delta begins with its kind: a zstd frame of the old content, or of a package's view with
// the parts to deflate again listed before the frame.
constexpr char kPlain = 'Z';
constexpr char kPackage = 'P';

// A piece is one number for a copied part (its place in the new directory, times two) or a
// one and four numbers for a text part.
void putPiece(std::string& out, const PackagePiece& piece) {
    putNumber(out, piece.gap);
    if (piece.copied) {
        putNumber(out, piece.newIndex * 2);
        return;
    }
    putNumber(out, 1);
    putNumber(out, piece.textSize);
    putNumber(out, piece.streamSize);
    putNumber(out, static_cast<std::uint64_t>(piece.level) * 16 +
                       static_cast<std::uint64_t>(piece.memLevel));
}

bool takePiece(std::string_view& in, PackagePiece& piece) {
    std::uint64_t tag = 0;
    if (!takeNumber(in, piece.gap) || !takeNumber(in, tag)) {
        return false;
    }
    piece.copied = tag % 2 == 0;
    if (piece.copied) {
        piece.newIndex = tag / 2;
        return true;
    }
    std::uint64_t settings = 0;
    if (!takeNumber(in, piece.textSize) || !takeNumber(in, piece.streamSize) ||
        !takeNumber(in, settings) || settings / 16 > 9 || settings % 16 > 9) {
        return false;
    }
    piece.level = static_cast<int>(settings / 16);
    piece.memLevel = static_cast<int>(settings % 16);
    return true;
}

std::optional<std::string> packageContent(std::string_view delta, std::string_view now,
                                          std::uint64_t size) {
    std::uint64_t viewSize = 0;
    std::uint64_t count = 0;
    if (!takeNumber(delta, viewSize) || !takeNumber(delta, count) || count > delta.size()) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> newTexts(static_cast<std::size_t>(count));
    for (std::uint64_t& index : newTexts) {
        if (!takeNumber(delta, index)) {
            return std::nullopt;
        }
    }
    if (!takeNumber(delta, count) || count > delta.size()) {
        return std::nullopt;
    }
    std::vector<PackagePiece> pieces(static_cast<std::size_t>(count));
    for (PackagePiece& piece : pieces) {
        if (!takePiece(delta, piece)) {
            return std::nullopt;
        }
    }
    const std::optional<std::string> reference = packageReference(now, newTexts);
    const std::optional<std::string> view =
        reference ? zstdContent(delta, *reference, viewSize) : std::nullopt;
    std::optional<std::string> content = view ? rebuildPackage(*view, pieces, now) : std::nullopt;
    if (!content || content->size() != size) {
        return std::nullopt;
    }
    return content;
}

} // namespace

std::string makeDelta(std::string_view old, std::string_view reference) {
    if (const std::optional<PackagePlan> plan = planPackage(old, reference)) {
        if (const std::optional<std::string> packaged =
                packageReference(reference, plan->newTexts)) {
            std::string delta(1, kPackage);
            putNumber(delta, plan->view.size());
            putNumber(delta, plan->newTexts.size());
            for (const std::uint64_t index : plan->newTexts) {
                putNumber(delta, index);
            }
            putNumber(delta, plan->pieces.size());
            for (const PackagePiece& piece : plan->pieces) {
                putPiece(delta, piece);
            }
            return delta + zstdDelta(plan->view, *packaged);
        }
    }
    return kPlain + zstdDelta(old, reference);
}

std::optional<std::string> applyDelta(std::string_view delta, std::string_view reference,
                                      std::uint64_t size) {
    if (delta.empty()) {
        return std::nullopt;
    }
    const char kind = delta.front();
    delta.remove_prefix(1);
    if (kind == kPlain) {
        return zstdContent(delta, reference, size);
    }
    if (kind == kPackage) {
        return packageContent(delta, reference, size);
    }
    return std::nullopt;
}

std::uint64_t contentHash(std::string_view content) noexcept {
    return XXH3_64bits(content.data(), content.size());
}

} // namespace folioset::journal
