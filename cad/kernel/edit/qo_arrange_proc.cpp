/*
 * Works with placements: records whose extra data is an _ArrangeExAttr, possibly extended and
 * possibly followed by a clip outline, with a link to a definition in the arrange database.
 * GetArrangeExAttr gives access to that data in place and most other methods start from it.
 * ArrangeParamInc folds one placement into the parameter gathered so far, and EnterPlacement,
 * TemplateCheck and DrawElem use it on the way down into a definition. The editing methods change
 * the attribute first and the outline after it. DrawElem composes in the view's own parameter and
 * restores it, with lock, layer and clip, before it returns.
 */
#include "cad/kernel/edit/qo_arrange_proc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_arrange_area.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/view/qo_ocf_arrange.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

VT_IMPLEMENT_DYNCREATE(CQoArrangeProc, CQoEntityProc)

namespace {

constexpr std::uint32_t kAttrBytes = sizeof(_ArrangeExAttr);
constexpr std::uint32_t kAttr2Bytes = sizeof(_ArrangeExAttr2);
constexpr char kSymbolPrefix[] = "BaseModule::Symbol::";

// Compares three letters directly behind the basic attribute, so the caller must already know that
// the data reaches that far.
bool HasSignature(const _ArrangeExAttr* attr) {
    const auto* bytes = reinterpret_cast<const char*>(attr) + kAttrBytes;
    return bytes[0] == 'A' && bytes[1] == 'G' && bytes[2] == '2';
}

// Goes by the flag alone, not by the signature, and so gives the place where an outline's length
// word lies. Reading and storing an outline both use it and agree on the layout.
std::uint32_t AttrBytes(const _ArrangeExAttr* attr) {
    return (attr->Cond & SMBCOND_EXATTR2) != 0 ? kAttr2Bytes : kAttrBytes;
}

// Turns about the origin, counter-clockwise with y pointing up: (2, 0) by 90 degrees gives (0, 2).
DPoint Rotated(DPoint p, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

bool IsSymbolNode(const CQoDtbRecord* node) {
    const char* name = node->GetDtNode();
    // The terminator is left out of the compared length, so a name that merely starts with the
    // prefix matches, such as BaseModule::Symbol::S.
    return name != nullptr && std::strncmp(name, kSymbolPrefix, sizeof kSymbolPrefix - 1) == 0;
}

}  // namespace

// Returns a pointer into the record's own buffer, not a copy: writing through it changes the
// record, and it has to be fetched again once SetEntityProc has given the record new data. Null
// means that the record has no such placement or that its data is shorter than the basic
// attribute; size is then left as it was.
_ArrangeExAttr* CQoArrangeProc::GetArrangeExAttr(CQoDtbRecord* record, std::uint32_t* size) {
    if (record == nullptr || record->GetDtbRecordPtr() == nullptr) return nullptr;
    CQoEntityProc* proc = record->GetQoEntityProc(0);
    if (proc == nullptr || !proc->IsKindOf(VT_RUNTIME_CLASS(CQoArrangeProc))) return nullptr;
    DtbBuffer& data = record->GetDtbRecordPtr()->ExAttr;
    if (data.Ptr == nullptr || data.Length < kAttrBytes) return nullptr;
    if (size != nullptr) *size = data.Length;
    return reinterpret_cast<_ArrangeExAttr*>(data.Ptr);
}

// Gives the extended view when flag, length and signature all agree. A null attr gives null, so
// the result of GetArrangeExAttr can be passed on untested. The size has to be tested before the
// signature, which lies past the basic attribute.
const _ArrangeExAttr2* CQoArrangeProc::GetArrangeExAttr2(const _ArrangeExAttr* attr, std::uint32_t size) {
    if (attr == nullptr || (attr->Cond & SMBCOND_EXATTR2) == 0 || size < kAttr2Bytes || !HasSignature(attr))
        return nullptr;
    return reinterpret_cast<const _ArrangeExAttr2*>(attr);
}

// Reads what SetAreaElemArray has stored: head, 4-byte length, archive bytes. Answers 0 for a
// missing or damaged outline; area may then be partly filled and should not be used.
int CQoArrangeProc::GetAreaElemArray(const _ArrangeExAttr* attr, std::uint32_t size, CQoAreaElemArray& area) {
    if (attr == nullptr || (attr->Cond & SMBCOND_ARRANGEAREA) == 0) return 0;
    const std::uint32_t at = AttrBytes(attr);
    // This test also keeps the subtraction further down from wrapping around. With size = at + 10
    // a length of 6 is accepted and 7 is not.
    if (size < at + 4) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(attr);
    std::uint32_t length = 0;
    std::memcpy(&length, bytes + at, 4);
    // The length word comes from stored data: a short entry holds no outline.
    if (length > size - at - 4) return 0;
    // CMemFile takes a writable buffer while attr is const, hence the copy; it must outlive the
    // file and the archive that read from it.
    std::vector<std::uint8_t> copy(bytes + at + 4, bytes + at + 4 + length);
    try {
        CMemFile file(copy.data(), length);
        CArchive ar(&file, CArchive::load, 4096);
        area.Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

// Rebuilds the entry as head, length and new outline, so an older outline is replaced and not
// added to. With a head of 340 bytes and 100 bytes of outline the entry has 444 bytes and the
// length word sits at 340. Answers 0 without a placement or when the outline writes no bytes, else
// what SetEntityProc returns.
int CQoArrangeProc::SetAreaElemArray(CQoDtbRecord& record, CQoAreaElemArray& area) {
    std::uint32_t size = 0;
    _ArrangeExAttr* attr = GetArrangeExAttr(&record, &size);
    if (attr == nullptr) return 0;
    const std::uint32_t head = AttrBytes(attr);
    if (size < head) return 0;
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        area.Serialize(ar);
        // The archive was told not to flush when destroyed, so this call is what brings the last
        // bytes into the file before its length is taken.
        ar.Flush();
    }
    const auto length = static_cast<std::uint32_t>(file.GetLength());
    if (length == 0) return 0;
    std::vector<std::uint8_t> data(head + 4 + length);
    // attr points into the record that is about to be rewritten, so the head is copied out first.
    // The outline flag is set on that copy, which leaves the record unchanged until SetEntityProc.
    std::memcpy(data.data(), attr, head);
    std::memcpy(data.data() + head, &length, 4);
    std::memcpy(data.data() + head + 4, file.GetData(), length);
    reinterpret_cast<_ArrangeExAttr*>(data.data())->Cond |= SMBCOND_ARRANGEAREA;
    return record.SetEntityProc(kArrangeProcName, data.data(), static_cast<std::uint32_t>(data.size()));
}

// Adds one placement level to param, so that Pos - Base, Angle and Zoom then map through this
// level and the ones above it. attr is not changed and need not come from node, which supplies the
// layer and the name. Level is 0 for the outermost placement. With a null argument param stays as
// it is.
void CQoArrangeProc::ArrangeParamInc(ArrangeParam* param, CQoDtbRecord* node, const _ArrangeExAttr* attr) {
    if (param == nullptr || node == nullptr || attr == nullptr || node->GetDtbRecordPtr() == nullptr) return;
    DPoint p1 = attr->Pos, p2 = attr->Base;
    const std::uint32_t c = attr->Cond;
    const CQoLayerCtrl* layers = node->GetLayerCtrl();
    const auto scaleOf = [&](int layer) {
        const QoLayerScale s = layers != nullptr ? layers->GetScale(layer) : QoLayerScale{};
        return DPoint{s.x, s.y};
    };
    const auto scale = [](DPoint* p, DPoint s) {
        p->x *= s.x;
        p->y *= s.y;
    };
    int lay = node->GetDtbRecordPtr()->Rec.LayNo;
    // A forced layer in the parameter takes the place of the node's even when it is 0xFFFF, that
    // is, no layer; nothing is scaled then.
    if ((param->Cond & SMBCOND_LAYER) != 0) lay = param->LayNo;
    if (lay != 0xFFFF) {
        // SMBCOND_LAYER on either side keeps the layer scale off the placement point, but symbols
        // take the scale all the same. On a layer of scale 2 a point at 10 goes to 20; with the
        // bit it stays at 10.
        if (((param->Cond | c) & SMBCOND_LAYER) == 0 || IsSymbolNode(node)) {
            const DPoint s = scaleOf(lay);
            scale(&p1, s);
            scale(&p2, s);
        }
        param->LayNo = static_cast<std::uint16_t>(lay);
    } else if (param->LayNo != 0xFFFF && param->Level > 0) {
        // A node without a layer, inside a placement that has one, goes by the scale of the outer
        // layer.
        const DPoint s = scaleOf(param->LayNo);
        scale(&p1, s);
        scale(&p2, s);
    }
    // SMBCOND_NOSCALE counts at the outermost level and is masked out further down. The bits are
    // merged before the angle and zoom steps, so a fix bit of this very attribute already acts
    // there.
    param->Cond |= param->Level == 0 ? c : c & ~SMBCOND_NOSCALE;
    // Angle and zoom as the outer levels left them: the inner point must be mapped with these and
    // not with the values that include this level.
    const double theta = param->Angle;
    const DPoint zoom = param->Zoom;
    if (param->Level > 0) {
        const DPoint moved = Rotated({p1.x * zoom.x, p1.y * zoom.y}, theta);
        // The old base leaves the translation before the new one comes in. With an outer
        // translation of (10, 0), zoom 3, angle 30 and an inner point (10, 0), (30, 0) turns to
        // about (25.98, 15) and the sum is (35.98, 15).
        param->Pos = {param->Pos.x - param->Base.x + moved.x, param->Pos.y - param->Base.y + moved.y};
    } else {
        param->Pos = {param->Pos.x + p1.x, param->Pos.y + p1.y};
    }
    // A free angle adds up, a fixed one changes when this attribute carries the bit itself. Outer
    // 30 and inner 45 give 75 when free, 45 when the inner level has the bit and 30 when just the
    // outer one has it. Zoom follows the same rule with a product.
    if ((param->Cond & SMBCOND_FIXANGLE) == 0)
        param->Angle += attr->Angle;
    else if ((c & SMBCOND_FIXANGLE) != 0)
        param->Angle = attr->Angle;
    // Base is added to Pos as well and so leaves Pos - Base untouched. It is turned by the new
    // angle, which is why it follows the angle step.
    param->Base = Rotated(p2, param->Angle);
    param->Pos = {param->Pos.x + param->Base.x, param->Pos.y + param->Base.y};
    if ((param->Cond & SMBCOND_FIXZOOM) == 0)
        param->Zoom = {param->Zoom.x * attr->Zoom.x, param->Zoom.y * attr->Zoom.y};
    else if ((c & SMBCOND_FIXZOOM) != 0)
        param->Zoom = attr->Zoom;
    // An attribute inside the node's own data is as long as that data; one of the caller's
    // is a whole record of its kind.
    const DtbBuffer& own = node->GetDtbRecordPtr()->ExAttr;
    // Comparing the pointers tells whose memory attr lies in. For a caller's attribute the length
    // follows from the flag, so one with SMBCOND_EXATTR2 must really be a whole _ArrangeExAttr2.
    const std::uint32_t size = own.Ptr == reinterpret_cast<const char*>(attr) ? own.Length : AttrBytes(attr);
    if (const _ArrangeExAttr2* ex = GetArrangeExAttr2(attr, size)) {
        // Negative means not set, so the outermost level that names a pen or colour keeps it
        // against deeper ones.
        if (param->Pen < 0) param->Pen = ex->Pen;
        if (param->Color < 0) param->Color = ex->Color;
    }
    ++param->Level;
}

// --- the process slots ----------------------------------------------------------------

static CQoEntityProcRuntime g_arrangeProc(VT_RUNTIME_CLASS(CQoArrangeProc));

// While this is nonzero, ZoomRecord still moves a placement's point and scales its base but leaves
// its zoom and outline alone. The switch is shared by the whole process.
int CQoArrangeProc::m_bZoomDisable = 0;
int CQoArrangeProc::m_bCopyFigRecord = 1;

void qoArrangeSetZoomDisable(int on) {
    CQoArrangeProc::SetZoomDisable(on);
}

int qoArrangeGetZoomDisable() {
    return CQoArrangeProc::GetZoomDisable();
}

namespace {

// The clip outline lives in the placement's coordinates on paper when the placement
// forces its layer: the layer's scale applies to what moves it.
DPoint AreaScale(CQoDtbRecord* rec, const _ArrangeExAttr* attr) {
    // Without a layer, a layer table or the forcing bit, the outline shares the placement's
    // coordinates and the factor is 1.
    const unsigned lay = rec->GetLayNo();
    if (lay == 0xFFFF || (attr->Cond & SMBCOND_LAYER) == 0) return {1, 1};
    const CQoLayerCtrl* layers = rec->GetLayerCtrl();
    if (layers == nullptr) return {1, 1};
    const QoLayerScale s = layers->GetScale(static_cast<int>(lay));
    return {s.x, s.y};
}

DPoint Scaled(DPoint p, DPoint s) {
    return {p.x * s.x, p.y * s.y};
}

// Applies op to the placement's clip outline, when it has one, and stores it back.
template <class Op>
void TransformArea(CQoDtbRecord* rec, Op op) {
    // Reads the attribute afresh and writes the whole entry back, head included. Callers therefore
    // change the attribute before they call and must not use their pointer to it afterwards.
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
    if (attr == nullptr || (attr->Cond & SMBCOND_ARRANGEAREA) == 0) return;
    CQoAreaElemArray area;
    if (CQoArrangeProc::GetAreaElemArray(attr, size, area) == 0) return;
    op(area, AreaScale(rec, attr));
    CQoArrangeProc::SetAreaElemArray(*rec, area);
}

}  // namespace

namespace {

// The stored value of a clip outline: pen (8 bits), colour (16 bits: 0 the pen's colour,
// n colour n) and line style (8 bits), low byte first.
int AreaPen(const CQoAreaElemArray& area) {
    // Pen 3, colour 5 and style 2 make 0x02000503; the masks and shifts here and below take the
    // three apart again.
    return static_cast<int>(area.m_nValue[0] & 0xFF);
}
int AreaColor(const CQoAreaElemArray& area) {
    return static_cast<int>((area.m_nValue[0] >> 8) & 0xFFFF);
}
int AreaStyle(const CQoAreaElemArray& area) {
    return static_cast<int>(area.m_nValue[0] >> 24);
}
void SetAreaColorStyle(CQoAreaElemArray* area, int colour, int style) {
    area->m_nValue[0] = (area->m_nValue[0] & 0xFF) | (static_cast<std::uint32_t>(colour & 0xFFFF) << 8) |
                        (static_cast<std::uint32_t>(style & 0xFF) << 24);
}

}  // namespace

// Follows the link into the arrange database and accepts the record found there if it is not
// deleted, is itself a placement record and bears the node's name. The name test catches a link
// number that belongs to some other definition. def may have been filled even when the answer is
// 0.
int CQoArrangeProc::ReadLinkedDefinition(CQoDtbCtrl* ctrl, CQoDtbRecord* node, const _ArrangeExAttr* attr,
                                         CQoDtbRecord* def) {
    if (ctrl == nullptr || node == nullptr || attr == nullptr || def == nullptr || attr->Link == 0) return 0;
    if (ctrl->Read(ctrl->GetArrangeDtb(), attr->Link, def) < 0 || def->IsDelete() != 0) return 0;
    if (GetArrangeExAttr(def) == nullptr) return 0;
    const char* own = node->GetDtNode();
    const char* defined = def->GetDtNode();
    return own != nullptr && defined != nullptr && std::strcmp(own, defined) == 0 ? 1 : 0;
}

// Tells placements in a drawing from records in the arrange database, where definitions live.
// Without a database or a controller there is nothing to compare, and the record counts as top
// level.
int CQoArrangeProc::IsTopLevelArrange(CQoDtbRecord* rec) {
    if (GetArrangeExAttr(rec) == nullptr) return 0;
    const CQoDtb* dtb = rec->GetDtb();
    const CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (dtb == nullptr) return 1;
    return ctrl == nullptr || dtb->GetDtbNo() != ctrl->GetArrangeDtb() ? 1 : 0;
}

// Moves the placement point by d and the outline by d in the outline's own scale: on a forced
// layer of scale 2, d = (5, 0) moves the point by 5 and the outline by 10. A record of the arrange
// database is left alone and still answers 1.
int CQoArrangeProc::PrllRecord(CQoDtbRecord* rec, const DPoint* d) {
    _ArrangeExAttr* attr = GetArrangeExAttr(rec);
    if (attr == nullptr) return 0;
    if (IsTopLevelArrange(rec) == 0) return 1;
    attr->Pos.x += d->x;
    attr->Pos.y += d->y;
    TransformArea(rec, [&](CQoAreaElemArray& area, DPoint s) {
        const DPoint v = Scaled(*d, s);
        area.Prll(&v);
    });
    return 1;
}

// The point turns about centre for records of the arrange database too, while angle and outline
// follow for top-level placements. The centre is converted to the outline's coordinates; the angle
// is used as it is.
int CQoArrangeProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    _ArrangeExAttr* attr = GetArrangeExAttr(rec);
    if (attr == nullptr) return 0;
    DPoint pos = attr->Pos;
    attr->Pos = *qoRoteDtPoint(centre, angle, &pos);
    if (IsTopLevelArrange(rec) == 0) return 1;
    attr->Angle += angle;
    TransformArea(rec, [&](CQoAreaElemArray& area, DPoint s) {
        const DPoint c = Scaled(*centre, s);
        area.Rote(&c, angle);
    });
    return 1;
}

// Point and base are scaled for records of the arrange database too; zoom and outline change for
// top-level placements while m_bZoomDisable is 0. For the outline the centre is converted but the
// factors are not, since they are ratios.
int CQoArrangeProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* scale, unsigned long) {
    _ArrangeExAttr* attr = GetArrangeExAttr(rec);
    if (attr == nullptr) return 0;
    DPoint pos = attr->Pos;
    qoZoomDtPoint(centre, scale, &pos);
    attr->Pos = pos;
    attr->Base = Scaled(attr->Base, *scale);
    if (IsTopLevelArrange(rec) == 0 || m_bZoomDisable != 0) return 1;
    attr->Zoom = Scaled(attr->Zoom, *scale);
    TransformArea(rec, [&](CQoAreaElemArray& area, DPoint s) {
        const DPoint c = Scaled(*centre, s);
        area.Zoom(&c, scale);
    });
    return 1;
}

int CQoArrangeProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long) {
    _ArrangeExAttr* attr = GetArrangeExAttr(rec);
    if (attr == nullptr || IsTopLevelArrange(rec) == 0) return 1;
    DPoint pos = attr->Pos;
    qoMirrDtPoint(axis, &pos);
    attr->Pos = pos;
    TransformArea(rec, [&](CQoAreaElemArray& area, DPoint s) {
        const DtLine a{Scaled(axis->Start, s), Scaled(axis->End, s)};
        area.Mirr(&a);
    });
    return 1;
}

int CQoArrangeProc::SetLayNoRecord(CQoDtbRecord* rec, int layNo) {
    if (GetArrangeExAttr(rec) == nullptr) return 0;
    rec->SetLayNo(layNo);
    return 1;
}

// Sets the forcing bit straight in the stored attribute of a symbol and answers 0 for other nodes.
// SymbolBase corrects a base point just for symbols that have this bit.
int CQoArrangeProc::TranslateRecord(CQoDtbRecord* rec) {
    _ArrangeExAttr* attr = GetArrangeExAttr(rec);
    if (attr == nullptr || !IsSymbolNode(rec)) return 0;
    attr->Cond |= SMBCOND_LAYER;
    return 1;
}

// A definition in the arrange database is judged by itself, a placement through the definition it
// links to. A broken link, or a definition that is not at top level, makes the placement invalid.
int CQoArrangeProc::IsValid(CQoDtbRecord* rec) {
    _ArrangeExAttr* attr = GetArrangeExAttr(rec);
    if (attr != nullptr && IsTopLevelArrange(rec) == 0 && rec->IsTopLevel() != 0)
        return CQoEntityProc::IsValid(rec);
    CQoDtbRecord def;
    if (ReadLinkedDefinition(rec->GetDtbCtrl(), rec, attr, &def) == 0 || def.IsTopLevel() == 0) return 0;
    def.ConditionOFF(kElemEntityProc);
    return CQoEntityProc::IsValid(&def);
}

