// Housekeeping of the arrange database: dropping unused definitions and bringing
// definitions to one drawing unit.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_arrange_walk.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/time_print.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/mfc_string.h"

namespace {

// Compared with Param.Type. A hatching of any other kind is left as it is by RelinkPattern.
constexpr std::uint32_t kHatchKindPattern = 2;
// The symbol definition's record number in a pattern hatching's block.
constexpr std::size_t kHatchPatternRefOffset =
    offsetof(QoHatchInfoHead, Param) + offsetof(QoHatchParam, Fill) + offsetof(QoHatchFill, Type);
constexpr char kHatchSymbolPrefix[] = "BaseModule::Symbol::Hatching::";

// One top-level definition as Pack follows it. OldNo is its number before compaction and NewNo the
// one after, with 0 meaning not matched yet. Count is the number of placements whose link and name
// both fit.
struct PackRow {
    std::string Name;
    int Count = 0;
    std::uint32_t OldNo = 0;
    std::uint32_t NewNo = 0;
    bool Unlinked = false;  // read with no link, so no placement of anything
};

// The binary search needs rows in ascending OldNo. Pack ensures this by appending while it scans
// record numbers upwards and by erasing with remove_if, which keeps the order. The pointer is good
// only until rows is next changed.
PackRow* FindRow(std::vector<PackRow>& rows, std::uint32_t oldNo) {
    auto it = std::lower_bound(rows.begin(), rows.end(), oldNo,
                               [](const PackRow& r, std::uint32_t n) { return r.OldNo < n; });
    return it != rows.end() && it->OldNo == oldNo ? &*it : nullptr;
}

// Updates a record with its database's display stopped, and restarts the display only if it was on
// before, so a hidden database stays hidden.
void UpdateStopped(CQoDtbCtrl* ctrl, int no, CQoDtbRecord& rec) {
    const int shown = ctrl->IsDisplay(no);
    if (shown != 0) ctrl->StopDisplay(no);
    ctrl->UpdateRecord(rec, 0, 1);
    if (shown != 0) ctrl->StartDisplay(no);
}

// A pattern hatching refers to its symbol definition by record number; the reference
// follows the definition to its compacted number when the definition there is a
// hatching symbol. The hatching's block is read through the hatching of the figure.
bool RelinkPattern(CQoDtbCtrl* ctrl, int arrangeDtb, std::vector<PackRow>& rows, CQoDtbRecord& rec) {
    // True means the number in the hatching's block was rewritten in memory. The caller must then
    // update the record to store it.
    if (ctrl->GetFig() == nullptr) return false;
    QoHatchInfoHead* info = ctrl->GetFig()->GetServices().GetHatchings().GetInfo(&rec, 1);
    if (info == nullptr || info->Param.Type != kHatchKindPattern) return false;
    // The reference is copied in and out with memcpy because its byte offset need not be a
    // multiple of 4.
    auto* ref = reinterpret_cast<std::uint8_t*>(info) + kHatchPatternRefOffset;
    std::uint32_t oldNo = 0;
    std::memcpy(&oldNo, ref, 4);
    const PackRow* row = FindRow(rows, oldNo);
    if (row == nullptr || row->NewNo == 0 || row->NewNo == oldNo) return false;
    CQoDtbRecord def;
    // Read at the new number: by now the database is compacted, so the old number may hold another
    // record or none.
    if (ctrl->Read(arrangeDtb, row->NewNo, &def) < 0) return false;
    const char* name = def.GetDtNode();
    if (name == nullptr || std::strncmp(name, kHatchSymbolPrefix, sizeof kHatchSymbolPrefix - 1) != 0) return false;
    std::memcpy(ref, &row->NewNo, 4);
    return true;
}

// A definition's unit: its Zoom.x when it records one, else 1.
double UnitOf(const _ArrangeExAttr* attr) {
    return (attr->Cond & SMBCOND_UNIT) != 0 ? attr->Zoom.x : 1.0;
}

// What the unit callbacks need, handed to them as the loops' context number. It lives on the stack
// of the function that starts the loop. centre and scale matter only to SetUnitRecordChildZoom and
// are set per definition on a copy, so one definition's zoom can't leak into the next.
struct UnitContext {
    CQoDtbCtrl* ctrl;
    int arrange;
    double unit;
    DPoint centre;
    DPoint scale;
};

}  // namespace

