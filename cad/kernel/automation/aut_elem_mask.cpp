/*
 * Lets a script read and change a kernel element mask through a table of dispatch members. Calls
 * that touch the mask go through pGetMask, which yields either the object's own mask or the one it
 * refers to. The simple bit groups are handled inline in the class, while the numbered pen, colour
 * and line style setters share one helper here that picks a whole-set or a single-entry setter of
 * the kernel mask. The object's own mask is also the fallback once the figure is gone, so it has
 * to be filled at construction.
 */
#include "cad/kernel/automation/aut_elem_mask.h"

#include <cstring>

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {
using M = CAutQoElemMask;

// The eight words of a 256-bit set: all on or all off.
struct AllBits {
    // memset works on bytes, so 0xFF in all 32 of them makes each word 0xFFFFFFFF.
    explicit AllBits(bool on) { std::memset(words, on ? 0xFF : 0, sizeof words); }
    std::uint32_t words[8];
};
}  // namespace

// Order matters here: the tests expect id 49 for IsNodeUni, which is its position counted from
// one. A member inserted or moved above it would shift the ids of those that follow.
const DispatchMember autMembers_CAutQoElemMask[] = {
    DispReadOnly<&M::GetObjTypeName>("ObjTypeName"),
    DispProperty<&M::GetInitMode, &M::SetInitMode>("bInitMode"),
    DispMethod<&M::SetBitAllOn>("SetBitAllOn"),
    DispMethod<&M::SetEtype>("SetEtype", "dwTest"),
    DispMethod<&M::SetEtypeOn>("SetEtypeOn", "dwTest"),
    DispMethod<&M::SetEtypeOff>("SetEtypeOFF", "dwTest"),
    DispMethod<&M::SetEtcStyle>("SetEtcStyle", "dwTest"),
    DispMethod<&M::SetEtcStyleOn>("SetEtcStyleOn", "dwTest"),
    DispMethod<&M::SetEtcStyleOff>("SetEtcStyleOff", "dwTest"),
    DispMethod<&M::SetPenOn>("SetPenOn", "Test"),
    DispMethod<&M::SetPenOff>("SetPenOff", "Test"),
    DispMethod<&M::SetColorNoOn>("SetColorNoOn", "nColorNo"),
    DispMethod<&M::SetColorNoOff>("SetColorNoOff", "nColorNo"),
    DispMethod<&M::SetLineStyleOn>("SetLineStyleOn", "nLineStyle"),
    DispMethod<&M::SetLineStyleOff>("SetLineStyleOff", "nLineStyle"),
    DispMethod<&M::SetCondition>("SetCondition", "dwTest"),
    DispMethod<&M::SetConditionOn>("SetConditionOn", "dwTest"),
    DispMethod<&M::SetConditionOff>("SetConditionOff", "dwTest"),
    DispMethod<&M::SetCommonOn>("SetCommonOn"),
    DispMethod<&M::SetCommonOff>("SetCommonOff"),
    DispMethod<&M::SetNodeGrpOn>("SetNodeGrpOn"),
    DispMethod<&M::SetNodeGrpOff>("SetNodeGrpOff"),
    DispMethod<&M::SetNodeSymOn>("SetNodeSymOn"),
    DispMethod<&M::SetNodeSymOff>("SetNodeSymOff"),
    DispMethod<&M::SetNodeDimOn>("SetNodeDimOn"),
    DispMethod<&M::SetNodeDimOff>("SetNodeDimOff"),
    DispMethod<&M::SetNodeHatOn>("SetNodeHatOn"),
    DispMethod<&M::SetNodeHatOff>("SetNodeHatOff"),
    DispMethod<&M::SetNodePicOn>("SetNodePicOn"),
    DispMethod<&M::SetNodePicOff>("SetNodePicOff"),
    DispMethod<&M::SetNodeFigOn>("SetNodeFigOn"),
    DispMethod<&M::SetNodeFigOff>("SetNodeFigOff"),
    DispMethod<&M::SetNodeUniOn>("SetNodeUniOn"),
    DispMethod<&M::SetNodeUniOff>("SetNodeUniOff"),
    DispMethod<&M::Copy>("Copy", "dspElemMask,lCopyMap"),
    DispMethod<&M::IsEtype>("IsEtype", "dwTest"),
    DispMethod<&M::IsEtcStyle>("IsEtcStyle", "dwTest"),
    DispMethod<&M::IsPen>("IsPen", "dwTest"),
    DispMethod<&M::IsColorNo>("IsColorNo", "dwTest"),
    DispMethod<&M::IsLineStyle>("IsLineStyle", "dwTest"),
    DispMethod<&M::IsCondition>("IsCondition", "dwTest"),
    DispMethod<&M::IsCommon>("IsCommon"),
    DispMethod<&M::IsNodeGrp>("IsNodeGrp"),
    DispMethod<&M::IsNodeSym>("IsNodeSym"),
    DispMethod<&M::IsNodeDim>("IsNodeDim"),
    DispMethod<&M::IsNodeHat>("IsNodeHat"),
    DispMethod<&M::IsNodePic>("IsNodePic"),
    DispMethod<&M::IsNodeFig>("IsNodeFig"),
    DispMethod<&M::IsNodeUni>("IsNodeUni"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoElemMask, CAutQoObject, "AutQoElemMask")

CAutQoElemMask::CAutQoElemMask() {
    // The 0 leaves the init mask empty, whereas the script's SetBitAllOn passes 1 and fills both
    // masks. Since bInitMode starts as true, tests on a new object answer false until the mode is
    // cleared or something is switched on.
    m_Mask.SetBitAllOn(0);
}

// m_pMask stays null, so later changes go to the copy and do not reach the caller's mask.
CAutQoElemMask::CAutQoElemMask(const CQoElemMask& mask) : m_Mask(mask) {}

CAutQoElemMask::CAutQoElemMask(CQoElemMask* mask) : m_pMask(mask) {
    // OnFigureGone drops the pointer and falls back to this copy, which holds the state at
    // construction and not later changes. With a null pointer the object simply works on its own
    // mask.
    if (mask) m_Mask = *mask;
}

namespace {
using SetAll = void (CQoElemMask::*)(const std::uint32_t*, int);
using SetOne = void (CQoElemMask::*)(int, int);

// A negative number is every entry of the set; numbers above 255 name no entry, and the
// kernel mask leaves its words alone for them.
void Switch(CQoElemMask* mask, std::int32_t n, bool on, int init, SetAll all, SetOne one) {
    // For example, -1 with on false hands eight zero words to the whole-set setter, while 5 goes
    // to the single-entry setter. The temporary AllBits lives until the call returns, so its words
    // stay valid for the callee.
    if (n < 0)
        (mask->*all)(AllBits(on).words, init);
    else
        (mask->*one)(n, init);
}
}  // namespace

// The flag serves negative numbers and the last member pointer serves the others, so the two must
// name the same direction.
void CAutQoElemMask::SetPenOn(std::int32_t n) {
    Switch(pGetMask(), n, true, Init(), &CQoElemMask::SetPen, &CQoElemMask::SetPenON);
}
void CAutQoElemMask::SetPenOff(std::int32_t n) {
    Switch(pGetMask(), n, false, Init(), &CQoElemMask::SetPen, &CQoElemMask::SetPenOFF);
}
void CAutQoElemMask::SetColorNoOn(std::int32_t n) {
    Switch(pGetMask(), n, true, Init(), &CQoElemMask::SetColorNo, &CQoElemMask::SetColorNoON);
}
// SetColorNo is also what the On variant passes, because it takes whole words and the direction
// lies in their contents.
void CAutQoElemMask::SetColorNoOff(std::int32_t n) {
    Switch(pGetMask(), n, false, Init(), &CQoElemMask::SetColorNo, &CQoElemMask::SetColorNoOFF);
}
void CAutQoElemMask::SetLineStyleOn(std::int32_t n) {
    Switch(pGetMask(), n, true, Init(), &CQoElemMask::SetLineStyle, &CQoElemMask::SetLineStyleON);
}
void CAutQoElemMask::SetLineStyleOff(std::int32_t n) {
    Switch(pGetMask(), n, false, Init(), &CQoElemMask::SetLineStyle, &CQoElemMask::SetLineStyleOFF);
}

bool CAutQoElemMask::Copy(IDispatch* mask, std::int32_t) {
    // An object of another class gives null here, and the mask is then left as it was.
    auto* from = FindArg<CAutQoElemMask>(mask);
    if (!from) return false;
    // Both sides go through pGetMask, so a referring object overwrites the figure's mask itself.
    // Copying an object onto itself skips the assignment but still reports success. The bInitMode
    // of the target is not changed.
    if (from != this) *pGetMask() = *from->pGetMask();
    return true;
}
