#pragma once

// A text for the user from code without Qt: the English source text, marked
// with HOTKEY_TRANSLATE_NOOP so the translation tools collect it, and the
// values of its %1, %2... The program looks the source up in the user's
// language (profiles/UserTexts.h); english() is for logs and tests.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Marks a text for translation in code without Qt (the translation tools
// take it as QT_TRANSLATE_NOOP).
#define HOTKEY_TRANSLATE_NOOP(context, text) text

namespace resources {

// The translation context of every UserText.
inline constexpr const char* kUserTextContext = "UserText";

struct UserText {
    std::string source;             // the English text with %1, %2...; empty: none
    std::vector<std::string> args;  // what replaces %1, %2...
    // A system error number (errno): its words replace the %N after the
    // last of args.
    int systemError = 0;

    UserText() = default;
    UserText(const char* text, std::vector<std::string> values = {})
        : source(text ? text : ""), args(std::move(values)) {}

    bool empty() const { return source.empty(); }

    std::string english() const {
        std::vector<std::string> args = this->args;
        if (systemError != 0) args.push_back(std::strerror(systemError));
        std::string out;
        for (std::size_t i = 0; i < source.size(); ++i) {
            const char c = source[i];
            if (c == '%' && i + 1 < source.size() && source[i + 1] >= '1' && source[i + 1] <= '9') {
                const std::size_t n = static_cast<std::size_t>(source[i + 1] - '1');
                if (n < args.size()) {
                    out += args[n];
                    ++i;
                    continue;
                }
            }
            out += c;
        }
        return out;
    }
};

}  // namespace resources
