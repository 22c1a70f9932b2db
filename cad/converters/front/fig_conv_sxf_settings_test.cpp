// The SXF members' settings files, the options imposed on the plug-in converters and the
// option sheet, on the SXF plug-in's own converters.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/sxf_prop_pages.h"
#include "platform/com/variant.h"
#include "platform/files/test_folder.h"
#include "platform/win/profile/profile.h"

namespace {

using front_testing::FakeConverter;
using front_testing::KernelConverter;
using front_testing::SetOutputVer;

// Derives from the member under test so that a test can aim settingsFolder at its own folder
// before the first load or save.
template <class Member>
struct Settings : Member {
    // Member is a dependent base, so the field is found only through this->.
    explicit Settings(const std::string& folder) { this->settingsFolder = folder; }
};

// The output version lives in the converters, which the kernel owns and which outlast a test. It
// is therefore put back to 2 before and after each test, while the resolve options belong to the
// member object and vanish with it.
class SxfSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
        sfc_ = KernelConverter("CQoSfcConv");
        p21_ = KernelConverter("CQoP21Conv");
        sfz_ = KernelConverter("CQoSfzConv");
        ASSERT_TRUE(sfc_ && p21_ && sfz_);
        for (CQoConverter* c : {sfc_, p21_, sfz_}) SetOutputVer(*c, 2);
    }
    void TearDown() override {
        for (CQoConverter* c : {sfc_, p21_, sfz_}) SetOutputVer(*c, 2);
    }
    // Ends in a slash because file names are appended directly. The sub-path is just named here,
    // so a test that puts a file there must create the directories first.
    std::string Folder() const { return folder_.path() + "/Convert/Trevane/"; }
    platform::files::TestFolder folder_{"trevane-settings"};
    CQoConverter* sfc_ = nullptr;
    CQoConverter* p21_ = nullptr;
    CQoConverter* sfz_ = nullptr;
};

TEST_F(SxfSettings, WithoutAFileTheDefaultsAndTheImposedOptionsHold) {
    Settings<CZuCvFigConvSXF> member(Folder());
    // Starts from a value other than the expected one, so the 2 checked below can only have come
    // from LoadSettings.
    SetOutputVer(*sfc_, 0);
    EXPECT_EQ(member.LoadSettings(), 1);
    EXPECT_EQ(member.resolveAttrNodeSfc, 0);
    EXPECT_EQ(member.resolveAttrNodeP21, 0);
    // The registry flag "FileNameMode" is not set here.
    EXPECT_EQ(member.resolveHatchSfc, 1);
    EXPECT_EQ(member.resolveHatchP21, 1);
    EXPECT_EQ(CZuCvFigConvSXF::GetOutputVer(*sfc_), 2);
    EXPECT_EQ(member.InitializeSetting(), 1);
}

TEST_F(SxfSettings, TheSfcSectionsVersionOneWritesVer3AndTheP21KindStaysApart) {
    std::filesystem::create_directories(Folder());
    // There is no P21 section at all. The P21 kind must then show its defaults, version 2 with
    // options 0 and 1, while each Sfc value written here differs from its default.
    std::ofstream(Folder() + "CZuCvFigConvSXF.ini")
        << "[Registration]\nVersion=1\n[SettingsSfc]\nVersion=1\nResolveAttrNode=1\nResolveHatch=0\n";
    Settings<CZuCvFigConvSXF> member(Folder());
    ASSERT_EQ(member.LoadSettings(), 1);
    EXPECT_EQ(CZuCvFigConvSXF::GetOutputVer(*sfc_), 1);
    // Version 1 of the property is the one named Ver3; the number and the name do not run in step.
    EXPECT_EQ(std::string(member.GetSaveFileTypeString(*sfc_)), "SXF Ver3");
    EXPECT_EQ(CZuCvFigConvSXF::GetOutputVer(*p21_), 2);
    EXPECT_EQ(member.resolveAttrNodeSfc, 1);
    EXPECT_EQ(member.resolveHatchSfc, 0);
    EXPECT_EQ(member.resolveAttrNodeP21, 0);
    EXPECT_EQ(member.resolveHatchP21, 1);
}

// The zipped member keeps its two kinds in the same fields as the plain one: the Sfc fields go to
// the section SettingsSfz and the P21 fields to SettingsP2z.
TEST_F(SxfSettings, SaveWritesTheSevenEntriesAndTheZippedMemberItsOwnFile) {
    Settings<CZuCvFigConvSXFZIP> zipped(Folder());
    zipped.resolveAttrNodeSfc = 1;
    zipped.resolveHatchP21 = 1;
    SetOutputVer(*sfz_, 1);
    CQoConverter* p2z = KernelConverter("CQoP2zConv");
    ASSERT_NE(p2z, nullptr);
    SetOutputVer(*p2z, 2);
    // No directories have been made so far, so the save has to create the folder itself.
    ASSERT_EQ(zipped.SaveSettings(), 1);
    const std::string file = Folder() + "CZuCvFigConvSXFZIP.ini";
    namespace profile = platform::win::profile;
    // The fallback values 0 and 9 differ from what was saved, so an entry that was not written
    // fails its check instead of passing by default.
    EXPECT_EQ(profile::GetPrivateProfileIntA("Registration", "Version", 0, file.c_str()), 1u);
    EXPECT_EQ(profile::GetPrivateProfileIntA("SettingsSfz", "Version", 9, file.c_str()), 1u);
    EXPECT_EQ(profile::GetPrivateProfileIntA("SettingsP2z", "Version", 9, file.c_str()), 2u);
    EXPECT_EQ(profile::GetPrivateProfileIntA("SettingsSfz", "ResolveAttrNode", 9, file.c_str()), 1u);
    EXPECT_EQ(profile::GetPrivateProfileIntA("SettingsP2z", "ResolveHatch", 9, file.c_str()), 1u);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "CZuCvFigConvSXF.ini"));

    // An empty folder means there is nowhere to keep settings: saving and loading both answer 0.
    Settings<CZuCvFigConvSXF> unusable("");
    EXPECT_EQ(unusable.SaveSettings(), 0);
    EXPECT_EQ(unusable.LoadSettings(), 0);
}

