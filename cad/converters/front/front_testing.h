// For the converter front's tests: kernel converters that only name an extension, the
// SXF plug-in's converters of the test program, and SXF drawings written through the
// exchange.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_family.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/qt/dialog_testing.h"
#include "platform/mfc/qt/property_sheet.h"

namespace front_testing {

using cad::convert::testing::FakeConverter;

// The registered kernel converter of that run-time class, or null.
inline CQoConverter* KernelConverter(const char* className) {
    for (CQoConverter* c : qoGetFigManager().RefConverters())
        if (c != nullptr && std::strcmp(c->GetClassStringA(), className) == 0) return c;
    return nullptr;
}

// The SXF plug-in linked into the test program: its converters register while it loads.
inline CQoSfcConv& SxfPlugin() { return SavrelSfcConverter(); }

// Sets the plug-in converter's output version: 0 Ver2, 1 Ver3, 2 Ver3.1.
inline void SetOutputVer(CQoConverter& converter, int version) {
    converter.SetProperty("OutputVer", IntVariant(version));
}

inline std::unique_ptr<CQoFig> NewFigure() { return std::unique_ptr<CQoFig>(new CZuCvFig(-1)); }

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

using dialog_testing::Child;
using dialog_testing::PagesSideBySide;
using dialog_testing::WhenShown;

// An area-control hatching over the square (0, 0)-(10, 10) in the database, with the fill
// colour and the colour word of its boundary; its record number, 0 when none was written.
inline long WriteAreaControl(CQoDtbCtrl* dtbs, int dtbNo, std::uint16_t fillColour, std::uint16_t boundaryColour) {
    CQoHatching hatch;
    for (const DtLine& side :
         {DtLine{{0, 0}, {10, 0}}, DtLine{{10, 0}, {10, 10}}, DtLine{{10, 10}, {0, 10}}, DtLine{{0, 10}, {0, 0}}})
        hatch.AddLoop(&side);
    hatch.AddLoop(nullptr, 0, -1, -1);
    _HatchParam param{};
    hatch.GetParam(&param);
    param.Type = CQoHatching::AreaControl;
    param.Fill.Attr.ColorNo = fillColour;
    hatch.SetParam(&param);
    const long no = hatch.Build(dtbs, dtbNo, 0, 0);
    CQoDtbRecord stored;
    if (no <= 0 || dtbs->Read(dtbNo, static_cast<std::uint32_t>(no), &stored) < 0) return 0;
    _HatchInfo* info = CQoHatching::GetInfo(&stored, 1);
    if (info == nullptr || info->nLoop < 1) return 0;
    CQoHatching::GetTables(info).loops[0].Attr.ColorNo = boundaryColour;
    dtbs->Update(stored);
    return no;
}

}  // namespace front_testing
