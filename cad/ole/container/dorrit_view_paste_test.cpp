// The paste commands of the view helper on a clipboard in memory, the data objects they
// read, and the store-and-reload check of pasted pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/kernel/util/local_resource.h"
#include "cad/ole/automation/dorrit_entry.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/gdi/metafile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/ui/message_sink.h"

namespace {

using namespace platform::com;
using cntr_testing::Host;
using cntr_testing::HostItem;

// Written as a number, so the tests pin the value that callers see and not just the name of the
// constant.
constexpr std::uint32_t kClipFormatError = 0x8004006A;

std::string FileBytes(const char* name) {
    const std::vector<std::uint8_t> bytes = cntr_testing::ReadTestFile(name);
    return std::string(bytes.begin(), bytes.end());
}

// A placeable .wmf file of a filled rectangle over the box (units of 1440 an inch).
std::string PlaceableWmf(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    // A null name keeps the metafile in memory. The first GetMetaFileBitsEx call only asks for the
    // size, and the second fills the string.
    HDC dc = CreateMetaFileA(nullptr);
    Rectangle(dc, 0, 0, 100, 100);
    HMETAFILE mf = CloseMetaFile(dc);
    std::string records(GetMetaFileBitsEx(mf, 0, nullptr), '\0');
    GetMetaFileBitsEx(mf, static_cast<UINT>(records.size()), records.data());
    DeleteMetaFile(mf);
    // Eleven 16-bit words make the 22-byte header, with the 32-bit key stored low word first. The
    // box takes words 3 to 6, and the last word is left 0 for the checksum.
    std::uint16_t words[11] = {0xCDD7, 0x9AC6, 0, static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                               static_cast<std::uint16_t>(right), static_cast<std::uint16_t>(bottom), 1440, 0, 0, 0};
    // The checksum is the exclusive or of the ten words before it.
    for (int i = 0; i < 10; ++i) words[10] ^= words[i];
    return std::string(reinterpret_cast<const char*>(words), sizeof words) + records;
}

// Offers formats of each kind, publishes them, then reads them back both by MIME type and through
// a new data object. This covers the translation in both directions.
TEST(DataObject, FormatsTravelUnderTheirMimeTypesAndDelayedOnesRenderOnce) {
    platform::ui::MemoryClipboard clipboard;
    DataObject offer;
    ASSERT_TRUE(offer.SetData(CF_DIB, "dib"));
    int renders = 0;
    offer.DelayRender(CF_TEXT, [&](std::string* out) {
        ++renders;
        *out = "text";
        return true;
    });
    // A renderer that fails makes its format unavailable: GetData reports an error, and the format
    // is missing from the clipboard later on.
    offer.DelayRender(CF_BITMAP, [](std::string*) { return false; });
    const CLIPFORMAT own = RegisterClipboardFormatA("DrawHost Item");
    offer.SetData(own, "item");
    EXPECT_EQ(offer.GetData(CF_TEXT, nullptr), kS_OK);
    // The second request must be answered from the first rendering, so the counter stays at 1.
    EXPECT_EQ(offer.GetData(CF_TEXT, nullptr), kS_OK);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(offer.GetData(CF_BITMAP, nullptr), kDV_E_CLIPFORMAT);  // its renderer failed
    EXPECT_EQ(offer.GetData(CF_ENHMETAFILE, nullptr), kDV_E_CLIPFORMAT);
    // One byte over the limit is refused, and the DIB set earlier stays in place, as the clipboard
    // shows below.
    EXPECT_FALSE(offer.SetData(CF_DIB, std::string(kMaxMediumBytes + 1, '\0')));
    ASSERT_TRUE(offer.SetClipboard());

    std::string bytes;
    EXPECT_TRUE(clipboard.GetData("image/x-dib", &bytes));
    EXPECT_EQ(bytes, "dib");
    EXPECT_TRUE(clipboard.GetData("application/x-qt-windows-mime;value=\"DrawHost Item\"", &bytes));
    EXPECT_EQ(bytes, "item");
    EXPECT_FALSE(clipboard.GetData("image/bmp", nullptr));

    const DataObject paste = DataObject::OnClipboard();
    // The formats return in the order they were offered, without the bitmap whose renderer failed.
    EXPECT_EQ(paste.Formats(), (std::vector<CLIPFORMAT>{CF_DIB, CF_TEXT, own}));
    EXPECT_EQ(paste.GetData(CF_METAFILEPICT, &bytes), kDV_E_CLIPFORMAT);
    // A drawing program's metafile under its own type is read as an enhanced metafile.
    clipboard.SetData("application/x-openoffice-emf;windows_formatname=\"Image EMF\"", "emf", false);
    EXPECT_EQ(DataObject::OnClipboard().GetData(CF_ENHMETAFILE, &bytes), kS_OK);
    EXPECT_EQ(bytes, "emf");
}

// Each picture is pasted into a new host, so neither items nor selection carry over from one case
// to the next.
TEST(PasteCommands, PicturesOnTheClipboardBecomeStaticItemsOfTheirSize) {
    struct Case {
        const char* mime;
        const char* file;
        int cx, cy;  // HIMETRIC
    };
    // The bitmap sizes match 30 by 20 pixels at 96 an inch: 30 * 2540 / 96 = 793.75 and 20 * 2540
    // / 96 = 529.17, both cut to whole units. A size of 0 means that it is read from the
    // metafile's header.
    const Case cases[] = {
        {"image/x-emf", "libreoffice_drawing.emf", 0, 0},
        {"image/bmp", "magick_30x20.bmp", 793, 529},
        {"image/x-dib", "magick_30x20.dib", 793, 529},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Host host;
        platform::ui::MemoryClipboard clipboard;
        const std::string bytes = FileBytes(c.file);
        clipboard.SetData(c.mime, bytes, false);
        int cx = c.cx, cy = c.cy;
        if (cx == 0) {
            // The header is copied out because the string's bytes need not be aligned for it. Its
            // frame is already in hundredths of a millimetre, so the differences need no scaling.
            ENHMETAHEADER header;
            std::memcpy(&header, bytes.data(), sizeof header);
            cx = header.rclFrame.right - header.rclFrame.left;
            cy = header.rclFrame.bottom - header.rclFrame.top;
        }
        ASSERT_TRUE(host.helper->IsClipboardPasteable());
        host.helper->OnEditPaste();
        ASSERT_EQ(host.Items().size(), 1u);
        HostItem* client = host.Items()[0];
        CQoCntrItem* item = client->Item();
        EXPECT_EQ(client->GetType(), OT_STATIC);
        EXPECT_EQ(item->GetLastError(), 0u);
        // The base size stays in whole HIMETRIC units, while the item's size is in millimetres:
        // 793 against 7.93.
        EXPECT_EQ(item->GetBaseSize(), (CSize32{cx, cy}));
        EXPECT_NEAR(item->GetSize().cx, cx * 0.01, 1e-9);
        EXPECT_NEAR(item->GetSize().cy, cy * 0.01, 1e-9);
        // There is no object descriptor on the clipboard, so the paste goes through DoPasteItem,
        // which selects and names the item. The direct route does neither.
        EXPECT_EQ(host.helper->GetSelectedItem(), item);
        EXPECT_STREQ(item->GetName(), "Picture");
        // Placed at the default point: one inch into the view.
        POINT at{};
        host.helper->WtoD(item->GetPosition(), &at);
        EXPECT_EQ(at.x, 96);
        EXPECT_EQ(at.y, 96);
    }
}

// Three pastes fail for different reasons: a link, a picture cut short, and a format that is no
// picture. Each must show the same message and leave no item.
TEST(PasteCommands, LinksNothingAndDamagedDataFailWithTheirMessage) {
    platform::ui::ScriptedMessages messages;
    Host host;
    platform::ui::MemoryClipboard clipboard;
    clipboard.SetData("image/bmp", FileBytes("magick_30x20.bmp"), false);
    host.helper->OnEditPasteLink();  // no server here can link
    std::string damaged = FileBytes("magick_30x20.dib");
    // A single missing byte is enough for the picture to be refused.
    damaged.resize(damaged.size() - 1);
    clipboard.SetData("image/x-dib", damaged, false);
    host.helper->OnEditPaste();
    clipboard.SetData("text/plain", "words", false);
    EXPECT_FALSE(host.helper->IsClipboardPasteable());
    host.helper->OnEditPaste();
    // Looked at after all three attempts, so an item left behind by any of them would show.
    EXPECT_TRUE(host.Items().empty());
    const std::vector<platform::ui::Message> shown = messages.Shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& m : shown) EXPECT_EQ(m.text, CQoLocalResource::ToString(DorritExtensionModule(), 1001));
}

