// CZuCvCharRec: the converter record of a text element (element kind 8, data type 7). Its
// data block is one zero byte under "CZuCvCharEntityProc"; the text itself is the
// kernel's text data of the record (base point, character information, style, string).
//
// CZuCvCharCtrl carries one text through the width arrangement: the text is fitted into a
// width with an alignment code and a mode, under a sheet placement.
#pragma once

#include <string>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "platform/mfc/object.h"

class CQoFig;
struct ArrangeParam;

inline constexpr char kZuCvCharEntityProc[] = "CZuCvCharEntityProc";

class CZuCvCharCtrl : public CObject {
public:
    CZuCvCharCtrl() = default;
    ~CZuCvCharCtrl() override = default;

    void SetDtChar(const DPoint& base, const ChrInfo& info);
    void SetDtCharString(const char* text);
    void SetOffsetAttr(int alignment, int mode, double width);
    // The arranged base point and character information. A width of zero or less becomes
    // half the height first; without a placement the figure's active sheet's is used. 0
    // for an empty text or when no placement can be found.
    int GetDtChar(CQoFig* fig, DPoint* base, ChrInfo* info, const ArrangeParam* place);

private:
    int m_alignment = 0;
    int m_mode = 0;
    double m_width = 0;
    std::string m_text;
    DPoint m_base{};
    ChrInfo m_info{};
};

class CZuCvCharRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvCharRec() = default;
    ~CZuCvCharRec() override = default;

    int IsZuCvCharRec() const;
    // Condition bit 0x40, the one-byte block, data type 7.
    int SetInitRecData();
    // The same on a record seen as a text, whatever its class.
    static int SetInitRecData(CZuCvRecord& rec);
    // A fresh converter text: base information, element kind 8, SetInitRecData, pen and
    // colour 0 replaced by 1. The result of SetInitRecData.
    int InitZuCvRecord();
    // The text's largest box; mode 0 gives the box of the unrotated text. 0 without text.
    int GetZuCvCharMaxRect(DRect* rect, int mode);
    // Always 5: four corners and the base point.
    int GetControlCount() const { return 5; }
    // The box corners (min x, min y), (min x, max y), (max x, max y), (max x, min y)
    // turned about the base point by the text angle, then the base point; five times the
    // base point for an empty string. 5, or 0 for a null array or a record without text.
    int GetControlPoints(DPoint* points);
    // The same points on the layout paper, or in the sheet, for a sheet placement.
    int GetControlPointsEx(DPoint* points, DPoint scale, DPoint origin, double angle);
    int GetControlPointsExPaper(DPoint* points, DPoint scale, DPoint origin, double angle);
    // The visible anchor of the text on a three-by-three grid: vertical 0 bottom, 1 middle,
    // 2 top; horizontal 0 left, 1 centre, 2 right. With lineSpace the anchor moves out by
    // the line space at the anchored edge. 0 for another position or without text.
    int GetLookBasePoint(DPoint* anchor, int vertical, int horizontal, const ArrangeParam* place, int lineSpace);
    // Re-positions the text for the width arrangement and keeps its style; 0 when the
    // record has no text or string.
    int SetOffsetAttr(int alignment, int mode, double width, const ArrangeParam* place);
    // Replaces the text by its strokes (or TrueType outlines) as converter records under a
    // group node "CharVector" that takes the text's place in its father. The record must
    // be stored in a converter figure. 0, the text kept, when the font data cannot be made.
    int TextToVector();
};
