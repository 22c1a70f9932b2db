// Test figure for the view controller: figure settings, layers, line-end shapes, element
// databases and the controller itself, bound to one another; and a view that records the
// primitives it is given instead of drawing them.
#pragma once

#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/view/qo_view_ctrl.h"

// The controller with its protected conversions and state open to the tests.
class CTestViewCtrl : public CQoViewCtrl {
public:
    using CQoViewCtrl::CalSegmentMap;
    using CQoViewCtrl::m_Arrange;
    using CQoViewCtrl::m_uSegMap;
    using CQoViewCtrl::ToFigColor;
    using CQoViewCtrl::ToRecColor;
    using CQoViewCtrl::ToReverseColor;
};

class CTestViewFig : public CQoFig {
public:
    CTestViewFig() : CQoFig(NoControllers{}, DefaultFigServices()) {
        m_pFigInt = &figInt;
        m_pLayerCtrl = &layers;
        m_pTipInfoCtrl = &tips;
        m_pDtbCtrl = &dtbs;
        SetViewCtrl(&views);
        figInt.SetFig(this);
        layers.SetFig(this);
        tips.SetFig(this);
        dtbs.SetFig(this);
        views.SetFig(this);
    }
    ~CTestViewFig() {
        views.Remove(-1);
        m_pFigInt = nullptr;
        m_pLayerCtrl = nullptr;
        m_pTipInfoCtrl = nullptr;
        m_pDtbCtrl = nullptr;
        SetViewCtrl(nullptr);
    }
    CQoFigInt figInt;
    CQoLayerCtrl layers;
    CQoTipInfoCtrl tips;
    CQoDtbCtrl dtbs;
    CTestViewCtrl views;
};

// A figure of the figure manager, whose views the process-wide lookups by window and DC
// and the ring operations walk; it leaves the manager, its views deleted, with the helper.
struct ManagedViewFig {
    ManagedViewFig() : fig(new CQoFig(-1, DefaultFigServices())) { qoGetFigManager().Add(fig, -1); }
    ~ManagedViewFig() { qoGetFigManager().Remove(fig); }
    ManagedViewFig(const ManagedViewFig&) = delete;
    ManagedViewFig& operator=(const ManagedViewFig&) = delete;
    // A new view of the figure under the number.
    CQoView& View(int no) {
        auto* view = new CQoView(DefaultFigServices().GetViewImages());
        fig->GetViewCtrl()->Add(view, no);
        return *view;
    }
    CQoFig* fig;
};

// One primitive as a view received it: its name, its numbers (coordinates, radii, angles)
// and the attributes.
struct RecordedCall {
    int view;
    std::string what;
    std::vector<double> v;
    int colour, style, width;
};

class CRecordingView : public CQoView {
public:
    explicit CRecordingView(std::vector<RecordedCall>* log) : CQoView(DefaultFigServices().GetViewImages()), m_pLog(log) {}
    int DrawPoint(double x, double y, int size, int colour, int kind) override {
        return Put("point", {x, y, double(size)}, colour, kind, 0);
    }
    int DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width) override {
        return Put("line", {x1, y1, x2, y2}, colour, style, width);
    }
    int DrawPoly(const DPoint* p, int count, int close, int colour, int style, int width) override {
        std::vector<double> v{double(count), double(close)};
        for (int i = 0; i < count; ++i) v.insert(v.end(), {p[i].x, p[i].y});
        return Put("poly", v, colour, style, width);
    }
    int DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width) override {
        return Put("rect", {x1, y1, x2, y2}, colour, style, width);
    }
    int DrawArc(double cx, double cy, double r, double a1, double a2, int ccw, int colour, int style,
                int width) override {
        return Put("arc", {cx, cy, r, a1, a2, double(ccw)}, colour, style, width);
    }
    int DrawEllipse(double cx, double cy, double rl, double rs, double angle, double a1, double a2, int ccw,
                    int colour, int style, int width) override {
        double sx = 1, sy = 1;
        GetScale(&sx, &sy);
        return Put("ellipse", {cx, cy, rl, rs, angle, a1, a2, double(ccw), sx, sy}, colour, style, width);
    }
    int DrawPicture(long dtbNo, long elemNo, double x, double y, double width, double height, int frameColour,
                    int colourWord, unsigned long flags, void*, double angle, unsigned long, const char*) override {
        return Put("picture",
                   {double(dtbNo), double(elemNo), x, y, width, height, angle, double(flags), double(frameColour)},
                   colourWord, -1, -1);
    }
    int DrawTip(int kind, int direction, double x, double y, double angle, const DSize* size, double radius,
                int fill) override {
        return Put("tip", {double(kind), double(direction), x, y, angle, size->cx, size->cy, radius, double(fill)},
                   -1, -1, -1);
    }

private:
    int Put(const char* what, std::vector<double> v, int colour, int style, int width) {
        m_pLog->push_back({GetNo(), what, std::move(v), colour, style, width});
        return 1;
    }
    std::vector<RecordedCall>* m_pLog;
};
