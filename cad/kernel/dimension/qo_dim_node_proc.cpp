/*
 * Handles the records of whole dimensions: checking, picking, exploding and turning them into
 * plain geometry. Picking walks the children or tests the box of the whole node, while Resolve
 * writes an exploded form in place or into another table. MakePlain is the shared way to a plain
 * form, used by ChangeEasyNode, AskModifyType and the save pass. That pass starts in OnPreFigSave
 * and visits records through PreFigSaveProc, which makes damaged dimensions plain and strips
 * process entries that no longer fit their record.
 */
#include "cad/kernel/dimension/qo_dim_node_proc.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_unknown.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_sch.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CQoDimensionProc, CQoDimEntityProc)
static CQoEntityProcRuntime g_dimensionProc(VT_RUNTIME_CLASS(CQoDimensionProc));

namespace {

constexpr std::uint32_t kWalkLive = 1024;
constexpr std::uint32_t kCondNoParm = 0x2000000;
constexpr std::uint32_t kSchChildDim = 0x100000;   // mode word: test the children of dimensions
constexpr std::uint32_t kSchWindowPick = 0x2000000; // mode word of the whole-dimension window
constexpr int kHitWhole = 0x1000;

// The node processes whose names a save strips from records without such a process.
constexpr const char* kNodeProcNames[] = {
    "CQoDimensionProc", "CQoDimALSerialProc", "CQoDimArcLenProc", "CQoDimArcProc",
    "CQoDimASerialProc", "CQoDimDiameterProc", "CQoDimFinishProc", "CQoDimGToleranceProc",
    "CQoDimLeaderProc", "CQoDimLineProc", "CQoDimLSerialProc", "CQoDimRadiusProc",
    "CQoDimSRPartProc", "CQoDimSRProc"};
// Part processes whose names a save removes from a record when no process is found for it.
constexpr const char* kPartProcNames[] = {
    "CQoDimArcMarkEntProc", "CQoDimExtLineProc", "CQoDimSRLeaderProc", "CQoDimTextProc",
    "CQoDimTipArrowProc", "CQoDimMarkEntProc", "CQoDimMarkTextProc"};

// The 32-byte name of the record's extended attribute, zero-terminated.
std::string ExAttrName(const CQoDtbRecord* rec) {
    // The extra byte ends a name that fills the whole 32-byte field.
    char name[33] = {};
    std::memcpy(name, rec->GetDtbRecordPtr()->ExAttrName, 32);
    return name;
}

bool IsDimNode(const CQoDtbRecord* rec) {
    return rec->IsNodeType() && rec->IsNodeTypeDim();
}

// Parts that do not show are left out of the plain form, at every depth.
void DropHiddenParts(CQoDimension& node) {
    POSITION pos = node.GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = node.GetEntNext(pos);
        if (part == nullptr) continue;
        // A hidden inner dimension is marked as one part and not entered; only visible ones are
        // searched further. The parts are just marked here, so this has to run before the node is
        // updated.
        if (part->IsVisible() == 0)
            part->SetDeleteNext(1);
        else if (auto* inner = dynamic_cast<CQoDimension*>(part))
            DropHiddenParts(*inner);
    }
}

}  // namespace

CQoDimEntity* CQoDimensionProc::CreateDimObject(const CQoDtbRecord* rec) {
    // The caller owns the returned object; the callers below hold it in a unique_ptr.
    auto* node = new CQoDimension();
    if (rec != nullptr && rec->GetFig() != nullptr) node->Init(rec->GetFig());
    return qoDimBindObject(this, rec, node);
}

const void* CQoDimensionProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    std::uint32_t length = 0;
    const void* data = CQoDimEntityProc::GetExAttr(rec, &length);
    if (size != nullptr) *size = length;
    if (data != nullptr && length >= sizeof(DimExAttr)) {
        DimExAttr head{};
        std::memcpy(&head, data, sizeof head);
        // Reading has a side effect: a dimension without the top-level flag gets this condition
        // set on its record, although the method is const. The head is copied out first because
        // the block is raw bytes.
        if ((head.DimAttr & DIMATTR_TOPLEVEL) == 0) rec->ConditionON(kCondNoParm);
    }
    return data;
}

int CQoDimensionProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    int result = CQoDimEntityProc::GetExAttr(rec, out, room);
    // The same marking as in the other form, done only when the caller's buffer has room for a
    // whole head.
    if (result != 0 && rec != nullptr && out != nullptr && room >= sizeof(DimExAttr)) {
        DimExAttr head{};
        std::memcpy(&head, out, sizeof head);
        if ((head.DimAttr & DIMATTR_TOPLEVEL) == 0) rec->ConditionON(kCondNoParm);
    }
    return result;
}

int CQoDimensionProc::CheckChildProc(std::uint32_t, CQoDtbRecord* rec, long fig) {
    if (fig == 0) return -1;
    // A nested node passes on the result of its own walk, so a -100 found deep down reaches
    // IsValid. That value stands for an element that is neither deleted nor hidden.
    if (rec->IsNodeType()) return rec->LoopChildLink(kWalkLive, CheckChildProc, fig);
    if (rec->IsDelete() || rec->IsNoDisp()) return 0;
    return -100;
}

int CQoDimensionProc::IsValid(CQoDtbRecord* rec) {
    if (rec == nullptr || CQoEntityProc::IsValid(rec) == 0) return 0;
    // A node inside another dimension is accepted without looking at its children; otherwise at
    // least one live, visible element is needed at some depth.
    if (rec->IsFatherTypeDim()) return 1;
    long fig = reinterpret_cast<long>(rec->GetFig());
    return rec->LoopChildLink(kWalkLive, CheckChildProc, fig) == -100 ? 1 : 0;
}

int CQoDimensionProc::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*,
                                     SchHost* host, double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    return DistCheckChildren(rec, sch, distance, flags, 1);
}

int CQoDimensionProc::DistCheckChildren(CQoDtbRecord* rec, SchHost* host, double* distance, int* flags,
                                        int needTopLevel) {
    CQoSch* const sch = SearchOf(host);
    // Without a record or a search the result is still 1, and distance and flags are left as they
    // were.
    if (rec == nullptr || sch == nullptr) return 1;
    // Bit 0 of the search condition tells that a whole-dimension test is already running. A nested
    // call finds it set, does not count as whole, and so neither reports kHitWhole nor clears the
    // bit its outer call still needs.
    const bool whole = (sch->GetCmdType() & kSchChildDim) != 0 &&
                       (needTopLevel == 0 || (GetDimAttr(rec) & DIMATTR_TOPLEVEL) != 0) &&
                       (sch->GetSchCond() & 1) == 0;
    if (whole) sch->SetSchCond(sch->GetSchCond() | 1);
    // Starts near the largest double, so a walk that hits nothing reports a distance that loses
    // against a real one.
    double dist = 1.7e308;
    int bits = 0;
    CQoSch::NodeChildCheck(0, rec->GetDtb(), rec->GetElemNo(), rec->GetDtbRecordPtr(), sch,
                           &dist, &bits);
    if (whole) {
        sch->SetSchCond(sch->GetSchCond() & ~1u);
        bits |= kHitWhole;
    }
    if (distance != nullptr) *distance = dist;
    if (flags != nullptr) *flags = bits;
    return 1;
}

