#include "platform/Trace.h"

#include "platform/Prompt.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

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

// The variable is read only in test builds, so the installed program cannot
// be told to answer its own questions.
QString traceFile() {
#ifdef HOTKEY_TEST_HOOKS
    return qEnvironmentVariable("HOTKEY_TRACE_FILE");
#else
    return {};
#endif
}

bool traceEnabled() {
    return !traceFile().isEmpty();
}

void trace(const QString& line) {
    if (!traceEnabled()) return;
    const QByteArray path = QFile::encodeName(traceFile());
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write per line with O_APPEND keeps lines of several processes whole.
    const QByteArray bytes = QByteArray::number(::getpid()) + ' ' + line.toUtf8() + '\n';
    [[maybe_unused]] ssize_t n = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    ::close(fd);
}

void installTracePromptIfEnabled() {
    static TracePrompt prompt;
    if (traceEnabled()) PromptService::setInstance(&prompt);
}

}  // namespace platform
