/*
 * Keeps the system and user standards in two lists, finds the standard and drawing kind a figure
 * has selected, and writes user masters back to disk. Loading creates light entries holding a file
 * name and a cleared read mark; the drawing-kind tree and the layers are read when a selection or
 * a save first needs them. A selection is stored in the figure as a backslash path that starts
 * with the standard's ID and goes on with item numbers. GetSelectStdID builds that path and
 * GetSelectStdPlanItem follows it down again, so both must agree on its form.
 */
#include "cad/convkernel/stdcheck/zucv_std_master.h"

#include <cstring>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_std_tree_ini.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/files/files.h"

namespace {

// The sections below "STDOrder" in this file name the standards by ID, and their sequence is the
// sequence of the lists.
constexpr char kOrderFile[] = "STDLink2.tin";
constexpr char kSelectStateSection[] = "ZuCvCtrl\\StdSelectSTDMode";

// Leaves out the name, which the callers read first because the list entry is created with it. A
// file without "Delimit" gives "-", and one without "UseResponsibility" gives 1.
void ReadInformation(CZuTreeIni* ini, CZuCvStdItem* std) {
    std->SetHistory(ini->ReadString("Information", "Edition", ""));
    std->SetStdID(ini->ReadString("Information", "ID", ""));
    std->SetStdLinkID(ini->ReadString("Information", "STDLink", ""));
    std->SetDelimit(ini->ReadString("Information", "Delimit", "-"));
    std->SetUseResponsibility(ini->ReadBoolean("Information", "UseResponsibility", 1));
    std->SetFileNameFormat(ini->ReadString("Information", "FileNameFormat", ""));
}

int MakeFolder(const CString& folder) {
    return platform::files::CreateFolders(folder.GetString()) == platform::files::FileError::Ok ? 1 : 0;
}

}  // namespace

// ---- loading ----

int CZuCvStdMaster::LoadFromFile(const char* root) {
    // Both passes append to their lists and clear nothing, so the lists are expected to be empty
    // here.
    LoadFromFileSub(root, 0);
    LoadFromFileSub(root, 1);
    return 1;
}

// Both passes walk the order file of the system folder, so a user master is found when its folder
// name is listed there as an ID. The system pass fills its entries from the order file alone and
// opens no Info.tin; the user pass has to open each one for its name and edition.
int CZuCvStdMaster::LoadFromFileSub(const char* root, int user) {
    const CString draw = CString(root != nullptr ? root : "") + "CDS/Draw/";
    const CString base = user ? ZuCvStdUserFolder(root) : draw;
    CZuTreeIni order;
    order.LoadFromFile(draw + kOrderFile);
    // Without an order list there are no standards to add, which still counts as success.
    if (order.GetPathItem("STDOrder") == nullptr) return 1;
    for (const CString& id : zucv_std_ini::Sections(&order, "STDOrder")) {
        const CString section = "STDOrder\\" + id;
        m_currentFolder = base + id + "/";
        const CString info = m_currentFolder + "Info.tin";
        if (!user) {
            CZuCvStdItem* std = m_system.GetStd(m_system.AddStd(order.ReadString(section, "Name", ""), 0, 0));
            std->SetHistory(order.ReadString(section, "Edition", ""));
            std->SetStdID(id);
            std->SetCountry(order.ReadInteger(section, "Country", -1));
            std->SetArea(order.ReadInteger(section, "Area", -1));
            std->SetField(order.ReadInteger(section, "Field", -1));
            std->SetNew(order.ReadInteger(section, "New", 0));
            // The definition stays unread; the file name set next is what LoadFromFile uses later.
            std->SetRead(0);
            std->SetFielName(info);
            continue;
        }
        // The order file lists system standards, and an ID without a user master of its own is
        // simply passed over.
        if (!CQoPathString(info).IsFileExist()) continue;
        CZuTreeIni ini;
        ini.LoadFromFile(info);
        const CString name = ini.ReadString("Information", "Name", "");
        const CString edition = ini.ReadString("Information", "Edition", "");
        // A second master of the same name and edition is passed over; the masters
        // listed after it are still read.
        if (m_user.FindStdItem(name, edition) != nullptr) continue;
        CZuCvStdItem* std = m_user.GetStd(m_user.AddStd(name, 0, 0));
        std->SetIsUserMaster(1);
        ReadInformation(&ini, std);
        // A user master carries no classification; GetSelSTDState takes it from the system
        // standard with the same ID.
        std->SetCountry(-1), std->SetArea(-1), std->SetField(-1);
        std->SetRead(0);
        std->SetFielName(info);
    }
    return 1;
}

