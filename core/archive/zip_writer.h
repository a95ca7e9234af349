#pragma once
// A folder of files as one .zip archive in memory, for shells that cannot
// write folders (the browser). Files are stored uncompressed: pages are small
// and the archive is read once, so deflating would buy little for its code.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/calendar_time.h"
#include "status.h"

namespace listavo {

class ZipWriter {
public:
    // `name` is UTF-8 and uses '/' between folders; `time` is local time,
    // recorded to two seconds as the format keeps it (years 1980 to 2107).
    Status Add(std::string_view name, std::string_view bytes, const CalendarTime& time);

    // The archive's bytes; the writer is empty again afterwards.
    std::string Finish();

private:
    std::string body_;       // local headers and data
    std::string directory_;  // central directory records
    std::uint32_t count_ = 0;
};

}  // namespace listavo