// Returns 1 when a forced pen or colour fails the mask, and verdict is then 0. Otherwise it
// returns 0 with verdict 1 and the caller has to test further. A negative pen or colour is not
// forced and is not tested.
int CQoArrangeProc::MaskTest(CQoDtbRecord* rec, const CQoElemMask& mask, int* verdict) {
    *verdict = 1;
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = GetArrangeExAttr(rec, &size);
    const _ArrangeExAttr2* ex = GetArrangeExAttr2(attr, size);
    if (ex == nullptr) return 0;
    if ((ex->Pen >= 0 && mask.TestPen(ex->Pen, 0) == 0) ||
        (ex->Color >= 0 && mask.TestColorNo(ex->Color, 0) == 0)) {
        *verdict = 0;
        return 1;
    }
    return 0;
}

// Returns 1 after checking the linked definition, with the result in violations. Returns 0 when
// there is no definition to follow; violations is then not written and param has taken over the
// record's layer, if it has one.
int CQoArrangeProc::TemplateCheck(CQoDtbRecord* rec, unsigned long* violations, ArrangeParam* param) {
    const _ArrangeExAttr* attr = GetArrangeExAttr(rec);
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (attr != nullptr) {
        CQoDtbRecord def;
        if (ReadLinkedDefinition(ctrl, rec, attr, &def) != 0) {
            // Composes on a copy, so the caller's parameter still describes the outer level.
            CQoArrangeParam composed(*param);
            ArrangeParamInc(&composed, rec, attr);
            *violations = def.TemplateCheck(6, &composed);
            return 1;
        }
    }
    if (rec->GetLayNo() != 0xFFFF) param->LayNo = static_cast<std::uint16_t>(rec->GetLayNo());
    return 0;
}

