// libFuzzer entry point: the settings file's reader (the registry export
// text) on arbitrary bytes. What it reads must be written back so that it
// reads the same again: the settings store rewrites the whole file at every
// change, so a document that does not survive the round trip loses settings.

#include "platform/RegistryFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Where the two documents differ, empty when they do not.
std::string difference(const platform::registry::Document& a,
                       const platform::registry::Document& b) {
    if (a.keys.size() != b.keys.size()) return "the number of keys";
    for (std::size_t k = 0; k < a.keys.size(); ++k) {
        const auto &ka = a.keys[k], &kb = b.keys[k];
        if (ka.name != kb.name) return "the name of key " + std::to_string(k);
        if (ka.values.size() != kb.values.size()) return "the values of key " + std::to_string(k);
        for (std::size_t v = 0; v < ka.values.size(); ++v) {
            const auto &va = ka.values[v], &vb = kb.values[v];
            const std::string where = "value " + std::to_string(v) + " of key " + std::to_string(k);
            if (va.name != vb.name) return "the name of " + where;
            if (va.type != vb.type) return "the type of " + where;
            if (va.data != vb.data)
                return "the data of " + where + ": " + va.data.toHex(' ').toStdString() +
                       " became " + vb.data.toHex(' ').toStdString();
        }
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::registry::ParseError error;
    const auto document = platform::registry::parse(bytes, &error);
    if (!document) {
        if (error.line < 1 || error.what.isEmpty()) std::abort();  // a refusal says where and why
        return 0;
    }
    const QByteArray written = platform::registry::serialise(*document);
    const auto again = platform::registry::parse(written);
    const std::string changed = again ? difference(*document, *again) : "all: not read";
    if (!changed.empty()) {
        std::fprintf(stderr, "not read back as written (%s):\n%s\n", changed.c_str(),
                     written.constData());
        std::abort();
    }
    return 0;
}
