/*
 * Works out the seven linked values of a cross-section point from the few that were entered. The
 * values fall into three groups, horizontal, height and slope; the locking rules admit one value
 * from each of at most two groups, and the locked ones are then derived. A request runs from
 * GetCalcValue through Calculated to a Derive function, which fetches its operands through
 * GetCalcValue again and reaches back point by point towards the centre. No derived value is
 * stored, so a change shows in the points that build on it at their next request.
 */
#include "cad/convkernel/road/zucv_cross_item.h"

#include <cmath>

#include "cad/convkernel/base/slope_math.h"

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/num_string.h"

namespace {

using Value = std::optional<double>;

// The tolerance of every derivation.
constexpr double kCrossTolerance = 1e-8;

// No value and NaN both become the empty text, which ZuCvCalcNumber turns back into "no value";
// this is how a gap passes from one derivation to the next.
CString EightDecimals(const Value& value) {
    if (!value || std::isnan(*value)) return CString();
    CQoNumString text(8, 8, 0);
    text.SetNum(*value);
    return text;
}

double NumberOf(const char* text) { return CQoNumString(text).GetDouble(); }

// The derivation context of one item: which values are entered, and the calculated
// values of this item and of the previous point.
class Derivation {
public:
    // The group flags rest on entered values, not derived ones, so choosing a formula never starts
    // a calculation.
    explicit Derivation(const CZuCvCrossItem* item) : m_item(item) {
        m_h = In(CrossElem_CLDistance) || In(CrossElem_HorizonDistance) || In(CrossElem_AngleDistance);
        m_v = In(CrossElem_UpDownDifference) || In(CrossElem_GroundHeight);
        m_s = In(CrossElem_SlopeCross) || In(CrossElem_SlopeGradient);
    }
    bool In(int kind) const { return m_item->GetElem(kind)->IsInput() != 0; }
    bool H() const { return m_h; }
    bool V() const { return m_v; }
    bool S() const { return m_s; }
    bool First() const { return m_item->GetPrevItem() == nullptr; }
    Value Of(int kind) const { return ZuCvCalcNumber(m_item->GetElem(kind)); }
    // The first point measures from the centre line, distance 0. For a later point an unknown
    // previous distance stays empty and is not taken as 0.
    Value PrevCL() const {
        if (First()) return 0.0;
        return ZuCvCalcNumber(m_item->GetPrevItem()->GetCLDistance());
    }
    // The GL height for the first item, else the previous ground height.
    Value BaseHeight() const {
        // An unset GL height arrives as 0, so the first point still gets a height; an unknown
        // previous ground height leaves the result empty instead.
        if (First()) return m_item->GetBaseHeight();
        return ZuCvCalcNumber(m_item->GetPrevItem()->GetGroundHeight());
    }
    Value h() const { return Of(CrossElem_HorizonDistance); }
    Value s() const { return Of(CrossElem_AngleDistance); }
    Value v() const { return Of(CrossElem_UpDownDifference); }
    Value c() const { return Of(CrossElem_SlopeCross); }
    Value g() const { return Of(CrossElem_SlopeGradient); }
    // With a horizontal value entered, h / g cannot be formed for a zero gradient, so the Derive
    // functions test this and return empty before F7 could answer 0.
    bool GradientZero() const {
        const Value gradient = g();
        return gradient && ZERO(*gradient);
    }

private:
    const CZuCvCrossItem* m_item;
    bool m_h = false;
    bool m_v = false;
    bool m_s = false;
};

// The twelve formulas; an empty operand gives an empty result.
Value F1(Value s, Value v) {
    // A rise longer than the slope distance forms no right triangle, and the root would be NaN.
    // With s = 5, v = 3 gives 4 and v = 6 gives nothing.
    if (!s || !v || std::fabs(*v) > *s) return std::nullopt;
    return std::sqrt(*s * *s - *v * *v);
}
// The slope is a percentage, a rise of c over a run of 100, hence the 10000 under the root. s = 5
// and c = 75 give 500 / 125 = 4.
Value F2(Value s, Value c) {
    if (!s || !c) return std::nullopt;
    return *s * 100.0 / std::sqrt(*c * *c + 10000.0);
}
// The absolute value keeps the distance positive on a falling gradient: s = 5 and g = -0.75 give
// |-3.75 / 1.25| = 3. F9 carries the sign for the same pair.
Value F3(Value s, Value g) {
    if (!s || !g) return std::nullopt;
    return std::fabs(*g * *s / std::sqrt(*g * *g + 1.0));
}
// A zero cross slope gives no horizontal distance (the division has no value).
Value F4(Value v, Value c) {
    if (!v || !c || ZERO(*c)) return std::nullopt;
    return *v / *c * 100.0;
}
Value F5(Value v, Value g) {
    if (!v || !g) return std::nullopt;
    return *v * *g;
}
Value F6(Value h, Value c) {
    if (!h || !c) return std::nullopt;
    return *h * *c / 100.0;
}
Value F7(Value h, Value g) {
    if (!h || !g) return std::nullopt;
    return ZERO(*g) ? 0.0 : *h / *g;
}
Value F8(Value s, Value c) {
    if (!s || !c) return std::nullopt;
    return *c * *s / std::sqrt(*c * *c + 10000.0);
}
// The root loses the sign of the gradient, so it is put back at the end: s = 5 and g = -0.75 give
// 5 / 1.25 = 4, returned as -4.
Value F9(Value s, Value g) {
    if (!s || !g) return std::nullopt;
    const double v = *s / std::sqrt(*g * *g + 1.0);
    return ZEROSM(*g) ? -v : v;
}
Value F10(Value h, Value v) {
    if (!h || !v) return std::nullopt;
    return std::sqrt(*h * *h + *v * *v);
}
// A point straight above or below the previous one gets slope 0 instead of a division by zero. h =
// 4 and v = 3 give 75.
Value F11(Value h, Value v) {
    if (!h || !v) return std::nullopt;
    return ZERO(*h) ? 0.0 : *v / *h * 100.0;
}
// Level ground is reported as gradient 0, since h / 0 has no value. h = 3 and v = -4 give -0.75.
Value F12(Value h, Value v) {
    if (!h || !v) return std::nullopt;
    return ZERO(*v) ? 0.0 : *h / *v;
}
Value Sum(Value a, Value b) {
    if (!a || !b) return std::nullopt;
    return *a + *b;
}
Value Difference(Value a, Value b) {
    if (!a || !b) return std::nullopt;
    return *a - *b;
}
bool SlopeAtMost(Value s, Value v) { return s && v && *s >= std::fabs(*v); }

// Finds the step from the previous point first and adds the previous distance last. The step uses
// the same formulas as DeriveHorizonDistance, but is not rounded to text in between when a formula
// supplies it.
Value DeriveCLDistance(const Derivation& d) {
    Value h;
    if (d.In(CrossElem_HorizonDistance)) {
        h = d.h();
    } else if (d.In(CrossElem_AngleDistance) && d.V()) {
        h = F1(d.s(), d.v());
    } else if (d.In(CrossElem_AngleDistance) && d.In(CrossElem_SlopeCross)) {
        h = F2(d.s(), d.c());
    } else if (d.In(CrossElem_AngleDistance) && d.In(CrossElem_SlopeGradient)) {
        h = F3(d.s(), d.g());
    } else if (d.V() && d.In(CrossElem_SlopeCross)) {
        h = F4(d.v(), d.c());
    } else if (d.V() && d.In(CrossElem_SlopeGradient)) {
        h = F5(d.v(), d.g());
    } else {
        return std::nullopt;
    }
    // A step of 2.5 after a point at 4 gives 6.5. One point without a distance therefore also
    // empties the later ones that are entered as steps.
    return d.First() ? h : Sum(d.PrevCL(), h);
}

Value DeriveHorizonDistance(const Derivation& d) {
    if (d.In(CrossElem_CLDistance)) {
        const Value cl = d.Of(CrossElem_CLDistance);
        // The reverse of the sum above: an entered distance of 6.5 after a point at 4 is a step of
        // 2.5.
        return d.First() ? cl : Difference(cl, d.PrevCL());
    }
    if (d.In(CrossElem_AngleDistance)) {
        if (d.V()) return F1(d.s(), d.v());
        if (d.In(CrossElem_SlopeCross)) return F2(d.s(), d.c());
        if (d.In(CrossElem_SlopeGradient)) return F3(d.s(), d.g());
        return std::nullopt;
    }
    if (d.V()) {
        if (d.In(CrossElem_SlopeCross)) return F4(d.v(), d.c());
        if (d.In(CrossElem_SlopeGradient)) return F5(d.v(), d.g());
    }
    return std::nullopt;
}

bool HorizontalInput(const Derivation& d) { return d.In(CrossElem_CLDistance) || d.In(CrossElem_HorizonDistance); }

// Each result is the hypotenuse of h and v, either of which may itself be derived. With v = 3 and
// a cross slope of 75 entered, h comes out as 4 and the distance as 5.
Value DeriveAngleDistance(const Derivation& d) {
    if (HorizontalInput(d)) {
        if (d.In(CrossElem_UpDownDifference) || d.In(CrossElem_SlopeCross) || d.In(CrossElem_GroundHeight))
            return F10(d.h(), d.v());
        if (d.In(CrossElem_SlopeGradient)) return d.GradientZero() ? std::nullopt : F10(d.h(), d.v());
        return std::nullopt;
    }
    if (d.V() && (d.In(CrossElem_SlopeCross) || d.In(CrossElem_SlopeGradient))) return F10(d.h(), d.v());
    return std::nullopt;
}

// An entered ground height of 12 over a base of 10 gives 2. This cannot loop with
// DeriveGroundHeight, which needs the difference only when the ground height is not entered.
Value DeriveUpDownDifference(const Derivation& d) {
    if (d.In(CrossElem_GroundHeight)) return Difference(d.Of(CrossElem_GroundHeight), d.BaseHeight());
    if (HorizontalInput(d)) {
        if (d.In(CrossElem_SlopeCross)) return F6(d.h(), d.c());
        if (d.In(CrossElem_SlopeGradient)) return d.GradientZero() ? std::nullopt : F7(d.h(), d.g());
        return std::nullopt;
    }
    if (d.In(CrossElem_AngleDistance)) {
        if (d.In(CrossElem_SlopeCross)) return F8(d.s(), d.c());
        if (d.In(CrossElem_SlopeGradient)) return F9(d.s(), d.g());
    }
    return std::nullopt;
}

Value DeriveGroundHeight(const Derivation& d) {
    const Value base = d.BaseHeight();
    if (d.In(CrossElem_UpDownDifference)) return Sum(base, d.v());
    if (HorizontalInput(d)) {
        if (d.In(CrossElem_SlopeCross)) return Sum(base, F6(d.h(), d.c()));
        // The gradient goes through the derived cross slope: h = 4 and g = 2 give v = 2, so c = 50
        // and F6 returns 2; over a base of 10 the height is 12.
        if (d.In(CrossElem_SlopeGradient)) return d.GradientZero() ? std::nullopt : Sum(base, F6(d.h(), d.c()));
        return std::nullopt;
    }
    if (d.In(CrossElem_AngleDistance)) {
        if (d.In(CrossElem_SlopeCross)) return Sum(base, F8(d.s(), d.c()));
        if (d.In(CrossElem_SlopeGradient)) return Sum(base, F9(d.s(), d.g()));
    }
    return std::nullopt;
}

Value DeriveSlopeCross(const Derivation& d) {
    if (HorizontalInput(d)) {
        if (d.V()) return F11(d.h(), d.v());
        if (d.In(CrossElem_SlopeGradient)) return d.GradientZero() ? std::nullopt : F11(d.h(), d.v());
        return std::nullopt;
    }
    if (d.In(CrossElem_AngleDistance)) {
        // Slope distance and rise are entered independently, so they may contradict each other; s
        // = 5 with v = 6 leaves the slope empty.
        if (d.V()) return SlopeAtMost(d.s(), d.v()) ? F11(d.h(), d.v()) : std::nullopt;
        if (d.In(CrossElem_SlopeGradient)) return d.GradientZero() ? std::nullopt : F11(d.h(), d.v());
        return std::nullopt;
    }
    if (d.V() && d.In(CrossElem_SlopeGradient)) return F11(d.h(), d.v());
    return std::nullopt;
}

Value DeriveSlopeGradient(const Derivation& d) {
    if (HorizontalInput(d) &&
        (d.In(CrossElem_UpDownDifference) || d.In(CrossElem_SlopeCross) || d.In(CrossElem_GroundHeight)))
        return F12(d.h(), d.v());
    if (d.In(CrossElem_AngleDistance)) {
        if (d.V()) return SlopeAtMost(d.s(), d.v()) ? F12(d.h(), d.v()) : std::nullopt;
        if (d.In(CrossElem_SlopeCross)) return F12(d.h(), d.v());
        return std::nullopt;
    }
    if (d.V() && d.In(CrossElem_SlopeCross)) return F12(d.h(), d.v());
    return std::nullopt;
}

// The calculated value of an element: entered, else (when locked) derived.
CString Calculated(const CZuCvCrossItemElement* element, const CZuCvCrossItem* item,
                   Value (*derive)(const Derivation&)) {
    // An entered value wins and needs no derivation. An unlocked one is still free to be entered,
    // so it has nothing to show.
    if (element->IsInput()) return EightDecimals(element->GetStoredValue());
    if (!element->IsLocked()) return CString();
    // Must stay in scope while derive runs, because the zero tests of the formulas take place
    // inside that call.
    CQoErrorDist tolerance(kCrossTolerance);
    return EightDecimals(derive(Derivation(item)));
}

}  // namespace