std::vector<NodeInfo>* CQoArrangeProc::GetNodeInfoArrayPtr(CQoDtb* dtb) {
    return dtb != nullptr ? &dtb->m_aNodeInfo : nullptr;
}

namespace {

// Copies definition defNo of src into dest with dest's open nodes closed for the time
// of the copy (a definition is always written at the top level) and reopened after.
std::uint32_t CopyDefinitionClosed(CQoArrangeCtrl* dest, CQoFig* src, std::uint32_t defNo) {
    CQoDtb* dtb = dest->GetDtb();
    std::vector<NodeInfo> saved;
    if (dtb != nullptr && dtb->GetNodeBeginLevel() > 0) {
        // Taken by value before EndNode closes the levels. When none were open, saved stays empty,
        // the loop below does nothing and a null dtb is not touched.
        saved = *CQoArrangeProc::GetNodeInfoArrayPtr(dtb);
        dtb->EndNode(-2);
    }
    const std::uint32_t copied = dest->CopyDtbElem(src, defNo);
    for (const NodeInfo& info : saved) dtb->SetNodeInfo(-1, info);
    return copied;
}

// Carries the destination through the long argument of LoopChildLink. It lives on the stack of
// CopyFigRecordChild and so must not be kept beyond the loop.
struct ChildCopy {
    CQoArrangeCtrl* dest;
};

// Works depth first: what the child's definition uses is copied before that definition itself. A
// name the destination already has is skipped, so a definition used in several places is not
// copied again.
int CopyUsedDefinition(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* c = reinterpret_cast<ChildCopy*>(data);
    const char* name = child->GetDtNode();
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(child);
    if (name == nullptr || name[0] == 0 || attr == nullptr || c->dest->Find(name) != 0) return 0;
    CQoArrangeProc::CopyFigRecordChild(child, c->dest);
    CopyDefinitionClosed(c->dest, child->GetFig(), attr->Link);
    return 0;
}

}  // namespace

// Copies the definitions that node's definition uses, not that definition itself, which the
// callers copy afterwards with CopyDefinitionClosed. It reaches deeper levels by calling itself
// through CopyUsedDefinition.
int CQoArrangeProc::CopyFigRecordChild(CQoDtbRecord* node, CQoArrangeCtrl* dest) {
    const _ArrangeExAttr* attr = GetArrangeExAttr(node);
    CQoDtbCtrl* ctrl = node->GetDtbCtrl();
    if (attr == nullptr || dest == nullptr) return 0;
    CQoDtbRecord def;
    if (ReadLinkedDefinition(ctrl, node, attr, &def) == 0) return 0;
    def.SetFig(node->GetFig());
    ChildCopy c{dest};
    def.LoopChildLink(0x401, CopyUsedDefinition, reinterpret_cast<long>(&c));
    return 1;
}

