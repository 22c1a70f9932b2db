/*
 * Forwards record operations on dimension nodes and parts to the kernel's processes and adds a
 * window-pick test, the scaling of settings, text and arrow heads, and the rebuilding of a whole
 * dimension from one of its records. The scaling entries hand their record to CreateDimTop, which
 * climbs to the top node and reads its parts; they then change the settings or the part records
 * and write them back through the table control. The processes forwarded to are looked up by name
 * at construction, so the figure manager must know them by then; without one, a forwarder answers
 * 0, null or an empty string.
 */
#include "cad/converters/records/zucv_dim_proc.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/qo_sch.h"

// The runtime class name is also the key under which GetExAttr finds a record's entry, so renaming
// a class cuts it off from entries already stored.
VT_IMPLEMENT_DYNCREATE(CZuCvDimEntityProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimensionProc, CZuCvDimEntityProc)

namespace {

// The command type of a window pick, the only search that takes whole dimensions by their
// rectangle.
constexpr std::uint32_t kWindowPickCmd = 0x2000000;
// Records of parts: not parametrically editable.
constexpr std::uint32_t kNoParmCondition = 0x2000000;

// Null covers both an unknown name and a process of another type. The figure manager keeps
// ownership, so the result must not be deleted.
CQoDimEntityProc* KernelProc(const char* name) {
    return dynamic_cast<CQoDimEntityProc*>(qoGetFigManager().GetEntityProc(name));
}

// Compares with a tolerance, so a factor that differs from 1 by rounding alone does not count as
// scaling. One axis off 1 is enough.
bool NotUnit(const DPoint& scale) { return !ZERO(1.0 - scale.x) || !ZERO(1.0 - scale.y); }

}  // namespace

// --- CZuCvDimEntityProc ---------------------------------------------------------------

CZuCvDimEntityProc::CZuCvDimEntityProc() : DimEntityProc(KernelProc("CQoDimEntityProc")) {}

// CZuCvDimensionProc inherits these forwarders, and its base part holds the dimension-entity
// process as well. A move of a dimension node therefore still goes to that process; only the
// operations overridden further down go to the kernel's dimension process.
int CZuCvDimEntityProc::PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) {
    return DimEntityProc != nullptr ? DimEntityProc->PrllRecord(rec, ofs) : 0;
}
int CZuCvDimEntityProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    return DimEntityProc != nullptr ? DimEntityProc->RoteRecord(rec, centre, angle) : 0;
}
int CZuCvDimEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                   unsigned long flags) {
    return DimEntityProc != nullptr ? DimEntityProc->ZoomRecord(rec, centre, factors, flags) : 0;
}
int CZuCvDimEntityProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    return DimEntityProc != nullptr ? DimEntityProc->MirrRecord(rec, axis, flags) : 0;
}
int CZuCvDimEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                                   unsigned long flags) {
    return DimEntityProc != nullptr ? DimEntityProc->ParmRecord(rec, ofs, window, tip, flags) : 0;
}
int CZuCvDimEntityProc::Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) {
    return DimEntityProc != nullptr ? DimEntityProc->Extend(rec, start, end) : 0;
}
int CZuCvDimEntityProc::SetLayNoRecord(CQoDtbRecord* rec, int layer) {
    return DimEntityProc != nullptr ? DimEntityProc->SetLayNoRecord(rec, layer) : 0;
}
int CZuCvDimEntityProc::ChangeEasyNode(CQoDtbRecord* rec) {
    return DimEntityProc != nullptr ? DimEntityProc->ChangeEasyNode(rec) : 0;
}
int CZuCvDimEntityProc::DtbWrite(CQoDtbRecord* rec) {
    return DimEntityProc != nullptr ? DimEntityProc->DtbWrite(rec) : 0;
}
int CZuCvDimEntityProc::DtbUpdate(CQoDtbRecord* rec) {
    return DimEntityProc != nullptr ? DimEntityProc->DtbUpdate(rec) : 0;
}
int CZuCvDimEntityProc::AskModifyType(CQoDtbRecord* rec, int mode) {
    return DimEntityProc != nullptr ? DimEntityProc->AskModifyType(rec, mode) : 0;
}
int CZuCvDimEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    return DimEntityProc != nullptr ? DimEntityProc->Resolve(rec, arrange, ctrl, dtbNo) : 0;
}

int CZuCvDimEntityProc::ZuCvRead(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    // The failure value is -1, not the 0 of the forwarders, because CreateDimTop takes negative
    // results as a failed read.
    return dim != nullptr ? dim->Read(ctrl, dtbNo, elemNo) : -1;
}

