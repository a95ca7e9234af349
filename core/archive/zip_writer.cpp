/*
 * Builds a zip archive in memory, its files stored uncompressed. Each Add appends a local header,
 * the name and the bytes to `body_`, and a matching record to `directory_`; Finish joins the two
 * and closes with the end record. All limits are checked before either buffer changes, so a
 * refused file leaves the archive as it was.
 */
#include "archive/zip_writer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "archive/crc32.h"

namespace listavo {

namespace {

constexpr std::uint16_t kVersionNeeded = 10;  // stored files only
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint32_t kMaxCount = 0xFFFF;   // without the 64-bit extension
constexpr std::uint64_t kMaxBytes = 0xFFFFFFFFu;

// Zip numbers are little-endian: 0x04034B50 comes out as 50 4B 03 04.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Five bits of hours, six of minutes, five of seconds in steps of two: 12:34:56 gives 0x645C, and
// 57 seconds would read back as 56. Clamping keeps a field from spilling into its neighbour.
std::uint16_t DosTime(const CalendarTime& t) {
    return static_cast<std::uint16_t>((std::clamp(t.hour, 0, 23) << 11) | (std::clamp(t.minute, 0, 59) << 5) |
                                      (std::clamp(t.second, 0, 59) / 2));
}

// Years count from 1980 in seven bits, hence the end at 2107. 15 March 2024 is 44, 3 and 15,
// packed as 0x586F.
std::uint16_t DosDate(const CalendarTime& t) {
    return static_cast<std::uint16_t>(((std::clamp(t.year, 1980, 2107) - 1980) << 9) |
                                      (std::clamp(t.month, 1, 12) << 5) | std::clamp(t.day, 1, 31));
}

}  // namespace

Status ZipWriter::Add(std::string_view name, std::string_view bytes, const CalendarTime& time) {
    if (name.empty() || name.size() > 0xFFFF) return Status::Error("Bad file name for the archive.");
    if (count_ >= kMaxCount) return Status::Error("Too many files for one archive.");
    // 30 and 46 are the fixed sizes of a local header and a directory record. `end` is compared
    // before it is subtracted, so kMaxBytes - end cannot wrap below zero.
    const std::uint64_t end = body_.size() + 30 + name.size() + bytes.size();
    if (bytes.size() > kMaxBytes || end > kMaxBytes || directory_.size() + 46 + name.size() > kMaxBytes - end)
        return Status::Error("The archive would be too large.");

    const std::uint32_t crc = Crc32(bytes);
    // Taken before the header is appended: the directory record must point at the header's first
    // byte.
    const auto offset = static_cast<std::uint32_t>(body_.size());
    const auto size = static_cast<std::uint32_t>(bytes.size());
    // The fields a local header and a directory record share, from the
    // version needed to the name's length.
    std::string common;
    Put16(common, kVersionNeeded);
    Put16(common, kUtf8Names);
    Put16(common, 0);  // stored
    Put16(common, DosTime(time));
    Put16(common, DosDate(time));
    Put32(common, crc);
    // Compressed and uncompressed size, equal because the bytes are stored as they are.
    Put32(common, size);
    Put32(common, size);
    Put16(common, static_cast<std::uint32_t>(name.size()));
    Put16(common, 0);  // no extra field

    Put32(body_, 0x04034B50);
    body_ += common;
    body_ += name;
    body_ += bytes;

    Put32(directory_, 0x02014B50);
    Put16(directory_, kVersionNeeded);  // made by: MS-DOS attributes, this version
    directory_ += common;
    Put16(directory_, 0);  // comment
    Put16(directory_, 0);  // disk
    Put16(directory_, 0);  // internal attributes
    Put32(directory_, 0);  // external attributes
    Put32(directory_, offset);
    directory_ += name;
    ++count_;
    return Status::Success();
}

std::string ZipWriter::Finish() {
    std::string out = std::move(body_);
    // Read before the directory is appended, while the size is still where the directory will
    // begin.
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory_;
    Put32(out, 0x06054B50);
    Put16(out, 0);  // this disk
    Put16(out, 0);  // the directory's disk
    Put16(out, count_);
    Put16(out, count_);
    Put32(out, static_cast<std::uint32_t>(directory_.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);  // comment
    // A moved-from string has unspecified contents, so it is cleared explicitly; with the count at
    // 0 the writer can start a new archive.
    body_.clear();
    directory_.clear();
    count_ = 0;
    return out;
}

}  // namespace listavo
