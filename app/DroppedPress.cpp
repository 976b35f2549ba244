/*
 * Builds the explanation for a press that was not run: the function that was skipped and a
 * translated reason. The named constructors each pick a reason, for a function still running, the
 * settings window being open or a document of another function being open. The result is shown
 * through the shared notifications or sent back to another instance as a one-line reply.
 */
#include "app/DroppedPress.h"

#include "platform/Notifications.h"
#include "resources/Translations.h"

#include <QCoreApplication>

DroppedPress::DroppedPress(resources::Function function, QString reason)
    : function_(function), reason_(std::move(reason)) {}

DroppedPress DroppedPress::whileRunning(resources::Function function,
                                        std::optional<resources::Function> running) {
    // Without a known running function, for example one the host did not report, a text naming no
    // function is used.
    if (!running)
        return DroppedPress(function, QCoreApplication::translate(
                                          "DroppedPress",
                                          "Another function was still running. A press while a "
                                          "function runs is not kept for later; press again when "
                                          "it has finished."));
    return DroppedPress(function, QCoreApplication::translate(
                                      "DroppedPress",
                                      "%1 was still running. A press while a function runs is not "
                                      "kept for later; press again when it has finished.")
                                      .arg(resources::functionName(*running)));
}

DroppedPress DroppedPress::whileSettingsOpen(resources::Function function) {
    return DroppedPress(
        function, QCoreApplication::translate(
                      "DroppedPress", "The settings window is open; close it and press again."));
}

DroppedPress DroppedPress::whileDocumentOpen(resources::Function function,
                                             resources::Function document) {
    // The document's function appears twice in the text, both times through %1.
    return DroppedPress(function,
                        QCoreApplication::translate(
                            "DroppedPress",
                            "A document scanned with %1 is open. Press %1 to add a page, or end "
                            "the document first: finish it with \"HotKey_Q9X3 --finish\" or "
                            "discard it with \"HotKey_Q9X3 --discard\".")
                            .arg(resources::functionName(document)));
}

// The short line used as the notification's title; text() adds the reason after it.
QString DroppedPress::summary() const {
    return QCoreApplication::translate("DroppedPress", "%1 was not run")
        .arg(resources::functionName(function_));
}

QString DroppedPress::text() const {
    return QCoreApplication::translate("DroppedPress", "%1: %2",
                                       "the function that was not run: why")
        .arg(summary(), reason_);
}

void DroppedPress::notify(platform::PromptService& prompts) const {
    // Goes through the single shared Notifications object, which receives prompts along with the
    // summary and reason.
    platform::Notifications::instance().notify(prompts, summary(), reason_);
}

QByteArray DroppedPress::reply() const {
    // Percent-encoding keeps the whole reply on one line, turning spaces and newlines into
    // escapes. The receiving instance checks for the "DROPPED" prefix and then reads the words
    // after it.
    return "DROPPED " + text().toUtf8().toPercentEncoding();
}