int CZuCvDimEntityProc::ReadExAttr(CQoDtbRecord* rec) {
    if (rec == nullptr || rec->GetEntityProcName() == nullptr) return 0;
    // The name is copied first because the pointer comes from the record whose entry is deleted on
    // the next line.
    const CString name(rec->GetEntityProcName());
    rec->DelEntityProc(name);
    return 0;
}

CQoDimEntity* CZuCvDimEntityProc::CreateDimObject(const CQoDtbRecord* rec) {
    return DimEntityProc != nullptr ? DimEntityProc->CreateDimObject(rec) : nullptr;
}

int CZuCvDimEntityProc::GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) {
    return DimEntityProc != nullptr ? DimEntityProc->GetZoomScale(rec, scale) : 0;
}

const void* CZuCvDimEntityProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) {
    // Cleared before the first exit, so a caller that passes no record still gets a defined size.
    if (size != nullptr) *size = 0;
    if (rec == nullptr) return nullptr;
    // Done before the lookup, so a part without an entry is marked too: asking for the entry can
    // change the record. For dimension nodes, CZuCvDimensionProc::GetExAttr decides by the entry
    // it finds.
    if (!rec->IsNodeType() && !rec->IsCharType()) rec->ConditionON(kNoParmCondition);
    // GetRuntimeClass is virtual, so a derived process looks under its own class name without
    // overriding this method.
    return rec->GetExAttr(GetRuntimeClass()->m_lpszClassName, size);
}

std::uint32_t CZuCvDimEntityProc::GetDimAttr(const CQoDtbRecord* rec) const {
    return DimEntityProc != nullptr ? DimEntityProc->GetDimAttr(rec) : 0;
}
int CZuCvDimEntityProc::GetParentRecord(const CQoDtbRecord* rec, CQoDtbRecord* parent) const {
    return DimEntityProc != nullptr ? DimEntityProc->GetParentRecord(rec, parent) : 0;
}
CString CZuCvDimEntityProc::GetParentNodeName(const CQoDtbRecord* rec) const {
    return DimEntityProc != nullptr ? CString(DimEntityProc->GetParentNodeName(rec).c_str()) : CString();
}
CZuCvDimEntityProc* CZuCvDimEntityProc::GetParentProc(const CQoDtbRecord* rec, CQoDtbRecord* parent) const {
    if (DimEntityProc == nullptr) return nullptr;
    // The kernel names the parent's process; the converter process of that name is the
    // parent's when it is one of ours.
    CQoDtbRecord father;
    // The local record stands in when the caller does not want the parent's. The name read from it
    // below is used before it goes out of scope.
    CQoDtbRecord* into = parent != nullptr ? parent : &father;
    if (DimEntityProc->GetParentRecord(rec, into) == 0) return nullptr;
    const char* name = into->GetEntityProcName();
    return name != nullptr ? dynamic_cast<CZuCvDimEntityProc*>(qoGetFigManager().GetEntityProc(name)) : nullptr;
}
// Both getters ask the virtual GetBaseProcName at each call. In CZuCvDimensionProc they therefore
// both give the dimension process, while the member DimEntityProc keeps the dimension-entity
// process set at construction.
CQoDimEntityProc* CZuCvDimEntityProc::GetDimEntityProc() const { return KernelProc(GetBaseProcName()); }
CQoDimEntityProc* CZuCvDimEntityProc::GetDimensionProc() const { return KernelProc(GetBaseProcName()); }

// --- CZuCvDimensionProc ---------------------------------------------------------------

CZuCvDimensionProc::CZuCvDimensionProc() : DimensionProc(KernelProc("CQoDimensionProc")) {}

int CZuCvDimensionProc::ChangeEasyNode(CQoDtbRecord* rec) {
    return DimensionProc != nullptr ? DimensionProc->ChangeEasyNode(rec) : 0;
}
int CZuCvDimensionProc::OnPreFigSave(CQoFig* fig, const char* path) {
    return DimensionProc != nullptr ? DimensionProc->OnPreFigSave(fig, path) : 0;
}
int CZuCvDimensionProc::AskModifyType(CQoDtbRecord* rec, int mode) {
    return DimensionProc != nullptr ? DimensionProc->AskModifyType(rec, mode) : 0;
}
int CZuCvDimensionProc::IsValid(CQoDtbRecord* rec) {
    return DimensionProc != nullptr ? DimensionProc->IsValid(rec) : 0;
}
int CZuCvDimensionProc::DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* pick, SchHost* host,
                                       double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    return DimensionProc != nullptr ? DimensionProc->DistCheckPoint(point, rec, pick, sch, distance, flags) : 0;
}

