// Fuzz target of the OLE library's readers of outside bytes: with a first byte of 0 the
// rest is one container item's archive data; with 0xF1 to 0xF5 the rest is pasted or dropped
// data of a clipboard format (DIB, BMP, metafile picture, enhanced metafile, and the
// clipboard with a descriptor pasted into a host); otherwise the rest is a figure's
// "OLEContainer" record, read into a document of a small host (its client items hold
// static pictures), whose items are then written back and dropped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/pasted_picture.h"
#include "cad/ole/container/qo_cntr_item.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "fuzz/fuzz_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] == 0) {
        CQoCntrItem item;
        if (LoadFromFuzzInput(item, data + 1, size - 1)) StoreForFuzz(item);
        return 0;
    }
    if (data[0] >= 0xF1 && data[0] <= 0xF5) {
        using namespace platform::com;
        const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        static constexpr CLIPFORMAT kFormats[] = {CF_DIB, CF_BITMAP, CF_METAFILEPICT, CF_ENHMETAFILE};
        if (data[0] <= 0xF4) {
            const CLIPFORMAT cf = kFormats[data[0] - 0xF1];
            cntr_paste::PictureMeasure measure;
            cntr_paste::MeasurePicture(cf, bytes, &measure);
            std::vector<std::uint8_t> emf;
            int cx = 0, cy = 0;
            cntr_paste::MakeStaticPicture(cf, bytes, &emf, &cx, &cy);
            return 0;
        }
        // A descriptor and a DIB from the same bytes, pasted and dropped into a host.
        auto host = std::make_unique<cntr_testing::Host>();
        DataObject dropped;
        dropped.SetData(RegisterClipboardFormatA("Object Descriptor"), bytes.substr(0, 64));
        dropped.SetData(CF_DIB, bytes.size() > 64 ? bytes.substr(64) : std::string());
        host->helper->OnDragEnter(dropped, 0, POINT{50, 50});
        host->helper->OnDrop(dropped, 1, POINT{50, 50});
        for (COleClientItem* item : std::vector<COleClientItem*>(host->doc->GetClientItems())) delete item;
        return 0;
    }
    // A host of its own per input: a figure kept to the end of the process would outlive
    // the kernel's tables of views.
    auto host = std::make_unique<cntr_testing::Host>();
    CQoExtraData* record = host->fig->GetExtraDataCtrl()->GetDataEx("OLEContainer");
    record->SetSize(size - 1);
    if (size > 1) std::memcpy(record->GetBasePtr(), data + 1, size - 1);
    try {
        if (host->helper->OnPostLoadDocument(host->doc)) host->helper->OnPreSaveDocument(host->doc);
    } catch (const CException&) {
        // The tag or the count could not be read: the reader passes that on.
    }
    for (COleClientItem* item : std::vector<COleClientItem*>(host->doc->GetClientItems())) delete item;
    return 0;
}