using front_testing::Child;
using front_testing::WhenShown;

TEST_F(SxfSettings, TheSheetOfAP21ConverterEditsTheP21OptionsOnOk) {
    Settings<CZuCvFigConvSXF> member(Folder());
    member.resolveAttrNodeSfc = 0;
    member.resolveHatchSfc = 0;
    // The callback is handed over before DoProperty, which returns only after the sheet is closed;
    // the clicks have to come from inside that call.
    WhenShown([](QDialog* d) {
        ASSERT_NE(d, nullptr);
        auto* tabs = qobject_cast<QTabWidget*>(Child(d, AFX_IDC_TAB_CONTROL));
        ASSERT_EQ(tabs->count(), 2);
        // The second page first, as asked.
        EXPECT_EQ(tabs->currentIndex(), 1);
        // Entry 0 of the list becomes output version 0 on OK, distinct from the 2 that SetUp gave
        // the converter.
        qobject_cast<QComboBox*>(Child(d, kSxfWriteListId))->setCurrentIndex(0);
        qobject_cast<QCheckBox*>(Child(d, kSxfWriteCheckId))->setChecked(true);
        tabs->setCurrentIndex(0);
        qobject_cast<QCheckBox*>(Child(d, kSxfReadCheckId))->setChecked(true);
        qobject_cast<QPushButton*>(Child(d, IDOK))->click();
    });
    // The last argument is the page to open first, counted from 0, which is why the callback finds
    // index 1.
    EXPECT_EQ(member.DoProperty(*p21_, nullptr, 1), 1);
    EXPECT_EQ(member.resolveAttrNodeP21, 1);
    EXPECT_EQ(member.resolveHatchP21, 1);
    EXPECT_EQ(CZuCvFigConvSXF::GetOutputVer(*p21_), 0);
    // The Sfc options were set to 0 above and the Sfc converter still has 2, so an edit landing on
    // the wrong kind would show here.
    EXPECT_EQ(member.resolveAttrNodeSfc, 0);
    EXPECT_EQ(member.resolveHatchSfc, 0);
    EXPECT_EQ(CZuCvFigConvSXF::GetOutputVer(*sfc_), 2);
}

TEST_F(SxfSettings, CancelKeepsEverythingAndAReaderShowsOnlyTheReadPage) {
    Settings<CZuCvFigConvSXF> member(Folder());
    WhenShown([](QDialog* d) {
        ASSERT_NE(d, nullptr);
        qobject_cast<QCheckBox*>(Child(d, kSxfReadCheckId))->setChecked(true);
        qobject_cast<QPushButton*>(Child(d, IDCANCEL))->click();
    });
    // Cancel still answers 1; the result tells that the sheet was handled, not that something
    // changed.
    EXPECT_EQ(member.DoProperty(*sfc_, nullptr, 0), 1);
    EXPECT_EQ(member.resolveAttrNodeSfc, 0);
    EXPECT_EQ(CZuCvFigConvSXF::GetOutputVer(*sfc_), 2);

    FakeConverter reader("SFC", ".sfc");
    // Able to load but not to save, so the sheet has no write page to offer.
    reader.SetAbilities(true, false);
    WhenShown([](QDialog* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(qobject_cast<QTabWidget*>(Child(d, AFX_IDC_TAB_CONTROL))->count(), 1);
        EXPECT_NE(Child(d, kSxfReadCheckId), nullptr);
        qobject_cast<QPushButton*>(Child(d, IDOK))->click();
    });
    // Page 1 is asked for although the sheet has just one page; the call must cope with that and
    // still answer 1.
    EXPECT_EQ(member.DoProperty(reader, nullptr, 1), 1);
}

}  // namespace

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>

namespace {

// Both pages side by side, for a look at the layout and the fonts: run under Xvfb with
// VT_SHEET_SCREENSHOT naming the image file.
TEST_F(SxfSettings, Screenshot) {
    // Without the variable the test is skipped, so ordinary runs write no image.
    const char* out = std::getenv("VT_SHEET_SCREENSHOT");
    if (out == nullptr) GTEST_SKIP() << "VT_SHEET_SCREENSHOT not set";
    Settings<CZuCvFigConvSXF> member(Folder());
    QImage shot;
    // Capturing shot by reference is fine because the callback runs while DoProperty below is
    // still on the stack.
    WhenShown([&](QDialog* dialog) {
        shot = front_testing::PagesSideBySide(dialog);
    });
    member.DoProperty(*sfc_, nullptr, 0);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out)));
}

}  // namespace
