// The program's windows as a user opens them, on a real X display (Xvfb) under a window
// manager (or none): the program block of the real program runs on the sample, the
// wizard is taken through its pages, and then every click is a real one of the display's
// pointer (xdotool), as the window manager sees a user's:
//   - a document opened by a double click in 目次, a second one by 選 択, the first one
//     again by 選 択: each time its inspection window is above the main window in the
//     window manager's stacking order and it is the active window;
//   - the dialogs of the main window (XML確認, 成果品フォルダ構成, バージョン情報,
//     CORINSバージョン設定, バインダ情報ファイル取り込み, 総括表印刷, the questions of 終 了
//     with documents 検査済 and with one 指摘あり) and the assistant: each above the main window and active, a modal one kept above it by
//     the window manager (it belongs to the main window) when the main window is clicked;
//   - with three inspection windows, 並べて表示 asks which window to place beside in a
//     dialog above the window it was asked from; the two windows then lie side by side
//     with their frames, title bars included, inside the screen's work area (which a
//     panel at the top of the screen makes smaller than the screen); 他の書類検査画面を
//     表示 brings the chosen window to the front.
// Each check is printed with ok or FAILED; the exit code is 1 when one failed. The screen
// at the end is written to the PNG file.
// Arguments: the deliverable folder, the window manager's program (or "none") and the
// PNG file.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/app/assistant_form.h"
#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/inspect_document_view.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/main_commands.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/app/vettore_program.h"
#include "desktop/inspector/app/samples/real_input_testing.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/x_display_testing.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace xt = platform::qt::testing;
namespace vcl = platform::vcl;

constexpr int kPanelHeight = 32;

int failures = 0;
bool managed = false;  // a window manager runs
std::unique_ptr<xt::XServer> server;
std::unique_ptr<platform::ui::ScriptedMessages> messages;
std::unique_ptr<vcl::ScriptedModalForms> forms;

// What: CP932, as the literals are.
void Check(bool Ok, const std::string& What) {
    std::printf("%s: %s\n", Ok ? "ok" : "FAILED", platform::text::ToUtf8(What).c_str());
    std::fflush(stdout);
    if (!Ok) ++failures;
}

void Settle(int Milliseconds = 300) {
    SettleFor(Milliseconds);
}

// A real click of the pointer; a failure to start the pointer's program is a finding.
void Click(QWidget* Widget, QPoint At = {-1, -1}, int Count = 1) {
    Check(RealClick(Widget, At, Count), "start " VT_XDOTOOL);
}

QWidget* ButtonOf(const TMainCommands& Commands, QAction* Action) {
    return Commands.ButtonOf(Action);
}

// The menu item chosen with the pointer: its menu opened from the menu bar first.
void ClickMenuItem(QMenuBar* Bar, QAction* Item) {
    for (QAction* top : Bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu || !menu->actions().contains(Item)) continue;
        Click(Bar, Bar->actionGeometry(top).center());
        if (!WithinTurning(3000, [&] { return menu->isVisible(); })) {
            Check(false, "menu " + platform::qt::FromQString(top->text()) + " opens");
            return;
        }
        Settle(100);
        Click(menu, menu->actionGeometry(Item).center());
        return;
    }
    Check(false, "menu item " + platform::qt::FromQString(Item->text()) + " found");
}

std::string Name(const QWidget* Window) {
    return platform::qt::FromQString(Window->windowTitle());
}

int StackIndex(const std::vector<uint32_t>& Stack, const QWidget* Window) {
    const auto found = std::find(Stack.begin(), Stack.end(), static_cast<uint32_t>(Window->winId()));
    return found == Stack.end() ? -1 : static_cast<int>(found - Stack.begin());
}

bool Above(const QWidget* Upper, const QWidget* Lower) {
    const std::vector<uint32_t> stack = server->Stacking();
    const int upper = StackIndex(stack, Upper), lower = StackIndex(stack, Lower);
    return upper >= 0 && lower >= 0 && upper > lower;
}

bool Active(const QWidget* Window) {
    return server->Active() == Window->winId() && QApplication::activeWindow() == Window;
}