// Fits a copied placement to the destination figure: its link, forced colour and outline colour
// and style are converted. A definition the destination already has under the same name is used as
// it stands; otherwise the nested definitions are copied first and then this one.
int CQoArrangeProc::CopyFigRecord(CQoDtbRecord* rec, CQoFigAttrConv* conv) {
    if (conv == nullptr) return 0;
    CQoArrangeCtrl dest(conv->GetFigDir());
    const char* name = rec->GetDtNode();
    if (name == nullptr || name[0] == 0) return 0;
    std::uint32_t size = 0;
    _ArrangeExAttr* attr = GetArrangeExAttr(rec, &size);
    if (attr == nullptr) return 1;
    if (attr->Link == 0) return 0;
    std::uint32_t link = dest.Find(name);
    if (link == 0) {
        CopyFigRecordChild(rec, &dest);
        link = CopyDefinitionClosed(&dest, rec->GetFig(), attr->Link);
    }
    // Link and colour are written in place before the outline is stored, because SetAreaElemArray
    // copies the head as it is at that time.
    attr->Link = link;
    if ((attr->Cond & SMBCOND_EXATTR2) != 0 && size >= sizeof(_ArrangeExAttr2) && HasSignature(attr)) {
        auto* ex = reinterpret_cast<_ArrangeExAttr2*>(attr);
        if (ex->Color >= 0) ex->Color = conv->GetColorDir(ex->Color);
    }
    CQoAreaElemArray area;
    if (GetAreaElemArray(attr, size, area) != 0) {
        SetAreaColorStyle(&area, conv->GetColorDir(AreaColor(area)), conv->GetLineStyleDir(AreaStyle(area)));
        SetAreaElemArray(*rec, area);
    }
    return 0;
}

// --- drawing and extents -----------------------------------------------------------------

namespace {

DPoint LayerScaleOf(const CQoDtbRecord* rec, unsigned layer) {
    const CQoLayerCtrl* layers = rec->GetLayerCtrl();
    if (layers == nullptr || layer == 0xFFFF) return {1, 1};
    const QoLayerScale s = layers->GetScale(static_cast<int>(layer));
    return {s.x, s.y};
}

DPoint DividedBy(DPoint p, DPoint s) {
    // A factor of 0 leaves its coordinate as it is: (6, 4) by (2, 0) gives (3, 4).
    return {s.x != 0 ? p.x / s.x : p.x, s.y != 0 ? p.y / s.y : p.y};
}

int ReadDefinition(CQoDtbRecord* node, const _ArrangeExAttr* attr, CQoDtbRecord* def) {
    if (CQoArrangeProc::ReadLinkedDefinition(node->GetDtbCtrl(), node, attr, def) == 0) return 0;
    def->SetFig(node->GetFig());
    return 1;
}

// A definition made in another unit is scaled to the unit of the drawing.
void UnitStep(ArrangeParam* p, CQoDtbRecord* def) {
    // With SMBCOND_UNIT a definition keeps its unit in Zoom.x. Going from unit 10 into a
    // definition of unit 25 multiplies the zoom by 2.5 and sets the parameter to 25, so a further
    // definition of unit 25 adds nothing. A parameter of unit 0 takes the new unit without a
    // change of zoom.
    const _ArrangeExAttr* own = CQoArrangeProc::GetArrangeExAttr(def);
    if (own == nullptr || (own->Cond & SMBCOND_UNIT) == 0 || own->Zoom.x == 0) return;
    if (ZERO(1 - p->Unit / own->Zoom.x) != 0) return;
    const double f = p->Unit != 0 ? own->Zoom.x / p->Unit : 1;
    p->Zoom = {p->Zoom.x * f, p->Zoom.y * f};
    p->Unit = own->Zoom.x;
}

// A symbol's base point keeps its paper distance under the layer scale: the one given,
// else that of the parameter's layer (the node's when none).
void SymbolBase(CQoDtbRecord* node, const _ArrangeExAttr* attr, ArrangeParam* p, DPoint* replaced,
                const DPoint* scale = nullptr) {
    if (!IsSymbolNode(node) || (attr->Cond & SMBCOND_LAYER) == 0 || (attr->Cond & SMBCOND_NOSCALE) != 0) return;
    if (attr->Base.x == 0 && attr->Base.y == 0) return;
    const DPoint s = scale != nullptr ? *scale : LayerScaleOf(node, p->LayNo != 0xFFFF ? p->LayNo : node->GetLayNo());
    const DPoint b{attr->Base.x * s.x, attr->Base.y * s.y};
    if (s.x == 1 && s.y == 1) return;
    // With a base of 3 and a scale of 2, b is 6 and p->Base.x grows by 6, which shifts the
    // translation by -6. At scale 1 the correction would be zero, and the early return above
    // leaves replaced unwritten.
    p->Base = {p->Base.x - (b.x - s.x * b.x), p->Base.y - (b.y - s.y * b.y)};
    if (replaced != nullptr) *replaced = b;
}

}  // namespace

// Steps from a placement into its definition: reads def, fits the layers, then composes param.
// attr may be rewritten on the way, so a caller that needs the stored values passes a copy, as
// GetMaxRect does. Composition takes the layer from def, not from node, so def must have its layer
// before ArrangeParamInc runs. On 0 neither param nor attr has changed.
int CQoArrangeProc::EnterPlacement(CQoDtbRecord* node, _ArrangeExAttr* attr, ArrangeParam* param,
                                   CQoDtbRecord* def, const DPoint* symbolScale) {
    if (ReadDefinition(node, attr, def) == 0) return 0;
    const unsigned nodeLayer = node->GetLayNo();
    const DPoint ns = LayerScaleOf(node, nodeLayer);
    bool layerDone = false;
    if (param->LayNo == 0xFFFF) {
        if (param->Level > 0) {
            param->Pos = DividedBy(param->Pos, ns);
        } else if (def->GetLayNo() == 0xFFFF) {
            if ((attr->Cond & SMBCOND_NOSCALE) == 0) {
                def->SetLayNo(static_cast<int>(nodeLayer));
                layerDone = true;
            } else if (IsSymbolNode(node)) {
                attr->Pos = Scaled(attr->Pos, ns);
                attr->Base = Scaled(attr->Base, ns);
            }
        }
    } else if ((param->Cond & SMBCOND_NOSCALE) != 0) {
        const DPoint s = LayerScaleOf(node, param->LayNo);
        attr->Pos = DividedBy(attr->Pos, s);
        attr->Base = DividedBy(attr->Base, s);
    }
    if (!layerDone && (attr->Cond & SMBCOND_NOSCALE) == 0) def->SetLayNo(static_cast<int>(nodeLayer));
    const std::uint16_t lay = param->LayNo;
    const bool hideLayer = (param->Cond & SMBCOND_LAYER) != 0 && (param->Cond & SMBCOND_NOSCALE) != 0;
    // With its layer hidden, ArrangeParamInc meets 0xFFFF as the forced layer and scales nothing;
    // the number is put back right after for the content.
    if (hideLayer) param->LayNo = 0xFFFF;
    ArrangeParamInc(param, def, attr);
    if (hideLayer) param->LayNo = lay;
    // Both corrections have to follow the composition, which sets Base anew and may replace Zoom.
    UnitStep(param, def);
    SymbolBase(node, attr, param, nullptr, symbolScale);
    return 1;
}

