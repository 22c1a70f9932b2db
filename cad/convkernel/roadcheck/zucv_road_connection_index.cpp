/*
 * Sorts the extents of point and line elements into one uniform grid per type, so that a query
 * looks at a few cells instead of the whole attribute list. Prepare has to run first: through
 * Build it reads the record behind each list entry and fills both grids and the two lookup maps.
 * Near, GetBox, FindLine and the sound calls then work from memory alone. Attribute pointers are
 * borrowed from the list, so Reset must come before the list changes or goes away.
 */
#include "cad/convkernel/roadcheck/zucv_road_connection_index.h"

#include <algorithm>
#include <cmath>

#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

// An element wider than this many cells is given to every query instead.
constexpr std::int64_t kMaxCellsPerEntry = 256;

// False means no usable extent; Build then keeps the entry without a box instead of dropping it.
// The figure must have a database control, which Prepare has checked.
bool ReadBox(CQoFig* fig, const CZuCvRoadECAttr* attr, DRect& box) {
    CQoDtbRecord record;
    // The sign is tested before the cast, because a negative number would become a large unsigned
    // record number.
    if (attr->GetElemNo() <= 0 ||
        fig->GetDtbCtrl()->Read(attr->GetDtbNo(), static_cast<std::uint32_t>(attr->GetElemNo()), &record) < 0)
        return false;
    if (record.IsPointType()) {
        DPoint p{};
        if (!record.GetDtPoint(&p)) return false;
        // A point gets a box of zero size; Near still finds it because its comparisons let
        // touching edges count as overlap.
        box = DRect{p, p};
        return true;
    }
    // Starts inverted, so a box that is left unfilled fails the Max >= Min test below.
    box = DRect{{1, 1}, {-1, -1}};
    CQoArrangeParam none;
    return record.GetMaxRect(&box, 0, 0, nullptr, &none) && box.Max.x >= box.Min.x && box.Max.y >= box.Min.y;
}

}  // namespace

void CZuCvRoadConnectionIndex::Reset() {
    m_pFig = nullptr;
    m_pList = nullptr;
    for (Grid& g : m_Grids) g = Grid();
    m_Where.clear();
    m_Lines.clear();
}

void CZuCvRoadConnectionIndex::Prepare(CQoFig* fig, CZuCvRoadECAttrList* list) {
    // Only the pointers are compared: a list refilled at the same address keeps the old grids
    // until Reset.
    if (fig == m_pFig && list == m_pList) return;
    Reset();
    m_pFig = fig;
    m_pList = list;
    if (fig == nullptr || list == nullptr || fig->GetDtbCtrl() == nullptr) return;
    Build(m_Grids[0], 0);
    Build(m_Grids[1], 1);
}

std::int64_t CZuCvRoadConnectionIndex::Key(const Grid&, std::int64_t ix, std::int64_t iy) const {
    // The factor exceeds 2^32, so columns cannot run into each other while row numbers stay within
    // the 32-bit range; negative rows from queries below the origin are covered too.
    return ix * 4294967311LL + iy;
}

void CZuCvRoadConnectionIndex::Build(Grid& grid, int type) {
    DRect all{{0, 0}, {0, 0}};
    bool any = false;
    for (POSITION p = m_pList->GetHeadPosition(type); p != nullptr;) {
        Entry e;
        e.attr = m_pList->GetNext(type, p);
        e.hasBox = ReadBox(m_pFig, e.attr, e.box);
        if (e.hasBox) {
            // The first box replaces the initial zero rectangle, which would otherwise stretch the
            // grid to the drawing origin.
            if (!any) all = e.box;
            all.Min = {std::min(all.Min.x, e.box.Min.x), std::min(all.Min.y, e.box.Min.y)};
            all.Max = {std::max(all.Max.x, e.box.Max.x), std::max(all.Max.y, e.box.Max.y)};
            any = true;
        }
        // Stores the position, not an address, since the entries vector may move its contents as
        // it grows.
        m_Where[e.attr] = {type, static_cast<int>(grid.entries.size())};
        // emplace leaves an existing key alone, so the first of several lines with the same
        // numbers wins.
        if (type == 1) m_Lines.emplace(std::make_pair(e.attr->GetDtbNo(), e.attr->GetElemNo()), e.attr);
        grid.entries.push_back(e);
    }
    const double width = std::max(all.Max.x - all.Min.x, 1.0);
    const double height = std::max(all.Max.y - all.Min.y, 1.0);
    const double n = std::max<double>(static_cast<double>(grid.entries.size()), 1.0);
    // Aims at about one entry per cell: 100 entries over 1000 by 1000 give a cell of 100. The
    // lower limits of 1 prevent a division by zero when all elements share a place or none has an
    // extent.
    grid.cell = std::max(std::sqrt(width * height / n), 1.0);
    grid.origin = all.Min;
    for (int i = 0; i < static_cast<int>(grid.entries.size()); ++i) {
        const Entry& e = grid.entries[static_cast<std::size_t>(i)];
        if (!e.hasBox) {
            grid.everywhere.push_back(i);
            continue;
        }
        const auto x0 = static_cast<std::int64_t>(std::floor((e.box.Min.x - grid.origin.x) / grid.cell));
        const auto x1 = static_cast<std::int64_t>(std::floor((e.box.Max.x - grid.origin.x) / grid.cell));
        const auto y0 = static_cast<std::int64_t>(std::floor((e.box.Min.y - grid.origin.y) / grid.cell));
        const auto y1 = static_cast<std::int64_t>(std::floor((e.box.Max.y - grid.origin.y) / grid.cell));
        // With a cell of 100, a box of 2000 by 2000 starting at the origin covers 21 * 21 = 441
        // cells, more than 256, and goes to the common list.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerEntry) {
            grid.everywhere.push_back(i);
            continue;
        }
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y) grid.cells[Key(grid, x, y)].push_back(i);
    }
}

