/*
 * Checks forms, their controls and the shared Application() and Screen() objects by driving them
 * as a program would and comparing the results, geometry and messages that come back. Modal
 * behaviour is reached in two ways: a ScriptedModalForms object on the stack answers ShowModal
 * from a queue, or SetModalLoopOffscreen(true) lets a real event loop run, which timers armed
 * beforehand then act on. Dialog is the form shared by the modal tests. The main form, the title,
 * the monitor layout and the offscreen switch outlive a single test, so a test that changes one
 * puts it back before its local forms go out of scope.
 */
#include "platform/vcl/forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QStyle>
#include <algorithm>

#include "platform/files/test_folder.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/process/window_titles.h"

namespace platform::vcl {
namespace {

// A dialog with OK and Cancel whose OK can refuse.
struct Dialog : TForm {
    Dialog() {
        SetName("dlgTest");
        SetCaption("テスト");
        resize(200, 100);
        ok = new TButton(this);
        ok->ModalResult = mrOk;
        // The button's own ModalResult is already stored on the form when OnClick runs, which is
        // why setting mrNone here takes it back and keeps the dialog open. A handler that ran
        // before the result was stored could not refuse.
        ok->OnClick = [this](QWidget*) {
            ++okClicks;
            if (refuse) SetModalResult(mrNone);
        };
        cancel = new TButton(this);
        cancel->ModalResult = mrCancel;
    }
    // Keeps only the latest text, so after several answers it tells which of them was applied
    // last.
    void ApplyScriptedText(const std::string& Text) override { applied = Text; }
    TButton* ok;
    TButton* cancel;
    // Read at each click, so a test can change it between two presses of OK.
    bool refuse = false;
    int okClicks = 0;
    std::string applied;
};

TEST(ShowModal, ScriptPressesTheButtonOfTheResultAndRetriesWhenRefused) {
    ScriptedModalForms script;
    script.Add(mrOk, "first");
    // The callback runs before this answer's button is pressed. The first answer clicks OK while
    // refuse is true, so the form stays open; this one clears refuse and its click is the second
    // and last. The cast holds because the answer is bound to the name dlgTest, which Dialog gives
    // itself.
    script.Add({"dlgTest", mrOk, "second", [](TForm& f) { static_cast<Dialog&>(f).refuse = false; }});
    Dialog d;
    d.refuse = true;
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.okClicks, 2);
    EXPECT_EQ(d.applied, "second");
    EXPECT_FALSE(d.isVisible());
    // One entry stands for one ShowModal call, not for one answer: two answers were used up here.
    // The assertion stops the test before the list is indexed.
    ASSERT_EQ(script.ShownForms().size(), 1u);
    EXPECT_EQ(script.ShownForms()[0].name, "dlgTest");
    EXPECT_EQ(script.ShownForms()[0].caption, "テスト");
    EXPECT_EQ(script.ShownForms()[0].result, mrOk);
}

TEST(ShowModal, WithoutAnswersOrWithAnAnswerForAnotherFormCloseWithCancel) {
    ScriptedModalForms script;
    // An answer that names another form is not consumed, so it is still pending afterwards, and
    // the dialog closes with mrCancel without OK being pressed.
    script.Add({"other", mrOk, {}, {}});
    Dialog d;
    EXPECT_EQ(d.ShowModal(), mrCancel);
    EXPECT_EQ(d.okClicks, 0);
    EXPECT_EQ(script.Pending(), 1);
}

TEST(ShowModal, ResultWithoutAButtonIsTakenAsItIsAndCloseQueryCanRefuse) {
    ScriptedModalForms script;
    // Dialog has no button for mrRetry or mrAbort, so the results are set directly and only the
    // close query can hold them back. For mrRetry queries becomes 1 and 1 > 1 refuses; for mrAbort
    // it becomes 2 and the form closes with that result.
    script.Add(mrRetry);
    script.Add(mrAbort);
    Dialog d;
    int queries = 0;
    d.OnCloseQuery = [&](TForm*, bool& can) { can = ++queries > 1; };
    EXPECT_EQ(d.ShowModal(), mrAbort);
    EXPECT_EQ(queries, 2);
}

TEST(ShowModal, ShowAndHideEventsFireAroundTheModalStep) {
    ScriptedModalForms script;
    script.Add(mrCancel);
    Dialog d;
    std::vector<std::string> events;
    d.OnShow = [&](TForm*) { events.push_back("show"); };
    d.OnHide = [&](TForm*) { events.push_back("hide"); };
    // The click is recorded between show and hide, which proves that the script presses the real
    // button while the form is visible rather than just returning its result.
    d.cancel->OnClick = [&](QWidget*) { events.push_back("cancel"); };
    EXPECT_EQ(d.ShowModal(), mrCancel);
    EXPECT_EQ(events, (std::vector<std::string>{"show", "cancel", "hide"}));
}

TEST(ShowModal, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
    Dialog d;
    d.ok->SetDefault(true);
    d.cancel->Cancel = true;
    // Shown without a modal loop, so the result a key leaves behind can be read from the form
    // instead of ending a loop.
    d.show();
    auto* edit = new TEdit(&d);
    edit->show();
    edit->setFocus();
    // The keys go to the edit, not to a button, so the form has to pick them up from its focused
    // child. sendEvent delivers before it returns and does not take ownership, so an event on the
    // stack is enough.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(d.okClicks, 1);
    EXPECT_EQ(d.ModalResult(), mrOk);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &escape);
    EXPECT_EQ(d.ModalResult(), mrCancel);
}

