#pragma once
// Type-in checksums: the number a magazine printed beside each line of a
// listing, which its checksummer program showed for the line as typed, so
// that readers could find their typing errors line by line.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/program_image.h"

namespace listavo {

enum class Checksum : std::uint8_t { Off, Er64V1, Er64V3, Dossier, F64 };

struct ChecksumInfo {
    Checksum kind;
    std::string_view key;    // command line, settings and script value: "64er-v1"
    std::string_view label;  // for people: "64'er Checksummer v1/v2"
};

// Every choice, Off first.
std::span<const ChecksumInfo> Checksums();
const ChecksumInfo& InfoOf(Checksum c);
std::optional<Checksum> ChecksumForKey(std::string_view key);

// The checksum of one stored line (its text bytes, without link, number and
// closing zero) as the checksummer shows it: "042" or "a4" or "7c19".
// Empty for Off.
std::string LineChecksum(Checksum kind, unsigned number, std::span<const std::uint8_t> text);

// The checksum of each line of a checked image, in order; empty for Off.
std::vector<std::string> ProgramChecksums(const ProgramImage& image, Checksum kind);

}  // namespace listavo