// Takes elements from the outline's coordinates to those of the outer placement r, in the order
// layer shift, zoom, rotation, translation; the steps do not commute.
void cad::edit::detail::MapAreaToOuter(CQoDtbRecord* node, const _ArrangeExAttr& attr, const ArrangeParam& r,
                                       CQoElemArray* elems) {
    const DPoint s1 = LayerScaleOf(node, r.LayNo), s2 = LayerScaleOf(node, node->GetLayNo());
    const DPoint t{attr.Pos.x - attr.Base.x, attr.Pos.y - attr.Base.y};
    const DPoint origin{0, 0};
    if ((r.Cond & SMBCOND_LAYER) != 0 && (s1.x != s2.x || s1.y != s2.y)) {
        // With an outer layer scale of 2, a node layer scale of 1 and a net placement of (10, 0),
        // the outline shifts by 20 - 10 = 10.
        const DPoint move{t.x * s1.x - t.x * s2.x, t.y * s1.y - t.y * s2.y};
        elems->Prll(&move);
    }
    const DPoint zoom = r.Zoom;
    // A zoom of (0, 0) is taken as no zoom, so the elements are not crushed to a point.
    if (!((zoom.x == 0 && zoom.y == 0) || (zoom.x == 1 && zoom.y == 1))) elems->Zoom(&origin, &zoom);
    if (r.Angle != 0) elems->Rote(&origin, r.Angle);
    const DPoint ts = ((r.Cond | attr.Cond) & SMBCOND_LAYER) != 0
                          ? LayerScaleOf(node, r.LayNo != 0xFFFF ? r.LayNo : node->GetLayNo())
                          : DPoint{1, 1};
    const DPoint shift{(r.Pos.x - r.Base.x) * ts.x, (r.Pos.y - r.Base.y) * ts.y};
    if (shift.x != 0 || shift.y != 0) elems->Prll(&shift);
}

namespace {

// The clip outline's extent in the outer placement's coordinates.
bool AreaExtent(CQoDtbRecord* node, const _ArrangeExAttr* attr, const ArrangeParam& r, CQoAreaElemArray& area,
                DRect* out) {
    DRect box{};
    if (area.GetMaxRect(&box) == 0) return false;
    // The corners of the outline's box are mapped, not the outline, so under a rotation the extent
    // can be larger than the outline needs: a box of side 2 turned by 45 degrees measures about
    // 2.83.
    DPoint corners[4] = {box.Min, {box.Max.x, box.Min.y}, box.Max, {box.Min.x, box.Max.y}};
    CQoElemArray outline;
    outline.AddDt(corners, 4, kDtPolyClosed, 0.0f, 0);
    cad::edit::detail::MapAreaToOuter(node, *attr, r, &outline);
    return outline.GetMaxRect(out) != 0;
}

// A rotated placement inside an unevenly zoomed one: the composed map shears.
bool ShearsUnder(const ArrangeParam& outer, const _ArrangeExAttr& attr) {
    // Zoom (2, 1) outside and 30 degrees inside shear. Even factors or no inner angle do not, and
    // with a fixed angle or zoom the case is not treated as shear.
    if (outer.Level == 0 || EQSCALE(outer.Zoom.x, outer.Zoom.y) != 0 || attr.Angle == 0) return false;
    return ((outer.Cond | attr.Cond) & (SMBCOND_FIXZOOM | SMBCOND_FIXANGLE)) == 0;
}

// The box of a rectangle's corners under a placement: zoom, rotation, translation.
DRect PlacedBox(const DRect& box, const ArrangeParam& p) {
    const DPoint corners[4] = {box.Min, {box.Max.x, box.Min.y}, box.Max, {box.Min.x, box.Max.y}};
    DRect out{};
    for (int i = 0; i < 4; ++i) {
        const DPoint r = Rotated(Scaled(corners[i], p.Zoom), p.Angle);
        const DPoint q{r.x + p.Pos.x - p.Base.x, r.y + p.Pos.y - p.Base.y};
        // The first corner seeds the box; starting from zeros would pull in the origin. Box (0, 0)
        // to (4, 2) with zoom (2, 1), 90 degrees and a move by (10, 0) gives (8, 0) to (10, 8).
        if (i == 0) out = DRect{q, q};
        out.Min = {std::min(out.Min.x, q.x), std::min(out.Min.y, q.y)};
        out.Max = {std::max(out.Max.x, q.x), std::max(out.Max.y, q.y)};
    }
    return out;
}

}  // namespace

