#include "cad/convkernel/drawing/zucv_elem_mask.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CZuCvElemMask, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvDrawMask, CZuCvElemMask)

namespace {

constexpr unsigned kNeverStored = 205;

std::string ProcName(const DtbRecord* rec) {
    if ((rec->Rec.Condition & kElemEntityProc) == 0) return {};
    return std::string(rec->ExAttrName, strnlen(rec->ExAttrName, kExAttrNameBytes));
}

std::string NodeName(const DtbRecord* rec) {
    return rec->Text.Ptr != nullptr ? std::string(rec->Text.Ptr, strnlen(rec->Text.Ptr, rec->Text.Length))
                                    : std::string();
}

bool Contains(const CUIntArray& list, unsigned type) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == type) return true;
    return false;
}

// The data type of a node by its name; 0 for a node accepted without a test, -1 for one
// that is rejected.
int NodeDtype(const char* name) {
    if (CQoDtbRecord::IsNodeTypeDim(name) != 0) {
        struct Kind {
            int (*test)(const char*);
            int type;
        };
        static const Kind kKinds[] = {
            {&CZuCvRecord::IsDimTypeASerial, 103},  {&CZuCvRecord::IsDimTypeRadius, 104},
            {&CZuCvRecord::IsDimTypeDiameter, 105}, {&CZuCvRecord::IsDimTypeLeader, 106},
            {&CZuCvRecord::IsDimTypeBalloon, 107},  {&CZuCvRecord::IsDimTypeALSerial, 108},
            {&CZuCvRecord::IsDimTypeLSerial, 102},  {&CZuCvRecord::IsDimTypeUnknown, 201},
        };
        for (const Kind& kind : kKinds)
            if (kind.test(name) == 0) return kind.type;
        static int (*const kParts[])(const char*) = {
            &CZuCvRecord::IsDimTypeLine,    &CZuCvRecord::IsDimTypeArc,     &CZuCvRecord::IsDimTypeArcLen,
            &CZuCvRecord::IsDimTypeTipArrow, &CZuCvRecord::IsDimTypeExtLine, &CZuCvRecord::IsDimTypeText,
            &CZuCvRecord::IsDimTypeArcText, &CZuCvRecord::IsDimTypeBallLeader, &CZuCvRecord::IsDimTypeEntity,
        };
        for (auto part : kParts)
            if (part(name) == 0) return 0;
        return 201;
    }
    if (CQoDtbRecord::IsNodeTypeGrp(name) != 0) return 201;
    if (CQoDtbRecord::IsNodeTypeHat(name) != 0) return 203;
    if (CQoDtbRecord::IsNodeTypeUni(name) != 0) return 202;
    if (CQoDtbRecord::IsNodeTypePic(name) != 0) return 206;
    if (CQoDtbRecord::IsNodeTypeFig(name) != 0) return CZuCvRecord::IsNodeTypeSheetDisp(name) == 0 ? 211 : 204;
    return -1;
}

}  // namespace

void CZuCvElemMask::AddTo(CUIntArray& list, unsigned type) {
    if (Contains(list, type)) return;
    INT_PTR at = 0;
    while (at < list.GetSize() && list[at] <= type) ++at;
    list.InsertAt(at, type);
}

void CZuCvElemMask::RemoveFrom(CUIntArray& list, unsigned type) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == type) {
            list.RemoveAt(i);
            return;
        }
}

void CZuCvElemMask::Init() {
    m_aInit.RemoveAll();
    m_aCurrent.RemoveAll();
    m_nInitCommon = m_nCommon = 0;
    m_pMask->SetBitAllOn(1);
    m_pMask->SetCommonOFF(1);
    m_pMask->SetNodeGrpOFF(1);
    m_pMask->SetNodeHatOFF(1);
    m_pMask->SetNodePicOFF(1);
    m_pMask->SetNodeUniOFF(1);
}

void CZuCvElemMask::NodeSwitch(unsigned type, bool on, int init) {
    if (m_pMask == nullptr) return;
    switch (type) {
        case 201: on ? m_pMask->SetNodeGrpON(init) : m_pMask->SetNodeGrpOFF(init); break;
        case 202: on ? m_pMask->SetNodeUniON(init) : m_pMask->SetNodeUniOFF(init); break;
        case 203: on ? m_pMask->SetNodeHatON(init) : m_pMask->SetNodeHatOFF(init); break;
        case 206: on ? m_pMask->SetNodePicON(init) : m_pMask->SetNodePicOFF(init); break;
        default: break;
    }
}

void CZuCvElemMask::AddDtype(unsigned type, int init) {
    if (type == kNeverStored) return;
    AddTo(m_aCurrent, type);
    if (init != 0) AddTo(m_aInit, type);
    SetZuCvCommonON(init);
    NodeSwitch(type, true, init);
}

