// hotkey-ocr IMAGE [--no-open]
// Recognises the text of a scanned page (Simplified Chinese and English) and
// writes, beside the image, a searchable PDF (the page with an invisible text
// layer) and a plain text file; a TIFF of many pages gives one PDF page and
// one text part per page, in order. Both are both named like the image with the
// extensions .pdf and .txt; then opens the PDF with the desktop's own viewer.
// Files already there are never replaced: the two then take the first name
// "<image name>-N" free for both. Both are made in a private stage folder
// first, so a failure leaves nothing behind and touches nothing.
// Exit codes: 0 done, 1 recognition failed, 2 wrong usage.

#include "files/AtomicFile.h"
#include "resources/Translations.h"

#include <QCoreApplication>
#include <QFile>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/renderer.h>

#include <unistd.h>
#include <cerrno>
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
    // read it as a list of image names). A TIFF's pages are read one at a
    // time, so a long document never sits in memory whole.
    l_int32 format = IFF_UNKNOWN;
    findFileFormat(image.c_str(), &format);
    const bool tiff = L_FORMAT_IS_TIFF(format);
    l_int32 pages = 1;
    if (tiff) {
        if (FILE* f = fopen(image.c_str(), "rb")) {
            if (tiffGetCount(f, &pages) != 0 || pages < 1) pages = 1;
            fclose(f);
        }
    }
    const auto readPage = [&](l_int32 n) {
        return tiff ? pixReadTiff(image.c_str(), n) : pixRead(image.c_str());
    };
    Pix* pix = readPage(0);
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
    // Made in a stage beside the image, then put in place without replacing.
    files::OutputStage stage(fs::path(image).parent_path().string());
    if (!stage.open()) {
        say(QCoreApplication::translate("hotkey-ocr", "Cannot write beside %1: %2")
                .arg(path(image), QString::fromStdString(stage.error())));
        pixDestroy(&pix);
        return 1;
    }
    const std::string staged = stage.path("page");
    bool done = false;
    {
        // The renderers write page.pdf and page.txt as the page is recognised.
        tesseract::TessPDFRenderer pdf(staged.c_str(), api.GetDatapath(), false);
        pdf.insert(new tesseract::TessTextRenderer(staged.c_str()));
        done = pdf.happy() && pdf.BeginDocument("");
        for (l_int32 n = 0; done && n < pages; ++n) {
            if (!pix) pix = readPage(n);
            done = pix && api.ProcessPage(pix, n, image.c_str(), nullptr, 0, &pdf);
            pixDestroy(&pix);
        }
        done = done && pdf.EndDocument();
    }
    pixDestroy(&pix);
    api.End();
    if (!done) {
        say(QCoreApplication::translate("hotkey-ocr", "The text of %1 could not be recognised.")
                .arg(path(image)));
        return 1;
    }
    // The first stem free for both files, counting on when a name is taken
    // between the look and the move.
    const auto stemOf = [&base](int n) { return n == 1 ? base : base + "-" + std::to_string(n); };
    const auto taken = [](const std::string& path) {
        std::error_code e;
        return fs::symlink_status(path, e).type() != fs::file_type::not_found;
    };
    int n = 1;
    const auto free = [&](int k) {
        return !taken(stemOf(k) + ".pdf") && !taken(stemOf(k) + ".txt");
    };
    constexpr int kLastStem = 9999;
    while (n <= kLastStem && !free(n)) ++n;
    const auto next = [&](const char* extension) {
        return [&, extension](const std::string&) {
            do ++n;
            while (n <= kLastStem && !free(n));
            return n <= kLastStem ? stemOf(n) + extension : std::string();
        };
    };
    if (n > kLastStem || !stage.publish("page.pdf", stemOf(n) + ".pdf", next(".pdf"))) {
        say(QCoreApplication::translate("hotkey-ocr", "Cannot save the PDF of %1: %2")
                .arg(path(image), QString::fromStdString(stage.error())));
        return 1;
    }
    const std::string published = stage.published();
    // The text beside the PDF; should that name have been taken meanwhile,
    // under the next stem free.
    if (!stage.publish("page.txt", stemOf(n) + ".txt", next(".txt"))) {
        say(QCoreApplication::translate("hotkey-ocr", "Cannot save the text of %1: %2")
                .arg(path(image), QString::fromStdString(stage.error())));
        return 1;
    }
    if (open) openWithDesktop(published);
    return 0;
}
