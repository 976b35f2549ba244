// Stands in for the program's dispatch in the monitor tests: reports a
// function as running, waits until the file named by the first argument
// exists (or ends at once without one), then reports it ended.

#include "platform/ScanActivity.h"

#include <QFile>

#include <chrono>
#include <thread>

int main(int argc, char** argv) {
    platform::ScanActivity* activity = platform::ScanActivity::forSession();
    if (!activity) return 1;
    activity->begin();
    if (argc > 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!QFile::exists(QString::fromLocal8Bit(argv[1])) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    activity->end();
    return 0;
}
