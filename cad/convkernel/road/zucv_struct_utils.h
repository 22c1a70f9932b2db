// The plan outline of a horizontal structure: a rib at every grade point (and at the
// course's corners between them) with the left and right extent of the section that
// applies there, and the mitred offset lines through the ribs on either side, with the
// loops at sharp corners cut away.
#pragma once

#include <vector>

#include "cad/convkernel/road/zucv_struct_alignment.h"
#include "cad/convkernel/road/zucv_struct_section.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/polyline_array.h"

class CZuCvStructUtils {
public:
    virtual ~CZuCvStructUtils() = default;

    // One rib: where it stands on the course and the extents there (NaN: not entered).
    struct ZuHorAlignFishBorn {
        DPoint point;
        double dLeft;
        double dRight;
        double dInnerLeft;
        double dInnerRight;
    };
    enum OffsetKind { OffsetLeft = 0, OffsetRight = 1 };

    static int GetHorAlignFishBorn(const CZuCvStructHorAlignment& horizontal, const CZuCvStructVerAlignment& vertical,
                                   const CZuCvStructData& data, std::vector<ZuHorAlignFishBorn>& ribs);
    // Appends to inner when given; the outer points are emptied first.
    static int GetHorAlignOffset(const std::vector<ZuHorAlignFishBorn>& ribs, OffsetKind kind, CDPointArray& outer,
                                 CDPointArray* inner);
    // The same with the parts where the line turns back across a rib cut away; 1 when
    // one line remains.
    static int GetHorAlignOffsetNormalize(const std::vector<ZuHorAlignFishBorn>& ribs, OffsetKind kind,
                                          CDPointArray& outer, CDtPolyLineArray* pieces, CDPointArray* inner);

private:
    // Fills the corner ribs before the last one by interpolation between the last rib
    // with the pair entered and the last rib (body pair with 1, hollow pair with 0).
    static int CalcNotEntryOffset(std::vector<ZuHorAlignFishBorn>& ribs, int body);
};
