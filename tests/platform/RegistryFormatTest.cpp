/*
 * Tests for the registry export text format. `parse` turns text into a Document of Keys that hold
 * named, typed Values, and `serialise` writes a Document back as text. The cases check several
 * things: malformed input is refused with a line position, and blank or comment-only text gives no
 * keys. Each value type and unusual data survive a write-then-read cycle. Deletions and
 * case-insensitive repeats apply in file order, and REGEDIT4 text is read in the Windows code
 * page.
 */
#include "platform/RegistryFormat.h"

#include <QList>

#include <gtest/gtest.h>

using namespace platform::registry;

// Each case breaks one rule: no header line, a value before any key, an unclosed key bracket,
// dword data that is not hex or has nine digits, unterminated text or text with trailing junk, bad
// hex bytes, an unknown type keyword, or a missing equals sign.
TEST(RegistryFormat, MalformedTextIsRefused) {
    const char* header = "Windows Registry Editor Version 5.00\n";
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"no header", "[HKEY_CURRENT_USER\\X]\n"},
        {"value outside a key", QByteArray(header) + "\"a\"=dword:1\n"},
        {"open key", QByteArray(header) + "[HKEY_CURRENT_USER\\X\n"},
        {"bad dword", QByteArray(header) + "[K]\n\"a\"=dword:xyz\n"},
        {"long dword", QByteArray(header) + "[K]\n\"a\"=dword:123456789\n"},
        {"unterminated text", QByteArray(header) + "[K]\n\"a\"=\"abc\n"},
        {"text then junk", QByteArray(header) + "[K]\n\"a\"=\"abc\" x\n"},
        {"bad hex", QByteArray(header) + "[K]\n\"a\"=hex:01,zz\n"},
        {"unknown type", QByteArray(header) + "[K]\n\"a\"=qword:1\n"},
        {"no equals", QByteArray(header) + "[K]\n\"a\" dword:1\n"},
    };
    for (const auto& [what, text] : cases) {
        ParseError error;
        EXPECT_FALSE(parse(text, &error)) << what;
        // A line of 0 fails this check, so every refusal must carry a positive line position.
        EXPECT_GT(error.line, 0) << what;
    }
}

TEST(RegistryFormat, AnEmptyFileHoldsNoKeys) {
    // Blank lines with mixed endings, a bare byte order mark and a lone comment each parse to a
    // document with no keys, although none of them has the header that a non-empty file needs.
    for (const char* text : {"", "\n\r\n  \n", "\xEF\xBB\xBF", "; only a comment\n"}) {
        auto doc = parse(text);
        ASSERT_TRUE(doc) << text;
        EXPECT_TRUE(doc->keys.empty());
    }
}

TEST(RegistryFormat, EveryTypeSurvivesARoundTrip) {
    Document doc;
    Key& k = doc.addKey("HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File");
    // The values cover each named type, the raw type 7 given as bytes, and an empty binary. The
    // text values carry quotes, backslashes, non-ASCII characters and a newline.
    k.set({"", kSz, "default"});
    k.set({"Text", kSz, "a \"quoted\" C:\\path 文件"});
    k.set({"Lines", kSz, "one\ntwo"});
    k.set({"Expand", kExpandSz, "%HOME%/x"});
    k.set({"Number", kDword, dwordBytes(0xDEADBEEF)});
    k.set({"Blob", kBinary, QByteArray(100, '\x7F')});
    k.set({"Multi", 7, QByteArray("A\0\0\0", 4)});
    k.set({"Empty", kBinary, {}});
    // The values are copied here because the comparison below must not read through k after the
    // second `addKey`.
    const std::vector<Value> values = k.values;
    doc.addKey("HKEY_CURRENT_USER\\Other");  // k dangles from here on
    const QByteArray text = serialise(doc);
    auto back = parse(text);
    ASSERT_TRUE(back) << text.toStdString();
    // Both keys come back, and the first one is compared value by value in the order the values
    // were set.
    ASSERT_EQ(back->keys.size(), 2u);
    ASSERT_EQ(back->keys[0].values.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back->keys[0].values[i].name, values[i].name);
        EXPECT_EQ(back->keys[0].values[i].type, values[i].type);
        EXPECT_EQ(back->keys[0].values[i].data, values[i].data);
    }
    // Dword data is written as lowercase hex, so `dwordBytes(0xDEADBEEF)` must show up as
    // deadbeef.
    EXPECT_TRUE(text.contains("\"Number\"=dword:deadbeef\n"));
    // Long binary data is wrapped like a registry export.
    for (const QByteArray& line : text.split('\n')) EXPECT_LE(line.size(), 80);
}

