#pragma once

// The imaging control: holds one image, acquires it from the scanner, writes
// it by format code, changes its intensity and draws it through a target
// the caller supplies. Each member of the control's interface is a named,
// typed operation here; the numbers are kept beside them for reference.

#include "acquisition/ScanTypes.h"
#include "imaging/Raster.h"
#include "resources/UserText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace acquisition {

// Format codes of save().
namespace format {
inline constexpr int kPcx = 1;
inline constexpr int kTiff = 3;
inline constexpr int kTga = 4;
inline constexpr int kBmp = 6;
inline constexpr int kJpeg = 10;
inline constexpr int kWmf = 15;
inline constexpr int kPng = 75;
inline constexpr int kEmf = 116;
}  // namespace format

// Results of the methods: 0 is success.
enum LeadResult : std::int16_t {
    kLeadOk = 0,
    kLeadNoImage = 1,
    kLeadCancelled = 2,
    kLeadNoDevice = 3,
    kLeadDeviceError = 4,
    kLeadScanFailed = 5,
    kLeadBadArgument = 6,
    kLeadWriteFailed = 7,
};

// Where draw() puts the image: a printer page or a window, adapted by the
// caller. The rectangle is in the target's device pixels.
class DrawTarget {
  public:
    virtual ~DrawTarget() = default;
    virtual void drawRaster(const imaging::Raster& image, double left, double top, double width,
                            double height) = 0;
};

class CLead {
  public:
    CLead() = default;
    ~CLead() = default;
    CLead(const CLead&) = default;
    CLead(CLead&&) = default;
    CLead& operator=(const CLead&) = default;
    CLead& operator=(CLead&&) = default;

    // 1: an image is held: its pixels, or only its size when the page was
    // written while it arrived and not kept (setHoldPage()).
    bool hasImage() const { return image_.width > 0 && image_.height > 0; }
    // The image's pixels are held (changeIntensity(), draw() and save() to
    // other files need them).
    bool holdsPixels() const { return hasImage() && !image_.pixels.empty(); }
    // 2: repaint after changes (the owner's refresh callback runs when set).
    void setAutoRepaint(bool on) { autoRepaint_ = on; }
    bool autoRepaint() const { return autoRepaint_; }
    // 7: append the next pages to the held image; this control always holds
    // one page, so only false is meaningful.
    void setAppendPages(bool on) { appendPages_ = on; }
    bool appendPages() const { return appendPages_; }
    // 545: show the device's own settings window before scanning; the
    // scanner interface has none, so the flag is only kept.
    void setDeviceDialog(bool on) { deviceDialog_ = on; }
    bool deviceDialog() const { return deviceDialog_; }
    // 10, 11: size in pixels.
    float width() const { return static_cast<float>(image_.width); }
    float height() const { return static_cast<float>(image_.height); }
    // 12: 1, 8 or 24; 0 without an image.
    std::int16_t bitsPerPixel() const { return static_cast<std::int16_t>(image_.bitsPerPixel); }
    // 20: show the image in the owner's window once acquired; saved and
    // cleared around an acquisition by the scan sequence.
    void setAutoDisplay(bool on) { autoDisplay_ = on; }
    bool autoDisplay() const { return autoDisplay_; }
    // 37, 38: resolution in dpi.
    std::int16_t xResolution() const { return static_cast<std::int16_t>(image_.xDpi); }
    std::int16_t yResolution() const { return static_cast<std::int16_t>(image_.yDpi); }
    // 78, 79: application name, and the device to scan from ("vendor model").
    void setAppName(std::string name) { appName_ = std::move(name); }
    const std::string& appName() const { return appName_; }
    void setSourceName(std::string name) { sourceName_ = std::move(name); }
    const std::string& sourceName() const { return sourceName_; }
    // 81, 82: pixel mode and resolution of the next scan.
    void setPixelMode(PixelMode mode) { request_.mode = mode; }
    void setPixelMode(int mode);
    PixelMode pixelMode() const { return request_.mode; }
    void setResolution(std::int16_t dpi) { request_.resolution = dpi; }
    int resolution() const { return request_.resolution; }
    // 85, 86: scan area in twips (1/1440 inch).
    void setAreaWidth(std::int32_t twips) { areaTwips_.first = twips; }
    void setAreaHeight(std::int32_t twips) { areaTwips_.second = twips; }
    std::int32_t areaWidth() const { return areaTwips_.first; }
    std::int32_t areaHeight() const { return areaTwips_.second; }
    // 89: unit of the area values; 0 (twips) is the only one.
    void setAreaUnit(std::int16_t unit) { areaUnit_ = unit; }
    std::int16_t areaUnit() const { return areaUnit_; }
    // 275: switched on once after creation; that also readies the scanner
    // worker for the first acquisition (prepareScanWorker()).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // 306: brightens or darkens the held image, amount in -1000..1000.
    std::int16_t changeIntensity(std::int16_t amount);
    // 308: acquires one page into the held image, blocking; run it off the
    // user-interface thread. kLeadOk, or a failure with lastError(). The
    // scanner is spoken to by a worker process of its own (ScanTypes.h).
    std::int16_t acquire(ScanMonitor& monitor);
    // 313: asks the owner to repaint.
    std::int16_t refresh();
    // 317: writes the held image. bitsPerPixel 1, 8 or 24 (0: as held;
    // converted when it differs). quality: for JPEG a compression factor,
    // 2 (best) to 255 (smallest), anything else the default (75); the other
    // formats are lossless and ignore it. multipage is ignored (one page).
    std::int16_t save(const std::string& path, std::int16_t formatCode, std::int16_t bitsPerPixel,
                      std::int16_t quality, std::int16_t multipage = 0);
    // 331: draws the image into the rectangle of target.
    std::int16_t draw(DrawTarget& target, float left, float top, float width, float height) const;

