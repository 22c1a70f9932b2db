/*
 * Keeps a set of views under numbers from 0 to 65535 and carries out requests on the view that a
 * number, window or device context picks out. The views belong to the set: they are made or copied
 * through the figure's services, receive the figure's drawing settings when added, and go when
 * removed or when the controller is destroyed. Most calls look the view up and pass the request
 * on, answering 0, null or -1 when there is no such view; some take a negative number to mean
 * every view. The rest fits the views to the drawing's extent and writes undo records for
 * redrawing.
 */
#include "cad/kernel/view/qo_view_ctrl.h"

#include <algorithm>
#include <cmath>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_undo_rec.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/view/qo_draw_undo.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_ocf_arrange.h"
#include "platform/mfc/exceptions.h"

namespace cad::kernel::view::detail {
// ResetArea takes the call that measures a window's client area from here.
const CQoView::WindowHost& WindowHostOf();
}  // namespace cad::kernel::view::detail

VT_IMPLEMENT_DYNCREATE(CQoViewCtrl, CQoFigEntity)

namespace {

constexpr int kMaxViewNo = 65535;

}  // namespace

CQoViewCtrl::CQoViewCtrl() { InitState(); }

CQoViewCtrl::CQoViewCtrl(CQoFig* fig) : CQoFigEntity(fig) { InitState(); }

// For a controller without a figure, which would otherwise have nothing to create views with.
CQoViewCtrl::CQoViewCtrl(const FigServices& services) : m_pServices(&services) { InitState(); }

// The figure's services win over those given to the constructor. The result is null when there is
// neither.
const FigServices* CQoViewCtrl::ViewServices() const {
    return GetFig() != nullptr ? &GetFig()->GetServices() : m_pServices;
}

// Runs once per object, from the constructors, because it allocates the arrange object that the
// destructor deletes.
void CQoViewCtrl::InitState() {
    TypeDrawEnd();
    m_LayerScale = DPoint{1.0, 1.0};
    // -1 matches no view, since view numbers start at 0.
    m_nActive = -1;
    m_uDrawLock = m_uSegMap = m_uDrawMode = 0;
    m_nDrawView = -1;
    m_nDrawLayer = -1;
    m_pDrawView = nullptr;
    m_nDrawColor = m_nDrawStyle = m_nDrawWidth = 0;
    m_nDrawNest = m_nBoldWidth = m_nSavedCP = 0;
    m_Arrange.Init(nullptr, nullptr, nullptr);
    m_pOcfArrange = new CQoOcfArrange(this);
    // Hands over the addresses of two members, so they must stay in place while the arrange object
    // lives. Assignment therefore writes into m_LayerScale and keeps this controller's own arrange
    // object.
    m_pOcfArrange->SetRefArrange(&m_Arrange, &m_LayerScale);
    m_pOcfArrange->Init(nullptr, nullptr, 0);
    m_pfnDrawAbort = nullptr;
    m_lDrawAbortParam = 0;
    m_bDrawAborted = 0;
}

CQoViewCtrl::~CQoViewCtrl() {
    Remove(-1);
    delete m_pOcfArrange;
}

// Created on first use and kept by the controller; the caller must not delete it. The style
// controller is set again on each call, so the last caller's styles apply.
CQoRecVFont* CQoViewCtrl::TextLayout(CQoFontStyleCtrl* styles) {
    if (!m_pTextLayout) m_pTextLayout = std::make_unique<CQoRecVFont>();
    m_pTextLayout->SetFontStyleCtrl(styles);
    return m_pTextLayout.get();
}

// Copies the drawing state and then each view under its old number, so the copied active number
// picks out the matching view here.
CQoViewCtrl& CQoViewCtrl::operator=(const CQoViewCtrl& src) {
    if (this == &src) return *this;
    CQoFigEntity::operator=(src);
    m_nActive = src.m_nActive;
    m_uDrawLock = src.m_uDrawLock;
    m_uSegMap = src.m_uSegMap;
    m_uDrawMode = src.m_uDrawMode;
    m_nDrawView = src.m_nDrawView;
    m_nDrawLayer = src.m_nDrawLayer;
    m_LayerScale.x = src.m_LayerScale.x;
    m_LayerScale.y = src.m_LayerScale.y;
    m_nDrawColor = src.m_nDrawColor;
    m_nDrawStyle = src.m_nDrawStyle;
    m_nDrawWidth = src.m_nDrawWidth;
    m_nDrawNest = src.m_nDrawNest;
    m_nBoldWidth = src.m_nBoldWidth;
    m_pDrawView = nullptr;  // the copy refers to none of the source's views
    // The old views must go before the copies come in, or Add would refuse every number still in
    // use.
    Remove(-1);
    for (int i = 0; i < src.GetCount(); ++i) {
        const CQoView* view = src.GetAt(i);
        if (view != nullptr) Add(*view, view->GetNo());
    }
    m_nSavedCP = 0;
    return *this;
}

