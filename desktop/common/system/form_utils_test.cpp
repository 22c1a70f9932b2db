/*
 * Tests the form, cursor, message box and help helpers with Qt widgets, temporary folders and
 * scripted answers. FakeWindows replaces the window system with a list the test writes itself, so
 * the order of the SetStayOnTop calls can be checked exactly. Much of the tested state is
 * process-wide, so tests put back the wait cursor handler, the main form and the environment
 * variable they set. Cursor numbers are not given back: the cursor test expects 256, the first
 * one, so no earlier test in the same process may register a cursor.
 */
#include "desktop/common/system/form_utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/system/html_helps.h"
#include "desktop/common/system/zu_messages.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/qt/screen_cursors.h"
#include "platform/qt/screen_cursors_testing.h"
#include "platform/ui/message_sink.h"
#include "platform/win/resources/modules.h"

namespace {

namespace ui = platform::ui;

TEST(FormUtils, WaitCursorNests) {
    std::vector<bool> calls;
    // Logs each change the sink reports: two nested begins must give a single true, and only the
    // end that brings the depth to 0 may add false.
    ui::SetWaitCursorHandler([&](bool busy) { calls.push_back(busy); });
    BeginWaitCursor();
    BeginWaitCursor();
    EndWaitCursor();
    EXPECT_EQ(calls, std::vector<bool>{true});  // the hourglass stays
    EndWaitCursor();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // The handler holds a reference to the local vector, so it has to go before the test returns.
    ui::SetWaitCursorHandler({});
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The program's resources are the resource file named after this test program.
TEST(FormUtils, CustomCursorsFromTheProgramsResources) {
    namespace resources = platform::win::resources;
    using platform::qt::testing::CurFileBytes;
    platform::files::TestFolder dir("cursors");
    // The address of a function compiled into this program identifies its module, whose name the
    // resource file written below must carry.
    const std::string program = resources::ModuleName(
        resources::ModuleOfAddress(reinterpret_cast<const void*>(&WriteBytes)));
    ASSERT_NE(program, "");
    platform::files::CreateFolders(dir.path() + "/resources");
    const std::string folder = dir.path() + "/resources/";
    // The values are width, height and hot spot; the checks on cursor 256 read the same 32 by 32
    // and (15, 3) back.
    const std::vector<unsigned char> rowMove = CurFileBytes({{32, 32, 15, 3}});
    WriteBytes(folder + "rowmove.cur", rowMove);
    WriteBytes(folder + "colmove.cur", CurFileBytes({{16, 24, 2, 20}}));
    std::vector<unsigned char> icon = CurFileBytes({{32, 32, 0, 0}});
    icon[2] = 1;  // an icon file under a cursor's name
    WriteBytes(folder + "icon.cur", icon);
    // A cursor file whose image lies beyond its end.
    WriteBytes(folder + "cut.cur",
               std::vector<unsigned char>(rowMove.begin(), rowMove.begin() + 30));
    std::ofstream(folder + program + ".txt", std::ios::binary)
        << "@GROUP_CURSOR\tROWMOVE\trowmove.cur\n@GROUP_CURSOR\tCOLMOVE\tcolmove.cur\n"
           "@GROUP_ICON\tAPP\trowmove.cur\n@GROUP_CURSOR\tICON\ticon.cur\n"
           "@GROUP_CURSOR\tCUT\tcut.cur\n";
    const char* old = std::getenv("VT_DATA_DIR");
    // Copied because setenv may invalidate the text getenv returned; afterwards old is only
    // compared with null.
    const std::string saved = old != nullptr ? old : "";
    setenv("VT_DATA_DIR", dir.path().c_str(), 1);

    EXPECT_EQ(LoadCustomCursor("ROWMOVE"), 256);
    // No such cursor: the default cursor, and no number is used up.
    for (const char* name : {"NOSUCH", "APP", "ICON", "CUT"})
        EXPECT_EQ(LoadCustomCursor(name), 0) << name;
    EXPECT_EQ(LoadCustomCursor("colmove"), 257);  // names without regard to case

    const QCursor row = platform::qt::ScreenCursor(256);
    EXPECT_EQ(row.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(row.hotSpot(), QPoint(15, 3));
    const QCursor column = platform::qt::ScreenCursor(257);
    EXPECT_EQ(column.pixmap().size(), QSize(16, 24));
    EXPECT_EQ(column.hotSpot(), QPoint(2, 20));
    // Only 256 and 257 were handed out, so 258 falls back to the arrow.
    EXPECT_EQ(platform::qt::ScreenCursor(258).shape(), Qt::ArrowCursor);

    if (old != nullptr)
        setenv("VT_DATA_DIR", saved.c_str(), 1);
    else
        unsetenv("VT_DATA_DIR");
}

TEST(FormUtils, DisablingAndReenablingTheOtherForms) {
    DisableOtherForms(true);  // nothing to restore: no effect
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    // Never shown, so DisableOtherForms must pass it over and leave it enabled.
    QWidget hidden;
    a->show();
    b->show();
    EXPECT_TRUE(IsFormAlive(a.get()));
    EXPECT_FALSE(IsFormAlive(nullptr));
    QWidget child(a.get());
    // The child exists, but it is not a top-level window, and IsFormAlive looks only among those.
    EXPECT_FALSE(IsFormAlive(&child));

    DisableOtherForms(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(hidden.isEnabled());
    // Destroying the widget turns the QPointer on the disabled stack null, which the restore has
    // to step over.
    b.reset();  // closed meanwhile: skipped
    DisableOtherForms(true);
    EXPECT_TRUE(a->isEnabled());
}

TEST(FormUtils, AMinimisedProgramCannotBeClosed) {
    QWidget form;
    form.show();
    TApplicationEx app;
    app.MinimizeAndHook();
    EXPECT_TRUE(app.IsHooked());
    EXPECT_TRUE(form.isMinimized());
    // The hook ignores the close event, so close() returns false. The form still counts as
    // visible, since Qt treats a minimised window as shown.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    app.RestoreAndUnhook();
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.close());
}

// The window system of the give-way tests: a z-order of named windows.
class FakeWindows : public TTopLevelWindows {
public:
    struct Window {
        QWidget* widget;
        bool onTop;
    };
    bool ApplicationExists() const override { return true; }
    // The vector's order is the z-order, topmost first. SetStayOnTop changes a flag but moves
    // nothing, so a test writes a new list when it needs another order.
    std::vector<QWidget*> WindowsInZOrder() const override {
        std::vector<QWidget*> order;
        for (const Window& w : windows) order.push_back(w.widget);
        return order;
    }
    bool IsStayOnTop(QWidget* w) const override { return Find(w).onTop; }
    void SetStayOnTop(QWidget* w, bool on) override {
        // Find returns a const reference because it is a const method; the windows vector itself
        // is not const, so the cast may be written through.
        const_cast<Window&>(Find(w)).onTop = on;
        calls.push_back(w->objectName().toStdString() + (on ? "+" : "-"));
    }
    const Window& Find(QWidget* w) const {
        for (const Window& x : windows)
            if (x.widget == w) return x;
        // Asking about a window that is not in the list is a mistake in the test, and the
        // exception makes the test fail.
        throw std::logic_error("unknown window");
    }
    std::vector<Window> windows;
    std::vector<std::string> calls;
};

// The vector owns the widget, and the returned pointer is good as long as it does. Growing the
// vector moves the unique_ptrs, not the widgets.
QWidget* Named(std::vector<std::unique_ptr<QWidget>>& keep, const char* name) {
    keep.push_back(std::make_unique<QWidget>());
    keep.back()->setObjectName(name);
    return keep.back().get();
}

TEST(FormUtils, StayOnTopWindowsGiveWayLevelByLevel) {
    std::vector<std::unique_ptr<QWidget>> keep;
    QWidget* main = Named(keep, "main");
    QWidget* t1 = Named(keep, "t1");
    QWidget* t2 = Named(keep, "t2");
    QWidget* n1 = Named(keep, "n1");
    QWidget* t3 = Named(keep, "t3");
    SetMainForm(main);
    FakeWindows fake;
    // t3 lies below n1, so the first round never reaches it and it keeps its flag.
    fake.windows = {{t1, true}, {t2, true}, {n1, false}, {t3, true}};
    TStayOnTopForms forms(fake);

    forms.RestoreTopMosts();  // level 0: nothing
    EXPECT_TRUE(fake.calls.empty());
    forms.NormalizeTopMosts(false);
    // The walk ends at the first window that does not join (n1); the last joined moves first.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"t2-", "t1-"}));
    EXPECT_EQ(forms.Level, 1);

    // A second round with t3 now at the top: t1 and t2 have already given way, so t1 ends the walk
    // and level 1 holds t3 alone.
    fake.windows = {{t3, true}, {t1, false}, {t2, false}, {n1, false}};
    fake.calls.clear();
    forms.NormalizeTopMosts(false);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"t3-"});
    EXPECT_EQ(forms.Level, 2);

    fake.calls.clear();
    // From level 2 the first restore takes slot 1, which holds t3, and the second takes slot 0,
    // which gives t2 and then t1.
    forms.RestoreTopMosts();
    forms.RestoreTopMosts();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"t3+", "t2+", "t1+"}));
    EXPECT_EQ(forms.Level, 0);

    // The main form ends the walk unless it is to be included.
    fake.windows = {{main, true}, {t1, true}, {t2, false}, {t3, false}};
    fake.calls.clear();
    forms.NormalizeTopMosts(false);
    EXPECT_TRUE(fake.calls.empty());
    // The round that moved nothing still raised the level to 1, so it needs its own restore. That
    // makes no SetStayOnTop call, and the log stays empty for the next check.
    forms.RestoreTopMosts();
    forms.NormalizeTopMosts(true);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"t1-", "main-"}));
    forms.RestoreTopMosts();
    SetMainForm(nullptr);
}

