/*
 * Locates the multi-page document left staged in the output folder of one of four collecting
 * functions, and ends it or tells the user about it. findOpenDocument reads each function's folder
 * setting, builds a stage there and returns the first one that exists. endOpenDocument then builds
 * a hidden settings page of that function, lets it finish or discard, and refreshes the document
 * windows. offerWaitingDocument asks with a Yes/No/Cancel prompt, while noteWaitingDocument only
 * posts a notification.
 */
#include "profiles/OpenDocument.h"

#include "imaging/DocumentStage.h"
#include "platform/CRegSettings.h"
#include "platform/Notifications.h"
#include "platform/Prompt.h"
#include "platform/Trace.h"
#include "profiles/CJEmail.h"
#include "profiles/CJFax.h"
#include "profiles/CJFile.h"
#include "profiles/CJOcr.h"
#include "profiles/DocumentWindow.h"
#include "profiles/NameFields.h"
#include "profiles/OutputNaming.h"
#include "profiles/PageServices.h"
#include "resources/Translations.h"

#include <QCoreApplication>
#include <QFile>

namespace profiles {

namespace {

using resources::Function;

// Order matters: findOpenDocument returns the first of these with a staged document, so File wins
// over Email, OCR and Fax when several exist.
constexpr Function kDocumentFunctions[] = {Function::File, Function::Email, Function::Ocr,
                                           Function::Fax};

// The table's section name, used both as the settings section and as the stage's second argument.
QString sectionOf(Function f) {
    const auto& s = resources::info(f).section;
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The function's output folder as its page would read it.
QString outputFolderOf(Function f, platform::PromptService& prompts) {
    CRegSettings reg(prompts);
    reg.Open(HKEY_CURRENT_USER, QStringLiteral("Software"), QStringLiteral("Q9X3"),
             QStringLiteral("HotKey_Q9X3"), sectionOf(f));
    const QString defaultFolder = DefaultFolder();
    QString folder;
    reg.ReadString(QStringLiteral("Filepath"), folder, defaultFolder);
    reg.Close();
    // An empty setting falls back to the default folder, and absoluteFolder makes a relative
    // setting resolve under home, not the working folder.
    return absoluteFolder(folder.isEmpty() ? defaultFolder : folder);
}

}  // namespace

bool collectsDocuments(Function function) {
    for (Function f : kDocumentFunctions)
        if (f == function) return true;
    return false;
}

std::optional<OpenDocument> findOpenDocument(platform::PromptService& prompts) {
    for (Function f : kDocumentFunctions) {
        // The folder goes to the stage in the file system's byte encoding and is decoded back for
        // the result.
        imaging::DocumentStage stage(QFile::encodeName(outputFolderOf(f, prompts)).toStdString(),
                                     sectionOf(f).toStdString());
        if (!stage.exists()) continue;
        OpenDocument open{f, 0, QFile::decodeName(stage.folder().c_str())};
        // A stage that exists but does not load is still returned, with pages left at zero.
        if (stage.load()) open.pages = stage.pages().size();
        return open;
    }
    return std::nullopt;
}

namespace {

// A page of the function's settings, hidden: it does the function's work
// without being shown.
template <class Page>
std::unique_ptr<CProfilePage> hiddenPage(const PageServices& services, QWidget* host) {
    // Hidden at once: only its document work is wanted, not its face.
    auto page = std::make_unique<Page>(services, host);
    page->hide();
    return page;
}

}  // namespace

std::unique_ptr<CProfilePage> makeDocumentPage(Function function, const PageServices& services,
                                               QWidget* host) {
    switch (function) {
        case Function::File:
            return hiddenPage<CJFile>(services, host);
        case Function::Email:
            return hiddenPage<CJEmail>(services, host);
        case Function::Ocr:
            return hiddenPage<CJOcr>(services, host);
        case Function::Fax:
            return hiddenPage<CJFax>(services, host);
        // Functions outside kDocumentFunctions have no page, which endOpenDocument reports as no
        // open document.
        default:
            return nullptr;
    }
}

void endOpenDocument(bool finish, const PageServices& services, QWidget* host) {
    const auto open = findOpenDocument(services.prompts);
    // A missing document and a function without a page lead to the same message.
    const auto page = open ? makeDocumentPage(open->function, services, host) : nullptr;
    if (!page) {
        platform::trace(QStringLiteral("document: none open"));
        services.prompts.showMessage(QCoreApplication::translate("CJFile", "No document is open."),
                                     platform::PromptIcon::Information, platform::PromptButtons::Ok,
                                     host);
        // Refreshed here too, so a window whose stage has gone closes.
        DocumentWindows::instance().refresh();
        return;
    }
    if (finish)
        page->FinishDocument();
    else
        page->DiscardDocument();
    // Its window closes with the document, and stays when it could not be written.
    DocumentWindows::instance().refresh();
}

void offerWaitingDocument(const PageServices& services, QWidget* host) {
    const auto open = findOpenDocument(services.prompts);
    if (!open) return;
    const QString function = resources::functionName(open->function);
    platform::trace(QStringLiteral("document %1: waiting with %2 pages")
                        .arg(sectionOf(open->function))
                        .arg(open->pages));
    const platform::PromptAnswer answer = services.prompts.showMessage(
        QCoreApplication::translate(
            "OpenDocument",
            "A document of %1 pages scanned with %2 was not finished. Finish it now?\n\n"
            "Yes: write it and hand it on. No: discard its pages. Cancel: keep it and add pages "
            "with the %2 button.")
            .arg(open->pages)
            .arg(function),
        platform::PromptIcon::Question, platform::PromptButtons::YesNoCancel, host);
    // Cancel, or any other answer, leaves the document staged so its function's button adds pages
    // to it.
    if (answer == platform::PromptAnswer::Yes)
        endOpenDocument(true, services, host);
    else if (answer == platform::PromptAnswer::No)
        endOpenDocument(false, services, host);
}

void noteWaitingDocument(platform::PromptService& prompts) {
    const auto open = findOpenDocument(prompts);
    if (!open) return;
    const QString function = resources::functionName(open->function);
    // Nothing is asked here: the notification only describes the command-line switches.
    platform::Notifications::instance().notify(
        prompts, QCoreApplication::translate("OpenDocument", "A document is waiting"),
        QCoreApplication::translate(
            "OpenDocument",
            "%1 pages scanned with %2 were not finished. Press the %2 button to add a page; "
            "finish the document with \"HotKey_Q9X3 --finish\" or discard it with "
            "\"HotKey_Q9X3 --discard\".")
            .arg(open->pages)
            .arg(function));
}

}  // namespace profiles