// Reading the text back means that operands carry the eight-decimal rounding, the same figures
// that callers of GetCalcValue see.
std::optional<double> ZuCvCalcNumber(const CZuCvCrossItemElement* element) {
    const CString text = element->GetCalcValue();
    if (text.IsEmpty()) return std::nullopt;
    return NumberOf(text);
}

// ---- Elements ----

CZuCvCrossItemElement::CZuCvCrossItemElement(CMVCEventSubject* subject, CZuCvCrossItem* item)
    : CMVCEventChild(subject, item), m_dValue(GetQNaN()) {}

// The cast holds because the constructor passes the item on as the parent notifier.
CZuCvCrossItem* CZuCvCrossItemElement::Item() const { return static_cast<CZuCvCrossItem*>(GetParentNotifier()); }

// A NaN passed here clears the value, as IsInput takes NaN for "not entered".
int CZuCvCrossItemElement::SetValue(double value) {
    if (IsLocked()) return 0;
    m_dValue = value;
    return 1;
}

int CZuCvCrossItemElement::SetValue(const CZuXmlNode& node) {
    if (IsLocked()) return 0;
    const CString text = node.GetValue();
    m_dValue = text.IsEmpty() ? GetQNaN() : NumberOf(text);
    return 1;
}

int CZuCvCrossItemElement::GetValue(CString& text) const {
    if (!IsInput()) return 0;
    text = EightDecimals(m_dValue);
    return 1;
}

