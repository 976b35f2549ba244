#pragma once

// The frame every profile page shares: a borderless child page painted from
// a background bitmap, the scan block, the save block, the compression field,
// a settings section of its own, the imaging control, and the commands Scan
// (1008), Defaults (1026) and Apply (1027).
//
// A page is used two ways: as a visible page of the settings hub, which calls
// LoadSettings, OnApply and OnDefaults; and as a hidden scan host, which the
// panel constructs as a child, calls OnScan on and destroys.
//
// A concrete page passes its ProfileInfo to this constructor, adds its own
// controls there, overrides the hooks it needs and calls OnInitDialog() as the
// last statement of its own constructor (the hooks are virtual, so the
// initialisation must run once the page is complete):
//
//   class CJFax final : public CProfilePage {
//     public:
//       explicit CJFax(const profiles::PageServices& services, QWidget* parent = nullptr)
//           : CProfilePage(faxInfo(), services, parent) {
//           OnInitDialog();
//       }
//       ...
//   };

#include "acquisition/CLead.h"
#include "imaging/DocumentStage.h"
#include "platform/CRegSettings.h"
#include "profiles/NameFields.h"
#include "profiles/PageCaptions.h"
#include "profiles/PageServices.h"
#include "profiles/ProfileControls.h"
#include "profiles/ScanSequence.h"
#include "resources/FunctionTable.h"
#include "widgets/SkinPicture.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class CSkinButton;

// Control colour of edits, lists and static parts.
inline const QColor kProfileControlColour(212, 208, 199);

struct ProfileDefaults {
    int scanMode = 0;    // "Scanmode"
    int resolution = 3;  // "Imagequality", 3 = "200 dpi"
    int scanArea = 0;    // "Papersize"
    int fileType = 2;    // "Filetype", 2 = "Jpg"
    int level = 50;      // "LevelNum"
};

struct ProfileInfo {
    QString className;   // window title and class word, e.g. "CJFile"
    QString section;     // settings section, e.g. "File"
    int templateId = 0;  // dialog template number
    int background = 0;  // background bitmap ID
    QString ownName;     // the profile's own file name ("File", "Application1", ...)
    profiles::ScanProfile profile = profiles::ScanProfile::File;  // its scan sequence variant
    ProfileDefaults defaults;
    profiles::FrameLayout layout;
    // Value names in the order SaveSettings writes them. Frame names are
    // written by the frame; any other name goes to saveOwnValue().
    QStringList saveOrder;
    // The page's own controls, built after the frame's.
    std::vector<profiles::ControlSpec> extraControls;
    // The page title and the captions of the page's own controls; the
    // frame's captions come with the frame.
    std::vector<profiles::Caption> captions;
    // The "Document" box (1090) of the pages whose types can hold many
    // pages: where it sits and its caption (an untranslated source text);
    // none on the other pages.
    std::optional<QPoint> documentBox;
    const char* documentCaption = nullptr;
};

// A function's page: its class word, settings section and dialog template
// from the function table; its background, own file name and scan sequence
// as given.
ProfileInfo profileInfoFor(resources::Function function, int background, const QString& ownName,
                           profiles::ScanProfile profile);

class CProfilePage : public QWidget, public profiles::ScanPage {
    Q_OBJECT
  public:
    CProfilePage(ProfileInfo info, const profiles::PageServices& services,
                 QWidget* parent = nullptr);
    ~CProfilePage() override;
    CProfilePage(const CProfilePage&) = delete;
    CProfilePage& operator=(const CProfilePage&) = delete;

    // --- The commands the panel and the hub call directly. ---
    virtual void LoadSettings();
    virtual void SaveSettings();
    virtual void OnDefaults();  // 1026
    virtual void OnApply();     // 1027
    virtual void OnScan();      // 1008; the file-writing pattern, see runFileScan()
    // Enter never closes a page.
    void OnOK() {}

    // Data exchange: true takes the controls' values into the fields (with
    // the validation messages; false when one failed, the remaining fields
    // untouched), false puts the fields into the controls.
    bool UpdateData(bool saveAndValidate = true);