void CZuCvElemMask::DeleteDtype(unsigned type, int init) {
    RemoveFrom(m_aCurrent, type);
    if (init != 0) {
        RemoveFrom(m_aInit, type);
        if (m_aInit.GetSize() == 0 || m_aInit[0] > 200) SetZuCvCommonOFF(1);
    }
    NodeSwitch(type, false, init);
}

int CZuCvElemMask::TestDtype(const unsigned& type, int init) const {
    return (init != 0 && Contains(m_aInit, type)) || Contains(m_aCurrent, type) ? 1 : 0;
}

void CZuCvElemMask::AddDtypeAll(int init) {
    for (unsigned t = 1; t <= 9; ++t) AddDtype(t, init);
}
void CZuCvElemMask::DeleteDtypeAll(int init) {
    for (unsigned t = 1; t <= 9; ++t) DeleteDtype(t, init);
}
void CZuCvElemMask::AddDtypeDimAll(int init) {
    for (unsigned t = 102; t <= 108; ++t) AddDtype(t, init);
}
void CZuCvElemMask::DeleteDtypeDimAll(int init) {
    for (unsigned t = 102; t <= 108; ++t) DeleteDtype(t, init);
}
void CZuCvElemMask::AddDtypeNodeAll(int init) {
    AddDtypeDimAll(init);
    for (unsigned t : {201u, 202u, 203u, 204u, 206u}) AddDtype(t, init);
}
void CZuCvElemMask::DeleteDtypeNodeAll(int init) {
    DeleteDtypeDimAll(init);
    for (unsigned t : {201u, 202u, 203u, 204u, 206u}) DeleteDtype(t, init);
}

void CZuCvElemMask::SetZuCvCommonON(int init) {
    m_nCommon = 1;
    if (init != 0) m_nInitCommon = 1;
    if (m_pMask != nullptr) m_pMask->SetCommonON(init);
}

void CZuCvElemMask::SetZuCvCommonOFF(int init) {
    m_nCommon = 0;
    if (init != 0) m_nInitCommon = 0;
    if (m_pMask != nullptr) m_pMask->SetCommonOFF(init);
}

int CZuCvElemMask::ConvFromEtype(CQoElemMask* mask) {
    if (mask == nullptr || mask->GetEtype(1) == 0) return 0;
    SetQoElemMask(mask, 0);
    const auto etype = [mask](std::uint32_t bit, int init) { return mask->TestEtype(bit, init) != 0; };
    const auto apply = [&](bool initHas, bool currentHas, std::initializer_list<unsigned> types) {
        if (initHas)
            for (unsigned t : types) AddDtype(t, 1);
        if (!currentHas)
            for (unsigned t : types) DeleteDtype(t, 0);
    };
    apply(etype(kEtypePoint, 1), etype(kEtypePoint, 0), {1});
    apply(etype(kEtypeLine, 1), etype(kEtypeLine, 0), {3});
    apply(etype(kEtypePolyLine, 1), etype(kEtypePolyLine, 0), {4, 8, 9});
    apply(etype(kEtypeArc, 1), etype(kEtypeArc, 0), {5});
    apply(etype(kEtypeEllipse, 1), etype(kEtypeEllipse, 0), {6});
    apply(etype(kEtypeChar, 1), etype(kEtypeChar, 0), {7, 2});
    apply(mask->TestNodeGrp(1) != 0, mask->TestNodeGrp(0) != 0, {201, 202});
    if (mask->TestNodeDim(1) != 0) AddDtypeDimAll(1);
    if (mask->TestNodeDim(0) == 0) DeleteDtypeDimAll(0);
    apply(mask->TestNodeHat(1) != 0, mask->TestNodeHat(0) != 0, {203});
    apply(mask->TestNodePic(1) != 0, mask->TestNodePic(0) != 0, {206});
    apply(mask->TestNodeFig(1) != 0, mask->TestNodeFig(0) != 0, {204});
    if (mask->TestCommon(1) != 0) {
        SetZuCvCommonON(1);
        if (mask->TestCommon(0) == 0) SetZuCvCommonOFF(0);
    }
    return 1;
}

void CZuCvElemMask::Assign(const CZuCvElemMask& other, int init) {
    m_aCurrent.Copy(other.m_aCurrent);
    m_nCommon = other.m_nCommon;
    m_pFig = other.m_pFig;
    if (init != 0) {
        m_nInitCommon = other.m_nInitCommon;
        m_aInit.Copy(other.m_aInit);
    }
    if (m_pMask != nullptr && other.m_pMask != nullptr && m_pMask != other.m_pMask) {
        *m_pMask = *other.m_pMask;
        m_pMask->SetElemMaskTestFunc(&CZuCvElemMask::pElemMaskTestFunc, reinterpret_cast<long>(this));
    }
}

