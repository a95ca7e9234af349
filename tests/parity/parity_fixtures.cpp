// Writes the parity scenarios' files and what the core ends with for each,
// for a driver that cannot link the core (the site's, in a browser):
//   parity_fixtures DIR  ->  DIR/files/*, DIR/scenarios.json
#include <fstream>
#include <iostream>

#include "parity.h"

namespace {

std::string Json(std::string_view s) {
    std::string out = "\"";
    // Read as unsigned: a signed char from 0x80 up would be negative, pass the < 0x20 test and
    // index the digits out of range.
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: parity_fixtures DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // The files have to be on disk first, because Expect reads them back from this folder for each
    // scenario.
    parity::WriteFiles(dir / "files");
    std::ofstream out(dir / "scenarios.json", std::ios::binary);
    out << "[\n";
    bool first = true;
    for (const parity::Scenario& s : parity::Scenarios()) {
        const parity::Result r = parity::Expect(s, dir / "files");
        out << (first ? "" : ",\n") << "{\"name\": " << Json(s.name) << ", \"files\": [";
        for (std::size_t i = 0; i < s.files.size(); ++i) out << (i ? ", " : "") << Json(s.files[i]);
        out << "], \"machine\": " << Json(s.machine) << ", \"steps\": [";
        for (std::size_t i = 0; i < s.steps.size(); ++i)
            out << (i ? ", " : "") << "[" << Json(s.steps[i].option->script) << ", " << (s.steps[i].on ? "true" : "false")
                << "]";
        out << "], \"output\": " << Json(listavo::OutputFor(s.output).flag) << ", \"codes\": [";
        for (std::size_t i = 0; i < r.codes.size(); ++i) out << (i ? ", " : "") << Json(listavo::CodeName(r.codes[i]));
        out << "], \"expected\": " << Json(r.output) << "}";
        first = false;
    }
    out << "\n]\n";
    // A failed open or an earlier failed write leaves the stream false, which turns into exit
    // status 1.
    return out ? 0 : 1;
}
