#pragma once

// The two Application profiles: scan, save, and open the file in the
// application linked to the profile (xdg-open by default).

#include "profiles/CProfilePage.h"

class CJApplicationPage : public CProfilePage {
    Q_OBJECT
  public:
    ~CJApplicationPage() override;

    const QString& linkedApplication() const { return linkPath_; }
    const QString& defaultLinkedApplication() const { return defaultLink_; }

    // 1029: asks, then removes the link (stored by the next Apply or Scan).
    void OnDeleteLink();
    // 1030: the file dialog for an executable or a desktop entry.
    void OnSetLink();

    struct Shortcut {
        QString workingDirectory;
        QString description;
    };
    // The working directory and description of a desktop entry; both empty
    // when path is not a desktop entry that can be read.
    static Shortcut ResolveShortcut(const QString& path);
    // The canonical absolute path: its length (0 when path is empty or does
    // not exist) and the path itself in longPath.
    static int ToLongPath(const QString& path, QString& longPath);
    // Starts the linked application with outputName as its one argument (a
    // desktop entry through its Exec line); tells the user when it cannot.
    void LaunchLinkedApplication(const QString& outputName);

  protected:
    CJApplicationPage(ProfileInfo info, const profiles::PageServices& services, QWidget* parent);

    void initOwnControls() override;
    void initProfileSteps() override;
    void loadOwnValues() override;
    void saveOwnValue(const QString& name) override;
    void defaultOwnValues() override;
    bool exchangeOwnData(bool saveAndValidate) override;
    void deliver(const QString& outputName) override;

  private:
    QString linkPath_;
    QString defaultLink_;
};

// Application 1: section "Application", temporary scan in the default folder.
class CJApplication final : public CJApplicationPage {
    Q_OBJECT
  public:
    explicit CJApplication(const profiles::PageServices& services, QWidget* parent = nullptr);
};

// Application 2: section "Application1", temporary scan in the private folder.
class CJApplication1 final : public CJApplicationPage {
    Q_OBJECT
  public:
    explicit CJApplication1(const profiles::PageServices& services, QWidget* parent = nullptr);
};
