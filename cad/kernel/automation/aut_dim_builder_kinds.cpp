/*
 * Turns the references and settings collected by a builder into a diameter, radius, surface
 * finish, geometric tolerance, leader or balloon dimension. Each MakeDim follows one path: check
 * the figure and references, drop the old dimension, read the paper scale, create a new dimension
 * object, set its options, and pass the result of MakeDimension through Made. The options go in
 * before MakeDimension, which lays the dimension out from them. The tables at the end publish the
 * properties and methods to automation clients, with SetFirstElem appearing there under the name
 * SetRefElem.
 */
#include "cad/kernel/automation/aut_dim_builder_kinds.h"

#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_finish.h"
#include "cad/kernel/dimension/qo_dim_gtolerance.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/num_string.h"

using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {

// Degrees to radians, needed because Direction answers in degrees while std::cos and std::sin take
// radians.
constexpr double kRad = 3.14159265358979323846 / 180.0;

}  // namespace

// Diameter and radius.

std::int32_t CAutQoDimCircleBase::ReadRefElem(IDispatch* dsp, DtElement* out) {
    return dim_builder::RefArc(dsp, out) ? 0 : kNoReference;
}

// The index is dropped, so a second call replaces the first element rather than adding one. The
// count or negative code from SetRefElem is folded into 1 or 0, so a client sees a refused object
// as 0 and not as -8.
std::int32_t CAutQoDimCircleBase::SetFirstElem(std::int32_t, IDispatch* dspArc) {
    return SetRefElem(0, dspArc) > 0 ? 1 : 0;
}

// Each edit of the placement points overwrites the leader flag, including a value the client set
// through bLeader. A client that wants its own choice to hold must set bLeader after the last
// point.
void CAutQoDimCircleBase::OnRefPointsChanged() { m_bLeader = m_RefPoints.size() >= 2 ? 1 : 0; }

// The body shared by both circle builders; D picks the dimension class. It is defined in this
// source file, so it can only be instantiated from here, as the two MakeDim methods below do.
template <class D>
std::int32_t CAutQoDimCircleBase::MakeCircle() {
    if (!Fig()) return kNoFigure;
    if (m_RefElems.empty() || m_RefPoints.empty()) return kNoReference;
    // A missing reference returns before DestroyDim, so this method leaves an earlier dimension in
    // place. Past that call the earlier dimension is gone even if the new one cannot be made.
    if (m_RefElems[0].Kind != kDtElemArc) return kNoReference;
    DestroyDim();
    const DPoint scale = PaperScale();
    D* dim = NewDim<D>();
    // The two dimension classes name their line flag setter differently. The branch must be chosen
    // at compile time, because the discarded call would not compile for the other class.
    if constexpr (std::is_same_v<D, CQoDimDiameter>) dim->SetDiaLineFlag(m_bLine);
    else dim->SetRadLineFlag(m_bLine);
    const DtArc target = m_RefElems[0].Elem.Arc;
    dim->SetTarget(&target);
    // The size is tested again because a client can switch bLeader on with a single point stored;
    // the one-point form is then used. With the flag off, a second point is ignored.
    if (m_bLeader && m_RefPoints.size() >= 2)
        return Made(dim->MakeDimension(m_RefPoints[0], m_RefPoints[1], &scale, nullptr));
    return Made(dim->MakeDimension(m_RefPoints[0], &scale, nullptr));
}

std::int32_t CAutQoDimDiameter::MakeDim() { return MakeCircle<CQoDimDiameter>(); }
std::int32_t CAutQoDimRadius::MakeDim() { return MakeCircle<CQoDimRadius>(); }

// Surface finish.

std::int32_t CAutQoDimFinish::ReadRefElem(IDispatch* dsp, DtElement* out) {
    return dim_builder::RefPoint(dsp, out) ? 0 : kNoReference;
}

// Like the circle builders, this gives 1 or 0, while the tolerance and leader builders below pass
// the result of SetRefElem on unchanged.
std::int32_t CAutQoDimFinish::SetFirstElem(std::int32_t, IDispatch* dspPoint) {
    return SetRefElem(0, dspPoint) > 0 ? 1 : 0;
}