// ---- Views ------------------------------------------------------------------------------

int CQoViewCtrl::Add(CQoView* view, int no) {
    // A negative number asks for any free one. On a result of -1 the view has not been stored and
    // still belongs to the caller.
    if (no < 0) {
        if (!m_aView.GetFreeNo(0, kMaxViewNo, &no)) return -1;
    } else if (no > kMaxViewNo || m_aView.Lookup(no) != nullptr) {
        return -1;
    }
    if (view == nullptr) {
        const FigServices* services = ViewServices();
        if (services == nullptr) return -1;
        // A null view asks for a new one, which only the services can make.
        view = services->NewView();
    }
    // The view must carry the number it is stored under, because Remove later reads it back from
    // the view.
    view->SetNo(no);
    m_aView.SetOwning(1);
    const int index = static_cast<int>(m_aView.Add(no, view));
    // All bits set: a new view takes over every setting at once. Without settings it keeps its
    // own.
    if (GetFigInt() != nullptr) GetFigInt()->UpdateGdi(view->GetGdi(), nullptr, static_cast<std::uint32_t>(-1));
    return index;
}

int CQoViewCtrl::Add(const CQoView& view, int no) {
    // Checked before the copy is made, so that a number out of range or already taken costs no
    // view.
    if (no >= 0 && (no > kMaxViewNo || m_aView.Lookup(no) != nullptr)) return -1;
    // Without services the copy is of the view's own class, as the kernel's make it.
    const FigServices* services = ViewServices();
    return Add(services != nullptr ? services->NewView(view) : new CQoView(view), no);
}

// A negative index removes every view; an index past the end removes nothing and gives 0. The
// active number stays as it is, so a view added later under that number becomes the active one.
int CQoViewCtrl::Remove(int index) {
    if (index >= GetCount()) return 0;
    m_aView.SetOwning(1);
    if (index < 0) {
        m_pDrawView = nullptr;
        m_aView.RemoveAll();
        return 1;
    }
    CQoView* view = m_aView.GetAt(index);
    // Drops the pointer before the view goes, so that it never refers to a removed view.
    if (view == m_pDrawView) m_pDrawView = nullptr;
    m_aView.RemoveAt(index, view->GetNo());
    return 1;
}

int CQoViewCtrl::Remove(CQoView* view) {
    const int index = static_cast<int>(m_aView.Find(view));
    // A view that was not found must not reach Remove(int), where a negative index would empty the
    // whole set.
    return index < 0 ? 0 : Remove(index);
}

int CQoViewCtrl::GetCount() const { return static_cast<int>(m_aView.GetSize()); }

CQoView* CQoViewCtrl::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_aView.GetAt(index) : nullptr;
}

// Unlike GetAt, which gives null for an index out of range, this throws, since a reference cannot
// be empty.
CQoView& CQoViewCtrl::operator[](int index) const {
    CQoView* view = GetAt(index);
    if (view == nullptr) throw CInvalidArgException();
    return *view;
}

int CQoViewCtrl::GetIndex(int no) const { return static_cast<int>(m_aView.GetIndexOfNo(no)); }

CQoView* CQoViewCtrl::GetView(int no) const { return m_aView.Lookup(no); }

// A null window means the active view, not a view without a window. The device context form
// follows the same rule.
CQoView* CQoViewCtrl::GetView(HWND window) const {
    if (window == nullptr) return GetView(m_nActive);
    for (int i = 0; i < GetCount(); ++i)
        if (m_aView.GetAt(i)->GetWindow() == window) return m_aView.GetAt(i);
    return nullptr;
}

CQoView* CQoViewCtrl::GetView(HDC dc) const {
    if (dc == nullptr) return GetView(m_nActive);
    for (int i = 0; i < GetCount(); ++i)
        if (m_aView.GetAt(i)->GetDC() == dc) return m_aView.GetAt(i);
    return nullptr;
}

// With a null window this gives the active view's number, or -1 when no view is active.
int CQoViewCtrl::GetNo(HWND window) const {
    const CQoView* view = GetView(window);
    return view == nullptr ? -1 : view->GetNo();
}