// Measures a placement under the outer parameter. Min.x above Max.x marks an empty extent and can
// come with 1; 0 means that no extent was found, be it for a broken link, an inactive layer or
// content that could not be measured.
int CQoArrangeProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* param, int minCondition,
                               CQoElemMask* mask, DRect* rect) {
    if (mask != nullptr) {
        int verdict = 1;
        if (MaskTest(rec, *mask, &verdict) != 0 && verdict == 0) {
            *rect = DRect{{1, 0}, {-1, 0}};
            return 1;
        }
    }
    std::uint32_t size = 0;
    const _ArrangeExAttr* stored = GetArrangeExAttr(rec, &size);
    if (stored == nullptr || stored->Link == 0) {
        rec->GetMaxRectChildElem(rect, minCondition, 0, mask, param);
        return 1;
    }
    if (ShearsUnder(*param, *stored)) {
        // One parameter cannot hold a rotated part inside an uneven zoom: the part is
        // measured in the outer placement's own frame and that box is placed, which holds
        // the sheared content (exactly so when the outer placement is not turned).
        CQoArrangeParam local(*param);
        local.Pos = DPoint{0, 0};
        local.Base = DPoint{0, 0};
        local.Angle = 0;
        // The even zoom makes ShearsUnder answer false, so the call below does not come back to
        // this branch.
        local.Zoom = DPoint{1, 1};
        DRect inner{{1, 1}, {-1, -1}};
        if (GetMaxRect(rec, &local, minCondition, mask, &inner) == 0) return 0;
        // An empty box must not be placed: the corners (1, 1) and (-1, -1) would come out as a
        // real box of side 2.
        if (inner.Min.x > inner.Max.x) {
            *rect = inner;
            return 1;
        }
        *rect = PlacedBox(inner, *param);
        return 1;
    }
    CQoAreaElemArray area;
    const bool hasArea = GetAreaElemArray(stored, size, area) != 0;
    // Pen and colour play no part in extents.
    _ArrangeExAttr attr = *stored;
    // The local copy has just the basic attribute. With the flag left on, ArrangeParamInc would
    // take it for a whole _ArrangeExAttr2 and look for the signature past its end.
    attr.Cond &= ~SMBCOND_EXATTR2;
    CQoArrangeParam p(*param);
    CQoDtbRecord def;
    if (EnterPlacement(rec, &attr, &p, &def) == 0) {
        cad::util::DebugOutput("CQoArrangeProc::GetMaxRect  リンクエラー\n");
        return 0;
    }
    unsigned layer = rec->GetLayNo();
    if (layer == 0xFFFF)
        layer = param->LayNo;
    else
        p.LayNo = static_cast<std::uint16_t>(layer);
    if (layer != 0xFFFF) {
        const CQoLayerCtrl* layers = rec->GetLayerCtrl();
        const CQoLayer* l = layers != nullptr ? layers->GetLayer(static_cast<int>(layer)) : nullptr;
        if (l != nullptr && layers->IsActive(static_cast<int>(layer)) == 0 && l->GetCondition() < minCondition)
            return 0;
    }
    if (hasArea) {
        // The outline is measured under the outer parameter and the stored attribute, not under p
        // and attr, which EnterPlacement has changed.
        if (!AreaExtent(rec, stored, *param, area, rect)) return 0;
        if (area.IsVisible() == 0) {
            DRect content{{1, 1}, {-1, -1}};
            if (def.GetMaxRectChildElem(&content, minCondition, 1, mask, &p) == 0) return 0;
            // An invisible outline counts as far as it overlaps the content: 0 to 4 against
            // content 2 to 9 gives 2 to 4. Empty content leaves Min above Max, so the result is
            // empty too. A visible outline sets the extent by itself.
            rect->Min = {std::max(rect->Min.x, content.Min.x), std::max(rect->Min.y, content.Min.y)};
            rect->Max = {std::min(rect->Max.x, content.Max.x), std::min(rect->Max.y, content.Max.y)};
        }
    } else {
        *rect = DRect{{1, 1}, {-1, -1}};
        if (def.GetMaxRectChildElem(rect, minCondition, 1, mask, &p) == 0) return 0;
    }
    const unsigned own = rec->GetLayNo();
    if (param->Level == 0 && own != 0xFFFF) {
        // At the outermost level the box goes back to the coordinates of the record's layer: 0 to
        // 20 on a layer of scale 2 becomes 0 to 10.
        const DPoint s = LayerScaleOf(rec, own);
        rect->Min = DividedBy(rect->Min, s);
        rect->Max = DividedBy(rect->Max, s);
    }
    return 1;
}

namespace {

// The outer placement, the layer-free draw layer and the layer lock lifted, for the time
// a clip outline is drawn; all put back at the end of the scope.
class OuterAreaScope {
public:
    OuterAreaScope(CQoViewCtrl* views, const ArrangeParam& outer)
        : m_pViews(views), m_Inner(*views->RefArrangeParam()), m_uLock(views->DrawGetLock()),
          m_nLayer(views->DrawGetLayer()) {
        views->SetArrangeParam(&outer);
        views->DrawSetLock(m_uLock & ~CQoViewCtrl::kLockLayer);
        views->DrawSetLayer(-2);
    }
    ~OuterAreaScope() {
        // The layer goes back first, while the layer lock is still lifted, and the lock after it.
        m_pViews->DrawSetLayer(m_nLayer);
        m_pViews->DrawSetLock(m_uLock);
        m_pViews->SetArrangeParam(&m_Inner);
    }
    OuterAreaScope(const OuterAreaScope&) = delete;
    OuterAreaScope& operator=(const OuterAreaScope&) = delete;

private:
    CQoViewCtrl* m_pViews;
    CQoArrangeParam m_Inner;
    unsigned m_uLock;
    int m_nLayer;
};

// The outline as the outer placement draws it: on another layer scale than the outer
// placement's it keeps its paper position.
CQoAreaElemArray OutlineUnder(const CQoAreaElemArray& area, const ArrangeParam& outer, CQoDtbRecord* node,
                              const _ArrangeExAttr& attr) {
    CQoAreaElemArray shown(area);
    if (outer.LayNo == 0xFFFF) return shown;
    const DPoint s1 = LayerScaleOf(node, outer.LayNo), s2 = LayerScaleOf(node, node->GetLayNo());
    if (s1.x == s2.x && s1.y == s2.y) return shown;
    const DPoint move{attr.Pos.x * s1.x - attr.Pos.x * s2.x, attr.Pos.y * s1.y - attr.Pos.y * s2.y};
    shown.Prll(&move);
    return shown;
}

void DrawArea(CQoViewCtrl* views, const CQoAreaElemArray& area, int colour, int style, int width) {
    views->Draw(area, 0, area.GetCount(), colour, style, width);
    if (const CDtLine* close = area.GetCloseLine()) views->Draw(static_cast<const DtLine*>(close), colour, style, width);
}

}  // namespace

