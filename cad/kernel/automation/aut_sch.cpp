/*
 * Lets a client search a figure for elements near a shape or on a layer, filter them, and read the
 * hits. A client calls SetFig first, then sets mask, text and attribute tests, then runs SchElem
 * or SchElemAll, and reads hits by index. Running installs EntryTest for the length of one search;
 * it finds the object through g_pRunning and asks Accepts about each candidate. Members reach the
 * kernel search through pGetData, which drops the hits once their figure is gone. The hit and
 * search point objects at the end hand out single results.
 */
#include "cad/kernel/automation/aut_sch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_mask.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/util/automation_value.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/mfc/array.h"
#include "platform/text/text.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;
using platform::com::VARIANT;

namespace {
using S = CAutQoSch;

// The search object whose search runs, for the entry test.
CAutQoSch* g_pRunning = nullptr;

constexpr std::uint32_t kCreatedMode = 0x120010;
// As the layer asked for it lets all layers through; as an element's own layer it lets that
// element pass whatever layer was asked for.
constexpr unsigned kNoLayer = 0xFFFF;

// Walk callback: the element numbers below a node.
int CollectChild(std::uint32_t, CQoDtbRecord* rec, long data) {
    reinterpret_cast<std::vector<std::uint32_t>*>(data)->push_back(rec->GetElemNo());
    return 0;
}
}  // namespace

