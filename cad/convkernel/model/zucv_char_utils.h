// Text elements: the rectangle a text occupies without the line spacing at its base side,
// that rectangle for a text standing on the layout paper, the text's five control points
// (four corners and base point) on paper or in its sheet, and its design attribute.
#pragma once

#include "cad/kernel/calc/dtb_record.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoFig;

class CZuCvCharUtils {
public:
    // 1 with the rectangle; 0 (output untouched) when the record holds no text. With
    // keepAngle 0 the rectangle of the unrotated text; the record is as it was after.
    static int GetZuCvCharMaxRect(CQoDtbRecord* record, DRect* rect, int keepAngle);
    // The rectangle of the text if it stood on the drawing's layout paper.
    static int GetPaperTextRect(CQoFig* fig, const DtbRecChar& data, const char* text, DRect* rect);
    // The corners (left-bottom, left-top, right-top, right-bottom) and the base point on
    // the paper for the sheet placement (scale, origin, angle); 5, or 0 for a null output
    // or a record that holds no text.
    static int GetControlPointsExPaper(CQoDtbRecord* record, DPoint scale, DPoint origin, double angle,
                                       DPoint* points);
    // The same points in the sheet's own coordinates.
    static int GetControlPointsEx(CQoDtbRecord* record, DPoint scale, DPoint origin, double angle, DPoint* points);
    // The record's design attribute (that of its dimension when it is part of one).
    static int GetZuCvCharDesignAttr(CQoDtbRecord* record, CString* guid, double* value, unsigned long* id,
                                     unsigned short* word);
};
