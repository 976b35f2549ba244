#pragma once

// The program's own file codecs around CImage: the file-type check, the
// bitmap reader, the TIFF writer of the PDF route and the PDF writer.

#include "imaging/Files.h"
#include "imaging/Image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace imaging {

enum FileType : std::uint16_t {
    kFileTypeBmp = 1,
    kFileTypeTiff = 2,
    kFileTypeJpeg = 3,
    kFileTypeGif = 4,
};

inline constexpr const char* kBmpFormatError = "Can not open this BMP format";
inline constexpr const char* kJpegIntermediateName = "gietpptemp1.jpg";
inline constexpr const char* kGifIntermediateName = "gietpptemp1.gif";
inline constexpr const char* kTiffIntermediateName = "gietpptemp.tif";

class CImageCodec {
  public:
    // temporaryFolder: the private folder for the intermediates of the PDF
    // route (the JPEG is <folder>/gietpptemp1.jpg).
    explicit CImageCodec(std::string temporaryFolder);
    // Deletes the JPEG and GIF intermediates.
    virtual ~CImageCodec();
    CImageCodec(const CImageCodec&) = delete;
    CImageCodec& operator=(const CImageCodec&) = delete;

    const std::string& GetLastError() const { return lastError_; }
    std::string JpegIntermediatePath() const;

    // 0 and type set when recognised, 1 otherwise. Reads from the current
    // position; leaves the position after the bytes read.
    int DetectFileType(DiskFile& file, std::uint16_t& type);
    // One read-only mapping of the file's whole length, or null.
    std::unique_ptr<MappedFile> MapFile(DiskFile& file);
    void UnmapFile(std::unique_ptr<MappedFile> mapping);
    // 0 and a new image on success; 1 on failure (image left null).
    int ReadBmp(DiskFile* file, std::unique_ptr<CImage>& image);

    // Minimal uncompressed TIFF of a depth 8 or 24 image; returns 0.
    int WriteTiff(CImage& image, DiskFile& file);

    // The resolution the pages were scanned at, in dots per inch: each page
    // is the paper's size at it. 0 (the default): one point per pixel. The
    // image's own resolution is not used, since a bitmap read back carries
    // pixels per metre there.
    void SetPageResolution(std::int32_t xDpi, std::int32_t yDpi) {
        pageXDpi_ = xDpi;
        pageYDpi_ = yDpi;
    }
    void SetStartDocument(std::uint8_t start) { start_ = start; }
    void SetFinishDocument(std::uint8_t finish) { finish_ = finish; }
    // Page call (finish flag 0) or finishing call (1); always returns 1.
    int WritePdf(CImage& image, DiskFile& file);
    // Writes the image as the temporary TIFF beside jpegPath and turns that
    // into a grey JPEG at jpegPath: 0 on success, 1 on failure.
    int ConvertToJpeg(CImage& image, const std::string& jpegFileName, const std::string& jpegPath);

    int PageCounter() const { return pageCounter_; }
    int PieceCount() const { return pieces_; }
    // Offset table entry k (1..255): where piece k starts.
    std::int32_t Offset(int k) const { return offsets_[static_cast<std::size_t>(k)]; }

  private:
    enum class PdfForm { Bilevel, GreyJpeg, ColourJpeg };

    void writePiece(DiskFile& file, const std::string& text);
    void writeHeaderAndFixedObjects(DiskFile& file, PdfForm form);
    void writePage(DiskFile& file, CImage& image, PdfForm form, const MappedFile* jpeg);
    void writeBilevelRows(DiskFile& file, CImage& image);
    void writeTrailer(DiskFile& file, CImage& image);
    // Step 2 of both calls: the header, after the grey conversion where it
    // needs one. False when the call has to return without writing.
    bool beginDocument(DiskFile& file, CImage& image, PdfForm form,
                       std::unique_ptr<MappedFile>& jpeg);
    void deleteJpegIntermediate();

    std::string temporaryFolder_;
    std::string lastError_;
    std::uint8_t start_ = 1;
    std::uint8_t finish_ = 0;
    std::int32_t pageCounter_ = 0;
    std::int32_t pageXDpi_ = 0;
    std::int32_t pageYDpi_ = 0;
    std::int32_t pieces_ = 0;
    std::array<std::int32_t, 257> offsets_{};  // [1..255] used; [0] is the header, at 0
};

// The resolution a page was scanned at, in dots per inch (0: unknown).
struct PageResolution {
    std::int32_t xDpi = 0;
    std::int32_t yDpi = 0;
};

// A length in points of pixels at dpi, with at most two decimals; without a
// resolution (0) each pixel is one point.
std::string PdfPoints(std::int32_t pixels, std::int32_t dpi);
// A bilevel image's rows as a PDF image stream holds them: each row from a
// byte boundary, 0 black.
void WriteBilevelRows(DiskFile& file, CImage& image);

// Writes a one-page PDF of image to path through the two-call order above,
// under a temporary name that is renamed into place; false (and nothing at
// path) when nothing was written. The page is the paper's size at dpi.
// error, when given, receives the errno of a failure (0 when none applies).
bool WritePdfFile(CImage& image, const std::string& path, const std::string& temporaryFolder,
                  PageResolution dpi, int* error = nullptr);

}  // namespace imaging
