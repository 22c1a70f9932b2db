/*
 * Builds the tree of one drawing standard from its definition file and reads and writes the layer
 * files of the drawing kinds in that tree. A standard loads its information, the
 * additional-information standard, then paper, text, line and dimension settings, and last the
 * directories and plans. Plans find their standard by climbing the owner chain, and that standard
 * decides the folder their layer file is in. Layer files are not read with the tree; the
 * additional-information plans load theirs at the first request for their layers.
 */
#include "cad/convkernel/stdcheck/zucv_std_item.h"

#include <string>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/stdcheck/zucv_std_tree_ini.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/user_folders.h"

// The base named in each macro is the step IsKindOf climbs. The owner searches and the plan search
// below rely on it to recognise a standard, a standard list and a plan.
VT_IMPLEMENT_DYNCREATE(CZuCvCustomStdItem, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvCustomStdItems, CZuCvCustomStdItem)
VT_IMPLEMENT_DYNCREATE(CZuCvStdMasterSub, CZuCvCustomStdItems)
VT_IMPLEMENT_DYNCREATE(CZuCvCustomStdList, CZuCvCustomStdItems)
VT_IMPLEMENT_DYNCREATE(CZuCvStdDirItem, CZuCvCustomStdList)
VT_IMPLEMENT_DYNCREATE(CZuCvStdItem, CZuCvCustomStdList)
VT_IMPLEMENT_DYNCREATE(CZuCvStdItemList, CZuCvCustomStdItems)
VT_IMPLEMENT_DYNCREATE(CZuCvStdPlanItem, CZuCvCustomStdItem)

using zucv_std_ini::Sections;

// "CDS/Draw/" is joined on without a separator, so the installation path has to end with one.
CString ZuCvStdDrawFolder() { return GetCorlattPath() + "CDS/Draw/"; }
CString ZuCvStdUserFolder() { return CString(platform::files::UserDataFolder()) + "CDS/User/"; }

// The installation path stands for the current user's data folder; any other root gets its own
// "CDS/User/" below it. The comparison is exact, so the same folder spelled differently counts as
// another root. A null root is treated as empty and must end up as a relative path unless the
// installation path is empty too. A given root needs its trailing separator.
CString ZuCvStdUserFolder(const char* root) {
    const CString given(root != nullptr ? root : "");
    return given == GetCorlattPath() ? ZuCvStdUserFolder() : given + "CDS/User/";
}

// ---- items ----

int CZuCvCustomStdItems::GetIndex(const char* name) const {
    // A null name is looked up as the empty name. With several children of one name the first is
    // returned.
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->GetName() == (name != nullptr ? name : "")) return i;
    return -1;
}

void CZuCvCustomStdItems::DeleteChildPointer(const CZuCvCustomStdItem* item) {
    // The entries leave the array first, so an item held twice is deleted once.
    CZuCvCustomStdItem* found = nullptr;
    // Going backwards keeps the indexes still to be visited valid while entries are taken out. If
    // the item is not a child, nothing is released and the delete acts on null.
    for (int i = GetChildCount() - 1; i >= 0; --i)
        if (GetChild(i) == item) found = m_children.Release(i);
    delete found;
}

namespace {

// Creates an item of the given class with this owner and hands it over to the owner's child array.
// The result is the index from AppendChild, which TreeIniToStdMasterSub uses to fetch the new
// child again. A null name is stored as empty.
template <class Item>
int AddNamed(CZuCvCustomStdItems* owner, const char* name, int number, int level) {
    auto* item = new Item(owner);
    item->SetName(name != nullptr ? name : "");
    item->SetNumber(number);
    item->SetLevel(level);
    return owner->AppendChild(item);
}

}  // namespace

int CZuCvCustomStdList::AddDir(const char* name, int number, int level) {
    return AddNamed<CZuCvCustomStdList>(this, name, number, level);
}

int CZuCvCustomStdList::AddPlan(const char* name, int number, int level) {
    return AddNamed<CZuCvStdPlanItem>(this, name, number, level);
}

int CZuCvStdItemList::AddStd(const char* name, int number, int level) {
    return AddNamed<CZuCvStdItem>(this, name, number, level);
}

