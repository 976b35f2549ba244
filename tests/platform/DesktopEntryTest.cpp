// The desktop entry reader on the bytes of a file: what it takes from the
// [Desktop Entry] group and what it passes over.

#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

using platform::DesktopEntry;

TEST(DesktopEntryParse, ReadsOnlyTheEntryGroup) {
    // Each case gives the input bytes, whether parse yields an entry at all, and the four fields
    // expected from it.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool entry;
        QString name, description, path, exec;
    };
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nName=Viewer\nExec=viewer %f\nPath=/opt/v\n", true, "Viewer",
         "Viewer", "/opt/v", "viewer %f"},
        {"comment wins", "[Desktop Entry]\nName=V\nComment=Looks at pictures\n", true, "V",
         "Looks at pictures", "", ""},
        {"CRLF and spaces", "[Desktop Entry]\r\n  Name = Spaced \r\nExec=v\r\n", true, "Spaced",
         "Spaced", "", "v"},
        {"escapes", "[Desktop Entry]\nName=a\\sb\\tc\\\\d\\qe\\\n", true, "a b\tc\\d\\qe\\",
         "a b\tc\\d\\qe\\", "", ""},
        {"other groups",
         "[Desktop Action New]\nExec=other\n[Desktop Entry]\nExec=mine\n[X]\nExec=x\n", true, "",
         "", "", "mine"},
        {"localised keys and comments", "[Desktop Entry]\n# Name=no\nName[de]=Betrachter\nName=V\n",
         true, "V", "V", "", ""},
        {"keys outside the group", "Exec=viewer\n", false, "", "", "", ""},
        {"no group", "", false, "", "", "", ""},
        {"not text", QByteArray("\xff\xfe[\0D", 5), false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto entry = DesktopEntry::parse(c.bytes);
        // ASSERT because entry may be empty; a wrong presence stops the loop before entry is
        // dereferenced.
        ASSERT_EQ(entry.has_value(), c.entry) << c.what;
        if (!entry) continue;
        EXPECT_EQ(entry->name(), c.name) << c.what;
        EXPECT_EQ(entry->description(), c.description) << c.what;
        EXPECT_EQ(entry->workingDirectory(), c.path) << c.what;
        EXPECT_EQ(entry->exec(), c.exec) << c.what;
    }
}
