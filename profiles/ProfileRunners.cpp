#include "profiles/ProfileRunners.h"

#include "profiles/CJApplication.h"
#include "profiles/CJCopy.h"
#include "profiles/CJEmail.h"
#include "profiles/CJFax.h"
#include "profiles/CJFile.h"
#include "profiles/CJOcr.h"
#include "profiles/PanelFactories.h"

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

}  // namespace profiles
