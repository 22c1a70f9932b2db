/*
 * Runs a temporary element database inside a figure and passes reading, writing and drawing on to
 * it. Open binds the figure, makes the database and hands it to the controller; Close undoes this
 * and clears the figure, so the set can be opened again with the settings it kept. The Write
 * overloads for geometry turn lines, arcs, elements, arrays and chains into records that all go
 * through the record overload. Copies hold the same database pointer and a shared count that tells
 * Close whether it is the last user.
 */
#include "cad/kernel/dtb/qo_work_dtb.h"

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_line_arc.h"
#include "cad/kernel/geom/dt_rect.h"

VT_IMPLEMENT_DYNCREATE(CQoWorkDtb, CQoDtbObject)

namespace {

// Only orders 0..7 reach a database; the comparison is unsigned, so negatives never do.
bool OrderFits(int order) { return static_cast<unsigned>(order) <= 7u; }

}  // namespace

CQoWorkDtb::CQoWorkDtb() = default;

CQoWorkDtb::CQoWorkDtb(int order, int colorNo, std::uint32_t condition)
    : m_iOrder(order), m_iColorNo(colorNo), m_dwCondition(condition) {}

// The copied m_pTempShare raises the use count that Close reads: 1 after Open, 2 with one copy.
// The first of the two to close sees 2 and leaves the database, the second sees 1 and destroys it.
CQoWorkDtb::CQoWorkDtb(const CQoWorkDtb& other)
    : CQoDtbObject(other),
      m_pDtbTemp(other.m_pDtbTemp),
      m_pTempShare(other.m_pTempShare),
      m_bBorrowedTemp(other.m_bBorrowedTemp),
      m_iOrder(other.m_iOrder),
      m_iColorNo(other.m_iColorNo),
      m_dwCondition(other.m_dwCondition) {}

CQoWorkDtb& CQoWorkDtb::operator=(const CQoWorkDtb& other) {
    if (this == &other) return *this;
    // The figure is picked before Close, which clears it.
    FigHost* fig = GetFigHost() != nullptr ? GetFigHost() : other.GetFigHost();
    Close();
    Open(fig, other.m_iOrder, other.m_iColorNo, other.m_dwCondition);
    // Contents are copied only when both databases exist; assigning from a closed set leaves this
    // one open but empty, as long as a figure is known and Open succeeds.
    if (m_pDtbTemp != nullptr && other.m_pDtbTemp != nullptr) *m_pDtbTemp = *other.m_pDtbTemp;
    return *this;
}

CQoWorkDtb::~CQoWorkDtb() {
    // In a destructor the call reaches this class's own Close, whatever a derived class overrides.
    Close();
}

int CQoWorkDtb::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    Close();
    CQoDtbObject::FigClose(fig);
    SetFig(nullptr);
    return 1;
}

int CQoWorkDtb::DtbClose(CQoDtb* dtb) {
    if (dtb == nullptr || dtb != m_pDtbTemp) return 0;
    Close();
    CQoDtbObject::DtbClose(dtb);
    return 1;
}

// ---- lifecycle ---------------------------------------------------------------------------

int CQoWorkDtb::Open(FigHost* fig, int order, int colorNo, std::uint32_t condition) {
    if (fig == nullptr || GetDtb() != nullptr) return -1;
    SetFig(fig);
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return -1;
    CString name = kWorkDtbName;
    ctrl->GetNewDtbName(&name);
    m_pDtbTemp = new CQoDtbTemp(name);
    SetDtbCtrl(ctrl);
    SetDtb(m_pDtbTemp);
    ResetArrangeParam();

    m_iOrder = order;
    // An order outside 0 to 7 is kept in the set but not passed on: with 9, GetOrder gives 9 and
    // the database stays at the order it was made with.
    if (OrderFits(order)) m_pDtbTemp->SetOrder(order);
    m_iColorNo = colorNo;
    m_pDtbTemp->SetColorNo(colorNo);
    // An open set is never locked: the controller could not destroy it again.
    m_dwCondition = (condition & ~kDtbLock) | kWorkDtbCondition;
    m_pDtbTemp->SetCondition(m_dwCondition);

    const int no = ctrl->Add(m_pDtbTemp);
    if (no < 0) {
        // The controller did not take the database, so the set still owns it; the base class lets
        // go of the pointer before the delete.
        SetDtb(nullptr);
        delete m_pDtbTemp;
        m_pDtbTemp = nullptr;
        return no;
    }
    m_pDtbTemp->SetDtbCtrl(ctrl);
    m_pTempShare = std::make_shared<int>(0);
    return no;
}

