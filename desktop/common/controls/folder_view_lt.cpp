/*
 * Keeps a lazily filled folder tree in step with the disk and the mount table. Children are read
 * one level at a time: CanExpand and Change both lead to FillChildren when a node is marked as
 * having children but holds none yet. Rebuild discards the whole tree and refills the top level,
 * so no node pointer outlives it. SetPath works the other way, from a path to a node, with
 * FindNode expanding downwards from the closest top place. Change keeps current_ and previous_ so
 * that a folder that cannot be opened hands the selection back, and the flags loading_,
 * rebuilding_, filling_ and reselecting_ keep these steps from setting each other off.
 */
#include "desktop/common/controls/folder_view_lt.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "desktop/common/controls/folder_places.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

// Travels as a plain int, because the header declares AddPlace without knowing this enum.
// kIconNetwork does more than choose a picture: AddPlace then leaves the disk alone.
enum Icon { kIconDesktop, kIconFolder, kIconHome, kIconDrive, kIconMedia, kIconNetwork };

// Only the plain folder has a separate open picture; for the other kinds the flag makes no
// difference.
QIcon IconOf(int icon, bool open) {
    QStyle* s = QApplication::style();
    switch (icon) {
        case kIconDesktop:
            return s->standardIcon(QStyle::SP_DesktopIcon);
        case kIconHome:
            return s->standardIcon(QStyle::SP_DirHomeIcon);
        case kIconDrive:
            return s->standardIcon(QStyle::SP_DriveHDIcon);
        case kIconMedia:
            return s->standardIcon(QStyle::SP_DriveFDIcon);
        case kIconNetwork:
            return s->standardIcon(QStyle::SP_DriveNetIcon);
        default:
            return s->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon);
    }
}

// The folder without its trailing separators ("/" stays "/").
std::string Bare(std::string folder) {
    // In CP932 the second byte of a two-byte character can be 0x5C, the code of the backslash.
    // CharPrev tells whether the last byte is a character of its own; without that test a name
    // ending in such a character would lose half of it.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') &&
           platform::text::CharPrev(folder, folder.size()) == folder.size() - 1)
        folder.pop_back();
    return folder;
}

// An absolute folder without "." and ".." names, so that it can be found by walking
// the tree from its top places; ".." never climbs above the root. A leading "//" of a
// network path stays.
std::string WithoutDotNames(const std::string& folder) {
    // Relative and empty paths go back unchanged, as there is no root to resolve them against.
    if (folder.empty() || folder[0] != '/') return folder;
    std::vector<std::string> names;
    size_t start = 0;
    // Splits at each "/" and keeps a stack of names: "/a/../b/./c" pushes a, drops it at "..",
    // then keeps b and c, giving "/b/c". Empty names from doubled or trailing slashes are skipped.
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        const std::string name = folder.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    // Each name brings its own "/", so one extra in front is enough to restore "//srv/share".
    std::string result = folder.size() >= 2 && folder[1] == '/' ? "/" : "";
    for (const std::string& name : names) result += "/" + name;
    // When no name is left, as for "/..", the result is the root and not an empty string.
    return result.size() > 1 ? result : std::string("/");
}

// The last name of a path, extension included.
std::string LastName(const std::string& path) {
    const platform::files::PathParts parts = platform::files::SplitPath(path);
    return parts.name + parts.extension;
}

// Expects a bare folder; the root is handled apart so that its children read "/usr" and not
// "//usr".
std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The sub-folders of the folder, hidden ones included, in name order without regard to
// letter case; false when the folder cannot be opened.
bool ListFolders(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    std::error_code ec;
    // With skip_permission_denied a folder without read access gives an empty listing, not an
    // error. Other failures, such as a folder that is gone, set the error code.
    fs::directory_iterator it(platform::files::NativePath(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        // Has its own error code so that one entry whose type cannot be read, such as a dangling
        // link, is skipped without ending the listing. Links to folders count as folders.
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        names.push_back(platform::text::Utf8ToCp932(it->path().filename().string()));
    }
    // The second comparison settles names that differ only in case, so the order does not depend
    // on how the disk returns them: "Docs" comes before "docs".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = platform::text::ToUpperAscii(a), ub = platform::text::ToUpperAscii(b);
        return ua != ub ? ua < ub : a < b;
    });
    return true;
}

// Stops at the first sub-folder found. An unreadable folder answers false, so its node shows no
// expander; selecting it still reaches the CanOpen test in Change.
bool HasSubFolders(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(platform::files::NativePath(folder), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) return true;
    }
    return false;
}