// The window is above the other one and is the active window, the window manager
// having had its time.
void ExpectFront(const QWidget* Window, const QWidget* Below, const std::string& What) {
    const bool front = WithinTurning(5000, [&] { return Above(Window, Below) && Active(Window); });
    std::string detail;
    if (!front) {
        detail = " (stacking";
        for (uint32_t w : server->Stacking()) detail += " " + std::to_string(w);
        detail += "; active " + std::to_string(server->Active()) + "; window " + std::to_string(Window->winId()) +
                  ", below it " + std::to_string(Below->winId()) + ")";
    }
    Check(front, What + ": \"" + Name(Window) + "\" above \"" + Name(Below) + "\" and active" + detail);
}

// Runs the check on the next modal window once it is up (from inside its loop), which
// the check then ends; the trigger opens it. Fails when none opens.
void OnModal(const std::string& What, const std::function<void()>& Trigger, const std::function<void(QWidget*)>& Handle) {
    bool handled = false;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || handled) return;
        poll.stop();
        handled = true;
        Handle(modal);
    });
    poll.start();
    Trigger();
    if (!WithinTurning(8000, [&] { return handled && !QApplication::activeModalWidget(); })) {
        Check(false, What + ": a modal window opens and closes");
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
    poll.stop();
    Settle();
}

// The modal window opened over its owner: above it and active, said to belong to it, and
// still above it when the owner is clicked; then closed.
void ExpectModalOver(QWidget* Modal, QWidget* Owner, QWidget* ClickOn, QPoint At, const std::string& What) {
    ExpectFront(Modal, Owner, What);
    const std::vector<uint32_t> transient = server->Property32(Modal->winId(), "WM_TRANSIENT_FOR");
    Check(transient.size() == 1 && transient[0] == Owner->winId(),
          What + ": belongs to \"" + Name(Owner) + "\" (WM_TRANSIENT_FOR)");
    if (managed) {
        Click(ClickOn, At);
        Check(WithinTurning(1000, [&] { return Above(Modal, Owner); }) && Above(Modal, Owner),
              What + ": stays above its owner when that is clicked");
    }
}

// An empty spot of the main window's tool bar, right of its buttons.
QPoint SpareSpot(QWidget* Bar) {
    return {Bar->width() - 12, Bar->height() / 2};
}

// The main window brought up by a click, as a user brings it up to pick the next
// document. Without a window manager nothing raises a clicked window: the test raises it.
void RaiseMain(TfrmMain& Main) {
    Click(Main.Commands()->ToolBar, SpareSpot(Main.Commands()->ToolBar));
    if (!managed) Main.raise();
    WithinTurning(3000, [&] { return Active(&Main); });
}

TCustomBinder* Binder(TfrmMain& Main, const std::string& Name) {
    for (const auto& binder : Main.Deliverable().BinderController->Binders.Items)
        if (binder->GetName() == Name && binder->GetDocumentCount() > 0) return binder.get();
    return nullptr;
}

// The binder's documents listed in 目次 and its first row clicked (Count 2: a double
// click).
bool ClickFirstDocument(TfrmMain& Main, const std::string& BinderName, int Count) {
    TCustomBinder* binder = Binder(Main, BinderName);
    if (!binder) {
        Check(false, "a binder " + BinderName + " with documents");
        return false;
    }
    Main.BinderTree->FocusEntity(binder);
    Settle(200);
    QTreeView& list = *Main.DocumentContents->lsv;
    if (list.model()->rowCount() == 0) {
        Check(false, "目次 lists " + BinderName);
        return false;
    }
    Click(list.viewport(), list.visualRect(list.model()->index(0, 0)).center(), Count);
    return true;
}

xt::XServer::Rect FrameOf(const QWidget* Window);
xt::XServer::Rect WorkArea();
bool Inside(const xt::XServer::Rect& Inner, const xt::XServer::Rect& Outer);
std::string Text(const xt::XServer::Rect& R);

TfrmInspectDocumentView* WindowOf(TPovDocument* Document) {
    return GetInspectViewController().FindWindow(Document);
}