std::int32_t CAutQoDimFinish::MakeDim() {
    if (!Fig()) return kNoFigure;
    if (m_RefElems.empty() || m_RefPoints.empty()) return kNoReference;
    if (m_RefElems[0].Kind != kDtElemPoint) return kNoReference;
    DestroyDim();
    const DPoint scale = PaperScale();
    auto* dim = NewDim<CQoDimFinish>();
    // The count starts at 0, so an unset count is built as 1. The stored value is not changed and
    // still reads back as the client left it.
    const int count = m_nCount < 1 ? 1 : m_nCount;
    // Types 0 to 5 split into a pair: 5 gives 2 and 1, 2 gives 1 and 0. Other values go to the old
    // numbering, which starts at 6, so 6 becomes old type 0.
    if (m_nType >= 0 && m_nType <= 5) dim->SetType(m_nType / 2, m_nType % 2, count);
    else dim->SetOldType(m_nType - 6, count);
    dim->SetStrings(m_strRoughUpper.c_str(), m_strRoughLower.c_str(), m_strCutOff.c_str(),
                    m_strComment.c_str());
    const DPoint p = m_RefElems[0].Elem.Point;
    if (m_bLeader && m_RefPoints.size() >= 2)
        return Made(dim->MakeDimension(p, m_RefPoints[0], m_RefPoints[1], &scale));
    // The base line under the symbol: across the direction to the point, as long as the
    // distance to it.
    const DPoint& q = m_RefPoints[0];
    // When the placement point coincides with the reference point there is no usable distance, and
    // 100 keeps the base line from having zero length.
    double length = std::hypot(q.x - p.x, q.y - p.y);
    if (!ZEROGR(length)) length = 100.0;
    // With p at (0, 0) and q at (0, 50) the direction is 90, the angle becomes 0, and the base
    // line runs from (0, 0) to (50, 0).
    const double angle = (dim_builder::Direction(p, q) - 90.0) * kRad;
    const DtLine base{p, {p.x + length * std::cos(angle), p.y + length * std::sin(angle)}};
    dim->SetElem(base);
    return Made(dim->MakeDimension(p, &scale));
}

// Geometric tolerance.

std::int32_t CAutQoDimGTolerance::ReadRefElem(IDispatch* dsp, DtElement* out) {
    return dim_builder::RefPoint(dsp, out) ? 0 : kNoReference;
}

std::int32_t CAutQoDimGTolerance::SetFirstElem(std::int32_t, IDispatch* dspPoint) {
    return SetRefElem(0, dspPoint);
}

// Follows the index rule of EditList: setting index 2 on an empty list fills entries 0 and 1 with
// empty strings and returns 3. More than three may be stored, but MakeDim uses only the first
// three.
std::int32_t CAutQoDimGTolerance::SetDatum(std::int32_t nIndex, const std::string& strDatum) {
    return EditList(&m_Datums, nIndex, strDatum);
}

// Reading has no special negative indexes: anything outside the list gives an empty string, and
// the list never grows.
std::string CAutQoDimGTolerance::GetDatum(std::int32_t nIndex) {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_Datums.size()) return {};
    return m_Datums[nIndex];
}

// Placement points are optional here, unlike in the other builders; zero, one or two of them
// select the form of MakeDimension.
std::int32_t CAutQoDimGTolerance::MakeDim() {
    if (!Fig()) return kNoFigure;
    if (m_RefElems.empty()) return kNoReference;
    if (m_RefElems[0].Kind != kDtElemPoint) return kNoReference;
    DestroyDim();
    const DPoint scale = PaperScale();
    auto* dim = NewDim<CQoDimGTolerance>();
    // The reformat flag goes on a copy, so the builder's own settings do not pick it up.
    DimInfo info = m_Info;
    info.Attr |= DIMINFO_REFORMAT;
    dim->SetDimInfo(&info);
    dim->SetTolerance(m_strTolerance.c_str());
    std::string datum[3];
    for (std::size_t i = 0; i < 3 && i < m_Datums.size(); ++i) datum[i] = m_Datums[i];
    // For this type an empty first datum is replaced by a blank and the third is always dropped;
    // the second passes as given. The change is made on local copies, so GetDatum still returns
    // what the client stored.
    if (m_nType == 15) {
        if (datum[0].empty()) datum[0] = " ";
        datum[2].clear();
    }
    dim->SetDatum(datum[0].c_str(), datum[1].c_str(), datum[2].c_str());
    // The triangle angle is the direction to the first placement point less 90 degrees, so a point
    // straight above gives 0. Without a placement point the mark is ignored.
    const DPoint p = m_RefElems[0].Elem.Point;
    // The datum triangle is laid out while the leader is built, so it is set before.
    if (m_bTriangleMark && !m_RefPoints.empty())
        dim->SetTriangle(dim_builder::Direction(p, m_RefPoints[0]) - 90.0, 1);
    else
        dim->SetTriangle(0.0, 0);
    int made;
    if (m_RefPoints.size() >= 2) made = dim->MakeDimension(m_nType, p, m_RefPoints[0], m_RefPoints[1], &scale);
    else if (m_RefPoints.size() == 1) made = dim->MakeDimension(m_nType, p, m_RefPoints[0], &scale);
    else made = dim->MakeDimension(m_nType, p, &scale);
    return Made(made);
}

// Leader and balloon.

