// TfrmInspectHistory, "検査履歴": the documents that carry an inspection state, with
// their state, binder and first comment line, filtered by state. It refreshes itself
// whenever a state changes (its observer on the deliverable's state subject),
// jumps to a document on double-click, writes the list as CSV and prints it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QTreeWidget;
class TCustomEntity;
class TCustomElement;
class TExtRegistry;
class TInspectData;
class TInspectStateObserver;
class TPovDocument;
class TPovDocumentList;
namespace platform::vcl {
class TButton;
}
class QButtonGroup;

// One row of the history as the list shows it.
struct THistoryRow {
    TPovDocument* Document = nullptr;
    int State = 0;
    std::string Name;
    std::string FolderPath;  // the binder's management folder below the root
    std::string BinderPath;  // the binder's full path
    std::string FirstComment;
};

THistoryRow HistoryRowOf(const TPovDocument& Document);
// The documents of the list that pass the filter (0 all, 1 検査済, 2 指摘あり), in order.
std::vector<THistoryRow> InspectHistoryRows(const TPovDocumentList& Documents, int Filter);

class TfrmInspectHistory : public platform::vcl::TForm {
public:
    // The history of the deliverable's inspection-state list; the deliverable outlives
    // the form.
    TfrmInspectHistory(QWidget* Owner, TInspectData& Deliverable);
    ~TfrmInspectHistory() override;

    // Published handlers.
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void FormClose();
    void sbtCloseClick();
    void sbtCSVClick();
    void sbtPrintClick();
    void rgrModeClick();
    void lvwHistoryDblClick();

    void Refresh();
    int Filter() const;
    void SetFilter(int Value);

    std::function<void(platform::vcl::TForm* Form)> OnCloseForm;
    std::function<void(platform::vcl::TForm* Form, TCustomEntity* Entity, const TCustomElement* Element)> OnJump;

    QTreeWidget* lvwHistory = nullptr;
    platform::vcl::TButton* sbtPrint = nullptr;
    platform::vcl::TButton* sbtCSV = nullptr;
    QButtonGroup* rgrMode = nullptr;
    int RefreshCount = 0;  // for tests: refreshes since creation

private:
    void StateChanged(TPovDocument* Document);

    TInspectData& deliverable_;
    std::unique_ptr<TInspectStateObserver> observer_;
    std::unique_ptr<TExtRegistry> registry_;
};
