/*
 * Holds the common part of the dimension builders: reference lists, settings and figure are
 * collected first, then the dimension is built, written to a data base and its texts handed out.
 * The built dimension belongs to the builder and is dropped when the figure changes, is deleted,
 * or making fails; Write builds it again on demand. Objects handed out refer into the builder and
 * keep it alive. A text object also watches the dimension it came from, and answers empty or false
 * once that is gone.
 */
#include "cad/kernel/automation/aut_dim_builder.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/automation/aut_dim_setting.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"

using platform::com::IDispatch;

VT_IMPLEMENT_DYNAMIC(CAutQoDimBase, CAutQoObject)

double dim_builder::Direction(const DPoint& from, const DPoint& to) {
    // Degrees in the range -180 to 180, counter-clockwise from the x axis: from (0,0) to (0,5)
    // gives 90. Coinciding points give 0.
    return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / 3.14159265358979323846;
}

// The three readers write `out` only on success and clear it first. Kind then tells which part of
// Elem is filled: 0 point, 1 line, 2 arc.
bool dim_builder::RefPoint(IDispatch* dsp, DtElement* out) {
    auto* point = CAutQoObject::FindArg<CAutQoDtPoint>(dsp);
    if (!point) return false;
    *out = DtElement{};
    out->Kind = 0;
    out->Elem.Point = point->GetData();
    return true;
}

bool dim_builder::RefLine(IDispatch* dsp, DtElement* out) {
    auto* line = CAutQoObject::FindArg<CAutQoDtLine>(dsp);
    if (!line) return false;
    *out = DtElement{};
    out->Kind = 1;
    out->Elem.Line = line->GetData();
    return true;
}

bool dim_builder::RefArc(IDispatch* dsp, DtElement* out) {
    auto* arc = CAutQoObject::FindArg<CAutQoDtArc>(dsp);
    if (!arc) return false;
    *out = DtElement{};
    out->Kind = 2;
    out->Elem.Arc = arc->GetData();
    return true;
}

CAutQoDimBase::~CAutQoDimBase() = default;

IDispatch* CAutQoDimBase::GetDimInfo() {
    // The settings object refers into this builder and keeps it alive.
    return HandOut(new CAutQoDimInfo(&m_Info, this));
}

bool CAutQoDimBase::SetDimInfo(IDispatch* dspDimInfo) {
    auto* info = FindArg<CAutQoDimInfo>(dspDimInfo);
    if (!info) return false;
    // The values are copied as they stand now. A dimension already built is not rebuilt here.
    std::memcpy(&m_Info, info->pGetData(), sizeof m_Info);
    return true;
}

// False, with nothing changed, when the argument leads to no figure. A dimension of another figure
// goes first, while the old figure object is still held by m_pKeepFig.
bool CAutQoDimBase::SetFig(IDispatch* dspFig, std::int32_t bResetDiminfo) {
    auto* object = FindArg<CAutQoObject>(dspFig);
    CQoFig* fig = object ? object->GetAutFig() : nullptr;
    if (!fig) return false;
    const bool hadFig = Fig() != nullptr;
    if (Fig() != fig) DestroyDim();
    // The figure object stays while the builder names its figure.
    object->AddRef();
    // Takes over the reference added above and gives it back when the last copy goes. Adding it
    // before m_pKeepFig is replaced keeps the object alive when the same one is set again.
    std::shared_ptr<void> held(static_cast<CAutQoObject*>(object),
                               [](void* o) { static_cast<CAutQoObject*>(o)->Release(); });
    // Shares ownership with `held` but points to the figure: the end of this pointer releases the
    // automation object and does not delete the figure.
    m_pKeepFig = std::shared_ptr<CQoFig>(held, fig);
    m_Fig.Set(fig);
    // The first figure, or one that follows a deleted figure, loads its settings whatever the flag
    // says. Otherwise 0 keeps the settings made so far.
    if (hadFig && bResetDiminfo == 0) return true;
    m_Info = DimInfo{};
    if (CQoFigInt* settings = fig->GetFigInt()) settings->GetDimInfo(&m_Info);
    if (CQoCharStyleCtrl* styles = fig->GetCharStyleCtrl()) {
        const int number = styles->GetActiveNo(1);
        // Without an active style the texts take none (0), not the number 0xFFFF.
        m_Info.StyleNo = static_cast<std::uint16_t>(number > 0 ? number : 0);
        // Number 0 still looks its style up, although StyleNo stays 0. A negative number leaves
        // CharInfo as the figure's settings gave it.
        if (number >= 0) {
            if (const CQoCharStyle* style = styles->GetStyle(static_cast<std::uint16_t>(number)))
                style->GetChrInfo(&m_Info.CharInfo, 0);
        }
    }
    return true;
}

// The indexes -3 and -2 are commands to the list that need no element, so dspElem is ignored for
// them. A refused element returns its code and leaves the list as it was.
std::int32_t CAutQoDimBase::SetRefElem(std::int32_t nIndex, IDispatch* dspElem) {
    if (nIndex == -3 || nIndex == -2) return EditList(&m_RefElems, nIndex, DtElement{});
    DtElement elem{};
    const std::int32_t accepted = ReadRefElem(dspElem, &elem);
    if (accepted != 0) return accepted;
    return EditList(&m_RefElems, nIndex, elem);
}