std::vector<CZuCvRoadECAttr*> CZuCvRoadConnectionIndex::Near(int type, const DRect& box, double distance) const {
    std::vector<CZuCvRoadECAttr*> out;
    if (type != 0 && type != 1) return out;
    const Grid& grid = m_Grids[type];
    const DRect wide{{box.Min.x - distance, box.Min.y - distance}, {box.Max.x + distance, box.Max.y + distance}};
    std::vector<int> found = grid.everywhere;
    const auto x0 = static_cast<std::int64_t>(std::floor((wide.Min.x - grid.origin.x) / grid.cell));
    const auto x1 = static_cast<std::int64_t>(std::floor((wide.Max.x - grid.origin.x) / grid.cell));
    const auto y0 = static_cast<std::int64_t>(std::floor((wide.Min.y - grid.origin.y) / grid.cell));
    const auto y1 = static_cast<std::int64_t>(std::floor((wide.Max.y - grid.origin.y) / grid.cell));
    // Visiting that many cells would cost more than testing the entries directly.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<std::int64_t>(grid.cells.size()) + kMaxCellsPerEntry) {
        // A query wider than the grid: every entry.
        found.clear();
        for (int i = 0; i < static_cast<int>(grid.entries.size()); ++i) found.push_back(i);
    } else {
        for (std::int64_t x = x0; x <= x1; ++x) {
            for (std::int64_t y = y0; y <= y1; ++y) {
                auto it = grid.cells.find(Key(grid, x, y));
                if (it != grid.cells.end()) found.insert(found.end(), it->second.begin(), it->second.end());
            }
        }
    }
    // An entry lying in several cells is found several times. Positions follow list order, so
    // sorting restores that order and lets unique drop the repeats.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (int i : found) {
        const Entry& e = grid.entries[static_cast<std::size_t>(i)];
        // Cells are coarse, so the boxes are compared exactly here. The distance counts per axis:
        // with 10 around a box ending at x = 5, an entry starting at 15 stays and one at 15.1
        // goes.
        if (e.hasBox && (e.box.Min.x > wide.Max.x || e.box.Max.x < wide.Min.x || e.box.Min.y > wide.Max.y ||
                         e.box.Max.y < wide.Min.y))
            continue;
        out.push_back(e.attr);
    }
    return out;
}

int CZuCvRoadConnectionIndex::GetBox(const CZuCvRoadECAttr* attr, DRect& box) const {
    auto it = m_Where.find(attr);
    if (it == m_Where.end()) return 0;
    const Entry& e = m_Grids[it->second.first].entries[static_cast<std::size_t>(it->second.second)];
    if (!e.hasBox) return 0;
    box = e.box;
    return 1;
}

CZuCvRoadECAttr* CZuCvRoadConnectionIndex::FindLine(int dtbNo, int elemNo) const {
    auto it = m_Lines.find({dtbNo, elemNo});
    return it != m_Lines.end() ? it->second : nullptr;
}

int CZuCvRoadConnectionIndex::GetSound(const CZuCvRoadECAttr* attr) const {
    auto it = m_Where.find(attr);
    if (it == m_Where.end()) return -1;
    // An attribute that was not indexed gives -1 as well, the same as a line not yet computed.
    return m_Grids[it->second.first].entries[static_cast<std::size_t>(it->second.second)].sound;
}

void CZuCvRoadConnectionIndex::SetSound(const CZuCvRoadECAttr* attr, int sound) {
    auto it = m_Where.find(attr);
    // A value for an attribute outside the index is dropped silently.
    if (it != m_Where.end())
        m_Grids[it->second.first].entries[static_cast<std::size_t>(it->second.second)].sound = sound;
}
