#pragma once

// The program's own raster image: geometry, pixel format, palette and one
// pixel buffer in a fixed layout (rows top-down, no fill between rows;
// depths 1 and 4 one continuous bit stream from the high bits).

#include "imaging/DrawTarget.h"
#include "imaging/RuntimeClass.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace imaging {

struct CRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool operator==(const CRect&) const = default;
};

struct CPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const CPoint&) const = default;
};

// Raised when a buffer of the image cannot be allocated; what() is the text
// the user sees.
class ImageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kPaletteOutOfMemory = "Create Pallette: Out of Memory!";
inline constexpr const char* kPixelsOutOfMemory = "Create New Image: Out of Memory!";
inline constexpr const char* kDisplayOutOfMemory = "Construct Display Data: Out of Memory!";

// A placed object with bounds.
class CProjectObject : public CObject {
  public:
    CProjectObject() = default;
    ~CProjectObject() override = default;

    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;
    virtual std::int32_t GetTag() const { return tag_; }
    virtual void SetTag(std::int32_t tag) { tag_ = tag; }
    virtual CRect* GetBounds() { return &bounds_; }
    virtual void SetBounds(const CRect& bounds) { bounds_ = bounds; }

    CPoint GetOffset() const { return offset_; }
    void SetOffset(CPoint offset) { offset_ = offset; }

    static const CRuntimeClass classCProjectObject;
    static CObject* CreateObject();

  protected:
    void CopyPlacementFrom(const CProjectObject& other);

  private:
    CRect bounds_;
    CPoint offset_;
    std::int32_t tag_ = 0;
};

class CImage : public CProjectObject {
  public:
    CImage();
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& archive) override;

    // Builds the display header and bottom-up display rows for the source
    // rectangle and hands them to the target, stretched onto destination.
    virtual int Draw(DrawTarget& target, const CRect& destination, const CRect& source,
                     std::uint32_t rop);
    // Throws ImageError when a buffer cannot be allocated.
    virtual int Create(std::uint16_t samplesPerPixel, std::uint16_t bitsPerSample,
                       std::int32_t width, std::int32_t height, std::int32_t xResolution,
                       std::int32_t yResolution);
    virtual std::uint8_t* GetPixels() { return pixels_.get(); }
    virtual std::uint8_t* GetPalette() { return palette_.get(); }
    virtual std::uint16_t GetSamplesPerPixel() const { return samples_; }
    virtual std::uint16_t GetBitsPerSample() const { return bits_; }
    virtual std::int32_t GetWidth() const { return width_; }
    virtual std::int32_t GetHeight() const { return height_; }
    virtual std::int32_t GetXResolution() const { return xRes_; }
    virtual std::int32_t GetYResolution() const { return yRes_; }
    // A copy, or null for a depth outside the supported ones.
    virtual CImage* Clone();
    virtual int FreeBuffers();
    virtual int AllocatePixels();

    // samples per pixel x bits per sample
    int Depth() const { return samples_ * bits_; }
    // Sizes of the buffers the depth calls for (0 for other depths).
    std::size_t PixelBytes() const;
    std::size_t PaletteBytes() const;
    const std::uint8_t* GetPixels() const { return pixels_.get(); }
    const std::uint8_t* GetPalette() const { return palette_.get(); }
    // What the last Draw built; for the drawing adapters and the tests.
    const std::uint8_t* DisplayHeader() const { return displayHeader_.get(); }
    const std::uint8_t* DisplayBits() const { return displayBits_.get(); }
    std::size_t DisplayBitsSize() const { return displayBitsSize_; }

    static const CRuntimeClass classCImage;
    static CObject* CreateObject();

    static constexpr std::size_t kDisplayHeaderBytes = 40 + 256 * 4;

  private:
    std::unique_ptr<std::uint8_t[]> pixels_;
    std::unique_ptr<std::uint8_t[]> palette_;
    std::unique_ptr<std::uint8_t[]> displayHeader_;
    std::unique_ptr<std::uint8_t[]> displayBits_;
    std::size_t pixelBytes_ = 0;
    std::size_t displayBitsSize_ = 0;
    std::uint16_t samples_ = 0;
    std::uint16_t bits_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t xRes_ = 0;
    std::int32_t yRes_ = 0;
};

// Allocation seam for the tests: returns null instead of throwing. The
// default uses operator new (nothrow).
using ByteAllocator = std::uint8_t* (*)(std::size_t bytes);
void setImageAllocator(ByteAllocator allocator);  // null restores the default

}  // namespace imaging
