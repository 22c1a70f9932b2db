/*
 * Keeps a list of parts under preparation, reached by index through one manager shared by the
 * process. An entry builds its own figure from the settings of a drawing, then opens a work
 * database on that figure; loading a part file closes that database, replaces the figure's content
 * and opens a new one. The database depends on the figure, so it is opened after the figure is
 * ready and closed before the figure is replaced or released. The manager's per-index calls look
 * the entry up first and answer a fixed value when there is none.
 */
#include "cad/converters/records/zucv_parts.h"

#include <cstring>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "platform/files/files.h"

namespace {

// CQoFig::Copy flags: 0x20 the element databases, 0x40 the views.
constexpr unsigned kCopyAll = ~0u;
constexpr unsigned kCopyDtbs = 0x20;
constexpr unsigned kCopyViews = 0x40;

// Makes the sheet that belongs to the database named STANDARD DTB the active one. When the figure
// has no sheet or database control, or the lookup gives a negative sheet number, the active sheet
// stays as it is.
void ActivateStandardDtb(CZuCvFig& fig) {
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
    if (sheets == nullptr || fig.GetDtbCtrl() == nullptr) return;
    const int sheet = sheets->GetSheetNoFromDtbNo(fig.GetDtbCtrl()->FindName("STANDARD DTB"));
    if (sheet >= 0) sheets->SetActiveNo(sheet);
}

}  // namespace

CZuCvPartsInfo::CZuCvPartsInfo(CZuCvFig* drawing) : m_fig(std::make_unique<CZuCvFig>()), m_drawing(drawing) {
    if (drawing != nullptr) {
        // The mask clears 0x20 and 0x40, leaving 0xFFFFFF9F, so the entry takes over the drawing's
        // settings but not its elements. A null drawing skips this and leaves a default figure.
        m_fig->Copy(*drawing, kCopyAll & ~(kCopyDtbs | kCopyViews));
        if (CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(m_fig.get())) sheets->CopyInfo(ZuCvSheetCtrl(drawing));
    }
    // This comes before OpenWorkDtb so that the work database is opened on a figure whose active
    // sheet is already chosen.
    ActivateStandardDtb(*m_fig);
    OpenWorkDtb();
}

CZuCvPartsInfo::~CZuCvPartsInfo() {
    // The work database was opened on m_fig, so it is closed and freed while that figure still
    // exists.
    if (m_dtb) m_dtb->Close();
    m_dtb.reset();
    m_fig.reset();
}

void CZuCvPartsInfo::OpenWorkDtb() {
    m_dtb = std::make_unique<CQoWorkDtb>();
    m_dtb->Open(m_fig.get(), 4, 0x10003, 0x301);
}

// A null block clears what was kept, whatever size says, because the range passed to assign is
// then empty. The flag, not the length of the vector, records whether a block was given.
int CZuCvPartsInfo::SetUserData(const void* data, std::uint32_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_hasUserData = data != nullptr;
    m_userData.assign(bytes, bytes != nullptr ? bytes + size : bytes);
    return 1;
}

// The pointer leads into the entry's own buffer, so it holds only until the next SetUserData or
// the end of the entry.
const void* CZuCvPartsInfo::GetUserData(std::uint32_t* size) const {
    if (size != nullptr) *size = m_hasUserData ? static_cast<std::uint32_t>(m_userData.size()) : 0;
    return m_hasUserData ? m_userData.data() : nullptr;
}

// From the Close on, the old work database is gone even if loading fails, so a pointer taken
// earlier from GetPartsDtb must be fetched again.
int CZuCvPartsInfo::LoadFromFile(const char* path) {
    if (path == nullptr || !platform::files::FileExists(path)) return 0;
    m_dtb->Close();
    m_dtb.reset();
    // Loading goes into a temporary figure, so a failed load leaves m_fig with its former content.
    CZuCvFig loaded;
    const int ok = GetZuCvFigManager().DoLoad(path, &loaded, nullptr, nullptr, 1, 0) == 1 ? 1 : 0;
    // Unlike the constructor, this copy includes the databases, since the part's elements are in
    // them; only the views, 0x40, are left out.
    if (ok) m_fig->Copy(loaded, kCopyAll & ~kCopyViews);
    ActivateStandardDtb(*m_fig);
    OpenWorkDtb();
    // A file that did not load is a failure, though the work database is open again.
    return ok;
}

// --- the list -------------------------------------------------------------------------

int CZuCvPartsManager::CreatePartsData(CZuCvFig* drawing) {
    // The new entry goes to the end, so its index is the new count less one: the first call
    // returns 0, the second 1.
    m_parts.push_back(std::make_unique<CZuCvPartsInfo>(drawing));
    return static_cast<int>(m_parts.size()) - 1;
}

