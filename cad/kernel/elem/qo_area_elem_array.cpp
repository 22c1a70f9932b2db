#include "cad/kernel/elem/qo_area_elem_array.h"

#include "cad/kernel/elem/dt_elem_set.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/mfc_string.h"

VT_IMPLEMENT_DYNCREATE(CQoAreaElemArray, CQoElemArray)

namespace {

constexpr const char* kArchiveTag = "@QoAreaElemArray@";
constexpr std::uint32_t kArchiveVersion = 1;

}  // namespace

CQoAreaElemArray& CQoAreaElemArray::operator=(const CQoAreaElemArray& o) {
    if (this == &o) return *this;
    CQoElemArray::operator=(o);
    m_nVisible = o.m_nVisible;
    m_nValue[0] = o.m_nValue[0];
    m_nValue[1] = o.m_nValue[1];
    if (o.m_pCloseLine != nullptr) m_pCloseLine = std::make_unique<CDtLine>(*o.m_pCloseLine);
    else m_pCloseLine.reset();
    return *this;
}

int CQoAreaElemArray::EndArea() {
    m_pCloseLine.reset();
    if (GetCount() == 0) return 0;
    ResetInfo(7);
    if (CheckClose(1)) return 1;
    bool haveStart = false;
    DPoint first{}, last{};
    CQoElem e;
    for (int i = 0; i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr)) continue;
        // Points, rectangles and full circles have no tips to join.
        const int kind = e.GetType();
        if (!IsDtElemCurve(kind)) continue;
        DPoint s, t;
        if (!e.GetTipPoint(&s, &t)) continue;
        if (!haveStart) first = s;
        haveStart = true;
        last = t;
    }
    if (haveStart && !CDtPoint::Compare(&first, &last))
        m_pCloseLine = std::make_unique<CDtLine>(DtLine{last, first});
    return 1;
}

void CQoAreaElemArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kArchiveTag;
        ar << kArchiveVersion;
        ar << static_cast<std::uint32_t>(m_nVisible);
        ar << m_nValue[0] << m_nValue[1];
        CQoElemArray::Serialize(ar);
        return;
    }
    const char* name = GetRuntimeClass()->m_lpszClassName;
    qo_table_archive::ExpectTag(ar, kArchiveTag, name);
    qo_table_archive::ExpectVersion(ar, kArchiveVersion, kArchiveVersion, name);
    std::uint32_t visible = 0, value[2] = {0, 0};
    ar >> visible >> value[0] >> value[1];
    m_pCloseLine.reset();
    CQoElemArray::Serialize(ar);
    m_nVisible = static_cast<std::int32_t>(visible);
    m_nValue[0] = value[0];
    m_nValue[1] = value[1];
    ResetInfo(7);
    CheckClose(1);
}
