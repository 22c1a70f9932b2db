/*
 * Runs the adjusted print dialog under scripted answers and inspects its controls from a callback
 * while the window is open. Results are copied into locals there and compared after Execute, as
 * the controls belong to the open dialog. The cases cover the removed print range, the changed
 * captions with the added label and the collate tick, and the look of the whole window against a
 * stored image.
 */
#include "desktop/common/dialogs/ext_print_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/golden_testing.h"

using namespace platform::vcl;

namespace {

// Finds a control by its object name, the same role name the dialog code searches first. The
// result is null when there is none, and the callers use it unchecked.
QWidget* Role(TForm& form, const char* name) {
    return form.findChild<QWidget*>(name);
}

// Reads buttons and labels; any other control gives an empty string.
std::string Text(QWidget* w) {
    QString t;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) t = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) t = l->text();
    return platform::text::Utf16ToCp932(t.toStdU16String());
}

}  // namespace

TEST(ExtPrintDialog, NoPageSettingShrinksByTheRangeGroupAndHidesIt) {
    ScriptedModalForms script;
    int plainHeight = 0, height = 0, groupHeight = 0;
    bool rangeShown = true, okShown = false;
    // An unchanged dialog is measured first, as the base for the height comparison below.
    script.Add({"PrintDialog", mrOk, {}, [&](TForm& f) { plainHeight = f.height(); }});
    TExtPrintDialog plain;
    ASSERT_TRUE(plain.Execute());
    script.Add({"PrintDialog", mrOk, {}, [&](TForm& f) {
                    height = f.height();
                    groupHeight = Role(f, "rangeGroup")->height();
                    // isHidden reads a control's own flag, not its parent's, so this turns false
                    // only when the option and its group have both been hidden themselves.
                    rangeShown = !Role(f, "allPages")->isHidden() || !Role(f, "rangeGroup")->isHidden();
                    okShown = !Role(f, "ok")->isHidden();
                }});
    TExtPrintDialog dialog;
    dialog.NoPageSetting = true;
    EXPECT_TRUE(dialog.Execute());
    // With a group height of 0 the next comparison would hold even if nothing had shrunk.
    EXPECT_GT(groupHeight, 0);
    EXPECT_EQ(height, plainHeight - groupHeight);
    EXPECT_FALSE(rangeShown);
    EXPECT_TRUE(okShown);
}

TEST(ExtPrintDialog, CaptionsExtraLabelAndCollate) {
    ScriptedModalForms script;
    std::string all, pages, selection, ok, cancel, extra;
    bool collateShown = false;
    script.Add({"PrintDialog", mrOk, {}, [&](TForm& f) {
                    all = Text(Role(f, "allPages"));
                    pages = Text(Role(f, "pages"));
                    selection = Text(Role(f, "selection"));
                    ok = Text(Role(f, "ok"));
                    cancel = Text(Role(f, "cancel"));
                    // The added label has no object name, so it is looked up by its text; extra
                    // stays empty if it was not made.
                    for (QLabel* l : f.findChildren<QLabel*>())
                        if (Text(l) == "ページまで") extra = Text(l);
                    auto* collate = qobject_cast<QCheckBox*>(Role(f, "collate"));
                    collateShown = !collate->isHidden();
                    collate->setChecked(true);
                }});
    TExtPrintDialog dialog;
    dialog.TextAllPages = "全ページ";
    dialog.TextPageNums1 = "ページ";
    dialog.TextPageNums2 = "ページまで";
    dialog.TextOKButton = "印刷";
    dialog.TextCNButton = "中止";
    // Makes Collate() answer from the tick read when the dialog closed, not from DialogCollate.
    dialog.SingleJob = false;
    int closed = 0;
    dialog.OnClose = [&] { ++closed; };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(all, "全ページ");
    EXPECT_EQ(pages, "ページ");
    EXPECT_EQ(selection, "選択した部分(&S)");  // no text: left as it is
    EXPECT_EQ(ok, "印刷");
    EXPECT_EQ(cancel, "中止");
    EXPECT_EQ(extra, "ページまで");
    EXPECT_TRUE(collateShown);
    // The box's tick counts even though the printer does not collate.
    EXPECT_TRUE(dialog.Collate());
    EXPECT_EQ(closed, 1);
    // Switches the source of the answer without another run: Collate() now gives DialogCollate,
    // which the tick set above did not change.
    dialog.SingleJob = true;
    EXPECT_FALSE(dialog.Collate());
}

// The dialog as the inspection program shows it, in the programs' font, with a fixed
// file name (the proposal depends on the machine's folders).
TEST(ExtPrintDialog, LooksAsItsGoldenImage) {
    platform::vcl::testing::FormFontScope font;
    // Stops here when the font is not available, since text in another face could not match the
    // image.
    ASSERT_TRUE(font.Served());
    ScriptedModalForms script;
    script.Add({"PrintDialog", mrCancel, {}, [](TForm& f) {
                    f.findChild<QLineEdit*>("outputFile")->setText(QStringLiteral("/home/user/Documents/print-1.pdf"));
                    f.move(0, 0);
                    // Lets pending layout and paint work finish before the window is compared.
                    QApplication::processEvents();
                    platform::vcl::testing::ExpectLooksLike(f, std::string(VT_TESTDATA_DIR) + "/print_dialog.png");
                }});
    TExtPrintDialog dialog;
    dialog.SetCollate(false);
    EXPECT_FALSE(dialog.Execute());
}