// Works in a fixed order: collect the top-level definitions, count their placements, delete those
// with none, compact the database, find the new numbers of the rest, then rewrite the links. Old
// numbers are needed until the last step, so the rows carry both. A controller without figure or
// database has nothing to pack and gives 1.
int CQoArrangeCtrl::Pack() {
    CQoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
    CQoDtb* dtb = GetDtb();
    if (ctrl == nullptr || dtb == nullptr) return 1;
    if (GetFig()->GetChildCount() > 0) return 0;
    CQoTimePrint timer("CQoArrangeCtrl::PackDtb");
    const int own = dtb->GetDtbNo();
    const int shown = ctrl->IsDisplay(own);
    // The display of the definitions is off for the whole run, since their numbers change under
    // it. It comes back at the end only if it was on.
    if (shown != 0) ctrl->StopDisplay(own);

    std::vector<PackRow> rows;
    for (std::uint32_t n = 1; n <= dtb->GetRecordCount(); ++n) {
        const CellRecord* cell = dtb->GetCPtr(n);
        // Cells flagged as continuation or deleted start no live record, and a Level other than 0
        // means a record nested in some node. What remains is top-level.
        if (cell == nullptr || (cell->Head.Status & (kCellNext | kCellDeleted)) != 0 || cell->First.Rec.Level != 0)
            continue;
        CQoDtbRecord rec;
        if (ctrl->Read(own, n, &rec) < 0) continue;
        _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
        const char* name = rec.GetDtNode();
        if (attr == nullptr || name == nullptr || name[0] == 0) {
            cad::util::DebugOutput("CQoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelに異常なデータが存在する\n");
            continue;
        }
        const bool unlinked = attr->Link == 0;
        if (!unlinked) {
            CString text;
            text.Format("CQoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelにリンクが付いている pExAttr->Link=%d  ",
                        static_cast<int>(attr->Link));
            cad::util::DebugOutput(text.GetString());
            // A definition must carry no link, or the count below would take it for a placement.
            // The stored record is corrected before the counting walk reads it again.
            attr->Link = 0;
            ctrl->UpdateRecord(rec, 0, 1);
        }
        rows.push_back({name, 0, n, 0, unlinked});
    }

    // A figure without definitions has no placement to count. A definition read above
    // without a link counts nothing: it is not read again.
    const auto mayPlace = [&](int no, std::uint32_t n) {
        // Nodes nested inside a definition have numbers of their own that find no row, so they are
        // still read and their placements count.
        const PackRow* row = no == own ? FindRow(rows, n) : nullptr;
        return row == nullptr || !row->Unlinked;
    };
    if (!rows.empty()) qoArrangeEachNode(ctrl, -1, mayPlace, [&](int, CQoDtbRecord& rec) {
        const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
        const char* name = rec.GetDtNode();
        if (attr == nullptr || attr->Link == 0 || name == nullptr) return;
        PackRow* row = FindRow(rows, attr->Link);
        // The number alone is not enough: a placement named "X" that links to definition "U"
        // leaves U's count at 0. Counts are taken once, before any deletion, so a definition
        // placed only from inside an unused one survives this run.
        if (row != nullptr && row->Name == name) ++row->Count;
    });

    bool deleted = false;
    for (const PackRow& row : rows) {
        if (row.Count > 0) continue;
        // Deleting must not renumber the rest, because the OldNo of later rows is still used here.
        // The numbers change in ctrl->Pack below.
        ctrl->Delete(own, row.OldNo);
        deleted = true;
    }
    // Drops the rows of deleted definitions, so that the rows left stand in the same order as the
    // definitions left. The matching by position below depends on it.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const PackRow& r) { return r.Count <= 0; }),
               rows.end());

    if (deleted) {
        ctrl->Pack(own);
        // Lives to the end of this block, so it covers the relinking updates but not the deletions
        // and the compaction above.
        CQoUndoDisable noUndo(GetFig());
        // The remaining definitions keep their order: the k-th top-level arrange node
        // with a name is the k-th row.
        std::size_t k = 0;
        for (std::uint32_t n = 1; n <= dtb->GetRecordCount() && k < rows.size(); ++n) {
            const CellRecord* cell = dtb->GetCPtr(n);
            if (cell == nullptr || (cell->Head.Status & (kCellNext | kCellDeleted)) != 0 ||
                cell->First.Rec.Level != 0 || (cell->First.Rec.Etype & kEtypeNode) == 0)
                continue;
            CQoDtbRecord rec;
            if (ctrl->Read(own, n, &rec) < 0 || CQoArrangeProc::GetArrangeExAttr(&rec) == nullptr) continue;
            const char* name = rec.GetDtNode();
            // A node that isn't the expected row is passed over without advancing k. With "A",
            // "U", "C" and U dropped, the rows are A and C: A matches at its old number, and C at
            // the number where U began.
            if (name == nullptr || rows[k].Name != name) continue;
            rows[k++].NewNo = n;
        }
        // Placements follow only definitions that moved; when none did (all dropped, or
        // only the last ones), the walk over every record would change nothing.
        const bool moved = std::any_of(rows.begin(), rows.end(),
                                       [](const PackRow& r) { return r.NewNo != 0 && r.NewNo != r.OldNo; });
        if (moved) qoArrangeEachNode(ctrl, -1, [&](int no, CQoDtbRecord& rec) {
            // A hatching node holds its reference in its own block, not in an arrange attribute,
            // so it is handled apart and ends here.
            if (rec.IsNodeTypeHat() != 0) {
                if (RelinkPattern(ctrl, own, rows, rec)) UpdateStopped(ctrl, no, rec);
                return;
            }
            _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
            const char* name = rec.GetDtNode();
            if (attr == nullptr || attr->Link == 0 || name == nullptr) return;
            // Links still hold old numbers here, hence the search by OldNo. A link must be
            // rewritten only once, because a new number can equal the old number of another
            // definition; the name comparison also guards against such a mix-up.
            const PackRow* row = FindRow(rows, attr->Link);
            if (row == nullptr || row->Name != name || row->NewNo == 0 || row->NewNo == attr->Link) return;
            attr->Link = row->NewNo;
            UpdateStopped(ctrl, no, rec);
        });
    }
    if (shown != 0) ctrl->StartDisplay(own);
    return 1;
}