namespace {
// UTF-16LE with its mark, each byte of ascii a unit; "\xd8\x01" (after one
// another) is the unit 0xD801, a surrogate without its partner.
QByteArray utf16(const QByteArray& ascii) {
    QByteArray out("\xff\xfe");
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        // A 0xd8 byte is taken together with the byte after it as one unit, written low byte
        // first, so "\xd8\x01" becomes 01 d8. The extra ++i skips the second byte of the pair, so
        // every 0xd8 must be followed by another byte.
        if (static_cast<unsigned char>(ascii[i]) == 0xd8) {
            out.append(ascii[i + 1]).append(ascii[i]);
            ++i;
        } else {
            // Any other byte becomes a unit whose high byte is zero.
            out.append(ascii[i]).append('\0');
        }
    }
    return out;
}
}  // namespace

// The store writes back the whole document at every change: whatever a file
// holds must read the same after that.
TEST(RegistryFormat, WhatIsReadIsWrittenBackTheSame) {
    // Each case below adds exactly one value to the single key K.
    const QByteArray header = "Windows Registry Editor Version 5.00\n[K]\n";
    // The cases hold NULs at the end or inside text, a tab, hex(1) text with its own terminator,
    // 8-bit REGEDIT4 text, a leading U+FEFF in hex or quoted form, and a UTF-16 file whose value
    // name has an unpaired surrogate. The explicit length of 10 keeps the embedded NULs in the
    // byte array.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"text ending in NULs", header + QByteArray("\"a\"=\"x\0\0\"\n", 10)},
        {"NUL inside a text", header + QByteArray("\"a\"=\"x\0y\"\n", 10)},
        {"control character", header + "\"a\"=\"x\ty\"\n"},
        {"hex text with its terminator", header + "\"a\"=hex(1):41,00,00,00\n"},
        {"code page text", "REGEDIT4\n[K]\n\"a\"=\"\xce\xc4\"\n"},
        {"hex text beginning with U+FEFF", header + "\"a\"=hex(1):ff,fe,41,00,03,00,00,00\n"},
        {"quoted text beginning with U+FEFF", header + "\"a\"=\"\xef\xbb\xbf\x01\"\n"},
        {"UTF-16 name with a lone surrogate",
         utf16("Windows Registry Editor Version 5.00\r\n[K]\r\n\"a\xd8\x01\"=\"x\"\r\n")},
    };
    for (const auto& [what, text] : cases) {
        const auto doc = parse(text);
        ASSERT_TRUE(doc) << what;
        // The written text need not equal the input. Reading it again must give the same name,
        // type and data as the first reading.
        const auto back = parse(serialise(*doc));
        ASSERT_TRUE(back) << what;
        ASSERT_EQ(back->keys.size(), 1u) << what;
        ASSERT_EQ(back->keys[0].values.size(), 1u) << what;
        EXPECT_EQ(back->keys[0].values[0].name, doc->keys[0].values[0].name) << what;
        EXPECT_EQ(back->keys[0].values[0].type, doc->keys[0].values[0].type) << what;
        EXPECT_EQ(back->keys[0].values[0].data, doc->keys[0].values[0].data) << what;
    }
}

