// Fuzz target of the YBW drawing-data preview: any bytes load as a YBW file and paint on a
// small bitmap, with its extents and with its paper, in every colour mode, without a
// crash, an exception or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "desktop/photocheck/graphic_ybw.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcl::TMemoryStream stream;
    if (size) stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    TGraphicYBW graphic;
    try {
        graphic.LoadFromStream(&stream);
        vcl::TBitmap bitmap;
        bitmap.SetSize(48, 32);
        for (int mode = 0; mode < 4; ++mode) {
            graphic.UseExtents = mode % 2 == 0;
            graphic.ShowTexts = mode < 2;
            graphic.ColorMode = static_cast<std::uint8_t>(mode);
            graphic.Draw(bitmap.Canvas(), RECT{0, 0, 48, 32});
        }
        TDblPoint min, max;
        graphic.Parts().GetExtents(min, max);
    } catch (...) {
        // Nothing raised by a load or a paint may reach the picture's user.
        std::abort();
    }
    return 0;
}
