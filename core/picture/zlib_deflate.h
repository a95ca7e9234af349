#pragma once
// The PNG's compression by zlib, for the shells that link it.

#include <memory>

#include "picture/picture.h"

namespace listavo {

// A Deflater for one stream; make a new one for each picture.
std::unique_ptr<Deflater> MakeZlibDeflater();

}  // namespace listavo
