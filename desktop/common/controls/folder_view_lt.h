// TFolderViewLT: a tree of the file system's places that fills itself as it is opened
// and reports the selected folder as a path ending with "/". The root stands for the
// desktop; below it the user's home, documents and desktop folders, the file system's
// root "/", the mounted removable media and volumes, each with its folders (hidden ones
// too), and, unless ShowFolder is fvMyComputer, the network place with the network
// mounts and the desktop's GVfs places of the mount table (shown when there are any).
// Places that cannot be opened report through OnNoFD, paths that cannot be shown
// through OnErrPath; the tree shows no message of its own.
#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

enum class TFVShowFolder { fvNormal, fvMyComputer, fvAll };

using TFVChangePathEvent = std::function<void(QWidget* Sender, const std::string& Path)>;
using TFVErrPathEvent = std::function<void(QWidget* Sender, const std::string& Path)>;
using TFVNoFDEvent = std::function<void(QWidget* Sender, const std::string& Path)>;

class TFolderViewLT : public vcl::TTreeView {
public:
    explicit TFolderViewLT(QWidget* Parent);
    ~TFolderViewLT() override;

    // Builds the tree from the root.
    void Rebuild();
    // Rebuilds and selects the same path again.
    void Refresh();
    // The selected place as a path ending with "/"; empty when nothing is selected.
    std::string GetPath();
    // Selects the folder of the path; OnErrPath when it cannot be shown.
    void SetPath(const std::string& Path);
    // True when the selection is no plain file-system folder: nothing, the root, the
    // network place, or a place below the desktop's network shortcuts (GVfs).
    bool IsVirtualSelection() const;
    unsigned CloudState();

    TFVShowFolder ShowFolder() const { return showFolder_; }
    void SetShowFolder(TFVShowFolder Value);
    bool F5Refresh() const { return f5Refresh_; }
    void SetF5Refresh(bool Value);
    bool DeskTopSelect = false;
    // A label whose caption always shows the selected path (forgotten when it goes).
    vcl::TLabel* PathLabel() const { return pathLabel_; }
    void SetPathLabel(vcl::TLabel* Label) { pathLabel_ = Label; }

    // OnChange (Sender, Node) of the tree view fires when the selection changed.
    std::function<void(QWidget* Sender, vcl::TTreeNode* Node)> OnDeleting;
    TFVChangePathEvent OnChangePath;
    TFVErrPathEvent OnErrPath;
    TFVNoFDEvent OnNoFD;

    // The folder of a node (empty for the root and other places without a folder).
    static std::string NodeFolder(const vcl::TTreeNode* Node);

    // The mount table's text that the places come from at each rebuild (the system's).
    std::function<std::string()> MountTable;

protected:
    vcl::TTreeNode* CreateNode() override;
    void Change(vcl::TTreeNode* Node) override;
    bool CanExpand(vcl::TTreeNode* Node) override;
    void Delete(vcl::TTreeNode* Node) override;
    void Edit(vcl::TTreeNode* Node, std::string& S) override;

private:
    class Node;
    void FillChildren(vcl::TTreeNode* Node);
    vcl::TTreeNode* AddPlace(vcl::TTreeNode* Parent, const std::string& Text, const std::string& Folder, int Icon);
    vcl::TTreeNode* FindNode(const std::string& Folder);
    void SelectQuietly(vcl::TTreeNode* Node);

    TFVShowFolder showFolder_ = TFVShowFolder::fvNormal;
    bool f5Refresh_ = false;
    QPointer<vcl::TLabel> pathLabel_;
    QPointer<vcl::TForm> form_;
    bool savedKeyPreview_ = false;
    vcl::TKeyEvent savedKeyDown_;
    vcl::TTreeNode* current_ = nullptr;
    vcl::TTreeNode* previous_ = nullptr;
    int buildDepth_ = 0;
    bool loading_ = false;
    bool rebuilding_ = false;
    bool filling_ = false;
    bool reselecting_ = false;
    std::vector<std::string> shortcutFolders_;
};
