// The container item: its archive layout at format version 110 against byte fixtures, the
// registry, the current pair of sizes, and the archive's refusals of damaged items.
#include "cad/ole/container/qo_cntr_item.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/mfc/archive_testing.h"

namespace {

using cntr_testing::Host;
using cntr_testing::HostItem;
using platform::mfc::testing::ArchiveCause;
using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

void Fill(CQoCntrItem& item) {
    item.SetName("Pic");
    item.SetPosition(10.0, 20.0);
    item.m_sizeContent = CDSize(40.0, 20.0);
    item.m_sizeBaseContent = {2000, 1000};
    item.m_bFrame = 1;
    item.m_crFrame = 0x000000FF;
    item.m_crFill = 0x00FFFFFF;
    item.SetLayerNo(3);
    item.SetFigOrder(7);
    item.m_nExtra2 = 9;
}

// Version, name, six doubles, eleven words, the second host word, the image length and
// the 24 reserved bytes of an item filled as above.
const char kItemWithoutImage[] =
    "6E000000 03 506963"
    "0000000000002440 0000000000003440"  // position 10, 20
    "0000000000000000 0000000000000000"  // icon size
    "0000000000004440 0000000000003440"  // content size 40, 20
    "00000000 00000000 D0070000 E8030000"  // base icon, base content 2000 x 1000
    "01000000 FF000000 00000000 FFFFFF00"  // frame on, red; fill off, white
    "01000000 03000000 07000000"           // host word 1, layer 3, order 7
    "09000000 00000000"                    // host word 2, no image
    "000000000000000000000000000000000000000000000000";

TEST(ContainerItemArchive, AnItemWithoutImageHasTheLayoutOfVersion110AndReadsBack) {
    CQoCntrItem item;
    Fill(item);
    const Bytes bytes = Store([&](CArchive& ar) { item.Serialize(ar); });
    EXPECT_EQ(bytes, HexBytes(kItemWithoutImage));

    CQoCntrItem back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_STREQ(back.GetName(), "Pic");
    EXPECT_EQ(back.GetPosition().x, 10.0);
    EXPECT_EQ(back.GetPosition().y, 20.0);
    EXPECT_EQ(back.m_sizeContent.cx, 40.0);
    EXPECT_EQ(back.m_sizeContent.cy, 20.0);
    EXPECT_EQ(back.m_sizeBaseContent, (CSize32{2000, 1000}));
    EXPECT_EQ(back.m_bFrame, 1);
    EXPECT_EQ(back.m_crFrame, 0x000000FFu);
    EXPECT_EQ(back.m_crFill, 0x00FFFFFFu);
    EXPECT_EQ(back.m_nExtra1, 1);
    EXPECT_EQ(back.GetLayerNo(), 3);
    EXPECT_EQ(back.GetFigOrder(), 7);
    EXPECT_EQ(back.m_nExtra2, 9);
    EXPECT_EQ(back.GetEnhMetafile(), nullptr);
    EXPECT_EQ(back.m_bImageCached, 0);
}

TEST(ContainerItemArchive, AnImageFollowsTheReservedBytesByteForByteAndReadsBackCached) {
    const Bytes emf = cntr_testing::ReadTestFile("libreoffice_drawing.emf");
    ASSERT_FALSE(emf.empty());
    CQoCntrItem item;
    Fill(item);
    item.SetEnhMetafile(SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data()));
    ASSERT_NE(item.GetEnhMetafile(), nullptr);
    item.m_bImageCached = 0;
    // The picture's bytes are the file read, not a picture written anew.
    CQoCntrItem read;
    Bytes withImage = HexBytes(kItemWithoutImage);
    const std::uint32_t n = static_cast<std::uint32_t>(emf.size());
    std::memcpy(&withImage[withImage.size() - 28], &n, 4);
    withImage.insert(withImage.end(), emf.begin(), emf.end());
    Load(withImage, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_NE(read.GetEnhMetafile(), nullptr);
    EXPECT_EQ(read.m_bImageCached, 1);
    EXPECT_EQ(read.GetImageBits(), emf);
    EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), withImage);
    // An item whose picture was made here writes the bytes of that picture.
    const Bytes stored = Store([&](CArchive& ar) { item.Serialize(ar); });
    const Bytes bits = item.GetImageBits();
    ASSERT_EQ(stored.size(), HexBytes(kItemWithoutImage).size() + bits.size());
    EXPECT_EQ(Bytes(stored.end() - static_cast<long>(bits.size()), stored.end()), bits);
}

TEST(ContainerItemArchive, NamesTakeEveryLengthFormAndAnyVersionReads) {
    CQoCntrItem item;
    item.SetName(std::string(300, 'x').c_str());
    const Bytes bytes = Store([&](CArchive& ar) { item.Serialize(ar); });
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 7), HexBytes("FF 2C01"));

    // Version 111, and a name in the wide form: "表a" as UTF-16, read as CP932.
    Bytes wide = HexBytes("6F000000 FFFEFF02 6888 6100");
    const Bytes plain = HexBytes(kItemWithoutImage);
    const Bytes rest(plain.begin() + 8, plain.end());
    wide.insert(wide.end(), rest.begin(), rest.end());
    CQoCntrItem back;
    Load(wide, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(std::string(back.GetName()), "\x95\x5C" "a");
    EXPECT_EQ(back.GetFigOrder(), 7);
}