// Draws the linked definition under the view's current parameter. That parameter is composed in
// place, so a way out after this point has to restore saved and remove the nested transform. For
// the outline, a color below 0 means its own colour.
int CQoArrangeProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int color) {
    if (rec->IsDelete() != 0 || rec->IsNoDisp() != 0) return 1;
    std::uint32_t size = 0;
    _ArrangeExAttr* attr = GetArrangeExAttr(rec, &size);
    if (attr == nullptr || views == nullptr) return 0;
    CQoAreaElemArray stored;
    const bool hasArea = GetAreaElemArray(attr, size, stored) != 0;
    const CQoArrangeParam saved(*views->RefArrangeParam());
    const CQoAreaElemArray area = hasArea ? OutlineUnder(stored, saved, rec, *attr) : CQoAreaElemArray();
    ArrangeParam* v = views->RefArrangeParam();
    CQoOcfArrange* nested = views->GetOcfArrange();
    const _ArrangeExAttr kept = *attr;
    // Under SMBCOND_LAYER, ArrangeParamInc leaves out the layer scale except for symbols, so it is
    // applied here beforehand. The stored points are changed for that call and AddTransform and
    // put back right after.
    if (((v->Cond | attr->Cond) & SMBCOND_LAYER) != 0 && !IsSymbolNode(rec)) {
        const DPoint s = LayerScaleOf(rec, v->LayNo != 0xFFFF ? v->LayNo : rec->GetLayNo());
        attr->Pos = Scaled(attr->Pos, s);
        attr->Base = Scaled(attr->Base, s);
    }
    ArrangeParamInc(v, rec, attr);
    if (nested != nullptr) nested->AddTransform(v, rec, attr, nullptr);
    attr->Pos = kept.Pos;
    attr->Base = kept.Base;
    // Starts with the stored base, because SymbolBase writes a new one just when it makes a
    // correction.
    DPoint base = attr->Base;
    SymbolBase(rec, attr, v, &base);
    attr->Base = base;
    CQoDtbRecord def;
    if (ReadDefinition(rec, attr, &def) == 0) {
        cad::util::DebugOutput("CQoArrangeProc::DrawElem  リンクエラー\n");
        views->SetArrangeParam(&saved);
        if (nested != nullptr) nested->RemoveTransform(v);
        return 0;
    }
    UnitStep(v, &def);

    // The placed content is clipped to its outline, drawn as a path under the outer
    // placement.
    const bool outerPath = hasArea && views->IsValidPath(1) != 0;
    if (hasArea) {
        if (outerPath) views->SavePath();
        views->DrawFlush();
        views->AbortPath(1);
        {
            // The scope ends before the clip is selected, so the content is drawn under the
            // composed parameter again.
            OuterAreaScope outer(views, saved);
            views->BeginPath(1);
            DrawArea(views, area, -1, -1, -1);
            views->EndPath(1);
        }
        // RGN_AND intersects the new clip with the current one, so a nested placement cannot draw
        // outside an outer outline.
        views->SelectClipPath(1, ALTERNATE, RGN_AND);
    }

    // Pen and colour forced on the whole part: colour n is n, 0 the pen's colour.
    int lentColour = -1, pen = -1;
    ColorInfo colours{};
    if (CQoFigInt* fig = views->GetFigInt()) fig->GetColorInfo(&colours);
    if ((v->Cond & SMBCOND_EXATTR2) != 0) {
        // Stored colours are one above the palette index, so 9 lends index 8. With colour 0 and a
        // pen outside 0 to 15, lentColour stays -1.
        if (v->Color > 0)
            lentColour = v->Color - 1;
        else if (v->Color == 0 && v->Pen >= 0 && v->Pen < 16)
            lentColour = colours.Pen[v->Pen].PenIndex;
        pen = v->Pen;
    }
    // The layer the content draws on: none for content that ignores layer scales, the
    // node's (or the forced one) for content that takes its layer from the placement.
    const unsigned lock = views->DrawGetLock();
    const int oldLayer = views->DrawGetLayer();
    bool layerLent = false;
    if ((attr->Cond & (SMBCOND_NOSCALE | SMBCOND_LAYER)) != 0) {
        const int layer = (attr->Cond & SMBCOND_NOSCALE) != 0 ? -2
                          : (v->Cond & SMBCOND_LAYER) != 0   ? static_cast<int>(v->LayNo)
                                                             : static_cast<int>(rec->GetLayNo());
        // The lock is lifted to set the layer and then put on, so that the layers of the content
        // do not replace the lent one.
        views->DrawSetLock(lock & ~CQoViewCtrl::kLockLayer);
        views->DrawSetLayer(layer);
        views->DrawSetLock(lock | CQoViewCtrl::kLockLayer);
        // Put back also under an outer part's layer lock: the rest of the outer part's
        // content draws on its own layer.
        layerLent = true;
    }
    const int pathSaved = views->SavePath();
    qoDrawChildElemLent(views, &def, color, lentColour, pen, false);
    if (pathSaved != 0) views->RestorePath();
    if (layerLent) {
        // An outer lock would keep the old layer from being set, so all locks go off first; the
        // saved lock returns right after this block.
        views->DrawSetLock(0u);
        views->DrawSetLayer(oldLayer);
    }
    views->DrawSetLock(lock);

    if (hasArea) {
        // Pending content is flushed while the clip still holds. The clip is changed before the
        // outline is drawn, so that its line is not cut by its own shape.
        views->DrawFlush();
        views->SelectClipPath(0, ALTERNATE, RGN_AND);
        views->AbortPath(1);
        if (outerPath) views->RestorePath();
        if (area.IsVisible() != 0 && (views->GetTypeDrawMode() != 1 || color >= 0)) {
            const int areaPen = AreaPen(area);
            int c = color;
            if (c < 0) {
                const int n = AreaColor(area);
                // Colour 5 is index 4, and 0 takes the pen's colour. The pen table is read for
                // numbers below 16; a larger pen gets index 0 and sets no width.
                c = n > 0 ? n - 1 : (areaPen < 16 ? colours.Pen[areaPen].PenIndex : 0);
            }
            OuterAreaScope outer(views, saved);
            if (areaPen < 16) views->DrawSetWidth(static_cast<double>(colours.Pen[areaPen].PenWidth), 1, 1, 1);
            DrawArea(views, area, c, AreaStyle(area), -1);
            // Flushed inside the scope, so that the outline is drawn before the outer parameter,
            // lock and layer are taken back.
            views->DrawFlush();
        }
    }
    views->SetArrangeParam(&saved);
    if (nested != nullptr) nested->RemoveTransform(v);
    return 1;
}
