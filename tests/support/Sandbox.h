#pragma once

#include <string>

namespace testsupport {

// The private folder this test process runs in: HOME and every XDG folder
// point below it, so no test touches the real user's files.
const std::string& sandbox();
// below, a path inside the sandbox.
std::string sandboxPath(const std::string& below);
// The source tree (for fixtures) and the build tree (for the built programs).
std::string sourceDir();
std::string binaryDir();

// Called by the test mains before anything else runs.
void enterSandbox();

}  // namespace testsupport