int CQoDimensionProc::DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint*,
                                    SchHost* host, double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    if (rect == nullptr || rec == nullptr || sch == nullptr) return 0;
    // The command type must equal the window pick exactly here, whereas DistCheckChildren tests a
    // single bit of it.
    if (sch->GetCmdType() != kSchWindowPick || (GetDimAttr(rec) & DIMATTR_TOPLEVEL) == 0) return 0;
    DRect box{};
    if (rec->GetMaxRect(&box, 0, 0, nullptr, nullptr) == 0) return 0;
    auto normalise = [](DRect r) {
        if (r.Min.x > r.Max.x) std::swap(r.Min.x, r.Max.x);
        if (r.Min.y > r.Max.y) std::swap(r.Min.y, r.Max.y);
        return r;
    };
    // A window given as (10,10) to (0,0) becomes (0,0) to (10,10). Without the sorting, its
    // negative extent would make the containment test below fail for each box.
    DRect window = normalise(*rect);
    box = normalise(box);
    if (ZERO(window.Max.x - window.Min.x) || ZERO(window.Max.y - window.Min.y)) return 0;
    // A box without width or height, such as that of a lone horizontal line, is not picked this
    // way.
    if (ZERO(box.Max.x - box.Min.x) || ZERO(box.Max.y - box.Min.y)) return 0;
    // The whole box must lie inside, and touching the edge counts: box (0,2) to (5,4) is a hit in
    // window (0,0) to (10,10).
    if (box.Min.x < window.Min.x || box.Min.y < window.Min.y || box.Max.x > window.Max.x ||
        box.Max.y > window.Max.y) {
        return 0;
    }
    if (distance != nullptr) *distance = 0.0;
    // The bit is added to the caller's flags, so they must hold a value on entry;
    // DistCheckChildren overwrites them.
    if (flags != nullptr) *flags |= kHitWhole;
    return 1;
}

int CQoDimensionProc::ResolveDimChild(CQoDtbRecord* rec, const ArrangeParam* arrange,
                                      CQoDtbCtrl* target, int targetDtb, int attrs) {
    if (rec == nullptr) return 0;
    return rec->ResolveChildElem(target, targetDtb, arrange, attrs);
}

int CQoDimensionProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                              int targetDtb) {
    if (rec == nullptr) return 0;
    CQoDtbCtrl* own = rec->GetDtbCtrl();
    // A null target and a negative table number stand for the record's own, so a call with just a
    // record explodes it in place.
    if (target == nullptr) target = own;
    if (targetDtb < 0) targetDtb = rec->GetDtbNo();
    if (target == nullptr) return 0;
    if (arrange != nullptr && (arrange->Cond & 0x80) != 0) return 0;
    ArrangeParam identity{};
    if (arrange == nullptr) {
        CQoDtbRecord::GetArrangeParamFather(rec, &identity);
        arrange = &identity;
    }
    int children = 1;
    // In place, the children are resolved inside the opened node and the record is stripped last.
    // The other branch leaves the source record alone and works on a stripped copy.
    if (target == own && targetDtb == rec->GetDtbNo()) {
        if (target->NodeBegin(targetDtb, rec->GetElemNo()) > 0) {
            children = ResolveDimChild(rec, arrange, target, targetDtb, 1);
            target->NodeEnd(targetDtb, -1);
        }
        // A dimension whose children did not all resolve keeps its process entry, so
        // that it is not taken for a finished explosion.
        if (children == 0) return 0;
        rec->ClearExAttr();
        // Only the condition bits in the mask survive; the rest belonged to the dimension that is
        // now gone.
        rec->SetCondition(rec->GetCondition() & DIMCOND_RESOLVEMASK);
        rec->SetLayNo(0xFFFF);
        target->Update(*rec);
    } else {
        CQoDtbRecord copy(*rec);
        copy.ClearExAttr();
        copy.SetCondition(copy.GetCondition() & DIMCOND_RESOLVEMASK);
        copy.SetLayNo(0xFFFF);
        int node = target->Write(targetDtb, copy);
        // Nothing was exploded when the plain node could not be written.
        if (node <= 0) return 0;
        CQoDtb* dtb = target->GetPtr(targetDtb);
        int frame = dtb != nullptr ? dtb->BeginNode(static_cast<std::uint32_t>(node)) : 0;
        children = ResolveDimChild(rec, arrange, target, targetDtb, 1);
        // A positive frame also proves that dtb is not null, since frame is 0 without it.
        if (frame > 0) dtb->EndNode(frame);
    }
    return children;
}

