// Picture objects as a client drives them: made by name, members reached through
// GetIDsOfNames and Invoke.
#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/automation/aut_picture.h"
#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/metafile.h"

namespace {

using namespace platform::com;
using namespace aut_testing;
using cad::image::testing::MakeBitmap;
using cad::image::testing::SaveBitmap;

// Runs the load the way a client does and hands back its result code. The type check comes first
// because lVal means something only when the member answered with a 32-bit integer.
std::int32_t SetFile(Host& host, const std::string& path, std::int32_t embed) {
    VARIANT name = Str(path);
    VARIANT r = host.Call("SetPictureFile", DISPATCH_METHOD, {name, I4(embed)});
    VariantClear(&name);
    EXPECT_EQ(r.vt, VT_I4);
    return r.lVal;
}

// A white PNG file of the size in the folder; its path.
std::string WritePng(const platform::files::TestFolder& folder, int width, int height) {
    // The name is fixed, so one test folder holds one such file.
    const std::string png = folder.path() + "/white.png";
    HBITMAP bitmap = MakeBitmap(width, height, 24);
    EXPECT_TRUE(SaveBitmap(bitmap, png));
    // The file is all the caller needs, and a GDI bitmap stays allocated until it is deleted.
    DeleteObject(bitmap);
    return png;
}

// Follows one object through its states: no image, a refused path, a loaded PNG, a saved copy, and
// a failed load that empties it again.
TEST(AutPicture, ImageFromAFileWithItsSizeTypeAndCopy) {
    platform::files::TestFolder folder("aut-picture");
    const std::string png = WritePng(folder, 6, 4);

    IDispatch* picture = Make("AutQoDtPicture");
    ASSERT_NE(picture, nullptr);
    Host p(picture);
    EXPECT_EQ(p.GetText(0), "AutQoDtPicture");
    EXPECT_EQ(p.Call("GetPictureType", DISPATCH_METHOD).lVal, 0);
    EXPECT_EQ(p.Call("GetPictureHandle", DISPATCH_METHOD).lVal, 0);
    // Without an image the size may come back as no object at all or as a null object pointer, and
    // both count as none.
    VARIANT none = p.Call("GetPictureSize", DISPATCH_METHOD);
    EXPECT_TRUE(none.vt != VT_DISPATCH || none.pdispVal == nullptr);
    VARIANT out = Str("x.png");
    // SaveAs takes its type as text but gets the number 0 here, so the call also passes through
    // argument conversion. With no image to write the result is -9.
    EXPECT_EQ(p.Call("SaveAs", DISPATCH_METHOD, {I4(0), out}).lVal, -9);

    // Too long for the file-name field: refused, nothing changes.
    EXPECT_EQ(SetFile(p, std::string(300, 'a'), 0), -1);
    EXPECT_EQ(SetFile(p, png, 0), 0);
    EXPECT_EQ(p.GetText(p.Id("strPictureFile")), png);
    // The type is 7 for this PNG, 13 for the metafile in the next test and 0 when there is no
    // image.
    EXPECT_EQ(p.Call("GetPictureType", DISPATCH_METHOD).lVal, 7);
    EXPECT_NE(p.Call("GetPictureHandle", DISPATCH_METHOD).lVal, 0);
    EXPECT_FALSE(p.Call("IsEmbed", DISPATCH_METHOD).boolVal);
    VARIANT size = p.Call("GetPictureSize", DISPATCH_METHOD);
    ASSERT_EQ(size.vt, VT_DISPATCH);
    {
        // The inner block ends the host's life before the point object it drives is released.
        Host s(size.pdispVal);
        EXPECT_EQ(s.GetText(0), "AutPoint");
        // For a bitmap file the size is in pixels, 6 by 4 as written by WritePng; a metafile gives
        // its frame instead.
        EXPECT_EQ(s.GetI4("x"), 6);
        EXPECT_EQ(s.GetI4("y"), 4);
    }
    // An object pointer returned from Invoke carries a reference that the caller has to give back.
    size.pdispVal->Release();
    const std::string copy = folder.path() + "/copy.bmp";
    VARIANT copyName = Str(copy);
    EXPECT_EQ(p.Call("SaveAs", DISPATCH_METHOD, {I4(0), copyName}).lVal, 0);
    EXPECT_TRUE(std::filesystem::exists(copy));

    // A file that cannot be read leaves the picture without an image.
    EXPECT_LT(SetFile(p, folder.path() + "/none.png", 1), 0);
    // The type falls from 7 to 0, so a failed load does not leave the earlier image in place.
    EXPECT_EQ(p.Call("GetPictureType", DISPATCH_METHOD).lVal, 0);
    for (VARIANT* v : {&out, &copyName}) VariantClear(v);
    picture->Release();
}

// Loads a metafile embedded, then writes each placement member through Invoke and reads it back,
// partly through the object and partly from the picture's own data.
TEST(AutPicture, PlacementMembersAndAMetafileThatIsNoBitmap) {
    platform::files::TestFolder folder("aut-picture-emf");
    // The frame of an enhanced metafile is given in units of 0.01 mm, so this one is 10 mm by 5
    // mm. GetPictureSize below returns the same 1000 and 500.
    const RECT frame{0, 0, 1000, 500};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    Rectangle(dc, 2, 2, 30, 15);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    const std::string path = folder.path() + "/drawing.emf";
    // Copying to a path writes the file and returns a second handle. Deleting that handle frees it
    // but leaves the file on disk for the load.
    DeleteEnhMetaFile(CopyEnhMetaFileA(emf, path.c_str()));
    DeleteEnhMetaFile(emf);

    IDispatch* picture = Make("AutQoDtPicture");
    Host p(picture);
    ASSERT_EQ(SetFile(p, path, 1), 0);
    EXPECT_TRUE(p.Call("IsEmbed", DISPATCH_METHOD).boolVal);
    EXPECT_EQ(p.Call("GetPictureType", DISPATCH_METHOD).lVal, 13);
    VARIANT name = Str("out.bmp");
    // The metafile is loaded but holds no bitmap to save, which gives 900 and not the -9 of a
    // picture without an image.
    EXPECT_EQ(p.Call("SaveAs", DISPATCH_METHOD, {I4(0), name}).lVal, 900);
    VariantClear(&name);
    VARIANT size = p.Call("GetPictureSize", DISPATCH_METHOD);
    ASSERT_EQ(size.vt, VT_DISPATCH);
    EXPECT_EQ(Host(size.pdispVal).GetI4("x"), 1000);  // the frame, 0.01 mm
    EXPECT_EQ(Host(size.pdispVal).GetI4("y"), 500);
    size.pdispVal->Release();

    p.Put("hBase", {I4(0x10002)});
    EXPECT_EQ(p.GetI4("hBase"), 2);  // 16 bits
    p.Put("vBase", {I4(1)});
    EXPECT_EQ(p.GetI4("vBase"), 1);
    p.Put("Angle", {R8(30.0)});
    EXPECT_EQ(p.GetR8("Angle"), 30.0);
    // The flag is written as an integer but must read back as a real boolean, which is why the
    // variant's type is checked too.
    p.Put("bAspect", {I4(0)});
    VARIANT aspect = p.Call("bAspect", DISPATCH_PROPERTYGET);
    EXPECT_EQ(aspect.vt, VT_BOOL);
    EXPECT_FALSE(aspect.boolVal);
    p.Put("Layer", {I4(3)});
    EXPECT_EQ(p.GetI4("Layer"), 3);
    // Base and size are the picture's own placement.
    VARIANT base = p.Call("Base", DISPATCH_PROPERTYGET);
    ASSERT_EQ(base.vt, VT_DISPATCH);
    Host(base.pdispVal).Put("x", {R8(12.5)});
    VARIANT extent = p.Call("Size", DISPATCH_PROPERTYGET);
    Host(extent.pdispVal).Put("y", {R8(7.0)});
    // Finds the C++ object behind the interface, so the values can be checked in the picture's own
    // data: the base point's x is Pos.x and the size's y is Height.
    auto* self = static_cast<CAutQoDtPicture*>(CAutQoCollection::Find(picture, nullptr));
    EXPECT_EQ(self->GetPicture()->GetInfo()->Pos.x, 12.5);
    EXPECT_EQ(self->GetPicture()->GetInfo()->Height, 7.0);
    picture->Release();
    // The point objects keep the picture alive.
    Host(base.pdispVal).Put("y", {R8(1.0)});
    base.pdispVal->Release();
    extent.pdispVal->Release();
}

// Works on a picture held in a caller's record: changes must land in that record, and members must
// fail cleanly once the record no longer holds a picture.
TEST(AutPicture, StoredPictureLetsGoWhenItsRecordDoes) {
    platform::files::TestFolder folder("aut-picture-record");
    const std::string png = WritePng(folder, 4, 4);
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    const int dtb = dtbs->GetActiveDtbNo();
    CQoPicture alone;
    ASSERT_EQ(alone.Load(png.c_str(), 1, 1), 0);
    // Storing the picture and reading it back gives a record like the one a client would hold; a
    // valid record number is above 0.
    const long no = alone.Write(dtbs, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDtbRecord record;
    ASSERT_GE(dtbs->Read(dtb, static_cast<std::uint32_t>(no), &record), 0);

    // The record is a local declared before the object, so it outlives the object as the
    // constructor demands.
    auto* object = new CAutQoDtPicture(&record);
    Host p(object->GetIDispatch());
    p.Put("Angle", {R8(15.0)});
    // Read from the record and not through the object, which shows that the setter wrote into the
    // record itself.
    EXPECT_EQ(CQoPicture::GetInfo(&record, 0)->Angle, 15.0);
    VARIANT base = p.Call("Base", DISPATCH_PROPERTYGET);
    ASSERT_EQ(base.vt, VT_DISPATCH);
    Host(base.pdispVal).Put("x", {R8(3.0)});
    EXPECT_EQ(CQoPicture::GetInfo(&record, 0)->Pos.x, 3.0);

    // The client's record stops holding the picture: failure values, no stale reads.
    record.ClearExAttr();
    EXPECT_EQ(p.GetI4("Layer"), -9);
    EXPECT_EQ(p.Call("GetPictureType", DISPATCH_METHOD).lVal, -9);
    EXPECT_EQ(p.GetText(p.Id("strPictureFile")), "");
    // The point took its copy before x was set to 3.0, and that write went to the record. With the
    // record emptied, the old copy's 0.0 is what remains to be read.
    EXPECT_EQ(Host(base.pdispVal).GetR8("x"), 0.0);  // its own copy, taken when handed out
    base.pdispVal->Release();
    object->Release();
}

}  // namespace
