/*
 * Keeps a number label's frame settings in a block on its text record and draws the frame from
 * them. InitZuCvRecord or SetInitRecData has to store the block first, because the field setters
 * change it in place and return 0 when it is missing. ResolveFrame joins the block with the
 * record's text position, height and angle, builds a circle or polygon in layout coordinates,
 * converts it and writes it as a separate record. Two static functions translate between the
 * current and the older block layout.
 */
#include "cad/converters/records/zucv_number_rec.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"

void CZuCvNumberRec::SetDtChar(const DPoint* base, const ChrInfo* info, int styleNo) {
    if (info == nullptr) {
        CQoDtbRecord::SetDtChar(base, info, styleNo);
        return;
    }
    // Works on a copy, since the caller's info is const and must keep its own alignment.
    ChrInfo centred = *info;
    centred.Attr.Vbase = 1;
    centred.Attr.Hbase = 1;
    centred.Attr.Hline = 1;
    CQoDtbRecord::SetDtChar(base, &centred, styleNo);
}

int CZuCvNumberRec::SetZuCvNumberData(const ZuCvNumberAttr* d) { return carrowby::SetRecBlock(*this, kZuCvNumberEntityProc, d); }
ZuCvNumberAttr* CZuCvNumberRec::GetZuCvNumberData() const {
    return carrowby::FindRecBlock<ZuCvNumberAttr>(*this, kZuCvNumberEntityProc);
}
int CZuCvNumberRec::GetZuCvNumberData(ZuCvNumberAttr* d) const {
    return carrowby::CopyRecBlock(*this, kZuCvNumberEntityProc, d);
}

int CZuCvNumberRec::SetNumberType(int type) {
    ZuCvNumberAttr* d = GetZuCvNumberData();
    if (d == nullptr) return 0;
    d->Type = type;
    return 1;
}

int CZuCvNumberRec::IsArea() const {
    const ZuCvNumberAttr* d = GetZuCvNumberData();
    return d != nullptr && (d->Flags & 0x10) != 0 ? 1 : 0;
}

int CZuCvNumberRec::GetFillNo() const {
    const ZuCvNumberAttr* d = GetZuCvNumberData();
    return d != nullptr ? d->Attr.FillNo : -1;
}

int CZuCvNumberRec::GetFillColorNo() const {
    const ZuCvNumberAttr* d = GetZuCvNumberData();
    // The low 12 bits of the fill word are the colour and the high 4 the style: 0x3005 is colour 5
    // with style 3.
    return d != nullptr ? d->Attr.FillNo & 0x0FFF : -1;
}

int CZuCvNumberRec::GetFillStyleNo() const {
    const ZuCvNumberAttr* d = GetZuCvNumberData();
    return d != nullptr ? d->Attr.FillNo >> 12 : -1;
}

int CZuCvNumberRec::SetFillNo(int fill) {
    ZuCvNumberAttr* d = GetZuCvNumberData();
    if (d == nullptr) return 0;
    // Keeps the low 16 bits, so 0x13005 is stored as 0x3005.
    d->Attr.FillNo = static_cast<std::uint16_t>(fill);
    return 1;
}

int CZuCvNumberRec::SetFillColorNo(int color) {
    ZuCvNumberAttr* d = GetZuCvNumberData();
    if (d == nullptr) return 0;
    d->Attr.FillNo = carrowby::WithFillColor(d->Attr.FillNo, color);
    return 1;
}

int CZuCvNumberRec::SetFillStyleNo(int style) {
    ZuCvNumberAttr* d = GetZuCvNumberData();
    if (d == nullptr) return 0;
    d->Attr.FillNo = carrowby::WithFillStyle(d->Attr.FillNo, style);
    return 1;
}

int CZuCvNumberRec::SetLockAngle(int angle) {
    ZuCvNumberAttr* d = GetZuCvNumberData();
    if (d == nullptr) return 0;
    d->LockAngle = angle;
    return 1;
}

int CZuCvNumberRec::GetLockAngle() const {
    const ZuCvNumberAttr* d = GetZuCvNumberData();
    return d != nullptr ? d->LockAngle : 0;
}

int CZuCvNumberRec::SetLineAttrRecord(CQoDtbRecord*, const LinAttr* attr) {
    ZuCvNumberAttr* d = GetZuCvNumberData();
    if (d == nullptr || attr == nullptr) return 0;
    // The fill word is part of the line attribute, so this also replaces a fill set earlier with
    // SetFillNo.
    std::memcpy(&d->Attr, attr, sizeof *attr);
    // Flags of 1 become 0x11, while 0 stays 0 and the frame remains unfilled.
    if (d->Flags != 0) d->Flags = static_cast<std::uint16_t>(d->Flags | 0x10);
    return 1;
}

