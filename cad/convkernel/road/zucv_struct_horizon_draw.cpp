// The horizontal structure in plan: the closed strip between its offset lines (and the
// hollow's strip) under one group node, the error structure where an offset line breaks,
// and the standard section as its preview.
#include "cad/convkernel/road/zucv_struct_horizon.h"

#include "cad/convkernel/road/zucv_struct_draw.h"
#include "cad/convkernel/road/zucv_struct_utils.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

namespace {

using Utils = CZuCvStructUtils;

// Point styles of the error structure: the alignment's vertexes, the start and the end
// of a broken piece.
constexpr int kVertexMark = 5;
constexpr int kPieceStartMark = 3;
constexpr int kPieceEndMark = 10;

}  // namespace

// Builds the ribs, then the left line, then the right, and returns the code of the first step that
// fails. The inner arrays are not emptied here, so callers have to pass new ones; null means that
// no hollow line is wanted.
int CZuCvStructHorizon::GetAlignOffset(CDPointArray& left, CDPointArray& right, CDtPolyLineArray* pieces,
                                       CDPointArray* innerLeft, CDPointArray* innerRight) const {
    left.RemoveAll();
    right.RemoveAll();
    if (pieces != nullptr) pieces->RemoveAll();
    std::vector<Utils::ZuHorAlignFishBorn> ribs;
    // No ribs, no pieces: after this failure there is nothing for the error structure to show.
    if (!Utils::GetHorAlignFishBorn(m_horAlign, m_verAlign, m_structData, ribs)) return STRUCT_DRAW_FRAME;
    if (!Utils::GetHorAlignOffsetNormalize(ribs, Utils::OffsetLeft, left, pieces, innerLeft))
        return STRUCT_DRAW_LEFT_OFFSET;
    if (!Utils::GetHorAlignOffsetNormalize(ribs, Utils::OffsetRight, right, pieces, innerRight))
        return STRUCT_DRAW_RIGHT_OFFSET;
    return STRUCT_DRAW_OK;
}

STRUCT_DRAW_ERROR CZuCvStructHorizon::GetError() const {
    CDPointArray left;
    CDPointArray right;
    CDPointArray innerLeft;
    CDPointArray innerRight;
    // Whether there is a hollow is decided by the standard section alone.
    const bool hollow = m_structData.GetStandardSection().GetInnerEdgeCount() > 0;
    return static_cast<STRUCT_DRAW_ERROR>(GetAlignOffset(left, right, nullptr, hollow ? &innerLeft : nullptr,
                                                         hollow ? &innerRight : nullptr));
}

// The index set here belongs to this node and must be handed to WriteNodeEnd once its records are
// written. The return value is the node's record number.
int CZuCvStructHorizon::WriteNodeBegin(CQoWorkDtb& dtb, int& nodeIndex) const {
    return ZuCvWriteGroupNodeBegin(dtb, GetGroupElemName(), nodeIndex);
}

void CZuCvStructHorizon::WriteNodeEnd(CQoWorkDtb& dtb, int nodeIndex) const { ZuCvWriteGroupNodeEnd(dtb, nodeIndex); }

void CZuCvStructHorizon::WriteStruct(const CDPointArray& sideA, const CDPointArray& sideB, int inner, CQoWorkDtb& dtb,
                                     CDtRect* extend) const {
    CDtPolyLine outline = ZuCvStructPolyLine(sideA, 0);
    // The second side is added backwards so that the outline runs round the strip: sides a0 a1 a2
    // and b0 b1 b2 give a0 a1 a2 b2 b1 b0, closed back to a0. In forward order the outline would
    // cross itself.
    for (int i = sideB.GetCount() - 1; i >= 0; --i) {
        const DPoint p = sideB.GetAt(i);
        outline.AddPoint(&p);
    }
    outline.SetClose(1);
    for (int i = 0; i < outline.GetCount(); ++i) {
        DPoint p{};
        outline.GetPoint(i, &p);
        ZuCvStructExtendRect(dtb, extend, p);
    }
    ZuCvWriteStructPolyLine(dtb, outline, ZuCvStructLineAttr(dtb, inner, 0, 0));
}

