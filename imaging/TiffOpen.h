#pragma once

// Opening a TIFF with libtiff's messages kept from the terminal.

#include <string>

#include <tiffio.h>

namespace imaging {

// Opens the TIFF at name (or, when fd >= 0, the file open as fd, called
// name) in libtiff's mode. libtiff's last error goes to *message when given;
// its warnings are dropped.
TIFF* openTiff(const std::string& name, int fd, const char* mode, std::string* message);

}  // namespace imaging
