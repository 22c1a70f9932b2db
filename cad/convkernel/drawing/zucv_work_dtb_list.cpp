/*
 * Keeps work databases and the sheet database numbers they serve in two parallel vectors, where
 * equal indexes belong together. Open with rebuild fills them from the figure's sheets; after that
 * a caller reaches one entry by its sheet number, or a request is passed to all entries in turn.
 * Close leaves the entries in the list, so Open without rebuild can open the same ones again,
 * while RemoveAll destroys them.
 */
#include "cad/convkernel/drawing/zucv_work_dtb_list.h"

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CZuCvWorkDtbList, CQoFigBase)

CZuCvWorkDtbList::CZuCvWorkDtbList() = default;

CZuCvWorkDtbList::~CZuCvWorkDtbList() { RemoveAll(); }

// A null figure is refused before anything is changed. Rebuilding destroys the old entries first,
// so pointers obtained earlier from GetPtr or GetAt must not be used afterwards.
int CZuCvWorkDtbList::Open(CQoFig* fig, int order, int colorNo, std::uint32_t condition, int rebuild) {
    if (fig == nullptr) return -1;
    SetFig(fig);
    if (rebuild != 0) {
        RemoveAll();
        CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
        // Without a sheet control the count is 0: the list ends up empty and the result is still
        // 1.
        const int count = sheets != nullptr ? sheets->GetSheetCount(1) : 0;
        for (int i = 0; i < count; ++i) {
            CZuCvSheet* sheet = sheets->GetAt(i);
            // A skipped sheet makes later list indexes smaller than the sheet indexes, so entries
            // should be looked up by database number.
            if (sheet == nullptr) continue;
            auto work = std::make_unique<CQoWorkDtb>(order, colorNo, condition);
            // The sheet's scale and angle are set on the temporary database, so it must exist
            // first.
            if (work->Open(fig) >= 0 && work->GetDtbTemp() != nullptr)
                work->GetDtbTemp()->SetArrangeParam(sheet->GetArrangeParam());
            Add(sheet->GetDtbNo(), work.release());
        }
        return 1;
    }
    // Works on the existing entries only; a sheet added since the last rebuild gets none. The
    // settings are passed on before each one is opened.
    for (auto& work : m_aWork) {
        work->SetOrder(order);
        work->SetColorNo(colorNo);
        work->SetCondition(condition);
        work->Open(fig);
    }
    return 1;
}

int CZuCvWorkDtbList::Open(CQoFig* fig, int rebuild) { return Open(fig, m_iOrder, m_iColorNo, m_dwCondition, rebuild); }

// Takes ownership of the pointer and extends both vectors together. Numbers are not checked for
// duplicates: if 7 is added twice, GetPtr(7) finds the first entry.
int CZuCvWorkDtbList::Add(int dtbNo, CQoWorkDtb* work) {
    m_aWork.emplace_back(work);
    m_aDtbNo.push_back(dtbNo);
    return static_cast<int>(m_aWork.size()) - 1;
}

CQoWorkDtb* CZuCvWorkDtbList::GetPtr(int dtbNo) const {
    for (std::size_t i = 0; i < m_aDtbNo.size(); ++i)
        if (m_aDtbNo[i] == dtbNo) return m_aWork[i].get();
    return nullptr;
}

CQoWorkDtb* CZuCvWorkDtbList::GetAt(int index) const {
    // The test comes before the cast, since -1 cast to size_t would become a huge index.
    if (index < 0 || index >= GetDtbCount()) throw CInvalidArgException();
    return m_aWork[static_cast<std::size_t>(index)].get();
}

// An entry can exist without a temporary database, so both are tested.
int CZuCvWorkDtbList::GetWorkDtbNo(int dtbNo) const {
    CQoWorkDtb* work = GetPtr(dtbNo);
    return work != nullptr && work->GetDtbTemp() != nullptr ? work->GetDtbTemp()->GetDtbNo() : -1;
}

long CZuCvWorkDtbList::Write(int dtbNo, CQoDtbRecord* rec, int baseDtb, int baseElem, int flag) {
    CQoWorkDtb* work = GetPtr(dtbNo);
    return work != nullptr ? work->Write(rec, baseDtb, baseElem, flag) : -1;
}

void CZuCvWorkDtbList::SetOrder(int order) {
    m_iOrder = order;
    for (auto& work : m_aWork) work->SetOrder(order);
}

void CZuCvWorkDtbList::SetColorNo(int colorNo) {
    m_iColorNo = colorNo;
    for (auto& work : m_aWork) work->SetColorNo(colorNo);
}

void CZuCvWorkDtbList::SetCondition(std::uint32_t condition) {
    m_dwCondition = condition | 0x106;
    for (auto& work : m_aWork) work->SetCondition(condition);
}

void CZuCvWorkDtbList::Close() {
    for (auto& work : m_aWork) work->Close();
}

// The results of the single calls are dropped; an empty list also gives 1.
int CZuCvWorkDtbList::Draw(int flag) {
    for (auto& work : m_aWork) work->Draw(flag);
    return 1;
}

int CZuCvWorkDtbList::Erase(int flag) {
    for (auto& work : m_aWork) work->Erase(flag);
    return 1;
}

int CZuCvWorkDtbList::StopDisplay() {
    for (auto& work : m_aWork) work->StopDisplay();
    return 1;
}

int CZuCvWorkDtbList::StartDisplay() {
    for (auto& work : m_aWork) work->StartDisplay();
    return 1;
}

// Empties the work databases but keeps them in the list, unlike RemoveAll.
void CZuCvWorkDtbList::RemoveAllRecords() {
    for (auto& work : m_aWork) work->RemoveAll();
}

int CZuCvWorkDtbList::Sleep() {
    for (auto& work : m_aWork) work->Sleep();
    return 1;
}

int CZuCvWorkDtbList::Resume() {
    for (auto& work : m_aWork) work->Resume();
    return 1;
}

int CZuCvWorkDtbList::FigClose(CQoFig* fig) {
    for (auto& work : m_aWork) work->FigClose(fig);
    return 1;
}

int CZuCvWorkDtbList::IsSelected() const {
    for (const auto& work : m_aWork)
        if (work->GetCount() > 0) return 1;
    return 0;
}

// Both vectors must be cleared together, or the numbers would no longer match the databases.
void CZuCvWorkDtbList::RemoveAll() {
    m_aWork.clear();
    m_aDtbNo.clear();
}