// Leaves out skip_permission_denied, unlike the two functions above: here a folder without read
// access has to count as one that cannot be opened.
bool CanOpen(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(platform::files::NativePath(folder), ec);
    return !ec;
}

// The removable mounts (the drive letters from D: on), as folder paths.
std::vector<std::string> MediaFolders() {
    std::vector<std::string> folders;
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        const std::string folder = platform::files::DriveLetterFolder(letter);
        // The first letter without a folder ends the search, so letters after a gap are not asked.
        if (folder.empty()) break;
        folders.push_back(Bare(folder));
    }
    return folders;
}

// Compares whole names: "/a/bc" does not lie in "/a/b", because the character after the prefix is
// "c" and not "/". Both arguments must be bare. The root needs its own test since it already ends
// with the separator.
bool StartsWithFolder(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

// A node with the folder it stands for.
class TFolderViewLT::Node : public vcl::TTreeNode {
public:
    std::string folder;    // bare; empty for the root and the network place
    bool place = false;    // a top place (below the root or the network place): never renamed
    bool network = false;  // the network place
};

// MountTable is set before the body runs because Rebuild already reads it. Listeners cannot be
// attached yet, and loading_ keeps Change from announcing the first selection.
TFolderViewLT::TFolderViewLT(QWidget* Parent) : vcl::TTreeView(Parent), MountTable(SystemMountTable) {
    form_ = vcl::GetParentForm(Parent);
    if (form_) {
        savedKeyPreview_ = form_->KeyPreview;
        savedKeyDown_ = form_->OnKeyDown;
        // The form's earlier handler runs first and receives the key by reference, so it can clear
        // the key and thereby stop the refresh. The lambda holds this, which is why the destructor
        // has to take it off the form again.
        form_->OnKeyDown = [this, saved = savedKeyDown_](QWidget* sender, vcl::WORD& key, vcl::TShiftState shift) {
            if (saved) saved(sender, key, shift);
            if (f5Refresh_ && key == vcl::VK_F5) Refresh();
        };
    }
    resize(200, 200);
    SetReadOnly(true);
    SetShowRoot(false);
    loading_ = true;
    Rebuild();
    loading_ = false;
}

TFolderViewLT::~TFolderViewLT() {
    // form_ is a QPointer, so a form that has already gone is left alone.
    if (form_) {
        form_->KeyPreview = savedKeyPreview_;
        form_->OnKeyDown = savedKeyDown_;
    }
    current_ = previous_ = nullptr;
}

// The static_casts to Node throughout this class rely on the tree making its nodes here.
vcl::TTreeNode* TFolderViewLT::CreateNode() {
    return new Node;
}

// The checked cast makes this usable with a null pointer or a node of another kind; both give an
// empty string.
std::string TFolderViewLT::NodeFolder(const vcl::TTreeNode* N) {
    const auto* node = dynamic_cast<const Node*>(N);
    return node ? node->folder : std::string();
}

// KeyPreview lets the form see F5 before the focused control does. Switching off restores the
// value the form had when the tree was made, not simply false.
void TFolderViewLT::SetF5Refresh(bool Value) {
    f5Refresh_ = Value;
    if (form_) form_->KeyPreview = Value ? true : savedKeyPreview_;
}

vcl::TTreeNode* TFolderViewLT::AddPlace(vcl::TTreeNode* Parent, const std::string& Text, const std::string& Folder,
                                        int Icon) {
    auto* node = static_cast<Node*>(AddChild(Parent, Text));
    node->folder = Folder;
    // True just for the direct children of the root. Places below the network place are marked by
    // FillChildren, since their parent is not the root.
    node->place = Parent && !Parent->Parent();
    node->SetIcons(IconOf(Icon, false), IconOf(Icon, true));
    // A network place is not asked before it is opened: its server may not answer.
    node->SetHasChildren(Folder.empty() || Icon == kIconNetwork || HasSubFolders(Folder));
    return node;
}

// Selects the root quietly, so OnChangePath does not fire; a caller that wants its old path back
// must save it first and call SetPath afterwards.
void TFolderViewLT::Rebuild() {
    rebuilding_ = true;
    // SetPath and Refresh raise buildDepth_ and suspend painting themselves, so only an outermost
    // rebuild does it here.
    const bool suspend = buildDepth_ == 0;
    if (suspend) BeginUpdate();
    // ClearNodes frees the nodes these two point to.
    current_ = previous_ = nullptr;
    ClearNodes();
    vcl::TTreeNode* root = AddPlace(nullptr, "デスクトップ", {}, kIconDesktop);
    SelectQuietly(root);
    FillChildren(root);
    root->Expand(false);
    if (suspend) EndUpdate();
    rebuilding_ = false;
}

// Handles three kinds of node: the root gets the top places, the network place is left as it is,
// and a folder gets its sub-folders. Existing children are not removed, so it must be called only
// for a node that has none.
void TFolderViewLT::FillChildren(vcl::TTreeNode* N) {
    // Adding nodes can lead back here through CanExpand or Change. Each way out has to reset the
    // flag, or no node would be filled again.
    if (filling_) return;
    filling_ = true;
    auto* node = static_cast<Node*>(N);
    std::vector<std::string> names;
    if (!node->Parent()) {
        struct Place {
            std::string text, folder;
            int icon;
        };
        // The order here is the order shown. It also settles ties in FindNode: of two places with
        // the same folder, the earlier one is used.
        std::vector<Place> places;
        const char* homeEnv = std::getenv("HOME");
        if (homeEnv && *homeEnv) places.push_back({"ホーム", Bare(platform::text::Utf8ToCp932(homeEnv)), kIconHome});
        const std::string documents = Bare(GetPersonalFolder());
        if (!documents.empty() && DirectoryExistsEx(documents))
            places.push_back({LastName(documents), documents, kIconFolder});
        const std::string desktop = Bare(GetSpecialFolder(kFolderDesktop));
        if (!desktop.empty() && DirectoryExistsEx(desktop))
            places.push_back({LastName(desktop), desktop, kIconFolder});
        places.push_back({"/", "/", kIconDrive});
        // Kept apart so that a removable medium that also stands in the mount table is not listed
        // a second time as a volume.
        const std::vector<std::string> media = MediaFolders();
        for (const std::string& folder : media) places.push_back({LastName(folder), folder, kIconMedia});
        const TMountedPlaces mounted = MountedPlaces(MountTable ? MountTable() : std::string());
        for (const TFolderPlace& volume : mounted.Volumes)
            if (std::find(media.begin(), media.end(), volume.Folder) == media.end())
                places.push_back({volume.Text, volume.Folder, kIconDrive});
        // Remembered for IsVirtualSelection, and renewed together with the places so that both
        // reflect the same mount table.
        shortcutFolders_ = mounted.ShortcutFolders;
        BeginUpdate();
        for (const Place& p : places) AddPlace(node, p.text, p.folder, p.icon);
        // The network place lists what is mounted; without a network mount it would be
        // a place that never opens.
        if (showFolder_ != TFVShowFolder::fvMyComputer && !mounted.Network.empty()) {
            auto* network = static_cast<Node*>(AddPlace(node, "ネットワーク", {}, kIconNetwork));
            network->network = true;
            // AddPlace sets the place flag only directly below the root, so it is set by hand
            // here; without it Edit would allow a mount point to be renamed.
            for (const TFolderPlace& place : mounted.Network)
                static_cast<Node*>(AddPlace(network, place.Text, place.Folder, kIconNetwork))->place = true;
        }
        EndUpdate();
        node->SetHasChildren(node->Count() > 0);
        filling_ = false;
        return;
    }
    if (node->folder.empty()) {
        // The network place: its places came with the rebuild.
        filling_ = false;
        return;
    }
    if (!ListFolders(node->folder, names)) {
        // Reset before the callback and the reselection, because either may need to fill another
        // node. The node stays marked as having children, so a later try reads the disk again.
        filling_ = false;
        if (OnNoFD) OnNoFD(this, GetPath());
        SelectQuietly(previous_);
        return;
    }
    BeginUpdate();
    {
        // The slow part is AddPlace, which opens each sub-folder to decide on its expander.
        BeginWaitCursor();
        for (const std::string& name : names) {
            const std::string folder = Join(node->folder, name);
            // A folder removed since the listing, or a name that did not survive the conversion to
            // CP932, would lead nowhere and is left out.
            if (!DirectoryExistsEx(folder)) continue;
            AddPlace(node, name, folder, kIconFolder);
        }
        EndWaitCursor();
    }
    EndUpdate();
    // Takes away the expander when the listing brought nothing.
    if (node->Count() == 0) node->SetHasChildren(false);
    filling_ = false;
}

bool TFolderViewLT::CanExpand(vcl::TTreeNode* N) {
    // Marked as having children but holding none means not read yet. Filling comes before the base
    // class decides, so that it sees the real children.
    if (N->HasChildren() && N->Count() == 0) FillChildren(N);
    return vcl::TTreeView::CanExpand(N);
}

// Moves the selection without OnChange or OnChangePath and without touching previous_. The flag's
// former value is restored, not cleared, so that a nested call does not end the quiet of an outer
// one.
void TFolderViewLT::SelectQuietly(vcl::TTreeNode* N) {
    const bool was = reselecting_;
    reselecting_ = true;
    SetSelected(N);
    reselecting_ = was;
}

// Reads or tests the folder before announcing it, so listeners hear only of selections that held.
// A folder not yet read goes through FillChildren, which handles its own failure; one already
// read, or without sub-folders, is tested with CanOpen.
void TFolderViewLT::Change(vcl::TTreeNode* N) {
    if (reselecting_) {
        current_ = N;
        if (pathLabel_) pathLabel_->SetCaption(GetPath());
        return;
    }
    previous_ = current_;
    current_ = N;
    if (N) {
        auto* node = static_cast<Node*>(N);
        if (node->HasChildren() && node->Count() == 0 && node->Parent()) {
            FillChildren(node);
        } else if (node->Parent() && !node->folder.empty() && !CanOpen(node->folder)) {
            // The place cannot be opened (a medium gone, no access): back to the one
            // before, and the node can be tried again later.
            if (previous_ && previous_ != node && (previous_->Parent() == node)) previous_ = GetFirstNode();
            // DeleteChildren below frees everything under the node. If the selection came from
            // there, say from "/a/b/c" when "/a/b" fails, going back would use a freed node, so
            // the root takes its place.
            for (vcl::TTreeNode* p = previous_; p; p = p->Parent())
                if (p == node) previous_ = GetFirstNode();
            node->DeleteChildren();
            // Called while the failed node is still selected, so that GetPath names the folder
            // that could not be opened.
            if (OnNoFD) OnNoFD(this, GetPath());
            // Puts the node back into the not-yet-read state: the next selection or expansion goes
            // to FillChildren.
            node->SetHasChildren(true);
            SelectQuietly(previous_);
            if (pathLabel_) pathLabel_->SetCaption(GetPath());
            return;
        }
    }
    // current_ differs from N when FillChildren failed and went back to the previous node; that
    // selection is not announced.
    if (!loading_ && !rebuilding_ && current_ == N) {
        vcl::TTreeView::Change(N);
        if (OnChangePath) OnChangePath(this, GetPath());
    }
    if (pathLabel_) pathLabel_->SetCaption(GetPath());
}

// Clears the pointers that would dangle, then tells the listener while the node still exists; the
// base class comes last.
void TFolderViewLT::Delete(vcl::TTreeNode* N) {
    if (N == current_) current_ = nullptr;
    if (N == previous_) previous_ = nullptr;
    if (OnDeleting) OnDeleting(this, N);
    vcl::TTreeView::Delete(N);
}

std::string TFolderViewLT::GetPath() {
    vcl::TTreeNode* selected = Selected();
    if (!selected) return {};
    const auto* node = static_cast<Node*>(selected);
    std::string path = node->folder;
    if (path.empty()) {
        // The root and the network place: their names; the root the desktop's folder
        // when it counts as one.
        path = !node->Parent() && DeskTopSelect ? Bare(GetSpecialFolder(kFolderDesktop)) : node->Text();
    }
    // Names get the separator too, so the network place reads "ネットワーク/", which is no usable path;
    // IsVirtualSelection tells such cases apart.
    return IncludeTrailingDelimiter(path);
}

bool TFolderViewLT::IsVirtualSelection() const {
    const auto* node = static_cast<Node*>(Selected());
    if (!node || !node->Parent() || node->folder.empty()) return true;
    for (const std::string& shortcuts : shortcutFolders_)
        if (StartsWithFolder(node->folder, shortcuts)) return true;
    return false;
}

unsigned TFolderViewLT::CloudState() {
    return static_cast<unsigned>(GetCloudFolderState(GetPath()));
}

// Expects a bare absolute path without dot names. With places "/" and "/home/u", the path
// "/home/u/x/y" starts at "/home/u" and then needs two steps, x and y. The folders on the way are
// read and expanded.
vcl::TTreeNode* TFolderViewLT::FindNode(const std::string& Folder) {
    vcl::TTreeNode* root = GetFirstNode();
    if (!root) return nullptr;
    root->Expand(false);
    // The top place that holds the path most closely, then its folders one by one.
    Node* best = nullptr;
    auto consider = [&](vcl::TTreeNode* parent) {
        for (int i = 0; i < parent->Count(); ++i) {
            auto* place = static_cast<Node*>(parent->Item(i));
            // The network place has an empty folder, which would pass as a prefix of any absolute
            // path.
            if (place->network) continue;
            if (StartsWithFolder(Folder, place->folder) && (!best || place->folder.size() > best->folder.size()))
                best = place;
        }
    };
    // Network mounts stand one level deeper than the other places, so both levels compete for the
    // longest match.
    consider(root);
    for (int i = 0; i < root->Count(); ++i)
        if (static_cast<Node*>(root->Item(i))->network) consider(root->Item(i));
    if (!best) return nullptr;
    Node* node = best;
    while (node->folder != Folder) {
        // Expanding is what reads the children, through CanExpand.
        node->Expand(false);
        Node* next = nullptr;
        for (int i = 0; i < node->Count(); ++i) {
            auto* child = static_cast<Node*>(node->Item(i));
            if (StartsWithFolder(Folder, child->folder)) {
                next = child;
                break;
            }
        }
        // Happens when the folder was created after its parent was read; SetPath answers with a
        // rebuild and a second search.
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

void TFolderViewLT::SetPath(const std::string& Path) {
    ++buildDepth_;
    const bool suspend = buildDepth_ == 1;
    if (suspend) BeginUpdate();
    // FindNode compares text, so the path must first take the form the nodes hold: drive letter
    // resolved, no trailing separator, no dot names.
    const std::string folder = WithoutDotNames(Bare(platform::files::ResolveDriveLetter(Path)));
    // Judged by the path as given, before it is resolved: a doubled separator in front, of either
    // kind, marks a network path.
    const bool network = Path.size() >= 2 && (Path[0] == '\\' || Path[0] == '/') && Path[1] == Path[0];
    if (folder.empty() || !DirectoryExistsEx(folder) || (showFolder_ == TFVShowFolder::fvMyComputer && network)) {
        if (OnErrPath) OnErrPath(this, Path);
    } else {
        vcl::TTreeNode* node = FindNode(folder);
        if (!node) {
            Rebuild();
            node = FindNode(folder);
        }
        if (node) {
            // Not a quiet selection: it passes through Change, which reads the folder and fires
            // OnChangePath.
            SetSelected(node);
            scrollToItem(node);
        }
    }
    if (suspend) EndUpdate();
    --buildDepth_;
}

void TFolderViewLT::Refresh() {
    BeginWaitCursor();
    // Taken first, since the rebuild frees the selected node.
    const std::string path = GetPath();
    BeginUpdate();
    ++buildDepth_;
    Rebuild();
    if (!path.empty()) SetPath(path);
    --buildDepth_;
    EndUpdate();
    EndWaitCursor();
}

void TFolderViewLT::SetShowFolder(TFVShowFolder Value) {
    if (Value == showFolder_) return;
    // The root and the places without a folder stay selected by the rebuild itself.
    const std::string path = IsVirtualSelection() ? std::string() : GetPath();
    // Must be set before the rebuild, because FillChildren reads it to decide on the network
    // place.
    showFolder_ = Value;
    Rebuild();
    if (!path.empty()) SetPath(path);
}

// Renames the folder on disk first and changes the node only when that worked; otherwise the text
// returns to the name on disk.
void TFolderViewLT::Edit(vcl::TTreeNode* N, std::string& S) {
    auto* node = static_cast<Node*>(N);
    // The root and the places stand for fixed folders or mount points, so only folders below them
    // can be renamed.
    if (!node->Parent() || !node->Parent()->Parent() || node->place) return;
    const std::string parent = platform::files::SplitPath(node->folder).folder;
    const std::string name = S.substr(0, 260);
    const std::string target = Join(Bare(parent), name);
    std::error_code ec;
    // A "/" in the name would move the folder elsewhere instead of renaming it.
    if (!name.empty() && name.find('/') == std::string::npos)
        fs::rename(platform::files::NativePath(node->folder), platform::files::NativePath(target), ec);
    else
        ec = std::make_error_code(std::errc::invalid_argument);
    // The text is set from code here, so the tree's signals are held back until the function ends.
    QSignalBlocker block(this);
    if (ec) {
        node->SetText(LastName(node->folder));
    } else {
        node->folder = target;
        node->SetText(name);
        // The children still hold paths with the old name, such as "/a/b/c" after b became x. They
        // are dropped and read again when needed.
        node->DeleteChildren();
        node->SetHasChildren(HasSubFolders(target));
    }
}
