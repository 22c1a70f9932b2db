/*
 * Converts values between drawing records and SXF features: angles and rounded numbers, marker and
 * arrow codes, text sizes and attributes, group placements and assemblies. A group's placement is
 * found in two steps, from the name of a parent figure to a key and from the key to the placement.
 * PrepareTextRecord uses this to copy a text record and take the scale of its outermost group out
 * of it. Stored SFC text attributes are removed wherever a scale makes them out of date, so that
 * ApplySfcTextAttr does not find them later.
 */
#include "cad/converters/sxf/conv/sxf_codes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/font/qo_vfont_rec.h"

// Brings an angle into the range from 0 up to but not including 360: -30 gives 330 and 720 gives
// 0. Infinity and NaN give 0.
double NormalizeAngle360(double a) {
    // fmod keeps every finite angle exact, however large: a quotient cut to 32 bits would
    // wrap for angles beyond about 7.7e11 degrees.
    if (!std::isfinite(a)) return 0.0;
    // fmod keeps the sign of its first operand, so a negative remainder is lifted by one turn
    // below. The first small-value test also turns the -0.0 that comes from -360 into 0.0.
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    if (std::fabs(r) < 1e-14) r = 0.0;
    // A tiny negative angle such as -1e-13 lands next to 360 after the lift and would otherwise
    // leave the range's start for its end.
    if (std::fabs(r - 360.0) < 1e-12) r = 0.0;
    return r;
}