TPovDocument* FirstDocumentOf(TfrmMain& Main, const std::string& BinderName) {
    TCustomBinder* binder = Binder(Main, BinderName);
    return binder ? binder->GetDocument(0) : nullptr;
}

TfrmInspectDocumentView* Opened(TfrmMain& Main, const std::string& BinderName, const std::string& What) {
    TPovDocument* document = FirstDocumentOf(Main, BinderName);
    TfrmInspectDocumentView* window = nullptr;
    WithinTurning(5000, [&] { return (window = document ? WindowOf(document) : nullptr) && window->isVisible(); });
    Check(window != nullptr, What + ": the document's window opens");
    if (window) {
        const bool inside = WithinTurning(2000, [&] { return Inside(FrameOf(window), WorkArea()); });
        Check(inside, What + ": the window's frame " + Text(FrameOf(window)) + " lies in the work area " + Text(WorkArea()));
    }
    return window;
}

// The window's frame (the window manager's decoration included) in root coordinates.
xt::XServer::Rect FrameOf(const QWidget* Window) {
    xt::XServer::Rect r = server->Geometry(Window->winId());
    const std::vector<uint32_t> extents = server->Property32(Window->winId(), "_NET_FRAME_EXTENTS");
    if (extents.size() == 4) {
        r.x -= static_cast<int>(extents[0]);
        r.width += static_cast<int>(extents[0] + extents[1]);
        r.y -= static_cast<int>(extents[2]);
        r.height += static_cast<int>(extents[2] + extents[3]);
    }
    return r;
}

std::string Text(const xt::XServer::Rect& R) {
    return std::to_string(R.x) + "," + std::to_string(R.y) + " " + std::to_string(R.width) + "x" +
           std::to_string(R.height);
}

// The screen's work area as the window manager publishes it, else the whole screen.
xt::XServer::Rect WorkArea() {
    const std::vector<uint32_t> area = server->Property32(server->Root(), "_NET_WORKAREA");
    if (area.size() >= 4)
        return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {screen.x(), screen.y(), screen.width(), screen.height()};
}

bool Inside(const xt::XServer::Rect& Inner, const xt::XServer::Rect& Outer) {
    return Inner.x >= Outer.x && Inner.y >= Outer.y && Inner.x + Inner.width <= Outer.x + Outer.width &&
           Inner.y + Inner.height <= Outer.y + Outer.height;
}

// The two windows side by side: each frame inside the work area and at its top, one on
// its left half and one on its right half.
void ExpectSideBySide(const QWidget* A, const QWidget* B) {
    const xt::XServer::Rect work = WorkArea();
    auto placed = [&] {
        const xt::XServer::Rect a = FrameOf(A), b = FrameOf(B);
        const xt::XServer::Rect& left = a.x <= b.x ? a : b;
        const xt::XServer::Rect& right = a.x <= b.x ? b : a;
        return Inside(a, work) && Inside(b, work) && a.y == work.y && b.y == work.y && left.x == work.x &&
               right.x >= left.x + left.width && right.x + right.width >= work.x + work.width - 1;
    };
    const bool ok = WithinTurning(3000, placed);
    Check(ok, "並べて表示: the frames " + Text(FrameOf(A)) + " and " + Text(FrameOf(B)) + " lie side by side in the work area " +
                  Text(work));
}

// A panel along the top of the screen, as a desktop's has: the window manager leaves
// it out of the work area.
void ShowPanel() {
    xcb_connection_t* c = server->Connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t panel = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, screen->root, 0, 0, screen->width_in_pixels, kPanelHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    // Where it was made, not where a window manager would place a window.
    uint32_t hints[18] = {1 | 2};  // USPosition | USSize
    hints[3] = screen->width_in_pixels;
    hints[4] = kPanelHeight;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    const xcb_atom_t dock = xt::Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, xt::Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dock);
    const uint32_t strut[12] = {0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, screen->width_in_pixels - 1u, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, xt::Atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, xt::Atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(c, panel);
    xt::Sync(c);
}

// The work area without the panel, once the window manager has said so.
bool PanelLeftOut() {
    return xt::Eventually([] {
        const std::vector<uint32_t> area = server->Property32(server->Root(), "_NET_WORKAREA");
        return area.size() >= 4 && area[1] == kPanelHeight;
    });
}

