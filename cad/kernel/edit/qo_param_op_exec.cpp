// Running one parametric operation on an element database: its targets gathered from the
// database, its items turned into the values of the operation block, and the operation
// applied through a process controller, the corner-arc process or by rewriting an arc.
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/circles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/edit/qo_carc_proc.h"
#include "cad/kernel/edit/qo_param_dim_radius.h"
#include "cad/kernel/edit/qo_param_op_ctrl.h"
#include "cad/kernel/edit/qo_param_op_rec.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/util/num_string.h"

namespace {

constexpr const char* kHitPointName = "CQoGroupSch::SCHPOINT";
constexpr const char* kMoveTipName = "QoPrm::Rec::Proc::MoveTip";
// The search-point kind of a point that stands for a vertex of another record.
constexpr std::int32_t kVertexPointKind = 128;

// Item values given as expressions over other values.
void ComputeItem(CQoParamPropItem& item, const CQoParamOpCtrl* ctrl) {
    if (item.IsInputItem() || item.m_strValue.IsEmpty()) return;
    CString text = item.m_strValue;
    if (ctrl != nullptr) CQoParamOpCtrl::ReplaceKeyword(text, ctrl->m_mapKeyword);
    const double value = CQoNumString(text).GetDouble();
    switch (item.m_nValueType) {
        case QOPRM_TYPE_CHAR:
        case QOPRM_TYPE_INT: item.m_nValue = static_cast<int>(value); break;
        case QOPRM_TYPE_FLOAT:
        case QOPRM_TYPE_DOUBLE: item.m_dValue = value; break;
        default: break;
    }
}

const CQoParamPropItem* ItemOfCode(const CQoParamPropArray& items, int code) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items.GetAt(i) != nullptr && items.GetAt(i)->m_nParamCode == code) return items.GetAt(i);
    }
    return nullptr;
}

bool ReadTarget(CQoDtbCtrl* dtbs, int no, std::uint32_t n, CQoDtbRecord* rec) {
    return dtbs->Read(no, n, rec) >= 0 && rec->IsDelete() == 0;
}

// The stretch of one operation: the work set whose point records pick the tips and
// vertices to move, and the base line whose length the operation sets.
struct StretchSet {
    CQoWorkDtb work{3, -2, 515};
    bool haveBase = false;
    CDtLine base;
};

// A point record at p standing for the target's vertices, with the target's mark.
void WriteVertexPoint(StretchSet& set, CQoDtb* dtb, const CQoDtbRecord& target,
                      const DPoint& p, const ParamSubExData* mark) {
    SchPoint hit{};
    hit.Kind = kVertexPointKind;
    hit.LayNo = static_cast<std::int32_t>(target.GetLayNo());
    hit.Point = p;
    hit.Dtb1 = dtb->GetHandleId();
    hit.ElemNo1 = static_cast<std::int32_t>(target.GetElemNo());
    CQoDtbRecord point;
    point.SetEtype(kEtypePoint);
    point.SetDtPoint(&p);
    point.SetLayNo(static_cast<int>(target.GetLayNo()));
    point.SetExAttr(kHitPointName, &hit, sizeof hit);
    if (mark != nullptr) point.SetSubExAttr(kMoveTipName, mark, mark->Length);
    set.work.Write(&point, dtb->GetDtbNo(), static_cast<int>(target.GetElemNo()), 0);
}

// What the arc operations (corner arc, arc through two points) find among the targets.
struct ArcRun {
    CQoDtbRecord arc;
    bool haveArc = false;
    CQoDtbRecord elem[2];  // the corner's connected elements
    CQoDtbRecord ref[2];   // the reference records of the end points
    int refTip[2] = {0, 0};
    int refCount = 0;
    bool dimDue = false;   // radius dimensions among the targets follow the arc
    DtArc oldArc{};
};

