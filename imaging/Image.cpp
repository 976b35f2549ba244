/*
 * Implements runtime classes, serialization and buffer management for CProjectObject and CImage.
 * Buffer sizes come from the depth (samples times bits): pixelBytesFor sizes the packed pixel
 * buffer, and paletteBytesFor gives three bytes per entry for depths 1, 4 and 8. Every allocation
 * goes through a replaceable allocator that returns null on failure, which Create and
 * AllocatePixels turn into ImageError. Serialize writes the placement first, then the geometry,
 * then palette and pixels only for depths that store them. On loading it checks the sizes against
 * the archive before allocating.
 */
#include "imaging/Image.h"

#include "imaging/Archive.h"

#include <cstring>
#include <limits>
#include <new>

namespace imaging {
namespace {

std::uint8_t* defaultAllocate(std::size_t bytes) {
    return new (std::nothrow) std::uint8_t[bytes];
}
// The current allocator; setImageAllocator swaps it, and each buffer of each image is taken from
// it.
ByteAllocator allocator = defaultAllocate;

std::unique_ptr<std::uint8_t[]> allocate(std::size_t bytes) {
    return std::unique_ptr<std::uint8_t[]>(allocator(bytes));
}

constexpr std::size_t kTooLarge = std::numeric_limits<std::size_t>::max();

// Pixel buffer bytes for a depth; kTooLarge when it cannot be represented.
std::size_t pixelBytesFor(int depth, std::int32_t width, std::int32_t height) {
    // Negative dimensions count as too large, so AllocatePixels throws instead of allocating.
    if (width < 0 || height < 0) return kTooLarge;
    const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    std::uint64_t bytes;
    switch (depth) {
        case 1:
            // Bit-packed depths round up: 10 x 3 pixels at depth 1 are 30 bits, so 3 bytes plus 1;
            // depth 4 likewise gives 5 pixels 3 bytes.
            bytes = count / 8 + (count % 8 != 0);
            break;
        case 4:
            bytes = count / 2 + (count % 2 != 0);
            break;
        case 8:
            bytes = count;
            break;
        case 16:
            bytes = count * 2;
            break;  // < 2^63: both factors are below 2^31
        case 24:
        case 48: {
            const std::uint64_t per = depth / 8;
            // Guards the product for depths 24 and 48 before multiplying.
            if (count > std::numeric_limits<std::uint64_t>::max() / per) return kTooLarge;
            bytes = count * per;
            break;
        }
        // Unknown depths need no pixel buffer, so AllocatePixels leaves pixels_ null.
        default:
            return 0;
    }
    // Sizes above half the range are refused, which also keeps every returned size below
    // kTooLarge.
    if (bytes > std::numeric_limits<std::size_t>::max() / 2) return kTooLarge;
    return static_cast<std::size_t>(bytes);
}

// Three bytes per entry, for 2, 16 and 256 entries.
std::size_t paletteBytesFor(int depth) {
    switch (depth) {
        case 1:
            return 6;
        case 4:
            return 48;
        case 8:
            return 768;
        default:
            return 0;
    }
}

}  // namespace

void setImageAllocator(ByteAllocator a) {
    allocator = a ? a : defaultAllocate;
}

// --- CProjectObject --------------------------------------------------------

const CRuntimeClass CProjectObject::classCProjectObject = {"CProjectObject", sizeof(CProjectObject),
                                                           1, &CProjectObject::CreateObject,
                                                           &CObject::classCObject};

CObject* CProjectObject::CreateObject() {
    return new (std::nothrow) CProjectObject;
}

const CRuntimeClass* CProjectObject::GetRuntimeClass() const {
    return &classCProjectObject;
}

void CProjectObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Loading reads the fields back in exactly this order: tag, bounds, offset.
        ar << tag_ << bounds_.left << bounds_.top << bounds_.right << bounds_.bottom << offset_.x
           << offset_.y;
    } else {
        ar >> tag_ >> bounds_.left >> bounds_.top >> bounds_.right >> bounds_.bottom >> offset_.x >>
            offset_.y;
    }
}

void CProjectObject::CopyPlacementFrom(const CProjectObject& other) {
    bounds_ = other.bounds_;
    offset_ = other.offset_;
    tag_ = other.tag_;
}

// --- CImage ----------------------------------------------------------------

const CRuntimeClass CImage::classCImage = {"CImage", sizeof(CImage), 1, &CImage::CreateObject,
                                           &CProjectObject::classCProjectObject};

CObject* CImage::CreateObject() {
    try {
        // nothrow covers only the allocation; the constructor can still throw ImageError when the
        // display header cannot be allocated, so that is caught and turned into null.
        return new (std::nothrow) CImage;
    } catch (const ImageError&) {
        return nullptr;
    }
}

const CRuntimeClass* CImage::GetRuntimeClass() const {
    return &classCImage;
}