// Derived values are left out of the XML; they come back by calculation once the entered ones are
// read.
int CZuCvCrossItemElement::GetValue(CZuXmlNode& parent) const {
    if (!IsInput()) return 0;
    CZuXmlNode elem = parent.AddChildNode("Elem");
    elem.SetValue(EightDecimals(m_dValue));
    elem.SetAttr("type", GetTypeName());
    return 1;
}

// An entered value does not lock itself, so it can be changed or cleared here. The value is stored
// before the event goes out, so a receiver that asks for it gets the new one.
int CZuCvCrossItemElementWrapper::SetValueStr(const char* number) {
    if (IsLocked()) return 0;
    const CString text(number != nullptr ? number : "");
    m_dValue = text.IsEmpty() ? GetQNaN() : NumberOf(text);
    NotifyEvent(3, Item() != nullptr ? Item()->GetIndex() : 0);
    return 1;
}

CString CZuCvCrossItemElementWrapper::GetDispStr() const {
    const CString calc = GetCalcValue();
    if (calc.IsEmpty()) return calc;
    int maximum = 3;
    int minimum = 3;
    GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_XSection, maximum, minimum);
    CString out;
    CZuCvCadUtils::GetZuCvDlgDtoStr(NumberOf(calc), maximum, 1, minimum, 0, out, 0, 0);
    return out;
}

