// Road cross sections from SIMA survey records and their import into a route, a cross
// section as 3D points, and the splitting of an item's horizontal distance into equal
// lengths.
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/road/zucv_cross_item.h"
#include "cad/convkernel/road/zucv_rosen_event_manager.h"
#include "cad/convkernel/road/zucv_xsections.h"
#include "cad/convkernel/terrain/zucv_sima_oud.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/num_string.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_sink.h"

#include <cmath>

// Points left of the centre (negative distances) go to the front of the left side, so
// that points ordered by distance give the left items nearest first.
int CZuCvCrossData::LoadSimaData(const CZuCvSimaOud& record) {
    // A record without points still gives 1 when its height was entered.
    int result = record.IsHeightInputed() ? 1 : 0;
    // The sides are built in a local object and assigned at the end, so they replace what this
    // cross section held before and are not added to it.
    CZuCvCrossData work;
    for (int i = 0; i < record.GetCount(); ++i) {
        const CZuCvSimOudPoint* p = record.GetAt(i);
        CZuCvCrossItem* item;
        // Distances -8, -5, 2 in this order: -8 goes to the left front, then -5 before it, so the
        // left side reads 5, 8 and the right side 2. A distance that does not count as negative,
        // the centre included, goes right.
        if (ZEROSM(p->GetPntDist())) {
            work.GetLeftCrossData()->Insert(0);
            item = work.GetLeftCrossData()->GetAt(0);
        } else {
            item = work.GetRightCrossData()->GetAt(work.GetRightCrossData()->Add());
        }
        item->GetCLDistance()->SetValueStr(p->GetStrABSDist());
        item->GetGroundHeight()->SetValueStr(p->GetStrHeight());
        result = 1;
    }
    *this = work;
    return result;
}

// With repeat set, an item of 10 and a length of 3 give insertions of 3, 3, 3, each at the next
// index. A length of -3 counts from the other end: 7, 4, 1 are inserted, all at the same index.
// Without repeat only the first is done.
int CZuCvCrossItemArray::InsertLength(int index, double length, int repeat) {
    if (index < 0 || index >= GetCount() || ZERO(length)) return 0;
    const CZuCvCrossItem* item = GetAt(index);
    if (!item->IsInputData()) return 0;
    CString text;
    item->GetHorizonDistance()->GetValue(text);
    const double current = CQoNumString(text).GetDouble();
    // Signs are dropped for the arithmetic. An item no longer than the length leaves no rest, so
    // nothing is inserted; an item of 9 cut by 3 stops after two insertions, without a piece of
    // length zero.
    double rest = std::fabs(current) - std::fabs(length);
    double piece = std::fabs(current);
    int added = 0;
    while (ZEROGR(rest)) {
        double v = ZEROGR(length) ? length : length + piece;
        v = std::fabs(v);
        // The inserted value takes the sign of the item's own distance, whatever the sign of
        // length.
        if (ZEROSM(current)) v = -v;
        if (DoInsertLength(index, v)) {
            ++added;
        } else {
            DebugAssert(0, "CZuCvCrossItemArray::InsertLength()でDoInsertLengthに失敗");
        }
        piece = rest;
        if (length > 0.0) ++index;
        if (repeat == 0) break;
        rest = piece - std::fabs(length);
    }
    NotifyEvent(3, 0);
    return added;
}

namespace {

// The items' points along the direction until the first item without one.
void CollectSide(const CZuCvCrossItemArray& side, const CDtLine& direction, CZuCvDtPoint3DArray& out) {
    for (int i = 0; i < side.GetCount(); ++i) {
        CZuCvDtPoint3D p;
        if (side.GetAt(i)->GetValue(direction, p) == 0) break;
        out.Add(p);
    }
}

}  // namespace

int CZuCvCrossDataArray::GetXYZArray(const std::uint32_t& id, const CDtLine& axis, CZuCvDtPoint3DArray& out) const {
    const CZuCvCrossData* data = GetCrossData(id);
    if (data == nullptr) return 0;
    const CZuCvCrossItemArray& left = *data->GetLeftCrossData();
    const CZuCvCrossItemArray& right = *data->GetRightCrossData();
    if (left.GetCount() == 0 && right.GetCount() == 0) return 0;
    // Until here a failure leaves out untouched; from here on it holds the new section or nothing.
    out.RemoveAll();
    CDtLine direction(axis);
    const DPoint start = axis.Start;
    direction.Rote(&start, 90.0);
    CZuCvDtPoint3DArray points;
    CollectSide(left, direction, points);
    // The left side was collected from the centre outwards. Reversed, the list runs from the far
    // left over the centre to the far right.
    points.Reverse();
    points.Add(DPoint3D{start.x, start.y, CQoNumString(data->GetGLHeight(-1, -1)).GetDouble() * 1000.0});
    // The direction is already turned by 90 degrees, so another 180 points it to the opposite
    // side.
    direction.Rote(&start, 180.0);
    CollectSide(right, direction, points);
    // The centre point alone is not a section: out stays empty and the result is 0.
    if (points.GetCount() > 1) out = points;
    return out.GetCount() > 0 ? 1 : 0;
}

// The user is asked once per import: the caller keeps answer between records, and any value but 0
// is reused, a refusal too. Records without points never bring up the question.
int CZuCvRosenEventManager::IsAppendCrossData(const CZuCvSimaOud& record, int& answer, const char* setName) {
    if (record.GetCount() == 0) return 0;
    if (answer == 0) {
        CString text;
        text.Format("横断データが存在します。\n「%s」にデータを取り込みますか？", setName != nullptr ? setName : "");
        answer = ZuMessageBox(text, platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION, 0);
    }
    return answer == platform::ui::kResultYes ? 1 : 0;
}

void CZuCvRosenEventManager::ImportSIMA(const std::vector<CZuCvSimaOud*>& records) {
    CZuCvXSections sets;
    sets.LoadActivePath();
    if (sets.GetCount() == 0) sets.Add("新規横断");
    int answer = 0;  // not asked yet
    int target = GetImportXSectionIndex();
    if (target >= sets.GetCount()) target = 0;
    CZuCvCrossDataArray* set = sets.GetAt(target);
    for (const CZuCvSimaOud* record : records) {
        if (record == nullptr) continue;
        CQoNumString distance(8, 8, 0);
        distance.SetNum(record->GetDist());
        // The station goes into the route even when the record has no points or the user declines
        // the cross sections.
        const std::uint32_t hash = m_RosenData.AutoInsert(record->GetSokName(), distance);
        if (record->GetCount() > 0 && IsAppendCrossData(*record, answer, set->GetCrossName())) {
            CZuCvCrossData* data = set->Add(hash);
            if (data != nullptr) data->LoadSimaData(*record);
        }
    }
    // The sets are a local copy, so the imported sections last only through this save, which a
    // refusal skips.
    if (answer == platform::ui::kResultYes) sets.SaveXML(GetActivePath());
    if (m_nActiveIndex == -1) m_nActiveIndex = 0;
    OnZuCvSubjectEvent(9, 0);
}
