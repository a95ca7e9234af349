#pragma once
// The five kinds of span a listing line marks, with how each renderer shows them.

#include <array>
#include <cstdint>
#include <string_view>

namespace listavo {

enum class SpanClass : std::uint8_t { None = 0, LineNumber = 1, Target = 2, Keyword = 3, String = 4, Remark = 5 };

struct SpanStyle {
    SpanClass cls;
    char digit;                  // class digit written after the opening zero byte
    std::string_view cssClass;   // page: class attribute
    std::string_view cssColour;  // page: colour name in the style sheet
    std::uint32_t rgb;           // preview: text colour 0xRRGGBB
};

inline constexpr std::array<SpanStyle, 5> kSpanStyles = {{
    {SpanClass::LineNumber, '1', "linenum", "Green", 0x008000},
    {SpanClass::Target, '2', "goto", "Green", 0x008000},
    {SpanClass::Keyword, '3', "keyword", "Blue", 0x0000FF},
    {SpanClass::String, '4', "string", "Maroon", 0x800000},
    {SpanClass::Remark, '5', "rem", "Gray", 0x808080},
}};

// Class number from the byte after an opening zero byte: its low four bits.
inline constexpr int SpanClassNumber(std::uint8_t digitByte) { return digitByte & 0x0F; }

// Style of class number n, or nullptr for a number outside 1..5.
inline constexpr const SpanStyle* FindSpanStyle(int n) {
    return (n >= 1 && n <= static_cast<int>(kSpanStyles.size())) ? &kSpanStyles[static_cast<std::size_t>(n - 1)] : nullptr;
}

// A target that names no line of the program, when lines are cross-referenced:
// no span the listing marks, but shown alike wherever it is shown.
inline constexpr std::string_view kMissingTargetClass = "nogoto";
inline constexpr std::string_view kMissingTargetCss = "color: Red; text-decoration: line-through;";
// The previews' colour for it: the style sheet's Red.
inline constexpr std::uint32_t kMissingTargetRgb = 0xFF0000;

}  // namespace listavo