// NaN is the only mark of an empty value, so 0 counts as entered and takes part in locking.
int CZuCvCrossItemElementWrapper::IsInput() const { return std::isnan(m_dValue) ? 0 : 1; }

int CAngleDistance::SetValueStr(const char* number) {
    const CString text(number != nullptr ? number : "");
    // The margin lets rounding noise through: -0.0000000005 passes, -0.001 is refused. An empty
    // text skips the test so that the value can be cleared.
    if (!text.IsEmpty() && NumberOf(text) < -1e-9) return 0;
    return CZuCvCrossItemElementWrapper::SetValueStr(number);
}

namespace {

// The entered state of the item's values, for the locking rules.
struct Entered {
    // Reads the stored state only. IsInput never asks IsLocked, so the locking rules cannot call
    // each other in a circle.
    explicit Entered(const CZuCvCrossItem* item) {
        for (int k = 0; k < CrossElem_Count; ++k) in[k] = item->GetElem(k)->IsInput() != 0;
        h = in[CrossElem_CLDistance] || in[CrossElem_HorizonDistance] || in[CrossElem_AngleDistance];
        v = in[CrossElem_UpDownDifference] || in[CrossElem_GroundHeight];
        s = in[CrossElem_SlopeCross] || in[CrossElem_SlopeGradient];
    }
    bool in[CrossElem_Count];
    bool h, v, s;
};

}  // namespace