// Name and edition must both match exactly, so two editions of one standard are separate entries.
// Returns the index of the first match, or -1.
int CZuCvStdItemList::FindStdItemNo(const CString& name, const CString& edition) const {
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetStd(i)->GetName() == name && GetStd(i)->GetHistory() == edition) return i;
    return -1;
}

CZuCvStdItem* CZuCvStdItemList::FindStdItem(const CString& name, const CString& edition) const {
    const int i = FindStdItemNo(name, edition);
    return i >= 0 ? GetStd(i) : nullptr;
}

CZuCvStdItem::CZuCvStdItem() : m_delimit("-") {}
CZuCvStdItem::CZuCvStdItem(CZuCvCustomStdItem* owner) : CZuCvCustomStdList(owner) {}
// The additional-information standard is owned here; it is created in LoadFromFile and has no
// owner item of its own.
CZuCvStdItem::~CZuCvStdItem() { delete m_pAddInfo; }

CZuCvStdItem* CZuCvStdPlanItem::GetStdItem() const {
    // The nearest standard above the plan wins. Null means the plan hangs under no standard, a
    // case GetLayerFilePath and LoadFromFile both handle.
    for (CZuCvCustomStdItem* owner = GetOwner(); owner != nullptr; owner = owner->GetOwner())
        if (owner->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdItem))) return static_cast<CZuCvStdItem*>(owner);
    return nullptr;
}

CString CZuCvStdPlanItem::GetLayerFileName() const {
    CString digits;
    // Joins the numbers of the plan and of the directories above it, outermost first, and stops
    // below the standard. Each number is put in front of the digits gathered so far: plan 3 in
    // directory 12 gives "000003", then "000012000003", so the file is "Lay000012000003.Tin". The
    // format pads to six digits but does not cut, so a number above 999999 makes the name longer.
    for (const CZuCvCustomStdItem* node = this;
         node != nullptr && !node->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdItem)); node = node->GetOwner()) {
        if (node->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdItemList))) break;
        CString number;
        number.Format("%06d", node->GetNumber());
        digits = number + digits;
    }
    return digits.IsEmpty() ? CString() : "Lay" + digits + ".Tin";
}

void CZuCvStdPlanItem::StdPlanCopy(CZuCvStdPlanItem* other, int flag) {
    // The read mark travels with the layers, so a copy of a loaded plan counts as loaded too. The
    // layout entries and the file name of this plan stay as they were.
    m_planKind = other->m_planKind;
    m_layers.StdLayerListCopy(&other->m_layers, flag);
    m_bRead = other->m_bRead;
}

// ---- the additional-information standard ----

