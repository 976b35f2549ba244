/*
 * Sends trace lines to the file named by trace_file::path(), reading that path afresh on every
 * call, and supplies a prompt service that logs each prompt instead of showing it. The single
 * static prompt object is handed out only while tracing is on.
 */
#include "platform/Trace.h"

#include "platform/Prompt.h"
#include "platform/TraceFile.h"

namespace platform {

namespace {

class TracePrompt final : public PromptService {
  public:
    PromptAnswer message(QWidget*, const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override {
        trace(QStringLiteral("message [%1] icon=%2: %3")
                  .arg(caption)
                  .arg(static_cast<int>(icon))
                  .arg(text));
        // Ok and OkCancel prompts are answered Ok; every other button set, such as yes/no, is
        // answered Yes.
        return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel
                   ? PromptAnswer::Ok
                   : PromptAnswer::Yes;
    }
    std::optional<QString> browseFolder(QWidget*, const QString& title, const QString&) override {
        trace(QStringLiteral("folder browser: ") + title);
        return std::nullopt;
    }
    std::optional<QString> openFile(QWidget*, const QString& title, const QString&,
                                    const QString&) override {
        trace(QStringLiteral("file dialog: ") + title);
        return std::nullopt;
    }
};

}  // namespace

bool traceEnabled() {
    return !trace_file::path().empty();
}

void trace(const QString& line) {
    // Reading the path once and passing it to appendTo keeps the check and the write on the same
    // value.
    const std::string file = trace_file::path();
    if (file.empty()) return;
    const QByteArray bytes = line.toUtf8();
    trace_file::appendTo(file,
                         std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

PromptService* tracePromptIfEnabled() {
    static TracePrompt prompt;
    return traceEnabled() ? &prompt : nullptr;
}

}  // namespace platform