void DocumentWindows(TfrmMain& Main) {
    RaiseMain(Main);
    Check(Active(&Main), "the main window is active after a click on it");
    ClickFirstDocument(Main, "協議", 2);
    TfrmInspectDocumentView* meeting = Opened(Main, "協議", "double click");
    if (meeting) ExpectFront(meeting, &Main, "a double click in 目次");

    RaiseMain(Main);
    QWidget* select = ButtonOf(*Main.Commands(), Main.Commands()->Action("tbnSelect"));
    if (ClickFirstDocument(Main, "確認", 1)) Click(select);
    TfrmInspectDocumentView* check = Opened(Main, "確認", "選 択");
    if (check) ExpectFront(check, &Main, "選 択 on a second document");

    RaiseMain(Main);
    if (ClickFirstDocument(Main, "協議", 1)) Click(select);
    Check(GetInspectViewController().Count() == 2, "選 択 on an open document opens no second window");
    if (meeting) ExpectFront(meeting, &Main, "選 択 on the document already open");
}

void MainDialogs(TfrmMain& Main) {
    TMainCommands& commands = *Main.Commands();
    TPovDocument* flagged = FirstDocumentOf(Main, "協議");
    struct Dialog {
        const char* what;
        std::function<void()> open;
    };
    const std::vector<Dialog> dialogs = {
        {"XML確認", [&] { Click(ButtonOf(commands, commands.Action("tlbXML"))); }},
        {"成果品フォルダ構成", [&] { ClickMenuItem(commands.MenuBar, commands.Action("mniDiskImage")); }},
        {"バージョン情報", [&] { ClickMenuItem(commands.MenuBar, commands.Action("mniVersionInfo")); }},
        {"CORINSバージョン設定", [&] { ClickMenuItem(commands.MenuBar, commands.Action("mniSetDataCheck")); }},
        {"バインダ情報ファイル取り込み", [&] { ClickMenuItem(commands.MenuBar, commands.Action("XML1")); }},
        {"総括表印刷's print dialog", [&] { ClickMenuItem(commands.MenuBar, commands.Action("mniPrint")); }},
        {"終 了's question", [&] { Click(ButtonOf(commands, commands.Action("tbnClose"))); }},
        {"終 了's choice for 指摘あり", [&] {
             if (flagged) flagged->SetInspectState(kStateFlagged);
             Click(ButtonOf(commands, commands.Action("tbnClose")));
         }},
    };
    for (const Dialog& dialog : dialogs) {
        RaiseMain(Main);
        OnModal(dialog.what, dialog.open, [&](QWidget* Modal) {
            ExpectModalOver(Modal, &Main, commands.ToolBar, SpareSpot(commands.ToolBar), dialog.what);
            Modal->close();
        });
    }
    Check(Main.isVisible(), "the main window stays after 終 了's questions were refused");
    if (flagged) flagged->SetInspectState(kStateInspected);

    RaiseMain(Main);
    Click(ButtonOf(commands, commands.Action("tlbShowAssistant")));
    QWidget* assistant = nullptr;
    WithinTurning(3000, [&] { return (assistant = GetAssistantWindow()) && assistant->isVisible(); });
    Check(assistant != nullptr, "ｱｼｽﾀﾝﾄ opens the assistant");
    if (assistant) {
        ExpectFront(assistant, &Main, "ｱｼｽﾀﾝﾄ");
        const std::vector<uint32_t> owner = server->Property32(assistant->winId(), "WM_TRANSIENT_FOR");
        Check(owner.size() == 1 && owner[0] == Main.winId(), "ｱｼｽﾀﾝﾄ: belongs to the main window (WM_TRANSIENT_FOR)");
    }
    CloseAssistant();
    Settle();
}

