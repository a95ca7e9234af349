/*
 * Returns an empty span for three assets, which the tests read as absent.
 */
#include "embedded_assets.h"

namespace listavo::assets {

std::span<const std::uint8_t> WebFont() { return {}; }
std::span<const std::uint8_t> TrueTypeFont() { return {}; }
std::span<const std::uint8_t> SampleProgram() { return {}; }

}  // namespace listavo::assets