    // --- Controls by ID. ---
    QWidget* control(int id) const;  // nullptr when the page has none
    template <class T>
    T* controlAs(int id) const {
        return qobject_cast<T*>(control(id));
    }
    QComboBox* list(int id) const;
    QLineEdit* edit(int id) const;
    CSkinButton* skinButton(int id) const;
    // Shows a tick box (a skin button) ticked or empty.
    void showTickBox(int id, bool ticked) const;
    // The selected index of a list as it shows now, -1 without selection.
    int listIndex(int id) const;

    // --- Fields. ---
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }
    int level() const { return level_; }
    int twainUi() const { return twainUi_; }
    // The list index fields (as last taken from the controls), by list ID
    // (1018, 1019, 1020, 1023); -1 for no selection.
    int indexField(int listId) const;

    // --- ScanPage: what the scan sequence reads, from the lists as they
    // show now. ---
    profiles::ScanProfile scanProfile() const override { return info_.profile; }
    acquisition::CLead& imagingControl() override { return lead_; }
    QWidget* scanOwner() override { return this; }
    int resolutionIndex() const override { return listIndex(profiles::frame::kResolution); }
    int scanModeIndex() const override { return listIndex(profiles::frame::kScanMode); }
    int scanAreaIndex() const override { return listIndex(profiles::frame::kScanArea); }
    QString fileType() const override {
        return fileTypeText(listIndex(profiles::frame::kFileType));
    }
    int compressionLevel() const override { return level_; }

    const ProfileInfo& info() const { return info_; }
    CRegSettings& settings() { return settings_; }

    // --- Documents of many pages (profiles/ProfileDocument.cpp). ---
    // 1090 clicked: the "Document" setting.
    void OnDocumentClicked();
    int document() const { return document_; }
    // The document the page's current type makes, when that type can hold
    // many pages; none for the others.
    virtual std::optional<imaging::DocumentType> documentType() const;
    // Whether a press adds a page to a document ("Document" on for such a type).
    bool collectsDocument() const;
    // The stage of this page's documents, in its output folder.
    imaging::DocumentStage documentStage() const;
    // Writes the open document under the next free numbered name, hands it
    // on as the function does with a single scan's file, and ends it. False
    // when there is none or it could not be written (the user has been told;
    // the pages stay).
    bool FinishDocument();
    // Ends the open document without writing it.
    bool DiscardDocument();
    // A colour document page and a colour PDF are compressed while the page
    // arrives.
    std::optional<profiles::ScanJpeg> scanJpeg(const QString& outputName) const override;

    // The text of the caption that names a control; empty when none does.
    QString captionOf(int controlId) const;

    // The file type text of a list index ("Jpg"), empty outside the list.
    QString fileTypeText(int index) const;
    // Timer 1 of the level handler, for tests: active, interval 0 or 800.
    const QTimer& levelTimer() const { return levelTimer_; }

    // The file-name and folder filters: the text without the forbidden
    // characters, and how many were left out.
    using Filtered = profiles::Filtered;
    static Filtered filterFileName(const QString& text) { return profiles::filterFileName(text); }
    static Filtered filterFolder(const QString& text) { return profiles::filterFolder(text); }

  protected:
    // The initialisation; call it last in the concrete page's constructor.
    // Hooks run in it: initOwnControls() at step 5, initProfileSteps() at
    // step 10, then LoadSettings().
    virtual void OnInitDialog();

    // --- Hooks for the pages. ---
    // Skin and place the page's own controls (frame step 5).
    virtual void initOwnControls() {}
    // The page's own initialisation before LoadSettings (frame step 10).
    virtual void initProfileSteps() {}
    // LoadSettings step 9: read the page's own values into its fields.
    virtual void loadOwnValues() {}
    // SaveSettings: write one of the page's own values named in saveOrder.
    virtual void saveOwnValue(const QString& name) { (void)name; }
    // Defaults: set the page's own values (before the fields go to the controls).
    virtual void defaultOwnValues() {}
    // Data exchange of the page's own fields, after the frame's.
    virtual bool exchangeOwnData(bool saveAndValidate) {
        (void)saveAndValidate;
        return true;
    }
    // A list selection changed (after the frame's own handling).
    virtual void onListChanged(int id) { (void)id; }

    // --- The file-writing Scan pattern. ---
    // SaveSettings; disable Scan; MakeOutputName + TestOutputFile; acquire
    // and writeOutput() into the output's stage; publish it under a free
    // name; deliver(); delete the temporary scan file; enable Scan.
    void runFileScan();
    // The extension of the output name for the current file type.
    virtual QString outputExtension() const {
        return fileTypeText(listIndex(profiles::frame::kFileType));
    }
    // Files a helper writes beside the output under its name with these
    // extensions: a numbered name is free only when they are too.
    virtual QStringList sideExtensions() const { return {}; }
    // The first free output name in the page's folder, for the file name in
    // its edit field. Empty, with the Scan button enabled again and the user
    // told, when the stored type is outside the list, the name is too long
    // for a file or no numbered name is left.
    QString nextOutputName();
    // The name the output is written under: the stored name, filtered, while
    // the field shows it unchanged, else the field's text.
    QString outputFileName() const;
    // The commit of outputName; a name taken meanwhile gives way to the
    // next free one in the page's folder.
    profiles::OutputCommit outputCommit(const QString& outputName);
    // Writes the output file (default: the scan sequence's output step).
    virtual profiles::WriteOutcome writeOutput(const QString& outputName);
    // Hands the written file on (default: nothing).
    virtual void deliver(const QString& outputName) { (void)outputName; }
    // A desktop notification about a finished output file, when it is there.
    static void announceFile(platform::PromptService& prompts, const QString& summary,
                             const QString& outputName);
    // A message about an outside program that failed after the scan ended:
    // the page may be gone by then, so it owns the box only while it exists.
    static void tellLater(platform::PromptService& prompts, const QPointer<QWidget>& owner,
                          const QString& text);
    // Deletes the temporary scan file of this profile.
    virtual void removeTemporaryScanFile();

    // One more page of the open document, or the first of a new one.
    void scanDocumentPage();
    // Hands the finished document on (default: as deliver() a single file).
    virtual void deliverDocument(const QString& outputName) { deliver(outputName); }
    // The scan mode the scanned pixels have, as a scan-mode list index.
    virtual int pixelScanMode() const { return listIndex(profiles::frame::kScanMode); }
    // A single page's PDF, from the scan just made.
    profiles::WriteOutcome writePdf(const QString& outputName);

    // Blocks the user-interface thread as the level handler does on an
    // emptied field (through the services' sleep).
    void sleepUserInterface(int ms) const { services_.sleep(ms); }
    const profiles::PageServices& services() const { return services_; }
    platform::PromptService& prompts() const override { return services_.prompts; }
    // Enables the compression field exactly when index is 2 ("Jpg").
    void enableLevelForType(int fileTypeIndex);
    void setScanButtonEnabled(bool enabled);
    // Selects index in a list; an index outside it leaves it without selection.
    void selectIndex(int id, int index);

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    ProfileInfo info_;
    const profiles::PageServices& services_;
    CRegSettings settings_;
    acquisition::CLead lead_;
    std::map<int, QWidget*> controls_;
    SkinPicture background_;

    int twainUi_ = 1;
    QString fileName_;
    QString folder_;
    int level_ = 50;
    int fileType_ = 0;
    int resolution_ = 0;
    int scanArea_ = 0;
    int scanMode_ = 0;

  private:
    void showDocumentState();
    bool encodeDocumentPage(imaging::EncodedPage& page);

    void connectFrameHandlers();
    void rememberText(int id);
    void onNameEdited(int id);
    void onLevelChanged();
    void onLevelTimer();
    void onBrowse();
    void onListSelection(int id);
    void startLevelTimer(int delay);
    bool exchangeFrameData(bool saveAndValidate);

    void addPageCaptions();

    std::vector<profiles::CaptionLabel*> captions_;
    QTimer levelTimer_;
    // Where a manual drag of the parent started (window systems that cannot
    // move a window themselves).
    std::optional<QPoint> dragOffset_;
    // The last two texts of the file name and folder edits: the filters judge
    // only what the user just typed or pasted.
    struct TextHistory {
        QString current, previous;
    };
    std::map<int, TextHistory> history_;
    // "Filename" as stored, and as the field showed it after loading: a name
    // the filter changed stays stored until the user gives another.
    QString storedFileName_;
    QString loadedFileName_;
    int document_ = 0;
    // The stage's file the colour page's JPEG goes to while it arrives.
    QString documentJpeg_;
};
