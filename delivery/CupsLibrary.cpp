/*
 * Loads libcups on demand with dlopen and resolves each function printing uses, through dlsym,
 * into one CupsLibrary table of function pointers. get() holds the result in a function-local
 * static, so loading happens once, on the first call, and C++ makes that first initialisation
 * thread-safe. If the library or any one function is missing, the reason goes to stderr and every
 * call to get() returns null from then on.
 */
#include "delivery/CupsLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <type_traits>

namespace delivery {

namespace {

std::optional<CupsLibrary> load() {
    // RTLD_NOW resolves every symbol at load time, so a broken dependency fails here rather than
    // in the middle of a job; RTLD_LOCAL keeps the library's symbols out of the global namespace.
    void* handle = ::dlopen(HOTKEY_CUPS_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "hotkey: %s\n", ::dlerror());
        return std::nullopt;
    }
    const char* missing = nullptr;
    // The cast takes the exact pointer type of the field through decltype; only the first missing
    // name is kept for the log line.
    auto find = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(handle, name));
        if (!entry && !missing) missing = name;
    };
    CupsLibrary l{};
    find(l.addOption, "cupsAddOption");
    find(l.freeOptions, "cupsFreeOptions");
    find(l.getOption, "cupsGetOption");
    find(l.printFile2, "cupsPrintFile2");
    find(l.getDests2, "cupsGetDests2");
    find(l.getDest, "cupsGetDest");
    find(l.getNamedDest, "cupsGetNamedDest");
    find(l.freeDests, "cupsFreeDests");
    find(l.server, "cupsServer");
    find(l.encryption, "cupsEncryption");
    find(l.doRequest, "cupsDoRequest");
    find(l.httpConnect2, "httpConnect2");
    find(l.httpClose, "httpClose");
    find(l.ippPort, "ippPort");
    find(l.ippNewRequest, "ippNewRequest");
    find(l.ippAddString, "ippAddString");
    find(l.ippFindAttribute, "ippFindAttribute");
    find(l.ippGetString, "ippGetString");
    find(l.ippDelete, "ippDelete");
    find(l.pwgMediaForPWG, "pwgMediaForPWG");
    find(l.pwgMediaForPPD, "pwgMediaForPPD");
    find(l.pwgMediaForLegacy, "pwgMediaForLegacy");
    // A library without a function printing needs: the log names it.
    if (missing) {
        std::fprintf(stderr, "hotkey: %s: %s\n", HOTKEY_CUPS_SONAME, missing);
        return std::nullopt;
    }
    return l;
}

}  // namespace

const CupsLibrary* CupsLibrary::get() {
    // A failed load is cached as well, so the library is never tried again during the process.
    static const std::optional<CupsLibrary> library = load();
    return library ? &*library : nullptr;
}

}  // namespace delivery