// The user flag is turned into mode 99, which sends the entry to the user list. Sorting is
// optional, so that a caller adding several files can ask for it once, with the last.
int CZuCvStdMaster::LoadOneStdFile(CString path, int user, int sort) {
    CZuTreeIni ini;
    ini.LoadFromFile(path);
    TreeIniToStdMaster(&ini, path, user ? 99 : 0);
    if (sort) StdItemSort(user ? &m_user : &m_system);
    return 1;
}

// Mode 99 adds to the user list and any other mode to the system list. A user master whose name
// and edition are already listed is left out and still reported as 1; the system list is not
// checked for duplicates.
int CZuCvStdMaster::TreeIniToStdMaster(CZuTreeIni* ini, const CString& path, int mode) {
    const CString name = ini->ReadString("Information", "Name", "");
    CZuCvStdItem* std;
    if (mode == 99) {
        if (m_user.FindStdItem(name, ini->ReadString("Information", "Edition", "")) != nullptr) return 1;
        std = m_user.GetStd(m_user.AddStd(name, 0, 0));
        std->SetIsUserMaster(1);
    } else {
        std = m_system.GetStd(m_system.AddStd(name, 0, 0));
    }
    ReadInformation(ini, std);
    std->SetRead(0);
    std->SetFielName(path);
    return 1;
}

// Puts the list into the sequence of the order file. Entries C, A, X with the order A, B, C come
// out as A, C, X: B matches nothing, and X, which is not listed, goes to the end. While this runs
// the scratch vector holds the released entries, so every one of them has to be appended again.
void CZuCvStdMaster::StdItemSort(CZuCvStdItemList* list) {
    m_sortScratch.clear();
    while (list->GetChildCount() > 0) m_sortScratch.push_back(static_cast<CZuCvStdItem*>(list->ReleaseChild(0)));
    CZuTreeIni order;
    order.LoadFromFile(GetCorlattPath() + "CDS/Draw/" + kOrderFile);
    for (const CString& id : zucv_std_ini::Sections(&order, "STDOrder"))
        for (auto it = m_sortScratch.begin(); it != m_sortScratch.end(); ++it)
            if ((*it)->GetStdID() == id) {
                list->AppendChild(*it);
                m_sortScratch.erase(it);
                // The erase has invalidated the iterator, so the inner loop must stop here. It
                // also means one order entry moves one standard; another with the same ID stays
                // for the tail.
                break;
            }
    // What the order file does not name keeps its relative sequence behind the sorted entries.
    for (CZuCvStdItem* std : m_sortScratch) list->AppendChild(std);
    m_sortScratch.clear();
}

// ---- selection ----

CString CZuCvStdMaster::GetTopStr(const CString& text) {
    // Text without a backslash gives "", so each step of a path, the last included, must end with
    // one: "S1\3\12\" gives "S1", but "S1" alone gives "".
    const int at = text.Find('\\');
    return at >= 0 ? text.Left(at) : CString();
}

int CZuCvStdMaster::GetSelectStdData(CQoFig* fig, ZuCvStdData* record) {
    // Cleared before any early return, so a caller that ignores the result finds an empty path and
    // the system list selected.
    std::memset(record, 0, sizeof *record);
    CZuCvExtraDataCtrl* ctrl = fig != nullptr ? ZuCvFig(fig)->GetZuCvExtraDataCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    CZuCvStdExtraData* block = ctrl->GetZuCvStdDataEx();
    return block != nullptr ? block->GetSelectStd(record) : 0;
}

CZuCvStdItem* CZuCvStdMaster::GetSelectStd(CQoFig* fig) {
    ZuCvStdData record;
    GetSelectStdData(fig, &record);
    // The text comes from data stored in the figure and may fill the whole array, so it is
    // terminated before being read as a string.
    record.SelectStd[sizeof record.SelectStd - 1] = '\0';
    const CString top = GetTopStr(record.SelectStd);
    // The same ID can occur in both lists, so the stored flag decides which one is searched.
    CZuCvStdItemList* list = record.UserMaster ? &m_user : &m_system;
    for (int i = 0; i < list->GetChildCount(); ++i)
        if (list->GetStd(i)->GetStdID() == top) return list->GetStd(i);
    return nullptr;
}