CZuCvCustomStdItem* CZuCvStdItem::GetSelectAddInfoPlanItem(CZuCvCustomStdItem* item, const CString& name) {
    // Searches depth first in child order and returns the first plan whose owner has the given
    // name; the plan's own name is not compared. An item that cannot hold children ends the branch
    // with null.
    auto* items = dynamic_cast<CZuCvCustomStdItems*>(item);
    if (items == nullptr) return nullptr;
    for (int i = 0; i < items->GetChildCount(); ++i) {
        CZuCvCustomStdItem* child = items->GetChild(i);
        if (child->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdPlanItem))) {
            if (child->GetOwner() != nullptr && child->GetOwner()->GetName() == name) return child;
        } else if (CZuCvCustomStdItem* found = GetSelectAddInfoPlanItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

CZuCvStdLayerList* CZuCvStdItem::GetAddInfoLayerList(const CString& dirName) {
    if (m_pAddInfo == nullptr) return nullptr;
    // The search returns either a plan or null, which the static cast depends on.
    auto* plan = static_cast<CZuCvStdPlanItem*>(GetSelectAddInfoPlanItem(m_pAddInfo, dirName));
    if (plan == nullptr) return nullptr;
    // Loading adds to the lists a plan already holds, so the read mark is asked first to keep the
    // layers from being doubled. LoadFromFile sets the mark before it opens the file, so a failed
    // load is not tried again here.
    if (!plan->IsRead()) {
        // The "AddInfo" part of this path makes GetLayerFilePath take it as it stands instead of
        // building one from the plan's standard.
        const CString path = ZuCvStdDrawFolder() + m_pAddInfo->GetLinkFolder() + "/AddInfo/" + plan->GetFileName();
        plan->LoadFromFile(path);
    }
    // The list belongs to the plan and lives only as long as the additional-information standard,
    // which the next LoadFromFile of this standard replaces.
    return plan->GetStdLayerList();
}

// ---- the definition file ----

void CZuCvStdItem::SetInformation(CZuTreeIni* ini) {
    m_id = ini->ReadString("Information", "ID", "");
    m_linkID = ini->ReadString("Information", "STDLink", "");
    // The default is empty, so a file without this key also replaces the "-" set by the default
    // constructor.
    m_delimit = ini->ReadString("Information", "Delimit", "");
    m_bUseResponsibility = ini->ReadBoolean("Information", "UseResponsibility", 1);
    m_fileNameFormat = ini->ReadString("Information", "FileNameFormat", "");
}

void CZuCvStdItem::SetPaperAttr(CZuTreeIni* ini) {
    for (const CString& entry : Sections(ini, "PaperAttr\\SizeList")) {
        const CString section = "PaperAttr\\SizeList\\" + entry;
        CZuCvFlame* frame = m_frames.GetFlame(m_frames.AddFlame());
        // An entry the path cannot reach again (a section of no name) keeps its frame as made.
        CZuTreeItem* node = ini->GetPathItem(section);
        if (node == nullptr) continue;
        for (POSITION p = node->GetHeadPos(); p != nullptr;) {
            CZuTreeItem* key = node->GetItem(p);
            node->GetNextPos(p);
            if (key == nullptr) continue;
            const CString& name = key->GetName();
            // Read as an integer for each key, whatever its name; "Memo" is text and is read a
            // second time as a string below.
            const auto value = static_cast<std::uint32_t>(ini->ReadInteger(section, name, 0));
            // One default margin fills all four sides, while the binding margin and the two
            // minimum values are kept apart. Keys that merely begin with the nine letters
            // "TitleWaku" each add one title-frame number, in the order of the file. Keys with
            // other names are ignored.
            if (name == "Index") frame->SetPaperIndex(value);
            else if (name == "Memo") frame->SetPaperName(ini->ReadString(section, "Memo", ""));
            else if (name == "DefMargin")
                frame->SetLeftSpace(value), frame->SetRightSpace(value), frame->SetTopSpace(value),
                    frame->SetBottomSpace(value);
            else if (name == "DefBindMargin") frame->SetMargin(value);
            else if (name == "MinMargin") frame->SetMinSpace(value);
            else if (name == "MinBindMargin") frame->SetMinMargin(value);
            else if (name == "InFrameWid") frame->SetLineWidth(value);
            else if (name == "TitleFrameMarginTop") frame->SetTitleMarginTop(value);
            else if (name == "TitleFrameMarginBottom") frame->SetTitleMarginBottom(value);
            else if (name == "TitleFrameMarginLeft") frame->SetTitleMarginLeft(value);
            else if (name == "TitleFrameMarginRight") frame->SetTitleMarginRight(value);
            else if (name.Left(9) == "TitleWaku") frame->AddTitleFrame(static_cast<int>(value));
        }
    }
}

void CZuCvStdItem::SetTitleFrameAttr(CZuTreeIni* ini) {
    m_titleFrames.Clear();
    for (const CString& entry : Sections(ini, "TitleWaku"))
        m_titleFrames.GetItem(m_titleFrames.Add())->SetTitleFrameFileName(zucv_std_ini::FirstValue(ini, "TitleWaku\\" + entry));
}

void CZuCvStdItem::SetFontAttr(CZuTreeIni* ini) {
    // A file without the section leaves the present heights alone; a section without entries
    // empties the list. Values are stored in thousandths of a millimetre, so 2500 becomes 2.5.
    if (ini->GetPathItem("FontAttr\\SizeList") == nullptr) return;
    m_fonts.Clear();
    for (const CString& entry : Sections(ini, "FontAttr\\SizeList"))
        m_fonts.Add(CQoNumString(zucv_std_ini::FirstValue(ini, "FontAttr\\SizeList\\" + entry)).GetDouble() / 1000);
}

void CZuCvStdItem::SetLineAttr(CZuTreeIni* ini) {
    // The three lists are replaced independently of each other, each only when its section is
    // present. Widths are stored in thousandths like the text heights: 250 becomes 0.25.
    if (ini->GetPathItem("LineAttr\\StyleList") != nullptr) {
        m_lineStyles.Clear();
        for (const CString& entry : Sections(ini, "LineAttr\\StyleList"))
            m_lineStyles.Add(CQoNumString(zucv_std_ini::FirstValue(ini, "LineAttr\\StyleList\\" + entry)).GetInt());
    }
    if (ini->GetPathItem("LineAttr\\WidthList") != nullptr) {
        m_lineWidths.Clear();
        for (const CString& entry : Sections(ini, "LineAttr\\WidthList"))
            m_lineWidths.Add(CQoNumString(zucv_std_ini::FirstValue(ini, "LineAttr\\WidthList\\" + entry)).GetDouble() /
                             1000);
    }
    if (ini->GetPathItem("LineAttr\\WidthLinkList") != nullptr) {
        m_groups.Clear();
        for (const CString& entry : Sections(ini, "LineAttr\\WidthLinkList")) {
            const CString section = "LineAttr\\WidthLinkList\\" + entry;
            CZuCvLineWidthGroup* group = m_groups.GetLineWidthGroup(m_groups.Add());
            // The links are positions from 0 in the width list, and a missing link gives position
            // 0. They are not checked against the number of widths.
            group->SetSlimLine(static_cast<std::uint32_t>(ini->ReadInteger(section, "Link0", 0)));
            group->SetHeavyLine(static_cast<std::uint32_t>(ini->ReadInteger(section, "Link1", 0)));
            group->SetSuperHeavyLine(static_cast<std::uint32_t>(ini->ReadInteger(section, "Link2", 0)));
        }
    }
}

void CZuCvStdItem::SetDimensionAttr(CZuTreeIni* ini) {
    if (ini->GetPathItem("DimAttr") == nullptr) return;
    // Setting the style number also puts the dimension settings in use, so the key's presence is
    // tested first; passing the default for a missing key would switch them on.
    if (ini->GetPathItem("DimAttr\\LineStyle\\LineStyle") != nullptr)
        m_dimension.SetDimLineStyle(ini->ReadInteger("DimAttr\\LineStyle", "LineStyle", 0));
    if (ini->GetPathItem("DimAttr\\LineStyle\\LineStyleName") != nullptr)
        m_dimension.SetDimLineStyleName(ini->ReadString("DimAttr\\LineStyle", "LineStyleName", ""));
    if (ini->GetPathItem("DimAttr\\LineWidth") != nullptr) {
        // The number counts from 1 in the width list, so SetLineAttr has to run before this. With
        // widths 0.18 and 0.25, the number 2 gives 0.25, while 0 and 3 give 0.
        const int n = CQoNumString(zucv_std_ini::FirstValue(ini, "DimAttr\\LineWidth")).GetInt();
        // A number that names no width keeps width 0 rather than reading outside the list.
        m_dimension.SetDimLineWidth(n >= 1 && n <= m_lineWidths.GetLineWidthCount() ? m_lineWidths.GetLineWidth(n - 1)
                                                                                    : 0.0);
        // The kind keeps the number as read, even when it names no width.
        m_dimension.SetDimLineWidthKind(n);
    }
    for (const CString& value : zucv_std_ini::KeyValues(ini, "DimAttr\\Layer")) m_dimension.AddDimLayer(value);
}

int CZuCvStdItem::IsDir(CZuTreeItem* node) {
    // One child section is enough to make the node a directory; a node holding only keys becomes a
    // plan.
    for (POSITION p = node->GetHeadPos(); p != nullptr;) {
        CZuTreeItem* child = node->GetItem(p);
        node->GetNextPos(p);
        if (zucv_std_ini::IsSection(child)) return 1;
    }
    return 0;
}

void CZuCvStdItem::TreeIniToStdMasterSub(CZuTreeItem* node, CZuCvCustomStdItem* item) {
    // Sections become children and are filled by recursion; keys set fields of the item itself.
    // The first call passes the standard, so a "Name" key directly under the root section renames
    // the standard.
    for (POSITION p = node->GetHeadPos(); p != nullptr;) {
        CZuTreeItem* child = node->GetItem(p);
        node->GetNextPos(p);
        if (child == nullptr) continue;
        const CString& name = child->GetName();
        if (zucv_std_ini::IsSection(child)) {
            auto* list = dynamic_cast<CZuCvCustomStdList*>(item);
            if (list == nullptr) continue;  // a section inside a drawing kind holds nothing
            // The number is what follows the first underscore: "Dir_12" gives 12, and a name
            // without an underscore gives 0. GetLayerFileName later builds the file name from
            // these numbers.
            const int under = name.Find('_');
            const int number = under >= 0 ? CQoNumString(name.Mid(under + 1)).GetInt() : 0;
            // The child is created without a name; its "Name" key supplies one during the
            // recursion.
            const int at = IsDir(child) ? list->AddDir("", number, child->GetLevel())
                                        : list->AddPlan("", number, child->GetLevel());
            TreeIniToStdMasterSub(child, list->GetChild(at));
            continue;
        }
        const CString value = zucv_std_ini::Data(child);
        if (name == "Name") {
            item->SetName(value);
        } else if (auto* plan = dynamic_cast<CZuCvStdPlanItem*>(item)) {
            // These three keys are taken for plans only. A file name given here takes precedence
            // over the one built from the numbers.
            if (name == "ID") plan->SetPlanKind(value);
            else if (name == "FileName") plan->SetFileName(value);
            else if (name == "MasterID") plan->SetUserMasterID(value);
        }
    }
}

int CZuCvStdItem::LoadFromFile(int noTree) {
    CZuTreeIni ini;
    ini.LoadFromFile(m_fileName);
    SetInformation(&ini);
    // The nested standard carries the additional-information flag and so skips this block, which
    // ends the recursion after one level. The old one is deleted first because each load makes a
    // new one.
    if (!m_bAddInfo) {
        delete m_pAddInfo;
        m_pAddInfo = new CZuCvStdItem;
        m_pAddInfo->SetAddInfoFlagTrue();
        m_pAddInfo->SetFielName(ZuCvStdDrawFolder() + GetLinkFolder() + "/AddInfo/Info.tin");
        m_pAddInfo->SetIsUserMaster(0);
        m_pAddInfo->LoadFromFile(0);
    }
    // Decided before the file may be exchanged for the linked one below, since afterwards the
    // standard's own sections are gone from the tree.
    const bool ownPaper = ini.GetPathItem("PaperAttr") != nullptr;
    if (ownPaper) {
        SetPaperAttr(&ini);
        SetTitleFrameAttr(&ini);
    }
    // A linked system standard keeps its identity and, when it has them, its frames; the
    // rest comes from the linked folder's file.
    if (!m_bUserMaster && IsLink()) {
        // The tree is emptied first so that entries of the standard's own file do not mix with
        // those of the linked file.
        ini.Clear();
        ini.LoadFromFile(ZuCvStdDrawFolder() + GetLinkFolder() + "/Info.tin");
    }
    // Paper sizes and title-frame files come from the same source: both from the standard's own
    // file, or both from whichever file is loaded now.
    if (!ownPaper) {
        SetPaperAttr(&ini);
        SetTitleFrameAttr(&ini);
    }
    // Line settings go before dimension settings, which look up their width in the list just read.
    SetFontAttr(&ini);
    SetLineAttr(&ini);
    SetDimensionAttr(&ini);
    // A nonzero argument loads the settings alone, without directories and plans.
    if (noTree == 0)
        if (CZuTreeItem* tree = ini.GetPathItem("NoHyo")) TreeIniToStdMasterSub(tree, this);
    // The result is 1 even if a file could not be read; the settings then come from the defaults.
    return 1;
}

// ---- the layer file ----

CString CZuCvStdPlanItem::GetLayerFilePath(const char* path) const {
    // Only a path containing "AddInfo" is used as given. Any other argument, null included, is
    // ignored and the path is built from the plan's place in the tree.
    if (path != nullptr && CString(path).Find("AddInfo") >= 0) return path;
    const CString name = m_fileName.IsEmpty() ? GetLayerFileName() : m_fileName;
    const CZuCvStdItem* std = GetStdItem();
    // Without a standard there is no folder to choose, so the bare file name is returned.
    if (std == nullptr) return name;
    // User masters are filed under the standard's ID in the user folder, system standards under
    // their link folder in the installation.
    return std->IsUserMaster() ? ZuCvStdUserFolder() + std->GetStdID() + "/" + name
                               : ZuCvStdDrawFolder() + std->GetLinkFolder() + "/" + name;
}

namespace {

int IsPresentAndSet(CZuTreeIni* ini, const CString& section, const char* key) {
    // A stored -1 means "not set", the same as a missing key. The default of 0 does not matter
    // here, because the presence test comes first.
    return ini->GetPathItem(section + "\\" + key) != nullptr && ini->ReadInteger(section, key, 0) != -1 ? 1 : 0;
}

void ReadColor(CZuTreeIni* ini, const CString& section, CZuCvStdLayerColorList* colors) {
    CZuCvStdLayerColor* color = colors->GetStdLayerColor(colors->Add());
    color->SetAllColor(static_cast<std::uint32_t>(ini->ReadColor(section, "LineColor", 0xFFFFFF)));
    color->SetAllWhiteColor(static_cast<std::uint32_t>(ini->ReadColor(section, "WhiteLineColor", 0xFFFFFF)));
    const CString name = ini->ReadString(section, "LineColorName", "");
    color->SetAllColorName(name);
    color->SetAllWhiteColorName(ini->ReadString(section, "WhiteLineColorName", ""));
    // The use flag is kept apart from the colour itself: a missing key reads as 0xFFFFFF above,
    // and only this flag tells it from a white that was really set. The same holds for the
    // white-background colour.
    color->SetAllUseColor(ini->GetPathItem(section + "\\LineColor") != nullptr &&
                          ini->ReadColor(section, "LineColor", 0) != -1);
    color->SetAllUseWhiteColor(ini->GetPathItem(section + "\\WhiteLineColor") != nullptr &&
                               ini->ReadColor(section, "WhiteLineColor", 0) != -1);
    // A name equal to string 16308 sets the flag on the whole list, not on this entry.
    colors->SetAnyColor(name == ZuCvString(16308));
}

void ReadStyle(CZuTreeIni* ini, const CString& section, CZuCvStdLayerLineStyleList* styles) {
    CZuCvStdLayerLineStyle* style = styles->GetStdLayerLineStyle(styles->Add());
    const CString name = ini->ReadString(section, "LineStyleName", "");
    style->SetLineStyleName(name);
    style->SetLineStyle(static_cast<std::uint32_t>(ini->ReadInteger(section, "LineStyle", 0)));
    style->SetUseLineStyle(IsPresentAndSet(ini, section, "LineStyle"));
    styles->SetAnyLineStyle(name == ZuCvString(16309));
}

void ReadWidth(CZuTreeIni* ini, const CString& section, const char* key, CZuCvStdLayerLineWidthList* widths) {
    // The key differs between the two file layouts, so the caller passes it. What is stored is a
    // width kind, not a width in millimetres.
    widths->GetStdLayerLineWidth(widths->Add())->SetLineWidthKind(static_cast<std::uint32_t>(ini->ReadInteger(section, key, 0)));
}

// The entries of a subsection from the one named `first` on, in order; none without it.
std::vector<CString> EntriesFrom(CZuTreeIni* ini, const CString& section, const char* first) {
    std::vector<CString> all = Sections(ini, section);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == first) return std::vector<CString>(all.begin() + static_cast<long>(i), all.end());
    return {};
}

}  // namespace

