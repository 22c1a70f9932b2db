// The common controls of the form layer: page control and tab sheets, tree view and its
// nodes, status bar, progress bar and timer. Texts are CP932.
#pragma once

#include <QIcon>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"

namespace platform::vcl {

class TTabSheet;

enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };

class TPageControl : public QTabWidget {
public:
    explicit TPageControl(QWidget* Parent);
    int PageCount() const { return count(); }
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int Value) { setCurrentIndex(Value); }
    TTabStyle TabStyle() const { return style_; }
    void SetTabStyle(TTabStyle Value);
    std::function<void(QWidget* Sender)> OnChange;

private:
    TTabStyle style_ = TTabStyle::tsTabs;
};

class TTabSheet : public QWidget {
public:
    // Adds itself as the last page of the control.
    TTabSheet(TPageControl* PageControl, const std::string& Caption);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    bool TabVisible() const;
    void SetTabVisible(bool Value);
    int PageIndex() const;
    TPageControl* PageControl() const { return pageControl_; }

private:
    TPageControl* pageControl_;
    std::string caption_;
};

class TTreeView;

class TTreeNode : public QTreeWidgetItem {
public:
    TTreeNode() = default;
    std::string Text() const;
    void SetText(const std::string& Value);
    // Shows the expand button even without children, for children filled on demand.
    bool HasChildren() const;
    void SetHasChildren(bool Value);
    TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
    int Count() const { return childCount(); }
    TTreeNode* Item(int Index) const { return static_cast<TTreeNode*>(child(Index)); }
    TTreeNode* GetFirstChild() const { return Count() ? Item(0) : nullptr; }
    int Level() const;
    int Index() const;
    bool Expanded() const { return isExpanded(); }
    // Expands through the tree's CanExpand (which may fill the children first).
    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    bool Selected() const { return isSelected(); }
    // The next node in display order (depth first), expanded or not.
    TTreeNode* GetNext() const;
    // The icon shown normally and the one while selected.
    void SetIcons(const QIcon& Normal, const QIcon& Open);
    void DeleteChildren();
    TTreeView* TreeView() const;

    void* Data = nullptr;

private:
    QIcon normal_, open_;
    friend class TTreeView;
};

class TTreeView : public QTreeWidget {
public:
    explicit TTreeView(QWidget* Parent);
    ~TTreeView() override;

    // A new node, the last child of Parent (a top node without a parent).
    TTreeNode* AddChild(TTreeNode* Parent, const std::string& Text);
    TTreeNode* GetFirstNode() const;
    int NodeCount() const;
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* Node);
    // Deletes the node and its children, firing the deletion handler for each.
    void DeleteNode(TTreeNode* Node);
    void ClearNodes();
    void BeginUpdate();
    void EndUpdate();
    void FullCollapse();

    void SetReadOnly(bool Value);
    bool ReadOnly() const { return readOnly_; }
    void SetShowRoot(bool Value) { setRootIsDecorated(Value); }

    std::function<void(QWidget* Sender, TTreeNode* Node)> OnChange;
    std::function<void(QWidget* Sender, TTreeNode* Node, bool& AllowExpansion)> OnExpanding;
    std::function<void(QWidget* Sender, TTreeNode* Node)> OnDeletion;
    std::function<void(QWidget* Sender, TTreeNode* Node, std::string& S)> OnEdited;

protected:
    // A descendant that keeps its own data per node makes its own nodes.
    virtual TTreeNode* CreateNode();
    virtual void Change(TTreeNode* Node);
    virtual bool CanExpand(TTreeNode* Node);
    virtual void Delete(TTreeNode* Node);
    virtual void Edit(TTreeNode* Node, std::string& S);
    friend class TTreeNode;

private:
    void DeleteItems(TTreeNode* Node);
    void UpdateIcons(TTreeNode* Previous, TTreeNode* Current);
    bool readOnly_ = true;
    int updateDepth_ = 0;
    bool expanding_ = false;
    bool deleting_ = false;
};

class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* Parent);
    bool SimplePanel = true;
    std::string SimpleText() const { return text_; }
    void SetSimpleText(const std::string& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::string text_;
};

class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* Parent);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetMin(int Value) { setMinimum(Value); }
    void SetMax(int Value) { setMaximum(Value); }
    int Position() const { return value(); }
    void SetPosition(int Value) { setValue(std::clamp(Value, minimum(), maximum())); }
    int Step = 10;
    void StepBy(int Delta) { SetPosition(Position() + Delta); }
    void StepIt() { StepBy(Step); }
};

class TTimer : public QObject {
public:
    explicit TTimer(QObject* Owner);
    int Interval() const { return interval_; }
    void SetInterval(int Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    std::function<void(QObject* Sender)> OnTimer;

private:
    void Update();
    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};

}  // namespace platform::vcl
