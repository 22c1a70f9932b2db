// TfrmSearchPovFile, "オリジナルファイル検索": searches the files of a deliverable by a
// part of the file name and of the management information, within the binder selected
// in the tree (optionally with its sub-binders), a management folder or the whole
// deliverable. Docked in the main window's bottom container; a double click on a result
// jumps to it. Both inputs keep the last ten entries in history files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TCustomElement;
class TCustomEntity;
class TDeliveredFile;
class TExtRegistry;
class TInspectData;
class TMovComboAddHist;

// The icon a result shows: the system icon of an existing file, else -2 (the program's
// "nothing" icon) when no icon was ever obtained for it, else the icon remembered.
inline constexpr int kNothingIcon = -2;
int SearchResultIconIndex(const TDeliveredFile* File);

class TfrmSearchPovFile : public platform::vcl::TForm {
public:
    // Deliverable: the one whose binders the whole-deliverable search walks (none: only
    // the target is searched); it outlives the form.
    explicit TfrmSearchPovFile(QWidget* Owner = nullptr, const TInspectData* Deliverable = nullptr);
    ~TfrmSearchPovFile() override;

    void FormShow();
    void FormClose();
    void btnSearchStartClick();
    void lvwSearchResDblClick();
    void SetTarget(QObject* Sender, TCustomEntity* Entity);
    void RefreshIcons();
    void UpdateButtons();
    // The folder of the two history files; the program data folder unless a test sets
    // another before the form is made.
    static std::string& HistoryFolder();

    std::function<void(platform::vcl::TForm* Sender)> OnClose;
    std::function<void(platform::vcl::TForm* Sender, TCustomEntity* Entity, const TCustomElement* Field)> OnJump;

    TMovComboAddHist* cbxSearchInfo = nullptr;
    TMovComboAddHist* cbxSearchFileName = nullptr;
    QPushButton* btnSearchStart = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QGroupBox* gbxSearchScope = nullptr;
    QRadioButton* rbtSelectedFolder = nullptr;
    QRadioButton* rbtAllFiles = nullptr;
    QCheckBox* chkIncludeSubFolders = nullptr;
    QTreeWidget* lvwSearchRes = nullptr;
    QLabel* pnlExplain = nullptr;
    // The results of the last search, in list order.
    std::vector<TCustomEntity*> Results;

private:
    void ShowResults();
    const TInspectData* deliverable_;
    TCustomEntity* target_ = nullptr;
    std::unique_ptr<TExtRegistry> registry_;
};
