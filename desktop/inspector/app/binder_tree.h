// The binder tree of the main window's left pane: the construction at the root, below it
// the management folders with their binders or the binders alone, each binder with its
// document count, its number of flagged documents and its management folder.
// BuildBinderTreeNodes makes the tree as plain nodes; TfrmBinderTree shows them in a
// four-column tree view and keeps the flagged counts current through its state
// observer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TConstructionFolder;
class TCustomBinder;
class TCustomEntity;
class TInspectData;
class TInspectStateObserver;
class TPovDocument;

// Images of the nodes: 0 binder, 1 construction, 2 folder, 3 open folder, 4 selected
// binder.
struct TBinderTreeNode {
    TCustomEntity* Data = nullptr;
    std::string Caption;
    std::string DocumentCount;
    std::string FlaggedCount;
    std::string Folder;
    int Image = 0;
    int SelectedImage = 0;
    std::vector<TBinderTreeNode> Children;
};

// The top-level binders in list order.
using TBinders = std::vector<TCustomBinder*>;

// The root node. Title: the root's caption when the construction has no name.
TBinderTreeNode BuildBinderTreeNodes(TConstructionFolder& Construction, const TBinders& Binders,
                                     bool ShowFolders, const std::string& Title);

class TGradatePanel;

// The columns of the tree.
enum TBinderTreeColumn { colBinderName = 0, colDocumentCount = 1, colUnSuitCount = 2, colFolder = 3 };

class TfrmBinderTree : public platform::vcl::TForm {
public:
    // Deliverable: the one the tree shows, whose state subject the observer is attached
    // to (none: nothing is shown until SetDeliverable).
    explicit TfrmBinderTree(QWidget* Owner = nullptr, TInspectData* Deliverable = nullptr);
    ~TfrmBinderTree() override;

    // The deliverable built from now on (the main window's fresh one after a
    // construction switch); AttachStateObserver follows it to its state subject.
    void SetDeliverable(TInspectData& Deliverable);
    // From the deliverable; an empty tree without one.
    void Build(bool ShowFolders);
    TCustomEntity* SelectedEntity() const;
    // The construction folder focuses the root.
    void FocusEntity(TCustomEntity* Entity);
    QStandardItem* FindNode(const TCustomEntity* Entity) const;
    // Registers the state observer with the deliverable's state subject.
    void AttachStateObserver();

    std::function<void(QObject* Sender, TCustomEntity* Entity)> OnBinderSelect;
    // The pane width that shows every visible column whole: the longest name at its
    // depth, the counts under their captions.
    int ContentsWidth() const;

    TGradatePanel* pnlTitle = nullptr;
    QTreeView* trlBinders = nullptr;
    QStandardItemModel* Model = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void StateChanged(TPovDocument* Document);
    // The name column at least its designed width, wider by what the pane has to spare.
    void FitNameColumn();
    // A column at least its designed width, as wide as its caption and its cells.
    int ColumnNeed(int Column) const;
    static constexpr int kNameWidth = 154;

    TInspectData* deliverable_;
    std::unique_ptr<TInspectStateObserver> observer_;
};
