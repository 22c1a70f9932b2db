// The files of an inspection window: TFileViewInfoList holds one entry per file, the
// files view (TfrmFilesView) puts a tab per entry above the preview, and the file
// navigator (TfrmFileNavigator) offers previous and next buttons and a drop-down of the
// entries. The window owns the list; the two views only refer to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QComboBox;
class QPushButton;
class QTabBar;
class TCustomEntity;
class TDeliveredFile;
class TFilePreviewPane;

struct TFileViewInfo {
    std::string Name;
    TDeliveredFile* File = nullptr;  // not owned
    TCustomEntity* Owner = nullptr;  // the entity the file belongs to
};

using TFileViewInfoList = std::vector<TFileViewInfo>;

// The path the entry's deliverable file reports; empty without a file.
std::string EntryFilePath(const TFileViewInfo& Entry);

// The entity is of folder kind 22, or it or an ancestor is named "ICON".
bool IsIconFolderEntity(const TCustomEntity* Entity);

class TfrmFilesView : public platform::vcl::TForm {
public:
    TfrmFilesView(QWidget* Owner, const TFileViewInfoList& List);
    ~TfrmFilesView() override;

    // Rebuilds the tabs from the list and previews the entry of the current tab.
    void LoadFiles();
    void SetShowTabs(bool Value);
    // Repaints the preview's picture when there are tabs.
    void RefreshPreview();
    // The entry of the current tab; null when there is none.
    const TFileViewInfo* CurrentEntry() const;
    void SetTabIndex(int Index);
    int TabIndex() const;

    std::function<void(TfrmFilesView* Sender)> OnTabChange;
    QTabBar* tbcFiles = nullptr;
    // The entry whose missing file is announced at the next idle moment; -1 for none.
    int Pending = -1;

private:
    void PreviewEntry(int Index);
    const TFileViewInfoList& list_;
    std::unique_ptr<TFilePreviewPane> preview_;
    bool loading_ = false;
};

class TfrmFileNavigator : public platform::vcl::TForm {
public:
    TfrmFileNavigator(QWidget* Owner, const TFileViewInfoList& List);
    // Fills the drop-down and selects the first entry.
    void LoadFiles();
    // Selects the entry without raising OnChange.
    void SetIndex(int Index);
    int GetIndex() const;

    std::function<void(TfrmFileNavigator* Sender)> OnChange;
    QPushButton* btnPrev = nullptr;
    QComboBox* cbxFileNavi = nullptr;
    QPushButton* btnNext = nullptr;

private:
    void UpdateButtons();
    void Changed(int Index);
    const TFileViewInfoList& list_;
    bool setting_ = false;
};