TEST(ShowModal, TheEventLoopEndsWithTheButtonsResultOrCancelFromTheFrame) {
    SetModalLoopOffscreen(true);
    Dialog d;
    int queries = 0;
    // The first OK is refused by the close query, the second one closes. The second
    // click waits for the refusal: two clicks armed side by side may both fall due in
    // one pass of a slow loop, before the first close query runs.
    d.OnCloseQuery = [&](TForm*, bool& can) {
        // The counter is shared by the later ShowModal calls too: it is 2 after the first one, so
        // their close queries are allowed at once.
        can = ++queries > 1;
        if (!can) QTimer::singleShot(10, [&] { d.ok->click(); });
    };
    // Armed before ShowModal because that call blocks until the dialog ends; the timer fires
    // inside its loop.
    QTimer::singleShot(10, [&] { d.ok->click(); });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.okClicks, 2);
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(d.isVisible());
    QTimer::singleShot(10, [&] { d.close(); });  // the frame's close button
    EXPECT_EQ(d.ShowModal(), mrCancel);
    // The refused OK at 10 ms must leave the loop running, so that hiding the form at 30 ms is
    // what ends it, with mrCancel. Had the refusal failed, the result would be mrOk.
    QTimer::singleShot(10, [&] { d.refuse = true; d.ok->click(); });
    QTimer::singleShot(30, [&] { d.Hide(); });
    EXPECT_EQ(d.ShowModal(), mrCancel);
    SetModalLoopOffscreen(false);
}

