/*
 * Writes the one-page PDF, along with shared helpers for point sizes and packed bilevel rows.
 * WritePdfFile calls CImageCodec::WritePdf twice on one temporary file. The first call, with start
 * set and finish clear, writes the header and objects 1 to 5 through beginDocument, then the
 * page's objects 7 to 10. The second call, with finish set, appends the page tree (object 6), the
 * cross-reference table and the trailer. writePiece and writePage record where each piece starts
 * in offsets_, and pieces_ counts the pieces; writeTrailer turns that file order into object
 * order.
 */
#include "imaging/ImageCodec.h"
#include "imaging/PdfText.h"

#include "imaging/Files.h"
#include "imaging/GreyJpeg.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace imaging {
namespace {

using pdftext::digits10;
using pdftext::num;

}  // namespace

// Built from integers so that no locale's decimal comma gets into the file.
std::string PdfPoints(std::int32_t pixels, std::int32_t dpi) {
    // Without a resolution, one pixel counts as one point.
    if (dpi <= 0) return num(pixels);
    // Hundredths of a point, rounded to nearest: 2550 px at 300 dpi gives (18,360,000 + 150) / 300
    // = 61200, that is "612"; 1001 px gives 24024, that is "240.24".
    const std::int64_t hundredths = (std::int64_t(pixels) * 7200 + dpi / 2) / dpi;
    std::string text = num(hundredths / 100);
    const int fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        // A trailing zero is dropped but a leading one is kept: 24120 gives "241.2" and 24005
        // gives "240.05".
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

namespace {

// The procedure set of each form.
const char* procSet(int form) {
    // Chosen by the form's integer value; any value other than 0 and 1 gets the set with /ImageC
    // alone.
    switch (form) {
        case 0:
            return "1 0 obj\r[ /PDF /ImageB  ]\rendobj\r";
        case 1:
            return "1 0 obj\r[ /PDF /ImageC /ImageI  ]\rendobj\r";
        default:
            return "1 0 obj\r[ /PDF /ImageC  ]\rendobj\r";
    }
}

// Bilevel rows show 0 as black; a palette whose first entry is the lighter
// one needs its bits inverted to look the same on the page.
bool invertedBilevel(CImage& image) {
    // Compares the sums of the first two palette entries; an image without a palette is never
    // inverted. A white first entry (765) against a black second (0) inverts.
    const std::uint8_t* p = image.GetPalette();
    if (!p) return false;
    return p[0] + p[1] + p[2] > p[3] + p[4] + p[5];
}

}  // namespace

// offsets_[k] is where piece k starts, so the next piece starts at this one's start plus its size.
void CImageCodec::writePiece(DiskFile& file, const std::string& text) {
    file.Write(text.data(), text.size());
    offsets_[static_cast<std::size_t>(pieces_ + 1)] =
        offsets_[static_cast<std::size_t>(pieces_)] + static_cast<std::int32_t>(text.size());
    ++pieces_;
}

// Restarts the counts so the header piece starts at 0, and clears start_ so later WritePdf calls
// write no second header.
void CImageCodec::writeHeaderAndFixedObjects(DiskFile& file, PdfForm form) {
    pageCounter_ = 1;
    pieces_ = 0;
    offsets_[0] = 0;
    start_ = 0;
    // Piece 0 is the header, so pieces 1 to 5 are objects 1 to 5 and their indices match their
    // numbers.
    writePiece(file, "%PDF-1.2 \r");
    writePiece(file, procSet(static_cast<int>(form)));
    writePiece(file, "2 0 obj\r<<\r/Pages 6 0 R\r/Type /Catalog\r>>\rendobj\r");
    writePiece(file, "3 0 obj\r<<\r/Length 4 0 R\r>>\rstream\r\nQ \rendstream\rendobj\r");
    writePiece(file, "4 0 obj\r3\rendobj\r");
    // A literal string: the author is a plain name, not hexadecimal digits.
    writePiece(file, "5 0 obj\r<<\r/Author (Orvane)\r>>\rendobj\r");
}

void CImageCodec::writeBilevelRows(DiskFile& file, CImage& image) {
    WriteBilevelRows(file, image);
}

// The pixels are read as one continuous bit stream of width bits per row. When width is a multiple
// of 8 and no inversion is needed, the rows are already byte-aligned and the whole buffer goes out
// in one write.
void WriteBilevelRows(DiskFile& file, CImage& image) {
    const auto width = static_cast<std::uint64_t>(image.GetWidth());
    const auto height = static_cast<std::uint64_t>(image.GetHeight());
    const std::uint8_t* px = image.GetPixels();
    const bool invert = invertedBilevel(image);
    if (!px || width == 0 || height == 0) return;
    if (width % 8 == 0 && !invert) {
        file.Write(px, width / 8 * height);
        return;
    }
    // Each row of the continuous bit stream starts on a byte boundary here.
    const std::uint64_t rowBytes = (width + 7) / 8;
    // About 1 MiB of rows per write, and at least one row: width 2550 gives 319-byte rows and 3287
    // rows a chunk.
    const std::uint64_t rowsPerChunk = std::max<std::uint64_t>(1, (1u << 20) / rowBytes);
    std::vector<std::uint8_t> chunk(rowBytes * rowsPerChunk);
    const unsigned tail = static_cast<unsigned>(width % 8);
    // Keeps only the row's own bits in its last byte: width 2550 leaves 6, so 0xFF00 >> 6
    // truncates to 0xFC.
    const auto tailMask = static_cast<std::uint8_t>(tail ? 0xFF00u >> tail : 0xFFu);
    for (std::uint64_t first = 0; first < height; first += rowsPerChunk) {
        const std::uint64_t n = std::min(rowsPerChunk, height - first);
        for (std::uint64_t r = 0; r < n; ++r) {
            // Where the row starts in the stream: with width 2550, row 1 starts at bit 2550, which
            // is byte 318 with shift 6.
            const std::uint64_t bit = (first + r) * width;
            const std::uint8_t* in = px + bit / 8;
            const unsigned shift = static_cast<unsigned>(bit % 8);
            std::uint8_t* out = chunk.data() + r * rowBytes;
            for (std::uint64_t i = 0; i < rowBytes; ++i) {
                // The byte after the row's last one is read only when the row
                // reaches into it.
                unsigned v = static_cast<unsigned>(in[i]) << shift;
                if (shift && (i * 8 + 8 - shift) < width) v |= in[i + 1] >> (8 - shift);
                out[i] = static_cast<std::uint8_t>(invert ? ~v : v);
            }
            // Masking after the inversion leaves the padding bits 0 either way.
            out[rowBytes - 1] &= tailMask;
        }
        file.Write(chunk.data(), static_cast<std::size_t>(rowBytes * n));
    }
}

// Objects 7, 8 and 9 go through writePiece. Object 10's image data is written directly, so its
// offset entry is computed at the end from the dictionary, data length and closing text.
void CImageCodec::writePage(DiskFile& file, CImage& image, PdfForm form, const MappedFile* jpeg) {
    const std::string w = num(image.GetWidth());
    const std::string h = num(image.GetHeight());
    const std::string page = num(pageCounter_);
    // The page is the scanned paper's own size.
    const std::string pw = PdfPoints(image.GetWidth(), pageXDpi_);
    const std::string ph = PdfPoints(image.GetHeight(), pageYDpi_);
    // The content stream scales the unit image square to the page's size in points.
    writePiece(file, "7 0 obj\r<<\r/Length 8 0 R\r>>\rstream\r\nq \r" + pw + " 0 0 " + ph +
                         " 0 0 cm \r/im" + page + " Do\rendstream\rendobj\r");
    // The same count of stream bytes as AssemblePdf's length object: 3 + pw + 5 + ph + 12 + name +
    // 3.
    const std::size_t contentLength = 3 + pw.size() + 5 + ph.size() + 12 + page.size() + 3;
    writePiece(file, "8 0 obj\r" + num(static_cast<std::int64_t>(contentLength)) + "\rendobj\r");
    writePiece(file,
               "9 0 obj\r<<\r/Type /Page\r/Parent 6 0 R\r/Resources <<\r/XObject <<\r/im" + page +
                   " 10 0 R \r>>\r/ProcSet 1 0 R\r>>\r/Contents [ 7 0 R 3 0 R  ]\r>>\rendobj\r");

    std::uint64_t length = 0;
    std::string formPart;
    switch (form) {
        case PdfForm::Bilevel:
            formPart = "\r/BitsPerComponent 1\r/ColorSpace /DeviceGray\r/Length ";
            // Matches what writeBilevelRows writes on both of its paths.
            length = std::uint64_t(image.GetHeight()) * ((std::uint64_t(image.GetWidth()) + 7) / 8);
            break;
        case PdfForm::GreyJpeg:
            formPart =
                "\r/Filter /DCTDecode\r/BitsPerComponent 8\r/ColorSpace /DeviceGray \r/Length ";
            // WritePdf maps the JPEG before this call for both JPEG forms.
            length = jpeg->size();
            break;
        case PdfForm::ColourJpeg:
            formPart =
                "\r/Filter /DCTDecode\r/BitsPerComponent 8\r/ColorSpace /DeviceRGB\r/Length ";
            length = jpeg->size();
            break;
    }
    const std::string dictionary = "10 0 obj\r<<\r/Type /XObject\r/Subtype /Image\r/Name /im" +
                                   page + "\r/Width " + w + "\r/Height " + h + formPart +
                                   num(static_cast<std::int64_t>(length)) + "\r>>\rstream\r\n";
    static constexpr char kClose[] = "\rendstream\rendobj\r";
    file.Write(dictionary.data(), dictionary.size());
    if (form == PdfForm::Bilevel)
        writeBilevelRows(file, image);
    else
        file.Write(jpeg->data(), jpeg->size());
    file.Write(kClose, sizeof kClose - 1);
    // Advances the piece offsets past the data that bypassed writePiece.
    offsets_[static_cast<std::size_t>(pieces_ + 1)] =
        offsets_[static_cast<std::size_t>(pieces_)] +
        static_cast<std::int32_t>(dictionary.size() + length + sizeof kClose - 1);
    ++pieces_;
}

void CImageCodec::writeTrailer(DiskFile& file, CImage& image) {
    std::string tree = "6 0 obj\r<<\r/Kids [";
    // pageCounter_ is the page count after WritePdf's decrement; the single page is always object
    // 9.
    for (int i = 0; i < pageCounter_; ++i) tree += "9 0 R ";
    tree += "]\r/Count " + num(pageCounter_) + "\r/Type /Pages\r/MediaBox [ 0 0 " +
            PdfPoints(image.GetWidth(), pageXDpi_) + " " + PdfPoints(image.GetHeight(), pageYDpi_) +
            " ]\r>>\rendobj\r";
    writePiece(file, tree);

    // Object 6 went last: its entry is the last piece's, and every object
    // after it sits one entry lower than its number.
    std::string table = "xref\r0 " + num(pieces_) + "\r0000000000 65535 f \r";
    for (int object = 1; object < pieces_; ++object) {
        // Object 6 takes entry pieces_ - 1 (10), the tree's piece; objects 7 to 10 take entries 6
        // to 9.
        const int entry = object <= 5 ? object : object == 6 ? pieces_ - 1 : object - 1;
        table += digits10(offsets_[static_cast<std::size_t>(entry)]) + " 00000 n \r";
    }
    table += "trailer\r<<\r/Size " + num(pieces_) + "\r/Root 2 0 R\r/Info 5 0 R\r>>\rstartxref\r" +
             num(offsets_[static_cast<std::size_t>(pieces_)]) + "\r%%EOF\r";
    file.Write(table.data(), table.size());
}

// A grey page is converted and mapped before the header, so a failed conversion returns before
// anything is written.
bool CImageCodec::beginDocument(DiskFile& file, CImage& image, PdfForm form,
                                std::unique_ptr<MappedFile>& jpeg) {
    if (form == PdfForm::GreyJpeg) {
        if (ConvertToJpeg(image, kJpegIntermediateName, JpegIntermediatePath()) != 0) return false;
        DiskFile intermediate;
        if (!intermediate.Open(JpegIntermediatePath(), DiskFile::modeRead)) return false;
        jpeg = MapFile(intermediate);
        if (!jpeg) return false;
    }
    writeHeaderAndFixedObjects(file, form);
    return true;
}

// The image depth picks the form; any other depth returns without writing.
int CImageCodec::WritePdf(CImage& image, DiskFile& file) {
    PdfForm form;
    switch (image.Depth()) {
        case 1:
            form = PdfForm::Bilevel;
            break;
        case 8:
            form = PdfForm::GreyJpeg;
            break;
        case 24:
            form = PdfForm::ColourJpeg;
            break;
        default:
            return 1;
    }
    const bool usesJpeg = form != PdfForm::Bilevel;
    std::unique_ptr<MappedFile> jpeg;

    // finish_ clear writes a page; set, it writes the trailer.
    if (finish_ == 0) {
        // A colour page's JPEG is only opened here, so it must already be at the intermediate
        // path.
        if (form == PdfForm::ColourJpeg) {
            DiskFile intermediate;
            if (!intermediate.Open(JpegIntermediatePath(), DiskFile::modeRead)) return 1;
            jpeg = MapFile(intermediate);
            if (!jpeg) return 1;
        }
        if (start_ && !beginDocument(file, image, form, jpeg)) return 1;
        // jpeg is still null when start_ was clear, because beginDocument did not run.
        if (form == PdfForm::GreyJpeg && !jpeg) {
            // A later page of a grey document: its intermediate must be there.
            DiskFile intermediate;
            if (!intermediate.Open(JpegIntermediatePath(), DiskFile::modeRead)) return 1;
            jpeg = MapFile(intermediate);
            if (!jpeg) return 1;
        }
        writePage(file, image, form, jpeg.get());
        // The mapping is dropped and the intermediate deleted as soon as the page's data is
        // written.
        if (usesJpeg) {
            UnmapFile(std::move(jpeg));
            deleteJpegIntermediate();
        }
        ++pageCounter_;
    } else {
        if (start_ && !beginDocument(file, image, form, jpeg)) return 1;
        UnmapFile(std::move(jpeg));
        // pageCounter_ was advanced past the page written, so this brings it back to the number of
        // pages.
        --pageCounter_;
        writeTrailer(file, image);
    }
    // Also runs on the trailer pass, removing any intermediate left for a JPEG form.
    if (usesJpeg) deleteJpegIntermediate();
    return 1;
}

// The image is written as a TIFF in jpegPath's folder, loaded back as grey and saved as a JPEG.
// The TIFF is removed on every path. The result is 0 on success and 1 otherwise.
int CImageCodec::ConvertToJpeg(CImage& image, const std::string& /*jpegFileName*/,
                               const std::string& jpegPath) {
    if (image.Depth() != 24 && image.Depth() != 8) return 1;
    const auto slash = jpegPath.rfind('/');
    const std::string tiffPath =
        (slash == std::string::npos ? std::string() : jpegPath.substr(0, slash + 1)) +
        kTiffIntermediateName;
    DiskFile tiff;
    if (!tiff.Open(tiffPath, DiskFile::modeReadWrite | DiskFile::modeCreate)) return 1;
    try {
        WriteTiff(image, tiff);
    } catch (const FileError&) {
        tiff.Close();
        ::unlink(tiffPath.c_str());
        // Rethrown after the cleanup, so the caller's FileError handling still sees the failure.
        throw;
    }
    tiff.Close();
    GreyTiffHandle picture = LoadTiffAsGrey(tiffPath);
    if (!picture) {
        ::unlink(tiffPath.c_str());
        return 1;
    }
    const bool saved = SaveGreyJpeg(*picture, jpegPath, 1);
    picture.reset();
    ::unlink(tiffPath.c_str());
    return saved ? 0 : 1;
}

bool WritePdfFile(CImage& image, const std::string& path, const std::string& temporaryFolder,
                  PageResolution dpi, int* error) {
    // The failing call's own errno, taken before anything else can change it.
    const auto failed = [error](int code) {
        if (error) *error = code;
        return false;
    };
    AtomicFile target(path);
    if (!target.open()) return failed(target.errorCode());
    CImageCodec codec(temporaryFolder);
    codec.SetPageResolution(dpi.xDpi, dpi.yDpi);
    try {
        // The first WritePdf writes the header and the page. The file is then reopened, positioned
        // at its end, and the trailer pass appends to it.
        codec.SetStartDocument(1);
        codec.SetFinishDocument(0);
        {
            // Scoped so this DiskFile is gone before the next one opens the same path.
            DiskFile file;
            if (!file.Open(target.temporaryPath(), DiskFile::modeWrite | DiskFile::modeCreate))
                return failed(errno);
            codec.WritePdf(image, file);
        }
        codec.SetFinishDocument(1);
        {
            DiskFile file;
            if (!file.Open(target.temporaryPath(), DiskFile::modeWrite)) return failed(errno);
            file.SeekToEnd();
            codec.WritePdf(image, file);
        }
    } catch (const FileError& e) {
        return failed(e.error());
    }
    // WritePdf's result is not checked; an empty temporary file, as an unsupported depth leaves,
    // is reported as a failure with code 0.
    if (::lseek(target.fd(), 0, SEEK_END) <= 0) return failed(0);  // nothing written
    // failed() returns false, so a failed commit yields false with its code set.
    return target.commit() || failed(target.errorCode());
}

}  // namespace imaging