// A number without a view is refused and the previous active view stays.
int CQoViewCtrl::SetActive(int no) {
    if (GetView(no) == nullptr) return 0;
    m_nActive = no;
    return 1;
}

int CQoViewCtrl::SetActive(CQoView* view) { return view == nullptr ? 0 : SetActive(view->GetNo()); }

int CQoViewCtrl::SetWindow(int no, HWND window) {
    CQoView* view = GetView(no);
    if (view == nullptr) return 0;
    view->SetWindow(window);
    return 1;
}

HWND CQoViewCtrl::GetWindow(int no) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? nullptr : view->GetWindow();
}

HDC CQoViewCtrl::GetDC(int no) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? nullptr : view->GetDC();
}

HBITMAP CQoViewCtrl::GetImage(int no) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? nullptr : view->GetImage();
}

void CQoViewCtrl::DeleteDispCache(int id1, int id2) {
    for (int i = 0; i < GetCount(); ++i)
        if (CQoView* view = GetAt(i)) view->DeleteDispCache(id1, id2);
}

// 0.0 means that there is no such view, so check it before dividing by the factor.
double CQoViewCtrl::GetFactor(int no) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0.0 : view->GetFactor();
}

// ---- Forwarded operations -----------------------------------------------------------------

int CQoViewCtrl::SetArea(int no, const RECT* device, const DRect* area, const DRect* full, int addInit) {
    CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->SetArea(device, area, full, addInit);
}

int CQoViewCtrl::GetArea(int no, RECT* device, DRect* area, DRect* full, int requested) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->GetArea(device, area, full, requested);
}

int CQoViewCtrl::GetAreaSpot(int no, DRect* out) const {
    const CQoView* view = GetView(no);
    if (view == nullptr) return 0;
    // The view's own call reports nothing, so the 1 below says only that the view exists. On 0 the
    // output is left untouched; the point forms of Translate do the same.
    view->GetAreaSpot(out);
    return 1;
}

int CQoViewCtrl::Zoom(int no, double factor, double cx, double cy) {
    CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->Zoom(factor, cx, cy);
}

int CQoViewCtrl::Zoom(int no, double factor, const DPoint* centre) {
    CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->Zoom(factor, centre);
}

int CQoViewCtrl::Scroll(int no, double dx, double dy) {
    CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->Scroll(dx, dy);
}

int CQoViewCtrl::Scroll(int no, int dx, int dy) {
    CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->Scroll(dx, dy);
}

int CQoViewCtrl::PtInArea(int no, double x, double y) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->PtInArea(x, y);
}

int CQoViewCtrl::PtInArea(int no, const DPoint* p) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->PtInArea(p);
}

int CQoViewCtrl::PtInArea(int no, int dx, int dy) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->PtInArea(dx, dy);
}

int CQoViewCtrl::PtInArea(int no, const POINT* p) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->PtInArea(p);
}

int CQoViewCtrl::Translate(int no, double x, double y, int* dx, int* dy) const {
    const CQoView* view = GetView(no);
    if (view == nullptr) return 0;
    view->Translate(x, y, dx, dy);
    return 1;
}

int CQoViewCtrl::Translate(int no, const DPoint* in, POINT* out) const {
    const CQoView* view = GetView(no);
    if (view == nullptr) return 0;
    view->Translate(in, out);
    return 1;
}

int CQoViewCtrl::Translate(int no, int dx, int dy, double* x, double* y) const {
    const CQoView* view = GetView(no);
    if (view == nullptr) return 0;
    view->Translate(dx, dy, x, y);
    return 1;
}

int CQoViewCtrl::Translate(int no, const POINT* in, DPoint* out) const {
    const CQoView* view = GetView(no);
    if (view == nullptr) return 0;
    view->Translate(in, out);
    return 1;
}

// A result of 0 can also mean that there is no such view, not just a length that rounds to no
// pixels.
int CQoViewCtrl::Translate(int no, double length, int axis) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0 : view->Translate(length, axis);
}

double CQoViewCtrl::Translate(int no, int pixels, int axis) const {
    const CQoView* view = GetView(no);
    return view == nullptr ? 0.0 : view->Translate(pixels, axis);
}

// ---- Operations on one view or every view ---------------------------------------------

namespace {

// fn on the view numbered no (0 when none), or with a negative number on every view in
// turn, the last one's result (0 without views).
template <class Fn>
int OnOneOrEvery(const CQoViewCtrl& ctrl, int no, Fn fn) {
    if (no >= 0) {
        CQoView* view = ctrl.GetView(no);
        return view == nullptr ? 0 : fn(*view);
    }
    int result = 0;
    // Each result replaces the one before: two views answering 0 and then 1 give 1, so an earlier
    // failure does not show.
    for (int i = 0; i < ctrl.GetCount(); ++i) result = fn(*ctrl.GetAt(i));
    return result;
}

}  // namespace

