/*
 * Turns a scanned JPEG into a Word 97 file. The picture is embedded as base64 in a flat ODT laid
 * out for an A4 page and written into a temporary work folder, where a headless soffice converts
 * it under a time limit. CreateWordDocument wraps convert, deleting the picture and any empty
 * placeholder afterwards. The result reaches outputPath only through QSaveFile, so a failed run
 * leaves no partial document.
 */
#include "delivery/CWordDocument.h"

#include "platform/Folders.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace {

const QString kOffice = QStringLiteral("soffice");

// Dots per inch from the JFIF header; 96 when the file states none.
QSizeF jpegDpi(const QByteArray& jpeg) {
    // Walks marker segments from offset 2: each is FF, a marker byte and a big-endian length that
    // counts itself, so the next starts 2 + length bytes on.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    qsizetype i = 2;  // after SOI
    while (i + 4 <= jpeg.size() && byte(i) == 0xFF) {
        const int marker = byte(i + 1);
        const int length = byte(i + 2) << 8 | byte(i + 3);
        // A length below 2 cannot cover itself and would never advance, so the walk stops.
        if (marker == 0xDA || length < 2) break;  // image data follows
        if (marker == 0xE0 && length >= 14 && i + 4 + 12 <= jpeg.size() &&
            jpeg.mid(i + 4, 5) == QByteArray("JFIF", 5)) {
            // In the JFIF segment, offset i + 11 holds the density unit and i + 12 to i + 15 the
            // two densities.
            const int units = byte(i + 11);
            const double x = byte(i + 12) << 8 | byte(i + 13);
            const double y = byte(i + 14) << 8 | byte(i + 15);
            if (x > 0 && y > 0 && units == 1) return {x, y};
            // Unit 2 counts per centimetre: 118 per cm gives 118 * 2.54 = 299.72 dpi. Any other
            // unit or a zero density ends at 96.
            if (x > 0 && y > 0 && units == 2) return {x * 2.54, y * 2.54};
            break;
        }
        i += 2 + length;
    }
    return {96, 96};
}

// Picture size in centimetres: its own size, shrunk to fit the text area of
// an A4 page with 2 cm margins, as a word processor inserts it.
QSizeF pictureSizeCm(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "jpeg");
    const QSize pixels = reader.size();
    // An unreadable size falls back to a 17 x 17 cm square.
    if (!pixels.isValid()) return {17.0, 17.0};
    const QSizeF dpi = jpegDpi(jpeg);
    const QSizeF cm(pixels.width() / dpi.width() * 2.54, pixels.height() / dpi.height() * 2.54);
    // 17 x 25.7 cm is the A4 text area, 21 x 29.7 less 2 cm on each side. A 2480 x 3508 pixel scan
    // at 300 dpi is 21.00 x 29.70 cm; the scale is min(1, 0.8096, 0.8653) = 0.8096, giving 17.00 x
    // 24.05 cm.
    const double scale = std::min({1.0, 17.0 / cm.width(), 25.7 / cm.height()});
    return cm * scale;
}

// Runs the conversion in its own process group, so a hung LibreOffice and
// every process it started can be ended together.
bool runBounded(QProcess& process, std::chrono::milliseconds timeout) {
    // setsid runs in the child before exec, making it a group leader whose group id is its pid,
    // which kill(-pid) targets below.
    process.setChildProcessModifier([] { ::setsid(); });
    // Null input and output leave no pipe for soffice to block on.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) return false;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(timeout);
    // A conversion that already finished would never signal the loop, so the loop is skipped; user
    // input is held back while it runs.
    if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);

    const qint64 group = process.processId();
    if (timedOut) {
        // Killing the group ends soffice and its children; the wait then reaps it for up to five
        // seconds.
        if (group > 0) ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished(5000);
        return false;
    }
    // Helpers left behind by a finished conversion go with it.
    if (group > 0) ::kill(-static_cast<pid_t>(group), SIGKILL);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

bool CWordDocument::isAvailable() {
    return !QStandardPaths::findExecutable(kOffice).isEmpty();
}

