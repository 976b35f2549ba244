// Helper process for the settings-store tests: writes to the "File" section
// of the settings file of its environment.
//   hotkey_reg_writer distinct PREFIX COUNT   writes PREFIX0..PREFIXn-1 = i
//   hotkey_reg_writer loop                    rewrites "Big" for ever, one line
//                                             on stdout after each write
#include "platform/CRegSettings.h"
#include "platform/RecordingPrompt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    platform::RecordingPrompt prompt;
    CRegSettings reg(prompt);
    reg.Open(HKEY_CURRENT_USER, "Software", "Q9X3", "HotKey_Q9X3", "File");
    if (!reg.isOpen()) return 2;
    if (argc == 4 && std::strcmp(argv[1], "distinct") == 0) {
        const int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i)
            if (!reg.WriteDword(QString::fromUtf8(argv[2]) + QString::number(i), i)) return 3;
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "loop") == 0) {
        for (unsigned n = 0;; ++n) {
            reg.WriteString("Big", QString(200, n % 2 ? 'b' : 'a'));
            std::fputs("w\n", stdout);
            std::fflush(stdout);
        }
    }
    return 1;
}