void CZuCvElemMask::SetQoElemMask(CQoElemMask* mask, int install) {
    m_pMask = mask;
    if (install != 0 && mask != nullptr)
        mask->SetElemMaskTestFunc(&CZuCvElemMask::pElemMaskTestFunc, reinterpret_cast<long>(this));
}

CZuCvElemMask* CZuCvElemMask::GetZuCvElemMask(const CQoElemMask* mask) {
    if (mask == nullptr) return nullptr;
    long data = 0;
    mask->GetElemMaskTestFunc(&data);
    return reinterpret_cast<CZuCvElemMask*>(data);
}

unsigned CZuCvElemMask::GetInitDtypeAt(int index) const {
    if (index < 0 || index >= m_aInit.GetSize()) throw CInvalidArgException();
    return m_aInit[index];
}

int CZuCvElemMask::TestRecord(const DtbRecord* rec) const {
    const std::uint16_t etype = rec->Rec.Etype;
    const std::string proc = ProcName(rec);
    const auto passes = [this](unsigned type) { return Contains(m_aCurrent, type); };
    if ((etype & kEtypeLine) != 0 && !passes(proc == "CZuCvFrameEntityProc" ? 10 : 3)) return 0;
    if ((etype & kEtypePolyLine) != 0 &&
        !passes(proc == "CZuCvSplineEntityProc" ? 8 : proc == "CZuCvClothoidEntityProc" ? 9 : 4))
        return 0;
    if ((etype & kEtypePoint) != 0 && !passes(1)) return 0;
    if ((etype & kEtypeArc) != 0 &&
        !passes(proc == "CZuCvArcEntityProc" || proc == "CQoDimTipArrowProc" ? 5 : 6))
        return 0;
    if ((etype & kEtypeEllipse) != 0 &&
        !passes(proc == "CZuCvEllipseEntityProc" || proc == "CQoDimTipArrowProc" ? 6 : 5))
        return 0;
    if ((etype & kEtypeChar) != 0 && !passes(proc == "CZuCvNumberEntityProc" ? 2 : 7)) return 0;
    if ((etype & kEtypeNode) == 0) return 1;
    const int type = NodeDtype(NodeName(rec).c_str());
    if (type < 0) return 0;
    return type == 0 || passes(static_cast<unsigned>(type)) ? 1 : 0;
}

int CZuCvElemMask::pElemMaskTestFunc(const DtbRecord* rec, long data) {
    const auto* mask = reinterpret_cast<const CZuCvElemMask*>(data);
    if (mask == nullptr || rec == nullptr) return 0;
    return mask->TestRecord(rec);
}

void CZuCvDrawMask::AddDtypeNodeAll(int init) {
    CZuCvElemMask::AddDtypeNodeAll(init);
    AddDtype(10, init);
}

void CZuCvDrawMask::DeleteDtypeNodeAll(int init) {
    CZuCvElemMask::DeleteDtypeNodeAll(init);
    DeleteDtype(10, init);
}

void CZuCvDrawMask::SetQoDrawMask(CQoElemMask* mask, int install) {
    SetQoElemMask(mask, 0);
    if (install != 0 && mask != nullptr) {
        mask->SetElemMaskTestFunc(&CZuCvDrawMask::pElemMaskTestFunc, reinterpret_cast<long>(this));
        mask->SetBitAllOn(1);
    }
}

void CZuCvDrawMask::SetDrawMaskOff(int answer) {
    m_bOn = 0;
    m_nOffAnswer = answer;
    if (GetQoElemMask() == nullptr) return;
    m_Saved = *GetQoElemMask();
    GetQoElemMask()->SetBitAllOn(0);
}

void CZuCvDrawMask::SetDrawMaskOn() {
    if (m_bOn != 0) return;
    m_bOn = 1;
    if (GetQoElemMask() != nullptr) *GetQoElemMask() = m_Saved;
}

int CZuCvDrawMask::pElemMaskTestFunc(const DtbRecord* rec, long data) {
    const auto* mask = reinterpret_cast<const CZuCvDrawMask*>(data);
    if (mask == nullptr || rec == nullptr) return 0;
    if (mask->m_bOn == 0) return mask->m_nOffAnswer;
    if ((rec->Rec.Etype & kEtypeNode) != 0) {
        const std::string name = NodeName(rec);
        if (CQoDtbRecord::IsNodeTypeFig(name.c_str()) != 0 && CZuCvRecord::IsNodeTypeSheetDisp(name.c_str()) == 0)
            return 1;
    }
    return mask->TestRecord(rec);
}

namespace {
std::unique_ptr<CZuCvElemMask> g_elemMask;
}

CZuCvElemMask* ZuCvGetglElemMask() {
    if (g_elemMask == nullptr) g_elemMask = std::make_unique<CZuCvElemMask>();
    return g_elemMask.get();
}
