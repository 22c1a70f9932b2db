/*
 * Holds a cross section as two lists of points, left and right of the centre line, with a ground
 * height and an offset for the centre. Items are owned by their array and the arrays by the cross
 * data; each level is handed its parent as notifier, along with a shared event subject. Single
 * edits change the data first and then send a numbered event, whereas the bulk fills and DeleteAll
 * send no array event of their own. Copies are deep and are tied to the new owner.
 */
#include "cad/convkernel/road/zucv_cross_data.h"

#include <cmath>

#include "cad/convkernel/base/slope_math.h"
#include <utility>

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"

namespace {

double NumberOf(const char* text) { return CQoNumString(text).GetDouble(); }

// Millimetres as metres with three decimals.
CString ThreeDecimalMetres(double millimetres) {
    CString out;
    CZuCvCadUtils::GetZuCvDlgDtoStr(millimetres, 3, 1, 3, 2, out, 0, 0);
    return out;
}

}  // namespace

// ---- Item array ----

CZuCvCrossItemArray::CZuCvCrossItemArray(CMVCEventSubject* subject, CMVCEventSubjectNotifier* crossData)
    : CMVCEventChild(subject, crossData) {}

CZuCvCrossItemArray::CZuCvCrossItemArray(const CZuCvCrossItemArray& other, CMVCEventSubject* subject,
                                         CMVCEventSubjectNotifier* crossData)
    : CMVCEventChild(subject, crossData) {
    for (const CZuCvCrossItem* source : other.m_items) {
        // The new item gets this array as its parent; the assignment then brings over the content
        // of the source item.
        CZuCvCrossItem* item = new CZuCvCrossItem(subject, this);
        *item = *source;
        m_items.push_back(item);
    }
}

CZuCvCrossItemArray& CZuCvCrossItemArray::operator=(const CZuCvCrossItemArray& other) {
    // Without this check DeleteAll would destroy the items that are about to be copied.
    if (this == &other) return *this;
    DeleteAll();
    // Add sends its event while the item is still blank; the content follows afterwards.
    for (const CZuCvCrossItem* source : other.m_items) *GetAt(Add()) = *source;
    return *this;
}

CZuCvCrossItemArray::~CZuCvCrossItemArray() { DeleteAll(); }

CZuCvCrossItem* CZuCvCrossItemArray::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index] : nullptr;
}

// An item that is not found gives GetCount(), not -1, so callers have to compare with the count.
int CZuCvCrossItemArray::GetIndex(const CZuCvCrossItem* item) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_items[i] == item) return i;
    }
    return GetCount();
}

CZuCvCrossData* CZuCvCrossItemArray::GetCrossData() const {
    // The cast relies on the parent being a CZuCvCrossData, as it is for the arrays that class
    // creates. A null parent stays null.
    return static_cast<CZuCvCrossData*>(GetParentNotifier());
}

CZuCvCrossItem* CZuCvCrossItemArray::NewItem(const DPoint3D* point, const DPoint3D* centre) {
    CZuCvCrossItem* item = new CZuCvCrossItem(GetEventSubject(), this);
    // A point that equals the centre, or a missing one, leaves the item blank. The item is not in
    // the list yet; the caller puts it there.
    if (point != nullptr && centre != nullptr && !(CZuCvDtPoint3D(*point) == *centre)) {
        item->GetCLDistance()->SetValueStr(ThreeDecimalMetres(CZuCvDtPoint3D(*point).GetDistanceH(centre)));
        item->GetGroundHeight()->SetValueStr(ThreeDecimalMetres(point->z));
    }
    return item;
}

int CZuCvCrossItemArray::Add() {
    m_items.push_back(new CZuCvCrossItem(GetEventSubject(), this));
    const int index = GetCount() - 1;
    NotifyEvent(0, index);
    return index;
}

int CZuCvCrossItemArray::Add(const DPoint3D& point, const DPoint3D& centre) {
    m_items.push_back(NewItem(&point, &centre));
    return GetCount() - 1;
}

void CZuCvCrossItemArray::Insert(int index) {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount()) return;
    m_items.insert(m_items.begin() + index, new CZuCvCrossItem(GetEventSubject(), this));
    NotifyEvent(1, index);
}

