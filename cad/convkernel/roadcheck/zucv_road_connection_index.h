// The connection checkers compare every point or line with the others of the drawing.
// CZuCvRoadConnectionIndex is the per-run cache that makes that affordable: built on first
// use in a run from the attribute list, it holds the extent of every point and line
// element in a grid, the attribute of every element number, and each line's soundness
// once computed. Partners come in attribute-list order and only those whose extent lies
// within the asked distance are left out, so the findings are those of the full walk.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/kernel/calc/records.h"

class CQoFig;
class CZuCvRoadECAttr;
class CZuCvRoadECAttrList;

class CZuCvRoadConnectionIndex {
public:
    // Forgets the run: the next Prepare builds afresh.
    void Reset();
    // Builds for the figure and list unless already built for them in this run.
    void Prepare(CQoFig* fig, CZuCvRoadECAttrList* list);
    // The attributes of the type (0 point, 1 line) whose element extent comes within
    // `distance` of the box, in list order; elements without extent are always given.
    std::vector<CZuCvRoadECAttr*> Near(int type, const DRect& box, double distance) const;
    // The extent of the attribute's element; 0 when it has none.
    int GetBox(const CZuCvRoadECAttr* attr, DRect& box) const;
    // The first line attribute of the numbers, as the list's FindAttr finds it.
    CZuCvRoadECAttr* FindLine(int dtbNo, int elemNo) const;
    // The cached soundness of a line: -1 unknown, else 0 or 1.
    int GetSound(const CZuCvRoadECAttr* attr) const;
    void SetSound(const CZuCvRoadECAttr* attr, int sound);

private:
    struct Entry {
        CZuCvRoadECAttr* attr = nullptr;
        DRect box{};
        bool hasBox = false;
        int sound = -1;
    };
    struct Grid {
        std::vector<Entry> entries;
        std::unordered_map<std::int64_t, std::vector<int>> cells;
        std::vector<int> everywhere;  // no extent, or wider than the grid takes
        double cell = 1;
        DPoint origin{};
    };
    void Build(Grid& grid, int type);
    std::int64_t Key(const Grid& grid, std::int64_t ix, std::int64_t iy) const;

    CQoFig* m_pFig = nullptr;
    CZuCvRoadECAttrList* m_pList = nullptr;
    Grid m_Grids[2];
    std::unordered_map<const CZuCvRoadECAttr*, std::pair<int, int>> m_Where;  // type, entry
    std::map<std::pair<int, int>, CZuCvRoadECAttr*> m_Lines;
};
