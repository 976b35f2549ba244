#pragma once

// Sandbox.h for the tests that build paths as QString.

#include "Sandbox.h"

#include <QString>

namespace testsupport::qt {

// below, a path inside the sandbox.
inline QString sandboxPath(const QString& below) {
    return QString::fromStdString(testsupport::sandboxPath(below.toStdString()));
}

}  // namespace testsupport::qt