int CQoViewCtrl::Redraw(int no, int update, int erase) const {
    return OnOneOrEvery(*this, no, [&](CQoView& v) { return v.Redraw(update, erase); });
}

int CQoViewCtrl::RedrawImage(int no, HDC dc) const {
    return OnOneOrEvery(*this, no, [&](CQoView& v) { return v.RedrawImage(dc); });
}

int CQoViewCtrl::ResetImage(int no) {
    return OnOneOrEvery(*this, no, [](CQoView& v) { return v.ResetImage(); });
}

int CQoViewCtrl::SaveImage(int no) {
    return OnOneOrEvery(*this, no, [](CQoView& v) { return v.SaveImage(); });
}

void CQoViewCtrl::SetAreaSpot(int no, const DRect* spot) {
    if (no >= 0) {
        if (CQoView* view = GetView(no)) view->SetAreaSpot(spot);
        return;
    }
    for (int i = 0; i < GetCount(); ++i) m_aView.GetAt(i)->SetAreaSpot(spot);
}

int CQoViewCtrl::Modify(int no) {
    CQoFigInt* settings = GetFigInt();
    const auto modify = [&](CQoView* view) {
        // Sends every setting to the view's GDI layer. Without settings nothing is sent, yet the
        // result is still 1.
        if (settings != nullptr) settings->UpdateGdi(view->GetGdi(), nullptr, static_cast<std::uint32_t>(-1));
    };
    int result = 1;
    if (no >= 0) {
        CQoView* view = GetView(no);
        if (view == nullptr)
            result = 0;
        else
            modify(view);
    } else {
        for (int i = 0; i < GetCount(); ++i) modify(m_aView.GetAt(i));
    }
    // The nesting count starts afresh even when the numbered view was not found.
    m_nDrawNest = 0;
    return result;
}

// Sends only the settings chosen by the mask. The result is 0 on every path, so it says nothing
// about success.
int CQoViewCtrl::UpdateGdi(unsigned what, int no) {
    CQoFigInt* settings = GetFigInt();
    if (settings == nullptr) return 0;
    if (no >= 0) {
        if (CQoView* view = GetView(no)) settings->UpdateGdi(view->GetGdi(), nullptr, what);
        return 0;
    }
    for (int i = 0; i < GetCount(); ++i) settings->UpdateGdi(m_aView.GetAt(i)->GetGdi(), nullptr, what);
    return 0;
}

// ---- Fitting the views ----------------------------------------------------------------------

namespace {

// Decides whether ResetArea can use a rectangle: not empty, coordinates within 1e14 of zero, and a
// width from 0.0001 to 1e12. The height is judged by the emptiness and coordinate tests alone.
bool IsAcceptedArea(const DRect& r) {
    const double width = r.Max.x - r.Min.x;
    if (CDtRect(r).IsEmpty() != 0) return false;
    if (r.Min.x < -1e14 || r.Min.y < -1e14 || r.Max.x > 1e14 || r.Max.y > 1e14) return false;
    return width >= 0.0001 && width <= 1e12;
}

// The bounding rectangle of the rectangle's corners turned about the base point.
DRect RotatedBounds(const DRect& r, double degrees, const DPoint& base) {
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    const DPoint corners[4] = {{r.Min.x, r.Min.y}, {r.Max.x, r.Min.y}, {r.Max.x, r.Max.y}, {r.Min.x, r.Max.y}};
    DRect out{};
    // Turning (0, 0) - (4, 2) by 90 degrees about the origin puts the corners at (0, 0), (0, 4),
    // (-2, 4) and (-2, 0), so the bounds are (-2, 0) - (0, 4).
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].x - base.x, dy = corners[i].y - base.y;
        const DPoint p{base.x + dx * c - dy * s, base.y + dx * s + dy * c};
        if (i == 0) {
            // The first corner seeds the bounds. Starting from the zeroed rectangle would always
            // draw the origin in.
            out.Min = out.Max = p;
            continue;
        }
        out.Min.x = std::min(out.Min.x, p.x);
        out.Min.y = std::min(out.Min.y, p.y);
        out.Max.x = std::max(out.Max.x, p.x);
        out.Max.y = std::max(out.Max.y, p.y);
    }
    return out;
}

}  // namespace