int CQoWorkDtb::Open(FigHost* fig) {
    return Open(fig, m_iOrder, m_iColorNo, m_dwCondition);
}

// Expects a closed set, because the pointer is replaced without a Close. m_pTempShare stays empty,
// and the borrowed flag alone keeps Close from destroying the database.
void CQoWorkDtb::BorrowDtbTemp(FigHost* fig, CQoDtbTemp* temp) {
    SetFig(fig);
    SetDtbCtrl(GetDtbCtrl());
    m_pDtbTemp = temp;
    SetDtb(temp);
    m_bBorrowedTemp = true;
}

bool CQoWorkDtb::TempIsLive() const {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr || m_pDtbTemp == nullptr) return false;
    // Compares addresses only and never reads through m_pDtbTemp, which may point to a database
    // that has already been destroyed.
    for (int no = 0; no < ctrl->GetDtbCount(); ++no) {
        if (ctrl->GetPtr(no) == m_pDtbTemp) return true;
    }
    return false;
}

void CQoWorkDtb::Close() {
    if (GetFig() != nullptr && m_pDtbTemp != nullptr) {
        // Copies share the database: only the last one destroys it.
        const bool last = m_pTempShare == nullptr || m_pTempShare.use_count() == 1;
        // Erase and Destroy both need the database, so they run only while the controller still
        // lists it; the pointers are dropped in either case.
        if (TempIsLive()) {
            Erase(-1);
            if (last && !m_bBorrowedTemp) {
                // A locked database would stay in the controller with no set to close it.
                m_pDtbTemp->SetCondition(m_pDtbTemp->GetCondition() & ~kDtbLock);
                GetDtbCtrl()->Destroy(m_pDtbTemp->GetDtbNo());
            }
        }
        SetDtb(nullptr);
        m_pDtbTemp = nullptr;
    }
    m_bBorrowedTemp = false;
    m_pTempShare.reset();
    // The figure goes last because the controller is reached through it above.
    SetFig(nullptr);
}

int CQoWorkDtb::ResetArrangeParam() {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    CQoDtb* dtb = GetDtb();
    if (ctrl == nullptr || dtb == nullptr) return 0;
    // The set takes over the arrangement of the active database, and without an active one keeps
    // its own.
    CQoDtb* active = ctrl->GetPtr(ctrl->GetActiveDtbNo());
    if (active == nullptr) return 0;
    return dtb->SetArrangeParam(active->GetArrangeParam());
}

void CQoWorkDtb::RedrawAll(int dtbNo) const {
    if (DtbViews* views = GetDtbViews()) views->DrawOnViews(dtbNo, -1, kDrawOwnColors);
}

int CQoWorkDtb::Sleep() {
    if (m_pDtbTemp == nullptr) return 0;
    // Erase comes before the controller's Sleep, and in Resume the redraw comes after the wake-up,
    // so that neither works on a sleeping database.
    Erase(-1);
    return GetDtbCtrl()->Sleep(m_pDtbTemp->GetDtbNo(), 0);
}

int CQoWorkDtb::Resume() {
    if (m_pDtbTemp == nullptr) return 0;
    const int result = GetDtbCtrl()->Resume(m_pDtbTemp->GetDtbNo(), 0);
    RedrawAll(m_pDtbTemp->GetDtbNo());
    return result;
}

int CQoWorkDtb::StopDisplay() {
    if (m_pDtbTemp == nullptr) return 0;
    const int result = GetDtbCtrl()->StopDisplay(m_pDtbTemp->GetDtbNo());
    // Takes the bit from the database instead of setting it outright, so a stop that did not take
    // effect is not noted. The bit in m_dwCondition is what a later Open passes on.
    m_dwCondition |= m_pDtbTemp->GetCondition() & kDtbStopDisplay;
    return result;
}

int CQoWorkDtb::StartDisplay() {
    if (m_pDtbTemp == nullptr) return 0;
    const int result = GetDtbCtrl()->StartDisplay(m_pDtbTemp->GetDtbNo());
    m_dwCondition &= ~kDtbStopDisplay;
    return result;
}

