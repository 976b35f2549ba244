/*
 * Keeps the pages of a document being scanned in a per-section folder on disk. Every change to the
 * in-memory list is followed by save, which rewrites the whole list through writeAtomically; load
 * rebuilds the list from that file. Page files are numbered p0001, p0002 and so on, with nextFile_
 * as the next number to try. write hands the pages to the PDF or TIFF assembler.
 */
#include "imaging/DocumentStage.h"

#include "imaging/Files.h"
#include "imaging/TiffDocument.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace imaging {
namespace {

constexpr char kList[] = "pages";

const char* encodingName(PageEncoding e) {
    switch (e) {
        case PageEncoding::Bilevel:
            return "bilevel";
        case PageEncoding::GreyJpeg:
            return "grey-jpeg";
        case PageEncoding::ColourJpeg:
            break;
    }
    return "colour-jpeg";
}

std::optional<PageEncoding> encodingNamed(const std::string& name) {
    if (name == "bilevel") return PageEncoding::Bilevel;
    if (name == "grey-jpeg") return PageEncoding::GreyJpeg;
    if (name == "colour-jpeg") return PageEncoding::ColourJpeg;
    return std::nullopt;
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DocumentStage::DocumentStage(std::string outputFolder, std::string section) {
    while (outputFolder.size() > 1 && outputFolder.back() == '/') outputFolder.pop_back();
    folder_ = outputFolder + "/" + folderName(section);
}

std::string DocumentStage::folderName(const std::string& section) {
    return ".hotkey-document-" + section;
}

bool DocumentStage::fail(const std::string& why) {
    error_ = why;
    return false;
}

bool DocumentStage::exists() const {
    return ::access((folder_ + "/" + kList).c_str(), F_OK) == 0;
}

// The list: "type pdf|tiff", then a line a page:
// FILE ENCODING WIDTH HEIGHT XDPI YDPI ROTATION
bool DocumentStage::load() {
    std::ifstream in(folder_ + "/" + kList);
    if (!in) return fail("no document in " + folder_);
    pages_.clear();
    nextFile_ = 1;
    std::string line, word;
    if (!std::getline(in, line)) return fail("an empty page list in " + folder_);
    std::istringstream head(line);
    // The word "type" is read and then overwritten by the word after it; anything but "tiff",
    // including a missing word, selects PDF.
    head >> word >> word;
    type_ = word == "tiff" ? DocumentType::Tiff : DocumentType::Pdf;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        EncodedPage page;
        std::string file, encoding;
        if (!(fields >> file >> encoding >> page.width >> page.height >> page.dpi.xDpi >>
              page.dpi.yDpi >> page.rotation))
            continue;
        const auto e = encodingNamed(encoding);
        // A page whose file is gone (removed by hand) is left out.
        if (!e || file.find('/') != std::string::npos) continue;
        page.encoding = *e;
        page.path = folder_ + "/" + file;
        if (::access(page.path.c_str(), R_OK) != 0) continue;
        pages_.push_back(page);
        // For "p0007.jpg", atoi reads "0007.jpg" as 7, so nextFile_ becomes at least 8. A name
        // with no digits after its first character gives 0 and leaves nextFile_ as it was.
        nextFile_ = std::max(nextFile_, std::atoi(file.c_str() + 1) + 1);
    }
    return true;
}

bool DocumentStage::create(DocumentType type) {
    // An existing folder is accepted; lstat then checks that it is a real directory, not a
    // symbolic link, and that the calling user owns it.
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("cannot make " + folder_ + ": " + std::strerror(errno));
    struct stat st {};
    if (::lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return fail(folder_ + " is not a folder of this user's");
    type_ = type;
    pages_.clear();
    nextFile_ = 1;
    return save();
}

std::string DocumentStage::newPagePath(const std::string& extension) {
    for (;; ++nextFile_) {
        char name[32];
        // %04d pads to four digits but grows past 9999, for example p10000; numbers whose file
        // already exists are skipped.
        std::snprintf(name, sizeof name, "p%04d.", nextFile_);
        const std::string path = folder_ + "/" + name + extension;
        if (::access(path.c_str(), F_OK) != 0) {
            // The number is used up before its file exists, so two calls in a row never return the
            // same path.
            ++nextFile_;
            return path;
        }
    }
}

bool DocumentStage::save() {
    std::string text = type_ == DocumentType::Tiff ? "type tiff\n" : "type pdf\n";
    for (const EncodedPage& p : pages_)
        text += baseName(p.path) + " " + encodingName(p.encoding) + " " + std::to_string(p.width) +
                " " + std::to_string(p.height) + " " + std::to_string(p.dpi.xDpi) + " " +
                std::to_string(p.dpi.yDpi) + " " + std::to_string(p.rotation) + "\n";
    std::string why;
    if (!writeAtomically(folder_ + "/" + kList, text.data(), text.size(), &why)) return fail(why);
    return true;
}

bool DocumentStage::addPage(const EncodedPage& page) {
    // If the list cannot be saved, the page is taken back out so that memory matches the file on
    // disk.
    if (page.path.rfind(folder_ + "/", 0) != 0) return fail(page.path + " is not in the stage");
    pages_.push_back(page);
    if (save()) return true;
    pages_.pop_back();
    return false;
}

bool DocumentStage::rotate(std::size_t i, int quarterTurns) {
    if (i >= pages_.size()) return fail("no such page");
    // Always gives 0, 90, 180 or 270, even for negative turns: 90 with -3 gives (1-3)%4 = -2, then
    // +4 = 2, then %4 = 2, so 180.
    pages_[i].rotation = ((pages_[i].rotation / 90 + quarterTurns) % 4 + 4) % 4 * 90;
    return save();
}

bool DocumentStage::remove(std::size_t i) {
    if (i >= pages_.size()) return fail("no such page");
    const std::string file = pages_[i].path;
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
    // The list is saved before the file is unlinked, so a crash in between leaves a file no page
    // refers to, not a listed page without its file.
    if (!save()) return false;
    ::unlink(file.c_str());
    return true;
}

bool DocumentStage::move(std::size_t from, std::size_t to) {
    if (from >= pages_.size() || to >= pages_.size()) return fail("no such page");
    const EncodedPage page = pages_[from];
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(from));
    // The page is erased, then inserted at to: moving 0 to 2 in [A,B,C] gives [B,C,A].
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(to), page);
    return save();
}

bool DocumentStage::write(const std::string& path) {
    if (pages_.empty()) return fail("the document has no pages");
    if (type_ == DocumentType::Pdf) return AssemblePdf(pages_, path, &error_);
    std::vector<std::string> files;
    std::vector<int> rotations;
    for (const EncodedPage& p : pages_) {
        files.push_back(p.path);
        rotations.push_back(p.rotation);
    }
    return AssembleTiff(files, path, &error_, rotations);
}

void DocumentStage::discard() {
    if (DIR* dir = ::opendir(folder_.c_str())) {
        // Only top-level entries are unlinked, and failures are ignored; rmdir fails if anything
        // is left in the folder.
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                ::unlink((folder_ + "/" + e->d_name).c_str());
        ::closedir(dir);
    }
    ::rmdir(folder_.c_str());
    pages_.clear();
}

}  // namespace imaging