TEST(ContainerItemArchive, DamagedItemsAreRefusedWithinTheirBytesAndNoImageLengthReadsOn) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes longImage = HexBytes(kItemWithoutImage);
    longImage[longImage.size() - 28] = 0x10;  // 16 image bytes announced, none there
    Bytes hugeImage = HexBytes(kItemWithoutImage);
    for (int i = 0; i < 3; ++i) hugeImage[hugeImage.size() - 28 + i] = 0xFF;
    hugeImage[hugeImage.size() - 25] = 0x7F;
    const Bytes plain = HexBytes(kItemWithoutImage);
    const Bytes cut(plain.begin(), plain.end() - 30);
    const Case cases[] = {
        {"image longer than the bytes left", longImage},
        {"image of two gigabytes", hugeImage},
        {"cut inside the words", cut},
    };
    for (const Case& c : cases) {
        CQoCntrItem item;
        EXPECT_EQ(ArchiveCause([&] { Load(c.bytes, [&](CArchive& ar) { item.Serialize(ar); }); }),
                  CArchiveException::endOfFile)
            << c.what;
        EXPECT_EQ(item.GetEnhMetafile(), nullptr) << c.what;
    }
    // A negative length announces no image, as zero does; bytes that are no picture are
    // taken from the archive. Either way the item reads whole and stays without an image.
    Bytes negative = HexBytes(kItemWithoutImage);
    negative[negative.size() - 25] = 0x80;
    Bytes notPicture = HexBytes(kItemWithoutImage);
    notPicture[notPicture.size() - 28] = 4;
    notPicture.insert(notPicture.end(), {1, 2, 3, 4});
    const Case withoutImage[] = {{"negative image length", negative}, {"bytes that are no picture", notPicture}};
    for (const Case& c : withoutImage) {
        CQoCntrItem item;
        Load(c.bytes, [&](CArchive& ar) {
            item.Serialize(ar);
            EXPECT_EQ(ar.GetRemainingBytes(), 0u) << c.what;
        });
        EXPECT_EQ(item.GetEnhMetafile(), nullptr) << c.what;
        EXPECT_EQ(item.m_bImageCached, 0) << c.what;
    }
}

TEST(ContainerItem, TheRegistryFindsCompanionsWhileTheyLive) {
    Host host;
    HostItem* a = host.NewItem();
    HostItem* b = host.NewItem();
    EXPECT_EQ(CQoCntrItem::GetQoCntrItem(a), a->Item());
    EXPECT_EQ(CQoCntrItem::GetQoCntrItem(b), b->Item());
    COleClientItem lonely;
    EXPECT_EQ(CQoCntrItem::GetQoCntrItem(&lonely), nullptr);
    const std::uint32_t id = a->Item()->GetHandle();
    EXPECT_EQ(CQoCntrItem::FromHandle(id), a->Item());
    delete a;
    EXPECT_EQ(CQoCntrItem::GetQoCntrItem(a), nullptr);
    EXPECT_EQ(CQoCntrItem::FromHandle(id), nullptr);
    EXPECT_EQ(CQoCntrItem::GetRegistry().back(), b->Item());
}

TEST(ContainerItem, TheAspectPicksThePairOfSizes) {
    Host host;
    HostItem* client = host.NewItem();
    CQoCntrItem& item = *client->Item();
    item.SetSize(CDSize(40, 20));
    item.SetBaseSize({2000, 1000});
    client->SetDrawAspect(DVASPECT_ICON);
    EXPECT_EQ(item.GetSize(), CDSize(0, 0));
    item.SetSize(CDSize(8, 8));
    item.SetBaseSize({300, 300});
    EXPECT_EQ(item.GetSize(), CDSize(8, 8));
    client->SetDrawAspect(DVASPECT_CONTENT);
    EXPECT_EQ(item.GetSize(), CDSize(40, 20));
    EXPECT_EQ(item.GetBaseSize(), (CSize32{2000, 1000}));
    EXPECT_EQ(item.m_sizeIcon, CDSize(8, 8));
}

TEST(ContainerItem, ANewPictureDeletesTheOldAndTheNameComesFromTheObject) {
    const Bytes emf = cntr_testing::SmallEmf();
    CQoCntrItem item;
    HENHMETAFILE first = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
    HENHMETAFILE second = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
    item.SetEnhMetafile(first);
    EXPECT_GT(EnhMetaFileMarkCount(first), 0);
    item.SetEnhMetafile(second);
    EXPECT_EQ(GetEnhMetaFileHeader(first, 0, nullptr), 0u);
    EXPECT_EQ(item.GetEnhMetafile(), second);

    Host host;
    CString name;
    EXPECT_TRUE(host.NewItem()->Item()->GetObjectUserType(USERCLASSTYPE_FULL, name));
    EXPECT_EQ(name.str(), "Picture");
    // An object that cannot tell raises; the item answers false and keeps the text.
    HostItem* blank = new HostItem(host.doc);
    name = "kept";
    EXPECT_FALSE(blank->Item()->GetObjectUserType(USERCLASSTYPE_FULL, name));
    EXPECT_EQ(name.str(), "kept");
    EXPECT_TRUE(blank->Item()->IsBlank());
}

}  // namespace