namespace {

// Fixed-point text of the value in the C locale, whatever the process locale says.
std::string FixedText(double value, int decimals) {
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc{} ? std::string(text, r.ptr) : std::string("0");
}

// from_chars ignores the locale just as to_chars does, so a decimal comma in the process locale
// cannot cut the number short. Text that is no number leaves 0.
double ReadNumber(const std::string& text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

double RoundByDigits(double value, int digits) {
    if (!std::isfinite(value)) return value;
    // The sign of digits is ignored, so -2 rounds like 2.
    const int n = std::min(std::abs(digits), 300);
    int decimals = 6;  // the plain "%lf" form
    if (n > 0) {
        // A value whose next two printed digits are "50" lies on a tie that the binary
        // form may hold just below: move it off the tie, away from zero.
        const std::string wide = FixedText(value, n + 2);
        // Example with 1.005 and two digits: the double lies slightly below 1.005 but prints as
        // "1.0050" with four decimals. The digits after the second decimal are "50", so 1e-10 is
        // added and the result is 1.01 instead of 1.00.
        const std::size_t point = wide.find('.');
        if (point != std::string::npos && wide.size() >= point + n + 3 && wide[point + n + 1] == '5' &&
            wide[point + n + 2] == '0') {
            // The step must stay below the digits just examined. At eight digits both forms give
            // 1e-10; from nine digits on the power of ten shrinks along, 1e-11 for nine.
            const double step = n <= 8 ? 1e-10 : std::pow(10.0, -(n + 2));
            value += value >= 0 ? step : -step;
        }
        decimals = n;
    }
    // No "-0.00": a negative value that prints as zero is zero.
    if (value < 0 && -value < 5.0 / std::pow(10.0, n + 1)) return 0.0;
    // Going through text gives the double nearest to the printed decimal, so equal printed values
    // compare equal.
    return ReadNumber(FixedText(value, decimals));
}

// Without a digit count the kernel's distance tolerance applies to x and y separately. With one,
// both sides are rounded first: at two digits 1.001 and 1.004 both become 1.00 and count as equal.
int ArePointsEqual(const DPoint& a, const DPoint& b, int digits) {
    if (digits <= 0) {
        const double tol = qoCalErrDistGet();
        return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol ? 1 : 0;
    }
    const double tol = std::pow(10.0, -std::abs(digits));
    return std::fabs(RoundByDigits(a.x, digits) - RoundByDigits(b.x, digits)) < tol &&
                   std::fabs(RoundByDigits(a.y, digits) - RoundByDigits(b.y, digits)) < tol
               ? 1
               : 0;
}

int CQoSfcConv::GetSxfMarkerCode(const void*, int style) {
    // Style 7 (the machine origin) is the asterisk: the one SXF mark without a point style
    // of its own keeps its code through a drawing.
    static const int kCodes[16] = {3, 3, 4, 2, 2, 7, 6, 1, 2, 2, 5, 5, 5, 5, 5, 5};
    // Styles outside the table get 4, the same code as style 2. Several styles share a code, so
    // the code alone does not lead back to one style.
    return style >= 0 && style < 16 ? kCodes[style] : 4;
}

int CQoSfcConv::GetSxfArrowCode(const void*, unsigned shape) {
    static const int kCodes[16] = {0, 9, 9, 9, 4, 3, 7, 11, 6, 10, 9, 8, 1, 2, 2, 5};
    // shape is unsigned, so one comparison guards the table; an unknown shape gets 9.
    return shape < 16 ? kCodes[shape] : 9;
}

// Lays the string out with the vector font and measures the area it covers. The result is 0 when
// the layout fails, and a null size just asks whether it succeeds.
int CQoSfcConv::MeasureTextExtent(CQoFigBase* figure, DtbRecChar* text, const char* string, DPoint* size,
                                  int keepLineSpace) {
    if (text == nullptr || string == nullptr) return 0;
    CQoFontStyleCtrl* styles = figure != nullptr ? figure->GetFontStyleCtrl() : nullptr;
    CQoRecVFont font(styles);
    const double lineSpace = text->Info.LineSpace;
    // Line spacing is switched off in the caller's record for the layout only. It is restored
    // right after the calls and before the first return that follows, so a failure does not leave
    // it at 0.
    if (keepLineSpace == 0) text->Info.LineSpace = 0.0;
    CQoVFont::VfParam param{};
    DRect area{};
    double angle = 0;
    const bool laid = font.ToVfParam(text, string, &param) != 0 && font.MakeData(&param, 0.0, 0) != 0 &&
                      font.GetArea(&area, &angle) != 0;
    text->Info.LineSpace = lineSpace;
    if (!laid) return 0;
    if (size != nullptr) {
        size->x = std::fabs(area.Max.x - area.Min.x);
        size->y = std::fabs(area.Max.y - area.Min.y);
        // With this option bit set and a font that is not vertical, the width is at least two
        // character widths: with Width 3, a measured 4 becomes 6.
        if (styles != nullptr && (text->Info.Attr.Option & 1) != 0) {
            const CQoFontStyle* style = styles->GetStyle(static_cast<std::uint16_t>(text->Info.Attr.FontNo));
            if (style != nullptr && style->IsVertical() == 0 && 2 * text->Info.Width > size->x)
                size->x = 2 * text->Info.Width;
        }
    }
    return 1;
}

// Replaces the feature's measured text values by those stored on the record. It returns 0 and
// leaves the feature as it was if nothing is stored.
int CQoSfcConv::ApplySfcTextAttr(CQoDtbRecord* record, QoSxfFeatureRecord* feature) {
    if (feature == nullptr) return 0;
    const SfcTextAttr* sxf = CQoSfcTextProc::GetSfcTextAttr(record);
    if (sxf == nullptr) return 0;
    QoSxfTextBody& t = feature->text;
    // The stored values count only while the stored box still matches the feature's size; a
    // difference means that they no longer describe this text.
    if (!ZERO(sxf->boxHeight - t.height) || !ZERO(sxf->boxWidth - t.width)) return 0;
    t.height = sxf->height;
    t.width = sxf->width;
    t.angle = sxf->angle;
    t.slant = sxf->slant;
    t.spacing = sxf->spacing;
    return 1;
}

void CQoSfcConv::ApplyInverseTextScale(CQoDtbRecord* record, const double scale[2]) {
    if (record == nullptr || (scale[0] == 1.0 && scale[1] == 1.0)) return;
    if (record->GetEtype() != kEtypeChar) return;
    // The stored attributes describe the size before the change, so they are removed together with
    // it.
    if (CQoSfcTextProc::IsSfcText(record) != 0) record->DelEntityProc(CQoSfcTextProc::kName);
    // Reciprocal factors undo the scale: a group scale of 2 shrinks the text by 0.5.
    const DPoint factors{1.0 / scale[0], 1.0 / scale[1]};
    qoZoomCharInfo(&factors, &record->RefDtbRecChar()->Info);
}

// The number parameter is not used. A null key turns the call into a plain test whether the name
// is known.
int CQoSfcConv::LookupNameMap(int, const char* name, std::string* key) const {
    if (name == nullptr) return 0;
    const auto it = m_mapGroupNames.find(name);
    if (it == m_mapGroupNames.end()) return 0;
    if (key != nullptr) *key = it->second;
    return 1;
}

// Follows the father links upwards. With outermost 0 the nearest parent figure decides; otherwise
// the walk goes on and the last one found wins. A parent figure that is missing from either map,
// or a failed read, gives null even if an inner group was already found.
const SxfGroupPlacement* CQoSfcConv::FindGroupPlacement(CQoDtbRecord* record, int outermost) const {
    if (record == nullptr || record->GetDtbCtrl() == nullptr) return nullptr;
    CQoDtbCtrl* ctrl = record->GetDtbCtrl();
    const SxfGroupPlacement* found = nullptr;
    std::uint32_t father = record->GetLinkFather();
    // A chain of fathers is as long as the nesting of the drawing; a damaged link that
    // loops ends the search after as many steps as the database has records.
    long steps = ctrl->GetRecordCount(record->GetDtbNo());
    while (father != 0 && steps-- > 0) {
        CQoDtbRecord parent;
        if (ctrl->Read(record->GetDtbNo(), father, &parent) < 0) return nullptr;
        if (parent.IsNodeTypeFig() != 0) {
            std::string key;
            if (LookupNameMap(0, parent.GetDtNode(), &key) == 0) return nullptr;
            const auto it = m_mapGroups.find(key);
            if (it == m_mapGroups.end()) return nullptr;
            found = &it->second;
            if (outermost == 0) return found;
        }
        father = parent.GetLinkFather();
    }
    return found;
}

void CQoSfcConv::PrepareTextRecord(const CQoDtbRecord* source, CQoDtbRecord* target) const {
    if (source == nullptr || target == nullptr || source->GetEtype() != kEtypeChar) return;
    *target = *source;
    // The search starts from source and reads its links without changing them, which is why the
    // const_cast is acceptable. Only placements with flag bit 0 clear have their scale undone.
    if (const SxfGroupPlacement* p = FindGroupPlacement(const_cast<CQoDtbRecord*>(source), 1);
        p != nullptr && (p->flags & 1) == 0) {
        const double scale[2] = {p->scaleX, p->scaleY};
        ApplyInverseTextScale(target, scale);
    }
    const DtbRecChar* text = target->RefDtbRecChar();
    const unsigned layer = target->GetLayNo();
    if (text->Info.LineSpace > 0 && layer != 0xFFFF && target->GetLayerCtrl() != nullptr) {
        // A layer scale other than 1 changes the size of text with line spacing, so its stored
        // attributes are dropped as well. 0xFFFF is not used as a layer index.
        const QoLayerScale s = target->GetLayerCtrl()->GetScale(static_cast<int>(layer));
        if ((s.x != 1.0 || s.y != 1.0) && CQoSfcTextProc::IsSfcText(target) != 0)
            target->DelEntityProc(CQoSfcTextProc::kName);
    }
}

int WriteAssembly(CQoSxfFigureTag* figure, QoSxfAssemblyInfo* written, const SxfAssemblyParent& parent,
                  int withLocate) {
    // Adds an assembly named after the figure and, on request, a placement of it in the parent.
    // The result is the assembly's handle, or 0.
    if (figure == nullptr) return 0;
    QoSxfAssemblyInfo info{};
    info.kind = kQoSxfSymbol;
    char name[kQoSxfTextSize] = {};
    if (figure->MakeGroupName(name) == 0) return 0;
    qoCopyString(info.name, name, kQoSxfTextSize, 1);
    info.type = 3;
    // A parent symbol of type 4 accepts no assembly, and this is decided before anything is added.
    if (parent.info != nullptr && parent.info->kind == kQoSxfSymbol && parent.info->type == 4) return 0;
    const std::int32_t handle = qoSXFAddAssembly(&info);
    // Without an assembly there is nothing for a placement to name.
    if (handle <= 0) return 0;
    // Filled as soon as the assembly exists, before the placement is tried.
    if (written != nullptr) *written = info;
    if (withLocate != 0) {
        // The record starts zeroed, so only the name and the unit scale need values. The name must
        // be the assembly's own, as it is the link between the two.
        QoSxfFeatureRecord locate{};
        locate.kind = kQoSxfFigLocate;
        QoSxfFigLocateBody& body = locate.figLocate;
        body.layer = 0;
        qoCopyString(body.name, name, kQoSxfTextSize, 1);
        body.scaleX = 1.0;
        body.scaleY = 1.0;
        if (qoSXFAddFeature(parent.handle, &locate) <= 0) return 0;
    }
    return handle;
}
