/*
 * Builds a multi-page PDF from page files that were encoded once, without decoding them.
 * EncodePage turns a grey image into a JPEG through the codec's conversion and a bilevel image
 * into packed rows. AssemblePdf then writes the fixed objects 1 to 5, four objects per page
 * starting at 7, the page tree (object 6) last, and a cross-reference table. That table is built
 * from the offsets the Assembler recorded as each object began. The object texts are those
 * CImageCodec writes for a single page.
 */
#include "imaging/PdfDocument.h"
#include "imaging/PdfText.h"

#include "imaging/Files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace imaging {
namespace {

using pdftext::digits10;
using pdftext::num;

int quarterTurns(int rotation) {
    // Maps any multiple of 90, negative included, into 0..3: -90 gives -1 % 4 = -1, then (−1 + 4)
    // % 4 = 3; 450 gives 1.
    return ((rotation / 90) % 4 + 4) % 4;
}

// The procedure set the pages' forms need, written as the one-page writer
// writes it for its single form.
std::string procSet(const std::vector<EncodedPage>& pages) {
    // Any bilevel page adds /ImageB, any JPEG page adds /ImageC, and a grey JPEG also adds
    // /ImageI. For one page this is the same list as the one-page writer's set for that form.
    bool bilevel = false, colour = false, grey = false;
    for (const EncodedPage& p : pages) {
        bilevel |= p.encoding == PageEncoding::Bilevel;
        colour |= p.encoding != PageEncoding::Bilevel;
        grey |= p.encoding == PageEncoding::GreyJpeg;
    }
    std::string set = "1 0 obj\r[ /PDF";
    if (bilevel) set += " /ImageB";
    if (colour) set += " /ImageC";
    if (grey) set += " /ImageI";
    return set + "  ]\rendobj\r";
}

// ColourJpeg breaks out to the final return, so every encoding yields a form part.
std::string formPart(PageEncoding encoding) {
    switch (encoding) {
        case PageEncoding::Bilevel:
            return "\r/BitsPerComponent 1\r/ColorSpace /DeviceGray\r/Length ";
        case PageEncoding::GreyJpeg:
            return "\r/Filter /DCTDecode\r/BitsPerComponent 8\r/ColorSpace /DeviceGray \r/Length ";
        case PageEncoding::ColourJpeg:
            break;
    }
    return "\r/Filter /DCTDecode\r/BitsPerComponent 8\r/ColorSpace /DeviceRGB\r/Length ";
}

// Writes the document piece by piece, noting where each object begins.
class Assembler {
  public:
    explicit Assembler(AtomicFile& file) : file_(file) {}

    // The offset is taken before writing, so it points at the object's "N 0 obj" text.
    bool object(int number, const std::string& text) {
        at(number);
        return put(text);
    }
    void at(int number) {
        // Grows on demand, so object 6 can be recorded after the higher page objects; slots never
        // passed to at() stay 0.
        if (static_cast<std::size_t>(number) >= offsets_.size()) offsets_.resize(number + 1, 0);
        offsets_[static_cast<std::size_t>(number)] = written_;
    }
    bool put(const std::string& text) { return put(text.data(), text.size()); }
    bool put(const void* data, std::size_t size) {
        if (!file_.write(data, size)) return false;
        // written_ counts only completed writes, so it equals the file position, because
        // AssemblePdf writes only through this Assembler.
        written_ += static_cast<std::int64_t>(size);
        return true;
    }
    std::int64_t written() const { return written_; }
    // The number must already have been passed to at().
    std::int64_t offset(int number) const { return offsets_[static_cast<std::size_t>(number)]; }