// Follows one number per level. For the path "3\12\" an item numbered 3 matches, and its children
// are then tried with "12\". A drawing kind ends the search as soon as its own number matches; a
// directory at the end of the path gives null, because its children see an empty step. Siblings
// with the same number are tried in turn until one leads to a drawing kind.
CZuCvCustomStdItem* CZuCvStdMaster::GetSelectStdPlanItemSub(CZuCvCustomStdItem* item, CString path) {
    const CString head = GetTopStr(path);
    if (head.IsEmpty() || CQoNumString(head).GetInt() != item->GetNumber()) return nullptr;
    if (item->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdPlanItem))) return item;
    auto* items = dynamic_cast<CZuCvCustomStdItems*>(item);
    if (items == nullptr) return nullptr;
    // The extra 1 skips the backslash after the step.
    const CString rest = path.Mid(head.GetLength() + 1);
    for (int i = 0; i < items->GetChildCount(); ++i)
        if (CZuCvCustomStdItem* found = GetSelectStdPlanItemSub(items->GetChild(i), rest)) return found;
    return nullptr;
}

CZuCvCustomStdItem* CZuCvStdMaster::GetSelectStdPlanItem(CQoFig* fig) {
    CZuCvStdItem* std = GetSelectStd(fig);
    if (std == nullptr) return nullptr;
    ZuCvStdData record;
    GetSelectStdData(fig, &record);
    record.SelectStd[sizeof record.SelectStd - 1] = '\0';
    const CString path(record.SelectStd);
    // Drops the standard's ID and its backslash, leaving the numbers that the children are matched
    // against.
    const CString rest = path.Mid(GetTopStr(path).GetLength() + 1);
    // The tree is built on the first selection, and the mark keeps later calls from building it
    // again.
    if (!std->IsRead()) {
        std->LoadFromFile(0);
        std->SetRead(1);
    }
    for (int i = 0; i < std->GetChildCount(); ++i) {
        CZuCvCustomStdItem* found = GetSelectStdPlanItemSub(std->GetChild(i), rest);
        if (found == nullptr) continue;
        // The cast holds because the search returns nothing but drawing kinds.
        auto* plan = static_cast<CZuCvStdPlanItem*>(found);
        // The result is not looked at: a kind whose layer file has an unsupported format is still
        // returned, without layers from that file.
        if (!plan->IsRead()) plan->LoadFromFile(nullptr);
        return plan;
    }
    return nullptr;
}

// A null item stores an all-zero record, which clears the selection. A directory can be stored
// too: GetSelectStd then still finds the standard, while GetSelectStdPlanItem gives null. The
// standard passed in supplies the user-master flag and so must be the one that owns the item.
void CZuCvStdMaster::SetSelectStdPlanItem(CQoFig* fig, CZuCvCustomStdItem* planItem, CZuCvStdItem* std) {
    ZuCvStdData record;
    std::memset(&record, 0, sizeof record);
    if (planItem != nullptr) {
        qoStrncpy(record.SelectStd, GetSelectStdID(planItem), sizeof record.SelectStd);
        record.UserMaster = std != nullptr ? std->IsUserMaster() : 0;
        if (auto* plan = dynamic_cast<CZuCvStdPlanItem*>(planItem))
            qoStrncpy(record.UserMasterId, plan->GetUserMasterID(), sizeof record.UserMasterId);
    }
    CZuCvExtraDataCtrl* ctrl = fig != nullptr ? ZuCvFig(fig)->GetZuCvExtraDataCtrl() : nullptr;
    if (ctrl == nullptr) return;
    if (CZuCvStdExtraData* block = ctrl->GetZuCvStdDataEx()) block->SetSelectStd(&record);
}

// Climbs the owners and puts each step in front of the path. A kind numbered 12 in directory 3 of
// standard "S1" gives "12\", then "3\12\", then "S1\3\12\". The climb ends at the standard; an
// item without one gives numbers alone.
CString CZuCvStdMaster::GetSelectStdID(CZuCvCustomStdItem* item) {
    CString path;
    for (CZuCvCustomStdItem* node = item; node != nullptr; node = node->GetOwner()) {
        // A separate string takes the result, because the path is itself an argument of the Format
        // call.
        CString step;
        if (node->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdItem))) {
            step.Format("%s\\%s", static_cast<CZuCvStdItem*>(node)->GetStdID().GetString(), path.GetString());
            return step;
        }
        step.Format("%d\\%s", node->GetNumber(), path.GetString());
        path = step;
    }
    return path;
}

