#pragma once

// How far Folioset goes into a file before it stops: each bound lies far beyond what any real
// document holds, so that a crafted one is refused, or left to a slower bounded path, instead of
// taking the run's memory, stack or time. Every reader of a package, whatever its layer, takes
// its bounds from here.

#include <cstddef>
#include <cstdint>

namespace folioset::docx {

// Elements nested in a part: real documents stay below 40 levels, and every walk over a tree,
// recursive or not, keeps to a bounded stack and time.
inline constexpr std::size_t maxXmlDepth = 1000;

// A part parsed whole: its tree takes several times its text in memory, and no real part comes
// near this.
inline constexpr std::uint64_t maxParsedPartSize = std::uint64_t{128} << 20;

// A header or footer part edited or copied: far beyond any real one, it bounds the memory a
// document can make an edit take.
inline constexpr std::uint64_t maxStoryPartSize = std::uint64_t{32} << 20;

// Memory set aside for a whole entry before its bytes come: a directory may claim gigabytes an
// entry does not hold, and the reader grows past this only as the bytes prove it.
inline constexpr std::uint64_t maxEntryReserve = std::uint64_t{1} << 26;

// Sectors of an OLE2 directory, and links of its sector table, followed: a document's directory
// is a few sectors, and the bound stops a crafted loop early.
inline constexpr std::size_t maxOle2DirectorySectors = 4096;

// An OpenDocument package's "mimetype" entry: a media type is one short line.
inline constexpr std::uint64_t maxMediaTypeSize = 256;

// An OpenDocument manifest: it lists the parts of one document.
inline constexpr std::uint64_t maxManifestSize = std::uint64_t{4} << 20;

// The bytes before a streamed part's root element: a prolog is a declaration and a few comments,
// and a longer one is left to the full read.
inline constexpr std::size_t maxStreamedProlog = std::size_t{1} << 20;

// The bytes kept after a streamed part's last root end tag: far more than the comments and
// whitespace a sound part has there, and a longer tail is left to the full read.
inline constexpr std::size_t maxStreamedTail = std::size_t{1} << 16;

// Section properties captured from a streamed main document: they are a few hundred bytes, and a
// longer capture is left to the full scan.
inline constexpr std::size_t maxSectionCapture = std::size_t{1} << 22;

} // namespace folioset::docx
