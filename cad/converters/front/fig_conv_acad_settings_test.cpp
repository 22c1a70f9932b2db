// The AutoCAD members' settings files, the property imposed on the DWG and DXF kernel
// converters, the version names and the option sheet with its two pages (offscreen).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cad/converters/front/fig_conv_acad.h"
#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/testdata/acad_test_converter.h"
#include "platform/files/test_folder.h"
#include "platform/win/profile/profile.h"

namespace {

using acad_testing::AcadTestConverter;
using front_testing::Child;
using front_testing::WhenShown;
namespace profile = platform::win::profile;

// A member whose settings folder is chosen by the test, so that loads and saves stay below a
// temporary folder. Member is a template parameter, hence the base's settingsFolder is found only
// through this->.
template <class Member>
struct Settings : Member {
    explicit Settings(const std::string& folder) { this->settingsFolder = folder; }
};

// Both kernel converters live as long as one test, and LoadSettings sets their flags without being
// handed them. A test that must run without them uses a plain TEST with its own folder.
class AcadSettings : public ::testing::Test {
protected:
    // The closing slash is part of the value: LoadSettings gives 0 for a folder without a
    // separator, and File() appends the name directly.
    std::string Folder() const { return folder_.path() + "/Convert/Trevane/"; }
    std::string File(const char* member) const { return Folder() + member + ".ini"; }
    // Replaces the whole file on each call, since an ofstream opens with truncation. The temporary
    // stream is closed at the end of the statement, so a load right after it reads the full text.
    void WriteFile(const char* member, const std::string& text) {
        std::filesystem::create_directories(Folder());
        std::ofstream(File(member)) << text;
    }
    platform::files::TestFolder folder_{"acad-settings"};
    AcadTestConverter dwg_{".dwg"};
    AcadTestConverter dxf_{".dxf"};
};

// The property is enabled by the member's own file: 0 before the save, 1 after it, and still 0 for
// the DXF member, whose file has another name.
TEST_F(AcadSettings, ANewMemberSavesItsDefaultsUnderItsOwnName) {
    Settings<CZuCvFigConvDWG> dwg(Folder());
    Settings<CZuCvFigConvDXF> dxf(Folder());
    EXPECT_EQ(dwg.IsZuCvPropertyEnable(dwg_), 0);
    ASSERT_EQ(dwg.SaveSettings(), 1);
    EXPECT_EQ(dwg.IsZuCvPropertyEnable(dwg_), 1);
    EXPECT_EQ(dxf.IsZuCvPropertyEnable(dxf_), 0);
    const std::string file = File("CZuCvFigConvDWG");
    const struct {
        const char* section;
        const char* key;
        unsigned value;
    } stored[] = {{"Registration", "Version", 1},   {"SettingsRead", "PaperSizeSet", 0},
                  {"SettingsRead", "PaperSizeAdjust", 0}, {"SettingsRead", "ReadTTLArea", 0},
                  {"SettingsRead", "ViewPortScale", 0},   {"SettingsRead", "UnitMeter", 0},
                  {"SettingsWrite", "WriteMode", 2},      {"SettingsWrite", "UnitMeter", 0}};
    // 99 is the fallback for an absent key and equals none of the expected values, so a key left
    // out of the file fails here and cannot pass as a default.
    for (const auto& e : stored)
        EXPECT_EQ(profile::GetPrivateProfileIntA(e.section, e.key, 99, file.c_str()), e.value) << e.key;
    // A folder of that name is no settings file.
    std::filesystem::create_directories(File("CZuCvFigConvDXF"));
    EXPECT_EQ(dxf.IsZuCvPropertyEnable(dxf_), 0);
}

// A load overwrites only the options whose key is in the file with a value in range. The 1 and 7
// set before the first load differ from the defaults, which shows that a missing key does not
// reset an option.
TEST_F(AcadSettings, LoadingTakesTheKeysThereAreAndLeavesTheOthers) {
    Settings<CZuCvFigConvDWG> member(Folder());
    member.SetViewPortScale(1);
    member.SetPaperSizeAdjust(7);
    WriteFile("CZuCvFigConvDWG", "[SettingsWrite]\nWriteMode=1\n");
    ASSERT_EQ(member.LoadSettings(), 1);
    EXPECT_EQ(member.GetWriteMode(), 1);
    EXPECT_EQ(member.GetViewPortScale(), 1);
    EXPECT_EQ(member.GetPaperSizeAdjust(), 7);
    EXPECT_EQ(member.GetWriteUnitMeter(), 0);

    // The paper index runs from 0 to 12, so 13 and -1 lie just outside it. The bad value is
    // dropped alone: the index stays 7, UnitMeter=2 from the same section is taken, and the load
    // still returns 1.
    for (const char* outside : {"13", "-1"}) {
        WriteFile("CZuCvFigConvDWG", std::string("[SettingsRead]\nPaperSizeAdjust=") + outside + "\nUnitMeter=2\n");
        ASSERT_EQ(member.LoadSettings(), 1);
        EXPECT_EQ(member.GetPaperSizeAdjust(), 7) << outside;
        EXPECT_EQ(member.GetReadUnitMeter(), 2) << outside;
    }
    WriteFile("CZuCvFigConvDWG", "[SettingsRead]\nPaperSizeAdjust=12\nPaperSizeSet=1\nReadTTLArea=1\n");
    ASSERT_EQ(member.LoadSettings(), 1);
    EXPECT_EQ(member.GetPaperSizeAdjust(), 12);
    EXPECT_EQ(member.GetPaperSizeSet(), 1);
    EXPECT_EQ(member.GetReadTTLArea(), 1);
}

// The flags are not tied to the member's own kind: loading the DXF member sets them on the DWG
// converter as well.
TEST_F(AcadSettings, SettingFlagsReachBothKernelConvertersOnEveryLoad) {
    Settings<CZuCvFigConvDXF> member(Folder());
    // No file: all defaults, and the flags all the same.
    EXPECT_EQ(member.LoadSettings(), 1);
    EXPECT_EQ(dwg_.settingFlags, 3);
    EXPECT_EQ(dxf_.settingFlags, 3);
    EXPECT_EQ(member.GetWriteMode(), 2);

    // A folder without a separator ends the load after the flags; an empty one before.
    dwg_.settingFlags = dxf_.settingFlags = 0;
    Settings<CZuCvFigConvDXF> bare("Trevane");
    EXPECT_EQ(bare.LoadSettings(), 0);
    EXPECT_EQ(bare.SaveSettings(), 0);
    EXPECT_EQ(dwg_.settingFlags, 3);
    // The load above left 3 in the flags; clearing them lets the check below show that an empty
    // folder's load ends before it touches them.
    dwg_.settingFlags = dxf_.settingFlags = 0;
    Settings<CZuCvFigConvDXF> empty("");
    EXPECT_EQ(empty.LoadSettings(), 0);
    EXPECT_EQ(empty.SaveSettings(), 0);
    EXPECT_EQ(dwg_.settingFlags, 0);
    EXPECT_EQ(empty.IsZuCvPropertyEnable(dxf_), 0);
}

// A plain TEST, because the fixture would bring the two converters to life. With none to receive
// the flags, LoadSettings still goes on to the file and returns 1.
TEST(AcadSettingsAlone, WithoutTheOutsideConvertersTheFileIsReadAllTheSame) {
    platform::files::TestFolder folder("acad-settings-alone");
    Settings<CZuCvFigConvDXF> member(folder.path() + "/");
    std::ofstream(folder.path() + "/CZuCvFigConvDXF.ini") << "[SettingsWrite]\nUnitMeter=1\n";
    EXPECT_EQ(member.LoadSettings(), 1);
    EXPECT_EQ(member.GetWriteUnitMeter(), 1);
}

TEST_F(AcadSettings, AFailedWriteFailsTheSave) {
    // The settings file's place is taken by a folder: no entry can be written.
    Settings<CZuCvFigConvDWG> member(Folder());
    // This makes the folders above it too, so the save cannot fail merely for want of them.
    std::filesystem::create_directories(File("CZuCvFigConvDWG"));
    EXPECT_EQ(member.SaveSettings(), 0);
}

// The code is compared with case, so ac1018 gets no name although AC1018 does. Unknown and empty
// codes, and a converter of another class, get the same fallback text.
TEST_F(AcadSettings, VersionNamesByTheWritersCode) {
    CZuCvFigConvDWG member;
    const struct {
        const char* code;
        const char* name;
    } cases[] = {{"AC1006", "GX-3(R10)"}, {"AC1009", "GX-5(R11) / R12J"}, {"AC1012", "R13J"}, {"AC1014", "R14"},
                 {"AC1015", "2000"},      {"AC1018", "2004"},             {"ac1018", "strACadVer"},
                 {"AC1024", "strACadVer"}, {"", "strACadVer"}};
    for (const auto& c : cases) {
        dwg_.acadVer = c.code;
        EXPECT_STREQ(member.GetSaveFileTypeString(dwg_).GetString(), c.name) << c.code;
    }
    front_testing::FakeConverter none("X", ".dwg");
    EXPECT_STREQ(member.GetSaveFileTypeString(none).GetString(), "strACadVer");
}

// ---- the option sheet ----

QAbstractButton* Button(QDialog* d, int id) { return qobject_cast<QAbstractButton*>(Child(d, id)); }

// WhenShown gets its steps before DoZuCvProperty opens the sheet, and the click on IDOK at their
// end lets that call return. What the page stored is therefore checked after the call.
TEST_F(AcadSettings, TheReadPageMirrorsTheOptionsAndStoresThemOnOk) {
    CZuCvFigConvDWG member;
    member.SetPaperSizeSet(0);
    member.SetPaperSizeAdjust(4);
    member.SetViewPortScale(1);
    member.SetReadUnitMeter(1);
    member.SetWriteMode(1);
    WhenShown([](QDialog* d) {
        ASSERT_NE(d, nullptr);
        auto* tabs = qobject_cast<QTabWidget*>(Child(d, AFX_IDC_TAB_CONTROL));
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("拡張設定"));
        EXPECT_EQ(Child(d, ID_APPLY_NOW), nullptr);
        EXPECT_EQ(Child(d, IDHELP), nullptr);
        auto* list = qobject_cast<QComboBox*>(Child(d, kACadPaperListId));
        ASSERT_NE(list, nullptr);
        // One entry for automatic and one for each index from 1 to 12, so the list's position is
        // the option's value: 4 shows as entry 4, and entry 9 is stored as 9.
        EXPECT_EQ(list->count(), 13);
        EXPECT_EQ(list->itemText(0), QStringLiteral("自動"));
        EXPECT_EQ(list->currentIndex(), 4);
        // The paper check is clear: the list and the title-frame box are disabled.
        EXPECT_FALSE(Button(d, kACadPaperSetCheckId)->isChecked());
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(Child(d, kACadTitleAreaCheckId)->isEnabled());
        EXPECT_TRUE(Button(d, kACadViewportScaleCheckId)->isChecked());
        EXPECT_TRUE(Button(d, kACadReadUnitMeterId)->isChecked());
        EXPECT_FALSE(Button(d, kACadReadUnitAutoId)->isChecked());
        EXPECT_TRUE(Child(d, kACadReadUnitLabelId)->isEnabled());
        // Disabled controls are still stored.
        list->setCurrentIndex(9);
        // setChecked and not click, because click does nothing on a disabled button, and this box
        // is disabled while the paper check is clear.
        Button(d, kACadTitleAreaCheckId)->setChecked(true);
        Button(d, kACadViewportScaleCheckId)->click();
        EXPECT_FALSE(Child(d, kACadReadUnitMillimetreId)->isEnabled());
        Button(d, kACadReadUnitMillimetreId)->setChecked(true);
        Button(d, kACadPaperSetCheckId)->click();
        EXPECT_TRUE(list->isEnabled());
        qobject_cast<QPushButton*>(Child(d, IDOK))->click();
    });
    EXPECT_EQ(member.DoZuCvProperty(dwg_, nullptr, 0), 1);
    EXPECT_EQ(member.GetPaperSizeSet(), 1);
    EXPECT_EQ(member.GetPaperSizeAdjust(), 9);
    EXPECT_EQ(member.GetReadTTLArea(), 1);
    EXPECT_EQ(member.GetViewPortScale(), 0);
    // The read unit is 0 for automatic, 1 for metres and 2 for millimetres.
    EXPECT_EQ(member.GetReadUnitMeter(), 2);
    // The write page was never opened: its options stay.
    EXPECT_EQ(member.GetWriteMode(), 1);
}