// Tries the given area, or without one the figure's stored area turned by its slant; then the
// active database's extent; then a default sheet. A given area that is not accepted falls through
// in the same way.
int CQoViewCtrl::ResetArea(int no, const DRect* area, int fit) {
    DRect r{};
    CQoFigInt* settings = GetFigInt();
    if (area != nullptr) {
        r = *area;
    } else if (settings != nullptr) {
        r = settings->RefFigInfo()->Area;
        double angle = 0;
        DPoint base{};
        if (settings->GetSlant(&angle, &base) != 0) r = RotatedBounds(r, angle, base);
    }
    if (!IsAcceptedArea(r)) {
        r = DRect{};
        CQoDtbCtrl* dtbs = GetDtbCtrl();
        // The extent of the active database's records, on the sheet.
        if (dtbs != nullptr && dtbs->GetMaxRect(dtbs->GetActiveDtbNo(), &r, 0, 1, nullptr, nullptr) == 0)
            r = DRect{};
        if (!IsAcceptedArea(r)) {
            r = DRect{{0, 0}, {420, 297}};
            // The default is stored in the figure as well, so the next call without an area starts
            // from it.
            if (settings != nullptr) settings->RefFigInfo()->Area = r;
            // The records' segment sets follow the new sheet.
            if (dtbs != nullptr) dtbs->ResetSegmap();
        }
    }
    // A margin of one percent on each side: 420 by 297 becomes -4.2 to 424.2 and -2.97 to 299.97.
    // Both amounts are taken before any edge moves, since moving one would change the width being
    // measured.
    const double growX = (r.Max.x - r.Min.x) * 0.01, growY = (r.Max.y - r.Min.y) * 0.01;
    r.Min.x -= growX;
    r.Max.x += growX;
    r.Min.y -= growY;
    r.Max.y += growY;
    const auto fitView = [&](CQoView* view) {
        RECT device{};
        view->GetArea(&device, nullptr, nullptr, 0);
        const auto& host = cad::kernel::view::detail::WindowHostOf();
        // A view whose device rectangle is still empty is measured from its window, if it has one.
        if ((device.right <= device.left || device.bottom <= device.top) && view->GetWindow() != nullptr &&
            host.getClientRect != nullptr)
            host.getClientRect(view->GetWindow(), &device);
        // Comes before SetArea, which is passed 1 for addInit; the other way round, the removal
        // would act on the area just added.
        view->RemoveInitArea(-1);
        // With fit 0 only the full extent is passed, and the null tells the view that no visible
        // area was given.
        view->SetArea(&device, fit != 0 ? &r : nullptr, &r, 1);
        view->Redraw(0, 0);
    };
    if (no < 0) {
        for (int i = 0; i < GetCount(); ++i) fitView(m_aView.GetAt(i));
        return 1;
    }
    CQoView* view = GetView(no);
    // An unknown number falls back to view 0. The result is 1 even when that view does not exist
    // either.
    if (view == nullptr) view = GetView(0);
    if (view != nullptr) fitView(view);
    return 1;
}

// ---- Undo ---------------------------------------------------------------------------------

int CQoViewCtrl::PutUndoRecRedraw() {
    CQoUndoCtrl* undo = GetUndoCtrl();
    if (undo == nullptr || undo->IsEnable() == 0) return 0;
    // The record lives on the stack, so PutRec has to take what it needs before this returns.
    CQoRedrawUndo rec(GetFig());
    undo->PutRec(&rec);
    return 1;
}

// Records the drawing of one element, or of no particular one, in a database. Gives 0 and records
// nothing when undo is off, or when the database is absent or marked as taking no undo.
int CQoViewCtrl::PutUndoRec(int draw, int dtb, int elem, int colour) {
    CQoUndoCtrl* undo = GetUndoCtrl();
    CQoDtbCtrl* dtbCtrl = GetDtbCtrl();
    if (undo == nullptr || undo->IsEnable() == 0 || dtbCtrl == nullptr) return 0;
    // The pointer test comes first, so the condition is read only for a database that exists.
    if (dtbCtrl->GetPtr(dtb) == nullptr || (dtbCtrl->GetCondition(dtb) & kDtbNoUndo) != 0)
        return 0;
    CQoDrawUndo rec(GetFig());
    rec.SetStatus(draw != 0 ? 2 : 5);
    rec.SetDtbNo(dtb);
    // Only positive element numbers are kept: 7 stays 7, while 0 and -3 are both stored as -1.
    rec.SetElemNo(elem > 0 ? elem : -1);
    rec.SetDrawColor(colour);
    undo->PutRec(&rec);
    return 1;
}