// Point records for the tips and vertices that the stretch moves, and the base line.
int PrepareStretch(CQoParamOpRec& op, CQoFig* fig, CQoDtb* dtb, StretchSet& set) {
    if (set.work.Open(fig, 3, -2, 515) < 0) return 0;
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    const int no = dtb->GetDtbNo();
    op.FindTargetIndex(0);  // the vertex lists as long as the targets
    for (INT_PTR i = 0; i < op.m_aTarget.GetSize(); ++i) {
        CQoDtbRecord rec;
        if (!ReadTarget(dtbs, no, op.m_aTarget.GetAt(i), &rec)) continue;
        int baseTip = 0;
        int segment = 0;
        if (!set.haveBase && op.GetSubExAttrBaseLine(&rec, &baseTip, &segment) != 0) {
            DtLine l{};
            if (rec.GetEtype() == kEtypeLine) {
                set.base = CDtLine(static_cast<DtLine>(*rec.GetDtLine()));
                set.haveBase = true;
            } else if (rec.GetEtype() == kEtypePolyLine && rec.GetDtPolyLine(segment, &l) != 0) {
                set.base = CDtLine(l);
                set.haveBase = true;
            }
            // The start of the base line stays where it is.
            if (set.haveBase && baseTip == 0) set.base.Turn();
        }
        const CDWordArray* list = static_cast<CDWordArray*>(op.m_aVertex.GetAt(i));
        if (list == nullptr || list->GetSize() == 0) continue;
        ParamSubExData* mark = CQoParamOpRec::CreateParamSubExData(&op, op.m_aTarget.GetAt(i));
        const int self = static_cast<int>(rec.GetElemNo());
        DispatchEtype(rec.GetEtype(), [&](auto tag) {
            using Tag = decltype(tag);
            if constexpr (IsEtype<Tag, kEtypePolyLine>) {
                const DtPolyLine* pl = rec.GetDtPolyLine();
                const std::uint32_t v = list->GetAt(0);
                DPoint at{};
                if (pl != nullptr && pl->Points != nullptr && v < static_cast<std::uint32_t>(pl->Count))
                    at = pl->Points[v];
                WriteVertexPoint(set, dtb, rec, at, mark);
            } else if constexpr (IsEtype<Tag, kEtypeLine, kEtypeArc, kEtypeEllipse>) {
                DPoint s{};
                DPoint e{};
                if (rec.GetTipPoint(&s, &e) != 0) {
                    WriteVertexPoint(set, dtb, rec, list->GetAt(0) == 0 ? s : e, mark);
                } else {
                    set.work.Write(&rec, no, self, 0);
                }
            } else if constexpr (IsEtype<Tag, kEtypeChar, kEtypeNode>) {
                set.work.Write(&rec, no, self, 0);
            }
        });
        CQoParamOpRec::DestroyParamSubExData(mark);
    }
    return 1;
}

// The fillet arc and its two connected elements, the corner restored in memory.
int PrepareCornerArc(const CQoParamOpRec& op, CQoDtbCtrl* dtbs, int no, CQoCArcProc& corner,
                     ArcRun& run) {
    int connected = 0;
    int index[2] = {0, 1};
    for (INT_PTR i = 0; i < op.m_aTarget.GetSize(); ++i) {
        CQoDtbRecord rec;
        if (!ReadTarget(dtbs, no, op.m_aTarget.GetAt(i), &rec)) continue;
        if (!run.haveArc && op.GetSubExAttrCArcTarget(&rec, nullptr) != 0) {
            run.arc = rec;
            run.haveArc = true;
        } else if (connected < 2 && op.GetSubExAttrCArcConnected(&rec, &index[connected]) != 0) {
            run.elem[connected++] = rec;
        }
    }
    // The connected records say which element they are.
    if (connected == 2 && index[0] == 1 && index[1] == 0) std::swap(run.elem[0], run.elem[1]);
    run.dimDue = op.m_aTarget.GetSize() >= 3;
    if (!run.haveArc || run.arc.GetDtArc(&run.oldArc) == 0) return 0;
    return corner.UpdateCheckCornerElem(&run.arc, &run.elem[0], &run.elem[1]);
}

