#include "profiles/ProfileRunners.h"

#include "platform/Prompt.h"
#include "platform/Trace.h"
#include "profiles/CJApplication.h"
#include "profiles/CJCopy.h"
#include "profiles/CJEmail.h"
#include "profiles/CJFax.h"
#include "profiles/CJFile.h"
#include "profiles/CJOcr.h"
#include "profiles/PanelFactories.h"

#include <QCoreApplication>

namespace profiles {

void registerProfileRunners() {
    using resources::Function;
    auto& factories = PanelFactories::instance();
    factories.setProfileRunner(Function::File, hiddenPageRunner<CJFile>());
    factories.setProfileRunner(Function::Copy, hiddenPageRunner<CJCopy>());
    factories.setProfileRunner(Function::Application1, hiddenPageRunner<CJApplication>());
    factories.setProfileRunner(Function::Application2, hiddenPageRunner<CJApplication1>());
    factories.setProfileRunner(Function::Email, hiddenPageRunner<CJEmail>());
    factories.setProfileRunner(Function::Fax, hiddenPageRunner<CJFax>());
    factories.setProfileRunner(Function::Ocr, hiddenPageRunner<CJOcr>());
}

void endOpenDocument(bool finish, QWidget* host) {
    CJFile page(host);
    page.hide();
    if (!page.documentStage().exists()) {
        platform::trace(QStringLiteral("document: none open"));
        platform::showMessage(QCoreApplication::translate("CJFile", "No document is open."),
                              platform::PromptIcon::Information, platform::PromptButtons::Ok, host);
        return;
    }
    if (finish)
        page.FinishDocument();
    else
        page.DiscardDocument();
}

}  // namespace profiles
