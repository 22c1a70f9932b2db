/*
 * Exercises the name-correction dialog and the helpers that judge photo and reference file names,
 * without a user at the screen. Scripted modal answers stand in for the user in Execute, and key
 * events go straight to the edit field. The last test adds a format to the graphic registry, so
 * the checks before and after that step are not interchangeable.
 */
#include "desktop/photocheck/chk_pct_file_name.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "desktop/common/graphics/preview_graphic.h"
#include "desktop/photocheck/photo_text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/form_testing.h"
#include "platform/vcl/golden_testing.h"

namespace {

TEST(ChkPctFileName, TextsAndTheEditedName) {
    vcl::testing::FormFontScope font;  // the programs' form font, as the dialog shows in them
    TfrmChkPctFileName form;
    EXPECT_EQ(form.Caption(), "ファイル名の修正");
    EXPECT_EQ(form.lblMessage->Caption(),
              "現在入力されているファイル名は、既に存在しています。　別の名前を入力して下さい。");
    EXPECT_EQ(form.bbtCancel->Caption(), "元の名前に戻す");
    EXPECT_EQ(form.edtFileName->MaxLength(), 64);
    form.show();
    EXPECT_EQ(vcl::testing::ShownFormFaults(form), 0);  // the two sentences on their lines, whole
    form.hide();
    vcl::ScriptedModalForms script;
    script.Add({"", vcl::mrOk, "NEWNAME", [](vcl::TForm& f) {
                    // The message breaks into its lines and stands whole.
                    EXPECT_EQ(vcl::testing::ShownFormFaults(f), 0);
                }});
    std::string name = "P0000001";
    EXPECT_EQ(form.Execute("写真ファイル名の修正", "ファイル名が長すぎます。", name), vcl::mrOk);
    EXPECT_EQ(name, "NEWNAME");
    EXPECT_EQ(form.Caption(), "写真ファイル名の修正");
    EXPECT_EQ(form.lblMessage->Caption(), "ファイル名が長すぎます。");
    // Cancel must leave the caller's name alone: OTHER is typed, yet name keeps the NEWNAME that
    // the earlier OK stored.
    script.Add(vcl::mrCancel, "OTHER");
    EXPECT_EQ(form.Execute("参考図ファイル名の修正", "x", name), vcl::mrCancel);
    EXPECT_EQ(name, "NEWNAME");
    // A fatal check, because the next line reads element 0 of the list.
    ASSERT_EQ(script.ShownForms().size(), 2u);
    EXPECT_EQ(script.ShownForms()[0].name, "frmChkPctFileName");
}

TEST(ChkPctFileName, ForbiddenKeysAreRefused) {
    TfrmChkPctFileName form;
    form.show();
    platform::ui::ScriptedMessages messages;
    // The key code is 0, so the character travels only in the event's text. Of the four keys, *
    // and | are refused with one message each, which leaves AB and a count of 2.
    for (const char* key : {"A", "*", "B", "|"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(form.edtFileName, &press);
    }
    EXPECT_EQ(form.edtFileName->Text(), "AB");
    EXPECT_EQ(messages.Shown().size(), 2u);
}

TEST(PhotoText, PictureExtensionsAndReferenceFiles) {
    EXPECT_EQ(StripPictureExt("P0000001.JPG"), "P0000001");
    EXPECT_EQ(StripPictureExt("R1.rk1"), "R1");
    EXPECT_EQ(StripPictureExt("S1.KZ1"), "S1");
    // An extension that is not a picture's stays part of the name.
    EXPECT_EQ(StripPictureExt("NOTE.TXT"), "NOTE.TXT");
    EXPECT_EQ(StripPictureExt("NOEXT"), "NOEXT");
    EXPECT_TRUE(IsRefFileUsable("R.PDF", 5));
    EXPECT_TRUE(IsRefFileUsable("R.JPG", 4));
    EXPECT_FALSE(IsRefFileUsable("R.TXT", 4));
    // The PDF preview registers "pdf"; a reference file shown by it is not usable
    // before DTD version 5.
    static const vcl::TGraphicClassInfo pdf{"TGraphicPDF", &TCustomGraphic::ClassInfo, nullptr};
    // The registry receives the address of pdf, which is static so that it outlives this test.
    GraphicInfo().AddFormat("pdf", "PDF ファイル", true, &pdf);
    EXPECT_FALSE(IsRefFileUsable("R.PDF", 4));
    EXPECT_TRUE(IsRefFileUsable("R.PDF", 5));
}

}  // namespace