// The arc (its geometry into the block), the reference records and the rest.
void PrepareArcRpp(CQoParamOpRec& op, CQoDtbCtrl* dtbs, int no, ArcRun& run) {
    for (INT_PTR i = 0; i < op.m_aTarget.GetSize(); ++i) {
        CQoDtbRecord rec;
        if (!ReadTarget(dtbs, no, op.m_aTarget.GetAt(i), &rec)) continue;
        DtArc a{};
        int tip = 0;
        if (!run.haveArc && rec.GetEtype() == kEtypeArc && rec.GetDtArc(&a) != 0) {
            run.arc = rec;
            run.haveArc = true;
            run.oldArc = a;
            op.BlockPut(8, a);
        } else if (run.refCount < 2 && op.GetSubExAttrModifyTip(&rec, &tip) != 0) {
            run.ref[run.refCount] = rec;
            run.refTip[run.refCount++] = tip;
        } else {
            run.dimDue = true;
        }
    }
    if (run.refCount != 2) run.refCount = 0;
}

// With flag bit 0, the arc of the block's radius through the end points (of the
// reference records, else the arc's own tips), the centre on the side of the chord that
// bit 1 and the arc's direction choose. 0 when an end point cannot be taken.
int ArcThroughEndPoints(const ArcRun& run, std::uint32_t flags, DtArc* block) {
    if ((flags & 1u) == 0) return 1;
    DPoint p[2]{};
    if (run.refCount == 2) {
        for (int k = 0; k < 2; ++k) {
            int got = 0;
            if (run.refTip[k] == 0) got = run.ref[k].GetTipPoint(&p[k], nullptr);
            else if (run.refTip[k] == 1) got = run.ref[k].GetTipPoint(nullptr, &p[k]);
            else if (run.refTip[k] == -1) got = run.ref[k].GetDtPoint(&p[k]);
            if (got == 0) return 0;
        }
    } else if (CDtArc(*block).GetTipPoint(&p[0], &p[1]) == 0) {
        return 0;
    }
    DtArc found[2]{};
    const int n = qoCalArcRPP(block->R, &p[0], &p[1], found);
    if (n <= 0) return 1;
    int pick = 0;
    if (n >= 2) {
        const bool cw = (block->Condition & kDtClockwise) != 0;
        const int want = ((flags & 2u) != 0 ? 1 : -1) * (cw ? -1 : 1);
        const DPoint c = found[0].Center;
        const double cross = (p[1].x - p[0].x) * (c.y - p[0].y) - (p[1].y - p[0].y) * (c.x - p[0].x);
        pick = (cross > 0.0 ? -1 : 1) == want ? 0 : 1;
    }
    CDtArc chosen(found[pick]);
    chosen.Condition = block->Condition;
    chosen.SetTipPoint(&p[0], &p[1]);
    *block = chosen;
    return 1;
}

}  // namespace

