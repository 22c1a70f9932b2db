// Fuzz target of the pictures of a figure file: any bytes as a figure, then every picture
// record's placement read, its image loaded from its embedded bytes (or its file name) and
// measured, and the figure's linked files listed.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/string_array.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".fig");
    CQoFig fig{-1, DefaultFigServices()};
    if (fig.Load(input.path().c_str(), 0, 1) == 0) return 0;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    for (int no = 0; no < ctrl->GetDtbCount(); ++no) {
        if (ctrl->GetPtr(no) == nullptr) continue;
        const long count = ctrl->GetRecordCount(no);
        for (long n = 1; n <= count && n <= 64; ++n) {
            CQoDtbRecord rec;
            if (ctrl->Read(no, static_cast<std::uint32_t>(n), &rec) < 0) continue;
            CQoPicture pic;
            if (pic.Attach(&rec) == 0) continue;
            pic.SetLayerCtrl(fig.GetLayerCtrl());
            pic.Load(nullptr, 0, 1);
            DRect area{};
            pic.GetArea(&area, 1);
            DPoint corners[4];
            pic.GetEdgePoint(corners, 0);
            int inside = 0;
            pic.ToPixelCoord(&area.Min, nullptr, &inside);
        }
    }
    CStringArray files;
    fig.GetLinkedFiles(0, files);
    return 0;
}