// Clicks come through the window system here, where a modal window blocks the others.
TEST(ShowModal, OtherWindowsTakeClicksAgainOnceTheDialogEnded) {
    SetModalLoopOffscreen(true);
    TForm main;
    main.resize(200, 100);
    auto* button = new TButton(&main);
    button->setGeometry(10, 10, 80, 30);
    int clicks = 0;
    button->OnClick = [&](QWidget*) { ++clicks; };
    main.Show();
    QApplication::processEvents();
    // The native window exists only once the form has been shown, hence the null check before
    // clicks are sent to it.
    QWindow* window = main.windowHandle();
    ASSERT_NE(window, nullptr);
    // The button is a direct child of the form, so its geometry is already in window coordinates:
    // (10, 10, 80, 30) gives the point (49, 24).
    const QPoint centre = button->geometry().center();
    Dialog d;
    // Starts at -1 so that a timer that never ran is not mistaken for a blocked click, which
    // leaves 0.
    int clicksWhileModal = -1;
    QTimer::singleShot(10, [&] {
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        clicksWhileModal = clicks;
        d.ok->click();
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    SetModalLoopOffscreen(false);
    EXPECT_EQ(clicksWhileModal, 0) << "the dialog did not block the main window";
    // The dialog still exists, hidden: it must no longer block.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    // Exactly one: the click made during the modal step was dropped, not kept back and delivered
    // later.
    EXPECT_EQ(clicks, 1);
}

// While modal, a form without an owner of its own is a dialog of the active window (else
// of the main form), which a window manager keeps above that window; afterwards it is
// as it was.
TEST(ShowModal, AFormWithoutAnOwnerBelongsToTheActiveWindowWhileModal) {
    SetModalLoopOffscreen(true);
    TForm main;
    main.resize(300, 200);
    main.Show();
    Application()->MainForm = &main;
    for (const TBorderStyle border : {TBorderStyle::bsSizeable, TBorderStyle::bsDialog}) {
        SCOPED_TRACE(border == TBorderStyle::bsDialog ? "dialog border" : "sizeable border");
        Dialog d;
        d.SetBorderStyle(border);
        // Read after the border style is set, so the comparison at the end shows what ShowModal
        // changed and not what the border did.
        const Qt::WindowType before = d.windowType();
        QWindow* owner = nullptr;
        Qt::WindowType modalType = Qt::Widget;
        // The owner and window type are sampled while the dialog is open, since ShowModal puts
        // both back before it returns.
        QTimer::singleShot(10, [&] {
            owner = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
            modalType = d.windowType();
            d.ok->click();
        });
        EXPECT_EQ(d.ShowModal(), mrOk);
        EXPECT_EQ(owner, main.windowHandle());
        EXPECT_EQ(modalType, Qt::Dialog);
        EXPECT_EQ(d.windowType(), before);
        EXPECT_EQ(d.windowHandle() ? d.windowHandle()->transientParent() : nullptr, nullptr);
    }
    // main is a local, and the application object would otherwise keep a pointer to it after the
    // test.
    Application()->MainForm = nullptr;
    SetModalLoopOffscreen(false);
}

// The title is the program's own: Qt's display name stays unset (it then reads as the
// application's name), so that the window system does not append it to every caption.
TEST(ApplicationTitle, IsNotAppendedToWindowCaptions) {
    const std::string before = Application()->Title();
    Application()->SetTitle("アルヴェン");
    EXPECT_EQ(Application()->Title(), "アルヴェン");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    Application()->SetTitle(before);
}

// The application's title and the caption of each form that shows are what other
// programs find among the top-level windows' titles.
TEST(ApplicationTitle, TitleAndShownFormsAreListedForOtherPrograms) {
    files::TestFolder runtime("form-titles");
    // Set before the first title is published, so the titles are looked up in a folder of this
    // test's own. Being declared after the folder, the variable is restored before the folder
    // object is destroyed.
    files::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    // Fetches the list anew on each call and compares whole titles, so the application's title,
    // with its leading space, is not confused with the form caption that contains the same word.
    const auto listed = [](const std::string& title) {
        const std::vector<std::string> titles = platform::win::process::TopLevelWindowTitles();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    };
    const std::string before = Application()->Title();
    Application()->SetTitle(" アルヴェン");
    EXPECT_TRUE(listed(" アルヴェン"));
    {
        Dialog form;
        // Having a caption is not enough: a form is listed from the moment it shows.
        EXPECT_FALSE(listed("テスト"));
        form.show();
        EXPECT_TRUE(listed("テスト"));
        // A new caption replaces the listed one while the form is visible; the old title must not
        // linger beside it.
        form.SetCaption("アルヴェン - 検査");
        EXPECT_TRUE(listed("アルヴェン - 検査"));
        EXPECT_FALSE(listed("テスト"));
        form.hide();
        EXPECT_FALSE(listed("アルヴェン - 検査"));
        form.show();
        EXPECT_TRUE(listed("アルヴェン - 検査"));
    }
    // The form was destroyed while still visible, so its destruction has to take the title off the
    // list just as hiding does.
    EXPECT_FALSE(listed("アルヴェン - 検査"));
    Application()->SetTitle(before);
    EXPECT_FALSE(listed(" アルヴェン"));
}

// Closing the main form ends the program's loop, after its close query; another form
// only hides.
TEST(MainForm, ClosingItEndsTheLoopWithCodeZeroOnceTheQueryAllows) {
    TForm main, other;
    Application()->MainForm = &main;
    bool allow = false;
    // Captures allow by reference, so the same handler refuses the first Close and lets the later
    // one through.
    main.OnCloseQuery = [&](TForm*, bool& CanClose) { CanClose = allow; };
    main.Show();
    other.Show();
    other.Close();
    EXPECT_FALSE(other.isVisible());
    EXPECT_FALSE(Application()->Terminated());
    main.Close();
    EXPECT_TRUE(main.isVisible()) << "a refused close query keeps the form";
    EXPECT_FALSE(Application()->Terminated());
    allow = true;
    int code = -1;
    // Queued so that Close runs inside exec(). Ending a loop that has not started yet would have
    // no effect on it.
    QTimer::singleShot(0, [&] { main.Close(); });
    // Turns a hang into a failure: if the loop is still running after five seconds, it ends with 7
    // and the check for 0 reports it.
    QTimer guard;  // fires only when closing did not end the loop
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    code = QCoreApplication::exec();
    Application()->MainForm = nullptr;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Application()->Terminated());
    EXPECT_FALSE(main.isVisible());
}

TEST(Align, ChildrenFillTheParentInTheClassLibrarysOrder) {
    TForm form;
    form.resize(300, 200);
    auto* bottom = new TPanel(&form);
    // For an edge-aligned panel only the size across that edge counts: the height of 41 is kept
    // here, while the width of 10 gives way to the form's full width.
    bottom->resize(10, 41);
    SetAlign(bottom, TAlign::alBottom);
    auto* top = new TPanel(&form);
    top->resize(10, 30);
    SetAlign(top, TAlign::alTop);
    auto* right = new TPanel(&form);
    right->resize(90, 10);
    SetAlign(right, TAlign::alRight);
    auto* client = new TPanel(&form);
    SetAlign(client, TAlign::alClient);
    form.show();
    // Resized after showing, so the expected rectangles prove that the alignment follows the form
    // and is not just computed once.
    form.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 30));
    EXPECT_EQ(bottom->geometry(), QRect(0, 259, 400, 41));
    // Top and bottom take the full width first, so the right panel gets what lies between them:
    // 300 - 30 - 41 = 229 high, starting at x = 400 - 90 = 310. The client then fills the
    // remaining 310.
    EXPECT_EQ(right->geometry(), QRect(310, 30, 90, 229));
    EXPECT_EQ(client->geometry(), QRect(0, 30, 310, 229));
    bottom->hide();
    // A hidden panel gives its space back at once, without a pass of the event loop: 229 + 41 =
    // 270.
    EXPECT_EQ(client->geometry(), QRect(0, 30, 310, 270));
}

