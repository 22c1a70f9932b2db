// Test figures and views for drawing records and whole figures: a figure with its styles
// and "STANDARD DTB", a view that notes the primitives it draws, and a figure with one
// such view.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_text.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/view/qo_view_ctrl_testing.h"
#include "platform/gdi/dib_dc_testing.h"

namespace cad::kernel::view::testing {

// The view controller's test figure with the styles that drawing texts and line styles
// reads, and "STANDARD DTB".
class DrawTestFig : public CTestViewFig {
public:
    DrawTestFig() {
        m_pLineStyleCtrl = &lineStyles;
        m_pFontStyleCtrl = &fontStyles;
        m_pCharStyleCtrl = &charStyles;
        for (CQoFigEntity* e : std::initializer_list<CQoFigEntity*>{&lineStyles, &fontStyles, &charStyles})
            e->SetFig(this);
        tips.SetDefault();
        standard = dtbCtrl.Create("STANDARD DTB");
    }
    ~DrawTestFig() {
        m_pLineStyleCtrl = nullptr;
        m_pFontStyleCtrl = nullptr;
        m_pCharStyleCtrl = nullptr;
    }
    void SetPath(const char* path) { m_strPathName = path; }

    CQoDtbCtrl& dtbCtrl = dtbs;
    CQoLayerCtrl& layerCtrl = layers;
    CQoViewCtrl& viewCtrl = views;
    CQoLineStyleCtrl lineStyles;
    CQoFontStyleCtrl fontStyles;
    CQoCharStyleCtrl charStyles;
    int standard = -1;
};

}  // namespace cad::kernel::view::testing

namespace cad::kernel::view::testing {

// A view that notes every primitive that reaches it (in world coordinates) and draws it
// as the plain view does; what a tip draws of itself is not noted.
class RecordingView : public CQoView {
public:
    RecordingView() : CQoView(DefaultFigServices().GetViewImages()) {}
    struct Call {
        // 'L' line, 'A' arc, 'E' ellipse, 'P' polyline, 'D' point, 'T' tip, 'R' rectangle,
        // 'G' a list of geometry (the first item's kind in count), 'X' a text (its base)
        char kind;
        int colour;
        int style;
        double x, y;    // first point, centre or tip position
        double a, b;    // end point, radii or tip angle and direction
        int count;      // points of a polyline, kind of a tip or point
        std::string text = {};
    };
    std::vector<Call> calls;
    int insideTip = 0;

    int Count(char kind) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
    int DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width) override {
        if (!insideTip) calls.push_back({'L', colour, style, x1, y1, x2, y2, 2});
        return CQoView::DrawLine(x1, y1, x2, y2, colour, style, width);
    }
    int DrawPoly(const DPoint* points, int count, int close, int colour, int style, int width) override {
        if (!insideTip) calls.push_back({'P', colour, style, points[0].x, points[0].y, points[count - 1].x, points[count - 1].y, count});
        return CQoView::DrawPoly(points, count, close, colour, style, width);
    }
    int DrawArc(double cx, double cy, double r, double a1, double a2, int ccw, int colour, int style,
                int width) override {
        if (!insideTip) calls.push_back({'A', colour, style, cx, cy, r, r, ccw});
        return CQoView::DrawArc(cx, cy, r, a1, a2, ccw, colour, style, width);
    }
    int DrawEllipse(double cx, double cy, double rl, double rs, double angle, double a1, double a2, int ccw,
                    int colour, int style, int width) override {
        if (!insideTip) calls.push_back({'E', colour, style, cx, cy, rl, rs, ccw});
        return CQoView::DrawEllipse(cx, cy, rl, rs, angle, a1, a2, ccw, colour, style, width);
    }
    int DrawPoint(double x, double y, int size, int colour, int kind) override {
        if (!insideTip) calls.push_back({'D', colour, 0, x, y, static_cast<double>(size), 0, kind});
        return CQoView::DrawPoint(x, y, size, colour, kind);
    }
    int DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width) override {
        if (!insideTip) calls.push_back({'R', colour, style, x1, y1, x2, y2, width});
        return CQoView::DrawRect(x1, y1, x2, y2, colour, style, width);
    }
    int Draw(const DtElement* elements, int count, int colour, int style, int width) override {
        if (!insideTip && count > 0)
            calls.push_back({'G', colour, style, elements[0].Elem.Point.x, elements[0].Elem.Point.y, 0, 0,
                             elements[0].Kind});
        return CQoView::Draw(elements, count, colour, style, width);
    }
    // A text's bytes, a UTF-16 one whole up to its zero unit.
    static std::string Shown(const char* s) {
        if (s == nullptr) return {};
        return dtb_text::IsWide(s) ? std::string(s, dtb_text::WideLength(s)) : std::string(s);
    }
    int Draw(const CQoVFont::VfParam* param, int colour) override {
        calls.push_back({'X', colour, 0, param->Base.x, param->Base.y, param->Slope, 0, 0,
                         Shown(param->String)});
        return CQoView::Draw(param, colour);
    }
    int DrawTip(int kind, int direction, double x, double y, double angle, const DSize* size, double radius,
                int fill) override {
        calls.push_back({'T', 0, 0, x, y, angle, static_cast<double>(direction), kind});
        ++insideTip;
        const int drawn = CQoView::DrawTip(kind, direction, x, y, angle, size, radius, fill);
        --insideTip;
        return drawn;
    }
};

}  // namespace cad::kernel::view::testing

namespace cad::kernel::view::testing {

// A figure whose sheet is (0, 0)-(400, 400) with one recording view (number 0) showing
// the world area given on a device of the same size in pixels.
struct RecordingFigure {
    explicit RecordingFigure(const DRect& shown = DRect{{0, 0}, {400, 400}}) : dc(Pixels(shown.Max.x - shown.Min.x),
                                                                                  Pixels(shown.Max.y - shown.Min.y)) {
        fig.figInt.RefFigInfo()->Area = DRect{{0, 0}, {400, 400}};
        view = new RecordingView;
        fig.viewCtrl.Add(view, 0);
        const RECT device{0, 0, dc.width - 1, dc.height - 1};
        fig.viewCtrl.SetArea(0, &device, &shown, &shown, 0);
    }
    static int Pixels(double length) { return static_cast<int>(length) + 1; }
    // A layer with a name and a scale a/b.
    int AddLayer(int number, const char* name, int condition = 2, int a = 1, int b = 1) {
        CQoLayer layer;
        layer.SetName(name);
        layer.SetCondition(condition);
        layer.SetScale(a, b, a, b);
        return fig.layerCtrl.Add(layer, number);
    }
    long Line(double x1, double y1, double x2, double y2, int layer = -1, int dtb = -1) {
        LinAttr attr{};
        attr.ColorNo = 2;
        return fig.dtbCtrl.Write(dtb < 0 ? fig.standard : dtb, layer, DtLine{{x1, y1}, {x2, y2}}, attr);
    }

    DrawTestFig fig;
    platform::gdi::testing::DibDc dc;
    RecordingView* view = nullptr;
};

}  // namespace cad::kernel::view::testing
