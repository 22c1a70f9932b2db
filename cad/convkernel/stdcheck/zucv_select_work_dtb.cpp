#include "cad/convkernel/stdcheck/zucv_select_work_dtb.h"

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_display_helpers.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSelectWorkDtb, CQoWorkDtb)

CZuCvSelectWorkDtb& CZuCvSelectWorkDtb::operator=(const CZuCvSelectWorkDtb& other) {
    if (this != &other) {
        CQoWorkDtb::operator=(other);
        m_ElemAttr = other.m_ElemAttr;
    }
    return *this;
}

int CZuCvSelectWorkDtb::Open(CQoFig* fig, int order, int colorNo, std::uint32_t condition, int bind) {
    const int opened = CQoWorkDtb::Open(fig, order, colorNo, condition);
    if (bind == 0) return opened;
    if (opened < 0) return -1;
    // The database the kernel just made goes again: the drawing's selection serves.
    CQoWorkDtb::Close();
    CZuCvDtbCtrl* ctrl = fig != nullptr ? ZuCvFig(fig)->GetZuCvDtbCtrl() : nullptr;
    CZuCvSelectDtb* select = ctrl != nullptr ? ctrl->GetZuCvSelectDtb() : nullptr;
    if (select == nullptr) return -1;
    BorrowDtbTemp(fig, select);
    return select->GetDtbNo();
}

void CZuCvSelectWorkDtb::Close(int removeAll) {
    if (removeAll != 0) RemoveAll();
    CQoWorkDtb::Close();
}

int CZuCvSelectWorkDtb::IsSelected() const { return GetDtbTemp() != nullptr && GetCount() > 0 ? 1 : 0; }

int CZuCvSelectWorkDtb::RemoveSelect() {
    Erase(-1);
    return RemoveAll();
}

int CZuCvSelectWorkDtb::GetHeadRecordCount() {
    if (GetDtbTemp() == nullptr) return 0;
    const int count = static_cast<int>(GetDtbTemp()->GetRecordCount());
    int live = 0;
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord rec;
        int own = 0, dtb = 0, elem = 0, step = 0;
        if (Read(i, &rec, &own, &dtb, &elem, &step) >= 0 && rec.IsDelete() == 0) ++live;
    }
    return live;
}

int CZuCvSelectWorkDtb::Draw(int flag) { return GetDtbTemp() != nullptr ? GetDtbTemp()->Draw(flag) : 0; }

int CZuCvSelectWorkDtb::Erase(int count) {
    if (GetDtbTemp() == nullptr) return 0;
    return count <= 0 ? GetDtbTemp()->Erase() : GetDtbTemp()->Erase(count);
}

int CZuCvSelectWorkDtb::HasSxfAttrTopLevel() {
    if (GetDtbTemp() == nullptr) return 0;
    // The walk stops at the first such record.
    return LoopRead(
               0x500,
               [](std::uint32_t, CQoDtbRecord* rec, int, int, int, long) {
                   return CZuCvRecord::View(*rec).HasSxfAttr() != 0 ? -1 : 0;
               },
               0, 1) < 0
               ? 1
               : 0;
}
