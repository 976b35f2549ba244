// libFuzzer entry point: the desktop entry reader (the shortcuts of linked
// applications) on arbitrary bytes, and the command it makes of Exec= for a
// scanned file.

#include "platform/DesktopEntry.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto entry = platform::DesktopEntry::parse(bytes);
    if (!entry) return 0;
    const QString file = QStringLiteral("/home/u/Documents/My Scan %f 0001.Jpg");
    const QStringList command = entry->commandFor(file);
    // A command names a program and gets the file: as an argument of its own
    // or within one (--file=%f), never split or lost.
    if (!command.isEmpty()) {
        bool placed = false;
        for (const QString& arg : command) placed = placed || arg.contains(file);
        if (!placed) std::abort();
    }
    (void)entry->description();
    return 0;
}
