// Fuzz target of the print forms: any bytes taken as a form file draw on a small bitmap
// in character cells, with and without a form colour, and as the sheet frame under a
// structure drawing, without a crash, an exception or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/photocheck/form_ovr.h"
#include "desktop/photocheck/kouzou.h"
#include "platform/vcl/picture_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcl::TStringList lines;
    lines.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        vcl::TBitmap bitmap;
        bitmap.SetSize(48, 32);
        TExtCanvas canvas;
        canvas.SetOutputCanvas(bitmap.Canvas());
        canvas.SetUnits(1);
        canvas.SetScale(0.1);
        canvas.ResetAttributes();
        TFormOvr form;
        for (COLORREF colour : {COLORREF(0), kNoFormColor, COLORREF(0x3366CC)}) {
            form.FormColor = colour;
            form.Draw(lines, &canvas);
        }
        TKOZ drawing;
        drawing.PrepareCanvas(bitmap.Canvas(), 0, 0, 0, 48, 32);
        drawing.SetLines(vcl::TStringList(), 4200, 2970);
        drawing.PaperCode = 67;
        drawing.FormLines.Assign(&lines);
        drawing.ShowForm = true;
        drawing.Draw();
    } catch (...) {
        std::abort();
    }
    return 0;
}
