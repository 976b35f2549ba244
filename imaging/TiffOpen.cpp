/*
 * Opens a TIFF through libtiff with error and warning handlers set for that one open, so that its
 * messages reach a caller's string or go nowhere.
 */
#include "imaging/TiffOpen.h"

#include <cstdarg>
#include <cstdio>

namespace imaging {
namespace {

int keepMessage(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[256];
    // Longer messages are cut to 255 characters; each error replaces the one before, so the last
    // one is kept.
    std::vsnprintf(text, sizeof text, format, args);
    *static_cast<std::string*>(user) = text;
    return 1;
}

int quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace

TIFF* openTiff(const std::string& name, int fd, const char* mode, std::string* message) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (message)
        TIFFOpenOptionsSetErrorHandlerExtR(options, keepMessage, message);
    else
        TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tif = fd >= 0 ? TIFFFdOpenExt(fd, name.c_str(), mode, options)
                        : TIFFOpenExt(name.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

}  // namespace imaging