int CZuCvStructHorizon::WriteErrStruct(const CZuCvStructHorAlignment& alignment, const CDtPolyLineArray& pieces,
                                       CQoWorkDtb& dtb, CDtRect* extend) const {
    CDPointArray course;
    alignment.GetAlignment(course);
    auto writeLine = [&](const CDtPolyLine& line, int style, int tipe) {
        ZuCvWriteStructPolyLine(dtb, line, ZuCvStructLineAttr(dtb, style, 0, tipe));
    };
    auto writeSegment = [&](const DPoint& from, const DPoint& to, int style) {
        ZuCvWriteStructLine(dtb, from, to, ZuCvStructLineAttr(dtb, style, 0, 0));
    };
    auto writeMark = [&](const DPoint& at, int style) {
        const PntAttr attr = ZuCvStructPointAttr(dtb, style);
        CQoDtbRecord record;
        record.SetDtPoint(&at);
        record.SetPointAttr(&attr);
        record.SetLayNo(ZuCvStructActiveLayer(dtb));
        dtb.Write(&record, -1, 0, 0);
    };
    int index = -1;
    const int node = WriteNodeBegin(dtb, index);
    writeLine(ZuCvStructPolyLine(course, 0), 0, 1);
    for (int i = 0; i < course.GetCount(); ++i) {
        ZuCvStructExtendRect(dtb, extend, course.GetAt(i));
        writeMark(course.GetAt(i), kVertexMark);
    }
    // Each piece is tied back to the alignment vertex it started from and ended at (the
    // pieces count the ribs, which may outnumber the vertexes: then only the marker).
    int k = 0;
    for (int i = 0; i < pieces.GetCount(); ++i) {
        const CDtPolyLine& piece = *pieces.GetPolyLine(i);
        const int n = piece.GetCount();
        // An empty piece has no end points to read, and it does not move k.
        if (n == 0) continue;
        writeLine(piece, 0, 0);
        DPoint first{};
        DPoint last{};
        piece.GetPoint(0, &first);
        piece.GetPoint(n - 1, &last);
        // The first piece's start and the last piece's end are the ends of the whole line, not
        // breaks, so they get no mark.
        if (i > 0) {
            writeMark(first, kPieceStartMark);
            if (k < course.GetCount()) writeSegment(course.GetAt(k), first, 1);
        }
        if (i + 1 < pieces.GetCount()) {
            writeMark(last, kPieceEndMark);
            // k is the rib of the piece's first point. With pieces of 3 and 2 points, the first
            // ends at rib 0 + 3 - 1 = 2, and the second starts at rib 3.
            if (k + n - 1 < course.GetCount()) writeSegment(course.GetAt(k + n - 1), last, 2);
        }
        k += n;
    }
    WriteNodeEnd(dtb, index);
    return node;
}

int CZuCvStructHorizon::Draw(CQoWorkDtb& dtb, CDtRect* extend, int* status) {
    CDPointArray left;
    CDPointArray right;
    CDPointArray innerLeft;
    CDPointArray innerRight;
    CDtPolyLineArray pieces;
    const bool hollow = m_structData.GetStandardSection().GetInnerEdgeCount() > 0;
    const int offset =
        GetAlignOffset(left, right, &pieces, hollow ? &innerLeft : nullptr, hollow ? &innerRight : nullptr);
    // The caller's status holds only while the offsets succeed: STRUCT_DRAW_H_INNER with a broken
    // left line becomes STRUCT_DRAW_LEFT_OFFSET and is written back as that.
    int result = status != nullptr ? *status : STRUCT_DRAW_OK;
    if (offset != STRUCT_DRAW_OK) result = offset;
    if (status != nullptr) *status = result;
    switch (result) {
    case STRUCT_DRAW_OK:
    case STRUCT_DRAW_H_INNER:
    // Sections found illegal don't stop the plan drawing, since the offset lines exist;
    // DrawPreview is where they are refused.
    case STRUCT_DRAW_H_LOCAL: {
        int index = -1;
        const int node = WriteNodeBegin(dtb, index);
        WriteStruct(left, right, 0, dtb, extend);
        if (hollow) WriteStruct(innerLeft, innerRight, 1, dtb, extend);
        WriteNodeEnd(dtb, index);
        return node;
    }
    case STRUCT_DRAW_LEFT_OFFSET:
    case STRUCT_DRAW_RIGHT_OFFSET:
        // The pieces collected by GetAlignOffset show where the line broke, so they are drawn in
        // place of the strip.
        return WriteErrStruct(m_horAlign, pieces, dtb, extend);
    // Ends here for STRUCT_DRAW_FRAME and other codes, with no record written.
    default:
        return 0;
    }
}

int CZuCvStructHorizon::DrawPreview(CQoWorkDtb& dtb, int sheetNo, const void* /*arrangement*/, int* status) {
    // The status is only read here, and no offsets are computed, so the caller has to bring the
    // state with it.
    const int state = status != nullptr ? *status : STRUCT_DRAW_OK;
    CZuCvSheet* sheet = ZuCvBeginStructPreview(dtb, sheetNo);
    if (sheet == nullptr) return 0;
    switch (state) {
    case STRUCT_DRAW_OK:
    // A broken offset line concerns the plan only, so the standard section can still be shown.
    case STRUCT_DRAW_LEFT_OFFSET:
    case STRUCT_DRAW_RIGHT_OFFSET: {
        // The section has to be written before it is copied to the sheet, and the view is fitted
        // last.
        if (!m_structData.GetStandardSection().WriteSectionPreview(dtb)) return 0;
        ZuCvCopyStructPreview(dtb, sheet);
        ZuCvFitStructPreview(dtb);
        return 1;
    }
    case STRUCT_DRAW_H_INNER:
        // The notice is drawn but the answer is still 0, so 0 does not mean an empty sheet.
        DrawPreviewChar(dtb, "標準断面の外形と内形が\r\n交差しています", sheetNo);
        return 0;
    case STRUCT_DRAW_H_LOCAL:
        DrawPreviewChar(dtb, "各断面の外形と内形が\r\n交差しています", sheetNo);
        return 0;
    default:
        return 0;
    }
}