TEST(Anchors, RightAnchoredMovesAndBothSidesStretch) {
    TForm form;
    form.resize(300, 100);
    auto* moving = new TButton(&form);
    moving->setGeometry(200, 10, 75, 25);
    SetAnchors(moving, akTop | akRight);
    auto* stretching = new TEdit(&form);
    stretching->setGeometry(10, 50, 100, 20);
    SetAnchors(stretching, akLeft | akTop | akRight);
    form.show();
    form.resize(400, 100);
    // The form grew by 100, so the right-anchored button moves from 200 to 300 at its old width,
    // while the edit held on both sides stays at 10 and widens from 100 to 200.
    EXPECT_EQ(moving->geometry(), QRect(300, 10, 75, 25));
    EXPECT_EQ(stretching->geometry(), QRect(10, 50, 200, 20));
    moving->move(100, 10);  // a move by the program is the new base
    form.resize(350, 100);
    // Counted from the moved position: 100 at a form width of 400 becomes 50 at 350. The original
    // base, 200 at 300, would have given 250.
    EXPECT_EQ(moving->x(), 50);
}

TEST(Messages, EventsRaiseTheHookedMessages) {
    TForm form;
    std::vector<unsigned> seen;
    LPARAM lastSize = 0;
    // Returning false leaves each message unhandled, so the hook only watches and the form behaves
    // as usual. The id is needed to remove the hook again.
    const int id = AddMessageHook(&form, [&](TMessage& m) {
        seen.push_back(m.Msg);
        if (m.Msg == WM_SIZE) lastSize = m.LParam;
        return false;
    });
    form.resize(120, 80);
    form.show();
    form.setFont(QFont("IPAGothic", 15));
    form.hide();
    auto count = [&](unsigned msg) { return std::count(seen.begin(), seen.end(), msg); };
    EXPECT_GE(count(WM_SIZE), 1);
    // The width is in the low 16 bits and the height above them: 120 + 80 * 65536 = 5243000.
    EXPECT_EQ(lastSize, 120 | (80 << 16));
    // One for showing and one for hiding.
    EXPECT_EQ(count(WM_SHOWWINDOW), 2);
    EXPECT_EQ(count(WM_SETFONT), 1);
    EXPECT_EQ(count(WM_SIZING), 0);  // no resize came from the window system
    RemoveMessageHook(&form, id);
    seen.clear();
    form.resize(130, 80);
    EXPECT_TRUE(seen.empty());
}

