#pragma once
// Writes listing lines readably in tests: "<3>" opens a span of class 3, "</>"
// closes one, "[hh]" is one byte in hex; everything else stands for itself.

#include <string>
#include <string_view>

inline std::string L(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.substr(i, 3) == "</>") {
            out += '\0';
            i += 2;
        } else if (s[i] == '<' && i + 2 < s.size() && s[i + 2] == '>' && s[i + 1] >= '1' && s[i + 1] <= '9') {
            out += '\0';
            out += s[i + 1];
            i += 2;
        } else if (s[i] == '[' && i + 3 < s.size() && s[i + 3] == ']') {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The reverse, for readable failure messages.
inline std::string Show(std::string_view line) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    bool open = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == 0) {
            if (!open && i + 1 < line.size()) {
                out += '<';
                out += line[++i];
                out += '>';
                open = true;
            } else {
                out += "</>";
                open = false;
            }
        } else if (c < 0x20 || c >= 0x7F || c == '[') {
            out += '[';
            out += hex[c >> 4];
            out += hex[c & 15];
            out += ']';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