    // Why the last method failed, in words for the user (the device's own
    // words for a device error); empty after success and after a cancel.
    std::string lastError() const { return lastError_.english(); }
    // The same, for the program to say in the user's language.
    const resources::UserText& lastProblem() const { return lastError_; }
    // errno of the write that made the last save() fail, 0 when not known.
    int lastWriteError() const { return lastWriteError_; }
    // "vendor model" of the device of the last acquisition.
    const std::string& deviceTitle() const { return deviceTitle_; }
    const std::string& deviceName() const { return deviceName_; }

    const imaging::Raster& image() const { return image_; }
    // Lets the held page go once nothing needs it any more; its memory goes
    // back to the system.
    void releaseImage();
    void setImage(imaging::Raster image) {
        image_ = std::move(image);
        forgetWritten();
    }

    // Device-specific options for the next acquisitions (name, value as
    // text), e.g. a test device's picture.
    void setDeviceOption(const std::string& name, const std::string& value);
    // The next acquisitions also write the page to these files while it
    // arrives, each as save() with the spool kind's format and the page's own
    // depth would (a JPEG as the imaging library's conversion of the page's
    // bitmap at the spool's quality). save() then finds such a file written
    // and returns at once. A page that cannot be spooled (several passes,
    // unknown height) is not.
    void setSpools(std::vector<Spool> spools) { request_.spools = std::move(spools); }
    const std::vector<Spool>& spools() const { return request_.spools; }
    // The last acquisition wrote path whole while the page arrived, and the
    // held page has not changed since.
    bool spooled(const std::string& path) const;
    // False: the next acquisitions keep no page when every file asked for
    // with setSpools() is written while the page arrives; save() then
    // finds those files written, and nothing else can be done with the page
    // (hasImage() stays true, holdsPixels() is false). True by default.
    void setHoldPage(bool on) { request_.holdPage = on; }
    bool holdPage() const { return request_.holdPage; }
    // Seconds without a word from the scanner after which an acquisition
    // has hung and ends in a device error.
    void setStallLimit(int seconds) { request_.stallSeconds = seconds; }
    int stallLimit() const { return request_.stallSeconds; }
    // Called by refresh() and by changes while automatic repaint is on.
    void setRepaintHandler(std::function<void()> handler) { repaint_ = std::move(handler); }

    // JPEG quality for a compression factor of save().
    static int jpegQuality(int factor);

  private:
    std::int16_t fail(std::int16_t code, resources::UserText message);
    // The held page is no longer what the spooled files hold.
    void forgetWritten() { written_.clear(); }

    imaging::Raster image_;
    ScanRequest request_;
    std::pair<std::int32_t, std::int32_t> areaTwips_{0, 0};
    std::string appName_;
    std::string sourceName_ = "Pelorix Q9X3";
    resources::UserText lastError_;
    int lastWriteError_ = 0;
    std::string deviceTitle_;
    std::string deviceName_;
    std::vector<Spool> written_;  // the held page, spooled to these files
    std::function<void()> repaint_;
    bool autoRepaint_ = true;
    bool appendPages_ = false;
    bool deviceDialog_ = false;
    bool autoDisplay_ = true;
    bool enabled_ = false;
    std::int16_t areaUnit_ = 0;
};

}  // namespace acquisition
