// Small helpers beside the drawing model: the temporary database that holds the selected
// elements, a blinker that makes a temporary database flash between two colours (the
// subclass drives the period), a scope object that stops or resumes the display of every
// element database of a drawing and gives each its old condition word back, and the two
// records each drawing's companion keeps: the active-sheet helper (the locked sheet and
// the sheet active before the lock) and the word of after-CAD condition bits.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "platform/mfc/object.h"

class CQoFig;
class CZuCvDtbCtrl;

// The drawing's selection database "ZUCVSELECT DTB"; a kernel overlay with a class of its
// own.
class CZuCvSelectDtb : public CQoDtbTemp {
    VT_DECLARE_DYNCREATE(CZuCvSelectDtb)

public:
    CZuCvSelectDtb() = default;
    explicit CZuCvSelectDtb(const char* name) : CQoDtbTemp(name) {}
    CZuCvSelectDtb& operator=(const CZuCvSelectDtb& other) {
        CQoDtbTemp::operator=(other);
        return *this;
    }
    ~CZuCvSelectDtb() override = default;
};

// Blinks a temporary database: starting shows the on colour, each DrawBlinkCycle then
// flips between off and on; stopping draws the database once more in its own colour. The
// owner stops a blink before destroying the blinker.
class CZuCvDtbBlinker : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvDtbBlinker)

public:
    CZuCvDtbBlinker() = default;
    ~CZuCvDtbBlinker() override = default;

    int SetTargetDtb(CQoDtbTemp* target) {
        m_pTarget = target;
        return 1;
    }
    // 0 when the state is already the asked one or there is no target; else starting
    // gives BeginBlink's result, stopping EndBlink's.
    int SetBlink(int on);
    int IsBlink() const { return m_bBlink; }
    // The next phase; 0 (and nothing drawn) while idle.
    int DrawBlinkCycle();
    void SetBlinkOnColor(int colour) { m_nOnColor = colour; }
    void SetBlinkOffColor(int colour) { m_nOffColor = colour; }
    void SetBlinkCycle(std::uint32_t cycle) { m_uCycle = cycle; }
    std::uint32_t GetBlinkCycle() const { return m_uCycle; }

protected:
    // What calls DrawBlinkCycle once per period, started and stopped.
    virtual int BeginBlink() = 0;
    virtual int EndBlink() = 0;
    // The target in the colour: its draw result, 0 without a target.
    int DrawBlinkOn(int colour);
    int DrawBlinkOff(int colour);

private:
    int DrawIn(int colour);

    CQoDtbTemp* m_pTarget = nullptr;
    int m_nSavedColor = -1;
    int m_nOffColor = -1;
    int m_nOnColor = 0x10002;
    int m_bBlink = 0;
    int m_nPhase = 0;
    std::uint32_t m_uCycle = 100;
};

// The process-wide blinker slot (not owned).
void SetZuCvDtbBlinker(CZuCvDtbBlinker* blinker);
CZuCvDtbBlinker* GetZuCvDtbBlinker();

// Stops (stop 1) or resumes the display of every database of the drawing, work and hidden
// ones included, for its lifetime; the n-th database walked gets the n-th saved word
// back.
class CZuCvAutoDtbDispCondChanger {
public:
    CZuCvAutoDtbDispCondChanger(CZuCvDtbCtrl& ctrl, int stop);
    virtual ~CZuCvAutoDtbDispCondChanger();
    CZuCvAutoDtbDispCondChanger(const CZuCvAutoDtbDispCondChanger&) = delete;
    CZuCvAutoDtbDispCondChanger& operator=(const CZuCvAutoDtbDispCondChanger&) = delete;

    void RestoreConditionAll();

private:
    void SetDispConditionAll(int stop);

    CZuCvDtbCtrl* m_pCtrl;
    std::vector<std::uint32_t> m_aCondition;
};

// The sheet held active while a lock is on (-1: none) and the sheet active before it.
class CZuCvActiveSheetHelper : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvActiveSheetHelper)

public:
    CZuCvActiveSheetHelper() { Init(); }
    ~CZuCvActiveSheetHelper() override = default;

    void Init() {
        m_nStockSheetNo = -1;
        m_nLockSheetNo = -1;
        m_pFig = nullptr;
    }
    // Another drawing resets both numbers; the same one changes nothing.
    void SetFig(CQoFig* fig) {
        if (fig == m_pFig) return;
        Init();
        m_pFig = fig;
    }
    CQoFig* GetFig() const { return m_pFig; }
    void SetStockSheetNo(int no) { m_nStockSheetNo = no; }
    int GetStockSheetNo() const { return m_nStockSheetNo; }
    void SetLockSheetNo(int no) { m_nLockSheetNo = no; }
    int GetLockSheetNo() const { return m_nLockSheetNo; }

private:
    int m_nStockSheetNo;
    int m_nLockSheetNo;
    CQoFig* m_pFig;
};

// Condition bits a drawing raises for its host (bit 2: a sheet undo restored a sheet's
// settings); the host reads and clears them.
class CZuCvAfterCadEvent {
public:
    void ConditionON(std::uint32_t bits) { m_uCondition |= bits; }
    void ConditionOFF(std::uint32_t bits) { m_uCondition &= ~bits; }
    void ConditionAllOFF() { m_uCondition = 0; }
    std::uint32_t GetCondition() const { return m_uCondition; }

private:
    std::uint32_t m_uCondition = 0;
};
