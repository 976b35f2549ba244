#pragma once

// The scan workers a process has started and not yet reaped, for tests that
// end one on purpose or check that none is left behind.

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<pid_t> scanWorkers(pid_t parent = ::getpid()) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* e = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        // Processes come and go while this reads: a failed read is no worker.
        std::FILE* in = std::fopen(("/proc/" + std::string(e->d_name) + "/stat").c_str(), "r");
        if (!in) continue;
        char buf[512];
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, in);
        std::fclose(in);
        const std::string stat(buf, n);
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        // The kernel keeps 15 characters of the name.
        if (stat.substr(open + 1, close - open - 1) != std::string("hotkey-scan-worker", 15))
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

}  // namespace testsupport
