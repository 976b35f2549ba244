// hotkey-ocr IMAGE [--no-open]
// Recognises the text of a scanned page (Simplified Chinese and English) and
// writes, beside the image, a searchable PDF (the page with an invisible text
// layer) and a plain text file, both named like the image with the
// extensions .pdf and .txt; then opens the PDF with the desktop's own viewer.
// Files already there are never replaced: the two then take the first name
// "<image name>-N" free for both. Both are made in a private stage folder
// first, so a failure leaves nothing behind and touches nothing.
// Exit codes: 0 done, 1 recognition failed, 2 wrong usage.

#include "imaging/AtomicFile.h"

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

int usage() {
    std::fprintf(stderr, "usage: hotkey-ocr IMAGE [--no-open]\n");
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
        std::fprintf(stderr, "hotkey-ocr: no image %s\n", image.c_str());
        return 1;
    }
    const std::string base = fs::path(image).replace_extension().string();

    // Read here, so that a file that is no image is refused (tesseract would
    // read it as a list of image names).
    Pix* pix = pixRead(image.c_str());
    if (!pix) {
        std::fprintf(stderr, "hotkey-ocr: %s is not an image\n", image.c_str());
        return 1;
    }
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, kLanguages) != 0) {
        std::fprintf(stderr,
                     "hotkey-ocr: no recognition data for %s (packages tesseract-ocr-eng, "
                     "tesseract-ocr-chi-sim)\n",
                     kLanguages);
        pixDestroy(&pix);
        return 1;
    }
    // Made in a stage beside the image, then put in place without replacing.
    imaging::OutputStage stage(fs::path(image).parent_path().string());
    if (!stage.open()) {
        std::fprintf(stderr, "hotkey-ocr: cannot write beside %s: %s\n", image.c_str(),
                     stage.error().c_str());
        pixDestroy(&pix);
        return 1;
    }
    const std::string staged = stage.path("page");
    bool done = false;
    {
        // The renderers write page.pdf and page.txt as the page is recognised.
        tesseract::TessPDFRenderer pdf(staged.c_str(), api.GetDatapath(), false);
        pdf.insert(new tesseract::TessTextRenderer(staged.c_str()));
        done = pdf.happy() && pdf.BeginDocument("") &&
               api.ProcessPage(pix, 0, image.c_str(), nullptr, 0, &pdf) && pdf.EndDocument();
    }
    pixDestroy(&pix);
    api.End();
    if (!done) {
        std::fprintf(stderr, "hotkey-ocr: could not recognise %s\n", image.c_str());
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
        std::fprintf(stderr, "hotkey-ocr: cannot save the PDF of %s: %s\n", image.c_str(),
                     stage.error().c_str());
        return 1;
    }
    const std::string published = stage.published();
    // The text beside the PDF; should that name have been taken meanwhile,
    // under the next stem free.
    if (!stage.publish("page.txt", stemOf(n) + ".txt", next(".txt"))) {
        std::fprintf(stderr, "hotkey-ocr: cannot save the text of %s: %s\n", image.c_str(),
                     stage.error().c_str());
        return 1;
    }
    if (open) openWithDesktop(published);
    return 0;
}