// Matches by name instead of number, one level per call. The first child with the right name
// decides: if the rest of the path fails below it, later siblings of the same name are not tried.
CZuCvCustomStdItem* CZuCvStdMaster::GetSelectStdItemSub(const char* path, CZuCvCustomStdItem* item) {
    const CString text(path != nullptr ? path : "");
    const int at = text.Find('\\');
    // Text without a backslash is taken whole as the last name. A leading backslash does not split
    // either, as it would give an empty first name.
    const bool split = at > 0;
    const CString head = split ? text.Left(at) : text;
    const CString tail = split ? text.Mid(at + 1) : text;
    auto* items = dynamic_cast<CZuCvCustomStdItems*>(item);
    if (items == nullptr) return nullptr;
    for (int i = 0; i < items->GetChildCount(); ++i) {
        CZuCvCustomStdItem* child = items->GetChild(i);
        if (child->GetName() != head) continue;
        // The path ends at a drawing kind, at an unsplit name or at a name with just a closing
        // backslash; otherwise the rest is looked up below this child.
        if (child->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdPlanItem)) || !split || tail.IsEmpty()) return child;
        return GetSelectStdItemSub(tail, child);
    }
    return nullptr;
}

// Searches the system list and loads nothing, so below a standard it finds what has been read
// already.
CZuCvCustomStdItem* CZuCvStdMaster::GetSelectStdItem(const char* namePath) {
    return GetSelectStdItemSub(namePath, &m_system);
}

void CZuCvStdMaster::GetSelSTDState(CQoFig* fig, int& isNew, int& country, int& area, int& field) {
    // The four outputs stay as the caller set them when there is no figure.
    if (fig == nullptr) return;
    CExtRegistry registry(kSelectStateSection);
    isNew = registry.ReadInteger("New", 1) == 1 ? 1 : 0;
    CZuCvStdItem* std = GetSelectStd(fig);
    // Without a selected standard the state last written by SaveSelSTDState is used.
    if (std == nullptr) {
        country = registry.ReadInteger("Country", 0);
        area = registry.ReadInteger("Area", -1);
        field = registry.ReadInteger("Field", -1);
        return;
    }
    // A user master borrows the classification of the system standard with its ID; if none has it,
    // country 0 and -1 for the others remain.
    if (std->IsUserMaster()) {
        isNew = 0;
        country = 0, area = -1, field = -1;
        for (int i = 0; i < m_system.GetChildCount(); ++i)
            if (m_system.GetStd(i)->GetStdID() == std->GetStdID()) {
                country = m_system.GetStd(i)->GetCountry();
                area = m_system.GetStd(i)->GetArea();
                field = m_system.GetStd(i)->GetField();
                break;
            }
        return;
    }
    // The saved "New" state survives only when the selected standard is itself marked new.
    if (!std->IsNew()) isNew = 0;
    country = std->GetCountry();
    area = std->GetArea();
    field = std->GetField();
}

// Section and value names must match those read in GetSelSTDState. The flag is reduced to 1 or 0
// because the reader accepts nothing but 1 as on.
void CZuCvStdMaster::SaveSelSTDState(int isNew, int country, int area, int field) {
    CExtRegistry registry(kSelectStateSection);
    registry.WriteInteger("Country", country);
    registry.WriteInteger("Area", area);
    registry.WriteInteger("Field", field);
    registry.WriteInteger("New", isNew ? 1 : 0);
}

// ---- saving ----

void CZuCvStdMaster::WritePaperAttr(CZuCvStdItem* std, CZuTreeIni* ini) {
    // Each paper gets its own section, numbered by its position from 0. The measures pass through
    // int, so whole numbers are stored.
    CZuCvFlameList* frames = std->GetFlameList();
    for (int i = 0; i < frames->GetFlameCount(); ++i) {
        const CZuCvFlame* f = frames->GetFlame(i);
        CString s;
        s.Format("PaperAttr\\SizeList\\Size%d\\", i);
        ini->WriteInteger(s, "Index", static_cast<int>(f->GetPaperIndex()));
        ini->WriteString(s, "Memo", f->GetPaperName());
        ini->WriteInteger(s, "DefMargin", static_cast<int>(f->GetTopSpace()));
        ini->WriteInteger(s, "DefBindMargin", static_cast<int>(f->GetMargin()));
        ini->WriteInteger(s, "MinMargin", static_cast<int>(f->GetMinSpace()));
        ini->WriteInteger(s, "MinBindMargin", static_cast<int>(f->GetMinMargin()));
        ini->WriteInteger(s, "InFrameWid", static_cast<int>(f->GetLineWidth()));
        ini->WriteInteger(s, "TitleFrameMarginTop", static_cast<int>(f->GetTitleMarginTop()));
        ini->WriteInteger(s, "TitleFrameMarginBottom", static_cast<int>(f->GetTitleMarginBottom()));
        ini->WriteInteger(s, "TitleFrameMarginLeft", static_cast<int>(f->GetTitleMarginLeft()));
        ini->WriteInteger(s, "TitleFrameMarginRight", static_cast<int>(f->GetTitleMarginRight()));
        for (int j = 0; j < f->GetTitleFrameCount(); ++j) {
            CString key;
            key.Format("TitleWaku%d", j);
            ini->WriteInteger(s, key, f->GetTitleFrame(j));
        }
    }
}

