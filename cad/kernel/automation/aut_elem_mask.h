// An element mask as an automation object: its own mask, or the figure's mask that it
// refers to and changes in place. bInitMode is the init flag that every setter and test
// passes to the kernel mask: setters then change the init mask and the working mask
// alike, and tests read the init mask.
#pragma once

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/dtb/elem_mask.h"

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

    CQoElemMask* pGetMask() { return m_pMask ? m_pMask : &m_Mask; }

    bool GetInitMode() { return m_bInitMode; }
    void SetInitMode(bool on) { m_bInitMode = on; }
    void SetBitAllOn() { pGetMask()->SetBitAllOn(1); }
    void SetEtype(std::int32_t v) { pGetMask()->SetEtype(Bits(v), Init()); }
    void SetEtypeOn(std::int32_t v) { pGetMask()->SetEtypeON(Bits(v), Init()); }
    void SetEtypeOff(std::int32_t v) { pGetMask()->SetEtypeOFF(Bits(v), Init()); }
    void SetEtcStyle(std::int32_t v) { pGetMask()->SetEtcStyle(Bits(v), Init()); }
    void SetEtcStyleOn(std::int32_t v) { pGetMask()->SetEtcStyleON(Bits(v), Init()); }
    void SetEtcStyleOff(std::int32_t v) { pGetMask()->SetEtcStyleOFF(Bits(v), Init()); }
    void SetPenOn(std::int32_t n);
    void SetPenOff(std::int32_t n);
    void SetColorNoOn(std::int32_t n);
    void SetColorNoOff(std::int32_t n);
    void SetLineStyleOn(std::int32_t n);
    void SetLineStyleOff(std::int32_t n);
    void SetCondition(std::int32_t v) { pGetMask()->SetCondition(Bits(v), Init()); }
    void SetConditionOn(std::int32_t v) { pGetMask()->SetConditionON(Bits(v), Init()); }
    void SetConditionOff(std::int32_t v) { pGetMask()->SetConditionOFF(Bits(v), Init()); }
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
    bool Copy(platform::com::IDispatch* mask, std::int32_t copyMap);
    bool IsEtype(std::int32_t v) { return pGetMask()->TestEtype(Bits(v), Init()) != 0; }
    bool IsEtcStyle(std::int32_t v) { return pGetMask()->TestEtcStyle(Bits(v), Init()) != 0; }
    bool IsPen(std::int32_t n) { return pGetMask()->TestPen(n, Init()) != 0; }
    bool IsColorNo(std::int32_t n) { return pGetMask()->TestColorNo(n, Init()) != 0; }
    bool IsLineStyle(std::int32_t n) { return pGetMask()->TestLineStyle(n, Init()) != 0; }
    bool IsCondition(std::int32_t v) { return pGetMask()->TestCondition(Bits(v), Init()) != 0; }
    bool IsCommon() { return pGetMask()->TestCommon(Init()) != 0; }
    bool IsNodeGrp() { return pGetMask()->TestNodeGrp(Init()) != 0; }
    bool IsNodeSym() { return pGetMask()->TestNodeSym(Init()) != 0; }
    bool IsNodeDim() { return pGetMask()->TestNodeDim(Init()) != 0; }
    bool IsNodeHat() { return pGetMask()->TestNodeHat(Init()) != 0; }
    bool IsNodePic() { return pGetMask()->TestNodePic(Init()) != 0; }
    bool IsNodeFig() { return pGetMask()->TestNodeFig(Init()) != 0; }
    bool IsNodeUni() { return pGetMask()->TestNodeUni(Init()) != 0; }

private:
    static std::uint32_t Bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }
    int Init() const { return m_bInitMode ? 1 : 0; }

    CQoElemMask m_Mask;
    CQoElemMask* m_pMask = nullptr;
    bool m_bInitMode = true;
};