void Arranging(TfrmMain& Main) {
    RaiseMain(Main);
    ClickFirstDocument(Main, "施工計画書", 2);
    TfrmInspectDocumentView* plan = Opened(Main, "施工計画書", "a third document");
    if (!plan) return;
    ExpectFront(plan, &Main, "a double click on a third document");
    TfrmInspectDocumentView* partner = nullptr;
    OnModal(
        "並べて表示's choice", [&] { Click(plan->tlbArrange); },
        [&](QWidget* Modal) {
            ExpectModalOver(Modal, plan, plan->tlbArrange, {-1, -1}, "並べて表示's choice");
            auto* select = dynamic_cast<TfrmSelectForm*>(Modal);
            Check(select != nullptr, "並べて表示 asks in 書類検査画面選択");
            if (!select) {
                Modal->close();
                return;
            }
            partner = select->Selected();
            Click(select->btnOk);
        });
    if (!partner) return;
    ExpectSideBySide(plan, partner);
    ExpectFront(plan, &Main, "並べて表示 brings its window to the front");

    TfrmInspectDocumentView* chosen = nullptr;
    OnModal(
        "他の書類検査画面を表示's choice", [&] { ClickMenuItem(qobject_cast<QMenuBar*>(plan->MenuBar()), plan->mniShowOther); },
        [&](QWidget* Modal) {
            ExpectFront(Modal, plan, "他の書類検査画面を表示's choice");
            auto* select = dynamic_cast<TfrmSelectForm*>(Modal);
            if (!select) {
                Modal->close();
                return;
            }
            select->lbxForms->setCurrentRow(select->lbxForms->count() - 1);
            chosen = select->Selected();
            Click(select->btnOk);
        });
    if (chosen) ExpectFront(chosen, plan, "他の書類検査画面を表示");
}

void Scenario(TfrmMain& Main, const std::string& Shot) {
    // The opening's questions were answered by the script; from here on every window is
    // the real one.
    forms.reset();
    messages.reset();
    DocumentWindows(Main);
    MainDialogs(Main);
    Arranging(Main);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(Shot.c_str()));
    // The states go back, so that closing asks nothing.
    const std::vector<TPovDocument*> marked = Main.Deliverable().StateDocuments.Items;
    for (TPovDocument* document : marked) document->SetInspectState(kStateNotInspected);
    Main.Close();
}

bool OpeningEnded() {
    for (const platform::ui::Message& shown : messages->Shown())
        if (shown.text.find("チェックした結果") != std::string::npos) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vettore_windows DELIVERABLE WINDOW-MANAGER|none OUTPUT.png\n");
        return 2;
    }
    const std::string manager = argv[2], shot = argv[3];
    // A window that never comes ends the run here, before the test's own limit.
    alarm(200);
    // A first start: no window sizes or panes stored.
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path config = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                         ("vettore-windows-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    server = std::make_unique<xt::XServer>();
    if (!server->Ok()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    std::unique_ptr<xt::WindowManager> wm;
    if (manager != "none") {
        // The panel first: a window manager takes the windows it finds as it starts.
        ShowPanel();
        wm = std::make_unique<xt::WindowManager>(manager.find("openbox") != std::string::npos
                                                     ? std::vector<std::string>{manager, "--sm-disable"}
                                                     : std::vector<std::string>{manager});
        managed = wm->Running();
        if (!managed || !PanelLeftOut()) {
            std::fprintf(stderr, "%s did not take the display\n", manager.c_str());
            return 2;
        }
    }
    const int result = RunVettore(2, argv, [&shot](TfrmMain& Main) {
        messages = std::make_unique<platform::ui::ScriptedMessages>();
        forms = std::make_unique<vcl::ScriptedModalForms>();
        forms->Add({"frmSetupMedia2", vcl::mrOk, {}, [](vcl::TForm& F) {
                        auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                        wizard.chkDataCheck->SetChecked(true);
                        while (wizard.ModalResult() == vcl::mrNone) wizard.bbtNext->click();
                    }});
        auto* poll = new QTimer(&Main);
        QObject::connect(poll, &QTimer::timeout, &Main, [poll, &Main, shot] {
            if (!OpeningEnded() || !Main.isEnabled()) return;
            poll->stop();
            Scenario(Main, shot);
        });
        poll->start(50);
    });
    wm.reset();
    server.reset();
    std::filesystem::remove_all(config);
    std::printf("%d checks failed\n", failures);
    return failures > 0 ? 1 : result;
}
