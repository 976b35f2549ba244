#pragma once

namespace platform {

// The major version number of the running system as the desktop the scanner
// came from numbers its releases (some printer drivers there were only known
// to misbehave on one release). Any other system, every Linux included, has
// no such number and gives 0.
int systemMajorVersion();

}  // namespace platform
