#include "picture/zlib_deflate.h"

#include <zlib.h>

namespace listavo {

std::optional<std::string> ZlibDeflate(std::string_view data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    // Level 3: on a long listing's picture half the time of level 6 for a file
    // half as large again, which keeps a picture within tens of milliseconds.
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 3) != Z_OK) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace listavo
