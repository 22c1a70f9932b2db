/*
 * Builds a tree of settings with one section per standard code, replaces its Reference keys by
 * copies of the sections they name, and answers lookups against that tree. LoadFromLines and
 * EntInfo both lead to ResolveTreeReferences, which walks the tree parents first and copies
 * through a snapshot. The lookups for the current standard take its code from CurrentEntType at
 * the time of the call, so their answers change with it. The dependent-info classes read the tree
 * through EntInfo; TBaseInfo also mirrors its values into the host's settings tree once
 * SetHostSettings has supplied one.
 */
#include "desktop/photocheck/ent_info.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "desktop/common/files/csv_list.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/photo_folders.h"

void PutKeyValue(vcl::TStrings& Keys, const std::string& Name, const std::string& Value) {
    const std::string line = Name + "=" + Value;
    const int i = Keys.IndexOfName(Name);
    if (i >= 0)
        Keys.Put(i, line);
    else
        Keys.Add(line);
}

// ---- References ----

namespace {

// A copied tree can only grow so far; a chain of references that keeps copying beyond
// this many nodes is cut off (the rest stays as read).
constexpr int kMaxCopiedNodes = 1000000;

// Holds its own copies of name and keys, so writing to the destination cannot alter what is still
// waiting to be copied.
struct SnapshotNode {
    int parent;    // index in the snapshot, -1 for the top
    int position;  // child position below the parent
    std::string name;
    std::vector<std::string> lines;
};

// The subtree in pre-order, taken before anything is written, so that a source that
// lies below its destination is copied as it was.
std::vector<SnapshotNode> Snapshot(TTreeIniItem* Source) {
    std::vector<SnapshotNode> out;
    std::vector<std::pair<TTreeIniItem*, int>> stack{{Source, -1}};
    std::vector<int> positions{0};
    while (!stack.empty()) {
        // Taken by value, because pop_back destroys the top element. The two stacks run in step: a
        // push or pop on one needs the same on the other.
        auto [node, parent] = stack.back();
        const int position = positions.back();
        stack.pop_back();
        positions.pop_back();
        SnapshotNode snap{parent, position, node->Name, {}};
        for (int i = 0; i < node->Lines.GetCount(); ++i) snap.lines.push_back(node->Lines.Get(i));
        out.push_back(std::move(snap));
        const int self = static_cast<int>(out.size()) - 1;
        // Pushed last to first so that the first child comes off first. A parent always gets a
        // lower index than its children, which is why CopySubtree finds targets[s.parent] already
        // filled.
        for (int i = node->GetCount() - 1; i >= 0; --i) {
            stack.emplace_back(node->GetChild(i), self);
            positions.push_back(i);
        }
    }
    return out;
}

// The destination takes the source's key list and name, each child of the source goes
// onto the destination's child at the same position (made when missing). The number of
// nodes written.
int CopySubtree(TTreeIniItem* Source, TTreeIniItem* Destination) {
    const std::vector<SnapshotNode> snapshot = Snapshot(Source);
    std::vector<TTreeIniItem*> targets(snapshot.size());
    for (std::size_t k = 0; k < snapshot.size(); ++k) {
        const SnapshotNode& s = snapshot[k];
        TTreeIniItem* target = s.parent < 0 ? Destination : targets[s.parent]->GetChild(s.position);
        targets[k] = target;
        target->Name = s.name;
        target->Lines.BeginUpdate();
        // This drops the destination's own keys, including a plain Reference being applied; a
        // Reference held by the source arrives with its lines.
        target->Lines.Clear();
        for (const std::string& line : s.lines) target->Lines.Add(line);
        target->Lines.EndUpdate();
    }
    return static_cast<int>(snapshot.size());
}

// True when Source is Node or one of its ancestors.
bool HoldsNode(const TTreeIniItem* Source, const TTreeIniItem* Node) {
    for (const TTreeIniItem* n = Node; n; n = n->Parent)
        if (n == Source) return true;
    return false;
}

// Where each copied section came from.
using CopySources = std::unordered_map<const TTreeIniItem*, const TTreeIniItem*>;

// Copying Source onto Node closes a cycle when Source holds Node, or holds a section
// already copied onto Node or a section above it: the copy would bring along the
// reference that led here, and resolving it again would copy once more, without end.
bool ClosesCycle(const TTreeIniItem* Source, const TTreeIniItem* Node, const CopySources& Copied) {
    // Example: D\B was copied from A\B and now holds Reference=A. Neither D\B nor D is A, but the
    // recorded source A\B lies below A, so the copy is refused.
    for (const TTreeIniItem* n = Node; n; n = n->Parent) {
        if (n == Source) return true;
        const auto it = Copied.find(n);
        if (it != Copied.end() && HoldsNode(Source, it->second)) return true;
    }
    return false;
}

}  // namespace