// Locked by another horizontal value, or by a height and a slope together, which already fix the
// position. The conditional operator binds last, so the whole "or" chain is its condition.
int CCLDistance::IsLocked() const {
    const Entered e(Item());
    return e.in[CrossElem_HorizonDistance] || e.in[CrossElem_AngleDistance] || (e.v && e.s) ? 1 : 0;
}
int CHorizonDistance::IsLocked() const {
    const Entered e(Item());
    return e.in[CrossElem_CLDistance] || e.in[CrossElem_AngleDistance] || (e.v && e.s) ? 1 : 0;
}
int CAngleDistance::IsLocked() const {
    const Entered e(Item());
    return e.in[CrossElem_CLDistance] || e.in[CrossElem_HorizonDistance] || (e.v && e.s) ? 1 : 0;
}
// The height group follows the same pattern: a second height value is refused, and so is any
// height once a horizontal value and a slope are entered.
int CGroundHeight::IsLocked() const {
    const Entered e(Item());
    return e.in[CrossElem_UpDownDifference] || (e.h && e.s) ? 1 : 0;
}
int CUpDownDifference::IsLocked() const {
    const Entered e(Item());
    return e.in[CrossElem_GroundHeight] || (e.h && e.s) ? 1 : 0;
}
int CSlopeCross::IsLocked() const {
    const Entered e(Item());
    return e.in[CrossElem_SlopeGradient] || (e.h && e.v) ? 1 : 0;
}
int CSlopeGradient::IsLocked() const {
    const Entered e(Item());
    return e.in[CrossElem_SlopeCross] || (e.h && e.v) ? 1 : 0;
}

// Each class pairs its locking rule with one Derive function. Being locked does not guarantee a
// result: with only a slope distance entered, this value is locked and yet empty.
CString CCLDistance::GetCalcValue() const { return Calculated(this, Item(), DeriveCLDistance); }
CString CHorizonDistance::GetCalcValue() const { return Calculated(this, Item(), DeriveHorizonDistance); }
CString CAngleDistance::GetCalcValue() const { return Calculated(this, Item(), DeriveAngleDistance); }
CString CGroundHeight::GetCalcValue() const { return Calculated(this, Item(), DeriveGroundHeight); }
CString CUpDownDifference::GetCalcValue() const { return Calculated(this, Item(), DeriveUpDownDifference); }
CString CSlopeCross::GetCalcValue() const { return Calculated(this, Item(), DeriveSlopeCross); }
CString CSlopeGradient::GetCalcValue() const { return Calculated(this, Item(), DeriveSlopeGradient); }

// These names are written as the "type" attribute and matched when reading, so they must stay
// distinct, and renaming one makes stored values of that type unreadable.
const char* CCLDistance::GetTypeName() const { return "CLDist"; }
const char* CHorizonDistance::GetTypeName() const { return "HorDist"; }
const char* CAngleDistance::GetTypeName() const { return "AngleDist"; }
const char* CGroundHeight::GetTypeName() const { return "GroundHeight"; }
const char* CUpDownDifference::GetTypeName() const { return "UpDownDiff"; }
const char* CSlopeCross::GetTypeName() const { return "SlopeCross"; }
const char* CSlopeGradient::GetTypeName() const { return "SlopeGradient"; }

// ---- Item ----

CZuCvCrossItem::CZuCvCrossItem(CMVCEventSubject* subject, CZuCvCrossItemArray* array)
    : CMVCEventChild(subject, array) {
    MakeElems(subject);
}

CZuCvCrossItem::CZuCvCrossItem(const CZuCvCrossItem& other)
    : CMVCEventChild(other.GetEventSubject(), other.GetParentNotifier()) {
    // The elements must exist before the assignment, which writes through their pointers.
    MakeElems(other.GetEventSubject());
    *this = other;
}