int CZuCvDimensionProc::DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint*, SchHost* host,
                                      double* distance, int* flags) {
    CQoSch* const sch = SearchOf(host);
    if (rect == nullptr || rec == nullptr || sch == nullptr || sch->GetCmdType() != kWindowPickCmd) return 0;
    std::uint32_t size = 0;
    const void* entry = GetExAttr(rec, &size);
    if (entry == nullptr || size < 4) return 0;
    // Copied out bytewise, as the entry is untyped storage with no promised alignment. The bit
    // tested next marks a top-level dimension, so the spans inside a chain do not report hits of
    // their own beside the whole.
    std::uint32_t head = 0;
    std::memcpy(&head, entry, 4);
    if ((head & 0x10000) == 0) return 0;
    DRect box{};
    if (rec->GetMaxRect(&box, 0, 0, nullptr, nullptr) == 0) return 0;
    // Corners may come in either order: a window dragged from x = 10 back to x = 2 becomes 2 to
    // 10. The containment test below needs Min at or below Max on both axes.
    auto normalise = [](DRect r) {
        if (r.Min.x > r.Max.x) std::swap(r.Min.x, r.Max.x);
        if (r.Min.y > r.Max.y) std::swap(r.Min.y, r.Max.y);
        return r;
    };
    const DRect window = normalise(*rect);
    box = normalise(box);
    // A window or box without width or height gives no hit, even where the one would lie inside
    // the other.
    if (window.Min.x == window.Max.x || window.Min.y == window.Max.y || box.Min.x == box.Max.x ||
        box.Min.y == box.Max.y)
        return 0;
    // Touching edges count as inside. With a window from 0 to 10, a box from 2 to 10 passes on
    // that axis and one from 2 to 10.5 fails.
    if (window.Min.x > box.Min.x || window.Min.y > box.Min.y || window.Max.x < box.Max.x ||
        window.Max.y < box.Max.y)
        return 0;
    if (distance != nullptr) *distance = 0.0;
    // Added to the bits already there, so the caller's earlier flags survive.
    if (flags != nullptr) *flags |= 0x1000;
    return 1;
}

CQoDimEntity* CZuCvDimensionProc::CreateDimObject(const CQoDtbRecord* rec) {
    return DimensionProc != nullptr ? DimensionProc->CreateDimObject(rec) : nullptr;
}

const void* CZuCvDimensionProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) {
    std::uint32_t length = 0;
    const void* entry = CZuCvDimEntityProc::GetExAttr(rec, &length);
    if (size != nullptr) *size = length;
    if (entry != nullptr) {
        std::uint32_t head = 0;
        // An entry shorter than four bytes leaves head at 0 and is treated like one without the
        // top-level bit. The record cannot be null here, because the base returns no entry for a
        // null record.
        if (length >= 4) std::memcpy(&head, entry, 4);
        if ((head & 0x10000) == 0) rec->ConditionON(kNoParmCondition);
    }
    return entry;
}

int CZuCvDimensionProc::ZoomDimInfo(CQoDtbRecord* rec, DPoint scale, int text) {
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    if (!dim) return 0;
    DimInfo info{};
    if (dim->GetDimInfo(&info) == 0) return 0;
    // The vertical factor is used only for the characters. With a scale of (2, 3) and text 0, the
    // characters keep their size while a text gap of 1.5 becomes 3.
    if (text != 0 && NotUnit(scale)) {
        info.StyleNo = 0;
        qoZoomCharInfo(&scale, &info.CharInfo);
    }
    // Lengths follow the horizontal factor; the weld extension stays.
    info.TextGapL *= scale.x;
    info.ELExtension *= scale.x;
    info.ELOffset *= scale.x;
    info.DLExtension *= scale.x;
    info.DLOffset *= scale.x;
    info.Ballrad *= scale.x;
    info.FinishSize *= scale.x;
    info.WeldSize *= scale.x;
    dim->SetDimInfo(&info);
    // The converter records write their entries back when cloned.
    std::unique_ptr<CQoDimEntity> clone(dim->Clone());
    // The clone is made for its side effect alone and dropped at once. It has to come after
    // SetDimInfo and before the record is copied, or the record would go to the table with the old
    // settings.
    if (!clone) return 0;
    clone.reset();
    CQoDtbRecord* own = dim->GetDtbRecord();
    // Taken before the assignment below overwrites the caller's record. After that the caller
    // holds the record of the top dimension, even if it passed in that of a part.
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (own == nullptr || ctrl == nullptr) return 0;
    *rec = *own;
    return ctrl->Update(*rec) > 0 ? 1 : 0;
}