void TEntInfo::LoadFromLines(const vcl::TStrings& Lines) {
    TTreeIni::LoadFromLines(Lines);
    ResolveReferences(this);
}

void TEntInfo::ResolveReferences(TTreeIniItem* Node) {
    // With all rules off a plain reference is applied once, the node takes the source's name, and
    // a Reference key that came along with the copy is not followed.
    ResolveTreeReferences(*this, Node, {});
}

namespace {

bool Contains(const std::vector<const TTreeIniItem*>& Nodes, const TTreeIniItem* Node) {
    return std::find(Nodes.begin(), Nodes.end(), Node) != Nodes.end();
}

void MoveNamedChildrenToEnd(TTreeIni& Tree, TTreeIniItem* Node, const std::string& Names) {
    vcl::TStringList entries;
    SplitCsvLine(Names, entries);
    // Moving the names to the end one after another leaves them there in list order: children a,
    // b, c, d with the names b, a become a, c, d, b and then c, d, b, a.
    for (int i = 0; i < entries.GetCount(); ++i) {
        TTreeIniItem* child = Tree.FindPath(Node->GetPath() + "\\" + entries.Get(i));
        for (int k = 0; k < Node->GetCount(); ++k)
            if (Node->GetChild(k) == child) {
                Node->Items.Move(k, Node->GetCount() - 1);
                break;
            }
    }
}

}  // namespace