// Entries are held by pointer, so a returned address survives growth of the list and ends only
// when that entry is removed.
CZuCvPartsInfo* CZuCvPartsManager::GetPartsInfoPtr(int index) const {
    return index >= 0 && index < GetPartsCount() ? m_parts[static_cast<std::size_t>(index)].get() : nullptr;
}

namespace {

// Shared body of the setters: 0 for a missing entry, otherwise op runs at once and the answer is
// 1, whatever value was set.
template <class Op>
int OnPart(CZuCvPartsInfo* info, Op op) {
    if (info == nullptr) return 0;
    op(*info);
    return 1;
}

}  // namespace

int CZuCvPartsManager::SetPartsName(int i, const char* n) { return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetPartsName(n); }); }
const char* CZuCvPartsManager::GetPartsName(int i) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->GetPartsName() : nullptr;
}
int CZuCvPartsManager::SetOperation(int i, int op) { return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetOperation(op); }); }
int CZuCvPartsManager::IsOperation(int i) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->IsOperation() : 0;
}
int CZuCvPartsManager::SetCondition(int i, std::uint32_t c) {
    return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetCondition(c); });
}
std::uint32_t CZuCvPartsManager::GetCondition(int i) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->GetCondition() : 0;
}
int CZuCvPartsManager::SetOrgPoint(int i, const DPoint& pt) {
    return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetOrgPoint(pt); });
}
int CZuCvPartsManager::GetOrgPoint(int i, DPoint* out) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    if (p == nullptr || out == nullptr) return 0;
    *out = p->GetOrgPoint();
    return 1;
}
int CZuCvPartsManager::SetAppCode(int i, std::uint32_t c) { return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetAppCode(c); }); }
std::uint32_t CZuCvPartsManager::GetAppCode(int i) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->GetAppCode() : 0;
}
int CZuCvPartsManager::SetAppID(int i, std::uint32_t id) { return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetAppID(id); }); }
std::uint32_t CZuCvPartsManager::GetAppID(int i) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->GetAppID() : 0;
}
int CZuCvPartsManager::SetSheetNo(int i, int n) { return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetSheetNo(n); }); }
int CZuCvPartsManager::GetSheetNo(int i) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    // -1 is also what a new entry holds, so the answer alone does not tell a missing entry from an
    // unset sheet.
    return p != nullptr ? p->GetSheetNo() : -1;
}
int CZuCvPartsManager::SetUserData(int i, const void* data, std::uint32_t size) {
    CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->SetUserData(data, size) : 0;
}
const void* CZuCvPartsManager::GetUserData(int i, std::uint32_t* size) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    // An existing entry fills in the size itself; this covers the missing one, so *size is set on
    // both paths.
    if (p == nullptr && size != nullptr) *size = 0;
    return p != nullptr ? p->GetUserData(size) : nullptr;
}
int CZuCvPartsManager::SetRotePoint(int i, const DPoint& pt) {
    return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetRotePoint(pt); });
}
int CZuCvPartsManager::GetRotePoint(int i, DPoint* out) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    if (p == nullptr || out == nullptr) return 0;
    *out = p->GetRotePoint();
    return 1;
}
int CZuCvPartsManager::SetPartsPutMode(int i, int mode) {
    return OnPart(GetPartsInfoPtr(i), [&](auto& p) { p.SetPartsPutMode(mode); });
}
int CZuCvPartsManager::GetPartsPutMode(int i) const {
    const CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->GetPartsPutMode() : 1;
}
int CZuCvPartsManager::LoadFromFile(int i, const char* path) {
    CZuCvPartsInfo* p = GetPartsInfoPtr(i);
    return p != nullptr ? p->LoadFromFile(path) : 0;
}

// The index is not checked here; GetActivePartsInfo looks it up later and gives null if it is
// outside the list.
int CZuCvPartsManager::BeginCreateParts(int index) {
    m_active = index;
    return 1;
}

int CZuCvPartsManager::EndCreateParts() {
    const int active = m_active;
    m_active = -1;
    return active;
}

// Later entries move down by one: after removing 0, the former entry 1 answers to index 0.
int CZuCvPartsManager::RemovePartsData(int index) {
    if (index < 0 || index >= GetPartsCount()) return 0;
    m_parts.erase(m_parts.begin() + index);
    return 1;
}

// Entries are destroyed from last to first, each closing its own work database.
int CZuCvPartsManager::RemoveAll() {
    while (!m_parts.empty()) m_parts.pop_back();
    return 1;
}

CZuCvPartsManager* GetZuCvPartsInfoManager() {
    static CZuCvPartsManager manager;
    return &manager;
}
