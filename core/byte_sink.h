#pragma once
// Bytes handed on in pieces as they are made, so that a file of any size is
// written through a buffer of fixed size.

#include <functional>
#include <string_view>

namespace listavo {

// Takes the next piece; the view lasts only for the call.
using ByteSink = std::function<void(std::string_view)>;
// Called once, hands every piece of its bytes, in order, to the sink.
using ByteSource = std::function<void(const ByteSink&)>;

// Bytes already at hand, as one piece; they must outlive the source.
inline ByteSource WholeBytes(std::string_view bytes) {
    return [bytes](const ByteSink& put) { put(bytes); };
}

}  // namespace listavo
