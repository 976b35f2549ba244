#pragma once

// What the benchmarks share: the median of a set of runs, the memory of a
// process as the kernel counts it, and starting a peer program.

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A field of /proc/<pid>/status in kB (VmRSS, VmHWM); -1 when unreadable.
inline long statusKb(pid_t pid, const char* field) {
    const std::string path =
        pid > 0 ? "/proc/" + std::to_string(pid) + "/status" : std::string("/proc/self/status");
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in) return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, in))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::atol(line + n + 1);
            break;
        }
    std::fclose(in);
    return kb;
}

// Starts a new peak (VmHWM) at the process's present size.
inline bool resetPeak(pid_t pid) {
    const std::string path = pid > 0 ? "/proc/" + std::to_string(pid) + "/clear_refs"
                                     : std::string("/proc/self/clear_refs");
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    const bool ok = std::fputs("5", out) >= 0;
    return std::fclose(out) == 0 && ok;
}

// Starts argv (searched in PATH) without forking this process: a fork
// would make every page this process holds copy-on-write, and its next write
// to a kept page buffer would fault on each page, a cost the program never
// pays (it spawns its own helpers the same way). -1 when it cannot start.
inline pid_t spawn(const char* const* argv) {
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) ==
                   0
               ? pid
               : -1;
}

inline std::string loadAverage() {
    std::FILE* in = std::fopen("/proc/loadavg", "r");
    if (!in) return "?";
    char a[32] = "", b[32] = "", c[32] = "";
    const int n = std::fscanf(in, "%31s %31s %31s", a, b, c);
    std::fclose(in);
    return n == 3 ? std::string(a) + " " + b + " " + c : "?";
}

}  // namespace bench
