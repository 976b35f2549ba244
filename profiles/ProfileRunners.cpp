#include "profiles/ProfileRunners.h"

#include "panel/PanelFactories.h"
#include "profiles/CJApplication.h"
#include "profiles/CJFile.h"

namespace profiles {

void registerProfileRunners() {
    using resources::Function;
    auto& factories = PanelFactories::instance();
    factories.setProfileRunner(Function::File, hiddenPageRunner<CJFile>());
    factories.setProfileRunner(Function::Application1, hiddenPageRunner<CJApplication>());
    factories.setProfileRunner(Function::Application2, hiddenPageRunner<CJApplication1>());
}

}  // namespace profiles
