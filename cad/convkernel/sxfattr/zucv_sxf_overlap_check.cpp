/*
 * Finds the duplicates among element snapshots that have been sorted into cells. The caller scales
 * the reference point with GetScaledKey, rounds it, and files the snapshot under the code from
 * GetOverlapCheckerKey. DoCheck then compares each element with the rest of its cell and, near a
 * rounding border, with up to three neighbour cells. A matched copy is erased from its cell at
 * once, so it can't open a second group. The cells must therefore all be filled before the first
 * DoCheck, and filled anew for another check.
 */
#include "cad/convkernel/sxfattr/zucv_sxf_overlap_check.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/util/num_string.h"

// Add copies just the pointer to the element array, so the list owns the array from then on and
// frees it here. Pointers taken from a group are dead after this call.
void COverlapResultArray::RemoveAll() {
    for (OverlapResultParam& group : m_groups) {
        delete group.paryElemNos;
        group.paryElemNos = nullptr;
    }
    m_groups.clear();
}

CZuCvSXFOverlapCheck* CZuCvSXFOverlapCheckList::Find(std::int64_t code) const {
    const auto it = m_byCode.find(code);
    return it != m_byCode.end() ? it->second : nullptr;
}

// The raw pointer is taken first because the move empties `cell`. It stays valid while the vector
// grows, since the vector moves the owners and not the cells. A second cell under the same code
// would hide the first from Find, so callers look the code up beforehand.
CZuCvSXFOverlapCheck* CZuCvSXFOverlapCheckList::Add(std::int64_t code, std::unique_ptr<CZuCvSXFOverlapCheck> cell) {
    CZuCvSXFOverlapCheck* raw = cell.get();
    m_cells.push_back(std::move(cell));
    m_byCode[code] = raw;
    return raw;
}

// The point is copied bytewise because the packed record gives no alignment for doubles. Types
// without a reference point all get (0, 0), so those of one database, layer, parent and type share
// a single cell.
DPoint CZuCvSXFOverlapCheck::GetOverlapFilterKey(int dataType, const DataArea& data) {
    DPoint p{0, 0};
    switch (dataType) {
    case 1:
        std::memcpy(&p, &data.Point.Point, sizeof p);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        // The first coordinate pair after the line attributes, whatever the kind.
        std::memcpy(&p, &data.Line.Line, sizeof p);
        break;
    case 7:
        std::memcpy(&p, &data.Char.Base, sizeof p);
        break;
    default:
        break;
    }
    return p;
}

std::int64_t CZuCvSXFOverlapCheck::GetOverlapCheckerKey(int dtbNo, int layNo, int fatherNo, int dataType, double x,
                                                        double y) {
    char text[160];
    // The colons keep the numbers apart: without them, layer 1 under parent 12 and layer 11 under
    // parent 2 would give the same text.
    std::snprintf(text, sizeof text, "%d:%d:%d:%d:%.0f:%.0f", dtbNo, layNo, fatherNo, dataType, x, y);
    return GetZuCvHash64(text, 0);
}

// Both the filling of the cells and DoCheck must use this point, or the neighbour lookups would
// miss. At zoom 0.5, x = 21 becomes 10.5 and lies on a border. The snapshot itself stays unscaled.
DPoint CZuCvSXFOverlapCheck::GetScaledKey(CZuCvFig* fig, const OverlapParam& element) {
    DPoint p = GetOverlapFilterKey(element.nDataType, element.Data);
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    CQoDtb* dtb = ctrl != nullptr ? ctrl->GetPtr(element.nDtbNo) : nullptr;
    if (dtb != nullptr) {
        ArrangeParam param{};
        dtb->GetArrangeParam(&param);
        p.x *= param.Zoom.x;
        p.y *= param.Zoom.y;
    }
    return p;
}

// Rounding parts 10.4999999 and 10.5000001 into cells 10 and 11 although they nearly coincide;
// this test picks out such values. Taking the absolute fraction makes it work below zero too:
// -3.495 gives 0.495.
int CZuCvSXFOverlapCheck::IsLimitArea(double value) {
    const double fraction = std::fabs(value - std::trunc(value));
    return fraction >= 0.49 && fraction <= 0.51 ? 1 : 0;
}

// Works on |v| and restores the sign at the end. 10.4999999 rounds down to its floor 10, so the
// neighbour is 11; 10.5000001 rounds up to 11, so it is 10.
double CZuCvSXFOverlapCheck::GetNeighborValue(double value) {
    const double a = std::fabs(value);
    const double r = CQoNumString::DoubleRounds(a, 0);
    const double f = std::floor(a);
    double result = ZERO(r - f) ? f + 1 : f;
    // Zero is left unsigned, because "%.0f" prints a negative zero as "-0" and the cell code would
    // differ. For example, -0.505 has the neighbour 0.
    if (value < 0 && result != 0) result = -result;
    return result;
}