// The last argument of DoZuCvProperty picks the page shown first: 1 is the write page, 0 the read
// page. Mode 0 shows as the keep-coordinate button, and keep-appearance is stored as 2.
TEST_F(AcadSettings, TheWritePageFirstStoresOnlyTheWriteOptions) {
    CZuCvFigConvDXF member;
    member.SetWriteMode(0);
    member.SetWriteUnitMeter(1);
    member.SetReadUnitMeter(1);
    WhenShown([](QDialog* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(qobject_cast<QTabWidget*>(Child(d, AFX_IDC_TAB_CONTROL))->currentIndex(), 1);
        EXPECT_TRUE(Button(d, kACadKeepCoordinateId)->isChecked());
        EXPECT_TRUE(Button(d, kACadWriteUnitMeterId)->isChecked());
        EXPECT_FALSE(Button(d, kACadWriteUnitMillimetreId)->isChecked());
        EXPECT_TRUE(Child(d, kACadWriteUnitLabelId)->isEnabled());
        // Keeping the appearance needs no unit: the unit buttons go grey, yet count.
        Button(d, kACadKeepAppearanceId)->click();
        EXPECT_FALSE(Button(d, kACadKeepCoordinateId)->isChecked());
        for (int id : {kACadWriteUnitLabelId, kACadWriteUnitMeterId, kACadWriteUnitMillimetreId})
            EXPECT_FALSE(Child(d, id)->isEnabled()) << id;
        // Another mode enables the units again; going back to keep-appearance before OK closes the
        // sheet with them disabled, and the metre button's 1 must still be stored.
        Button(d, kACadExpandSheetScaleId)->click();
        EXPECT_TRUE(Child(d, kACadWriteUnitMeterId)->isEnabled());
        Button(d, kACadKeepAppearanceId)->click();
        qobject_cast<QPushButton*>(Child(d, IDOK))->click();
    });
    EXPECT_EQ(member.DoZuCvProperty(dxf_, nullptr, 1), 1);
    EXPECT_EQ(member.GetWriteMode(), 2);
    EXPECT_EQ(member.GetWriteUnitMeter(), 1);
    EXPECT_EQ(member.GetReadUnitMeter(), 1);
}

