#pragma once

// The two ways the PDF writers print numbers: plainly, and as the ten
// digits that a cross-reference entry's offset takes.

#include <cstdint>
#include <cstdio>
#include <string>

namespace imaging::pdftext {

inline std::string num(std::int64_t v) {
    return std::to_string(v);
}

inline std::string digits10(std::int64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(v));
    return text;
}

}  // namespace imaging::pdftext