namespace {

// Applies a change to each span of a chain, or to the dimension itself when its first child is no
// dimension or it has no children. The result is 1 if at least one span changed; a span that
// answers 0 does not stop the rest.
template <class Apply>
int ApplyToSpans(CQoDimension* dim, Apply apply) {
    int result = 0;
    auto* first = dynamic_cast<CQoDimension*>(dim->GetEntHead());
    if (first == nullptr) return apply(dim) != 0 ? 1 : 0;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        CQoDimEntity* child = dim->GetEntNext(pos);
        if (child == nullptr) continue;
        // Parts beside the spans are not dimensions: nothing to apply to them.
        if (auto* span = dynamic_cast<CQoDimension*>(child)) result |= apply(span) != 0 ? 1 : 0;
    }
    return result;
}

}  // namespace

int CZuCvDimensionProc::ZoomDimChar(CQoDtbRecord* rec, DPoint scale) {
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    if (!dim) return 0;
    // The call goes through a virtual method, so a derived process can replace the work on one
    // span and keep this walk. Unlike ZoomDimInfo, this changes the text part's record and not the
    // settings of the dimension.
    return ApplyToSpans(dim.get(), [&](CQoDimension* d) { return ZoomDimCharInfo(d, scale); });
}

int CZuCvDimensionProc::ZoomDimTip(CQoDtbRecord* rec, DPoint scale) {
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    if (!dim) return 0;
    return ApplyToSpans(dim.get(), [&](CQoDimension* d) { return ZoomDimTipArrow(d, scale); });
}

int CZuCvDimensionProc::ZoomDimCharInfo(CQoDimension* dim, DPoint scale) {
    CQoDimEntity* text = GetZuCvDimElemRule()->FindZuCvDimText(dim);
    if (text == nullptr || text->GetDtbRecord() == nullptr) return 0;
    // The change is made on a copy and reaches the table through Update; the text part held by dim
    // keeps its old size.
    CQoDtbRecord copy(*text->GetDtbRecord());
    if (!NotUnit(scale)) return 0;
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    if (copy.GetDtChar(&base, &info, &style) == 0) return 0;
    qoZoomCharInfo(&scale, &info);
    copy.SetDtChar(&base, &info, 0);
    CQoDtbCtrl* ctrl = copy.GetDtbCtrl();
    if (ctrl != nullptr) ctrl->Update(copy);
    return 1;
}

int CZuCvDimensionProc::ZoomDimTipArrow(CQoDimension* dim, DPoint scale) {
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    CQoFigManager& manager = qoGetFigManager();
    int result = 0;
    for (int i = 0; i < rule->GetDimLineFlagCount(); ++i) {
        CQoDimEntity* part = rule->FindZuCvDimLine(dim, i);
        CQoDtbRecord* rec = part != nullptr ? part->GetDtbRecord() : nullptr;
        LinAttr attr{};
        if (rec == nullptr || rec->GetLineAttr(&attr) == 0) continue;
        // A value of -1 stands for an end on which the rule allows no arrow head. The line is
        // scaled if at least one end has a value of 0 or more.
        const int s = rule->GetDimLineTips(i) != 0 ? attr.Tips : -1;
        const int e = rule->GetDimLineTipe(i) != 0 ? attr.Tipe : -1;
        if (s >= 0 || e >= 0) {
            const char* name = rec->GetEntityProcName();
            // The process is found through the name in the record, so a line whose process is not
            // an arrow process keeps its scales. Otherwise both stored scales are multiplied by
            // the horizontal factor: 1.5 with a factor of 2 becomes 3.
            auto* proc = name != nullptr ? dynamic_cast<CQoDimTipArrowProc*>(manager.GetEntityProc(name)) : nullptr;
            DimTipArrowAttr tip{};
            if (proc != nullptr && proc->GetExAttr(rec, &tip) != 0)
                result |= proc->SetScale(rec, tip.ScaleTips * scale.x, tip.ScaleTipe * scale.x);
        }
        CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
        if (ctrl != nullptr) ctrl->Update(*rec);
    }
    return result;
}

