// TfrmMain: the one top-level window of the inspection program. The binder tree in the
// left pane, the selected entry's contents in the right pane and, shown on demand, the
// tabbed container of result forms in the bottom pane; a status bar with the media
// status. On its first paint it opens the deliverable the program was started with and
// runs the chosen checks (TDeliveryChecks). The window owns the opened deliverable: it
// makes an empty one with itself, hands it to the checks, the commands and the panes,
// replaces it when the user switches construction and frees it as it goes. Pane sizes
// and toggles are kept in the registry section "frmMain".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QList>

#include "desktop/common/controls/form_control.h"
#include "platform/vcl/forms.h"

class TfrmDocumentContents;
class TfrmKojiInfo;
class QSplitter;
class QStatusBar;
class TCustomEntity;
class TDeliveryChecks;
class TfrmBinderTree;
class TInspectData;
class TInfoGridView;
class TExtRegistry;
class TPostedLayout;
class TFormControl;
class TfrmDmyBrowser;
class TfrmMultiFormContainer;
class QAction;
class TCustomElement;
class TMainCommands;
class TPovBook;
class TPovDocument;

// The drawing-preview background: 0xFFFFFF white or 0 black.
int PreviewBackgroundColor();

class TfrmMain : public platform::vcl::TForm {
public:
    // Argument: the program's first command-line argument (a deliverable folder or
    // empty).
    explicit TfrmMain(const std::string& Argument);
    ~TfrmMain() override;

    // Published handlers.
    void FormCreate();
    void FormShow();
    void FormPaint();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    // The window's stored bounds about to be applied: a minimised state opens normal.
    void FMCWinPosReading(QObject* Sender, TBounds& Bounds, platform::vcl::TWindowState& State, TReadState Read);
    // The questions before the deliverable is given up ("終了する" at closing); false
    // when the user keeps it.
    bool ConfirmClose(const std::string& Suffix);
    void tlbTreeVisibleClick();
    void tlbInfoVisibleClick();
    void mniViewFoldersClick();
    void mniBGColorWhiteClick(int Tag);
    // 工事切り替え: the questions of closing, then the wizard for another deliverable;
    // the opened one is given up only when the wizard was confirmed.
    void mniNewKojiClick();
    // メディア更新: the current medium read again, or the deliverable from another
    // folder holding the same index.
    void MediaRefresh();
    // The pane rules: the left pane at least 170 wide, the base pane at least 600, the
    // main area at least 300 high; each change posts the relayout.
    void pnlLeftResize();
    void pnlBaseResize();
    void pnlMainResize();
    void pnlBottomResize();
    bool splLeftCanResize(int NewSize) const;
    bool splBottomCanResize(int NewSize) const;
    // WM_USER + 161, posted once however often it is asked for before it runs.
    void PostLayoutMessage();
    bool LayoutMessagePosted() const;
    // Jump to entity, the result forms' callback: a file, a document, the construction
    // folder, a management folder or a free-document binder is brought into view.
    void JumpToEntity(TCustomEntity* Entity, const TCustomElement* Element);

    // False when not one medium of the deliverable could be read: nothing was shown.
    bool OpenDelivery(const std::string& Path, std::uint16_t Flags);
    // The result container: shown (created on first use), a form docked as a tab page
    // and brought to the front, a result form closed and released.
    void ShowBottomContainer();
    void DockResultForm(platform::vcl::TForm* Form);
    void BringResultToFront(platform::vcl::TForm* Form);
    void CloseResultForm(platform::vcl::TForm* Form);
    // The binder tree from the opened deliverable, with or without management folders.
    void BuildBinderTree();

    // The opened deliverable; another one after a construction switch, so a reference
    // is kept only while the deliverable cannot change.
    TInspectData& Deliverable() const { return *deliverable_; }
    TDeliveryChecks& Checks() { return *checks_; }
    TfrmMultiFormContainer* Container() const { return container_; }
    // The tool bar and menu commands (owned by the window).
    TMainCommands* Commands() const { return commands_; }

    QWidget* pnlLeft = nullptr;
    QWidget* pnlBase = nullptr;
    QWidget* pnlBottom = nullptr;
    QSplitter* splMain = nullptr;
    QSplitter* splLeft = nullptr;
    TfrmBinderTree* BinderTree = nullptr;
    TfrmDocumentContents* DocumentContents = nullptr;
    // The construction information, shown while the construction is selected.
    TfrmKojiInfo* KojiInfo = nullptr;
    TInfoGridView* grdKojiInfo = nullptr;  // the grid of KojiInfo
    QStatusBar* StatusBar = nullptr;

    bool WizardPending = true;
    bool SingleEditionMode = false;
    bool TreeVisible = true;
    bool InfoVisible = true;
    bool ViewFolders = true;
    bool BGColorBlack = true;
    bool LeftWidthGuard = false;
    bool LeftShrunk = false;

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The setup wizard and the opening of the deliverable it gives, the wizard again after
    // one of which no medium could be read. Replace: the opened deliverable goes before
    // the chosen one is read (its views are closed once, when the wizard is first
    // confirmed); otherwise it takes the first choice. Abandoned: the wizard was
    // cancelled after a deliverable had been given up, so that none is open.
    enum class TOpening { Opened, Cancelled, Abandoned };
    TOpening OpenChosenDelivery(const std::string& Argument, bool Replace);

    void BinderSelect(TCustomEntity* Entity);
    // The bottom pane as high as its result forms need, as far as the upper part keeps
    // its least height.
    void FitBottomPane();
    // The left pane as wide as the binder tree's columns need, the window wider where
    // the right pane would fall below its least width.
    void FitLeftPaneToTree();
    void SaveSettings();
    // The handler of the posted layout message.
    void WMLayout();
    // The questions of closing with the suffix; false when the user keeps the deliverable.
    bool AskBeforeLeaving(const std::string& Suffix);
    void ShowMergedNotice();
    // A command of the tool bar or the menus by name; null before the commands exist.
    QAction* Command(const char* Name) const;
    void SetInfoToggleEnabled(bool Enabled);
    void SetAssistantChecked(bool Shown);
    void OfferDigestViewer();
    void OfferPhotoViewer(bool Jump);
    void CloseAllResultForms();
    void ReRead();
    // The deliverable given up for a fresh, empty one, which the checks, the commands
    // and the panes take at once.
    void RenewDeliverable();
    bool AnyDocumentInState(std::uint8_t State) const;

    std::string argument_;
    std::unique_ptr<TInspectData> deliverable_;
    std::unique_ptr<TDeliveryChecks> checks_;
    std::unique_ptr<TExtRegistry> registry_;
    TFormControl* formControl_ = nullptr;
    TfrmMultiFormContainer* container_ = nullptr;
    TfrmDmyBrowser* browser_ = nullptr;
    TMainCommands* commands_ = nullptr;
    int bottomHeight_ = 100;
    bool fitLeftPane_ = false;
    std::unique_ptr<TPostedLayout> layoutMessage_;
    QList<int> leftSizes_;
    QList<int> mainSizes_;
};