namespace {

// Heights and widths are stored as whole thousandths of a millimetre.
CString Thousandths(double mm) {
    CQoNumString text(3, -1, 0);
    // Rounded before formatting, since a product of a binary fraction need not be a whole number:
    // 0.35 mm is to be stored as 350.
    text.SetNum(CQoNumString::DoubleRounds(mm * 1000, 0));
    return text;
}

}  // namespace

void CZuCvStdMaster::WriteFontAttr(CZuCvStdItem* std, CZuTreeIni* ini) {
    CZuCvFontSize* fonts = std->GetFontList();
    for (int i = 0; i < fonts->GetFontCount(); ++i) {
        CString s;
        s.Format("FontAttr\\SizeList\\Height%d\\", i);
        ini->WriteString(s, "Height", Thousandths(fonts->GetFont(i)));
    }
}

void CZuCvStdMaster::WriteLineAttr(CZuCvStdItem* std, CZuTreeIni* ini) {
    CZuCvUseLineStyle* styles = std->GetLineStyleList();
    for (int i = 0; i < styles->GetLineStyleCount(); ++i) {
        CString s;
        s.Format("LineAttr\\StyleList\\Style%d\\", i);
        ini->WriteInteger(s, "Index", styles->GetLineStyle(i));
    }
    CZuCvLineWidthGroupList* groups = std->GetLineWidthGroupList();
    for (int i = 0; i < groups->GetLineWidthGroupCount(); ++i) {
        const CZuCvLineWidthGroup* g = groups->GetLineWidthGroup(i);
        CString s;
        s.Format("LineAttr\\WidthLinkList\\Link%d\\", i);
        ini->WriteInteger(s, "Link0", static_cast<int>(g->GetSlimLine()));
        ini->WriteInteger(s, "Link1", static_cast<int>(g->GetHeavyLine()));
        ini->WriteInteger(s, "Link2", static_cast<int>(g->GetSuperHeavyLine()));
    }
    CZuCvLineWidth* widths = std->GetLineWidthList();
    for (int i = 0; i < widths->GetLineWidthCount(); ++i) {
        CString s;
        s.Format("LineAttr\\WidthList\\Width%d\\", i);
        ini->WriteString(s, "Width", Thousandths(widths->GetLineWidth(i)));
        // Layer entries refer to a width by its position from 1, so the ID follows the list order;
        // moving a width would change what those numbers mean.
        ini->WriteInteger(s, "ID", i + 1);
    }
}

void CZuCvStdMaster::WriteTitleFrameAttr(CZuCvStdItem* std, CZuTreeIni* ini) {
    CZuCvTitleFrameDataList* files = std->GetTitleFrameDataList();
    for (int i = 0; i < files->GetCount(); ++i) {
        CString s;
        s.Format("TitleWaku\\TitleWaku%d\\", i);
        ini->WriteString(s, "FileName", files->GetItem(i)->GetTitleFrameFileName());
    }
}

void CZuCvStdMaster::WriteCheckDimension(CZuCvStdItem* std, CZuTreeIni* ini) {
    CZuCvCheckDimensionAttr* dim = std->GetCheckDimensionAttr();
    // When the standard does not use dimension attributes, the "DimAttr" sections are left out
    // altogether.
    if (!dim->IsUseDimensionAttr()) return;
    ini->WriteString("DimAttr\\LineStyle\\", "LineStyleName", dim->GetDimLineStyleName());
    ini->WriteInteger("DimAttr\\LineStyle\\", "LineStyle", dim->GetDimLineStyle());
    ini->WriteInteger("DimAttr\\LineWidth\\", "LineWidth", dim->GetDimLineWidthKind());
    for (int i = 0; i < dim->GetDimLayerCount(); ++i) {
        CString key;
        key.Format("Layer%d", i);
        ini->WriteString("DimAttr\\Layer\\", key, *dim->GetDimLayer(i));
    }
}