// --- free entries -----------------------------------------------------------------------

CQoDimEntity* ZuCvCreateDimObject(CQoEntityProc* proc, const CQoDtbRecord* rec) {
    if (proc == nullptr) return nullptr;
    // Kernel and converter processes are separate class families, so each needs its own cast.
    // Through the virtual call a derived converter process supplies its own record class.
    if (auto* kernel = dynamic_cast<CQoDimensionProc*>(proc)) return kernel->CreateDimObject(rec);
    if (auto* ours = dynamic_cast<CZuCvDimensionProc*>(proc)) return ours->CreateDimObject(rec);
    return nullptr;
}

namespace {

// The node holds a usable part: a valid dimension line, extension line, leader or second
// leader.
bool HasUsablePart(CQoDimension* dim) {
    // In a chain the lines hang below the spans, so the first span is searched in place of the
    // node and speaks for the whole chain.
    auto* first = dynamic_cast<CQoDimension*>(dim->GetEntHead());
    CQoDimension* probe = first != nullptr ? first : dim;
    for (unsigned long kind : {0x1ul, 0x4ul, 0x10ul, 0x20ul})
        if (probe->GetEntHead(kind, 3) != nullptr) return true;
    return false;
}

}  // namespace

CQoDimension* CreateDimTop(CQoDtbRecord* rec) {
    if (rec == nullptr) return nullptr;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    const int dtbNo = rec->GetDtbNo();
    if (ctrl == nullptr || dtbNo < 0) return nullptr;
    // Climbs from a part or a span to the outermost dimension, so the result is the same whichever
    // of its records comes in. Up to the read further down, each failure returns null and leaves
    // the table untouched.
    const int top = qoGetTopLevelDimNode(ctrl, dtbNo, static_cast<int>(rec->GetElemNo()));
    if (top <= 0) return nullptr;
    CZuCvRecord node;
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(top), &node) < 0 || !node.IsNodeType()) return nullptr;
    const char* name = node.GetEntityProcName();
    CQoEntityProc* proc = name != nullptr ? qoGetFigManager().GetEntityProc(name) : nullptr;
    if (proc == nullptr) return nullptr;
    std::unique_ptr<CQoDimension> dim(dynamic_cast<CQoDimension*>(ZuCvCreateDimObject(proc, &node)));
    if (!dim) return nullptr;
    // A converter process reads through its virtual ZuCvRead, which a derived one can replace for
    // kinds that need more than the object's plain Read. Kernel processes have no such entry, so
    // the object reads itself.
    auto* ours = dynamic_cast<CZuCvDimEntityProc*>(proc);
    const int read = ours != nullptr ? ours->ZuCvRead(dim.get(), ctrl, dtbNo, static_cast<unsigned long>(top))
                                     : dim->Read(ctrl, dtbNo, static_cast<unsigned long>(top));
    if (read < 0 || !HasUsablePart(dim.get())) {
        // The node itself falls back to a plain node: a part passed in is no node, and
        // releasing it would leave the broken dimension for the next caller.
        (rec->GetElemNo() == static_cast<std::uint32_t>(top) ? static_cast<CQoDtbRecord&>(*rec) : node).LinkRelease(2);
        return nullptr;
    }
    // Ownership passes to the caller here; on the failing paths the unique_ptr deletes the object.
    return dim.release();
}

int AdjustDimInfo(CQoDimension* dim, LinAttr* attr) {
    if (dim == nullptr || attr == nullptr) return 1;
    auto* first = dynamic_cast<CQoDimension*>(dim->GetEntHead());
    CQoDimension* searched = dim->GetEntHead() != nullptr && first != nullptr ? first : dim;
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    const LinAttr* last = nullptr;
    LinAttr found{};
    for (int i = 0; i < rule->GetDimLineFlagCount(); ++i) {
        CQoDimEntity* part = rule->FindZuCvDimLine(searched, i);
        if (part == nullptr || part->IsVisible() == 0 || part->GetDtbRecord() == nullptr) continue;
        // The pointer refers to the single buffer that each pass refills, so the last visible line
        // decides: with three of them, the third one's pen, colour and style are used. If none is
        // found, attr keeps its values.
        if (part->GetDtbRecord()->GetLineAttr(&found) != 0) last = &found;
    }
    if (last != nullptr) {
        attr->Pen = last->Pen;
        attr->ColorNo = last->ColorNo;
        attr->Style = last->Style;
    }
    return 1;
}
