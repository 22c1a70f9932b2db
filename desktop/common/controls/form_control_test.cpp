/*
 * Drives a TFormControl through a form's life: built, configured, loaded, shown, then resized or
 * hidden, with results read from the form's geometry and the current user's registry. Order
 * matters: the form's constructor clears its stored position, so values to be restored are written
 * after construction and before the form is shown. The form tests share a single monitor of 1920
 * by 1080, so expected positions can be worked out by hand. The last test runs TCustomMsgDlg
 * against scripted answers.
 */
#include "desktop/common/controls/form_control.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QStyle>

#include "desktop/common/controls/custom_msg_dlg.h"
#include "platform/win/registry/registry.h"

namespace {

namespace registry = platform::win::registry;
constexpr auto kHive = registry::Hive::CurrentUser;

// A form with its form control, as the program's forms are built.
struct ControlledForm : vcl::TForm {
    // The key is deleted by form name, so a second form built under the same name wipes what the
    // first one stored. Tests set the limits they need afterwards.
    explicit ControlledForm(const std::string& name, vcl::TBorderStyle border = vcl::TBorderStyle::bsSizeable) {
        SetName(name);
        SetBorderStyle(border);
        resize(400, 300);
        control = new TFormControl(this);
        control->SetMinClientWidth(0);
        control->SetMaxClientWidth(0);
        control->SetMinClientHeight(0);
        control->SetMaxClientHeight(0);
        registry::DeleteKey(kHive, control->WinPosKey(this));
    }
    // The control goes first, while the vcl::TForm part it refers to still exists: a base
    // destructor runs after this body.
    ~ControlledForm() override { delete control; }
    TFormControl* control;
};

// An absent value comes back as an empty optional, so used as a condition this tells whether the
// value exists; a stored 0 counts as true.
std::optional<int> Stored(const ControlledForm& f, const char* name) {
    return registry::ReadInteger(kHive, f.control->WinPosKey(&f), name);
}

struct FormControlTest : ::testing::Test {
    FormControlTest() { vcl::Screen()->SetMonitorLayout({{0, 0, 1920, 1080}}); }
    ~FormControlTest() override { vcl::Screen()->SetMonitorLayout({}); }
};

TEST_F(FormControlTest, PositionsRoundTripThroughTheRegistry) {
    {
        ControlledForm form("frmRoundTrip");
        form.control->Loaded();
        EXPECT_EQ(form.control->WinPosKey(&form), "Software\\Corlatt\\desktop_common_controls_test\\WinPos\\frmRoundTrip");
        form.show();  // nothing stored: centred on the monitor
        EXPECT_EQ(form.Left(), (1920 - 400) / 2);
        EXPECT_EQ(form.Top(), (1080 - 300) / 2);
        form.SetBounds(120, 80, 500, 350);
        form.hide();
        EXPECT_EQ(Stored(form, "Left"), 120);
        EXPECT_EQ(Stored(form, "Top"), 80);
        EXPECT_EQ(Stored(form, "Width"), 500);
        EXPECT_EQ(Stored(form, "Height"), 350);
        EXPECT_EQ(Stored(form, "WindowState"), 0);
    }
    ControlledForm again("frmRoundTrip");
    registry::WriteInteger(kHive, again.control->WinPosKey(&again), "Left", 120);  // the constructor cleared the key
    registry::WriteInteger(kHive, again.control->WinPosKey(&again), "Top", 80);
    registry::WriteInteger(kHive, again.control->WinPosKey(&again), "Width", 500);
    registry::WriteInteger(kHive, again.control->WinPosKey(&again), "Height", 350);
    registry::WriteInteger(kHive, again.control->WinPosKey(&again), "WindowState", 0);
    // An editing grid is kept from editing while the bounds change; other scroll areas
    // are no grids.
    auto* grid = new vcl::TStringGrid(&again);
    grid->SetOptions(grid->Options() | vcl::goEditing);
    auto* list = new QAbstractScrollArea(&again);
    (void)list;
    std::vector<TReadState> reads;
    // Starts as true so that a callback that is not run fails the check below instead of passing
    // it.
    bool editingWhileRead = true;
    again.control->OnWinPosReading = [&](QObject*, TBounds&, vcl::TWindowState&, TReadState s) {
        reads.push_back(s);
        editingWhileRead = grid->Options() & vcl::goEditing;
    };
    again.control->Loaded();
    again.show();
    EXPECT_EQ(QRect(again.Left(), again.Top(), again.Width(), again.Height()), QRect(120, 80, 500, 350));
    EXPECT_EQ(reads, std::vector<TReadState>{TReadState::rsRestore});
    EXPECT_FALSE(editingWhileRead);
    EXPECT_TRUE(grid->Options() & vcl::goEditing);
}

// Both keys start out cleared, so a missing value means that hide() left it out. The checks on the
// place ask whether values exist, not what they are.
TEST_F(FormControlTest, AFixedDialogStoresItsPlaceOnlyAndAMaximisedWindowItsStateOnly) {
    ControlledForm dialog("frmFixed", vcl::TBorderStyle::bsDialog);
    dialog.control->Loaded();
    dialog.show();
    dialog.hide();
    EXPECT_TRUE(Stored(dialog, "Left") && Stored(dialog, "Top") && Stored(dialog, "WindowState"));
    EXPECT_FALSE(Stored(dialog, "Width") || Stored(dialog, "Height"));

    ControlledForm big("frmMaximised");
    big.control->Loaded();
    big.show();
    big.SetWindowState(vcl::TWindowState::wsMaximized);
    big.hide();
    EXPECT_EQ(Stored(big, "WindowState"), 2);
    EXPECT_FALSE(Stored(big, "Left") || Stored(big, "Top") || Stored(big, "Width"));
}

TEST_F(FormControlTest, AStoredPlaceOffTheMonitorComesBackOntoIt) {
    struct Case {
        int left, top;
        QPoint expected;
    };
    // The form is 400 wide and the margin 100. At -350 just 50 pixels would stay visible, so it
    // moves to 0; at -250 there are 150, so the left edge is kept while the top of -40 still comes
    // down to 0.
    const Case cases[] = {
        {5000, 100, {1920 - 400, 100}},  // the right edge meets the monitor's
        {100, 5000, {100, 1080 - 300}},
        {-350, 100, {0, 100}},           // less than the margin left on the monitor
        {-250, -40, {-250, 0}},
    };
    for (const Case& c : cases) {
        ControlledForm form("frmOffScreen");
        const std::string key = form.control->WinPosKey(&form);
        registry::CreateKey(kHive, key);
        registry::WriteInteger(kHive, key, "Left", c.left);
        registry::WriteInteger(kHive, key, "Top", c.top);
        registry::WriteInteger(kHive, key, "Width", 400);
        registry::WriteInteger(kHive, key, "Height", 300);
        registry::WriteInteger(kHive, key, "WindowState", 0);
        form.control->Loaded();
        form.show();
        EXPECT_EQ(QPoint(form.Left(), form.Top()), c.expected) << c.left << "," << c.top;
    }
}

TEST_F(FormControlTest, DefaultPlacementHonoursTheDefaultsWithinTheMonitor) {
    ControlledForm form("frmDefaults");
    // A negative default is stored as -1, the value the field starts with.
    form.control->SetDefaultLeft(-7);
    EXPECT_EQ(form.control->DefaultLeft(), -1);
    form.control->SetDefaultLeft(1700);  // beyond 1920 - 400: the last place that fits
    form.control->SetDefaultTop(20);
    form.control->Loaded();
    form.show();
    EXPECT_EQ(QPoint(form.Left(), form.Top()), QPoint(1520, 20));
}

TEST_F(FormControlTest, AUsersSizingSnapsToStepsAboveTheMinimumAndTheGridsScrollBar) {
    // The metrics must be written before the form is built, as the scroll bar height is checked
    // before Loaded. They are in twips, 1440 to the inch: at 96 pixels per inch, 255 * 96 / 1440 =
    // 17.
    registry::CreateKey(kHive, "control panel\\desktop\\windowmetrics");
    registry::WriteString(kHive, "control panel\\desktop\\windowmetrics", "ScrollHeight", "-255");
    ControlledForm form("frmSnap");
    EXPECT_EQ(form.control->HorzScrollBarHeight(), 17);
    // No value stored: the platform's, the scroll bar the style draws.
    EXPECT_EQ(form.control->VertScrollBarWidth(), QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* grid = new vcl::TStringGrid(&form);
    grid->SetColCount(30);
    grid->SetScrollBars(vcl::TScrollStyle::ssHorizontal);
    vcl::SetAlign(grid, vcl::TAlign::alClient);
    form.control->SetMinClientHeight(100);
    form.control->SetStringGrid(grid);
    form.control->Loaded();
    form.show();
    int resizes = 0;
    // Hooked up after the form is shown; the count then stays at 0 through the step change and the
    // program's own resize, and rises with the user's sizing.
    form.control->OnFormResize = [&](vcl::TForm*) { ++resizes; };
    form.control->SetStepV(20);
    const int afterStep = form.ClientHeight();
    EXPECT_EQ((afterStep - 100 - 17) % 20, 0);
    // A resize by the program is not snapped; the user's drag is, when the mouse leaves.
    form.SetClientHeight(173);
    vcl::SendMessage(&form, vcl::CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(form.ClientHeight(), 173);
    EXPECT_EQ(resizes, 0);
    // This message marks the sizing as the user's. The same CM_MOUSELEAVE without it has just left
    // 173 untouched.
    vcl::SendMessage(&form, vcl::WM_SIZING, 0, 0);
    vcl::SendMessage(&form, vcl::CM_MOUSELEAVE, 0, 0);
    // From 173, the minimum of 100 and the bar's 17 leave 56, or 2.8 steps of 20. That goes to the
    // nearest whole step, 3, and so to 177; rounding down would give 157.
    EXPECT_EQ(form.ClientHeight(), 100 + 17 + 3 * 20);
    EXPECT_EQ(resizes, 1);
    delete grid;  // the reference goes with the grid
    EXPECT_EQ(form.control->StringGrid(), nullptr);
    // The old height of 177 leaves a remainder of 17 once the bar no longer counts, so the check
    // below passes only if this call moves the height.
    form.control->AdjustStep();
    EXPECT_EQ((form.ClientHeight() - 100) % 20, 0);  // no scroll bar to allow for now
    // The key is not tied to a form's name, so the constructor does not clear it; left behind, it
    // would change the scroll bar height for later forms.
    registry::DeleteKey(kHive, "control panel\\desktop\\windowmetrics");
}

TEST_F(FormControlTest, EqualLimitsFixTheWidthAndALargerFontScalesTheLimits) {
    ControlledForm form("frmLimits");
    QFont f = form.font();
    f.setPixelSize(16);
    form.setFont(f);
    // A control created after the font is set has 16 pixels as its starting point, which makes 20
    // an exact ratio of 5/4. The new one goes into the same member because the form's destructor
    // deletes it.
    delete form.control;
    form.control = new TFormControl(&form);
    form.control->SetMinClientWidth(300);
    form.control->SetMaxClientWidth(300);
    form.control->SetMinClientHeight(200);
    form.control->SetMaxClientHeight(240);
    form.control->Loaded();
    form.show();
    EXPECT_EQ(form.minimumWidth(), 300);
    EXPECT_EQ(form.maximumWidth(), 300);
    // The form starts at 400 by 300, above both maximums, and is brought down to 300 by 240.
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 240);
    f.setPixelSize(20);  // a quarter larger
    form.setFont(f);
    // Each limit is multiplied by 20/16: 300 gives 375, 200 gives 250 and 240 gives 300.
    EXPECT_EQ(form.control->MinClientWidth(), 375);
    EXPECT_EQ(form.control->MaxClientWidth(), 375);
    EXPECT_EQ(form.control->MinClientHeight(), 250);
    EXPECT_EQ(form.control->MaxClientHeight(), 300);
    EXPECT_EQ(form.ClientWidth(), 375);  // clamped into the new limits
    // The client height itself is not scaled, which would give 300: the old 240 is just raised to
    // the new minimum of 250.
    EXPECT_EQ(form.ClientHeight(), 250);
}

// A menu bar that wraps onto a second line when the form gets narrow.
struct WrappingBar : QWidget {
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w >= 300 ? 20 : 40; }
};

TEST_F(FormControlTest, AFrameThatGrowsWithAWrappedMenuKeepsTheClientHeight) {
    ControlledForm form("frmMenu");
    form.SetMenuBar(new WrappingBar);
    form.SetClientSize(400, 200);
    form.control->Loaded();
    form.show();
    ASSERT_EQ(form.ClientHeight(), 200);
    // Narrowing to 250 wraps the bar from 20 to 40 pixels while the outer height is left as it
    // was. Without a correction the client area would lose those 20 pixels; the form grows
    // instead, to 200 + 40 = 240.
    form.resize(250, form.height());
    EXPECT_EQ(form.MenuBar()->height(), 40);
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(form.Height(), 240);
}

TEST(CustomMsgDlg, ARelabelledButtonReachesTheScriptAndTheResult) {
    platform::ui::ScriptedMessages script;
    script.Answer(platform::ui::kResultRetry);
    TCustomMsgDlg dlg;
    // This must not use up the scripted answer, which the Execute after Prepare still receives.
    EXPECT_EQ(dlg.Execute(), 0);  // nothing prepared
    EXPECT_TRUE(script.Shown().empty());
    dlg.Prepare("2 枚目のメディアをセットしてください。", platform::ui::MessageType::Information,
                platform::ui::kOk | platform::ui::kCancel | platform::ui::kRetry);
    // The controls exist between Prepare and Execute, the time to relabel them. These are ASSERTs
    // where the pointer is used later, so a null ends the test instead of crashing it.
    ASSERT_NE(dlg.RetryButton, nullptr);
    ASSERT_NE(dlg.Message, nullptr);
    ASSERT_NE(dlg.Icon, nullptr);
    EXPECT_EQ(dlg.YesButton, nullptr);
    EXPECT_EQ(dlg.OKButton->ModalResult, vcl::mrOk);
    dlg.RetryButton->SetCaption("フォルダ選択");
    EXPECT_EQ(dlg.Execute(), vcl::mrRetry);
    ASSERT_EQ(script.Shown().size(), 1u);
    const platform::ui::Message shown = script.Shown()[0];
    EXPECT_EQ(shown.text, "2 枚目のメディアをセットしてください。");
    EXPECT_EQ(shown.CaptionOf(platform::ui::kRetry), "フォルダ選択");
    // A button that was not relabelled reports an empty caption, not its standard text.
    EXPECT_EQ(shown.CaptionOf(platform::ui::kOk), "");
    EXPECT_EQ(dlg.RetryButton, nullptr);  // released with its dialog
    // One Prepare serves one Execute; the next call finds nothing prepared and returns 0 again.
    EXPECT_EQ(dlg.Execute(), 0);
}

}  // namespace