std::int32_t CAutQoDimBase::SetRefPoint(std::int32_t nIndex, IDispatch* dspPoint) {
    std::int32_t result;
    if (nIndex == -3 || nIndex == -2) {
        result = EditList(&m_RefPoints, nIndex, DPoint{});
    } else {
        auto* point = FindArg<CAutQoDtPoint>(dspPoint);
        if (!point) return kNoReference;
        result = EditList(&m_RefPoints, nIndex, point->GetData());
    }
    // Runs after a list command and even when EditList reports an error, but not when the argument
    // is no point.
    OnRefPointsChanged();
    return result;
}

// More than a getter: it also drops a dimension whose figure has gone, so it must be called before
// m_pDim is used.
CQoFig* CAutQoDimBase::Fig() {
    CQoFig* fig = m_Fig.Get();
    // A dimension whose figure was deleted holds parts of a figure that no longer exists.
    if (!fig && m_pDim) DestroyDim();
    return fig;
}

std::int32_t CAutQoDimBase::Build() { return MakeDim(); }

std::int32_t CAutQoDimBase::Write(std::int32_t nDtbNo) {
    // Called for its effect alone: a stale dimension disappears here, and the test below then
    // leads to Build.
    Fig();
    if (!m_pDim) {
        const std::int32_t built = Build();
        if (built != 0) return built;
    }
    if (!m_pDim || !Fig()) return kNoFigure;
    CQoDtbCtrl* dtbs = Fig()->GetDtbCtrl();
    if (!dtbs) return kNoFigure;
    // A negative layer means the active one, looked up at each write and not stored. A negative
    // nDtbNo selects the active data base in the same way.
    int layNo = m_nLayNo;
    if (layNo < 0 && Fig()->GetLayerCtrl()) layNo = Fig()->GetLayerCtrl()->GetActive();
    const int dtbNo = nDtbNo < 0 ? dtbs->GetActiveDtbNo() : nDtbNo;
    return m_pDim->Write(dtbs, dtbNo, layNo);
}

IDispatch* CAutQoDimBase::GetDimText(std::int32_t nIndex) {
    Fig();
    if (!m_pDim) return nullptr;
    CQoDimEntity* text = nullptr;
    // Index 0 asks the dimension itself first, if it is marked as one. Without a text there, the
    // search goes on among the members.
    if ((m_pDim->GetDimAttr() & DIMATTR_DIMENSION) != 0 && nIndex == 0)
        text = m_pDim->FindDimText();
    if (!text && nIndex >= 0) {
        std::int32_t seen = 0;
        POSITION pos = m_pDim->GetEntHeadPosition(DIMATTR_DIMENSION, 0);
        while (pos) {
            auto* member = dynamic_cast<CQoDimension*>(m_pDim->GetEntNext(pos, DIMATTR_DIMENSION, 0));
            CQoDimEntity* part = member ? member->FindDimText() : nullptr;
            if (!part) continue;
            // Only members that have a text are counted: with text, none, text, index 1 gives the
            // third member.
            if (seen++ == nIndex) {
                text = part;
                break;
            }
        }
    }
    auto* part = dynamic_cast<CQoDimText*>(text);
    if (!part) return nullptr;
    auto* made = new CAutQoDimText(this, m_pDim, part);
    // The text lives in this builder's dimension: the builder stays with it.
    made->KeepAlive(this);
    return HandOut(made);
}

// Stays 1 by 1 without a figure or layer table. The layer is chosen as in Write, so the scale
// matches the layer written to.
DPoint CAutQoDimBase::PaperScale() {
    DPoint scale{1.0, 1.0};
    CQoLayerCtrl* layers = Fig() ? Fig()->GetLayerCtrl() : nullptr;
    if (!layers) return scale;
    const QoLayerScale layer = layers->GetScale(m_nLayNo < 0 ? layers->GetActive() : m_nLayNo);
    return DPoint{layer.x, layer.y};
}

// Takes ownership of `dim` and frees the previous dimension, which makes the text objects of that
// one expire. Init must come before the attribute is read and extended.
void CAutQoDimBase::Adopt(CQoDimension* dim, bool markDimension) {
    m_pDim.reset(dim);
    dim->Init(Fig());
    // The kind bits that Init gave stay: the node's process and readers rely on them.
    if (markDimension) dim->SetDimAttr(dim->GetDimAttr() | DIMATTR_DIMENSION);
    dim->SetDimInfo(&m_Info);
    dim->SetModifiedFlag(1, 0);
}

// Turns a kernel result, where 0 is failure, into this class's codes, where 0 is success. The
// failed dimension is dropped so that a later Write does not use it.
std::int32_t CAutQoDimBase::Made(int result) {
    if (result != 0) return 0;
    DestroyDim();
    return kMakeFailed;
}

// The text object.

