#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A desktop entry file (.desktop): the shortcuts of this desktop. Only the
// [Desktop Entry] group is read; localised keys are ignored.
class DesktopEntry {
  public:
    // Empty when the file cannot be read or is not a desktop entry.
    static std::optional<DesktopEntry> load(const QString& path);
    // The same from the file's bytes (UTF-8).
    static std::optional<DesktopEntry> parse(const QByteArray& bytes);
    // Whether the path names a desktop entry by its extension.
    static bool looksLikeEntry(const QString& path);

    QString name() const { return name_; }
    QString workingDirectory() const { return path_; }  // Path=
    // Comment=, else Name=.
    QString description() const { return comment_.isEmpty() ? name_ : comment_; }
    QString exec() const { return exec_; }

    // Exec= as a program and its arguments, with file in place of the file
    // field codes (%f %F %u %U; appended when there is none) and the other
    // field codes dropped. Empty when Exec is missing or badly quoted.
    QStringList commandFor(const QString& file) const;

    // Splits an Exec value by the quoting rules of desktop entries; empty
    // on unbalanced quotes.
    static std::optional<QStringList> splitExec(const QString& exec);

  private:
    QString name_, comment_, path_, exec_;
};

}  // namespace platform
