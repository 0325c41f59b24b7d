/*
 * Keeps one raw-deflate zlib stream for each level and memLevel pair on every thread that asks.
 * Each stream is built on first request and reset before it is handed out again.
 */
#include "docx/ThreadDeflater.h"

#include <map>
#include <memory>
#include <utility>

namespace folioset::docx {

namespace {

class Deflater {
  public:
    Deflater(int level, int memLevel)
        : ready_(deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, memLevel, Z_DEFAULT_STRATEGY) ==
                 Z_OK) {}
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() {
        if (ready_) {
            deflateEnd(&z_);
        }
    }
    z_stream* reset() { return ready_ && deflateReset(&z_) == Z_OK ? &z_ : nullptr; }

  private:
    // Made before ready_, which sets it up.
    z_stream z_{};
    bool ready_;
};

} // namespace

z_stream* threadDeflater(int level, int memLevel) {
    // The map lives until the thread ends and owns every stream, so callers must not free the
    // pointer or keep it past the thread.
    thread_local std::map<std::pair<int, int>, std::unique_ptr<Deflater>> deflaters;
    auto& deflater = deflaters[{level, memLevel}];
    if (!deflater) {
        deflater = std::make_unique<Deflater>(level, memLevel);
    }
    return deflater->reset();
}

} // namespace folioset::docx
