#include "cad/kernel/edit/qo_arrange_proc.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

VT_IMPLEMENT_DYNCREATE(CQoArrangeProc, CQoEntityProc)

namespace {

constexpr std::uint32_t kAttrBytes = sizeof(_ArrangeExAttr);
constexpr std::uint32_t kAttr2Bytes = sizeof(_ArrangeExAttr2);
constexpr char kSymbolPrefix[] = "BaseModule::Symbol::";

bool HasSignature(const _ArrangeExAttr* attr) {
    const auto* bytes = reinterpret_cast<const char*>(attr) + kAttrBytes;
    return bytes[0] == 'A' && bytes[1] == 'G' && bytes[2] == '2';
}

std::uint32_t AttrBytes(const _ArrangeExAttr* attr) {
    return (attr->Cond & SMBCOND_EXATTR2) != 0 ? kAttr2Bytes : kAttrBytes;
}

DPoint Rotated(DPoint p, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

bool IsSymbolNode(const CQoDtbRecord* node) {
    const char* name = node->GetDtNode();
    return name != nullptr && std::strncmp(name, kSymbolPrefix, sizeof kSymbolPrefix - 1) == 0;
}

}  // namespace

_ArrangeExAttr* CQoArrangeProc::GetArrangeExAttr(CQoDtbRecord* record, std::uint32_t* size) {
    if (record == nullptr || record->GetDtbRecordPtr() == nullptr) return nullptr;
    CQoEntityProc* proc = record->GetQoEntityProc(0);
    if (proc == nullptr || !proc->IsKindOf(VT_RUNTIME_CLASS(CQoArrangeProc))) return nullptr;
    DtbBuffer& data = record->GetDtbRecordPtr()->ExAttr;
    if (data.Ptr == nullptr || data.Length < kAttrBytes) return nullptr;
    if (size != nullptr) *size = data.Length;
    return reinterpret_cast<_ArrangeExAttr*>(data.Ptr);
}

const _ArrangeExAttr2* CQoArrangeProc::GetArrangeExAttr2(const _ArrangeExAttr* attr, std::uint32_t size) {
    if (attr == nullptr || (attr->Cond & SMBCOND_EXATTR2) == 0 || size < kAttr2Bytes || !HasSignature(attr))
        return nullptr;
    return reinterpret_cast<const _ArrangeExAttr2*>(attr);
}

int CQoArrangeProc::GetAreaElemArray(const _ArrangeExAttr* attr, std::uint32_t size, CQoAreaElemArray& area) {
    if (attr == nullptr || (attr->Cond & SMBCOND_ARRANGEAREA) == 0) return 0;
    const std::uint32_t at = AttrBytes(attr);
    if (size < at + 4) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(attr);
    std::uint32_t length = 0;
    std::memcpy(&length, bytes + at, 4);
    // The length word comes from stored data: a short entry holds no outline.
    if (length > size - at - 4) return 0;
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
        ar.Flush();
    }
    const auto length = static_cast<std::uint32_t>(file.GetLength());
    if (length == 0) return 0;
    std::vector<std::uint8_t> data(head + 4 + length);
    std::memcpy(data.data(), attr, head);
    std::memcpy(data.data() + head, &length, 4);
    std::memcpy(data.data() + head + 4, file.GetData(), length);
    reinterpret_cast<_ArrangeExAttr*>(data.data())->Cond |= SMBCOND_ARRANGEAREA;
    return record.SetEntityProc(kArrangeProcName, data.data(), static_cast<std::uint32_t>(data.size()));
}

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
    if ((param->Cond & SMBCOND_LAYER) != 0) lay = param->LayNo;
    if (lay != 0xFFFF) {
        if (((param->Cond | c) & SMBCOND_LAYER) == 0 || IsSymbolNode(node)) {
            const DPoint s = scaleOf(lay);
            scale(&p1, s);
            scale(&p2, s);
        }
        param->LayNo = static_cast<std::uint16_t>(lay);
    } else if (param->LayNo != 0xFFFF && param->Level > 0) {
        const DPoint s = scaleOf(param->LayNo);
        scale(&p1, s);
        scale(&p2, s);
    }
    param->Cond |= param->Level == 0 ? c : c & ~SMBCOND_NOSCALE;
    const double theta = param->Angle;
    const DPoint zoom = param->Zoom;
    if (param->Level > 0) {
        const DPoint moved = Rotated({p1.x * zoom.x, p1.y * zoom.y}, theta);
        param->Pos = {param->Pos.x - param->Base.x + moved.x, param->Pos.y - param->Base.y + moved.y};
    } else {
        param->Pos = {param->Pos.x + p1.x, param->Pos.y + p1.y};
    }
    if ((param->Cond & SMBCOND_FIXANGLE) == 0)
        param->Angle += attr->Angle;
    else if ((c & SMBCOND_FIXANGLE) != 0)
        param->Angle = attr->Angle;
    param->Base = Rotated(p2, param->Angle);
    param->Pos = {param->Pos.x + param->Base.x, param->Pos.y + param->Base.y};
    if ((param->Cond & SMBCOND_FIXZOOM) == 0)
        param->Zoom = {param->Zoom.x * attr->Zoom.x, param->Zoom.y * attr->Zoom.y};
    else if ((c & SMBCOND_FIXZOOM) != 0)
        param->Zoom = attr->Zoom;
    // An attribute inside the node's own data is as long as that data; one of the caller's
    // is a whole record of its kind.
    const DtbBuffer& own = node->GetDtbRecordPtr()->ExAttr;
    const std::uint32_t size = own.Ptr == reinterpret_cast<const char*>(attr) ? own.Length : AttrBytes(attr);
    if (const _ArrangeExAttr2* ex = GetArrangeExAttr2(attr, size)) {
        if (param->Pen < 0) param->Pen = ex->Pen;
        if (param->Color < 0) param->Color = ex->Color;
    }
    ++param->Level;
}