// Adds the copies of `element` found in this cell to the group and erases them here. Going
// backwards keeps the remaining indices valid after an erase. In its own cell the search ends at
// the element itself, which adds its own number and fills in the group's head; in a neighbour cell
// it runs through to the start.
int CZuCvSXFOverlapCheck::DoCheckSub(OverlapParam element, OverlapResultParam* group) {
    for (int i = static_cast<int>(m_aryParams.size()) - 1; i >= 0; --i) {
        OverlapParam& other = m_aryParams[static_cast<std::size_t>(i)];
        if (other.nElemNo == element.nElemNo) {
            group->nDtbNo = element.nDtbNo;
            group->nLayNo = element.RecHead.LayNo;
            group->nFatherNo = static_cast<int>(element.RecHead.Link.Father);
            group->nDataType = element.nDataType;
            group->paryElemNos->push_back(static_cast<unsigned int>(element.nElemNo));
            break;
        }
        if (m_pItem != nullptr && m_pItem->IsOverlap(m_pFig, &element, &other) != 0) {
            group->paryElemNos->push_back(static_cast<unsigned int>(other.nElemNo));
            m_aryParams.erase(m_aryParams.begin() + i);
        }
    }
    // The element's own number is already in the group after the first call, so a second entry
    // means a real copy.
    return group->paryElemNos->size() > 1 ? 1 : 0;
}

// The neighbour cells are keyed like the element's own cell, by the walk's parent: the
// record's own parent link differs below contour and SXF-attribute nodes, and keying by
// it would miss the neighbour there.
CZuCvSXFOverlapCheck* CZuCvSXFOverlapCheck::GetNeighbor(const OverlapParam& element, double x, double y,
                                                        const CZuCvSXFOverlapCheckList* cells) const {
    if (cells == nullptr) return nullptr;
    return cells->Find(
        GetOverlapCheckerKey(element.nDtbNo, element.RecHead.LayNo, m_nFatherNo, element.nDataType, x, y));
}

CZuCvSXFOverlapCheck* CZuCvSXFOverlapCheck::GetXNeighborChecker(const OverlapParam& element, const DPoint* p,
                                                                const CZuCvSXFOverlapCheckList* cells) const {
    if (IsLimitArea(p->x) == 0) return nullptr;
    return GetNeighbor(element, GetNeighborValue(p->x), CQoNumString::DoubleRounds(p->y, 0), cells);
}

CZuCvSXFOverlapCheck* CZuCvSXFOverlapCheck::GetYNeighborChecker(const OverlapParam& element, const DPoint* p,
                                                                const CZuCvSXFOverlapCheckList* cells) const {
    if (IsLimitArea(p->y) == 0) return nullptr;
    return GetNeighbor(element, CQoNumString::DoubleRounds(p->x, 0), GetNeighborValue(p->y), cells);
}

// Covers the cell across the corner. The point (10.4999, 3.5001) lies in cell (10, 4); its
// neighbours are (11, 4) by x, (10, 3) by y and (11, 3) by both.
CZuCvSXFOverlapCheck* CZuCvSXFOverlapCheck::GetXYNeighborChecker(const OverlapParam& element, const DPoint* p,
                                                                 const CZuCvSXFOverlapCheckList* cells) const {
    if (IsLimitArea(p->x) == 0 || IsLimitArea(p->y) == 0) return nullptr;
    return GetNeighbor(element, GetNeighborValue(p->x), GetNeighborValue(p->y), cells);
}

int CZuCvSXFOverlapCheck::DoCheck(COverlapResultArray* results, CQoSyncUI* sync,
                                  const CZuCvSXFOverlapCheckList* cells) {
    if (m_pItem == nullptr) return 0;
    for (std::size_t i = 0; i < m_aryParams.size(); ++i) {
        // Asked before the group's array is allocated, so leaving here leaks nothing. Groups found
        // so far stay in the results.
        if (sync != nullptr && sync->IsCancel() != 0) return -1;
        // A copy, because the search erases from this same vector. The erased entries lie behind
        // index i, so the loop neither skips nor repeats an element.
        const OverlapParam element = m_aryParams[i];
        OverlapResultParam group;
        group.paryElemNos = new std::vector<unsigned int>();
        int found = DoCheckSub(element, &group);
        const DPoint p = GetScaledKey(m_pFig, element);
        CZuCvSXFOverlapCheck* neighbours[] = {GetXNeighborChecker(element, &p, cells),
                                              GetYNeighborChecker(element, &p, cells),
                                              GetXYNeighborChecker(element, &p, cells)};
        for (CZuCvSXFOverlapCheck* neighbour : neighbours) {
            if (neighbour != nullptr && neighbour != this && neighbour->m_pItem != nullptr) {
                // The search stands before the "or" so that it runs for every neighbour; with the
                // operands swapped, a copy found earlier would suppress it.
                found = neighbour->DoCheckSub(element, &group) != 0 || found != 0 ? 1 : 0;
            }
        }
        if (found != 0) {
            // The list takes over the array here; without a duplicate it has to be freed at this
            // spot.
            results->Add(group);
        } else {
            delete group.paryElemNos;
        }
    }
    return results->GetSize();
}
