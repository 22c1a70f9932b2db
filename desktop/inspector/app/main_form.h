// TfrmMain: the one top-level window of the inspection program. The binder tree in the
// left pane, the selected entry's contents in the right pane and, shown on demand, the
// tabbed container of result forms in the bottom pane; a status bar with the media
// status. On its first paint it opens the deliverable the program was started with and
// runs the chosen checks (TDeliveryChecks). Pane sizes and toggles are kept in the
// registry section "frmMain".
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/forms.h"

class TfrmDocumentContents;
class TfrmKojiInfo;
class QSplitter;
class QStatusBar;
class TCustomEntity;
class TDeliveryChecks;
class TfrmBinderTree;
class TInfoGridView;
class TExtRegistry;
class TFormControl;
class TfrmDmyBrowser;
class TfrmMultiFormContainer;
class TMainCommands;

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
    // The questions before the deliverable is given up ("終了する" at closing); false
    // when the user keeps it.
    bool ConfirmClose(const std::string& Suffix);
    void tlbTreeVisibleClick();
    void tlbInfoVisibleClick();
    void mniViewFoldersClick();
    void mniBGColorWhiteClick(int Tag);

    void OpenDelivery(const std::string& Path, std::uint16_t Flags);
    // The result container: shown (created on first use), a form docked as a tab page
    // and brought to the front, a result form closed and released.
    void ShowBottomContainer();
    void DockResultForm(platform::vcl::TForm* Form);
    void BringResultToFront(platform::vcl::TForm* Form);
    void CloseResultForm(platform::vcl::TForm* Form);
    // The binder tree from the opened deliverable, with or without management folders.
    void BuildBinderTree();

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

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void BinderSelect(TCustomEntity* Entity);
    void SaveSettings();

    std::string argument_;
    std::unique_ptr<TDeliveryChecks> checks_;
    std::unique_ptr<TExtRegistry> registry_;
    TFormControl* formControl_ = nullptr;
    TfrmMultiFormContainer* container_ = nullptr;
    TfrmDmyBrowser* browser_ = nullptr;
    TMainCommands* commands_ = nullptr;
    int bottomHeight_ = 100;
};