QString CWordDocument::temporaryPicturePath() {
    return platform::folders::documents() + QStringLiteral("/Pelorix/TempFile001.JPG");
}

CWordDocument::CWordDocument(std::chrono::milliseconds timeout) : timeout_(timeout) {}

bool CWordDocument::CreateWordDocument(const QString& outputPath) {
    return CreateWordDocument(outputPath, temporaryPicturePath());
}

bool CWordDocument::CreateWordDocument(const QString& outputPath, const QString& picturePath) {
    const bool ok = convert(outputPath, picturePath);
    QFile::remove(picturePath);
    // The caller may have created the output name empty to reserve it.
    if (!ok && QFileInfo(outputPath).isFile() && QFileInfo(outputPath).size() == 0)
        QFile::remove(outputPath);
    return ok;
}

QByteArray CWordDocument::flatDocument(const QByteArray& jpeg) {
    const QSizeF cm = pictureSizeCm(jpeg);
    QByteArray doc;
    doc.reserve(jpeg.size() * 4 / 3 + 4096);
    doc += R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
           R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
           R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
           R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
           R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
           R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
           R"(office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles><style:page-layout style:name="pm1"><style:page-layout-properties )"
           R"(fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" )"
           R"(fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>)"
           R"(</style:page-layout></office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/>)"
           R"(</office:master-styles>
<office:body><office:text><text:p><draw:frame draw:name="Picture 1" text:anchor-type="as-char" )";
    // Three decimals, e.g. svg:width="17.000cm"; the page layout above matches pictureSizeCm's A4
    // text area.
    doc += "svg:width=\"" + QByteArray::number(cm.width(), 'f', 3) + "cm\" svg:height=\"" +
           QByteArray::number(cm.height(), 'f', 3) + "cm\" draw:z-index=\"0\">";
    doc += "<draw:image><office:binary-data>";
    doc += jpeg.toBase64();
    doc +=
        "</office:binary-data></draw:image></draw:frame></text:p></office:text>"
        "</office:body></office:document>\n";
    return doc;
}

bool CWordDocument::convert(const QString& outputPath, const QString& picturePath) {
    const QString office = QStandardPaths::findExecutable(kOffice);
    if (office.isEmpty()) return false;

    QFile picture(picturePath);
    if (!picture.open(QIODevice::ReadOnly)) return false;
    const QByteArray jpeg = picture.readAll();
    picture.close();
    if (jpeg.size() < 4 || !jpeg.startsWith("\xFF\xD8")) return false;

    const QString base = platform::folders::temporary().value_or(QDir::tempPath());
    // QTemporaryDir removes the folder, with the source, profile and output, when work goes out of
    // scope on every return path.
    QTemporaryDir work(base + QStringLiteral("/word-XXXXXX"));
    if (!work.isValid()) return false;
    const QString source = work.filePath(QStringLiteral("document.fodt"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(flatDocument(jpeg)) < 0) return false;
    }

    QProcess process;
    process.setProgram(office);
    // The profile lives inside work, so the conversion leaves the user's own LibreOffice profile
    // alone, and the profile vanishes with the folder.
    process.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("--nolockcheck"),
                          QStringLiteral("-env:UserInstallation=") +
                              QUrl::fromLocalFile(work.filePath(QStringLiteral("profile")))
                                  .toString(QUrl::FullyEncoded),
                          QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"),
                          QStringLiteral("--outdir"), outDir, source});
    if (!runBounded(process, timeout_)) return false;

    // soffice names the output after the source, so document.fodt becomes document.doc; an empty
    // result counts as failure.
    QFile result(outDir + QStringLiteral("/document.doc"));
    if (!result.open(QIODevice::ReadOnly) || result.size() == 0) return false;
    // The finished document replaces the output name in one step.
    QSaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly)) return false;
    while (!result.atEnd()) {
        // Copies in 1 MiB chunks; an empty read before atEnd counts as a read error and cancels,
        // leaving outputPath untouched.
        const QByteArray chunk = result.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}
