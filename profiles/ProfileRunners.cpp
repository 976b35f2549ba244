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

std::function<void(resources::Function)>& documentPress() {
    static std::function<void(resources::Function)> press;
    return press;
}

// The window of the page's document, when it collects one: opened with the
// first page, updated with every page after.
void showDocumentWindow(const imaging::DocumentStage& stage, resources::Function function,
                        QWidget* host) {
    const QPointer<QWidget> owner(host);
    DocumentWindows::Actions actions;
    actions.scanNext = [function, owner] {
        if (documentPress()) {
            documentPress()(function);
        } else if (owner) {
            if (const ProfileRunner& run = PanelFactories::instance().profileRunner(function))
                run(owner);
        }
    };
    actions.finish = [owner] { endOpenDocument(true, owner); };
    actions.discard = [owner] { endOpenDocument(false, owner); };
    DocumentWindows::instance().show(stage, host, std::move(actions));
}

// A page that can collect a document of many pages: as hiddenPageRunner,
// and its document's window follows each scan.
template <class Page>
ProfileRunner documentPageRunner(resources::Function function) {
    return [function](QWidget* host) {
        DocumentWindows::instance().setBusy(true);
        const auto idle = qScopeGuard([] { DocumentWindows::instance().setBusy(false); });
        auto page = std::make_unique<Page>(host);
        page->hide();
        page->OnScan();
        if (page->collectsDocument()) showDocumentWindow(page->documentStage(), function, host);
    };
}

}  // namespace

void setDocumentPressHandler(std::function<void(resources::Function)> press) {
    documentPress() = std::move(press);
}

void registerProfileRunners() {
    using resources::Function;
    auto& factories = PanelFactories::instance();
    factories.setProfileRunner(Function::File, documentPageRunner<CJFile>(Function::File));
    factories.setProfileRunner(Function::Copy, hiddenPageRunner<CJCopy>());
    factories.setProfileRunner(Function::Application1, hiddenPageRunner<CJApplication>());
    factories.setProfileRunner(Function::Application2, hiddenPageRunner<CJApplication1>());
    factories.setProfileRunner(Function::Email, documentPageRunner<CJEmail>(Function::Email));
    factories.setProfileRunner(Function::Fax, documentPageRunner<CJFax>(Function::Fax));
    factories.setProfileRunner(Function::Ocr, documentPageRunner<CJOcr>(Function::Ocr));
}

}  // namespace profiles