TEST(Messages, HandledMinMaxInfoLimitsTheWindow) {
    TForm form;
    form.resize(200, 200);
    // The limits apply as soon as the hook is added; nothing else prompts the form before they are
    // checked. LParam carries the address of the structure to fill in, and returning true marks
    // the message as handled so that the values are used.
    AddMessageHook(&form, [](TMessage& m) {
        if (m.Msg != WM_GETMINMAXINFO) return false;
        auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
        info->ptMinTrackSize = {300, 100};
        info->ptMaxTrackSize = {300, 400};
        return true;
    });
    EXPECT_EQ(form.minimumSize(), QSize(300, 100));
    EXPECT_EQ(form.maximumSize(), QSize(300, 400));
    // The form was 200 wide, below the new minimum, so it is widened at once.
    EXPECT_EQ(form.width(), 300);
}

TEST(Messages, AMaximumBelowTheMinimumIsRaisedToIt) {
    TForm form;
    form.resize(200, 200);
    AddMessageHook(&form, [](TMessage& m) {
        if (m.Msg != WM_GETMINMAXINFO) return false;
        auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
        info->ptMinTrackSize = {772, 394};
        // The maximum height of 376 lies below the minimum of 394. The minimum wins, which fixes
        // the form at 772 by 394.
        info->ptMaxTrackSize = {772, 376};
        return true;
    });
    EXPECT_EQ(form.minimumSize(), QSize(772, 394));
    EXPECT_EQ(form.maximumSize(), QSize(772, 394));
    EXPECT_EQ(form.size(), QSize(772, 394));
}

TEST(Messages, PostMessageArrivesFromTheEventLoopAndNotForAGoneControl) {
    struct Receiver : TForm {
        void WndProc(TMessage& m) override {
            if (m.Msg == WM_USER + 1) received.push_back(static_cast<int>(m.WParam));
        }
        std::vector<int> received;
    } form;
    PostMessage(&form, WM_USER + 1, 7, 0);
    // Posting only queues the message; the handler runs when events are processed.
    EXPECT_TRUE(form.received.empty());
    auto* gone = new TForm;
    // Deleted with its message still queued, so delivery must notice that the receiver is gone
    // instead of calling into freed memory.
    PostMessage(gone, WM_USER + 1, 8, 0);
    delete gone;
    QApplication::processEvents();
    EXPECT_EQ(form.received, std::vector<int>{7});
    // Sending, unlike posting, runs the handler before it returns, so 9 is recorded without
    // another pass of the event loop.
    EXPECT_EQ(SendMessage(&form, WM_USER + 1, 9, 0), 0);
    EXPECT_EQ(form.received, (std::vector<int>{7, 9}));
}

TEST(KeyPreview, TheFormSeesKeysFirstAndCanSwallowThem) {
    TForm form;
    auto* edit = new TEdit(&form);
    form.show();
    edit->setFocus();
    form.KeyPreview = true;
    std::vector<WORD> keys;
    // The key is passed by reference, and setting it to 0 keeps it from the focused control. The
    // sender is that control, not the form.
    form.OnKeyDown = [&](QWidget* sender, WORD& key, TShiftState) {
        EXPECT_EQ(sender, edit);
        keys.push_back(key);
        if (key == VK_F5) key = 0;
    };
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(edit, &f5);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(edit, &a);
    // The handler gets key codes, so typing a small a is seen as 'A', while the edit still
    // receives the character itself.
    EXPECT_EQ(keys, (std::vector<WORD>{VK_F5, 'A'}));
    EXPECT_EQ(edit->Text(), "a");
}

TEST(Application, TheHintPauseIsTheToolTipsDelay) {
    const int saved = Application()->HintPause;
    Application()->HintPause = 200;
    // Asked of the application's style, which is where Qt looks up the delay before it shows a
    // tooltip.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
    Application()->HintPause = saved;
}

