// Items turned into figure elements: a bitmap as a picture element of the item's width
// and the bitmap's proportions, a metafile through an ".emf" converter of the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/win/system/handle_table.h"

namespace {

using namespace platform::com;
using cntr_testing::Host;

// Records the properties it is given, in order, and writes one line when it loads.
class EmfRecorder : public CQoConverter {
public:
    const char* GetFileTypeString() override { return "metafile"; }
    const char* GetFileExtString() override { return ".emf"; }
    // Answers only in the first pass and only to the bare extension, so the search by name has to
    // find it.
    int IsLoadEnable(const char* path, int pass) const override {
        return pass == 0 && path && std::strcmp(path, ".emf") == 0 ? 1 : 0;
    }
    int SetProperty(const char* name, const VARIANT& value) override {
        std::string text = name;
        // std::to_string writes a double with six decimals, hence expected texts such as
        // "Offset.x=5.000000".
        if (value.vt == VT_I4) text += "=" + std::to_string(value.lVal);
        if (value.vt == VT_R8) text += "=" + std::to_string(value.dblVal);
        if (value.vt == VT_LPSTR) text += "=" + std::string(value.pszVal);
        if (std::strcmp(name, "hEnhMetafile") == 0) {
            // Looked up during the call, because the id is withdrawn again once the load has
            // ended. Its value can differ from run to run, so only the property's name is
            // recorded.
            handleFound = platform::win::FindHandle(value.ulVal, platform::win::kHandlePictureImage) != nullptr;
            text = name;
        }
        properties.push_back(text);
        return 0;
    }
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI*, LoadMode) override {
        // Any path but an empty one writes no line, so the result of 1 expected below also proves
        // that the converter was called without a file.
        if (!path || *path) return 0;
        CQoDtbCtrl* dtb = fig->GetDtbCtrl();
        return dtb->Write(dtb->GetActiveDtbNo(), 0, DtLine{{0, 0}, {1, 1}}, LinAttr{}) > 0 ? 1 : 0;
    }
    std::vector<std::string> properties;
    bool handleFound = false;
};

std::vector<std::uint8_t> Dib(int width, int height) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::vector<std::uint8_t> dib(reinterpret_cast<const std::uint8_t*>(&h), reinterpret_cast<const std::uint8_t*>(&h) + sizeof h);
    // Each row is padded to a multiple of four bytes: 200 pixels take 600 bytes as they are, while
    // a single pixel would take (3 + 3) / 4 * 4 = 4.
    dib.resize(dib.size() + static_cast<std::size_t>((width * 3 + 3) / 4 * 4) * height, 0x80);
    return dib;
}

TEST(ConvertToFigElem, ABitmapBecomesAPictureElementOfItsOwnProportions) {
    Host host;
    cntr_testing::HostItem* client = host.NewItem();
    client->SetPresentation(CF_DIB, Dib(200, 100));
    CQoCntrItem* item = client->Item();
    // 50 x 40 has other proportions than the 200 x 100 bitmap, so a height of 25 can come only
    // from the bitmap and not from the item.
    item->m_sizeContent = CDSize(50, 40);
    item->SetPosition(12, 34);
    item->SetLayerNo(3);
    CQoDtbCtrl* dtb = host.fig->GetDtbCtrl();
    const int no = dtb->GetActiveDtbNo();
    const long before = dtb->GetRecordCount(no);

    EXPECT_EQ(CDorritViewHelper::ConvertToFigElem(item, host.fig, 1), 0);  // a check only
    EXPECT_EQ(dtb->GetRecordCount(no), before);
    // The result counts every record the picture element takes.
    const int added = CDorritViewHelper::ConvertToFigElem(item, host.fig, 0);
    ASSERT_GT(added, 0);
    EXPECT_EQ(dtb->GetRecordCount(no), before + added);
    const _PictureInfo* info = nullptr;
    // Declared outside the loop so that it outlives info, which is obtained from it.
    CQoDtbRecord rec;
    // Record numbers run from 1 to the count. The search goes backwards from the newest record and
    // passes over those that yield no picture information.
    for (long n = dtb->GetRecordCount(no); n > 0 && !info; --n)
        if (dtb->Read(no, static_cast<std::uint32_t>(n), &rec) >= 0) info = CQoPicture::GetInfo(&rec, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_DOUBLE_EQ(info->Width, 50);
    EXPECT_DOUBLE_EQ(info->Height, 25);
    EXPECT_DOUBLE_EQ(info->Pos.x, 12);
    EXPECT_DOUBLE_EQ(info->Pos.y, 34);
    EXPECT_EQ(info->LayNo, 3);
}

TEST(ConvertToFigElem, AMetafileGoesToTheConverterWithTheItemsPlaceOrNone) {
    Host host;
    cntr_testing::HostItem* client = host.NewItem();  // an enhanced metafile only
    CQoCntrItem* item = client->Item();
    item->m_sizeContent = CDSize(20, 10);
    item->SetPosition(5, 6);
    item->SetLayerNo(2);
    // No converter installed: nothing is made.
    EXPECT_EQ(CDorritViewHelper::ConvertToFigElem(item, host.fig, 0), 0);

    // Constructing the recorder is enough for the next call to find it among the manager's
    // converters.
    EmfRecorder converter;
    // The result is 1 because the recorder writes exactly one line, and the helper counts the
    // records that a converter adds.
    ASSERT_EQ(CDorritViewHelper::ConvertToFigElem(item, host.fig, 0), 1);
    EXPECT_TRUE(converter.handleFound);
    EXPECT_EQ(converter.properties,
              (std::vector<std::string>{"hEnhMetafile", "ExpandLayer=2", "ExpandMode=1", "Offset.x=5.000000",
                                        "Offset.y=6.000000", "Size.cx=20.000000", "Size.cy=10.000000",
                                        "NodeName=Picture"}));
    // Emptied so that the second comparison sees only the properties of the unplaced call.
    converter.properties.clear();
    // Without a place the layer becomes -1, the offsets zero and the node name empty, while the
    // size stays the item's.
    CDorritViewHelper::ConvertToFigElem(item, host.fig, 2);
    EXPECT_EQ(converter.properties,
              (std::vector<std::string>{"hEnhMetafile", "ExpandLayer=-1", "ExpandMode=1", "Offset.x=0.000000",
                                        "Offset.y=0.000000", "Size.cx=20.000000", "Size.cy=10.000000", "NodeName="}));

    EXPECT_EQ(CDorritViewHelper::ConvertToFigElem(nullptr, host.fig, 0), -1001);
    EXPECT_EQ(CDorritViewHelper::ConvertToFigElem(item, nullptr, 0), -1002);
    // An item made on its own has no client item to take a picture from.
    CQoCntrItem lone;
    EXPECT_EQ(CDorritViewHelper::ConvertToFigElem(&lone, host.fig, 1), -1009);
    // A bitmap that does not read is no usable picture.
    client->SetPresentation(CF_DIB, std::vector<std::uint8_t>(10, 0));
    // The check flag does not skip the decoding: ten bytes are too few for a bitmap header, and
    // the error is reported although nothing would have been written.
    EXPECT_EQ(CDorritViewHelper::ConvertToFigElem(item, host.fig, 1), -1009);
}

}  // namespace
