#pragma once

// The window of a document of many pages while it is being scanned: its
// pages as thumbnails, read from the stage's page files, and what can be
// done with them. Every change to a page goes to the stage at once; what to
// do on Scan next page, Finish and Discard is the program's (the signals).

#include "imaging/DocumentStage.h"

#include <QDateTime>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace platform {
class PromptService;
}

namespace profiles {

class DocumentWindow final : public QWidget {
    Q_OBJECT
  public:
    // The window of stage's document; it stays above other windows and
    // does not block its owner. Its questions and messages go to prompts,
    // which must outlive it.
    DocumentWindow(const imaging::DocumentStage& stage, platform::PromptService& prompts,
                   QWidget* owner = nullptr);
    ~DocumentWindow() override;

    const std::string& stageFolder() const { return stage_.folder(); }
    // Reads the stage again and shows its pages; false (and the window
    // closes) when the document has ended.
    bool refresh();

    // The edits, as the buttons do them on the current page.
    void rotateCurrent(int quarterTurns);
    void deleteCurrent();
    void moveCurrent(int by);

    QListWidget* pageList() const { return pages_; }
    QPushButton* button(const QString& objectName) const;

  signals:
    void scanNextRequested();
    void finishRequested();
    // After the person has agreed to lose the pages.
    void discardRequested();

  private:
    void build();
    void styleWindow();
    void showPages(int current);
    // The list's order after a drag, applied to the stage.
    void takeDraggedOrder();
    void askDiscard();
    void changed(bool ok);
    void updateButtons();

    struct Thumbnail {
        int rotation = 0;
        qreal ratio = 1;
        qint64 size = 0;
        QDateTime modified;
        QPixmap pixmap;
    };

    imaging::DocumentStage stage_;
    platform::PromptService& prompts_;
    // The pictures shown, by page file.
    std::map<std::string, Thumbnail> thumbnails_;
    QLabel* count_ = nullptr;
    QListWidget* pages_ = nullptr;
    std::map<QString, QPushButton*> buttons_;
    bool showing_ = false;  // the list is being filled: its changes are ours
};

// The document windows that are open, one a document: a scan of a page
// opens or updates its document's window, a finish or discard closes it.
class DocumentWindows {
  public:
    static DocumentWindows& instance();

    struct Actions {
        std::function<void()> scanNext, finish, discard;
    };
    // Shows the window of stage's document with its pages now, owned by
    // owner; a window opens only once the document has a page. A new
    // window asks and tells through prompts.
    void show(const imaging::DocumentStage& stage, platform::PromptService& prompts, QWidget* owner,
              Actions actions);
    // Reads every window's document again; closes those that have ended.
    void refresh();
    // While a page is scanned no window changes its document.
    void setBusy(bool busy);

    // The window of the stage in folder, if one is open.
    DocumentWindow* window(const std::string& stageFolder) const;

  private:
    std::map<std::string, DocumentWindow*> windows_;
};

}  // namespace profiles
