#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <chrono>

// Writes a scan as a Word 97 document (.doc) through LibreOffice running
// headless with a private, temporary profile: the JPEG is embedded (never
// linked) in a flat ODT, which LibreOffice converts.
class CWordDocument {
  public:
    // True exactly when LibreOffice (soffice) is on PATH.
    static bool isAvailable();
    // Where the scan sequence leaves the picture: <documents>/Pelorix/TempFile001.JPG.
    static QString temporaryPicturePath();

    explicit CWordDocument(std::chrono::milliseconds timeout = std::chrono::seconds(120));

    // Writes the document holding the temporary picture at outputPath and
    // deletes the picture, whatever happens. On failure no document is left
    // (an empty placeholder at outputPath is removed too).
    bool CreateWordDocument(const QString& outputPath);
    bool CreateWordDocument(const QString& outputPath, const QString& picturePath);

    // The flat ODT that holds the picture, for a JPEG of the given bytes.
    static QByteArray flatDocument(const QByteArray& jpeg);

  private:
    bool convert(const QString& outputPath, const QString& picturePath);

    std::chrono::milliseconds timeout_;
};