// Zooms one record inside a definition about centre, and writes it back only when MoveZoom reports
// a change.
int CQoArrangeCtrl::SetUnitRecordChildZoom(unsigned long, CQoDtbRecord* rec, long context) {
    auto* c = reinterpret_cast<UnitContext*>(context);
    if (rec->MoveZoom(&c->centre, &c->scale, 3) != 0) c->ctrl->UpdateRecord(*rec, 0, 1);
    return 0;
}

// Treats two kinds of node. A definition, with Link 0, has its content zoomed but isn't itself
// marked; that is left to SetUnitRecordTerm. A placement outside the arrange database has its own
// zoom multiplied instead. SetUnitRecordAll walks the arrange database alone, so it doesn't reach
// the second case.
int CQoArrangeCtrl::SetUnitRecord(unsigned long, CQoDtbRecord* rec, long context) {
    auto* c = reinterpret_cast<UnitContext*>(context);
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    if (attr == nullptr) return 0;
    if (attr->Link == 0) {
        const double made = UnitOf(attr);
        // EQSCALE gives 0 for different scales. Content already in the unit is skipped, which
        // makes a repeated run harmless.
        if (EQSCALE(made, c->unit) == 0) {
            UnitContext child = *c;
            child.centre = attr->Pos;
            // Old unit over new: from 1 to 10 the factor is 0.1, so with Pos.x at 5 an end at x =
            // 25 goes to 5 + 20 * 0.1 = 7.
            child.scale = {made / c->unit, made / c->unit};
            rec->LoopChildLink(0x400, [](std::uint32_t f, CQoDtbRecord* r, long d) {
                return SetUnitRecordChildZoom(f, r, d);
            }, reinterpret_cast<long>(&child));
        }
        return 0;
    }
    if (rec->GetDtbNo() == c->arrange) return 0;
    CQoDtbRecord def;
    if (CQoArrangeProc::ReadLinkedDefinition(c->ctrl, rec, attr, &def) == 0) return 0;
    const _ArrangeExAttr* defAttr = CQoArrangeProc::GetArrangeExAttr(&def);
    const CQoFigInt* settings = rec->GetFig() != nullptr ? rec->GetFig()->GetFigInt() : nullptr;
    if (defAttr == nullptr || settings == nullptr) return 0;
    const double figUnit = settings->GetUnit(), defUnit = UnitOf(defAttr);
    // Equal units need no change, and a recorded unit of 0 can't be divided by.
    if (EQSCALE(figUnit, defUnit) != 0 || defUnit == 0) return 0;
    // With a figure unit of 10 and a definition unit of 1, a zoom of 1 becomes 10.
    attr->Zoom.x *= figUnit / defUnit;
    attr->Zoom.y *= figUnit / defUnit;
    c->ctrl->UpdateRecord(*rec, 0, 1);
    return 0;
}

// Marks a definition as being in the new unit. This must follow the zooming pass: UnitOf reads the
// very fields written here, so a definition marked earlier would look converted and its content
// would be left at the old size. For unit 1, a definition without the flag already counts as 1 and
// isn't marked.
int CQoArrangeCtrl::SetUnitRecordTerm(unsigned long, CQoDtbRecord* rec, long context) {
    auto* c = reinterpret_cast<UnitContext*>(context);
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    if (attr == nullptr || attr->Link != 0 || EQSCALE(UnitOf(attr), c->unit) != 0) return 0;
    attr->Zoom = {c->unit, c->unit};
    attr->Cond |= SMBCOND_UNIT;
    c->ctrl->UpdateRecord(*rec, 0, 1);
    return 0;
}