int CZuCvStdPlanItem::LoadFromFile(const char* path) {
    const CString file = GetLayerFilePath(path);
    // Marked as read before anything can fail, so a missing or refused file counts as read as
    // well.
    m_bRead = 1;
    CZuTreeIni ini;
    ini.LoadFromFile(file);
    // A file without a version counts as 200000. Only the thousands matter: 300999 gives 300 and
    // is accepted, 301000 gives 301 and is refused with 0 before any layer is added.
    m_nFileVersion = ini.ReadInteger("Information", "Version", 200000);
    if (m_nFileVersion / 1000 > 300) return 0;
    const CZuCvStdItem* std = GetStdItem();
    // A plan outside any standard is treated like one of a system standard.
    const bool system = std == nullptr || !std->IsUserMaster();
    for (const CString& entry : Sections(&ini, "Layer")) {
        const CString s = "Layer\\" + entry;
        CZuCvStdLayerInfo* layer = m_layers.GetLayer(m_layers.Add());
        layer->SetLayerName(ini.ReadString(s, "LayerName", ""));
        layer->SetLayerComment(ini.ReadString(s, "LayerComment", ""));
        layer->SetResponsibility(2);
        layer->SetUseResponsibility(1);
        // For system standards the version in "CDSVersion.ini" takes the place of the layer file's
        // own and decides how the layers are read. The file's own version has then served only for
        // the check above.
        if (system) {
            CZuTreeIni version;
            version.LoadFromFile(GetCorlattPath() + "CDSVersion.ini");
            m_nFileVersion = version.ReadInteger("Version", "FileVersion", 200000);
        }
        const int v = m_nFileVersion / 1000;
        CZuCvStdLayerColorList* colors = layer->GetStdLayerColorList();
        CZuCvStdLayerLineStyleList* styles = layer->GetStdLayerLineStyleList();
        CZuCvStdLayerLineWidthList* widths = layer->GetStdLayerLineWidthList();
        // Layout 300 keeps numbered subsections for colours, styles and widths, so a layer can
        // have several of each. Colours are read only when their use flag is set. Any version
        // other than 300 or 200 leaves the three lists without entries.
        if (v == 300) {
            colors->SetUseColor(ini.ReadBoolean(s + "\\Color", "UseColor", 0));
            if (colors->GetUseColor())
                for (const CString& c : EntriesFrom(&ini, s + "\\Color", "Color0")) ReadColor(&ini, s + "\\Color\\" + c, colors);
            for (const CString& c : EntriesFrom(&ini, s + "\\LineStyle", "LineStyle0"))
                ReadStyle(&ini, s + "\\LineStyle\\" + c, styles);
            for (const CString& c : EntriesFrom(&ini, s + "\\LineWidth", "LineWidth0"))
                ReadWidth(&ini, s + "\\LineWidth\\" + c, "LineWidth", widths);
        } else if (v == 200) {
            // Layout 200 keeps a single colour, style and width directly in the layer's section,
            // the width under another key.
            ReadColor(&ini, s, colors);
            ReadStyle(&ini, s, styles);
            ReadWidth(&ini, s, "DefLineWid", widths);
        }
        // The count is reduced to a yes or no; a missing index is held as -1.
        layer->SetIsUserCount(ini.ReadInteger(s, "UserCount", 0) > 0);
        layer->SetStartUserIndex(ini.ReadInteger(s, "StartIndex", -1));
        layer->SetEndUserIndex(ini.ReadInteger(s, "EndIndex", -1));
    }
    for (const CString& entry : Sections(&ini, "Layout")) {
        CZuCvLayoutItem* item = m_layouts.GetLayoutItem(m_layouts.Add());
        // The section name itself is the item ID, and SaveToFile writes it back as the section
        // name.
        item->SetItemID(entry);
        item->SetLayerComment(ini.ReadString("Layout\\" + entry, "Name", ""));
        item->SetLayerName(ini.ReadString("Layout\\" + entry, "Layer", ""));
    }
    return 1;
}