// Both pages are opened and changed before the cancel, so neither may write its controls back.
// DoZuCvProperty returns 1 here too: its result does not tell OK from Cancel.
TEST_F(AcadSettings, CancelLeavesEveryOption) {
    CZuCvFigConvDWG member;
    member.SetWriteMode(2);
    WhenShown([](QDialog* d) {
        ASSERT_NE(d, nullptr);
        Button(d, kACadPaperSetCheckId)->click();
        Button(d, kACadReadUnitMillimetreId)->setChecked(true);
        qobject_cast<QTabWidget*>(Child(d, AFX_IDC_TAB_CONTROL))->setCurrentIndex(1);
        Button(d, kACadKeepCoordinateId)->click();
        qobject_cast<QPushButton*>(Child(d, IDCANCEL))->click();
    });
    EXPECT_EQ(member.DoZuCvProperty(dwg_, nullptr, 0), 1);
    EXPECT_EQ(member.GetPaperSizeSet(), 0);
    EXPECT_EQ(member.GetReadUnitMeter(), 0);
    EXPECT_EQ(member.GetWriteMode(), 2);
}

// Both pages side by side, for a look at their layout: under Xvfb, into the file the
// variable names.
TEST_F(AcadSettings, Screenshot) {
    const char* out = std::getenv("VT_ACAD_SHEET_SCREENSHOT");
    if (out == nullptr) GTEST_SKIP() << "VT_ACAD_SHEET_SCREENSHOT not set";
    CZuCvFigConvDWG member;
    // Both checks are set so that the paper list and the read units are drawn enabled.
    member.SetPaperSizeSet(1);
    member.SetViewPortScale(1);
    QImage shot;
    // The lambda fills shot by reference while DoZuCvProperty runs, so shot is declared outside it
    // and stays null if the lambda never runs.
    WhenShown([&](QDialog* dialog) {
        shot = front_testing::PagesSideBySide(dialog);
    });
    member.DoZuCvProperty(dwg_, nullptr, 0);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out)));
}

}  // namespace