TEST(RegistryFormat, DeletionsInAnImportFileApply) {
    // Lines apply in file order: x is set and then deleted by "x"=-. Key A\B is created and then
    // removed by the [-...] line, and the value after that line does not bring the key back, which
    // leaves one key.
    auto doc = parse(
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\"y\"=\"2\"\n\"x\"=-\n"
        "[HKEY_CURRENT_USER\\A\\B]\n\"z\"=\"3\"\n[-HKEY_CURRENT_USER\\A\\B]\n\"ignored\"=\"4\"\n");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->keys.size(), 1u);
    EXPECT_FALSE(doc->keys[0].value("x"));
    // Value lookup ignores case, so "Y" finds the value written as "y".
    EXPECT_TRUE(doc->keys[0].value("Y"));
}

// REGEDIT4 files are 8-bit text in the Windows code page, hex(1) data too;
// the same file in UTF-8 reads as before.
TEST(RegistryFormat, Regedit4TextIsReadInItsCodePage) {
    struct Case {
        QByteArray value;
        QString expected;
    };
    // The same word appears as a single code-page byte, as UTF-8 and as hex(1) bytes ending in a
    // NUL, and every form must read as the same UTF-8 text. A fourth case holds another 8-bit
    // byte.
    const Case cases[] = {
        {"\"B\xFC"
         "cher\"",
         QString::fromUtf8("B\xC3\xBC"
                           "cher")},
        {"\"B\xC3\xBC"
         "cher\"",
         QString::fromUtf8("B\xC3\xBC"
                           "cher")},
        {"hex(1):42,fc,63,68,65,72,00", QString::fromUtf8("B\xC3\xBC"
                                                          "cher")},
        {"\"\x80 5\"", QString::fromUtf8("\xE2\x82\xAC 5")},
    };
    for (const Case& c : cases) {
        // The text uses CRLF line ends and a blank line after the header.
        const QByteArray text =
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"Name\"=" + c.value + "\r\n";
        const auto doc = platform::registry::parse(text);
        ASSERT_TRUE(doc) << c.value.constData();
        const auto* key = doc->key("HKEY_CURRENT_USER\\Software");
        ASSERT_NE(key, nullptr);
        ASSERT_NE(key->value("Name"), nullptr);
        // Text data is held as UTF-8 bytes whatever encoding the file used, so decoding it as
        // UTF-8 gives the expected string.
        EXPECT_EQ(QString::fromUtf8(key->value("Name")->data), c.expected) << c.value.constData();
    }
}

// Later lines win, also for names that differ only in case, with many keys.
TEST(RegistryFormat, ManyKeysKeepTheirOrderAndLaterValuesWin) {
    QByteArray text = "Windows Registry Editor Version 5.00\n";
    // This builds 3000 keys, each with v=1. Then a lowercase spelling of K7 sets V=2, deletes v
    // and adds w.
    for (int k = 0; k < 3000; ++k) {
        text +=
            "[HKEY_CURRENT_USER\\Software\\K" + QByteArray::number(k) + "]\n\"v\"=dword:00000001\n";
    }
    text += "[hkey_current_user\\software\\k7]\n\"V\"=dword:00000002\n\"v\"=-\n\"w\"=\"x\"\n";
    const auto doc = platform::registry::parse(text);
    ASSERT_TRUE(doc);
    // The lowercase repeat merged into K7 instead of adding a key, so the count stays at 3000.
    ASSERT_EQ(doc->keys.size(), 3000u);
    // Keys keep the order in which they first appeared, so index 5 is K5.
    EXPECT_EQ(doc->keys[5].name, "HKEY_CURRENT_USER\\Software\\K5");
    const auto* k7 = doc->key("HKEY_CURRENT_USER\\Software\\K7");
    ASSERT_NE(k7, nullptr);
    EXPECT_EQ(k7->value("v"), nullptr);
    ASSERT_NE(k7->value("w"), nullptr);
    // Because names ignore case, deleting v also removed V, which leaves only w.
    EXPECT_EQ(k7->values.size(), 1u);
}
