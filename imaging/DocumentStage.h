#pragma once

// The pages of a document while it is being scanned: a private folder
// beside the output (".hotkey-document-SECTION" in the output folder, mode
// 0700) with each page's encoded file and the list of pages, rewritten
// whole under a new name and renamed over the old one at every change. So
// memory holds only the list, and a program killed at any moment leaves a
// document that the next start finds as it was after its last whole change.

#include "imaging/PdfDocument.h"

#include <optional>
#include <string>
#include <vector>

namespace imaging {

enum class DocumentType { Pdf, Tiff };

class DocumentStage {
  public:
    // The stage of section's documents in outputFolder.
    DocumentStage(std::string outputFolder, std::string section);

    static std::string folderName(const std::string& section);
    const std::string& folder() const { return folder_; }

    // Whether a document is staged (its list exists), and reads it.
    bool exists() const;
    bool load();
    // Starts a new document of type, leaving any earlier one's pages alone
    // (call discard() first). False with error() when the folder cannot be
    // made.
    bool create(DocumentType type);

    DocumentType type() const { return type_; }
    // The pages in document order; each path is inside the stage.
    const std::vector<EncodedPage>& pages() const { return pages_; }

    // A new, unused path inside the stage for the next page's file.
    std::string newPagePath(const std::string& extension);
    // Appends a page whose file is in place at page.path.
    bool addPage(const EncodedPage& page);
    // Turns page i a quarter clockwise (negative: anticlockwise).
    bool rotate(std::size_t i, int quarterTurns);
    // Takes page i out, and its file.
    bool remove(std::size_t i);
    // Moves page from to position to (both in the current order).
    bool move(std::size_t from, std::size_t to);

    // Writes the document at path; the stage stays until discard().
    bool write(const std::string& path);
    // Removes the stage and every page file in it.
    void discard();

    const std::string& error() const { return error_; }

  private:
    bool save();
    bool fail(const std::string& why);

    std::string folder_;
    std::string error_;
    DocumentType type_ = DocumentType::Pdf;
    std::vector<EncodedPage> pages_;
    int nextFile_ = 1;
};

}  // namespace imaging
