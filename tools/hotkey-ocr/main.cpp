// hotkey-ocr IMAGE [--no-open]
// Recognises the text of a scanned page (Simplified Chinese and English) and
// writes, beside the image, a searchable PDF (the page with an invisible text
// layer) and a plain text file, both named like the image with the
// extensions .pdf and .txt; then opens the PDF with the desktop's own viewer.
// Exit codes: 0 done, 1 recognition failed, 2 wrong usage.

#include "resources/Translations.h"

#include <QCoreApplication>
#include <QFile>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/renderer.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kLanguages = "chi_sim+eng";

// A line on the standard error, in the user's language.
void say(const QString& text) {
    std::fprintf(stderr, "hotkey-ocr: %s\n", text.toLocal8Bit().constData());
}

QString path(const std::string& file) {
    return QFile::decodeName(QByteArray::fromStdString(file));
}

int usage() {
    say(QCoreApplication::translate("hotkey-ocr", "usage: hotkey-ocr IMAGE [--no-open]"));
    return 2;
}

// xdg-open without waiting for it: the viewer is the user's.
void openWithDesktop(const std::string& path) {
    const pid_t child = fork();
    if (child != 0) return;
    setsid();
    execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    resources::installTranslations();
    std::string image;
    bool open = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-open") == 0)
            open = false;
        else if (image.empty())
            image = argv[i];
        else
            return usage();
    }
    if (image.empty()) return usage();
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(image, ec)) {
        say(QCoreApplication::translate("hotkey-ocr", "There is no image %1.").arg(path(image)));
        return 1;
    }
    const std::string base = fs::path(image).replace_extension().string();

    // Read here, so that a file that is no image is refused (tesseract would
    // read it as a list of image names).
    Pix* pix = pixRead(image.c_str());
    if (!pix) {
        say(QCoreApplication::translate("hotkey-ocr", "%1 is not an image.").arg(path(image)));
        return 1;
    }
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, kLanguages) != 0) {
        say(QCoreApplication::translate("hotkey-ocr",
                                        "There is no recognition data for %1. Install the packages "
                                        "tesseract-ocr-eng and tesseract-ocr-chi-sim.")
                .arg(QString::fromLatin1(kLanguages)));
        pixDestroy(&pix);
        return 1;
    }
    bool done = false;
    {
        // The renderers write base.pdf and base.txt as the page is recognised.
        tesseract::TessPDFRenderer pdf(base.c_str(), api.GetDatapath(), false);
        pdf.insert(new tesseract::TessTextRenderer(base.c_str()));
        done = pdf.happy() && pdf.BeginDocument("") &&
               api.ProcessPage(pix, 0, image.c_str(), nullptr, 0, &pdf) && pdf.EndDocument();
    }
    pixDestroy(&pix);
    api.End();
    if (!done) {
        // Nothing half-written stays beside the scan.
        fs::remove(base + ".pdf", ec);
        fs::remove(base + ".txt", ec);
        say(QCoreApplication::translate("hotkey-ocr", "The text of %1 could not be recognised.")
                .arg(path(image)));
        return 1;
    }
    if (open) openWithDesktop(base + ".pdf");
    return 0;
}
