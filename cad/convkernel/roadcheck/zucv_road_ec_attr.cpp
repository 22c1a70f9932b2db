/*
 * Files road attribute records into four lists by data type and finds them again. Adding, stepping
 * and searching all go through GetData, so they agree on the list a type belongs to, and a record
 * can only be found under the type it was filed with. Pointers handed out by FindAttr, GetNext and
 * GetAt stay valid until RemoveAll, which the destructor also runs.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"

#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

CObList* CZuCvRoadECAttrList::GetData(int type) {
    return &m_Lists[ListIndex(type)];
}

const CObList* CZuCvRoadECAttrList::GetData(int type) const {
    return &m_Lists[ListIndex(type)];
}

POSITION CZuCvRoadECAttrList::AddData(int dtbNo, int layNo, int elemNo, const RoadAttrData& data, const char* id) {
    auto* rec = new CZuCvRoadECAttr;
    rec->SetElemNo(elemNo);
    rec->SetDtbNo(dtbNo);
    rec->SetLayNo(layNo);
    rec->SetAttr(data);
    rec->SetId(id);
    rec->SetTypeForElemName(data.DataType);
    // The inferred name changes only the record's type for the figure name; the list below is
    // still chosen by data.DataType. If Read returns a negative result or the element has no road
    // figure name, the type set above stays.
    if (data.NameIndex == ROAD_ELEM_NONE && data.Fig != nullptr && data.Fig->GetDtbCtrl() != nullptr) {
        CQoDtbRecord element;
        if (data.Fig->GetDtbCtrl()->Read(dtbNo, static_cast<std::uint32_t>(elemNo), &element) >= 0) {
            const int name = CZuCvSxfAttrRoad().GetRoadFigureName(&element);
            if (name != ROAD_ELEM_NONE) rec->SetTypeForElemName(GetRoadElemNameDataType(name));
        }
    }
    return GetData(data.DataType)->AddTail(rec);
}

CZuCvRoadECAttr* CZuCvRoadECAttrList::GetNext(int type, POSITION& position) const {
    return static_cast<CZuCvRoadECAttr*>(GetData(type)->GetNext(position));
}

CZuCvRoadECAttr* CZuCvRoadECAttrList::GetAt(int type, POSITION position) const {
    return static_cast<CZuCvRoadECAttr*>(GetData(type)->GetAt(position));
}

CZuCvRoadECAttr* CZuCvRoadECAttrList::FindAttr(int type, int dtbNo, int elemNo) const {
    for (POSITION p = GetHeadPosition(type); p != nullptr;) {
        CZuCvRoadECAttr* rec = GetNext(type, p);
        if (rec->GetDtbNo() == dtbNo && rec->GetElemNo() == elemNo) return rec;
    }
    return nullptr;
}

void CZuCvRoadECAttrList::RemoveAll() {
    for (CObList& list : m_Lists) {
        // GetNext moves p on before the record is deleted. The list is left holding dead pointers
        // until RemoveAll drops them.
        for (POSITION p = list.GetHeadPosition(); p != nullptr;) delete list.GetNext(p);
        list.RemoveAll();
    }
}