// Takes the check through its results: no client item, nothing to check, a pass, a bad measure,
// and a failed store.
TEST(PastedItemCheck, APictureMustComeBackTheSameAfterAStoreAndReload) {
    Host host;
    // No client item: the word stays 0.
    CQoCntrItem lone;
    // The missing client item shows only in the return value; the item's error word is cleared and
    // not set again.
    EXPECT_EQ(CDorritViewHelper::ValidateItemCheck(&lone, 0), 0xFFFFFFFFu);
    EXPECT_EQ(lone.GetLastError(), 0u);
    EXPECT_TRUE(CDorritViewHelper::ValidateItemCheck2(nullptr));

    // Only an enhanced metafile: nothing to check.
    HostItem* emfOnly = host.NewItem();
    // The enhanced metafile is not one of the formats the check looks for, so it returns 0 without
    // storing anything.
    EXPECT_EQ(CDorritViewHelper::ValidateItemCheck(emfOnly->Item(), 0), 0u);

    // A top-down DIB comes back with the same negative height and passes.
    std::string dib = FileBytes("magick_30x20.dib");
    const std::int32_t topDown = -20;
    // Byte 8 of a DIB is the height in its header, after the 4-byte header size and the 4-byte
    // width.
    std::memcpy(&dib[8], &topDown, 4);
    HostItem* flipped = host.NewItem();
    flipped->SetPresentation(CF_DIB, std::vector<std::uint8_t>(dib.begin(), dib.end()));
    EXPECT_EQ(CDorritViewHelper::ValidateItemCheck(flipped->Item(), 0), 0u);
    EXPECT_EQ(CDorritViewHelper::ValidateItemCheck(flipped->Item(), CF_BITMAP), 0u);  // not offered
    // Taken before two more items are added, so the count at the end tells whether a copy was left
    // in the document.
    const std::size_t before = host.Items().size();

    // A bitmap of no width fails, and so does an item whose store fails.
    std::string flat = FileBytes("magick_30x20.bmp");
    // In a BMP file the width starts at byte 18: 14 bytes of file header, then the 4-byte size of
    // the info header.
    std::memset(&flat[18], 0, 4);
    HostItem* empty = host.NewItem();
    empty->SetPresentation(CF_BITMAP, std::vector<std::uint8_t>(flat.begin(), flat.end()));
    EXPECT_EQ(CDorritViewHelper::ValidateItemCheck(empty->Item(), 0), kClipFormatError);
    EXPECT_EQ(empty->Item()->GetLastError(), kClipFormatError);
    HostItem* unstorable = host.NewItem();
    const std::string bmp = FileBytes("magick_30x20.bmp");
    unstorable->SetPresentation(CF_BITMAP, std::vector<std::uint8_t>(bmp.begin(), bmp.end()));
    // The same item passes first, so the failure after failWrite is set can only come from the
    // store.
    EXPECT_EQ(CDorritViewHelper::ValidateItemCheck(unstorable->Item(), CF_BITMAP), 0u);
    unstorable->failWrite = true;
    EXPECT_EQ(CDorritViewHelper::ValidateItemCheck(unstorable->Item(), CF_BITMAP), kClipFormatError);
    // The copies read back leave the document again.
    EXPECT_EQ(host.Items().size(), before + 2);
}

