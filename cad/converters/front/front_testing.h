// For the converter front's tests: kernel converters that only name an extension, the
// SXF plug-in's converters of the test program, and SXF drawings written through the
// exchange.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_family.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/qo_creator.h"

namespace front_testing {

using cad::convert::testing::FakeConverter;

// The registered kernel converter of that run-time class, or null.
inline CQoConverter* KernelConverter(const char* className) {
    for (CQoConverter* c : qoGetFigManager()->RefConverters())
        if (c != nullptr && std::strcmp(c->GetClassStringA(), className) == 0) return c;
    return nullptr;
}

// The SXF plug-in linked into the test program: its converters register while it loads.
inline CQoSfcConv& SxfPlugin() { return SavrelSfcConverter(); }

// Sets the plug-in converter's output version: 0 Ver2, 1 Ver3, 2 Ver3.1.
inline void SetOutputVer(CQoConverter& converter, int version) {
    converter.SetProperty("OutputVer", IntVariant(version));
}

inline std::unique_ptr<CQoFig> NewFigure() { return std::unique_ptr<CQoFig>(QoCreator<CQoFig, int>::New(-1)); }

struct SxfLine {
    std::int32_t layer;
    std::int32_t colour;
    double x0, y0, x1, y1;
};

// An SFC (sfc true) or P21 drawing with the layers and lines, written by the exchange.
inline bool WriteSxfDrawing(const std::string& path, bool sfc, const std::vector<std::string>& layers,
                            const std::vector<SxfLine>& lines) {
    QoSxfOpenInfo info{};
    if ((sfc ? qoSXFOpenFileSfc('w', path.c_str(), &info) : qoSXFOpenFileP21('w', path.c_str(), &info)) == 0)
        return false;
    for (const std::string& layer : layers) qoSXFAddLayer(layer.c_str(), 1);
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    for (const SxfLine& line : lines) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfLine;
        r.line = {line.layer, line.colour, 1, 1, 0, line.x0, line.y0, line.x1, line.y1};
        if (qoSXFAddFeature(0, &r) <= 0) return false;
    }
    return qoSXFWriteFile() >= 0;
}

// A control of a shown dialog by its id.
inline QWidget* Child(QWidget* parent, int id) {
    return parent->findChild<QWidget*>(QStringLiteral("id:%1").arg(id));
}

// Runs the step on the modal dialog once it is shown (null when none is).
inline void WhenShown(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] { act(qobject_cast<QDialog*>(QApplication::activeModalWidget())); });
}

}  // namespace front_testing