CQoDimText* CAutQoDimText::Text() const {
    // Asking the builder for its figure lets the dimension go when the figure is gone.
    if (!m_pBuilder || !m_pBuilder->Fig()) return nullptr;
    // m_pText is a plain pointer into the dimension, so the weak reference decides whether it may
    // be used. It is asked after Fig(), which may just have dropped the dimension.
    return m_pDim.expired() ? nullptr : m_pText;
}

std::string CAutQoDimText::GetPrefix() {
    CQoDimText* text = Text();
    return text ? std::string(text->GetPrefix()) : std::string();
}

void CAutQoDimText::SetPrefix(const std::string& prefix) {
    // Does nothing when the text is gone; the caller gets no sign of it.
    if (CQoDimText* text = Text()) text->ModifyPrefix(prefix.c_str());
}

std::string CAutQoDimText::GetSuffix() {
    CQoDimText* text = Text();
    return text ? std::string(text->GetSuffix()) : std::string();
}

void CAutQoDimText::SetSuffix(const std::string& suffix) {
    if (CQoDimText* text = Text()) text->ModifySuffix(suffix.c_str());
}

// Carries the bound string into the text's record and marks the text modified. The data base
// itself is not written here.
bool CAutQoDimText::Update() {
    CQoDimText* text = Text();
    if (!text || !text->GetDtbRecord()) return false;
    text->GetDtbRecord()->SetDtCharString(text->GetBindString());
    text->SetModifiedFlag(1, 0);
    return true;
}

// Updates the text, then lengthens its line when the text has become wider. True also covers the
// cases where there is no line to lengthen; false comes only from Update.
bool CAutQoDimText::UpdateEx(std::int32_t) {
    if (!Update()) return false;
    CQoDimText* text = Text();
    CQoDimension* node = text->GetParent();
    if (!node || !node->GetFig()) return true;
    CQoDimEntity* line = nullptr;
    for (POSITION pos = node->GetEntHeadPosition(DIMATTR_TEXTLINE, 1); pos;) {
        CQoDimEntity* part = node->GetEntNext(pos, DIMATTR_TEXTLINE, 1);
        if ((part->GetDimAttr() & 0x38) != 0) {
            line = part;
            break;
        }
    }
    if (!line) return true;
    DRect rect{};
    double angle = 0.0;
    if (!node->GetTextRect(&rect, &angle, nullptr)) return true;
    const double width = rect.Max.x - rect.Min.x;
    CDtPolyLine poly;
    DPoint p1{}, p2{};
    double length = 0.0;
    DPoint dir{};
    const bool isLine = line->GetLine(&p1, &p2) != 0;
    if (isLine) {
        length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    } else if (line->GetPolyLine(&poly) && poly.GetCount() >= 2) {
        DPoint prev{};
        poly.GetPoint(0, &prev);
        // Sums the whole length and leaves p1 and p2 on the last segment, the one that is
        // extended.
        for (int i = 1; i < poly.GetCount(); ++i) {
            DPoint next{};
            poly.GetPoint(i, &next);
            length += std::hypot(next.x - prev.x, next.y - prev.y);
            p1 = prev;
            p2 = next;
            prev = next;
        }
    } else {
        return true;
    }
    const double grow = width - length;
    const double step = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // The line is never shortened for a narrower text. A last segment of no length has no
    // direction and would divide by zero below.
    if (!ZEROGR(grow) || ZERO(step)) return true;
    // The growth along the last segment: from (0,0) to (10,0) with a text 14 wide, grow is 4, dir
    // is (4,0) and the new end is (14,0).
    dir = DPoint{(p2.x - p1.x) / step * grow, (p2.y - p1.y) / step * grow};
    const DPoint end{p2.x + dir.x, p2.y + dir.y};
    if (isLine) {
        line->SetLine(p1, end, 0);
    } else {
        // Only the last vertex moves, so the earlier segments keep their shape.
        line->SetPointPolyLine(poly.GetCount() - 1, &end);
    }
    DPoint base{};
    unsigned char hbase = 0, vbase = 0;
    text->GetText(&base, &hbase, &vbase, nullptr);
    // With hbase 1 the base point moves half the growth, as the middle of a straight line does: 2
    // in the example above. Other bases move the full 4.
    const double share = hbase == 1 ? 0.5 : 1.0;
    text->SetTextBasePoint(DPoint{base.x + dir.x * share, base.y + dir.y * share});
    return true;
}

using T = CAutQoDimText;
// Clients reach the members by these names, and a row's position gives its DISPID, counted from 1:
// strPrefix is 2, Update is 4. Inserting or moving a row changes the numbers after it.
const platform::com::DispatchMember autMembers_CAutQoDimText[] = {
    platform::com::DispReadOnly<&T::GetObjTypeName>("ObjTypeName"),
    platform::com::DispProperty<&T::GetPrefix, &T::SetPrefix>("strPrefix"),
    platform::com::DispProperty<&T::GetSuffix, &T::SetSuffix>("strSuffix"),
    platform::com::DispMethod<&T::Update>("Update"),
    platform::com::DispMethod<&T::UpdateEx>("UpdateEx", "flags"),
    platform::com::DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION_UNREGISTERED(CAutQoDimText, CAutQoObject, "AutQoDimText")
