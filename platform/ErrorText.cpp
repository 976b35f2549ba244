/*
 * Turns system error numbers and resource user texts into translated sentences. errorText maps
 * errno values to short phrases, giving codes that look the same to the user one phrase, and names
 * any other number as a system error. userText translates the source text, collects its arguments
 * with the system error's phrase last, and substitutes %1 to %9 in a single pass.
 */
#include "platform/ErrorText.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>

namespace platform {

QString errorText(int error) {
    const char* text = nullptr;
    // QT_TRANSLATE_NOOP only marks each phrase for the translation files; the chosen phrase is
    // translated once at the end, under the same context.
    switch (error) {
        case EACCES:
        case EPERM:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "permission denied");
            break;
        case ENOENT:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "it does not exist");
            break;
        case ENOTDIR:
            text = QT_TRANSLATE_NOOP("platform::ErrorText",
                                     "a part of its path is a file, not a folder");
            break;
        case EISDIR:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "it is a folder");
            break;
        case ELOOP:
            text =
                QT_TRANSLATE_NOOP("platform::ErrorText", "its path holds a loop of symbolic links");
            break;
        case ENOSPC:
        case EDQUOT:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "no space left on the disk");
            break;
        case EROFS:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "the disk is read-only");
            break;
        case ENAMETOOLONG:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "the name is too long");
            break;
        case EIO:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "the disk reported an error");
            break;
        case ENOMEM:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "out of memory");
            break;
        case EMFILE:
        case ENFILE:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "too many open files");
            break;
        case ENOLCK:
        // A lock request that would have to wait reports EWOULDBLOCK, so it shares the text for a
        // held lock.
        case EWOULDBLOCK:
            text = QT_TRANSLATE_NOOP("platform::ErrorText", "it is locked by another program");
            break;
        default:
            return QCoreApplication::translate("platform::ErrorText", "error %1 of the system")
                .arg(error);
    }
    return QCoreApplication::translate("platform::ErrorText", text);
}

QString userText(const resources::UserText& text) {
    if (text.empty()) return {};
    QStringList args;
    for (const std::string& a : text.args) args << QString::fromStdString(a);
    // The system error's phrase becomes the last argument. Example: with two arguments and an
    // error, the source text refers to the phrase as %3.
    if (text.systemError != 0) args << errorText(text.systemError);
    const QString out =
        QCoreApplication::translate(resources::kUserTextContext, text.source.c_str());
    // One pass, so a value that holds "%2" is not replaced again.
    QString result;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        // Only one digit is read, so %10 is %1 followed by 0, and %1 takes args[0]. A %n with no
        // matching argument stays as written.
        if (c == u'%' && i + 1 < out.size() && out[i + 1] >= u'1' && out[i + 1] <= u'9') {
            const qsizetype n = out[i + 1].unicode() - u'1';
            if (n < args.size()) {
                result += args[n];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

}  // namespace platform