TEST(FormUtils, QtWindowsLoseAndRegainTheStayOnTopFlag) {
    QWidget top, normal;
    top.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    top.show();
    normal.show();
    // Without an argument the object works on QtTopLevelWindows, so the flags of the two widgets
    // above really change.
    TStayOnTopForms forms;
    forms.NormalizeTopMosts(false);
    EXPECT_FALSE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so this shows that SetStayOnTop brought it back.
    EXPECT_TRUE(top.isVisible());
    forms.RestoreTopMosts();
    EXPECT_TRUE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // This window was not recorded at the level, so the restore must not give it the flag.
    EXPECT_FALSE(normal.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// ---- Message boxes, icons and help ----

TEST(ZuMessages, StandardBoxes) {
    {
        // The script answers only inside this block; the boxes after it fall back on their
        // defaults.
        ui::ScriptedMessages messages;
        ShowSpecialFolderWarning(false);
        ShowSpecialFolderWarning(true);
        const std::vector<ui::Message> shown = messages.Shown();
        // Two calls but one message: one of the two argument values must show nothing.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  "現在選択しているフォルダーは特殊フォルダーのため、選択できません\r\n\r\n"
                  "別のフォルダーを選択してください");
        // The scripted Yes must win over the default No.
        messages.Answer(ui::kResultYes);
        EXPECT_EQ(MessageDlgDefaultNo("上書きしますか？", ui::MessageType::Confirmation,
                                      ui::kYes | ui::kNo, 0),
                  ui::kResultYes);
    }
    // Headless, the box's own default answers: No, else Cancel.
    EXPECT_EQ(MessageDlgDefaultNo("q", ui::MessageType::Confirmation, ui::kYes | ui::kNo, 0),
              ui::kResultNo);
    EXPECT_EQ(MessageDlgDefaultNo("q", ui::MessageType::Confirmation, ui::kOk | ui::kCancel, 0),
              ui::kResultCancel);
    // With OK alone there is neither No nor Cancel to choose, so OK is the answer.
    EXPECT_EQ(MessageDlgDefaultNo("q", ui::MessageType::Information, ui::kOk, 0), ui::kResultOk);

    QPixmap picture(4, 4);
    SetStandardIcon(ui::MessageType::Warning, picture);
    EXPECT_FALSE(picture.isNull());
    // The picture holds the warning icon at this point, so a null pixmap afterwards proves it was
    // cleared and not just left alone.
    SetStandardIcon(ui::MessageType::Custom, picture);
    EXPECT_TRUE(picture.isNull());
}

TEST(HtmlHelps, HelpFilesNameTheirPages) {
    platform::files::TestFolder dir("help");
    const std::string help = dir.path() + "/Hlp/Vettore.chm";
    // Only the folder is made, not the .chm file: HelpPageOf works from the file's name and checks
    // that the page exists.
    platform::files::CreateFolders(dir.path() + "/Hlp/Vettore");
    for (const char* page : {"/Hlp/Vettore/index.html", "/Hlp/Vettore/a.htm"})
        ASSERT_EQ(platform::files::WriteFileAtomic(dir.path() + page, "<html></html>"),
                  platform::files::FileError::Ok);

    const std::string folder = dir.path() + "/Hlp/Vettore/";
    EXPECT_EQ(HelpPageOf(help, kHelpDisplayToc, 0).page, folder + "index.html");
    EXPECT_EQ(HelpPageOf(help, kHelpDisplayIndex, 0).page, folder + "index.html");
    const THelpPage context = HelpPageOf(help, kHelpContext, 15);
    EXPECT_EQ(context.page, folder + "index.html");
    EXPECT_EQ(context.anchor, "context-15");
    EXPECT_EQ(HelpPageOf(help + "::/a.htm", kHelpDisplayTopic, 0).page, folder + "a.htm");
    EXPECT_EQ(HelpPageOf(help + "::/b.htm", kHelpDisplayTopic, 0).page, "");  // no such page
    EXPECT_EQ(HelpPageOf(help, kHelpCloseAll, 0).page, "");

    // Neither call resolves to an existing page, so both return 0 before a browser is involved.
    EXPECT_EQ(CallHtmlHelp(nullptr, dir.path() + "/Other.chm", kHelpDisplayToc, 0), 0);
    EXPECT_EQ(CallHtmlHelp(nullptr, help, kHelpCloseAll, 0), 0);
}

}  // namespace
