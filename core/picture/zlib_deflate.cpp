/*
 * Compresses one stream piece by piece into a string that grows as needed. Add and Finish both go
 * through Run, and stream_.total_out marks where the written bytes in out_ end. Finish closes the
 * stream and hands the string away, so it comes last and once.
 */
#include "picture/zlib_deflate.h"

#include <zlib.h>

#include <algorithm>

namespace listavo {

namespace {

class ZlibDeflater final : public Deflater {
public:
    ZlibDeflater() {
        // Level 3: on a long listing's picture half the time of level 6 for a
        // file half as large again, which keeps a picture within tens of
        // milliseconds.
        ok_ = deflateInit(&stream_, 3) == Z_OK;
    }
    ~ZlibDeflater() override { deflateEnd(&stream_); }
    ZlibDeflater(const ZlibDeflater&) = delete;
    ZlibDeflater& operator=(const ZlibDeflater&) = delete;

    bool Add(std::string_view data) override { return Run(data, Z_NO_FLUSH); }

    std::optional<std::string> Finish() override {
        if (!Run({}, Z_FINISH)) return std::nullopt;
        out_.resize(stream_.total_out);
        return std::move(out_);
    }

private:
    bool Run(std::string_view data, int flush) {
        if (!ok_) return false;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream_.avail_in = static_cast<uInt>(data.size());
        for (;;) {
            // Keeps at least 4096 bytes free: 0 grows to 65536, then to 131072. Growing may move
            // the string, so next_out is worked out afresh in each round.
            if (out_.size() - stream_.total_out < 4096) out_.resize(std::max<std::size_t>(out_.size() * 2, 65536));
            stream_.next_out = reinterpret_cast<Bytef*>(out_.data() + stream_.total_out);
            stream_.avail_out = static_cast<uInt>(out_.size() - stream_.total_out);
            const int result = deflate(&stream_, flush);
            if (result == Z_STREAM_END) return true;
            // Z_BUF_ERROR only means that no progress was possible in this round. Other errors
            // clear ok_, so that later calls fail at once.
            if (result != Z_OK && result != Z_BUF_ERROR) return ok_ = false;
            if (flush == Z_NO_FLUSH && stream_.avail_in == 0) return true;
        }
    }

    z_stream stream_{};
    std::string out_;
    bool ok_ = false;
};

}  // namespace

std::unique_ptr<Deflater> MakeZlibDeflater() { return std::make_unique<ZlibDeflater>(); }

}  // namespace listavo
