#include "desktop/common/controls/wizard_origin.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/common/system/program_data_dir.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/golden_testing.h"

namespace {

struct ThreePages : TfrmWizard {
    ThreePages() {
        for (const char* caption : {"メディアの選択", "チェック項目", "確認"}) new vcl::TTabSheet(pgcWizardOption, caption);
        DoCreate();
    }
};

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
    vcl::testing::ExpectLooksLike(wizard, std::string(VT_TESTDATA_DIR) + "/wizard_page2.png");
}

}  // namespace
