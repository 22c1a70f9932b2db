// Fuzz target of the sketch-map and structure-drawing records: any bytes taken as a
// ".Rk1" or ".Kz1" file measure and paint on a small bitmap in every colour mode, fitted to the page and to the extents,
// without a crash, an exception or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "desktop/photocheck/kouzou.h"
#include "desktop/photocheck/ryakuzu.h"
#include "platform/vcl/picture_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcl::TStringList lines;
    lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        vcl::TBitmap bitmap;
        bitmap.SetSize(48, 32);
        TGraphicRKZ graphic;
        graphic.Lines().Assign(&lines);
        for (int mode = 0; mode < 3; ++mode) {
            graphic.UseExtents = mode != 1;
            graphic.ShowTexts = mode != 2;
            graphic.ColorMode = static_cast<std::uint8_t>(mode);
            graphic.Map().TextColors.Clear();
            if (mode == 2) graphic.Map().TextColors.Add(lines.Count() ? lines[lines.Count() - 1] + "=255" : "=1");
            graphic.Draw(bitmap.Canvas(), RECT{0, 0, 48, 32});
        }
        TGraphicKOZ structure;
        structure.Lines().Assign(&lines);
        structure.ColorMode = 2;
        structure.Draw(bitmap.Canvas(), RECT{0, 0, 48, 32});
        TRKZ map;
        map.PrepareCanvas(nullptr, 1, 1, 1, 20, 10);
        map.SetLines(lines, 200, 100);
        map.FitToExtents = true;
        map.Draw();
        TKOZ drawing;
        drawing.PrepareCanvas(nullptr, 1, 1, 1, 20, 10);
        drawing.SetLines(lines, 200, 100);
        drawing.Draw();
    } catch (...) {
        std::abort();
    }
    return 0;
}