const DispatchMember autMembers_CAutQoSch[] = {
    DispReadOnly<&S::GetObjTypeName>("ObjTypeName"),
    DispProperty<&S::GetMode, &S::SetMode>("Mode"),
    DispProperty<&S::GetCondition, &S::SetCondition>("Condition"),
    DispProperty<&S::GetCmdType, &S::SetCmdType>("CmdType"),
    DispMethod<&S::ResetSchElem>("ResetSchElem"),
    DispMethod<&S::SchElem>("SchElem", "LayNo,dspRect,dDist,dwMaxCount"),
    DispMethod<&S::SchElemAll>("SchElemAll", "LayNo"),
    DispMethod<&S::GetSchElemCount>("GetSchElemCount"),
    DispMethod<&S::GetSchElem>("GetSchElem", "iIndex"),
    DispMethod<&S::SetElemMask>("SetElemMask", "dspElemMask"),
    DispMethod<&S::GetElemMask>("GetElemMask"),
    DispMethod<&S::SetFig>("SetFig", "dspFig,iDtbNo"),
    DispMethod<&S::GetSchElemArray>("GetSchElemArray", "iVarType,iDtbNo"),
    DispMethod<&S::SetStringTest>("SetStringTest", "nMode,strFind"),
    DispMethod<&S::SetExAttrTest>("SetExAttrTest", "nMode,strExAttr,strSubAttr"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoSch, CAutQoObject, "AutQoSch")

CAutQoSch::CAutQoSch() : CAutQoSch(nullptr) {}

// A search passed in stays the caller's, and its figure is watched from the start. Only a search
// made here is marked as owned and given starting values.
CAutQoSch::CAutQoSch(CQoSch* search) : m_pSch(search) {
    g_pRunning = nullptr;
    if (!m_pSch) {
        m_pSch = new CQoSch;
        m_bOwn = true;
        m_pSch->SetMode(kCreatedMode);
        m_pSch->SetSchCond(0);
        m_pSch->SetCmdType(0);
    } else {
        m_Fig.Set(m_pSch->GetFig());
    }
}

CAutQoSch::~CAutQoSch() {
    // Cleared so that the entry test cannot reach this object after it is gone.
    g_pRunning = nullptr;
    if (m_bOwn) delete m_pSch;
}

// Members must get the search from here and not from m_pSch, because this is where a deleted
// figure is noticed. The hits hold database pointers, so they have to go before anything reads
// them.
CQoSch* CAutQoSch::pGetData() {
    if (m_pSch && m_Fig.IsSet() && !m_Fig.Get()) {
        // The hits name databases of the deleted figure: drop them unread.
        m_pSch->ResetSchElem();
        // Search points and their elements refer to databases of the same figure, so they are
        // dropped along with the hits.
        m_pSch->ResetSchPoint();
        m_pSch->ResetSchPointElem();
        m_pSch->FigClose(m_pSch->GetFig());
        m_Fig.Set(nullptr);
    }
    return m_pSch;
}

// Automation has signed numbers and the kernel unsigned bits. The cast keeps the bit pattern, so a
// mode with its top bit set reads as negative but survives a round trip.
std::int32_t CAutQoSch::GetMode() {
    return static_cast<std::int32_t>(pGetData()->GetMode());
}
void CAutQoSch::SetMode(std::int32_t mode) {
    pGetData()->SetMode(static_cast<std::uint32_t>(mode));
}
std::int32_t CAutQoSch::GetCondition() {
    return static_cast<std::int32_t>(pGetData()->GetSchCond());
}
void CAutQoSch::SetCondition(std::int32_t condition) {
    pGetData()->SetSchCond(static_cast<std::uint32_t>(condition));
}
std::int32_t CAutQoSch::GetCmdType() {
    return static_cast<std::int32_t>(pGetData()->GetCmdType());
}
void CAutQoSch::SetCmdType(std::int32_t type) {
    pGetData()->SetCmdType(static_cast<std::uint32_t>(type));
}

// There is no failing case: the answer is true even when there were no hits to drop.
bool CAutQoSch::ResetSchElem() {
    pGetData()->ResetSchElem();
    return true;
}

template <class Run>
int CAutQoSch::Running(std::int32_t layNo, Run run) {
    // Fetched before the test is installed, so hits of a deleted figure are cleared before the new
    // search starts.
    CQoSch* sch = pGetData();
    m_nLayNo = layNo;
    // The kernel's callback receives no pointer of ours, so this global tells EntryTest which
    // object is searching. It also means that one search can run at a time.
    g_pRunning = this;
    sch->SetSchElemEntryCheckFunc(&CAutQoSch::EntryTest);
    const int result = run(sch);
    // Taken out again so that a later kernel search started elsewhere on this object is not
    // filtered by these tests.
    sch->SetSchElemEntryCheckFunc(nullptr);
    g_pRunning = nullptr;
    return result;
}

// Picks the kernel search by the kind of object given: no shape searches the layer as a whole, a
// geometric value searches around that shape, and a record searches around its element. The answer
// tells whether there are hits; without a figure, or with an unknown shape, it is false.
bool CAutQoSch::SchElem(std::int32_t layNo, const VARIANT& dspRect, double dDist,
                        std::int32_t dwMaxCount) {
    using namespace platform::com;
    CQoSch* sch = pGetData();
    if (!sch->GetFig()) return false;
    // A script variable may arrive as a reference to a variant, so the shape is taken from one
    // level down in that case.
    const VARIANT& given =
        dspRect.vt == (VT_BYREF | VT_VARIANT) && dspRect.pvarVal ? *dspRect.pvarVal : dspRect;
    // An omitted optional argument arrives as VT_ERROR, so it is treated like an empty one.
    // Distance and maximum count play no part in this case.
    if (given.vt == VT_EMPTY || given.vt == VT_ERROR)
        return Running(layNo, [&](CQoSch* s) { return s->SchElem(layNo); }) > 0;
    IDispatch* shape = given.vt == VT_DISPATCH ? given.pdispVal : nullptr;
    if (!FindArg<CAutQoObject>(shape)) return false;
    const auto max = static_cast<std::uint32_t>(dwMaxCount);
    // Generic over the shape's type, so each call below picks the matching kernel overload. The
    // value is passed by address and needs to live only until the search returns.
    auto search = [&](const auto& value) {
        return Running(layNo, [&](CQoSch* s) { return s->SchElem(layNo, &value, dDist, max); }) > 0;
    };
    if (auto* rect = FindArg<CAutQoDRect>(shape)) return search(rect->GetData());
    if (auto* point = FindArg<CAutQoDtPoint>(shape)) return search(point->GetData());
    if (auto* line = FindArg<CAutQoDtLine>(shape))
        return search(static_cast<DtLine>(line->GetData()));
    if (auto* arc = FindArg<CAutQoDtArc>(shape)) return search(arc->GetData());
    if (auto* ellipse = FindArg<CAutQoDtEllipse>(shape)) return search(ellipse->GetData());
    if (auto* poly = FindArg<CAutQoDtPolyline>(shape)) return search(poly->GetDtPolyLine());
    auto* record = FindArg<CAutQoDtbRecord>(shape);
    if (!record) return false;
    CQoDtbRecord* rec = record->GetDtbRecord();
    // An ordinary element's record is searched as it stands; only a node needs the steps below.
    if (!rec->IsNodeType()) return search(*rec->GetDtbRecordPtr());

    // A node is searched as the elements below it; it does not find itself.
    CQoElemArray elems;
    // A node without child elements has no shape to search around.
    if (rec->GetChildElem(&elems, 1, nullptr, nullptr) == 0) return false;
    const int found =
        Running(layNo, [&](CQoSch* s) { return s->SchElem(layNo, &elems, dDist, max); });
    if (found <= 0) return false;
    std::vector<std::uint32_t> children;
    // The children lie at no distance from themselves and would turn up as hits, so their numbers
    // are collected to take them out afterwards.
    rec->LoopChildLink(1, &CollectChild, reinterpret_cast<long>(&children));
    CQoDtb* own = rec->GetDtb();
    // The node may come from a temporary database whose elements are linked to others in a base
    // database. The hits then carry other numbers than the children, and the comparison has to go
    // through those links.
    auto* temp = dynamic_cast<CQoDtbTemp*>(own);
    // Runs backwards so that deleting a hit does not shift the ones still to be checked: after hit
    // 3 is removed, hits 0 to 2 keep their places.
    for (int i = sch->GetSchElemCount() - 1; i >= 0; --i) {
        ::SchElem hit{};
        sch->GetSchElem(i, &hit);
        bool mine;
        if (temp) {
            mine = hit.pDtb && temp->FindBaseLinkToElemNo(hit.pDtb->GetDtbNo(),
                                                          static_cast<int>(hit.ElemNo)) > 0;
        } else {
            // Only a hit in the node's own database is one of its children.
            mine = hit.pDtb == own &&
                   std::find(children.begin(), children.end(), hit.ElemNo) != children.end();
        }
        if (mine) sch->DeleteSchElem(i, 1);
    }
    // Counted again because the removal may have emptied the list: three hits that were all
    // children give false.
    return sch->GetSchElemCount() > 0;
}

// The same search as SchElem without a shape; the layer filter and the text and attribute tests
// still apply.
bool CAutQoSch::SchElemAll(std::int32_t layNo) {
    pGetData();
    return Running(layNo, [&](CQoSch* s) { return s->SchElem(layNo); }) > 0;
}

std::int32_t CAutQoSch::GetSchElemCount() {
    return pGetData()->GetSchElemCount();
}

// Copies the hit's numbers into a new object, so a later search does not change what the client
// already holds. A bad index gives null, and a hit without a database has database number -1.
IDispatch* CAutQoSch::GetSchElem(std::int32_t iIndex) {
    ::SchElem hit{};
    if (pGetData()->GetSchElem(iIndex, &hit) == 0) return nullptr;
    return HandOut(new (std::nothrow) CAutQoSchElem(
        hit.pDtb ? hit.pDtb->GetDtbNo() : -1, static_cast<std::int32_t>(hit.ElemNo), hit.Dist));
}

// Any other kind of object is ignored without an error, and the mask in force stays.
void CAutQoSch::SetElemMask(IDispatch* dspElemMask) {
    if (auto* mask = FindArg<CAutQoElemMask>(dspElemMask))
        pGetData()->SetElemMask(*mask->pGetMask());
}

IDispatch* CAutQoSch::GetElemMask() {
    return HandOut(new (std::nothrow) CAutQoElemMask(pGetData()->GetElemMask()));
}

// Ties the search to a figure and one of its databases. On false the earlier figure and its hits
// are untouched.
bool CAutQoSch::SetFig(IDispatch* dspFig, std::int32_t iDtbNo) {
    auto* object = FindArg<CAutQoObject>(dspFig);
    CQoFig* fig = object ? object->GetAutFig() : nullptr;
    if (!fig) return false;
    CQoSch* sch = pGetData();
    // Done before the figure changes because the old hits name databases of the previous one.
    sch->ResetSchElem();
    sch->SetFig(fig);
    m_Fig.Set(fig);
    // The active database is looked up now and stored by number, so making another one active
    // later does not redirect this search.
    if (iDtbNo == -1 && fig->GetDtbCtrl()) iDtbNo = fig->GetDtbCtrl()->GetActiveDtbNo();
    sch->SetDtbNo(iDtbNo);
    return true;
}

// Collects the element numbers of the hits in one database: -1 means the active one, and another
// negative number such as -2 takes hits from all of them.
VARIANT CAutQoSch::GetSchElemArray(std::int32_t iVarType, std::int32_t iDtbNo) {
    CQoSch* sch = pGetData();
    CQoFig* fig = sch->GetFig();
    if (iDtbNo == -1 && fig && fig->GetDtbCtrl()) iDtbNo = fig->GetDtbCtrl()->GetActiveDtbNo();
    CArray<int, int> numbers;
    for (int i = 0; i < sch->GetSchElemCount(); ++i) {
        ::SchElem hit{};
        sch->GetSchElem(i, &hit);
        // A hit without a database cannot be compared and is included whichever number was asked
        // for.
        if (iDtbNo < 0 || !hit.pDtb || hit.pDtb->GetDtbNo() == iDtbNo)
            numbers.Add(static_cast<int>(hit.ElemNo));
    }
    // With no matching hits the result stays an empty variant and not an array of length zero, so
    // a client has to check for that before indexing.
    VARIANT result;
    platform::com::VariantInit(&result);
    if (numbers.GetSize() > 0)
        vtSetArrayValue(&result, iVarType == 3 ? 102 : 102 | 0x1000, &numbers);
    return result;
}

// Stores the text test for later searches. A negative mode, or an argument that is not a string,
// leaves an empty search text, and Accepts then skips the test.
void CAutQoSch::SetStringTest(std::int32_t nMode, const VARIANT& strFind) {
    using namespace platform::com;
    m_nStringMode = nMode;
    const VARIANT& given =
        strFind.vt == (VT_BYREF | VT_VARIANT) && strFind.pvarVal ? *strFind.pvarVal : strFind;
    if (nMode >= 0 && given.vt == VT_BSTR)
        m_strFind = BstrToCp932(given.bstrVal);
    else
        m_strFind.clear();
}

// One mode serves both names, and a negative one switches both tests off. An empty name switches
// off its own test alone.
void CAutQoSch::SetExAttrTest(std::int32_t nMode, const std::string& strExAttr,
                              const std::string& strSubAttr) {
    m_nExAttrMode = nMode;
    m_strExAttr = strExAttr;
    m_strSubAttr = strSubAttr;
}

// Mode 0 asks that the text contains the search string, 1 that it does not, and 2 that it matches
// as a wildcard pattern; other modes accept. For "AB" in "XABY" mode 0 gives true and mode 1
// false. A missing text fails in each mode, even in 1.
bool CAutQoSch::StringTest(const char* find, const char* text, std::int32_t mode) {
    if (!find || !text) return false;
    switch (mode) {
        case 0:
            return platform::text::FindOnCharacter(text, find) != std::string_view::npos;
        case 1:
            return platform::text::FindOnCharacter(text, find) == std::string_view::npos;
        case 2:
            return qoStrCompWildcard(find, text) == 0;
        default:
            return true;
    }
}

// Static because the kernel takes a plain function pointer. 1 lets the element become a hit and 0
// drops it; with no running object nothing is filtered.
int CAutQoSch::EntryTest(CQoSch*, CQoDtb* dtb, std::uint32_t elemNo, const DtbRecord* rec) {
    return !g_pRunning || g_pRunning->Accepts(dtb, elemNo, rec) ? 1 : 0;
}

// An element has to pass all the tests that are switched on, in the order layer, text, attribute
// name, sub-attribute. The first failure ends the check.
bool CAutQoSch::Accepts(CQoDtb* dtb, std::uint32_t elemNo, const DtbRecord* rec) {
    // Declared outside the block because rec may point into it for the rest of the method.
    CQoDtbRecord full;
    // Text and sub-attributes are read from the full record, which costs a database read for each
    // candidate. It is done only when one of these two search strings is set.
    if (!m_strFind.empty() || !m_strSubAttr.empty()) {
        if (!dtb || dtb->GetRecord(elemNo, full.GetDtbRecordPtr()) < 0) return false;
        rec = full.GetDtbRecordPtr();
    }
    if (!rec) return false;
    const unsigned layer = rec->Rec.LayNo;
    // With layer 3 asked for, an element on layer 5 is dropped, while one on layer 3 or on no
    // layer passes. A node passes whatever its layer, since the elements below it may lie on
    // others.
    if (m_nLayNo >= 0 && static_cast<unsigned>(m_nLayNo) != kNoLayer &&
        layer != static_cast<unsigned>(m_nLayNo) && layer != kNoLayer &&
        (rec->Rec.Etype & kEtypeNode) == 0)
        return false;
    // Only character elements are tested; a line or an arc passes whatever the search text is.
    if (rec->Rec.Etype == kEtypeChar && m_nStringMode >= 0 && !m_strFind.empty()) {
        // The text comes with a length, so a terminated copy is made for the comparison. A null
        // text is still passed on as null, so that it fails and does not count as empty.
        const std::string text(rec->Text.Ptr ? rec->Text.Ptr : "",
                               rec->Text.Ptr ? rec->Text.Length : 0);
        if (!StringTest(m_strFind.c_str(), rec->Text.Ptr ? text.c_str() : nullptr, m_nStringMode))
            return false;
    }
    if (m_nExAttrMode >= 0 && !m_strExAttr.empty()) {
        // A name may fill its whole field and leave no room for a terminator, so the length is
        // limited to the field.
        const std::string name(rec->ExAttrName, strnlen(rec->ExAttrName, sizeof rec->ExAttrName));
        if (!StringTest(m_strExAttr.c_str(), name.c_str(), m_nExAttrMode)) return false;
    }
    if (m_nExAttrMode >= 0 && !m_strSubAttr.empty()) {
        // An element without sub-attributes fails this test in each mode.
        const char* area = rec->SubExAttr.Ptr;
        std::uint32_t left = area ? rec->SubExAttr.Length : 0;
        if (left == 0) return false;
        // Entries: a 32-byte name, a 32-bit size, a 32-bit flag word, then the data; a
        // size that runs past the area ends the walk.
        while (left >= sizeof(SubExAttrHead)) {
            SubExAttrHead head;
            // Data sizes are free, so an entry may start at an address unsuited to direct access;
            // copying the head avoids that.
            std::memcpy(&head, area, sizeof head);
            const std::string name(head.Name, strnlen(head.Name, 31));
            // One entry that passes is enough, and the remaining ones are not read.
            if (StringTest(m_strSubAttr.c_str(), name.c_str(), m_nExAttrMode)) return true;
            // Written as a subtraction because adding the head to a huge size could overflow; the
            // loop condition keeps it from going below zero. With 100 bytes left and a 40-byte
            // head, a size of 60 still fits and 61 ends the walk.
            if (head.Size > left - sizeof head) break;
            area += sizeof head + head.Size;
            // With 100 bytes left, an entry with 20 bytes of data uses 60 and leaves 40, just
            // enough for one more head.
            left -= static_cast<std::uint32_t>(sizeof head + head.Size);
        }
        return false;
    }
    return true;
}

// ---- hits and search points ----

namespace {
using E = CAutQoSchElem;
using Q = CAutQoSchPoint;
}  // namespace

// All members are read-only because a hit is a record of what was found, not a way to change the
// element.
const DispatchMember autMembers_CAutQoSchElem[] = {
    DispReadOnly<&E::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&E::GetDist>("Dist"),
    DispReadOnly<&E::GetDtbNo>("DtbNo"),
    DispReadOnly<&E::GetElemNo>("ElemNo"),
    DispDefaultValue("ObjTypeName"),
};
// Not registered under a name: a client gets these objects from GetSchElem.
VT_IMPLEMENT_AUTOMATION_UNREGISTERED(CAutQoSchElem, CAutQoObject, "AutQoSchElem")

const DispatchMember autMembers_CAutQoSchPoint[] = {
    DispReadOnly<&Q::rGetObjTypeName>("ObjTypeName"),
    DispReadOnly<&Q::rGetKind>("Kind"),
    DispReadOnly<&Q::rGetLayNo>("LayNo"),
    DispReadOnly<&Q::rGetPoint>("Point"),
    DispReadOnly<&Q::rGetDist>("Dist", "nIndex"),
    DispReadOnly<&Q::rGetDtbNo>("DtbNo", "nIndex"),
    DispReadOnly<&Q::rGetElemNo>("ElemNo", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoSchPoint, CAutQoObject, "AutQoSchPoint")

IDispatch* CAutQoSchPoint::rGetPoint() {
    // Each call makes a new point object from the stored position.
    return HandOut(new (std::nothrow) CAutQoDtPoint(m_Point.Point));
}

// A search point can involve two elements, so index 0 and 1 choose between them. Another index
// gives -8, the value the two members below use as well.
double CAutQoSchPoint::rGetDist(std::int32_t nIndex) {
    if (nIndex == 0) return m_Point.Dist1;
    if (nIndex == 1) return m_Point.Dist2;
    return -8.0;
}

// Two failures are kept apart: -8 for a bad index and -7 for a valid index whose element has no
// database.
std::int32_t CAutQoSchPoint::rGetDtbNo(std::int32_t nIndex) {
    if (nIndex != 0 && nIndex != 1) return -8;
    const ::SchElem hit = SchPointGetElem(m_Point, nIndex);
    return hit.pDtb ? hit.pDtb->GetDtbNo() : -7;
}

std::int32_t CAutQoSchPoint::rGetElemNo(std::int32_t nIndex) {
    if (nIndex == 0) return m_Point.ElemNo1;
    if (nIndex == 1) return m_Point.ElemNo2;
    return -8;
}
