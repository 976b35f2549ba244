#pragma once

// The scan every profile runs: scan parameters from the page's lists, one
// acquisition with its progress window, the temporary scan file, and the
// output written by file type. A profile page plugs in by implementing
// ScanPage.

#include "acquisition/CLead.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class PromptService;
}

namespace profiles {

enum class ScanProfile { Application1, Application2, File, Email, Fax, Ocr, Copy };

struct ScanParameters {
    int resolution = 150;  // dpi
    acquisition::PixelMode mode = acquisition::PixelMode::None;
    std::int32_t widthTwips = 11906;
    std::int32_t heightTwips = 16838;
};

// A JPEG a page makes of its scan; it is compressed while the page arrives.
struct ScanJpeg {
    QString path;
    int quality = 75;  // 0..100
};

// What the scan sequence needs from a profile page.
class ScanPage {
  public:
    virtual ~ScanPage() = default;
    virtual ScanProfile scanProfile() const = 0;
    virtual acquisition::CLead& imagingControl() = 0;
    // Owner of the progress window and of the device's messages.
    virtual QWidget* scanOwner() = 0;
    // Where the scan's messages go.
    virtual platform::PromptService& prompts() const = 0;
    // Selected indices of the resolution, scan mode and scan area lists, -1
    // for none.
    virtual int resolutionIndex() const = 0;
    virtual int scanModeIndex() const = 0;
    virtual int scanAreaIndex() const = 0;
    // The file type list's selected text ("Jpg"), empty for none.
    virtual QString fileType() const = 0;
    // JPEG quality for the "Jpg" conversion, 0..100.
    virtual int compressionLevel() const { return 50; }
    // Copy: its own scan parameters replace the table's, and its brightness
    // (-100..100) is applied to the acquired page.
    virtual std::optional<ScanParameters> ownScanParameters() const { return std::nullopt; }
    virtual int brightness() const { return 0; }
    // The JPEG the page will make of a scan written to outputName, if any;
    // by default the "Jpg" conversion of the profiles that convert.
    virtual std::optional<ScanJpeg> scanJpeg(const QString& outputName) const;
};

// The tables by list index; an index outside them gives the last row
// (150 dpi, no pixel mode, A4).
int resolutionForIndex(int index);
acquisition::PixelMode pixelModeForIndex(int index);
ScanParameters scanParameters(ScanProfile profile, int resolutionIndex, int scanModeIndex,
                              int scanAreaIndex);

// The temporary scan file of a profile ("TempFile001.bmp"): in the default
// folder for Application 1, in the private temporary folder for the others
// that convert; empty for Fax and Copy, and when no private folder exists.
QString temporaryScanFile(ScanProfile profile);
// Whether the acquisition writes the temporary scan file for this type.
bool writesTemporaryScan(ScanProfile profile, const QString& fileType);
// The File profile's "Doc" picture: <documents>/Pelorix/TempFile001.JPG.
QString docPictureFile();
// Deletes the profile's temporary scan file, if any.
void removeTemporaryScanFile(ScanProfile profile);

// How the control writes a type: format code, whether the bits argument is
// at least 8, and the quality argument. Empty for the converted types
// ("Jpg", "Gif") and the profiles' own ("Pdf", "Doc").
struct ControlWrite {
    std::int16_t formatCode;
    bool atLeast8;
    std::int16_t quality;
};
std::optional<ControlWrite> controlWriteFor(const QString& fileType);

// Sets resolution, pixel mode and scan area on the page's control.
void ApplyScanSettings(ScanPage& page);
// Acquires one page; false on failure or cancel (the device's own message
// has been shown; a cancel shows nothing). Writes the temporary scan file
// (or the "Doc" picture) when the page's type needs it. Given the output
// name, a TIFF output and the page's scanJpeg() are written while the page
// arrives, so that the steps after find them done.
bool AcquireImage(ScanPage& page, const QString& outputName = {});
// Whether an output was written and, when not, why (the writer's words).
struct WriteOutcome {
    bool ok = true;
    QString reason;
    qint64 pageBytes = 0;  // the page's size uncompressed, when known
    int error = 0;         // the failing write's errno, when known
};
// The held page's size uncompressed.
qint64 pageBytes(const acquisition::CLead& lead);
// Writes the held image to outputName by type.
WriteOutcome WriteOutputByType(ScanPage& page, const QString& outputName, const QString& fileType);

// A scan's output while it is made: written in a private stage inside the
// output folder, then published under the planned name or, when another
// file took that name meanwhile, under the next free one.
class OutputCommit {
  public:
    // planned: the name MakeOutputName chose; rename: the next free name
    // (empty when there is none); prompts tells the user what failed and
    // must outlive it.
    OutputCommit(platform::PromptService& prompts, QString planned,
                 std::function<QString()> rename);
    OutputCommit(OutputCommit&&) noexcept;
    ~OutputCommit();
    // Prepares the stage; false after telling the user.
    bool open(QWidget* owner);
    // Where the writers write the output.
    QString path() const;
    // Tells the user that writing failed, naming the planned file and the
    // cause (the writer's words, else what the folder shows).
    void reportWriteFailure(const WriteOutcome& outcome, QWidget* owner) const;
    // Puts the written output in place; its final name, or empty after
    // telling the user.
    QString publish(QWidget* owner);

  private:
    platform::PromptService* prompts_;
    QString planned_;
    std::function<QString()> rename_;
    struct Stage;
    std::unique_ptr<Stage> stage_;
};

}  // namespace profiles
