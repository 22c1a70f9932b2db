// The commands of the main window: its tool bar, its main menu and the drop-down
// menus, each command a short handler that calls into the views, the checks and the
// dialogs; the result documents opened with their programs, the binder-information
// import and the help.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "desktop/inspector/app/xml_viewer_launch.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
class TCustomBinder;
class TCustomElement;
class TCustomEntity;
class TDocumentProperties;
class TfrmInspectHistory;
class TfrmMain;
class TfrmSearchPovFile;
namespace platform::vcl {
class TForm;
}

// ---- The result documents of a deliverable folder (with a trailing separator) ----

// "事前協議.XLSX", else "事前協議.XLS"; empty when neither exists.
std::string PriorConsultationSheetFile(const std::string& Folder);
// The first file (no folder) that the listing gives for "CHK?V???.CSV"; empty for none.
std::string CheckResultFile(const std::string& Folder);
// The folder of the register documents (document kind 17) + "\REGLIST.PDF".
std::string RegisterListFile(const std::string& Folder, const TDocumentProperties& Properties);
// At least one binder, at any depth, holds a document: summary printing has work.
bool AnyBinderHoldsDocuments(const std::vector<TCustomBinder*>& Binders);

class TMainCommands : public QObject {
public:
    // Puts the tool bar and the menu into the main window and hooks its views.
    explicit TMainCommands(TfrmMain& Main);
    ~TMainCommands() override;

    // Published handlers.
    void tbnSelectClick();
    void tbnMediaClick();
    void tbnWaterInfoClick();
    void tlbShowAssistantClick();
    void tlbXMLClick();
    void tlbXMLViewerClick(bool DigestItem);
    void tbnSearchClick();
    void tbnCheckClick();
    void mniLayerCheckClick();
    void mniPhotoVerifyCheckClick();
    void mniSetDataCheckClick();
    void tbnCheckResultClick();
    void tbnPrintClick();
    void tbnCloseClick();
    void XML1Click();
    void mniPriorConsulResultClick();
    void mniPriorConsulCheckSheetClick();
    void mniCheckResultClick();
    void mniRegListClick();
    void mniDiskImageClick();
    void mniContensClick();
    void mniKeyWordClick();
    void mniContextClick();
    void mniVersionInfoClick();

    // After opening and after a medium change: summary printing and the viewer
    // commands.
    void UpdateCommands();
    // The action of a tool button or menu item by its component name.
    QAction* Action(const std::string& Name) const;

    // What other parts of the program do for these commands, where they provide it.
    std::function<void()> OnMediaRefresh;
    std::function<void()> OnShowAssistant;
    std::function<void()> OnVersionInfo;
    std::function<void()> OnNewKoji;

    // The tool bar: two rows of flat buttons with captions, the second from 検 索 on.
    QWidget* ToolBar = nullptr;
    std::array<QToolBar*, 2> ToolRows{};
    // The tool bar's button of the command (null for a command that has none).
    QWidget* ButtonOf(const QAction* Command) const;
    QMenuBar* MenuBar = nullptr;
    TfrmSearchPovFile* Search = nullptr;
    TfrmInspectHistory* History = nullptr;
    TPhotoViewerLauncher Viewer;

private:
    QAction* Add(QMenu* Menu, const char* Name, const char* Caption, std::function<void()> Handler);
    void OpenResultFile(const std::string& File, const std::string& Missing);
    void CloseOwnForm(platform::vcl::TForm* Form);
    void Jump(TCustomEntity* Entity);
    std::string DeliveryFolder() const;

    TfrmMain& main_;
    std::map<std::string, QAction*> actions_;
};