int CQoDimensionProc::MakePlain(CQoDtbRecord* rec) {
    CQoFig* fig = rec->GetFig();
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr && fig != nullptr) ctrl = fig->GetDtbCtrl();
    if (ctrl == nullptr || fig == nullptr) return 0;
    const int dtbNo = rec->GetDtbNo();
    const auto elemNo = static_cast<int>(rec->GetElemNo());
    // Only the outermost dimension node is converted. For an inner one the result is 0 and nothing
    // changes, as it is handled along with the node that holds it.
    if (qoGetTopLevelDimNode(ctrl, dtbNo, elemNo) != elemNo) return 0;
    // Read as an unknown dimension and updated where it stands: every record is stripped,
    // reversed or scaled arrowheads and arc symbols become geometry, and the node and its
    // plain parts keep their element numbers, which callers that hold them rely on.
    CQoDimUnknown dim(fig);
    dim.SetSkipflag(1);
    dim.SetMultiflag(1);
    // Up to this point nothing has been written, so a failed read leaves the dimension as it was.
    if (dim.Read(ctrl, dtbNo, static_cast<unsigned long>(elemNo)) < 0) return 0;
    DropHiddenParts(dim);
    if (dim.Update(ctrl) <= 0) return 0;
    // Reads the record again, because the update changed the stored one and the caller's copy
    // would be out of date.
    return ctrl->Read(dtbNo, static_cast<std::uint32_t>(elemNo), rec) >= 0 ? 1 : 0;
}

int CQoDimensionProc::ChangeEasyNode(CQoDtbRecord* rec) {
    if (rec != nullptr) MakePlain(rec);
    // The result is 1 whether or not the conversion worked, so it cannot be used to tell.
    return 1;
}

int CQoDimensionProc::AskModifyType(CQoDtbRecord* rec, int mode) {
    if (mode == 0 && rec != nullptr) MakePlain(rec);
    return 0;
}

int CQoDimensionProc::OnPreFigSave(CQoFig* fig, const char*) {
    // A derived process that inherits this method leaves here, so the walk over the figure is not
    // repeated for each dimension class.
    if (std::strcmp(GetRuntimeClass()->m_lpszClassName, "CQoDimensionProc") != 0) return 0;
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    ctrl->FindName(kStandardDtbName);
    ctrl->DtbLoopRead(513, 1280, PreFigSaveProc, reinterpret_cast<long>(fig));
    return 0;
}

int CQoDimensionProc::IsLostDimension(int readResult) {
    // -1 a part without a process or a node without parts, -2 a bad number or chain, -3 an
    // unrecognised cell, -10 an unreadable head. A shortage of memory (-4) says nothing
    // about the dimension, which is kept as it is.
    return readResult == -1 || readResult == -2 || readResult == -3 || readResult == -10 ? 1 : 0;
}