// Four runs, two routes with two answers each. Both routes must ask the same question, and only
// the OK answer may keep the item.
TEST(PasteCommands, APastedItemThatFailsItsCheckIsKeptOnlyWhenTheUserSaysSo) {
    // Pasted as the host's item, and directly as an object of the host's family.
    for (const bool direct : {false, true}) {
        for (const int answer : {platform::ui::kResultOk, platform::ui::kResultCancel}) {
            SCOPED_TRACE(direct ? "direct" : "as an item");
            platform::ui::ScriptedMessages messages;
            messages.Answer(answer);
            Host host;
            host.helper->RegisterClipFormat("DrawHost Item");
            platform::ui::MemoryClipboard clipboard;
            // A metafile picture whose box runs right to left: it draws, but its width is
            // not positive, so the check cannot pass it.
            DataObject offer;
            // Left is 100 and right is 0, so the width across the box is -100, while top to bottom
            // is a normal 100.
            offer.SetData(CF_METAFILEPICT, PlaceableWmf(100, 0, 0, 100));
            if (direct) {
                OBJECTDESCRIPTOR desc{};
                desc.cbSize = sizeof desc;
                // The host's own class is enough for IsDirectPaste to choose the direct route; no
                // type name is needed.
                desc.clsid = *CDorritViewHelper::GetDocCLSID();
                offer.SetData(CDorritViewHelper::m_cfObjectDescriptor,
                              std::string(reinterpret_cast<const char*>(&desc), sizeof desc));
            }
            offer.SetClipboard();
            host.helper->OnEditPaste();
            // The question is the only message: the paste itself worked, so no failure is reported
            // with it.
            ASSERT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Shown()[0].buttons, platform::ui::kOk | platform::ui::kCancel);
            EXPECT_EQ(host.Items().size(), answer == platform::ui::kResultOk ? 1u : 0u);
            if (direct && !host.Items().empty()) {
                EXPECT_EQ(host.helper->GetSelectedItem(), nullptr);  // the direct route
            }
        }
    }
}

}  // namespace