void CZuCvCrossItemArray::Insert(int index, const DPoint3D& point, const DPoint3D& centre) {
    if (index < 0 || index > GetCount()) return;
    CZuCvCrossItem* item = NewItem(&point, &centre);
    m_items.insert(m_items.begin() + index, item);
}

void CZuCvCrossItemArray::Delete(int index) {
    if (index < 0 || index >= GetCount()) return;
    delete m_items[index];
    m_items.erase(m_items.begin() + index);
    // Sent after the removal, so the index tells where the item was, and that place may now hold
    // its successor.
    NotifyEvent(2, index);
}

void CZuCvCrossItemArray::DeleteAll() {
    for (CZuCvCrossItem* item : m_items) delete item;
    m_items.clear();
}

void CZuCvCrossItemArray::SetValue(const CZuXmlNode& node) {
    CZuCvCrossItem* item = new CZuCvCrossItem(GetEventSubject(), this);
    // Each call appends one item, which is already in the list while it is being filled.
    m_items.push_back(item);
    item->SetValue(node);
}

void CZuCvCrossItemArray::SetValue(const CDPointArray& points) {
    // Point 0 gets no item, so four points add three items. Items already in the list stay.
    for (int i = 1; i < points.GetCount(); ++i) {
        CZuCvCrossItem* item = new CZuCvCrossItem(GetEventSubject(), this);
        m_items.push_back(item);
        const DPoint p = points.GetAt(i);
        item->GetCLDistance()->SetValue(p.x);
        item->GetGroundHeight()->SetValue(p.y);
    }
}

// Splits the stretch before the item at index by a new point at the given length. The index must
// lie between 0 and GetCount(), because the new item is fetched by it right after Insert. A 0 can
// also come after the item was inserted: at the end of the list there is no following point to
// adjust.
int CZuCvCrossItemArray::DoInsertLength(int index, double length) {
    const CZuCvCrossData* data = GetCrossData();
    if (data == nullptr) return 0;
    const CZuCvCrossItem* prev = index > 0 ? GetAt(index - 1) : nullptr;
    CZuCvCrossItem* next = index < GetCount() ? GetAt(index) : nullptr;
    // The height starts from the previous point, or for the first item from the ground height at
    // the centre; with neither it starts from 0.
    double base = 0.0;
    if (prev != nullptr) {
        base = ZuCvCalcNumber(prev->GetGroundHeight()).value_or(0.0);
    } else if (!std::isnan(data->GetGLHeightValue())) {
        base = data->GetGLHeightValue();
    }
    // Worked out before the insertion, while next still directly follows prev. The slope is in per
    // cent: base 10, slope 2 and length 5 give 10 + 2 / 100 * 5 = 10.1. At the end of the list the
    // slope of the last point is continued. If next has no input, the height stays unset.
    std::optional<double> height;
    if (next != nullptr) {
        if (next->IsInputData()) height = base + ZuCvCalcNumber(next->GetSlopeCross()).value_or(0.0) / 100.0 * length;
    } else if (prev != nullptr) {
        height = base + ZuCvCalcNumber(prev->GetSlopeCross()).value_or(0.0) / 100.0 * length;
    }
    // The list stores pointers, so prev and next stay valid although the vector may move its
    // storage.
    Insert(index);
    CZuCvCrossItem* added = GetAt(index);
    bool ok = added->GetHorizonDistance()->SetValue(length) != 0;
    // SetValue stands before ok so that the height is entered even if the distance was refused.
    if (height) ok = added->GetGroundHeight()->SetValue(*height) != 0 && ok;
    if (next == nullptr || !ok) return 0;
    // The following point keeps its position.
    if (next->GetHorizonDistance()->IsInput()) {
        // With 10 entered and a length of 4, the next point keeps 6. If the slanted distance was
        // entered instead, the new item's own slanted distance is taken off.
        const double h = ZuCvCalcNumber(next->GetHorizonDistance()).value_or(0.0);
        next->GetHorizonDistance()->SetValue(h - length);
    } else if (next->GetAngleDistance()->IsInput()) {
        const double s = ZuCvCalcNumber(next->GetAngleDistance()).value_or(0.0);
        next->GetAngleDistance()->SetValue(s - ZuCvCalcNumber(added->GetAngleDistance()).value_or(0.0));
    }
    // The height difference is shortened independently of the distances: 30 entered and 12 used up
    // by the new item leave 18.
    if (next->GetUpDownDifference()->IsInput()) {
        const double v = ZuCvCalcNumber(next->GetUpDownDifference()).value_or(0.0);
        next->GetUpDownDifference()->SetValue(v - ZuCvCalcNumber(added->GetUpDownDifference()).value_or(0.0));
    }
    return 1;
}