// Copies the stored values directly, past the locking rules and without events, so the order of
// the elements does not matter.
CZuCvCrossItem& CZuCvCrossItem::operator=(const CZuCvCrossItem& other) {
    for (int k = 0; k < CrossElem_Count; ++k) *m_pElems[k] = *other.m_pElems[k];
    return *this;
}

CZuCvCrossItem::~CZuCvCrossItem() {
    for (CZuCvCrossItemElement* element : m_pElems) delete element;
}

// Each element must sit at the index of its kind, and all slots must be filled before use: the
// locking rules and the destructor go through the whole array.
void CZuCvCrossItem::MakeElems(CMVCEventSubject* subject) {
    m_pElems[CrossElem_CLDistance] = new CCLDistance(subject, this);
    m_pElems[CrossElem_HorizonDistance] = new CHorizonDistance(subject, this);
    m_pElems[CrossElem_AngleDistance] = new CAngleDistance(subject, this);
    m_pElems[CrossElem_GroundHeight] = new CGroundHeight(subject, this);
    m_pElems[CrossElem_UpDownDifference] = new CUpDownDifference(subject, this);
    m_pElems[CrossElem_SlopeCross] = new CSlopeCross(subject, this);
    m_pElems[CrossElem_SlopeGradient] = new CSlopeGradient(subject, this);
}

CZuCvCrossItemArray* CZuCvCrossItem::GetArray() const {
    return static_cast<CZuCvCrossItemArray*>(GetParentNotifier());
}

int CZuCvCrossItem::GetIndex() const { return GetArray() != nullptr ? GetArray()->GetIndex(this) : 0; }

// An item that is not yet in its array has the count as index, so its predecessor is the last item
// there, as if it were about to be appended.
const CZuCvCrossItem* CZuCvCrossItem::GetPrevItem() const {
    const CZuCvCrossItemArray* array = GetArray();
    if (array == nullptr) return nullptr;
    const int index = array->GetIndex(this);
    return index > 0 ? array->GetAt(index - 1) : nullptr;
}

double CZuCvCrossItem::GetBaseHeight() const {
    const CZuCvCrossItemArray* array = GetArray();
    const CZuCvCrossData* data = array != nullptr ? array->GetCrossData() : nullptr;
    if (data == nullptr) return 0.0;
    const double height = data->GetGLHeightValue();
    return std::isnan(height) ? 0.0 : height;
}

// One empty value is enough to fail. A distance of 4 with a gradient of 0 leaves the height
// difference empty, so that point does not count as determined.
int CZuCvCrossItem::IsInputData() const {
    for (const CZuCvCrossItemElement* element : m_pElems) {
        if (element->GetDispStr().IsEmpty()) return 0;
    }
    return 1;
}

void CZuCvCrossItem::GetValue(CZuXmlNode& parent, const char* location) const {
    CZuXmlNode point = parent.AddChildNode("ComposedPnt");
    point.SetAttr("location", location);
    for (const CZuCvCrossItemElement* element : m_pElems) element->GetValue(point);
}

// Values the item already holds are not cleared and can lock out those in the node, so a full read
// needs a new item.
void CZuCvCrossItem::SetValue(const CZuXmlNode& node) {
    ZuCvForEachChild(node, [&](const CString&, const CZuXmlNode& child) {
        CString type;
        if (!child.GetAttr("type", type)) return;
        for (CZuCvCrossItemElement* element : m_pElems) {
            if (type == element->GetTypeName()) {
                element->SetValue(child);
                return;
            }
        }
    });
}

int CZuCvCrossItem::GetValue(const CDtLine& line, CZuCvDtPoint3D& out) const {
    if (!IsInputData()) return 0;
    const auto cl = ZuCvCalcNumber(GetCLDistance());
    const auto height = ZuCvCalcNumber(GetGroundHeight());
    if (!cl || !height) return 0;
    CDtPoint point(line.Start);
    // Only the start and the direction of the line matter, not its length. A distance of 4.25 m
    // moves the point 4250 mm.
    point.Move(line.GetAngle(), *cl * 1000.0);
    out = CZuCvDtPoint3D(point.x, point.y, *height * 1000.0);
    return 1;
}

// The two values belong to different groups, so on an empty item both are accepted, and together
// they lock the other five. On a filled item a locked value is silently kept as it was.
void CZuCvCrossItem::SetValue(const CDtPoint& point) {
    GetCLDistance()->SetValue(point.x);
    GetGroundHeight()->SetValue(point.y);
}
