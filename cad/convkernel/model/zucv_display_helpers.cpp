/*
 * Flashes one temporary database between two colours and switches the display of a drawing's
 * databases for the length of a scope. A blink saves the target's colour, leaves the period to the
 * subclass, which calls back into the cycle, and redraws in the saved colour at the end. The
 * display part walks the databases twice, once to save and change each condition word and once to
 * hand the words back.
 */
#include "cad/convkernel/model/zucv_display_helpers.h"

#include "cad/convkernel/model/zucv_model.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSelectDtb, CQoDtbTemp)
VT_IMPLEMENT_DYNAMIC(CZuCvDtbBlinker, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvActiveSheetHelper, CObject)

// --- blinker -------------------------------------------------------------------------

int CZuCvDtbBlinker::DrawIn(int colour) {
    if (m_pTarget == nullptr) return 0;
    m_pTarget->SetColorNo(colour);
    return m_pTarget->Draw(0);
}

int CZuCvDtbBlinker::DrawBlinkOn(int colour) { return DrawIn(colour); }
int CZuCvDtbBlinker::DrawBlinkOff(int colour) { return DrawIn(colour); }

int CZuCvDtbBlinker::SetBlink(int on) {
    on = on != 0 ? 1 : 0;
    if (on == m_bBlink || m_pTarget == nullptr) return 0;
    m_bBlink = on;
    if (on != 0) {
        // Read before the first coloured draw, which overwrites the target's colour. A repeated
        // start returns above, so the on colour is not saved as the target's own.
        m_nSavedColor = m_pTarget->GetColorNo();
        m_nPhase = 1;
        DrawBlinkOn(m_nOnColor);
        return BeginBlink();
    }
    m_nPhase = 0;
    const int ended = EndBlink();
    m_pTarget->SetColorNo(m_nSavedColor);
    m_pTarget->Draw(0);
    return ended;
}

int CZuCvDtbBlinker::DrawBlinkCycle() {
    if (m_bBlink == 0) return 0;
    // Starting leaves the phase at 1, so the first cycle shows the off colour.
    m_nPhase = m_nPhase == 0 ? 1 : 0;
    return m_nPhase == 1 ? DrawBlinkOn(m_nOnColor) : DrawBlinkOff(m_nOffColor);
}

namespace {
CZuCvDtbBlinker* g_blinker = nullptr;
}

void SetZuCvDtbBlinker(CZuCvDtbBlinker* blinker) { g_blinker = blinker; }
CZuCvDtbBlinker* GetZuCvDtbBlinker() { return g_blinker; }

// --- display conditions of all databases ------------------------------------------------

namespace {
constexpr std::uint32_t kEveryDtb = 0x307;  // work, hidden and unrecognised ones too

struct CondWalk {
    std::vector<std::uint32_t>* words;
    int stop;
};

int SaveAndSet(CQoDtb* dtb, long data) {
    auto* walk = reinterpret_cast<CondWalk*>(data);
    const std::uint32_t word = dtb->GetCondition();
    walk->words->push_back(word);
    dtb->SetCondition(walk->stop != 0 ? (word | kDtbStopDisplay) : (word & ~kDtbStopDisplay));
    return 0;
}

// The saved words are used up from the front, so this walk must meet the same databases in the
// same order as SaveAndSet did.
int RestoreOne(CQoDtb* dtb, long data) {
    auto* words = reinterpret_cast<std::vector<std::uint32_t>*>(data);
    if (words->empty()) return -1;
    dtb->SetCondition(words->front());
    words->erase(words->begin());
    return 0;
}
}  // namespace

CZuCvAutoDtbDispCondChanger::CZuCvAutoDtbDispCondChanger(CZuCvDtbCtrl& ctrl, int stop) : m_pCtrl(&ctrl) {
    SetDispConditionAll(stop);
}

CZuCvAutoDtbDispCondChanger::~CZuCvAutoDtbDispCondChanger() {
    if (!m_aCondition.empty()) RestoreConditionAll();
}

void CZuCvAutoDtbDispCondChanger::SetDispConditionAll(int stop) {
    m_aCondition.clear();
    CondWalk walk{&m_aCondition, stop};
    m_pCtrl->DtbLoop(kEveryDtb, &SaveAndSet, reinterpret_cast<long>(&walk));
}

void CZuCvAutoDtbDispCondChanger::RestoreConditionAll() {
    m_pCtrl->DtbLoop(kEveryDtb, &RestoreOne, reinterpret_cast<long>(&m_aCondition));
    m_aCondition.clear();
}
