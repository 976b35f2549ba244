#pragma once

#include "platform/Prompt.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace platform {

// Test double: records every prompt and answers from a queue the test
// fills; with an empty queue it answers the first button (OK / Yes) and
// cancels dialogs. Handed to what asks in place of the real dialogs.
class RecordingPrompt final : public PromptService {
  public:
    // For folder and file dialogs the title goes into text, caption stays empty, and icon and
    // buttons keep None and Ok, so only kind tells them apart.
    struct Record {
        enum Kind { Message, Folder, File } kind;
        QString text;
        QString caption;
        PromptIcon icon = PromptIcon::None;
        PromptButtons buttons = PromptButtons::Ok;
    };

    RecordingPrompt() = default;
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;

    void answerNext(PromptAnswer answer) { answers_.push_back(answer); }
    void chooseNext(const QString& path) { choices_.push_back(path); }

    const std::vector<Record>& records() const { return records_; }
    QStringList messages() const {
        QStringList out;
        for (const auto& r : records_)
            if (r.kind == Record::Message) out << r.text;
        return out;
    }
    void clear() { records_.clear(); }

    PromptAnswer message(QWidget*, const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override {
        records_.push_back({Record::Message, text, caption, icon, buttons});
        if (!answers_.empty()) {
            PromptAnswer a = answers_.front();
            answers_.pop_front();
            return a;
        }
        // With nothing queued, the Ok and OkCancel sets get Ok and any other button set gets Yes.
        return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel
                   ? PromptAnswer::Ok
                   : PromptAnswer::Yes;
    }
    std::optional<QString> browseFolder(QWidget*, const QString& title, const QString&) override {
        records_.push_back({Record::Folder, title, {}, PromptIcon::None, PromptButtons::Ok});
        return takeChoice();
    }
    std::optional<QString> openFile(QWidget*, const QString& title, const QString&,
                                    const QString&) override {
        records_.push_back({Record::File, title, {}, PromptIcon::None, PromptButtons::Ok});
        return takeChoice();
    }

  private:
    std::optional<QString> takeChoice() {
        if (choices_.empty()) return std::nullopt;
        QString c = choices_.front();
        choices_.pop_front();
        return c;
    }

    std::deque<PromptAnswer> answers_;
    std::deque<QString> choices_;
    std::vector<Record> records_;
};

}  // namespace platform