// The unit is a divisor later, so 0 and below are refused with 0, as is an unbound controller.
int CQoArrangeCtrl::SetUnitRecordAll(double unit) {
    CQoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || GetDtb() == nullptr || unit <= 0) return 0;
    UnitContext c{ctrl, GetDtb()->GetDtbNo(), unit, {0, 0}, {1, 1}};
    const long data = reinterpret_cast<long>(&c);
    const int first = ctrl->LoopRead(c.arrange, 0x400, [](std::uint32_t f, CQoDtbRecord* r, long d) {
        return SetUnitRecord(f, r, d);
    }, data);
    const int second = ctrl->LoopRead(c.arrange, 0x500, [](std::uint32_t f, CQoDtbRecord* r, long d) {
        return SetUnitRecordTerm(f, r, d);
    }, data);
    return first >= 0 && second >= 0 ? 1 : 0;
}

namespace {

// The text being built is shared by all levels, while depth belongs to one level and gives four
// spaces per step.
struct PrintContext {
    CString* out;
    int depth;
};

// Prints a nested node and then calls itself for the children. Records that aren't nodes, such as
// lines, print nothing. A node without an arrange attribute appears as its name in brackets, and
// its children are still listed.
int PrintChild(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* c = reinterpret_cast<PrintContext*>(data);
    const char* name = child->GetDtNode();
    if (child->IsNodeType() == 0 || name == nullptr) return 0;
    CString line(' ', 4 * c->depth);
    std::uint32_t size = 0;
    if (const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(child, &size)) {
        CString text;
        text.Format("\"%s\"  pExAttr->Link=%d  ElemNo=%d", name, static_cast<int>(attr->Link),
                    static_cast<int>(child->GetElemNo()));
        line += text;
        if (CQoArrangeProc::GetArrangeExAttr2(attr, size) != nullptr) line += "  *** ExAttr2 ***";
    } else {
        line += "(";
        line += name;
        line += ")";
    }
    *c->out += line + "\n";
    // A fresh context for the children leaves this level's depth unchanged for the siblings that
    // follow.
    PrintContext deeper{c->out, c->depth + 1};
    child->LoopChildLink(0x400, PrintChild, reinterpret_cast<long>(&deeper));
    return 0;
}

}  // namespace

// Reads records without updating them, using the same top-level test as Pack. The text is gathered
// first and sent out in one call. Without a figure or database only the opening and closing lines
// appear.
void CQoArrangeCtrl::DebugPrint() const {
    CQoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
    CString out = "<<<CQoArrangeCtrl::DebugPrint>>> {\n";
    CQoDtb* dtb = GetDtb();
    for (std::uint32_t n = 1; ctrl != nullptr && dtb != nullptr && n <= dtb->GetRecordCount(); ++n) {
        const CellRecord* cell = dtb->GetCPtr(n);
        if (cell == nullptr || (cell->Head.Status & (kCellNext | kCellDeleted)) != 0 || cell->First.Rec.Level != 0)
            continue;
        CQoDtbRecord rec;
        if (ctrl->Read(dtb->GetDtbNo(), n, &rec) < 0 || rec.IsNodeType() == 0 || rec.GetDtNode() == nullptr) continue;
        CString text;
        std::uint32_t size = 0;
        const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec, &size);
        // A top-level node without an arrange attribute gets a warning line, and its content isn't
        // listed.
        if (attr == nullptr) {
            text.Format("Warning ! → ArrangeDTB TopLevelに異常なデータが存在する Etype=0x%04X NodeName=\"%s\"\n",
                        static_cast<unsigned>(rec.GetEtype()), rec.GetDtNode());
            out += text;
            continue;
        }
        if (attr->Link != 0) {
            text.Format("Warning ! → ArrangeDTB TopLevelにリンクが付いている pExAttr->Link=%d  ", static_cast<int>(attr->Link));
            out += text;
        }
        text.Format("\"%s\"  ElemNo=%d", rec.GetDtNode(), static_cast<int>(n));
        out += text;
        if (CQoArrangeProc::GetArrangeExAttr2(attr, size) != nullptr) out += "  *** ExAttr2 ***";
        out += "\n";
        PrintContext c{&out, 1};
        rec.LoopChildLink(0x400, PrintChild, reinterpret_cast<long>(&c));
    }
    out += "<<<CQoArrangeCtrl::DebugPrint>>> }\n";
    cad::util::DebugOutput(out.GetString());
}

VT_IMPLEMENT_DYNCREATE(CQoUndoClearSegmap, CQoUndoRec)

void CQoUndoClearSegmap::Serialize(CArchive& ar) {
    // The base part goes first in both directions, so loading must read in the same order: base,
    // then the record number.
    CQoUndoRec::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dwRecNo;
    else
        ar >> m_dwRecNo;
}

// The database number comes from the base record, and an m_dwRecNo of 0 stands for the whole
// database.
int CQoUndoClearSegmap::DoRedo() {
    CQoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    ctrl->ClearSegmap(GetDtbNo(), m_dwRecNo);
    return 1;
}