std::vector<TTreeIniItem*> ResolveTreeReferences(TTreeIni& Tree, TTreeIniItem* Node,
                                                 const TReferenceRules& Rules) {
    std::vector<TTreeIniItem*> cut;
    int copied = 0;
    CopySources sources;
    std::vector<TTreeIniItem*> stack{Node};
    // The limit is tested between copies, not within one, so the last copy may carry the count
    // past it.
    while (!stack.empty() && copied < kMaxCopiedNodes) {
        TTreeIniItem* node = stack.back();
        stack.pop_back();
        // The sources that this node's chain has copied so far: meeting one again
        // would copy for ever.
        std::vector<const TTreeIniItem*> chain{node};
        int at = node == &Tree ? -1 : node->Lines.IndexOfName("Reference");
        while (at >= 0 && copied < kMaxCopiedNodes) {
            const std::string value = node->Lines.GetValueFromIndex(at);
            if (value.empty()) break;
            if (value[0] == '"') {
                vcl::TStringList entries;
                SplitCsvLine(value, entries);
                std::vector<std::pair<TTreeIniItem*, TTreeIniItem*>> copies;
                bool cycle = false;
                // All pairs are collected and checked before the first copy, so a cycle in one
                // name leaves the other named children unwritten too. For
                // "C00001606",KbnTree,StdJpgProp the pairs are C00001606\KbnTree and
                // C00001606\StdJpgProp with the children of the same names here.
                for (int i = 1; i < entries.GetCount() && !cycle; ++i) {
                    TTreeIniItem* source = Tree.FindPath(entries.Get(0) + "\\" + entries.Get(i));
                    TTreeIniItem* target = Tree.FindPath(node->GetPath() + "\\" + entries.Get(i));
                    cycle = ClosesCycle(source, target, sources);
                    copies.emplace_back(source, target);
                }
                if (cycle) {
                    cut.push_back(node);
                    break;
                }
                for (auto& [source, target] : copies) {
                    copied += CopySubtree(source, target);
                    sources[target] = source;
                }
                // The key is removed only once the copies are made; a node that was cut keeps it.
                const int again = node->Lines.IndexOfName("Reference");
                if (again >= 0) node->Lines.Delete(again);
                break;
            }
            TTreeIniItem* source = Tree.FindPath(value);
            // The map remembers just the last source of a node, so longer loops need the chain as
            // well. With X referring to A, A to B and B to A, X copies A, then B, and meets A
            // again: the map knows only B by then, but the chain still lists A.
            if (ClosesCycle(source, node, sources) ||
                (Rules.FollowChains && Contains(chain, source))) {
                cut.push_back(node);
                break;
            }
            // Saved first, since CopySubtree overwrites the name.
            const std::string name = node->Name;
            copied += CopySubtree(source, node);
            if (Rules.KeepNames) node->Name = name;
            sources[node] = source;
            if (!Rules.FollowChains) break;
            chain.push_back(source);
            // The copy has replaced the key list, so the old index means nothing now; -1 ends the
            // loop.
            at = node->Lines.IndexOfName("Reference");
        }
        // Done after the references, because a copy can bring in both the OrderItems key and the
        // children it names.
        if (Rules.OrderItems && node != &Tree) {
            const int order = node->Lines.IndexOfName("OrderItems");
            if (order >= 0) {
                const std::string names = node->Lines.GetValueFromIndex(order);
                node->Lines.Delete(order);
                MoveNamedChildrenToEnd(Tree, node, names);
            }
        }
        // Children are stacked only now, so those that a copy has just brought in are visited and
        // have their own references resolved.
        for (int i = node->GetCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
    }
    return cut;
}

TTreeIniItem* TEntInfo::CodeNode(const std::string& Code, const std::string& Sub) {
    if (Code.empty()) return nullptr;
    return FindPath(Sub.empty() ? Code : Code + "\\" + Sub);
}

const vcl::TStrings& TEntInfo::CodeKeys(const std::string& Code, const std::string& Sub) {
    // Static because the method returns a reference, which must stay valid after the call.
    static const TExtStringList kEmpty;
    TTreeIniItem* node = CodeNode(Code, Sub);
    return node ? node->Lines : kEmpty;
}

namespace {

const std::string& CurrentCode() {
    return CurrentEntType()->Code;
}

std::vector<std::string> NamesBelow(TTreeIniItem* Node) {
    std::vector<std::string> names;
    for (int i = 0; Node && i < Node->GetCount(); ++i)
        names.push_back(GetStringsValue(Node->GetChild(i)->Lines, "Name"));
    return names;
}

bool Holds(const std::vector<std::string>& Names, const std::string& Text) {
    for (const std::string& n : Names)
        if (n == Text) return true;
    return false;
}

}  // namespace

TTreeIniItem* TEntInfo::KbnTree() {
    return CodeNode(CurrentCode(), "KbnTree");
}

const vcl::TStrings& TEntInfo::BaseInfoKeys() {
    return CodeKeys(CurrentCode(), "BaseInfo");
}

const vcl::TStrings& TEntInfo::StdChkInfoKeys() {
    return CodeKeys(CurrentCode(), "StdChkInfo");
}

const vcl::TStrings& TEntInfo::StdJpgPropKeys() {
    return CodeKeys(CurrentCode(), "StdJpgProp");
}

std::vector<std::string> TEntInfo::LargeCategoryNames() {
    return NamesBelow(KbnTree());
}

std::vector<std::string> TEntInfo::CategoryNames() {
    TTreeIniItem* tree = KbnTree();
    // Only the first large category supplies the names. With 工事 and 測量 in the tree, the children
    // of 工事 are listed and those of 測量 are not.
    if (!tree || tree->GetCount() == 0) return {};
    return NamesBelow(tree->GetChild(0));
}

bool TEntInfo::IsLargeCategory(const std::string& Text) {
    if (CurrentEntType()->IsNoDataChk()) return true;
    return Holds(LargeCategoryNames(), Text);
}

bool TEntInfo::IsCategory(const std::string& Text, bool Force) {
    if (CurrentEntType()->IsNoDataChk()) return true;
    // Force matters for an empty text only: it then has to match a category name like other texts.
    // At DTD 5 an empty text passes without Force; at DTD 4 it goes to the name search either way.
    if (CurrentEntType()->DTDVer >= 5 && !Force && Text.empty()) return true;
    return Holds(CategoryNames(), Text);
}

namespace {

std::unique_ptr<TEntInfo>& EntInfoSlot() {
    static std::unique_ptr<TEntInfo> slot;
    return slot;
}

}  // namespace

TEntInfo& EntInfo() {
    std::unique_ptr<TEntInfo>& slot = EntInfoSlot();
    if (!slot) {
        slot = std::make_unique<TEntInfo>();
        const std::string file = EntInfoFilePath();
        // Without a file path the tree stays empty, and the path is not asked for again until
        // FreeEntInfo clears the slot.
        if (!file.empty()) {
            slot->LoadFromFile(file, 2);
            slot->ResolveReferences(slot.get());
        }
    }
    return *slot;
}

// References and nodes obtained from EntInfo earlier dangle after this, so callers must fetch them
// anew.
void FreeEntInfo() {
    EntInfoSlot().reset();
}

// ---- Dependent information ----

namespace {

// A borrowed pointer that is not deleted here: the host has to call SetHostSettings(nullptr)
// before its tree goes away.
TTreeIni*& HostTree() {
    static TTreeIni* tree = nullptr;
    return tree;
}

}  // namespace

void SetHostSettings(TTreeIni* Tree) {
    HostTree() = Tree;
}

vcl::TStrings* HostSettingsSection(const std::string& Path) {
    TTreeIni* tree = HostTree();
    return tree ? tree->GetSection(Path) : nullptr;
}

// Dropping the first letter turns TBaseInfo into \EntDependentInfo\BaseInfo. ClassName must not be
// empty, or substr throws.
TCustomEntDependentInfo::TCustomEntDependentInfo(std::string ClassName,
                                                 std::vector<std::string> Keys)
    : FKeys(std::move(Keys)), FSectionPath("\\EntDependentInfo\\" + ClassName.substr(1)) {}

vcl::TStrings* TCustomEntDependentInfo::Section() {
    vcl::TStrings* section = HostSettingsSection(FSectionPath);
    // The mark is compared in the section itself, not with FLastCode, so a newly set host tree is
    // judged by its own content. Refresh is virtual, and for TBaseInfo it overwrites what SetValue
    // stored under the previous code.
    if (section && GetStringsValue(*section, "LastEntCode") != CurrentCode()) Refresh(*section);
    return section;
}

std::string TCustomEntDependentInfo::Value(int I) {
    if (I < 0 || I >= static_cast<int>(FKeys.size())) return {};
    vcl::TStrings* section = Section();
    return section ? GetStringsValue(*section, FKeys[I]) : std::string();
}

void TCustomEntDependentInfo::SetValue(int I, const std::string& Text) {
    if (I < 0 || I >= static_cast<int>(FKeys.size())) return;
    if (vcl::TStrings* section = Section()) PutKeyValue(*section, FKeys[I], Text);
}

// Writes the mark alone; a derived class that mirrors values adds them in its override.
void TCustomEntDependentInfo::Refresh(vcl::TStrings& Section) {
    FLastCode = CurrentCode();
    PutKeyValue(Section, "LastEntCode", FLastCode);
}

TBaseInfo::TBaseInfo()
    : TCustomEntDependentInfo("TBaseInfo", {"DTDVersion", "PhotoDir", "RefDir", "AplStd",
                                            "MediaInfo", "MachineAplStd"}) {}

void TBaseInfo::Refresh(vcl::TStrings& Section) {
    TCustomEntDependentInfo::Refresh(Section);
    // InfoValue goes to the info tree; Value would read back the section that is being filled
    // here.
    for (std::size_t i = 0; i < FKeys.size(); ++i)
        PutKeyValue(Section, FKeys[i], InfoValue(static_cast<int>(i)));
}

// Hides the base method without overriding it, so a call through a TCustomEntDependentInfo
// reference gets the base version, which returns an empty text when there is no host tree.
std::string TBaseInfo::Value(int I) {
    if (HostSettingsSection(FSectionPath)) return TCustomEntDependentInfo::Value(I);
    return InfoValue(I);
}

std::string TBaseInfo::InfoValue(int I) {
    if (I < 0 || I >= static_cast<int>(FKeys.size())) return {};
    return GetStringsValue(EntInfo().BaseInfoKeys(), FKeys[I]);
}

std::string TBaseInfo::KojKnrAplStd() {
    const std::string value = GetStringsValue(EntInfo().BaseInfoKeys(), "KojKnrAplStd");
    // Index 3 is AplStd, so the order of the constructor's key list matters here.
    return value.empty() ? Value(3) : value;
}

TStdChkInfo::TStdChkInfo()
    : TCustomEntDependentInfo("TStdChkInfo",
                              {"DaiPctMaxNum", "DaiPctMinNum", "FrqPctMaxNum", "FrqPctMinNum"}) {}

int TStdChkInfo::Value(int I) {
    if (I < 0 || I >= static_cast<int>(FKeys.size())) return 0;
    // Reads the info tree even when a host section exists, so text stored with SetValue does not
    // show up here. The default -1 keeps a missing number apart from a real 0.
    return GetStringsInt(EntInfo().StdChkInfoKeys(), FKeys[I], -1);
}

TStdJpgProp::TStdJpgProp()
    : TCustomEntDependentInfo("TStdJpgProp", {"SizeKB", "PixelMax", "PixelMin", "WMax", "WMin",
                                              "HMax", "HMin", "NoChkPixel"}) {}

int TStdJpgProp::Value(int I) {
    if (I < 0 || I >= static_cast<int>(FKeys.size())) return 0;
    // The first three keys lie in StdJpgProp itself and the rest in its PixelRange child, so a key
    // added to the list must go on the right side of index 3.
    const vcl::TStrings& keys = I < 3 ? EntInfo().StdJpgPropKeys()
                                      : EntInfo().CodeKeys(CurrentCode(), "StdJpgProp\\PixelRange");
    return GetStringsInt(keys, FKeys[I], 0);
}

bool TStdJpgProp::HasPixelRange() {
    return EntInfo().CodeKeys(CurrentCode(), "StdJpgProp\\PixelRange").GetCount() > 0;
}

TStdTiffProp::TStdTiffProp()
    : TCustomEntDependentInfo("TStdTiffProp", {"TiffDPIMax", "TiffDPIMin", "TiffSizeMB"}) {}

int TStdTiffProp::Value(int I) {
    if (I < 0 || I >= static_cast<int>(FKeys.size())) return 0;
    return GetStringsInt(EntInfo().CodeKeys(CurrentCode(), "StdTiffProp"), FKeys[I], 0);
}

bool TStdTiffProp::HasDPILimits() {
    // One limit above 0 is enough; a missing one reads as 0.
    return Value(0) > 0 || Value(1) > 0;
}

// The four shared objects hold key names and the last code but no tree nodes, so they remain
// usable after FreeEntInfo.
TBaseInfo& BaseInfo() {
    static TBaseInfo info;
    return info;
}

TStdChkInfo& StdChkInfo() {
    static TStdChkInfo info;
    return info;
}

TStdJpgProp& StdJpgProp() {
    static TStdJpgProp info;
    return info;
}

TStdTiffProp& StdTiffProp() {
    static TStdTiffProp info;
    return info;
}