// ---- settings ----------------------------------------------------------------------------

void CQoWorkDtb::SetOrder(int order) {
    m_iOrder = order;
    // With no temporary database the set falls back to the one held by the base class, as the two
    // setters below do.
    CQoDtb* dtb = m_pDtbTemp != nullptr ? m_pDtbTemp : GetDtb();
    if (dtb != nullptr && OrderFits(order)) dtb->SetOrder(order);
}

void CQoWorkDtb::SetColorNo(int colorNo) {
    m_iColorNo = colorNo;
    CQoDtb* dtb = m_pDtbTemp != nullptr ? m_pDtbTemp : GetDtb();
    if (dtb != nullptr) dtb->SetColorNo(colorNo);
}

void CQoWorkDtb::SetCondition(std::uint32_t condition) {
    // Adds the working bits to whatever is passed: 1 becomes 0x1 | 0x106 = 0x107.
    m_dwCondition = condition | kWorkDtbCondition;
    CQoDtb* dtb = m_pDtbTemp != nullptr ? m_pDtbTemp : GetDtb();
    if (dtb != nullptr) dtb->SetCondition(m_dwCondition);
}

// Serves as the highest record number too: LoopRead and DeleteAll run from 1 up to it, deleted
// records included.
long CQoWorkDtb::GetCount() const {
    return GetFig() != nullptr && GetDtb() != nullptr ? static_cast<long>(GetDtb()->GetRecordCount())
                                                      : 0;
}

// ---- drawing -----------------------------------------------------------------------------

int CQoWorkDtb::Draw(int recNo) {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->Draw(recNo) : 0;
}

int CQoWorkDtb::Erase(int recNo) {
    if (m_pDtbTemp == nullptr) return 0;
    return recNo <= 0 ? m_pDtbTemp->Erase() : m_pDtbTemp->Erase(recNo);
}

// ---- records -----------------------------------------------------------------------------

long CQoWorkDtb::Write(CQoDtbRecord* rec, int baseDtb, int baseElem, int step) {
    if (m_pDtbTemp == nullptr) return -1;
    return m_pDtbTemp->Write(rec, baseDtb, baseElem, step);
}

long CQoWorkDtb::Write(int baseDtb, int baseElem, int step) {
    if (m_pDtbTemp == nullptr) return -1;
    return m_pDtbTemp->Write(baseDtb, baseElem, step);
}

long CQoWorkDtb::Write(int layer, const CDtLineArc& item, const LinAttr* attr, int baseDtb,
                       int baseElem, int step) {
    if (m_pDtbTemp == nullptr) return -1;
    CQoDtbRecord rec;
    if (item.IsLine() != 0) {
        rec.SetDtLine(static_cast<const DtLine*>(item));
    } else if (item.IsArc() != 0) {
        rec.SetDtArc(static_cast<const DtArc*>(item));
    } else {
        // Neither a line nor an arc: 0 says nothing was written, whereas -1 is the answer of a
        // closed set.
        return 0;
    }
    rec.SetLayNo(layer);
    if (attr != nullptr) rec.SetLineAttr(attr);
    return Write(&rec, baseDtb, baseElem, step);
}

long CQoWorkDtb::WriteElem(int layer, const CQoElem& elem, const LinAttr* attr,
                           const ElemAttr* own, int baseDtb, int baseElem, int step) {
    CQoDtbRecord rec;
    // Any kind but a point is written as its record with the element's or the line
    // attribute.
    const auto curve = [&] {
        if (rec.SetDtElem(&elem, nullptr) == 0) return false;
        // The element's own attribute wins over attr; with neither, the record keeps the attribute
        // it has after SetDtElem.
        if (own != nullptr)
            rec.SetElemAttr(own);
        else if (attr != nullptr)
            rec.SetLineAttr(attr);
        return true;
    };
    const bool made = VisitDtElem(
        elem, DtElemCases{[&](const CDtPoint& p) {
                              rec.SetDtPoint(&p);
                              // Points take the figure's current point
                              // attribute, never a line attribute.
                              PntAttr pa{};
                              if (const FigHost* fig = GetFigHost()) fig->GetPointAttr(&pa);
                              rec.SetPointAttr(&pa);
                              return true;
                          },
                          [&](const CDtRect& r) {
                              const CDtRect box(r);
                              // A rectangle that IsZero reports as zero makes no record, and
                              // WriteElem returns 0.
                              return box.IsZero() == 0 && curve();
                          },
                          [](DtNoElem) { return false; }, [&](const auto&) { return curve(); }});
    if (!made) return 0;
    rec.SetLayNo(layer);
    return Write(&rec, baseDtb, baseElem, step);
}