int CQoParamOpRec::DoParamProc(CQoFig* fig, CQoDtb* dtb, CQoParamOpCtrl* ctrl) {
    if (fig == nullptr || dtb == nullptr) return 0;
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    if (dtbs == nullptr) return 0;
    const int no = dtb->GetDtbNo();
    const std::uint32_t kind = GetKind();

    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(m_aTarget.GetSize()));
    for (INT_PTR i = 0; i < m_aTarget.GetSize(); ++i) {
        numbers.push_back(static_cast<int>(m_aTarget.GetAt(i)));
    }
    CQoProcCtrl proc;
    StretchSet stretch;
    CQoCArcProc corner;
    ArcRun run;
    switch (kind) {
        case QOPRM_OP_PARM:
            if (PrepareStretch(*this, fig, dtb, stretch) == 0) return 0;
            break;
        case QOPRM_OP_CARC:
            if (PrepareCornerArc(*this, dtbs, no, corner, run) == 0) return 0;
            break;
        case QOPRM_OP_ARCRPP:
            PrepareArcRpp(*this, dtbs, no, run);
            break;
        default:
            proc.SetData(fig, dtb, numbers.data(), static_cast<int>(numbers.size()), 0);
            break;
    }

    for (INT_PTR i = 0; i < m_aItem.GetSize(); ++i) {
        CQoParamPropItem* item = m_aItem.GetAt(i);
        if (item == nullptr || item->m_nParamCode == 0) continue;
        ComputeItem(*item, ctrl);
        ExtractParameter(item);
    }

    DtArc newArc{};
    bool arcChanged = false;
    switch (kind) {
        case QOPRM_OP_PRLL:
            proc.SetPrll(BlockGet<DPoint>(8), BlockGet<DPoint>(24));
            break;
        case QOPRM_OP_ROTE:
            proc.SetRote(BlockGet<DPoint>(8), BlockGet<double>(24));
            break;
        case QOPRM_OP_ZOOM: {
            const DPoint factors = BlockGet<DPoint>(24);
            proc.SetZoom(BlockGet<DPoint>(8), &factors, BlockGet<std::uint32_t>(40));
            break;
        }
        case QOPRM_OP_PARM: {
            // The vector's first value is also the length LN that the base line gets.
            const double length = BlockGet<double>(8);
            if (stretch.haveBase && ZERO(stretch.base.GetLength()) == 0 && ZEROGR(length) != 0) {
                CDtLine longer = stretch.base;
                longer.SetLength(length, 0);
                BlockPut(8, DPoint{longer.End.x - stretch.base.End.x, longer.End.y - stretch.base.End.y});
            }
            proc.SetParm(BlockGet<DPoint>(8), BlockGet<DRect>(24), BlockGet<std::uint32_t>(56));
            break;
        }
        case QOPRM_OP_CARC: {
            const double r = BlockGet<double>(8);
            const int flag = static_cast<int>(BlockGet<std::uint32_t>(16) & 1u);
            if (corner.WriteCornerArc(0, &run.arc, &run.elem[0], &run.elem[1], r, no, flag, 0) == 0 &&
                !run.dimDue)
                return 0;
            CQoDtbRecord now;
            arcChanged = dtbs->Read(no, run.arc.GetElemNo(), &now) >= 0 && now.IsDelete() == 0 &&
                         now.GetDtArc(&newArc) != 0;
            break;
        }
        case QOPRM_OP_ARCRPP: {
            DtArc block = BlockGet<DtArc>(8);
            if (ArcThroughEndPoints(run, BlockGet<std::uint32_t>(50), &block) == 0) return 0;
            BlockPut(8, block);
            if (!run.haveArc && !run.dimDue) return 0;
            if (run.haveArc) {
                run.arc.SetDtArc(&block);
                if (dtbs->Update(no, run.arc.GetElemNo(), run.arc) == 0 && !run.dimDue) return 0;
            }
            newArc = block;
            arcChanged = run.haveArc;
            break;
        }
        default:
            break;
    }

    if (kind == QOPRM_OP_CARC || kind == QOPRM_OP_ARCRPP) {
        if (run.dimDue && arcChanged) QoParamUpdateRadiusDims(dtbs, no, m_aTarget, run.oldArc, newArc);
        return 1;
    }
    if (kind == QOPRM_OP_DELETE) {
        const CQoParamPropItem* del = ItemOfCode(m_aItem, 121);
        if (del != nullptr && del->m_nValue == 1 && !numbers.empty()) proc.Delete();
        return 1;
    }
    if (kind == QOPRM_OP_PARM) {
        proc.SetData(stretch.work, 1);
        proc.Parm();
        stretch.work.Close();
        return 1;
    }
    if (!numbers.empty()) proc.Move(fig, dtb);
    return 1;
}
