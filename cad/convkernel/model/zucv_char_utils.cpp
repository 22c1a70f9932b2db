/*
 * Measures text records and derives their placed corner points and design attributes.
 * GetZuCvCharMaxRect does the measuring: GetPaperTextRect feeds it a temporary record, while
 * GetControlPointsExPaper takes its unrotated box, places it on the paper and turns it last.
 * GetControlPointsEx maps those points back to the sheet. A record without text fails in the
 * measuring routine, and its 0 passes up through the callers.
 */
#include "cad/convkernel/model/zucv_char_utils.h"

#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"

int CZuCvCharUtils::GetZuCvCharMaxRect(CQoDtbRecord* record, DRect* rect, int keepAngle) {
    if (record == nullptr || rect == nullptr || record->IsCharType() == 0) return 0;
    DtbRecChar* text = record->RefDtbRecChar();
    if (text == nullptr) return 0;
    const double slope = text->Info.Slope;
    // The record's own text data is changed for the measurement. Slope and StyleNo are put back
    // before the result is tested, so a failed measurement leaves the record as it was too.
    if (keepAngle == 0) text->Info.Slope = 0.0;
    const std::uint16_t style = text->StyleNo;
    CQoArrangeParam identity;
    identity.Init(nullptr, nullptr, nullptr);
    CDtRect box;
    box.Empty();
    const int got = record->GetMaxRect(&box, 0, 1, nullptr, &identity);
    text->StyleNo = style;
    text->Info.Slope = slope;
    if (got == 0) return 0;
    const ChrInfo& info = text->Info;
    // With Option set the spacing comes off along x by Hbase, otherwise along y by Vbase; base
    // value 1 keeps the whole box. Vbase 0 with LineSpace 1.5 lifts a Min.y of 20 to 21.5.
    if (info.Attr.Option != 0) {
        if (info.Attr.Hbase == 0) box.Min.x += info.LineSpace;
        if (info.Attr.Hbase == 2) box.Max.x -= info.LineSpace;
    } else {
        if (info.Attr.Vbase == 0) box.Min.y += info.LineSpace;
        if (info.Attr.Vbase == 2) box.Max.y -= info.LineSpace;
    }
    *rect = box;
    return 1;
}

int CZuCvCharUtils::GetPaperTextRect(CQoFig* fig, const DtbRecChar& data, const char* text, DRect* rect) {
    // A temporary record that is not written to a database; a null figure skips the layer and
    // sheet lookups.
    CZuCvRecord rec;
    rec.InitZuCvRecord();
    rec.SetFig(fig);
    rec.SetEtype(kEtypeChar);
    if (fig != nullptr && fig->GetLayerCtrl() != nullptr) rec.SetLayNo(fig->GetLayerCtrl()->GetActive());
    CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
    if (sheets != nullptr && sheets->GetLayoutPaper() != nullptr) rec.SetSheetNo(sheets->GetLayoutPaper()->GetSheetNo());
    rec.SetDtCharString(text != nullptr ? text : "");
    const DPoint base = data.Base;
    const ChrInfo info = data.Info;
    rec.SetDtChar(&base, &info, data.StyleNo);
    return GetZuCvCharMaxRect(&rec, rect, 0);
}

int CZuCvCharUtils::GetControlPointsExPaper(CQoDtbRecord* record, DPoint scale, DPoint origin, double angle,
                                            DPoint* points) {
    if (points == nullptr || record == nullptr) return 0;
    CDtRect box;
    if (GetZuCvCharMaxRect(record, &box, 0) == 0) return 0;
    const DtbRecChar* text = record->RefDtbRecChar();
    const DPoint base = text->Base;
    const double slope = text->Info.Slope;
    // The box is zoomed by the inverse scale about the base point before the placement, so neither
    // scale component may be zero; a scale of 0.5 gives a factor of 2.
    box.Zoom(DPoint{1.0 / scale.x, 1.0 / scale.y}, &base);
    DPoint p[5] = {box.Min, {box.Min.x, box.Max.y}, box.Max, {box.Max.x, box.Min.y}, base};
    for (DPoint& q : p) q = GetScaleToLayoutPoint(q, scale, origin, angle);
    // The array is turned in place, so the pivot is a copy. The turn comes after the placement and
    // about the placed base point, which therefore stays where it is.
    const DPoint pivot = p[4];
    CDPointArray::RoteArray(p, 5, &pivot, slope);
    for (int i = 0; i < 5; ++i) points[i] = p[i];
    return 5;
}

int CZuCvCharUtils::GetControlPointsEx(CQoDtbRecord* record, DPoint scale, DPoint origin, double angle,
                                       DPoint* points) {
    if (GetControlPointsExPaper(record, scale, origin, angle, points) == 0) return 0;
    for (int i = 0; i < 5; ++i) points[i] = GetLayoutToScalePoint(points[i], scale, origin, angle);
    return 5;
}

int CZuCvCharUtils::GetZuCvCharDesignAttr(CQoDtbRecord* record, CString* guid, double* value, unsigned long* id,
                                          unsigned short* word) {
    if (record == nullptr) return 0;
    // A copy, because it may be replaced by the top of the dimension; if no top is found, the
    // text's own attribute is read.
    CZuCvRecord copy(*record);
    if (copy.IsFatherTypeDim() != 0) {
        // The top of the dimension the text belongs to carries the attribute, not a union
        // or placed part around the dimension.
        CQoDtbRecord top;
        if (copy.GetFatherDimTop(top) != 0) copy = CZuCvRecord(top);
    }
    return copy.GetDesignAttr(guid, value, id, word);
}