// ---- Cross data ----

CZuCvCrossData::CZuCvCrossData(CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject),
      m_pEventSubject(subject),
      m_pLeft(new CZuCvCrossItemArray(subject, this)),
      m_pRight(new CZuCvCrossItemArray(subject, this)),
      m_dGLHeight(GetQNaN()),
      m_sCLOffset(3, 3, 0) {}

// The copy reports to the subject passed in, not to that of the source, and gets arrays and items
// of its own.
CZuCvCrossData::CZuCvCrossData(const CZuCvCrossData& other, CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject),
      m_pEventSubject(subject),
      m_pLeft(new CZuCvCrossItemArray(*other.m_pLeft, subject, this)),
      m_pRight(new CZuCvCrossItemArray(*other.m_pRight, subject, this)),
      m_dGLHeight(other.m_dGLHeight),
      m_sCLOffset(other.m_sCLOffset) {}

CZuCvCrossData& CZuCvCrossData::operator=(const CZuCvCrossData& other) {
    if (this == &other) return *this;
    // Height and offset go first, because assigning the arrays sends events on the way. The event
    // subject is not changed.
    m_dGLHeight = other.m_dGLHeight;
    m_sCLOffset = other.m_sCLOffset;
    *m_pLeft = *other.m_pLeft;
    *m_pRight = *other.m_pRight;
    return *this;
}

CZuCvCrossData::~CZuCvCrossData() {
    delete m_pLeft;
    delete m_pRight;
}

CString CZuCvCrossData::GetGLHeight(int maximum, int minimum) const {
    // NaN means that no height is set and shows as empty text, which keeps it apart from a height
    // of 0.
    if (std::isnan(m_dGLHeight)) return CString();
    // A negative count of decimals asks for the one from the settings, separately for each: (-1,
    // 2) takes the maximum from there and keeps the minimum 2.
    if (maximum < 0 || minimum < 0) {
        int formatMaximum = 3;
        int formatMinimum = 3;
        GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_XSection, formatMaximum, formatMinimum);
        if (maximum < 0) maximum = formatMaximum;
        if (minimum < 0) minimum = formatMinimum;
    }
    CString out;
    CZuCvCadUtils::GetZuCvDlgDtoStr(m_dGLHeight, maximum, 1, minimum, 0, out, 0, 0);
    return out;
}

void CZuCvCrossData::SetGLHeight(const char* number) {
    const CString text(number != nullptr ? number : "");
    // Null and empty text both clear the height, while "0" sets a real height of 0.
    m_dGLHeight = text.IsEmpty() ? GetQNaN() : NumberOf(text);
    OnZuCvSubjectEvent(5, 0);
}

void CZuCvCrossData::SetCLOffset(const char* number) {
    const CString text(number != nullptr ? number : "");
    // Rebuilt with the same format as in the constructor, so null or empty text leaves a fresh
    // value and not the previous offset.
    m_sCLOffset = CQoNumString(3, 3, 0);
    if (!text.IsEmpty()) m_sCLOffset.SetNum(NumberOf(text));
    OnZuCvSubjectEvent(6, 0);
}

void CZuCvCrossData::Mirr() {
    // Just the pointers change places; the items are not copied and their parents stay right. A
    // pointer to one of the arrays obtained earlier now belongs to the other side.
    std::swap(m_pLeft, m_pRight);
    OnZuCvSubjectEvent(4, 0);
}
