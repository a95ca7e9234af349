#pragma once

#include <QString>
#include <string_view>

namespace listavo::app {

// Product data and the core's texts are UTF-8.
inline QString Str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace listavo::app