int CQoDimensionProc::PreFigSaveProc(std::uint32_t, CQoDtbRecord* rec, long figValue) {
    auto* fig = reinterpret_cast<CQoFig*>(figValue);
    if (fig == nullptr) return -1;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl() != nullptr ? rec->GetDtbCtrl() : fig->GetDtbCtrl();
    if (rec->IsNodeType()) {
        if (!rec->IsNodeTypeDim()) {
            if (rec->IsNodeTypeGrp()) {
                // Groups are searched for dimensions at each depth, and a negative result inside
                // one is passed up as -1. Nodes that are neither groups nor dimensions are left
                // alone.
                return rec->LoopChildLink(kWalkLive, PreFigSaveProc, figValue) < 0 ? -1 : 0;
            }
            return 0;
        }
        auto* proc = dynamic_cast<CQoDimensionProc*>(GetDimEntityProc(rec));
        if (proc != nullptr) {
            std::unique_ptr<CQoDimEntity> object(proc->CreateDimObject(rec));
            // This pointer only borrows the object, which the unique_ptr above frees.
            auto* node = dynamic_cast<CQoDimension*>(object.get());
            if (node != nullptr) {
                // CreateDimObject sets the figure only if the record has one, so it is set again
                // here before the read.
                node->Init(fig);
                int read = node->Read(ctrl, rec->GetDtbNo(), rec->GetElemNo());
                // A read of -4 meets neither condition and the dimension is kept. A read of 0 or
                // more that gives a node failing IsValid makes it plain, just as a read of -1
                // does.
                if (IsLostDimension(read) || (read >= 0 && !node->IsValid(1))) {
                    proc->ChangeEasyNode(rec);
                }
            }
            return 0;
        }
        if (!rec->IsExAttrEmpty()) {
            std::string name = ExAttrName(rec);
            // Only names in the list are cleared; an attribute with another name stays on the
            // node.
            for (const char* known : kNodeProcNames) {
                if (name == known) {
                    rec->ClearExAttr();
                    if (ctrl != nullptr) ctrl->Update(*rec);
                    break;
                }
            }
        }
        return 0;
    }
    if (CQoDimEntityProc* proc = GetDimEntityProc(rec)) {
        CQoDtbRecord father;
        // A part keeps its process only while its father is a dimension node that has a dimension
        // process itself. Otherwise the process is removed and the element stays as plain
        // geometry.
        if (proc->GetParentRecord(rec, &father) != 0 && IsDimNode(&father) &&
            dynamic_cast<CQoDimensionProc*>(GetDimEntityProc(&father)) != nullptr) {
            return 0;
        }
        rec->DelEntityProc(proc->GetRuntimeClass()->m_lpszClassName);
        if (ctrl != nullptr) ctrl->Update(*rec);
        return 0;
    }
    if (!rec->IsExAttrEmpty()) {
        std::string name = ExAttrName(rec);
        // The base class name is matched without regard to case, the part names exactly.
        bool stale = platform::text::CompareIgnoreAsciiCase(name, "CQoDimEntityProc") == 0;
        for (const char* known : kPartProcNames) stale = stale || name == known;
        if (stale) {
            rec->ClearExAttr();
            if (ctrl != nullptr) ctrl->Update(*rec);
        }
    }
    return 0;
}

std::unique_ptr<CQoDimension> CQoDimensionProc::ReadHoldingSerial(const CQoDtbRecord* rec, const char* serialProc) {
    if (rec == nullptr || rec->GetFig() == nullptr) return nullptr;
    CQoDtbCtrl* ctrl = rec->GetFig()->GetDtbCtrl();
    const int dtbNo = rec->GetDtbNo();
    if (ctrl == nullptr || dtbNo < 0) return nullptr;
    const int top = qoGetTopLevelDimNode(ctrl, dtbNo, static_cast<int>(rec->GetElemNo()));
    // A record that is itself the outermost dimension has no holder, so the result is null for it.
    if (top <= 0 || static_cast<std::uint32_t>(top) == rec->GetElemNo()) return nullptr;
    CQoDtbRecord serialRec;
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(top), &serialRec) < 0 || serialRec.IsDelete()) return nullptr;
    const CRuntimeClass* serialClass = CRuntimeClass::FromName(serialProc);
    auto* proc = GetDimEntityProc(&serialRec);
    // Classes derived from the named one are accepted too.
    if (serialClass == nullptr || proc == nullptr || !proc->IsKindOf(serialClass)) return nullptr;
    std::unique_ptr<CQoDimEntity> object(proc->CreateDimObject(&serialRec));
    auto* serial = dynamic_cast<CQoDimension*>(object.get());
    if (serial == nullptr || serial->Read(ctrl, dtbNo, static_cast<unsigned long>(top)) < 0 || !serial->IsValid(1))
        return nullptr;
    // Released only after the last check, so that each earlier return frees the object. Both
    // pointers refer to the same object, and giving it up here leaves it with a single owner.
    object.release();
    return std::unique_ptr<CQoDimension>(serial);
}

int qoDimEvenZoomScale(DPoint* scale) {
    if (scale == nullptr) return 0;
    // Compared before both factors are overwritten with the smaller one. For (2,3) the scale
    // becomes (2,2) and the result tells that the factors differed. The comparison is signed, so
    // (-1,1) becomes (-1,-1).
    const int even = EQSCALE(scale->x, scale->y);
    const double s = scale->x < scale->y ? scale->x : scale->y;
    scale->x = scale->y = s;
    return even != 0 ? 1 : 0;
}
