/*
 * Keeps the findings of the road check, passes their questions on to the checkers and writes them
 * out as CSV. An item joins a checker with, for an element, its attribute; title, text and
 * amendment all come from that checker. The lists own their items and delete them in RemoveAll.
 * Findings of one element must stand next to each other, because FindTailPos stops at the end of a
 * run and GetCSV groups by comparing with the item before; CheckList tests that order.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_error.h"

#include <set>
#include <utility>

#include "cad/convkernel/base/csv_list.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "platform/mfc/array.h"

// The runtime classes are what IsKindOf works with, both when an item chooses its amendment
// overload and when FindPos searches by checker class.
VT_IMPLEMENT_DYNAMIC(CZuCvRoadECErrorInfo, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvRoadECElemCustomCheckerItem, CZuCvRoadECErrorInfo)

namespace {

constexpr unsigned kMbIconInformation = 0x40;

// One row of the fields, followed by the item's sub-data strings when one is given.
void AddRow(CZuCvCSVList& csv, std::initializer_list<CString> fields, const CZuCvRoadECErrorItem* sub = nullptr) {
    CStringArray row;
    for (const CString& f : fields) row.Add(f);
    if (sub != nullptr) {
        for (POSITION s = sub->GetHeadPositionSubData(); s != nullptr;) row.Add(sub->GetNextSubData(s));
    }
    csv.AddRow(&row);
}

}  // namespace

// ---- error information --------------------------------------------------------------

int CZuCvRoadECErrorInfo::IsRoadAttr(std::uint64_t flags) {
    // Both low bits must be clear. Flags of 0x40 still count as a road attribute here but fail
    // IsRoadElemName, which also wants that bit clear.
    return (flags & 0x3) == 0 ? 1 : 0;
}

int CZuCvRoadECErrorInfo::IsRoadElemName(std::uint64_t flags) {
    return IsRoadAttr(flags) && (flags & 0x40) == 0 ? 1 : 0;
}

// Tells whether a text is a number with exactly the given count of decimals. "-12.50" with 2 loses
// its sign, has two characters after the point, and goes to IsNumberStr as "1250". "12.5" fails on
// the count, "12" for want of a point, and ".50" because a digit must come first.
int CZuCvRoadECErrorInfo::IsSyousuuKeta(const char* value, int decimals) {
    if (decimals < 0) decimals = 0;
    CString s(value ? value : "");
    s.Trim(' ');
    if (!s.IsEmpty() && (s[0] == '+' || s[0] == '-')) s = s.Mid(1);
    if (!s.IsEmpty() && s[0] == '.') return 0;
    const int dot = s.Find('.');
    if (dot < 0 && decimals > 0) return 0;
    if (dot >= 0 && s.GetLength() - dot - 1 != decimals) return 0;
    if (dot >= 0) s = s.Left(dot) + s.Mid(dot + 1);
    return IsNumberStr(s.GetString(), "") ? 1 : 0;
}

CString CZuCvRoadECErrorInfo::GetKubunStr(int kubun) {
    if (kubun == ROAD_KUBUN_QUESTION) return "確認";
    if (kubun == ROAD_KUBUN_ERROR) return "エラー";
    return "";
}

// ---- item ---------------------------------------------------------------------------

ErrorItemPlam CZuCvRoadECErrorItem::Plam() const {
    // Without an attribute the name index and type keep the defaults of ErrorItemPlam; only the
    // data kind is always set.
    ErrorItemPlam p;
    if (m_pAttr) {
        p.NameIndex = m_pAttr->GetAttr()->NameIndex;
        p.TypeForElemName = m_pAttr->GetTypeForElemName();
    }
    p.DataKind = m_nDataType;
    return p;
}

CString CZuCvRoadECErrorItem::GetTitle() const {
    return m_pErrorInfo ? m_pErrorInfo->GetTitle(Plam()) : CString();
}

CString CZuCvRoadECErrorItem::GetTextInfo() const {
    return m_pErrorInfo ? m_pErrorInfo->GetTextInfo(Plam()) : CString();
}

CString CZuCvRoadECErrorItem::GetKubunStr() const {
    return m_pErrorInfo ? m_pErrorInfo->GetKubunStr() : CString();
}

int CZuCvRoadECErrorItem::IsRevision() {
    // The checker is asked once and its answer kept; -1 means not asked yet. With no checker 0 is
    // returned but not kept, so one set later is still asked.
    if (m_nRevision != -1) return m_nRevision;
    if (!m_pErrorInfo) return 0;
    const int answer = m_pErrorInfo->IsKindOf(VT_RUNTIME_CLASS(CZuCvRoadECElemCustomCheckerItem))
                           ? m_pErrorInfo->IsRevision(m_pAttr)
                           : m_pErrorInfo->IsRevision();
    m_nRevision = answer ? 1 : 0;
    return m_nRevision;
}

int CZuCvRoadECErrorItem::DoRevision() {
    if (!m_pErrorInfo || !IsRevision()) return 0;
    const int done = m_pErrorInfo->IsKindOf(VT_RUNTIME_CLASS(CZuCvRoadECElemCustomCheckerItem))
                         ? m_pErrorInfo->DoRevision(m_pAttr)
                         : m_pErrorInfo->DoRevision();
    if (!done) return 0;
    // An amended item answers 0 from now on, so it cannot be amended twice. After a failure the
    // kept answer stays 1 and another attempt is possible.
    m_nRevision = 0;
    return done;
}

int CZuCvRoadECErrorItem::IsAutoRevision() {
    return m_nAuto && IsRevision() == 1 ? 1 : 0;
}

// ---- list ---------------------------------------------------------------------------

void CZuCvRoadECErrorList::RemoveAll() {
    // GetNext moves p on before the item is deleted. The base RemoveAll then drops the nodes,
    // which would otherwise hold dangling pointers.
    for (POSITION p = GetHeadPosition(); p != nullptr;) delete GetNext(p);
    CObList::RemoveAll();
}

namespace {

bool OnElement(const CZuCvRoadECErrorItem* item, int dtbNo, int elemNo) {
    const CZuCvRoadECAttr* a = item->GetAttr();
    return a != nullptr && a->GetDtbNo() == dtbNo && a->GetElemNo() == elemNo;
}

}  // namespace

// Returns the last position of the element's first run, or null if it has none. For (5,1), (5,1),
// (5,2) a search for 5 and 1 gives the second item and stops at the third.
POSITION CZuCvRoadECErrorList::FindTailPos(int dtbNo, int elemNo) const {
    POSITION last = nullptr;
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
        const POSITION here = p;
        if (OnElement(GetItem(p), dtbNo, elemNo)) {
            last = here;
        } else if (last != nullptr) {
            break;
        }
    }
    return last;
}

// A negative number matches any record or element. An item without an attribute is found only when
// both numbers are negative.
POSITION CZuCvRoadECErrorList::FindPos(const CRuntimeClass* cls, int dtbNo, int elemNo) const {
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
        // Kept because GetItem moves p on to the next node.
        const POSITION here = p;
        const CZuCvRoadECErrorItem* item = GetItem(p);
        if (item->GetErrorInfo() == nullptr || !item->GetErrorInfo()->IsKindOf(cls)) continue;
        const CZuCvRoadECAttr* a = item->GetAttr();
        if (a == nullptr) {
            if (dtbNo < 0 && elemNo < 0) return here;
            continue;
        }
        if ((dtbNo < 0 || a->GetDtbNo() == dtbNo) && (elemNo < 0 || a->GetElemNo() == elemNo)) return here;
    }
    return nullptr;
}

CZuCvRoadECErrorItem* CZuCvRoadECErrorList::FindItem(const CRuntimeClass* cls, int dtbNo, int elemNo) const {
    const POSITION p = FindPos(cls, dtbNo, elemNo);
    return p ? static_cast<CZuCvRoadECErrorItem*>(GetAt(p)) : nullptr;
}

// Walks the list comparing positions and never looks into the one given, so a position whose node
// is gone can be tested too.
bool CZuCvRoadECErrorList::Holds(POSITION position) const {
    for (POSITION p = GetHeadPosition(); p != nullptr; GetNext(p))
        if (p == position) return true;
    return false;
}

// A null position appends. On success position becomes that of the new item; if it is not in the
// list it becomes null, 0 is returned and the item is not deleted, so it stays with the caller.
int CZuCvRoadECErrorList::Insert(POSITION& position, CZuCvRoadECErrorItem* item) {
    if (position == nullptr) {
        position = AddTail(item);
        return 1;
    }
    if (!Holds(position)) {
        position = nullptr;
        return 0;
    }
    position = InsertBefore(position, item);
    return 1;
}

POSITION CZuCvRoadECErrorList::TransferAddTail(CZuCvRoadECErrorItem* item) {
    return AddTail(item);
}

POSITION CZuCvRoadECErrorList::TransferAddHead(CZuCvRoadECErrorItem* item) {
    return AddHead(item);
}

POSITION CZuCvRoadECErrorList::TransferInsertBefore(POSITION position, CZuCvRoadECErrorItem* item) {
    // Unlike Insert, this takes the item over in every case, so an unknown position means deleting
    // it; the caller must not use the item after a null result. MFC treats a null position here as
    // the head of the list, and in InsertAfter as the tail.
    if (position != nullptr && !Holds(position)) {
        delete item;
        return nullptr;
    }
    return InsertBefore(position, item);
}

POSITION CZuCvRoadECErrorList::TransferInsertAfter(POSITION position, CZuCvRoadECErrorItem* item) {
    if (position != nullptr && !Holds(position)) {
        delete item;
        return nullptr;
    }
    return InsertAfter(position, item);
}

// Returns 0, after a message, when an element's findings are split up. In (5,1), (5,2), (5,1) the
// third item starts a new run with a pair already met. An item without an attribute also ends a
// run.
int CZuCvRoadECErrorList::CheckList() const {
    std::set<std::pair<int, int>> met;
    bool inRun = false;
    std::pair<int, int> current{};
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
        const CZuCvRoadECAttr* a = GetItem(p)->GetAttr();
        if (a == nullptr) {
            inRun = false;
            continue;
        }
        const std::pair<int, int> pair{a->GetDtbNo(), a->GetElemNo()};
        if (inRun && pair == current) continue;
        if (!met.insert(pair).second) {
            ZuMessageBox("図形要素のエラーリストの並びがおかしくなっています。", kMbIconInformation, 0);
            return 0;
        }
        current = pair;
        inRun = true;
    }
    return 1;
}

// ---- error data ---------------------------------------------------------------------

POSITION CZuCvRoadECErrorData::AddFigInfoError(CZuCvRoadECErrorInfo* info) {
    auto* item = new CZuCvRoadECErrorItem;
    item->SetErrorInfo(info);
    return m_FigInfo.TransferAddTail(item);
}

// The list owns the new item from here on; the returned position is where it stands at the tail.
POSITION CZuCvRoadECErrorData::AddElemError(CZuCvRoadECErrorInfo* info, CZuCvRoadECAttr* attr, int dataKind) {
    auto* item = new CZuCvRoadECErrorItem;
    item->SetErrorInfo(info);
    item->SetAttr(attr);
    item->SetDataType(dataKind);
    return m_Elem.TransferAddTail(item);
}

void CZuCvRoadECErrorData::RemoveAll() {
    m_FigInfo.RemoveAll();
    m_Elem.RemoveAll();
}

int CZuCvRoadECErrorData::Count(int kubun) const {
    int n = 0;
    for (const CZuCvRoadECErrorList* list : {&m_FigInfo, &m_Elem}) {
        for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
            const CZuCvRoadECErrorItem* item = list->GetItem(p);
            // An item without a checker has no category and counts in neither total.
            if (item->GetErrorInfo() != nullptr && item->GetKubun() == kubun) ++n;
        }
    }
    return n;
}

int CZuCvRoadECErrorData::IsRevision() {
    for (CZuCvRoadECErrorList* list : {&m_FigInfo, &m_Elem}) {
        for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
            // Asking an item may fill its kept answer, which is why this method is not const.
            if (list->GetItem(p)->IsRevision()) return 1;
        }
    }
    return 0;
}

int CZuCvRoadECErrorData::HaveMainFormUpdateError() const {
    for (const CZuCvRoadECErrorList* list : {&m_FigInfo, &m_Elem}) {
        for (POSITION p = list->GetHeadPosition(); p != nullptr;) {
            CZuCvRoadECErrorInfo* info = list->GetItem(p)->GetErrorInfo();
            if (info != nullptr && info->IsUIUpdate()) return 1;
        }
    }
    return 0;
}

void CZuCvRoadECErrorData::GetCSV(CZuCvCSVList& csv) const {
    const int errors = GetErrorCount();
    const int questions = GetQuestionCount();
    if (errors == 0 && questions == 0) {
        AddRow(csv, {"エラー、確認の項目がありませんでした。"});
        return;
    }
    CString counts;
    counts.Format("エラー数:%d  確認数:%d", errors, questions);
    AddRow(csv, {counts});

    bool first = true;
    for (POSITION p = m_FigInfo.GetHeadPosition(); p != nullptr;) {
        const CZuCvRoadECErrorItem* item = m_FigInfo.GetItem(p);
        // Only the first row carries the section heading; the item's sub-data follow in further
        // columns.
        AddRow(csv, {first ? CString("図面情報") : CString(), item->GetKubunStr(), item->GetTitle()}, item);
        first = false;
    }

    static const char* const kTypeNames[] = {"点データ", "線データ", "面データ"};
    CZuCvCSVList heldBack;
    const CZuCvRoadECAttr* previous = nullptr;
    bool previousHeldBack = false;
    int shownType = -2;  // none shown yet
    first = true;
    for (POSITION p = m_Elem.GetHeadPosition(); p != nullptr;) {
        const CZuCvRoadECErrorItem* item = m_Elem.GetItem(p);
        const CZuCvRoadECAttr* a = item->GetAttr();
        // Same record and element number as the item before means a further finding of that
        // element.
        if (a != nullptr && previous != nullptr && a->GetDtbNo() == previous->GetDtbNo() &&
            a->GetElemNo() == previous->GetElemNo()) {
            // The further findings of an element stay under its own row, also where that
            // row is held back to the end.
            AddRow(previousHeldBack ? heldBack : csv, {"", item->GetKubunStr(), "", "", item->GetTitle()});
            continue;
        }
        previous = a;
        const CString id = a != nullptr && !a->GetId().IsEmpty() ? CString("_") + a->GetId() : CString();
        const int nameIndex = a != nullptr ? a->GetAttr()->NameIndex : ROAD_ELEM_NONE;
        // Elements without a usable name are gathered in heldBack and come after all named ones.
        // An item without an attribute lands here too, so a is not null below.
        previousHeldBack = nameIndex == ROAD_ELEM_NONE;
        if (previousHeldBack) {
            AddRow(heldBack, {"不明", item->GetKubunStr(), CString("不明な図形名称") + id, item->GetTitle()});
            // Forces the next named element to show its data type again, even if it is the same as
            // before the unnamed one.
            shownType = -2;
            continue;
        }
        int type = a->GetAttr()->DataType;
        // A data type outside 0 to 2 is listed as area data, which also keeps the index inside
        // kTypeNames.
        if (type < 0 || type > 2) type = 2;
        // The type name appears only where it changes: three line elements in a row show 線データ
        // once.
        const CString typeText = type != shownType ? CString(kTypeNames[type]) : CString();
        shownType = type;
        AddRow(csv, {first ? CString("図形要素") : CString(), item->GetKubunStr(), typeText,
                     GetGlobalRoadStrCls()->GetRoadElemNameArray(nameIndex) + id, item->GetTitle()});
        first = false;
    }
    // The held back rows are copied in the order they were met, each with its further findings
    // below it.
    for (int r = 0; r < heldBack.GetRowCount(); ++r) {
        CStringArray row;
        heldBack.GetRowStrings(r, &row);
        csv.AddRow(&row);
    }
}
