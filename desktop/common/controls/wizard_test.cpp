#include "desktop/common/controls/wizard_origin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "desktop/common/system/program_data_dir.h"
#include "platform/qt/qt_text.h"

namespace {

struct ThreePages : TfrmWizard {
    ThreePages() {
        for (const char* caption : {"メディアの選択", "チェック項目", "確認"}) new vcl::TTabSheet(pgcWizardOption, caption);
        DoCreate();
    }
};

// Compares the widget's picture with the golden image of the test data; with
// VT_UPDATE_GOLDEN set, writes the golden image instead.
void ExpectLooksLike(QWidget& widget, const std::string& golden) {
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = QString::fromStdString(std::string(VT_TESTDATA_DIR) + "/" + golden);
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(shot.save(path));
        return;
    }
    QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << "no golden image " << golden;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != expected.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << golden;
}

TEST(Wizard, NextStepsThroughThePagesAndStartsOnTheLast) {
    ThreePages wizard;
    wizard.show();
    EXPECT_FALSE(wizard.bbtPrev->isVisible());
    EXPECT_EQ(wizard.bbtNext->Caption(), "次へ");
    EXPECT_FALSE(wizard.bbtNext->Glyph().isNull());
    EXPECT_EQ(wizard.pnlCaption->Caption(), "  メディアの選択");
    wizard.bbtNext->click();
    EXPECT_TRUE(wizard.bbtPrev->isVisible());
    EXPECT_EQ(wizard.pnlCaption->Caption(), "  チェック項目");
    wizard.bbtNext->click();
    EXPECT_EQ(wizard.pgcWizardOption->ActivePageIndex(), 2);
    EXPECT_EQ(wizard.bbtNext->Caption(), "開始");
    EXPECT_EQ(wizard.ModalResult(), vcl::mrNone);
    wizard.bbtPrev->click();
    EXPECT_EQ(wizard.pgcWizardOption->ActivePageIndex(), 1);
    EXPECT_EQ(wizard.bbtNext->Caption(), "次へ");
}

TEST(Wizard, ExecuteIsTrueWhenNextOnTheLastPageClosesIt) {
    vcl::ScriptedModalForms script;
    script.Add(vcl::mrOk);  // the Next button: still page 1
    script.Add({"frmWizard", vcl::mrNone, {}, [](vcl::TForm& f) {
                    auto& w = static_cast<ThreePages&>(f);
                    w.bbtNext->click();  // page 3
                    w.bbtNext->click();  // "開始": OK
                }});
    ThreePages wizard;
    EXPECT_TRUE(wizard.Execute());
    ThreePages cancelled;
    script.Add(vcl::mrCancel);
    EXPECT_FALSE(cancelled.Execute());
}

TEST(Wizard, APageLooksAsItsGoldenImage) {
    ThreePages wizard;
    wizard.move(0, 0);
    wizard.show();
    wizard.bbtNext->click();
    QApplication::processEvents();
    ExpectLooksLike(wizard, "wizard_page2.png");
}

}  // namespace