namespace {

// Tries the route decision on descriptors made by hand, then pastes with such a descriptor on the
// clipboard.
TEST(PasteCommands, ObjectsOfTheHostFamilyAndChartsArePastedDirectly) {
    Host host;
    host.helper->RegisterClipFormat("DrawHost Item");
    // The descriptor is laid over the array, so the array needs its alignment. Filling it with
    // zeros also ends the names copied in.
    alignas(OBJECTDESCRIPTOR) char block[512] = {};
    auto* desc = reinterpret_cast<OBJECTDESCRIPTOR*>(block);
    desc->cbSize = 100;
    EXPECT_FALSE(CDorritViewHelper::IsDirectPaste(nullptr, sizeof block));
    desc->clsid = CLSID{0x00020830, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // The name is placed 60 bytes from the start of the block, beyond the descriptor's own fields.
    desc->dwFullUserTypeName = 60;
    std::strcpy(block + 60, "Chart");
    // The class alone does not make a chart; the type name must also hold the word looked for.
    EXPECT_FALSE(CDorritViewHelper::IsDirectPaste(desc, sizeof block));
    std::strcpy(block + 60, "ワークシート グラフ");
    EXPECT_TRUE(CDorritViewHelper::IsDirectPaste(desc, sizeof block));
    EXPECT_FALSE(CDorritViewHelper::IsDirectPaste(desc, 60));  // the name lies beyond the block
    desc->clsid = *CDorritViewHelper::GetDocCLSID();
    // Changes only the byte of Data1 in which members of the host's family differ, so the class
    // still counts as the host's.
    desc->clsid.Data1 ^= 0x0000AB00;
    EXPECT_TRUE(CDorritViewHelper::IsDirectPaste(desc, sizeof block));

    // The host's item and a picture on the clipboard: the picture is pasted, unnamed and
    // not selected.
    platform::ui::MemoryClipboard clipboard;
    DataObject offer;
    // These bytes are no stored item, so the paste would fail if it took the native route.
    offer.SetData(CDorritViewHelper::m_cfItemPrivate, "not read");
    offer.SetData(CF_DIB, FileBytes("magick_30x20.dib"));
    // Only the fixed fields are offered, without the name. That is enough, because the host's
    // class settles the route before the name is looked at.
    offer.SetData(CDorritViewHelper::m_cfObjectDescriptor, std::string(block, sizeof(OBJECTDESCRIPTOR)));
    offer.SetClipboard();
    host.helper->OnEditPaste();
    ASSERT_EQ(host.Items().size(), 1u);
    EXPECT_EQ(host.Items()[0]->GetPresentationFormat(), CF_DIB);
    EXPECT_STREQ(host.Items()[0]->Item()->GetName(), "");
    EXPECT_EQ(host.helper->GetSelectedItem(), nullptr);
}

}  // namespace

namespace {

// Stores an item as a copy would, pastes it back at a chosen position, then repeats the paste with
// bytes that cannot be read.
TEST(PasteCommands, TheHostsOwnItemIsReadBackFromItsFormat) {
    Host host;
    host.helper->RegisterClipFormat("DrawHost Item");
    HostItem* source = host.NewItem(1234, 567);
    source->Item()->SetName("copied");
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        // Serialize is called directly because DoPasteNative reads the bytes the same way, with no
        // class information before them.
        source->Serialize(ar);
        ar.Close();
    }
    // The length is read before Detach, which takes the buffer out of the file. The caller then
    // owns that buffer and frees it once the offer has its copy in a string.
    const auto length = static_cast<std::size_t>(file.GetLength());
    std::uint8_t* bytes = file.Detach();
    platform::ui::MemoryClipboard clipboard;
    DataObject offer;
    offer.SetData(CDorritViewHelper::m_cfItemPrivate, std::string(reinterpret_cast<const char*>(bytes), length));
    // Offered beside the host's item to show that a plain paste prefers the native format.
    offer.SetData(CF_DIB, FileBytes("magick_30x20.dib"));
    offer.SetClipboard();
    std::free(bytes);