std::int32_t CAutQoDimLeader::ReadRefElem(IDispatch* dsp, DtElement* out) {
    return dim_builder::RefPoint(dsp, out) ? 0 : kNoReference;
}

std::int32_t CAutQoDimLeader::SetFirstElem(std::int32_t, IDispatch* dspPoint) {
    return SetRefElem(0, dspPoint);
}

// Reads the first reference element without a check, so the caller must have made sure that it
// exists and is a point, as MakeDim does.
std::string CAutQoDimLeader::Coordinates() const {
    const bool cut = (m_Info.Attr & DIMINFO_CUTZERO) != 0;
    auto number = [&](double v) {
        CQoNumString text(m_Info.Fpunder, cut ? 0 : m_Info.DigitsZero, 0);
        text.SetNum(v);
        std::string s(text);
        // With zeros cut, a whole number can end in a bare point, so "12." becomes "12". The size
        // test keeps a lone "." from turning into an empty string.
        if (cut && s.size() > 1 && s.back() == '.') s.pop_back();
        return s;
    };
    const DPoint& p = m_RefElems[0].Elem.Point;
    return "X " + number(p.x) + ", Y " + number(p.y);
}

std::int32_t CAutQoDimLeader::MakeDim() {
    if (!Fig()) return kNoFigure;
    if (m_RefElems.empty() || m_RefPoints.empty()) return kNoReference;
    if (m_RefElems[0].Kind != kDtElemPoint) return kNoReference;
    DestroyDim();
    const DPoint scale = PaperScale();
    CDtPolyLine leader;
    const DPoint start = m_RefElems[0].Elem.Point;
    leader.AddPoint(&start);
    // A balloon runs its line through all placement points. The other types hold the last one back
    // and pass it separately to MakeDimension. The subtraction cannot wrap, since an empty list
    // was refused above.
    const std::size_t inLine = m_nType == 0 ? m_RefPoints.size() : m_RefPoints.size() - 1;
    for (std::size_t i = 0; i < inLine; ++i) leader.AddPoint(&m_RefPoints[i]);
    leader.Normalize();
    DimInfo info = m_Info;
    // The radius starts at -1, which leaves the radius from the dimension settings in force; only
    // a positive value replaces it, and only in the local copy.
    if (ZEROGR(m_dRadBalloon)) info.Ballrad = m_dRadBalloon;
    // Only type 2 writes the coordinates of the element point; the balloon and type 1 show the
    // client's comment.
    const std::string text = m_nType == 2 ? Coordinates() : m_strComment;
    if (m_nType == 0) {
        auto* dim = NewDim<CQoDimBalloon>();
        dim->SetDimInfo(&info);
        return Made(dim->MakeDimension(leader, text.c_str(), &scale));
    }
    // An unknown type is refused only here, after DestroyDim, so such a build also loses the
    // earlier dimension.
    if (m_nType != 1 && m_nType != 2) return kMakeFailed;
    auto* dim = NewDim<CQoDimLeader>();
    dim->SetDimInfo(&info);
    return Made(dim->MakeDimension(leader, m_RefPoints.back(), text.c_str(), &scale));
}

// Member tables: positions are the DISPIDs.

