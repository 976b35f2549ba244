/*
 * Reports the running system's major version when Qt identifies it as Windows, and 0 on any other.
 */
#include "platform/SystemVersion.h"

#include <QOperatingSystemVersion>

namespace platform {

int systemMajorVersion() {
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    if (current.type() != QOperatingSystemVersion::Windows) return 0;
    return current.majorVersion();
}

}  // namespace platform
