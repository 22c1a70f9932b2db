// An element mask as an automation object: its own mask, or the figure's mask that it
// refers to and changes in place. bInitMode is the init flag that every setter and test
// passes to the kernel mask: setters then change the init mask and the working mask
// alike, and tests read the init mask.
#pragma once

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/dtb/elem_mask.h"

// Dispinterface IAutQoElemMask.
class CAutQoElemMask : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoElemMask)

public:
    // Owns a mask with every working pen, colour, line style and character style, the
    // common flag and the seven node kinds on, and an empty init mask.
    CAutQoElemMask();
    // Owns a copy of the mask.
    explicit CAutQoElemMask(const CQoElemMask& mask);
    // Refers to the mask, which its owner keeps alive as long as this object.
    explicit CAutQoElemMask(CQoElemMask* mask);

    CQoElemMask* pGetMask() {
        CheckWatchedFigure();
        return m_pMask ? m_pMask : &m_Mask;
    }

    bool GetInitMode() { return m_bInitMode; }
    void SetInitMode(bool on) { m_bInitMode = on; }
    void SetBitAllOn() { pGetMask()->SetBitAllOn(1); }
    void SetEtype(std::int32_t dwTest) { pGetMask()->SetEtype(Bits(dwTest), Init()); }
    void SetEtypeOn(std::int32_t dwTest) { pGetMask()->SetEtypeON(Bits(dwTest), Init()); }
    void SetEtypeOff(std::int32_t dwTest) { pGetMask()->SetEtypeOFF(Bits(dwTest), Init()); }
    void SetEtcStyle(std::int32_t dwTest) { pGetMask()->SetEtcStyle(Bits(dwTest), Init()); }
    void SetEtcStyleOn(std::int32_t dwTest) { pGetMask()->SetEtcStyleON(Bits(dwTest), Init()); }
    void SetEtcStyleOff(std::int32_t dwTest) { pGetMask()->SetEtcStyleOFF(Bits(dwTest), Init()); }
    void SetPenOn(std::int32_t Test);
    void SetPenOff(std::int32_t Test);
    void SetColorNoOn(std::int32_t nColorNo);
    void SetColorNoOff(std::int32_t nColorNo);
    void SetLineStyleOn(std::int32_t nLineStyle);
    void SetLineStyleOff(std::int32_t nLineStyle);
    void SetCondition(std::int32_t dwTest) { pGetMask()->SetCondition(Bits(dwTest), Init()); }
    void SetConditionOn(std::int32_t dwTest) { pGetMask()->SetConditionON(Bits(dwTest), Init()); }
    void SetConditionOff(std::int32_t dwTest) { pGetMask()->SetConditionOFF(Bits(dwTest), Init()); }
    void SetCommonOn() { pGetMask()->SetCommonON(Init()); }
    void SetCommonOff() { pGetMask()->SetCommonOFF(Init()); }
    void SetNodeGrpOn() { pGetMask()->SetNodeGrpON(Init()); }
    void SetNodeGrpOff() { pGetMask()->SetNodeGrpOFF(Init()); }
    void SetNodeSymOn() { pGetMask()->SetNodeSymON(Init()); }
    void SetNodeSymOff() { pGetMask()->SetNodeSymOFF(Init()); }
    void SetNodeDimOn() { pGetMask()->SetNodeDimON(Init()); }
    void SetNodeDimOff() { pGetMask()->SetNodeDimOFF(Init()); }
    void SetNodeHatOn() { pGetMask()->SetNodeHatON(Init()); }
    void SetNodeHatOff() { pGetMask()->SetNodeHatOFF(Init()); }
    void SetNodePicOn() { pGetMask()->SetNodePicON(Init()); }
    void SetNodePicOff() { pGetMask()->SetNodePicOFF(Init()); }
    void SetNodeFigOn() { pGetMask()->SetNodeFigON(Init()); }
    void SetNodeFigOff() { pGetMask()->SetNodeFigOFF(Init()); }
    void SetNodeUniOn() { pGetMask()->SetNodeUniON(Init()); }
    void SetNodeUniOff() { pGetMask()->SetNodeUniOFF(Init()); }
    // Both masks, their lists and the test function of another mask object; the map
    // argument is not used.
    bool Copy(platform::com::IDispatch* dspElemMask, std::int32_t lCopyMap);
    bool IsEtype(std::int32_t dwTest) { return pGetMask()->TestEtype(Bits(dwTest), Init()) != 0; }
    bool IsEtcStyle(std::int32_t dwTest) {
        return pGetMask()->TestEtcStyle(Bits(dwTest), Init()) != 0;
    }
    bool IsPen(std::int32_t dwTest) { return pGetMask()->TestPen(dwTest, Init()) != 0; }
    bool IsColorNo(std::int32_t dwTest) { return pGetMask()->TestColorNo(dwTest, Init()) != 0; }
    bool IsLineStyle(std::int32_t dwTest) { return pGetMask()->TestLineStyle(dwTest, Init()) != 0; }
    bool IsCondition(std::int32_t dwTest) {
        return pGetMask()->TestCondition(Bits(dwTest), Init()) != 0;
    }
    bool IsCommon() { return pGetMask()->TestCommon(Init()) != 0; }
    bool IsNodeGrp() { return pGetMask()->TestNodeGrp(Init()) != 0; }
    bool IsNodeSym() { return pGetMask()->TestNodeSym(Init()) != 0; }
    bool IsNodeDim() { return pGetMask()->TestNodeDim(Init()) != 0; }
    bool IsNodeHat() { return pGetMask()->TestNodeHat(Init()) != 0; }
    bool IsNodePic() { return pGetMask()->TestNodePic(Init()) != 0; }
    bool IsNodeFig() { return pGetMask()->TestNodeFig(Init()) != 0; }
    bool IsNodeUni() { return pGetMask()->TestNodeUni(Init()) != 0; }

protected:
    // From now on the object works on its own mask, the copy taken when it was made.
    void OnFigureGone() override { m_pMask = nullptr; }

private:
    static std::uint32_t Bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }
    int Init() const { return m_bInitMode ? 1 : 0; }

    CQoElemMask m_Mask;
    CQoElemMask* m_pMask = nullptr;
    bool m_bInitMode = true;
};