long CQoWorkDtb::Write(int layer, const CQoElem& elem, const LinAttr* attr, int baseDtb,
                       int baseElem, int step) {
    if (m_pDtbTemp == nullptr) return -1;
    return WriteElem(layer, elem, attr, nullptr, baseDtb, baseElem, step);
}

long CQoWorkDtb::Write(int layer, const CQoElemArray& elems, const LinAttr* attr, int baseDtb,
                       int /*ignored*/, int step) {
    if (m_pDtbTemp == nullptr) return -1;
    long first = 0;
    for (int i = 0; i < elems.GetCount(); ++i) {
        CQoElem elem;
        long param = 0;
        if (elems.GetElem(i, &elem, &param) == 0) continue;
        // The array's long carries the bytes of an ElemAttr, and the assert keeps memcpy from
        // reading past the long.
        ElemAttr own{};
        static_assert(sizeof own <= sizeof param);
        std::memcpy(&own, &param, sizeof own);
        // One Back step takes the whole array: only the first record written is stepped.
        const long n = WriteElem(layer, elem, attr, attr == kElemOwnAttr ? &own : nullptr,
                                 baseDtb, 0, first > 0 ? 0 : step);
        // first stays 0 until a write succeeds, so a skipped element does not use up the step.
        // With step 3 and results 0, 5, 6 the steps passed are 3, 3, 0 and the return value is 5.
        if (n > 0 && first == 0) first = n;
    }
    return first;
}

namespace {

// State of one chain write, handed through LoopElem's void pointer; it lives on the stack of Write
// and is valid only during the walk.
struct ArcLineWrite {
    CQoWorkDtb* set;
    int layer;
    const LinAttr* attr;
    int baseDtb;
    int step;
    long first;
};

}  // namespace

int CQoWorkDtb::WriteArcLineFunc(int /*flags*/, int /*ordinal*/, const CDtLineArc& item,
                                 void* user) {
    auto& w = *static_cast<ArcLineWrite*>(user);
    if (item.IsLine() == 0 && item.IsArc() == 0) return 0;
    const long n = w.set->Write(w.layer, item, w.attr, w.baseDtb, 0, w.first == 0 ? w.step : 0);
    if (w.first == 0) {
        w.first = n;
        return 0;
    }
    // Once a first record exists, a write that gives no number is reported to the walk as -1; when
    // the walk itself comes back negative, Write returns 0 whatever was written before.
    return n < 1 ? -1 : 0;
}

long CQoWorkDtb::Write(int layer, const CDtArcLine& chain, const LinAttr* attr, int joinArcs,
                       int baseDtb, int /*ignored*/, int step) {
    if (m_pDtbTemp == nullptr) return -1;
    ArcLineWrite w{this, layer, attr, baseDtb, step, 0};
    if (chain.LoopElem(joinArcs, &CQoWorkDtb::WriteArcLineFunc, &w, 0) < 0) return 0;
    return w.first;
}

int CQoWorkDtb::Update(CQoDtbRecord* rec, const int* baseDtb, const int* baseElem,
                       const int* step) {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->Update(rec, baseDtb, baseElem, step) : 0;
}

int CQoWorkDtb::Read(int recNo, CQoDtbRecord* rec, int* own, int* baseDtb, int* baseElem,
                     int* step) {
    if (m_pDtbTemp == nullptr) return -1;
    return m_pDtbTemp->Read(recNo, rec, own, baseDtb, baseElem, step);
}

int CQoWorkDtb::Delete(int recNo) {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->Delete(recNo) : 0;
}

int CQoWorkDtb::DeleteAll() {
    if (m_pDtbTemp == nullptr) return 0;
    const long count = GetCount();
    for (long n = 1; n <= count; ++n) Delete(static_cast<int>(n));
    return 1;
}

int CQoWorkDtb::RemoveAll() {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->RemoveAll() : 0;
}

