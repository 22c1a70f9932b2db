// The work-type guide as a user meets it, on a real X display (Xvfb) under a window
// manager, every click and key a real one of the display (xdotool): the shipped standard
// opens in 適用基準（案）確認, modal over another window of the program, its relation
// check box reading whole. 説明 opens the guide, above the edit form and active, the
// other window still blocked; the guide closes by its 閉じる, by Escape, by Enter and by
// its close box (the window manager's close request), each time leaving the edit form
// open and modal with 説明 enabled again; closing the edit form by its 閉じる closes an
// open guide. Each check is printed with ok or FAILED; the exit code is 1 when one
// failed. The edit form and the guide are grabbed into the PNG file's name with "-edit"
// and "-guide".
// Arguments: the PNG file. VT_WINDOW_MANAGER names the window manager to run.
#include <xcb/xcb.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "desktop/inspector/app/samples/real_input_testing.h"
#include "desktop/inspector/app/samples/screenshot_testing.h"
#include "desktop/photocheck/ent_file_mgr.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type_edit_form.h"
#include "desktop/photocheck/ent_type_list.h"
#include "desktop/photocheck/work_type_guide_form.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/x_display_testing.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace {

namespace vcl = platform::vcl;
namespace xt = platform::qt::testing;

int failed = 0;

// What: CP932, as the literals are.
void Check(bool Holds, const std::string& What) {
    std::printf("%s: %s\n", Holds ? "ok" : "FAILED", platform::text::ToUtf8(What).c_str());
    std::fflush(stdout);
    if (!Holds) ++failed;
}

// Sends the window manager the close request of the window's close box.
void CloseByFrame(QWidget* Window) {
    const xt::XServer server;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(Window->winId());
    event.type = xt::Atom(server.Connection(), "_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // from a pager: the user's own request
    xcb_send_event(server.Connection(), 0, server.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xt::Sync(server.Connection());
    SettleFor(200);
}

bool Active(const QWidget* Window) {
    return QApplication::activeWindow() == Window;
}

class Driver {
public:
    Driver(QPushButton& Other, int& OtherClicks, const std::string& File)
        : other_(Other), otherClicks_(OtherClicks), file_(File) {}

    // Runs inside the edit form's modal loop, and ends it.
    void Run() {
        auto* edit = dynamic_cast<TfrmEditEntType*>(QApplication::activeModalWidget());
        if (!WithinTurning(5000, [&] {
                edit = dynamic_cast<TfrmEditEntType*>(QApplication::activeModalWidget());
                return edit && edit->isVisible() && Active(edit);
            })) {
            Check(false, "適用基準（案）確認 opens modal and active");
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        const std::string master = edit->Editor.MasterName();
        Check(!master.empty() && edit->chkKsh->Caption() == master + "の記入目安に従って、工種・種別・細別の入力状態のチェックを行う" &&
                  edit->chkKsh->sizeHint().width() <= edit->chkKsh->width(),
              "the relation check box reads \"" + edit->chkKsh->Caption() + "\", whole");
        if (!Shoot(*edit, WithSuffix(file_, "-edit").c_str())) ++failed;

        struct Way {
            const char* name;
            std::function<void(TfrmChkKshEpn&)> close;
        };
        const Way ways[] = {
            {"its 閉じる clicked", [](TfrmChkKshEpn& G) { RealClick(G.btnClose); }},
            {"Escape", [](TfrmChkKshEpn&) { RealKey("Escape"); }},
            {"Enter", [](TfrmChkKshEpn&) { RealKey("Return"); }},
            {"its close box", [](TfrmChkKshEpn& G) { CloseByFrame(&G); }},
        };
        bool first = true;
        for (const Way& way : ways) {
            TfrmChkKshEpn* guide = OpenGuide(*edit, way.name);
            if (!guide) continue;
            if (first) {
                first = false;
                if (!Shoot(*guide, WithSuffix(file_, "-guide").c_str())) ++failed;
                // The edit form stays modal to every other window.
                RealClick(&other_);
                Check(otherClicks_ == 0 && KshGuideForm() == guide && edit->isVisible(),
                      "with the guide open, a click on another window of the program does nothing");
                RealClick(guide->btnClose->parentWidget(), guide->grdKsh->geometry().center());
                Check(Active(guide), "the guide stays active when its table is clicked");
            }
            way.close(*guide);
            Check(WithinTurning(3000, [] { return KshGuideForm() == nullptr; }), "the guide closes by " + std::string(way.name));
            Check(edit->isVisible() && QApplication::activeModalWidget() == edit,
                  std::string(way.name) + ": 適用基準（案）確認 stays open and modal");
            Check(edit->btnExplain->isEnabled(), std::string(way.name) + ": 説明 is enabled again");
        }
        // Closing the edit form closes the guide with it.
        if (OpenGuide(*edit, "closing the edit form")) RealClick(edit->btnClose);
    }

private:
    // 説明 clicked: the guide above the edit form and active, 説明 disabled.
    TfrmChkKshEpn* OpenGuide(TfrmEditEntType& Edit, const std::string& Before) {
        RealClick(Edit.btnExplain);
        TfrmChkKshEpn* guide = nullptr;
        const bool open = WithinTurning(5000, [&] {
            guide = KshGuideForm();
            return guide && guide->isVisible() && Active(guide);
        });
        Check(open && !Edit.btnExplain->isEnabled(), "before " + Before + ": 説明 opens the guide, active, 説明 disabled");
        return open ? guide : nullptr;
    }

    QPushButton& other_;
    int& otherClicks_;
    std::string file_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: work_type_guide_window OUTPUT.png\n");
        return 2;
    }
    FreshHome home;
    std::unique_ptr<xt::WindowManager> manager;
    if (!StartWindowManager(manager)) return 1;
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    QApplication::setFont(platform::qt::DefaultFormFont());

    // The shipped standard information and list, as the checker prepares them.
    TEntFileMgr files;
    files.Prepare();
    EntInfo().LoadFromLines(*files.EntInfoTree->GetStrings());
    TEntTypeList list;
    list.LoadFromText(files.EnTypTree->GetStrings()->GetText());
    if (list.GetCount() == 0) {
        std::fprintf(stderr, "no shipped standard\n");
        return 1;
    }

    // Another window of the program, which the modal edit form blocks.
    vcl::TForm main;
    main.SetCaption("アルヴェン");
    main.setGeometry(20, 40, 300, 200);
    QPushButton other(platform::qt::ToQString("ほかの画面"), &main);
    other.setGeometry(20, 20, 160, 40);
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
    main.Show();
    SettleFor(300);

    Driver driver(other, otherClicks, argv[1]);
    QTimer::singleShot(0, [&driver] { driver.Run(); });
    TEntType standard;
    standard.Assign(list.Items(0));
    const bool changed = EditEntType(standard);
    Check(!changed && KshGuideForm() == nullptr, "closing 適用基準（案）確認 closes the open guide");
    files.Remove();
    return failed == 0 ? 0 : 1;
}