TEST(Screen, MonitorFromRectTakesTheLargestOverlapElseTheNearest) {
    // Rectangles are left, top, right, bottom, so the second monitor is 1280 wide and starts where
    // the first one ends.
    Screen()->SetMonitorLayout({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    EXPECT_EQ(Screen()->MonitorCount(), 2);
    // The rectangle lies 120 pixels wide on the first monitor and 180 on the second, so the second
    // wins although the left edge is on the first. The next two rectangles touch neither monitor
    // and go to the nearer one.
    EXPECT_EQ(Screen()->MonitorFromRect({1800, 10, 2100, 200}).MonitorNum, 1);
    EXPECT_EQ(Screen()->MonitorFromRect({5000, 10, 5300, 200}).MonitorNum, 1);
    EXPECT_EQ(Screen()->MonitorFromRect({-900, 10, -600, 200}).MonitorNum, 0);
    EXPECT_TRUE(Screen()->Monitors(0).Primary);
    // An empty layout drops the invented monitors and returns to those the system reports.
    Screen()->SetMonitorLayout({});
    EXPECT_GE(Screen()->MonitorCount(), 1);
}

// A centred form, sized by its layout, is centred by the size it opens at: on the screen,
// or over its owner (its parent's window, else the active one, else the main form).
TEST(Position, CentredFormsUseTheirShownSizeOverScreenOrOwner) {
    Screen()->SetMonitorLayout({{0, 0, 1200, 800}});
    TForm main;
    // Its centre is (100 + 300, 50 + 200) = (400, 250), well away from the screen's (600, 400), so
    // a form centred over the wrong one is noticed.
    main.setGeometry(100, 50, 600, 400);
    main.Show();
    struct Case {
        const char* what;
        TPosition position;
        TForm* mainForm;
        bool child;
        QPoint centre;
    } cases[] = {
        {"screen", TPosition::poScreenCenter, &main, false, {600, 400}},
        {"main form", TPosition::poMainFormCenter, &main, false, {400, 250}},
        {"owner: the parent's window", TPosition::poOwnerFormCenter, nullptr, true, {400, 250}},
        {"owner: the main form", TPosition::poOwnerFormCenter, &main, false, {400, 250}},
        // A hidden window owns nothing.
        {"no owner: the screen", TPosition::poOwnerFormCenter, nullptr, false, {600, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application()->MainForm = c.mainForm;
        // Nothing shows main again, so the case that needs it hidden has to stay last in the
        // table.
        if (&c == &cases[std::size(cases) - 1]) main.hide();
        TForm dialog(c.child ? &main : nullptr);
        // A widget with a parent is embedded in it by default; the dialog flag makes it a window
        // of its own, which can then be centred over the parent.
        if (c.child) dialog.setWindowFlags(Qt::Dialog);
        auto* text = new QLabel(QStringLiteral("a line of text that sets the width"), &dialog);
        (new QVBoxLayout(&dialog))->addWidget(text);
        dialog.Position = c.position;
        dialog.Show();
        const QSize opened = dialog.size();
        // The form must open at the size its layout asks for. Centring by the size it had before
        // the layout ran would leave it off centre.
        EXPECT_EQ(opened, dialog.sizeHint());
        // One pixel of slack, since the centre of an even size falls between two pixels.
        EXPECT_LE(std::abs(dialog.geometry().center().x() - c.centre.x()), 1);
        EXPECT_LE(std::abs(dialog.geometry().center().y() - c.centre.y()), 1);
        dialog.hide();
    }
    Application()->MainForm = nullptr;
    Screen()->SetMonitorLayout({});
}

// A modal form without a place of its own opens over its owner; one placed keeps its place.
TEST(Position, AModalFormWithoutAPlaceOpensOverItsOwner) {
    Screen()->SetMonitorLayout({{0, 0, 1200, 800}});
    TForm main;
    main.setGeometry(100, 50, 600, 400);
    main.Show();
    Application()->MainForm = &main;
    ScriptedModalForms forms;
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed" : "no place");
        Dialog dialog;
        // An explicit move counts as a place of its own, even though Position is not touched.
        if (placed) dialog.move(10, 20);
        QPoint centre;
        // The centre is read in the callback, while the form is open and already placed, before
        // the answer closes it.
        forms.Add({"dlgTest", mrCancel, {}, [&](TForm& F) { centre = F.geometry().center(); }});
        dialog.ShowModal();
        if (placed)
            EXPECT_EQ(dialog.pos(), QPoint(10, 20));
        else
            EXPECT_LE((centre - QPoint(400, 250)).manhattanLength(), 2);
    }
    Application()->MainForm = nullptr;
    Screen()->SetMonitorLayout({});
}

}  // namespace
}  // namespace platform::vcl