  private:
    AtomicFile& file_;
    std::int64_t written_ = 0;
    std::vector<std::int64_t> offsets_;
};

// Always false, so callers can write return failWith(...); a null error is ignored.
bool failWith(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool EncodePage(CImage& image, const std::string& temporaryFolder, EncodedPage& page) {
    page.width = image.GetWidth();
    page.height = image.GetHeight();
    // A grey page goes through the codec's JPEG conversion, which returns 0 on success. On failure
    // the partial file is removed, so nothing is left at page.path.
    if (image.Depth() == 8) {
        page.encoding = PageEncoding::GreyJpeg;
        CImageCodec codec(temporaryFolder);
        // The same conversion as the one-page writer's, so the same bytes.
        if (codec.ConvertToJpeg(image, kJpegIntermediateName, page.path) == 0) return true;
        ::unlink(page.path.c_str());
        return false;
    }
    // Any depth other than 1 or 8, including 24, fails before a file is opened.
    if (image.Depth() != 1) return false;
    page.encoding = PageEncoding::Bilevel;
    try {
        DiskFile file;
        if (!file.Open(page.path, DiskFile::modeWrite | DiskFile::modeCreate)) return false;
        // A failed write throws FileError, which removes the partial file below.
        WriteBilevelRows(file, image);
        return true;
    } catch (const FileError&) {
        ::unlink(page.path.c_str());
        return false;
    }
}

bool AssemblePdf(const std::vector<EncodedPage>& pages, const std::string& path,
                 std::string* error) {
    // An empty list fails before the target file is opened.
    if (pages.empty()) return failWith(error, "a document without pages");
    AtomicFile target(path);
    if (!target.open()) return failWith(error, target.error());
    Assembler pdf(target);
    // Reports the AtomicFile's own text for the failed write.
    const auto written = [&] { return failWith(error, target.error()); };

    // The catalog (2) names object 6, which is written only after the pages because its /Kids
    // needs every page's number. Object 3 is the shared "Q " stream that closes each page's "q".
    if (!pdf.put("%PDF-1.2 \r") || !pdf.object(1, procSet(pages)) ||
        !pdf.object(2, "2 0 obj\r<<\r/Pages 6 0 R\r/Type /Catalog\r>>\rendobj\r") ||
        !pdf.object(3, "3 0 obj\r<<\r/Length 4 0 R\r>>\rstream\r\nQ \rendstream\rendobj\r") ||
        !pdf.object(4, "4 0 obj\r3\rendobj\r") ||
        !pdf.object(5, "5 0 obj\r<<\r/Author (Orvane)\r>>\rendobj\r"))
        return written();

    // Every page's size in points; the first is the document's, and a page
    // of another size (a different resolution) carries its own.
    const auto width = [](const EncodedPage& p) { return PdfPoints(p.width, p.dpi.xDpi); };
    const auto height = [](const EncodedPage& p) { return PdfPoints(p.height, p.dpi.yDpi); };
    // The first page's size goes into object 6's MediaBox; a page with the same text inherits it.
    const std::string documentWidth = width(pages[0]), documentHeight = height(pages[0]);
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const EncodedPage& page = pages[i];
        // Page i uses objects 7+4i to 10+4i: its content stream, that stream's length, the page
        // and the image. For i = 1 these are 11, 12, 13 and 14, and the image is named /im2.
        const int first = 7 + 4 * static_cast<int>(i);
        const std::string name = num(static_cast<std::int64_t>(i + 1));
        const std::string pw = width(page), ph = height(page);
        const std::string content = num(first), length = num(first + 1),
                          pageObject = num(first + 2), image = num(first + 3);
        kids += pageObject + " 0 R ";

        MappedFile data;
        if (!data.map(page.path)) return failWith(error, "cannot read the page " + page.path);
        data.adviseSequential();
        // A bilevel file must be exactly height rows of ceiling(width/8) bytes, or /Length would
        // not match the rows: 2550 x 3300 needs 319 * 3300 = 1,052,700 bytes.
        if (page.encoding == PageEncoding::Bilevel &&
            data.size() != std::size_t(page.height) * ((std::size_t(page.width) + 7) / 8))
            return failWith(error, "the page " + page.path + " is not whole");

        std::string own;
        // The point strings are compared, so sizes that round to the same text count as the
        // document's size.
        if (pw != documentWidth || ph != documentHeight)
            own += "/MediaBox [ 0 0 " + pw + " " + ph + " ]\r";
        // Written only for a non-zero turn: rotation -90 gives /Rotate 270.
        if (const int turns = quarterTurns(page.rotation))
            own += "/Rotate " + num(90 * turns) + "\r";

        // The length object counts the stream's bytes between "stream\r\n" and "\rendstream": "q
        // \r" (3), pw, " 0 0 " (5), ph, " 0 0 cm \r/im" (12), name and " Do" (3). For 612 x 792
        // and name 1 that is 30.
        if (!pdf.object(first, content + " 0 obj\r<<\r/Length " + length +
                                   " 0 R\r>>\rstream\r\nq \r" + pw + " 0 0 " + ph +
                                   " 0 0 cm \r/im" + name + " Do\rendstream\rendobj\r") ||
            !pdf.object(first + 1, length + " 0 obj\r" +
                                       num(static_cast<std::int64_t>(3 + pw.size() + 5 + ph.size() +
                                                                     12 + name.size() + 3)) +
                                       "\rendobj\r") ||
            !pdf.object(first + 2, pageObject + " 0 obj\r<<\r/Type /Page\r/Parent 6 0 R\r" + own +
                                       "/Resources <<\r/XObject <<\r/im" + name + " " + image +
                                       " 0 R \r>>\r/ProcSet 1 0 R\r>>\r/Contents [ " + content +
                                       " 0 R 3 0 R  ]\r>>\rendobj\r") ||
            !pdf.object(first + 3,
                        image + " 0 obj\r<<\r/Type /XObject\r/Subtype /Image\r/Name /im" + name +
                            "\r/Width " + num(page.width) + "\r/Height " + num(page.height) +
                            formPart(page.encoding) + num(static_cast<std::int64_t>(data.size())) +
                            "\r>>\rstream\r\n"))
            return written();
        // In slices, each given back once written: a large page is not held.
        constexpr std::size_t kSlice = 8 << 20;
        // Each 8 MiB slice is released once written, so the mapped page does not stay resident as
        // a whole.
        for (std::size_t at = 0; at < data.size(); at += kSlice) {
            const std::size_t n = std::min(kSlice, data.size() - at);
            if (!pdf.put(data.data() + at, n)) return written();
            data.release(at, n);
        }
        if (!pdf.put("\rendstream\rendobj\r")) return written();
    }

    // One past the highest object number: two pages use objects up to 14, so /Size is 15.
    const int objects = 7 + 4 * static_cast<int>(pages.size());
    // Object 6 is recorded at the moment it is written, so the table can list objects in number
    // order whatever order they were written in.
    if (!pdf.object(6, "6 0 obj\r<<\r/Kids [" + kids + "]\r/Count " +
                           num(static_cast<std::int64_t>(pages.size())) +
                           "\r/Type /Pages\r/MediaBox [ 0 0 " + documentWidth + " " +
                           documentHeight + " ]\r>>\rendobj\r"))
        return written();
    // The table's own offset, which startxref gives.
    const std::int64_t xref = pdf.written();
    // Entry 0 is the free-list head. Every entry, including this one, is 20 bytes: ten digits, a
    // space, five digits, a space, the letter and " \r".
    std::string table = "xref\r0 " + num(objects) + "\r0000000000 65535 f \r";
    for (int object = 1; object < objects; ++object)
        table += digits10(pdf.offset(object)) + " 00000 n \r";
    table += "trailer\r<<\r/Size " + num(objects) + "\r/Root 2 0 R\r/Info 5 0 R\r>>\rstartxref\r" +
             num(xref) + "\r%%EOF\r";
    if (!pdf.put(table)) return written();
    // The file is committed only after the whole table has been written.
    if (!target.commit()) return written();
    return true;
}

}  // namespace imaging