using DD = CAutQoDimDiameter;
// Inserting or reordering entries shifts the DISPIDs of those that follow and breaks clients that
// stored them, so the order must be kept.
const platform::com::DispatchMember autMembers_CAutQoDimDiameter[] = {
    DispReadOnly<&DD::GetObjTypeName>("ObjTypeName"),
    DispProperty<&DD::GetLayNo, &DD::SetLayNo>("LayNo"),
    DispReadOnly<&DD::GetDimInfo>("DimInfo"),
    DispProperty<&DD::GetLeader, &DD::SetLeader>("bLeader"),
    DispProperty<&DD::GetLine, &DD::SetLine>("bDiaLine"),
    DispMethod<&DD::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&DD::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&DD::Write>("Write", "nDtbNo"),
    DispMethod<&DD::SetFirstElem>("SetRefElem", "nIndex,dspArc"),
    DispMethod<&DD::SetRefPoint>("SetRefPoint", "nIndex,dspPoint"),
    DispMethod<&DD::GetDimText>("GetDimText", "nIndex"),
    DispMethod<&DD::Build>("Build"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimDiameter, CAutQoDimBase, "AutQoDimDiameter")

using DR = CAutQoDimRadius;
// The line flag comes before bLeader here and after it in the diameter table, so DISPIDs cannot be
// carried over from one builder to the other.
const platform::com::DispatchMember autMembers_CAutQoDimRadius[] = {
    DispReadOnly<&DR::GetObjTypeName>("ObjTypeName"),
    DispProperty<&DR::GetLayNo, &DR::SetLayNo>("LayNo"),
    DispReadOnly<&DR::GetDimInfo>("DimInfo"),
    DispProperty<&DR::GetLine, &DR::SetLine>("bRadLine"),
    DispProperty<&DR::GetLeader, &DR::SetLeader>("bLeader"),
    DispMethod<&DR::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&DR::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&DR::Write>("Write", "nDtbNo"),
    DispMethod<&DR::SetFirstElem>("SetRefElem", "nIndex,dspArc"),
    DispMethod<&DR::SetRefPoint>("SetRefPoint", "nIndex,dspPoint"),
    DispMethod<&DR::GetDimText>("GetDimText", "nIndex"),
    DispMethod<&DR::Build>("Build"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimRadius, CAutQoDimBase, "AutQoDimRadius")

using FI = CAutQoDimFinish;
// There is no bLeader entry: for this builder the flag follows the number of placement points
// alone.
const platform::com::DispatchMember autMembers_CAutQoDimFinish[] = {
    DispReadOnly<&FI::GetObjTypeName>("ObjTypeName"),
    DispProperty<&FI::GetLayNo, &FI::SetLayNo>("LayNo"),
    DispReadOnly<&FI::GetDimInfo>("DimInfo"),
    DispProperty<&FI::GetType, &FI::SetType>("nType"),
    DispProperty<&FI::GetCount, &FI::SetCount>("nCount"),
    DispProperty<&FI::GetRoughUpper, &FI::SetRoughUpper>("strRoughUpper"),
    DispProperty<&FI::GetRoughLower, &FI::SetRoughLower>("strRoughLower"),
    DispProperty<&FI::GetCutOff, &FI::SetCutOff>("strCutOff"),
    DispProperty<&FI::GetComment, &FI::SetComment>("strComment"),
    DispMethod<&FI::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&FI::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&FI::Write>("Write", "nDtbNo"),
    DispMethod<&FI::SetFirstElem>("SetRefElem", "nIndex,dspPoint"),
    DispMethod<&FI::SetRefPoint>("SetRefPoint", "nIndex,dspRefPoint"),
    DispMethod<&FI::Build>("Build"),
    DispMethod<&FI::GetDimText>("GetDimText", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimFinish, CAutQoDimBase, "AutQoDimFinish")

using GT = CAutQoDimGTolerance;
// Datums are reached through a pair of methods rather than a property, because each call needs an
// index.
const platform::com::DispatchMember autMembers_CAutQoDimGTolerance[] = {
    DispReadOnly<&GT::GetObjTypeName>("ObjTypeName"),
    DispProperty<&GT::GetLayNo, &GT::SetLayNo>("LayNo"),
    DispReadOnly<&GT::GetDimInfo>("DimInfo"),
    DispProperty<&GT::GetType, &GT::SetType>("nType"),
    DispProperty<&GT::GetTolerance, &GT::SetTolerance>("strTolerance"),
    DispProperty<&GT::GetTriangleMark, &GT::SetTriangleMark>("bTriangleMark"),
    DispMethod<&GT::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&GT::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&GT::Write>("Write", "nDtbNo"),
    DispMethod<&GT::SetDatum>("SetDatum", "nIndex,strDatum"),
    DispMethod<&GT::GetDatum>("GetDatum", "nIndex"),
    DispMethod<&GT::SetFirstElem>("SetRefElem", "nIndex,dspPoint"),
    DispMethod<&GT::SetRefPoint>("SetRefPoint", "nIndex,dspPoint"),
    DispMethod<&GT::Build>("Build"),
    DispMethod<&GT::GetDimText>("GetDimText", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimGTolerance, CAutQoDimBase, "AutQoDimGTolerance")

using LE = CAutQoDimLeader;
const platform::com::DispatchMember autMembers_CAutQoDimLeader[] = {
    DispReadOnly<&LE::GetObjTypeName>("ObjTypeName"),
    DispProperty<&LE::GetLayNo, &LE::SetLayNo>("LayNo"),
    DispReadOnly<&LE::GetDimInfo>("DimInfo"),
    DispProperty<&LE::GetType, &LE::SetType>("nType"),
    DispProperty<&LE::GetComment, &LE::SetComment>("strComment"),
    DispProperty<&LE::GetRadBalloon, &LE::SetRadBalloon>("RadBalloon"),
    DispMethod<&LE::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&LE::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&LE::Write>("Write", "nDtbNo"),
    DispMethod<&LE::SetFirstElem>("SetRefElem", "nIndex,dspElem"),
    DispMethod<&LE::SetRefPoint>("SetRefPoint", "nIndex,dspPoint"),
    DispMethod<&LE::Build>("Build"),
    DispMethod<&LE::GetDimText>("GetDimText", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimLeader, CAutQoDimBase, "AutQoDimLeader")
