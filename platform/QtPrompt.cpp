/*
 * Shows prompts with Qt widgets. message() maps the icon and button set onto QMessageBox, runs the
 * box modally, and maps the pressed button back to a PromptAnswer. The folder and file pickers use
 * QFileDialog's static helpers, and an empty result becomes nothing, as when the user cancels.
 */
#include "platform/QtPrompt.h"

#include <QFileDialog>
#include <QMessageBox>

namespace platform {

namespace {
QMessageBox::Icon toQt(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Exclamation:
            return QMessageBox::Warning;
        case PromptIcon::Stop:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            // None, and any value outside the enum, gives NoIcon.
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return QMessageBox::Ok;
        case PromptButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case PromptButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // A value outside the enum falls back to OK alone.
    return QMessageBox::Ok;
}
}  // namespace

PromptAnswer QtPromptService::message(QWidget* parent, const QString& text, const QString& caption,
                                      PromptIcon icon, PromptButtons buttons) {
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), parent);
    // exec returns the standard button that closed the box.
    const int answer = box.exec();
    if (answer == QMessageBox::Ok) return PromptAnswer::Ok;
    if (answer == QMessageBox::Yes) return PromptAnswer::Yes;
    // Any result other than Ok, Yes or No becomes Cancel.
    return answer == QMessageBox::No ? PromptAnswer::No : PromptAnswer::Cancel;
}

std::optional<QString> QtPromptService::browseFolder(QWidget* parent, const QString& title,
                                                     const QString& startFolder) {
    QString folder = QFileDialog::getExistingDirectory(parent, title, startFolder);
    // QFileDialog returns an empty string when the user cancels.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

std::optional<QString> QtPromptService::openFile(QWidget* parent, const QString& title,
                                                 const QString& startFolder,
                                                 const QString& nameFilter) {
    QString file = QFileDialog::getOpenFileName(parent, title, startFolder, nameFilter);
    // The same empty-on-cancel rule as browseFolder.
    if (file.isEmpty()) return std::nullopt;
    return file;
}

}  // namespace platform