int CQoWorkDtb::Add(CQoWorkDtb& other) {
    if (m_pDtbTemp == nullptr || other.m_pDtbTemp == nullptr) return 0;
    return m_pDtbTemp->Add(*other.m_pDtbTemp);
}

int CQoWorkDtb::Back(int steps) {
    if (m_pDtbTemp == nullptr) return 0;
    const int result = m_pDtbTemp->Back(steps);
    // Pack renumbers what is left, so record numbers obtained before Back must not be used
    // afterwards.
    Pack();
    return result;
}

int CQoWorkDtb::Pack() {
    if (m_pDtbTemp == nullptr) return 0;
    // A hidden scratch set holds the records while this one is emptied and refilled.
    CQoWorkDtb scratch(m_pDtbTemp->GetOrder(), m_pDtbTemp->GetColorNo(), 0x201);
    // Without the scratch set the records would be lost: leave the set as it is.
    if (scratch.Open(GetFigHost()) < 0) return 0;
    // The copy out must come before RemoveAll: scratch holds the only records between the two Add
    // calls, and the second one gives them fresh numbers.
    scratch.Add(*this);
    RemoveAll();
    Add(scratch);
    scratch.Close();
    return 1;
}

// ---- base links --------------------------------------------------------------------------

int CQoWorkDtb::SetBaseLink(int recNo, int baseDtb, int baseElem, int step) {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->SetBaseLink(recNo, 0, baseDtb, baseElem, step) : 0;
}

int CQoWorkDtb::GetBaseLink(int recNo, int* baseDtb, int* baseElem, int* step) const {
    if (m_pDtbTemp == nullptr) return 0;
    return m_pDtbTemp->GetBaseLink(recNo, nullptr, baseDtb, baseElem, step);
}

int CQoWorkDtb::GetBaseLink2(int index, int* baseDtb, int* baseElem, int* step) const {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->GetBaseLink(index, baseDtb, baseElem, step) : 0;
}

const TempBaseLink* CQoWorkDtb::GetBaseLink(int* count) const {
    if (m_pDtbTemp == nullptr) {
        // The count is cleared so that a caller looping over it does nothing on a closed set.
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    return m_pDtbTemp->GetBaseLink(count);
}

int CQoWorkDtb::GetBaseLinkMiniIndex(int baseDtb, int baseElem) const {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->GetBaseLinkMiniIndex(baseDtb, baseElem) : -1;
}

int CQoWorkDtb::FindBaseLinkToElemNo(int baseDtb, int baseElem) const {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->FindBaseLinkToElemNo(baseDtb, baseElem) : 0;
}

int CQoWorkDtb::DelBaseLinkAll() {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->DelBaseLinkAll() : 0;
}

int CQoWorkDtb::BuildBaseLink() {
    return m_pDtbTemp != nullptr ? m_pDtbTemp->BuildBaseLink() : 0;
}

// ---- walks -------------------------------------------------------------------------------

int CQoWorkDtb::LoopRead(std::uint32_t flags, LoopProc fn, long user, int first) {
    if (m_pDtbTemp == nullptr || fn == nullptr) return -1;
    // One record object serves the whole walk, so fn must copy what it wants to keep. The count is
    // read once, so records that fn appends are not visited.
    CQoDtbRecord rec((flags & kLoopFullRead) != 0 ? 0 : 2);
    const long count = GetCount();
    int result = 0;
    for (long n = first < 1 ? 1 : first; n <= count; ++n) {
        int baseDtb = -1;
        int baseElem = 0;
        int step = 0;
        const int read = Read(static_cast<int>(n), &rec, nullptr, &baseDtb, &baseElem, &step);
        // -2 and -3 pass over a single number; other negative values end the walk with -1 and drop
        // the result gathered so far.
        if (read == -2 || read == -3) continue;
        if (read < 0) return -1;
        // Bit 0 of the read result marks a deleted record, which fn sees only with kLoopDeleted.
        if ((read & 1) != 0 && (flags & kLoopDeleted) == 0) continue;
        if ((flags & kLoopTopLevel) != 0 && rec.IsTopLevel() == 0) continue;
        const int r = fn(flags, &rec, baseDtb, baseElem, step, user);
        // A later 0 does not clear an earlier result: 0, 5, 0 gives 5, while 5, -1 ends the walk
        // with -1.
        if (r != 0) result = r;
        if (r < 0) break;
    }
    return result;
}
