#include "platform/Prompt.h"

#include <QtDebug>

namespace platform {

namespace {
PromptService* installed = nullptr;

// Nobody is there to answer: the message goes to the log, and whatever it
// asks is declined (OK alone is acknowledged; no folder or file is chosen).
class LogPromptService final : public PromptService {
  public:
    PromptAnswer message(QWidget*, const QString& text, const QString& caption, PromptIcon,
                         PromptButtons buttons) override {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
        if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
        return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
    std::optional<QString> browseFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
};
}  // namespace

PromptService& PromptService::instance() {
    static LogPromptService log;
    return installed ? *installed : log;
}
void PromptService::setInstance(PromptService* service) {
    installed = service;
}

PromptAnswer showMessage(const QString& text, PromptIcon icon, PromptButtons buttons,
                         QWidget* parent, const QString& caption) {
    return PromptService::instance().message(parent, text, caption, icon, buttons);
}

}  // namespace platform