    host.helper->SetPastePosition(20, 30, true);
    host.helper->OnEditPaste();
    ASSERT_EQ(host.Items().size(), 2u);
    // The source is the first item of the host, so the pasted one is the second.
    HostItem* pasted = host.Items()[1];
    int cx = 0, cy = 0;
    ASSERT_TRUE(pasted->GetCachedExtent(&cx, &cy));
    EXPECT_EQ(cx, 1234);
    EXPECT_EQ(pasted->GetPresentationFormat(), 0);  // not the DIB
    // The position goes from world to device units and back during the paste and must still arrive
    // at 20, 30.
    EXPECT_NEAR(pasted->Item()->GetPosition().x, 20, 1e-9);
    EXPECT_NEAR(pasted->Item()->GetPosition().y, 30, 1e-9);

    // Bytes that are no item: the paste fails and leaves nothing behind.
    platform::ui::ScriptedMessages messages;
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    offer.SetData(CDorritViewHelper::m_cfItemPrivate, std::string("\x05\0\0\0ab", 6));
    offer.SetClipboard();
    host.helper->OnEditPaste();
    // The DIB is still on offer, but a native paste that fails does not fall back to it, and the
    // new item is removed again.
    EXPECT_EQ(host.Items().size(), 2u);
    EXPECT_EQ(messages.Shown().size(), 1u);
}

}  // namespace
