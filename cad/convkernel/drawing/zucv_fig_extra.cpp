/*
 * Keeps one companion object per figure number and puts the loaded file converters in their
 * configured order. A request through GetZuCvFigExtra grows the list as needed and compares the
 * companion with the figure that has the number now; a mismatch runs SetFig and Init, which attach
 * and fill the draw mask again. Forget unbinds companions by the figure's address.
 * RearrangeConverter reorders the figure manager's own converter list in place, following the
 * table from GetEnableConverters.
 */
#include "cad/convkernel/drawing/zucv_fig_extra.h"

#include <algorithm>
#include <string>

#include "cad/convkernel/base/enable_converters.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"

VT_IMPLEMENT_DYNAMIC(CZuCvFigExtra, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvFigExtraManager, CObject)

namespace {
// Inverted means empty: {1,1},{0,0} has Max.x 0 below Min.x 1. A rectangle of zero width or height
// still counts as one.
bool IsEmptyRect(const DRect& r) { return r.Max.x < r.Min.x || r.Max.y < r.Min.y; }
}  // namespace

CZuCvFigExtra::CZuCvFigExtra(CQoFig* fig) : m_pFig(fig) {
    if (fig != nullptr) Init();
}

void CZuCvFigExtra::Init() {
    if (CZuCvFigInt* figInt =
            m_pFig != nullptr ? ZuCvCast<CZuCvFigInt>(m_pFig->GetFigInt()) : nullptr) {
        m_DrawMask.SetFig(m_pFig);
        // The kernel mask is attached before Init and the Add calls, since Init works on the
        // attached mask.
        m_DrawMask.SetQoDrawMask(figInt->GetQoDrawMask(), 1);
        m_DrawMask.Init();
        m_DrawMask.AddDtypeAll(1);
        m_DrawMask.AddDtypeNodeAll(1);
    }
    m_ZoomRect = DRect{{1, 1}, {0, 0}};
}

void CZuCvFigExtra::SetFig(CQoFig* fig) {
    m_pFig = fig;
    if (fig != nullptr) Init();
}

int CZuCvFigExtra::GetZoomRect(DRect* out) const {
    if (IsEmptyRect(m_ZoomRect)) return 0;
    if (out != nullptr) *out = m_ZoomRect;
    return 1;
}

void CZuCvFigExtra::SetZoomRect(const DRect* rect) {
    if (rect != nullptr) m_ZoomRect = *rect;
}

CZuCvFigExtraManager::~CZuCvFigExtraManager() {
    while (!m_aExtra.empty()) Remove(0);
}

CZuCvFigExtra* CZuCvFigExtraManager::GetZuCvFigExtra(int n) {
    if (n < 0) return nullptr;
    while (static_cast<int>(m_aExtra.size()) <= n) m_aExtra.push_back(std::make_unique<CZuCvFigExtra>());
    CZuCvFigExtra* extra = m_aExtra[static_cast<std::size_t>(n)].get();
    CQoFig* fig = qoGetFigManager().GetFig(n);
    // GetDrawMask is null while nothing is bound. The comparison of the figures comes first and
    // settles that case, so the last test has a mask to ask.
    if (fig == nullptr)
        extra->Clear();
    else if (extra->GetFig() != fig || fig->GetFigInt() == nullptr ||
             extra->GetDrawMask()->GetQoElemMask() != &fig->GetFigInt()->GetDrawMask())
        extra->SetFig(fig);
    return extra;
}

CZuCvFigExtra* CZuCvFigExtraManager::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_aExtra[static_cast<std::size_t>(index)].get() : nullptr;
}

void CZuCvFigExtraManager::AddZuCvFigExtra(CZuCvFigExtra* extra) {
    if (extra != nullptr) m_aExtra.emplace_back(extra);
}

int CZuCvFigExtraManager::Remove(int index) {
    if (index < 0 || index >= GetCount()) return 0;
    // Companions behind the index now answer to a lower figure number; their next request finds
    // another figure there and binds them to it.
    m_aExtra.erase(m_aExtra.begin() + index);
    return 1;
}

int CZuCvFigExtraManager::Clear(int index) {
    CZuCvFigExtra* extra = GetAt(index);
    if (extra == nullptr) return 0;
    extra->Clear();
    return 1;
}

void CZuCvFigExtraManager::Forget(const CQoFig* fig) {
    for (auto& extra : m_aExtra)
        if (extra->GetFig() == fig) extra->Clear();
}

namespace {
CZuCvFigExtraManager* g_live = nullptr;

struct ProcessManager {
    CZuCvFigExtraManager manager;
    ProcessManager() { g_live = &manager; }
    // Runs before the member manager is destroyed, so a figure that goes away later at exit finds
    // null and does nothing.
    ~ProcessManager() { g_live = nullptr; }
};
}  // namespace

CZuCvFigExtraManager* GetZuCvFigExtraManager() {
    static ProcessManager process;
    return &process.manager;
}

void ForgetZuCvFigExtraFig(const CQoFig* fig) {
    if (g_live != nullptr) g_live->Forget(fig);
}

// --- the order of the converters -----------------------------------------------------------

int CZuCvFigManager::LoadConverter(const char* folder, int recursive) {
    const int result = qoGetFigManager().LoadConverter(folder, recursive, nullptr);
    RearrangeConverter();
    return result;
}

void CZuCvFigManager::RearrangeConverter() {
    std::vector<ConverterInfo> table;
    GetEnableConverters(table);
    std::vector<CQoConverter*>& list = qoGetFigManager().RefConverters();
    if (list.empty()) return;
    // The fixed anchor: matches move in front of it in table order, and the search begins at it,
    // so a moved converter is not looked at again. With A, B, C, D and rows matching C and then B,
    // the list becomes C, A, B, D and then C, B, A, D.
    CQoConverter* const head = list.front();
    for (const ConverterInfo& row : table) {
        const std::string text = row.key.GetString();
        auto at = std::find(list.begin(), list.end(), head);
        for (auto it = at; it != list.end(); ++it) {
            const char* ext = (*it)->GetFileExtString();
            // An empty extension would be found in any text, so converters without one are passed
            // over.
            if (ext == nullptr || ext[0] == 0 || text.find(ext) == std::string::npos) continue;
            if (*it != head) {
                CQoConverter* moving = *it;
                list.erase(it);
                list.insert(std::find(list.begin(), list.end(), head), moving);
            }
            break;
        }
    }
}