// The display header is allocated and zeroed on construction, so DisplayHeader is non-null until
// FreeBuffers.
CImage::CImage() : displayHeader_(allocate(kDisplayHeaderBytes)) {
    if (!displayHeader_) throw ImageError(kDisplayOutOfMemory);
    std::memset(displayHeader_.get(), 0, kDisplayHeaderBytes);
}

CImage::~CImage() {
    // Qualified so that this class's version runs during destruction.
    CImage::FreeBuffers();
}

std::size_t CImage::PixelBytes() const {
    return pixelBytesFor(Depth(), width_, height_);
}
std::size_t CImage::PaletteBytes() const {
    return paletteBytesFor(Depth());
}

int CImage::Create(std::uint16_t samplesPerPixel, std::uint16_t bitsPerSample, std::int32_t width,
                   std::int32_t height, std::int32_t xResolution, std::int32_t yResolution) {
    // Old buffers are dropped first, so a throw below leaves the image without buffers rather than
    // with stale ones of another size.
    palette_.reset();
    pixels_.reset();
    pixelBytes_ = 0;
    samples_ = samplesPerPixel;
    bits_ = bitsPerSample;
    width_ = width;
    height_ = height;
    xRes_ = xResolution;
    yRes_ = yResolution;
    // Depths other than 1, 4 and 8 get no palette.
    if (const std::size_t n = PaletteBytes()) {
        palette_ = allocate(n);
        if (!palette_) throw ImageError(kPaletteOutOfMemory);
    }
    return AllocatePixels();
}

int CImage::AllocatePixels() {
    pixels_.reset();
    pixelBytes_ = 0;
    const std::size_t n = PixelBytes();
    // An unrepresentable size throws the same out-of-memory error as a failed allocation.
    if (n == kTooLarge) throw ImageError(kPixelsOutOfMemory);
    // A zero size leaves pixels_ null and pixelBytes_ at 0; the return is 1 whenever nothing is
    // thrown.
    if (n > 0) {
        pixels_ = allocate(n);
        if (!pixels_) throw ImageError(kPixelsOutOfMemory);
        pixelBytes_ = n;
    }
    return 1;
}

int CImage::FreeBuffers() {
    displayHeader_.reset();
    palette_.reset();
    pixels_.reset();
    displayBits_.reset();
    pixelBytes_ = 0;
    displayBitsSize_ = 0;
    return 1;
}

CImage* CImage::Clone() {
    const int depth = Depth();
    // Only these depths have a defined buffer layout to copy.
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 48)
        return nullptr;
    std::unique_ptr<CImage> copy(new CImage);
    // Create throws ImageError on allocation failure; the unique_ptr then frees the partly built
    // copy.
    copy->Create(samples_, bits_, width_, height_, xRes_, yRes_);
    // Same depth as this image, so the copy's palette exists and has the same size.
    if (palette_) std::memcpy(copy->palette_.get(), palette_.get(), PaletteBytes());
    if (pixels_ && copy->pixels_) std::memcpy(copy->pixels_.get(), pixels_.get(), pixelBytes_);
    copy->CopyPlacementFrom(*this);
    return copy.release();
}

void CImage::Serialize(CArchive& ar) {
    CProjectObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << bits_ << samples_ << width_ << height_ << xRes_ << yRes_;
    } else {
        std::uint16_t bits = 0, samples = 0;
        std::int32_t width = 0, height = 0, xRes = 0, yRes = 0;
        ar >> bits >> samples >> width >> height >> xRes >> yRes;
        const int depth = bits * samples;
        // A damaged archive must not make us allocate what it cannot fill.
        const std::size_t need = depth == 1 || depth == 4 ? 0
                                                          : pixelBytesFor(depth, width, height) +
                                                                (depth == 8 ? std::size_t(768) : 0);
        // Checked before Create so the allocation never exceeds the bytes left in the archive.
        if (need == kTooLarge || need > ar.remaining())
            throw ArchiveError("Unexpected end of the archive.");
        Create(samples, bits, width, height, xRes, yRes);
        // Depths 1 and 4 store no pixels; do not hand out uninitialised ones.
        if ((depth == 1 || depth == 4) && pixels_) std::memset(pixels_.get(), 0, pixelBytes_);
    }
    const int depth = Depth();
    // Only depth 8 carries its palette in the archive; depths 1 and 4 store neither palette nor
    // pixels.
    if (depth == 8) {
        if (ar.IsStoring())
            ar.Write(palette_.get(), 768);
        else
            ar.Read(palette_.get(), 768);
    }
    // The pixel buffer is written and read raw, pixelBytes_ bytes as sized by Create.
    if (depth == 8 || depth == 16 || depth == 24 || depth == 48) {
        if (ar.IsStoring())
            ar.Write(pixels_.get(), pixelBytes_);
        else
            ar.Read(pixels_.get(), pixelBytes_);
    }
}

}  // namespace imaging