double CZuCvNumberRec::GetFontWidth(double width, int type, const char* text) const {
    // Declared outside the branch because text may point into it until the end of the method.
    CString own;
    if (text == nullptr) {
        GetDtCharString(own);
        text = own.GetString();
    }
    // Counts bytes, so a character stored in several bytes weighs more than one.
    const auto n = static_cast<double>(std::strlen(text));
    if (type == 1 || type == 2 || type < 0) return n > 2 ? width / n : width / 2;
    // For width 12 and 4 bytes this gives 4.5, where a triangle gets 3; with 3 bytes it gives 6
    // and a triangle 4.
    return n > 3 ? 1.5 * width / n : width / 2;
}

int CZuCvNumberRec::SetInitRecData() {
    SetEtype(kEtypeChar);
    ConditionON(carrowby::kZuCvElemCondition);
    // A zero block stands for an unfilled circle with lock angle 0.
    const ZuCvNumberAttr zero{};
    if (!SetZuCvNumberData(&zero)) return 0;
    SetZuCvDataType(2);
    return 1;
}

int CZuCvNumberRec::InitZuCvRecord() {
    CZuCvRecord::InitZuCvRecord();
    const int result = SetInitRecData();
    InitNonColor();
    return result;
}

int CZuCvNumberRec::ResolveFrame(const ArrangeParam* place, CQoDtbCtrl* ctrl, int dtbNo) {
    ZuCvNumberAttr attr;
    DPoint p{};
    ChrInfo info{};
    int style = 0;
    if (ctrl == nullptr || place == nullptr || !GetZuCvNumberData(&attr) || !GetDtChar(&p, &info, &style)) return 0;
    // The diagonal of a box one text height high and 1.5 heights wide; a height of 10 gives about
    // 18.03. It serves as circle diameter, side of square and diamond, and height of the
    // triangles.
    const double s = std::sqrt(13.0) * info.Height / 2;
    if (s <= 0.0001) return 0;
    // A copy, so the two fields zeroed next keep their values in the stored block.
    LinAttr line = attr.Attr;
    line.Tips = 0;
    line.Tipe = 0;
    const bool filled = (attr.Flags & 0x10) != 0;

    CQoDtbRecord frame;
    const auto polygon = [&](std::initializer_list<DPoint> points) {
        CDtPolyLine poly;
        for (const DPoint& q : points) poly.AddPoint(&q);
        poly.SetClose(1);
        poly.SetArea(filled ? 1 : 0);
        frame.SetDtPolyLine(poly);
    };
    switch (attr.Type) {
    case 0: {
        DtArc arc{p, s / 2, 0, 360, kDtFull};
        if (filled) arc.Condition = static_cast<std::uint16_t>(arc.Condition | kDtArea);
        frame.SetDtArc(&arc);
        break;
    }
    case 3:
        polygon({{p.x - s / 2, p.y - s / 2}, {p.x - s / 2, p.y + s / 2}, {p.x + s / 2, p.y + s / 2}, {p.x + s / 2, p.y - s / 2}});
        break;
    case 4: {
        // Half the diagonal of a square with side s, which makes the diamond the square turned by
        // 45 degrees.
        const double e = std::sqrt(2.0) * s / 2;
        polygon({{p.x, p.y - e}, {p.x - e, p.y}, {p.x, p.y + e}, {p.x + e, p.y}});
        break;
    }
    case 2:
    case 1: {
        // Kind 1 is kind 2 turned by 180 degrees about the base point.
        const double k = attr.Type == 2 ? 1 : -1;
        // Half the side of an equilateral triangle of height s. The corners lie 2s/3 to one side
        // of the base point and s/3 to the other, so its centroid is on that point.
        const double h = std::sqrt(3.0) * s / 3;
        polygon({{p.x, p.y + k * 2 * s / 3}, {p.x - k * h, p.y - k * s / 3}, {p.x + k * h, p.y - k * s / 3}});
        break;
    }
    // An unknown kind counts as success, but nothing is written.
    default: return 1;
    }
    frame.SetLineAttr(&line);
    frame.SetLayNo(static_cast<int>(GetLayNo()));
    // The corners were computed around p without the text angle, so this conversion has to come
    // before the write.
    GetLayoutToScaleRec(&frame, place->Zoom, p, info.Slope);
    return ctrl->Write(dtbNo, &frame) > 0 ? 1 : 0;
}

void CZuCvNumberRec::TranslateNumberAttr(const ZuCvNumberAttr_Old* from, ZuCvNumberAttr* to) {
    if (from == nullptr || to == nullptr) return;
    // Fields are copied one by one because the older layout starts with a version word that shifts
    // the rest by 4 bytes. The reserve bytes are not carried over and stay zero.
    std::memset(to, 0, sizeof *to);
    to->Type = from->Type;
    to->Attr = from->Attr;
    to->Flags = from->Flags;
    to->LockAngle = from->LockAngle;
}

void CZuCvNumberRec::TranslateNumberAttr(const ZuCvNumberAttr* from, ZuCvNumberAttr_Old* to) {
    if (from == nullptr || to == nullptr) return;
    std::memset(to, 0, sizeof *to);
    to->Version = 10001;
    to->Type = from->Type;
    to->Attr = from->Attr;
    to->Flags = from->Flags;
    to->LockAngle = from->LockAngle;
}