int CZuCvStdPlanItem::SaveToFile(const char* path) {
    CZuTreeIni ini;
    ini.WriteString("Information", "Date", "");
    CString digits = CQoPathString(path).GetFname(0);
    // Removes "Lay" wherever it occurs, not only at the start.
    for (int at; (at = digits.Find("Lay")) >= 0;) digits = digits.Left(at) + digits.Mid(at + 3);
    // Two-character pieces cut from the end; the first piece written is the last one.
    std::vector<CString> pieces;
    // With an odd number of digits the leading piece is one character: "10203" is cut into "03",
    // "02" and "1". Written in reverse, they become Sub1No "1", Sub2No "02" and Sub3No "03".
    for (int end = digits.GetLength(); end > 0; end -= 2) pieces.push_back(digits.Mid(end >= 2 ? end - 2 : 0, end >= 2 ? 2 : 1));
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        CString key;
        key.Format("Sub%dNo", static_cast<int>(k + 1));
        ini.WriteString("Information", key, pieces[pieces.size() - 1 - k]);
    }
    // Must agree with the nested layout written below, since LoadFromFile chooses its branch by
    // this number for user masters.
    ini.WriteInteger("Information", "Version", 300000);
    for (int i = 0; i < m_layers.GetLayerCount(); ++i) {
        CZuCvStdLayerInfo* layer = m_layers.GetLayer(i);
        CString s;
        // Layers are numbered anew from 0 in list order; the section names of a loaded file are
        // not kept.
        s.Format("Layer\\Layer%d\\", i);
        ini.WriteString(s, "LayerName", layer->GetLayerName());
        ini.WriteString(s, "LayerComment", layer->GetLayerComment());
        const CZuCvStdLayerColorList* colors = layer->GetStdLayerColorList();
        ini.WriteBoolean(s + "Color\\", "UseColor", colors->GetUseColor());
        // Colours of a layer that does not use them are left out, just as LoadFromFile would skip
        // them.
        if (colors->GetUseColor())
            for (int j = 0; j < colors->GetStdLayerColorCount(); ++j) {
                const CZuCvStdLayerColor* c = colors->GetStdLayerColor(j);
                CString e;
                // Numbering has to start at 0, because EntriesFrom looks for "Color0" and returns
                // nothing without it. The style and width entries below follow the same rule.
                e.Format("%sColor\\Color%d\\", s.GetString(), j);
                ini.WriteString(e, "LineColorName", c->GetLineColorName());
                // An unused colour is written without its value key, and the missing key clears
                // the use flag at the next load. The name is written either way.
                if (c->GetUseLineColor()) ini.WriteColor(e, "LineColor", static_cast<int>(c->GetLineColor()));
                ini.WriteString(e, "WhiteLineColorName", c->GetWhiteLineColorName());
                if (c->GetUseWhiteLineColor())
                    ini.WriteColor(e, "WhiteLineColor", static_cast<int>(c->GetWhiteLineColor()));
            }
        const CZuCvStdLayerLineStyleList* styles = layer->GetStdLayerLineStyleList();
        if (styles->GetUseLineStyle())
            for (int j = 0; j < styles->GetStdLayerLineStyleCount(); ++j) {
                const CZuCvStdLayerLineStyle* st = styles->GetStdLayerLineStyle(j);
                CString e;
                e.Format("%sLineStyle\\LineStyle%d\\", s.GetString(), j);
                ini.WriteString(e, "LineStyleName", st->GetLineStyleName());
                if (st->GetUseLineStyle()) ini.WriteInteger(e, "LineStyle", static_cast<int>(st->GetLineStyle()));
            }
        const CZuCvStdLayerLineWidthList* widths = layer->GetStdLayerLineWidthList();
        // Widths have no use flag and are written for each entry, as kinds.
        for (int j = 0; j < widths->GetStdLayerLineWidthCount(); ++j) {
            CString e;
            e.Format("%sLineWidth\\LineWidth%d\\", s.GetString(), j);
            ini.WriteInteger(e, "LineWidth", static_cast<int>(widths->GetStdLayerLineWidth(j)->GetLineWidthKind()));
        }
    }
    for (int i = 0; i < m_layouts.GetLayoutListCount(); ++i) {
        const CZuCvLayoutItem* item = m_layouts.GetLayoutItem(i);
        // The item ID names the section, so two entries with the same ID would share one.
        const CString s = "Layout\\" + item->GetItemID() + "\\";
        ini.WriteString(s, "Name", item->GetLayerComment());
        ini.WriteString(s, "Layer", item->GetLayerName());
    }
    // A failed write is reported: the caller must not take the master for saved.
    return ini.SaveToFile(path);
}