// Writes one branch of the tree into the definition and, for each drawing kind met, its layer file
// into the folder of Info.tin. The definition itself is only filled here; SaveToUserFile puts it
// on disk. The result is 0 if any layer file below this item could not be written.
int CZuCvStdMaster::SaveToStd(CString section, CZuCvCustomStdItem* item, CZuTreeIni* ini, const char* infoPath) {
    if (auto* plan = dynamic_cast<CZuCvStdPlanItem*>(item)) {
        // A kind without a file name gets the one built from its own and its directories' numbers.
        const CString file = plan->GetFileName().IsEmpty() ? plan->GetLayerFileName() : plan->GetFileName();
        ini->WriteString(section, "Name", plan->GetName());
        ini->WriteString(section, "ID", plan->GetPlanKind());
        ini->WriteString(section, "FileName", file);
        ini->WriteString(section, "MasterID", plan->GetUserMasterID());
        // The layers must be in memory before the save, or a kind not opened yet would be written
        // without them.
        if (!plan->IsRead()) plan->LoadFromFile(nullptr);
        return plan->SaveToFile(CQoPathString(infoPath).GetDir(1) + file);
    }
    // The standard is the root of the tree and its name already stands in "Information".
    if (!item->IsKindOf(VT_RUNTIME_CLASS(CZuCvStdItem))) ini->WriteString(section, "Name", item->GetName());
    auto* items = dynamic_cast<CZuCvCustomStdItems*>(item);
    int done = 1;
    for (int i = 0; items != nullptr && i < items->GetChildCount(); ++i) {
        CZuCvCustomStdItem* child = items->GetChild(i);
        CString sub;
        // The closing backslash lets the next level append to the section. A first child of level
        // 2 becomes "NoHyo\Class0_0\", and a second child of level 3 below it
        // "NoHyo\Class0_0\Class1_1\".
        sub.Format("%sClass%d_%d\\", section.GetString(), child->GetLevel() - 2, i);
        // A failure is remembered but does not stop the remaining children from being saved.
        if (!SaveToStd(sub, child, ini, infoPath)) done = 0;
    }
    return done;
}

// The drawing kinds come from the first argument, and the attributes, ID and target folder from
// the second, so a new master can combine two standards. Just the second is read on demand here;
// the tree must have been loaded by the caller.
int CZuCvStdMaster::SaveToUserFile(CZuCvStdItem* tree, CZuCvStdItem* attributes) {
    CZuTreeIni ini;
    // An unread standard still has empty attribute lists, which would be written as they are.
    if (!attributes->IsRead()) {
        attributes->LoadFromFile(0);
        attributes->SetRead(1);
    }
    ini.WriteString("Information", "Date", "");
    ini.WriteString("Information", "Name", attributes->GetName());
    ini.WriteString("Information", "Edition", attributes->GetHistory());
    ini.WriteString("Information", "ID", attributes->GetStdID());
    ini.WriteString("Information", "Delimit", attributes->GetDelimit());
    ini.WriteBoolean("Information", "UseResponsibility", attributes->GetUseResponsibility());
    ini.WriteString("Information", "FileNameFormat", attributes->GetFileNameFormat());
    // Left out without a link, as a missing key reads back as an unlinked standard.
    if (attributes->IsLink()) ini.WriteString("Information", "STDLink", attributes->GetStdLinkID());
    WritePaperAttr(attributes, &ini);
    WriteFontAttr(attributes, &ini);
    WriteLineAttr(attributes, &ini);
    WriteCheckDimension(attributes, &ini);
    const CString users = ZuCvStdUserFolder();
    const CString folder = users + attributes->GetStdID() + "/";
    // A folder or file that could not be written is reported: the caller must not take
    // the master for saved.
    if (!MakeFolder(users) || !MakeFolder(folder)) return 0;
    const CString info = folder + "Info.tin";
    // The layer files go to disk first. Info.tin is written even if one of them failed, and the
    // result then is 0.
    int done = SaveToStd("NoHyo\\", tree, &ini, info);
    WriteTitleFrameAttr(attributes, &ini);
    if (!ini.SaveToFile(info)) done = 0;
    return done;
}
