#pragma once

// What the benchmarks share: the median of a set of runs, the memory of a
// process (or of a process and its descendants) as the kernel counts it, and
// starting a peer program.

#include <dirent.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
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

// The memory of a process as its proportional set size: shared pages divided
// among the processes that map them, so a page map shared by the panel and
// its worker counts once. anonKb leaves out what is mapped from files (the
// libraries, and the simulated scanner's page, which its backend maps whole
// in whichever process scans).
struct Pss {
    long kb = 0, anonKb = 0;
    Pss& operator+=(const Pss& o) {
        kb += o.kb;
        anonKb += o.anonKb;
        return *this;
    }
};
// Of one process; zero when it is gone.
inline Pss pssOf(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    Pss pss;
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in) return pss;
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
        if (std::strncmp(line, "Pss:", 4) == 0)
            pss.kb = std::atol(line + 4);
        else if (std::strncmp(line, "Pss_Anon:", 9) == 0)
            pss.anonKb += std::atol(line + 9);
        else if (std::strncmp(line, "Pss_Shmem:", 10) == 0)
            pss.anonKb += std::atol(line + 10);
    }
    std::fclose(in);
    return pss;
}

// root and every process below it, found through their parents.
inline std::vector<pid_t> processTree(pid_t root) {
    std::map<pid_t, pid_t> parent;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
            if (pid <= 0) continue;
            const std::string path = "/proc/" + std::to_string(pid) + "/stat";
            std::FILE* in = std::fopen(path.c_str(), "r");
            if (!in) continue;
            char buffer[512];
            const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, in);
            std::fclose(in);
            buffer[n] = 0;
            // pid (comm) state ppid: the name may hold spaces and parentheses.
            if (const char* close = std::strrchr(buffer, ')')) {
                char state = 0;
                long ppid = 0;
                if (std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2)
                    parent[pid] = static_cast<pid_t>(ppid);
            }
        }
        closedir(proc);
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, ppid] : parent)
            if (ppid == tree[i]) tree.push_back(pid);
    return tree;
}

// The memory of a process and all its descendants together, sampled in a
// thread of its own every 2 ms (the tree looked up again every 20 ms) from
// start() to stop(): the largest sums seen. Without a delegated cgroup v2
// (memory.peak) nothing else counts a process tree; a cgroup's count would
// also include the page cache of the files a press writes.
class TreePeak {
  public:
    ~TreePeak() { stop(); }
    void start(pid_t root) {
        stop();
        peakKb_ = 0;
        peakAnonKb_ = 0;
        running_ = true;
        thread_ = std::thread([this, root] {
            std::vector<pid_t> tree;
            auto looked = std::chrono::steady_clock::time_point();
            while (running_) {
                const auto now = std::chrono::steady_clock::now();
                if (now - looked >= std::chrono::milliseconds(20)) {
                    tree = processTree(root);
                    looked = now;
                }
                Pss sum;
                for (pid_t pid : tree) sum += pssOf(pid);
                peakKb_ = std::max(peakKb_.load(), sum.kb);
                peakAnonKb_ = std::max(peakAnonKb_.load(), sum.anonKb);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    // The largest sums seen, in kB.
    Pss stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        return {peakKb_, peakAnonKb_};
    }

  private:
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<long> peakKb_{0}, peakAnonKb_{0};
};

// The sums now.
inline Pss treePss(pid_t root) {
    Pss sum;
    for (pid_t pid : processTree(root)) sum += pssOf(pid);
    return sum;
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
