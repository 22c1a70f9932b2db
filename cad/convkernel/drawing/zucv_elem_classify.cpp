#include "cad/convkernel/drawing/zucv_elem_classify.h"

#include <cmath>
#include <cstring>

#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_hatching.h"

VT_IMPLEMENT_DYNAMIC(CZuCvElemClassifyItem, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvElemClassifySingleItem, CZuCvElemClassifyItem)
VT_IMPLEMENT_DYNAMIC(CZuCvElemClassifyPluralItem, CZuCvElemClassifyItem)
VT_IMPLEMENT_DYNCREATE(CZuCvColorClassifyItem, CZuCvElemClassifySingleItem)
VT_IMPLEMENT_DYNCREATE(CZuCvElemClassify, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvAreaClassify, CZuCvElemClassify)

namespace {

// The hatching block of a record and its size; null when it has none.
const _HatchInfo* HatchBlock(const CQoDtbRecord* record, std::size_t* size) {
    _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    if (info == nullptr) return nullptr;
    std::uint32_t bytes = 0;
    record->GetExAttr(CQoHatching::GetEntityClassName(), &bytes);
    *size = bytes;
    return info;
}

}  // namespace

int CZuCvElemClassifySingleItem::SchElemInfo(Visitor fn, long user) const {
    CQoFig* fig = GetFig();
    if (m_records.GetCount() == 0 || fig == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    for (POSITION p = m_records.GetHeadPosition(); p != nullptr;) {
        const CZuCvNumberSet* set = m_records.GetNext(p);
        for (int i = 0; i < set->GetSize(); ++i) {
            CQoDtbRecord rec;
            if (ctrl->Read(set->GetNo(), static_cast<std::uint32_t>(set->GetInt(i)), &rec) >= 0) fn(&rec, user);
        }
    }
    return 0;
}

CZuCvElemClassifyPluralItem::~CZuCvElemClassifyPluralItem() { RemoveAllItems(); }

CZuCvElemClassifyItem* CZuCvElemClassifyPluralItem::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items.GetAt(m_items.FindIndex(index));
}

void CZuCvElemClassifyPluralItem::RemoveAllRecords() {
    for (POSITION p = m_items.GetHeadPosition(); p != nullptr;)
        if (CZuCvElemClassifyItem* item = m_items.GetNext(p)) item->RemoveAllRecords();
}

void CZuCvElemClassifyPluralItem::RemoveAllItems() {
    for (POSITION p = m_items.GetHeadPosition(); p != nullptr;) delete m_items.GetNext(p);
    m_items.RemoveAll();
}

bool CZuCvColorClassifyItem::ElemHatchingCheck(const CQoDtbRecord* record, unsigned long* rgb) const {
    std::size_t size = 0;
    const _HatchInfo* info = HatchBlock(record, &size);
    if (info == nullptr) return false;
    _HatchParam param;
    std::memcpy(&param, reinterpret_cast<const std::uint8_t*>(info) + offsetof(_HatchInfo, Param), sizeof param);
    int colorNo = -1;
    _HatchLoopNum firstArea;
    switch (param.Type) {
    case CQoHatching::Fill:
        colorNo = param.Fill.Attr.ColorNo;
        break;
    case CQoHatching::AreaControl:
        // An area-control region is known by the frame of its first area; without a loop
        // only its own colour is left.
        colorNo = CZuCvDtHatchLoop(info, size).GetLoopRecord(0, &firstArea) != 0 ? firstArea.Attr.ColorNo
                                                                                 : param.Fill.Attr.ColorNo;
        break;
    case CQoHatching::Pattern:
        colorNo = param.Pattern.Attr.ColorNo;
        break;
    case CQoHatching::Line2:
        colorNo = param.SxfLine.Line[0].Attr.ColorNo;
        break;
    default:  // line hatchings carry no colour of their own
        *rgb = 0xffffff;
        return true;
    }
    const std::int32_t c = CZuCvCadUtils::GetNoToColor(GetFig(), colorNo, 0);
    *rgb = static_cast<unsigned long>(static_cast<std::uint32_t>(c));
    return true;
}

int CZuCvColorClassifyItem::ClassifyElem(CQoDtbRecord* record, int dtbNo, int elemNo) {
    if (record == nullptr || !record->IsNodeType() || !record->IsNodeTypeHat()) return 0;
    unsigned long rgb = 0;
    if (!ElemHatchingCheck(record, &rgb) || rgb != m_color) return 0;
    m_records.AddData(dtbNo, elemNo);
    return 1;
}

CZuCvElemClassify::~CZuCvElemClassify() { RemoveAllItems(); }

void CZuCvElemClassify::RemoveAllItems() {
    for (POSITION p = m_items.GetHeadPosition(); p != nullptr;) delete m_items.GetNext(p);
    m_items.RemoveAll();
}

namespace {

int ClassifyOne(std::uint32_t /*flags*/, CQoDtbRecord* rec, int baseDtb, int baseElem, int /*step*/, long user) {
    const auto* items = reinterpret_cast<const CTypedPtrList<CObList, CZuCvElemClassifyItem*>*>(user);
    for (POSITION p = items->GetHeadPosition(); p != nullptr;) {
        CZuCvElemClassifyItem* item = items->GetNext(p);
        if (item == nullptr) return 0;  // a broken list ends this record's classification only
        if (item->ClassifyElem(rec, baseDtb, baseElem)) return 0;
    }
    return 0;
}

}  // namespace

int CZuCvElemClassify::DoElemClassify() {
    for (POSITION p = m_items.GetHeadPosition(); p != nullptr;)
        if (CZuCvElemClassifyItem* item = m_items.GetNext(p)) item->RemoveAllRecords();
    if (m_work != nullptr) m_work->LoopRead(0x401, ClassifyOne, reinterpret_cast<long>(&m_items), 0);
    return 1;
}

void CZuCvAreaClassify::AddCondition(unsigned long color) {
    if (FindItem(color) != nullptr) return;
    auto* item = new CZuCvColorClassifyItem(color);
    item->SetFigLink(&m_fig);
    m_items.AddTail(item);
}

CZuCvColorClassifyItem* CZuCvAreaClassify::FindItem(unsigned long color) const {
    for (POSITION p = m_items.GetHeadPosition(); p != nullptr;) {
        auto* item = dynamic_cast<CZuCvColorClassifyItem*>(m_items.GetNext(p));
        if (item != nullptr && item->GetColor() == color) return item;
    }
    return nullptr;
}

namespace {

struct AreaSum {
    double sum = 0.0;
    int result = 1;
};

int AddArea(CQoDtbRecord* rec, long user) {
    auto* s = reinterpret_cast<AreaSum*>(user);
    std::size_t size = 0;
    const _HatchInfo* info = HatchBlock(rec, &size);
    if (info == nullptr) return 0;
    double area = 0.0;
    if (CZuCvDtHatchLoop(info, size).Analize(nullptr, &area, nullptr, nullptr, nullptr) != 1) {
        s->result = 0;
        return 0;
    }
    s->sum += std::fabs(area);
    return 0;
}

}  // namespace

int CZuCvAreaClassify::GetArea(unsigned long color, double& area) const {
    const CZuCvColorClassifyItem* item = FindItem(color);
    if (item == nullptr) return 1;
    AreaSum s;
    item->SchElemInfo(AddArea, reinterpret_cast<long>(&s));
    area = s.sum;
    return s.result;
}
