/*
 * Fills the main panel's runners, one per scan function. Copy and both Application functions get
 * the plain hidden-page runner. File, Email, Fax and OCR get documentPageRunner, which marks the
 * document windows busy while the scan runs. When the page collects a document of many pages, it
 * then shows that document's window, with actions to scan the next page, finish or discard.
 */
#include "profiles/ProfileRunners.h"

#include "profiles/CJApplication.h"
#include "profiles/CJCopy.h"
#include "profiles/CJEmail.h"
#include "profiles/CJFax.h"
#include "profiles/CJFile.h"
#include "profiles/CJOcr.h"
#include "profiles/DocumentWindow.h"
#include "profiles/OpenDocument.h"
#include "profiles/PanelFactories.h"

#include <QPointer>
#include <QScopeGuard>

namespace profiles {
namespace {

// The window of the page's document, when it collects one: opened with the
// first page, updated with every page after.
void showDocumentWindow(const imaging::DocumentStage& stage, resources::Function function,
                        QWidget* host, const PanelFactories& factories,
                        const PageServices& services) {
    // QPointer becomes null if the host is destroyed before an action runs, so scanNext then does
    // nothing.
    const QPointer<QWidget> owner(host);
    DocumentWindows::Actions actions;
    // Captures factories and services by reference, so both must outlive the window's actions.
    // documentPress is used when set; otherwise the function's runner is looked up when the action
    // runs and run on the host.
    actions.scanNext = [function, owner, &factories, &services] {
        if (services.documentPress) {
            services.documentPress(function);
        } else if (owner) {
            if (const ProfileRunner& run = factories.profileRunner(function)) run(owner);
        }
    };
    actions.finish = [owner, &services] { endOpenDocument(true, services, owner); };
    actions.discard = [owner, &services] { endOpenDocument(false, services, owner); };
    DocumentWindows::instance().show(stage, services.prompts, host, std::move(actions));
}

// A page that can collect a document of many pages: as hiddenPageRunner,
// and its document's window follows each scan.
template <class Page>
ProfileRunner documentPageRunner(resources::Function function, const PanelFactories& factories,
                                 const PageServices& services) {
    return [function, &factories, &services](QWidget* host) {
        // The guard clears busy on every way out of the lambda, an exception from the page
        // included.
        DocumentWindows::instance().setBusy(true);
        const auto idle = qScopeGuard([] { DocumentWindows::instance().setBusy(false); });
        auto page = std::make_unique<Page>(services, host);
        page->hide();
        page->OnScan();
        // Checked after OnScan while the page still exists; the page is destroyed when the lambda
        // returns.
        if (page->collectsDocument())
            showDocumentWindow(page->documentStage(), function, host, factories, services);
    };
}

}  // namespace

void registerProfileRunners(PanelFactories& factories, const PageServices& services) {
    using resources::Function;
    // The runner keeps a reference to the same factories it is stored in, so Scan next page later
    // finds whichever runner is registered then.
    factories.setProfileRunner(Function::File,
                               documentPageRunner<CJFile>(Function::File, factories, services));
    factories.setProfileRunner(Function::Copy, hiddenPageRunner<CJCopy>(services));
    factories.setProfileRunner(Function::Application1, hiddenPageRunner<CJApplication>(services));
    factories.setProfileRunner(Function::Application2, hiddenPageRunner<CJApplication1>(services));
    factories.setProfileRunner(Function::Email,
                               documentPageRunner<CJEmail>(Function::Email, factories, services));
    factories.setProfileRunner(Function::Fax,
                               documentPageRunner<CJFax>(Function::Fax, factories, services));
    factories.setProfileRunner(Function::Ocr,
                               documentPageRunner<CJOcr>(Function::Ocr, factories, services));
}

}  // namespace profiles
