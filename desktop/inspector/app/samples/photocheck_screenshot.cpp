// The photo checker's forms as a new user meets them, on a real X display (Xvfb): the
// program opens the sample deliverable with the wizard's defaults, the user answers いいえ
// to the proposed photo standard, and 適用基準（案）選択 opens. From it 確認 opens the
// standard three times (適用基準（案）確認), its 説明 the work-type guide, and 新規 the
// choice of the new standard's base and the new standard. Each form is grabbed from the screen into the PNG
// file's name with the form's suffix ("-select", "-edit1", ...) and judged: its client
// at least its least size, its largest size not below it, every control inside the
// client and its parent, the grids' first column, header and columns shown, the menus above the
// tool bar, a picture on each tool bar button, every caption whole; the edit form keeps
// its width from one opening to the next; the guide closes by a real click of its 閉じる
// (xdotool) and by a real Escape, the edit form staying open. Each finding is told; the exit code is 1 when
// there was one.
// Arguments: the deliverable folder and the PNG file. With VT_WINDOW_MANAGER naming a
// window manager, it is run on the display first.
#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/samples/real_input_testing.h"
#include "desktop/inspector/app/samples/screenshot_testing.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "platform/qt/fonts.h"
#include "platform/qt/x_display_testing.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/form_testing.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace {

namespace vcl = platform::vcl;

const char kProposedStandard[] = "使用するデジタル写真管理情報基準(案)を";

struct Run {
    std::string file;
    vcl::ScriptedModalForms* forms = nullptr;
    int faults = 0;
    int shot = 0;
    std::vector<int> editWidths;
};

// The form grabbed into the file with the suffix and judged.
void Judge(Run& R, vcl::TForm& Form, const std::string& Suffix, int MinWidth, int MinHeight) {
    Settle();
    const std::string file = WithSuffix(R.file, "-" + Suffix);
    if (!Shoot(Form, file.c_str())) ++R.faults;
    ++R.shot;
    std::printf("%s (%s) %d x %d, client %d x %d%s\n", platform::text::ToUtf8(Form.Caption()).c_str(),
                Form.Name().c_str(), Form.width(), Form.height(), Form.ClientWidth(), Form.ClientHeight(),
                OnScreen(Form) ? "" : " (off the screen)");
    R.faults += vcl::testing::FormFaults(Form, MinWidth, MinHeight) + (OnScreen(Form) ? 0 : 1);
}

// The tool bar button of the form with that caption.
QAction* ToolButton(vcl::TForm& Form, const char* Caption) {
    for (QToolBar* tools : Form.findChildren<QToolBar*>())
        for (QAction* action : tools->actions())
            if (action->text() == platform::qt::ToQString(Caption)) return action;
    return nullptr;
}

vcl::TButton* Button(vcl::TForm& Form, const char* Caption) {
    for (vcl::TButton* button : vcl::ChildrenOf<vcl::TButton>(&Form))
        if (button->Caption() == Caption) return button;
    return nullptr;
}

vcl::TForm* OpenForm(const char* Name) {
    for (vcl::TForm* form : vcl::Screen()->Forms())
        if (form->Name() == Name && form->isVisible()) return form;
    return nullptr;
}

// The two standard forms were laid out for scroll bars of 16 pixels: their least width
// grows by what the desktop's bar is wider.
int BarGrowth() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 16;
}

void JudgeEditForm(Run& R, vcl::TForm& Edit, int Opening) {
    Judge(R, Edit, "edit" + std::to_string(Opening), 527 + BarGrowth(), 427);
    R.editWidths.push_back(Edit.width());
    if (Opening != 1) return;
    vcl::TButton* explain = Button(Edit, "説明");
    if (!explain || !explain->isVisible()) return;
    explain->click();
    Settle();
    vcl::TForm* guide = OpenForm("frmChkKshEpn");
    if (!guide) {
        std::fprintf(stderr, "  the work-type guide did not open\n");
        ++R.faults;
        return;
    }
    Judge(R, *guide, "guide", 0, 0);
    // Closed by a real click of its 閉じる, then, opened again, by Escape: each time the
    // edit form stays open and 説明 works again.
    RealClick(Button(*guide, "閉じる"));
    const bool clicked = WithinTurning(3000, [] { return !OpenForm("frmChkKshEpn"); });
    const bool again = clicked && explain->isEnabled() && Edit.isVisible();
    if (again) explain->click();
    guide = again ? OpenForm("frmChkKshEpn") : nullptr;
    if (guide) {
        guide->BringToFront();
        WithinTurning(3000, [guide] { return QApplication::activeWindow() == guide; });
        RealKey("Escape");
    }
    const bool escaped = guide && WithinTurning(3000, [] { return !OpenForm("frmChkKshEpn"); });
    std::printf("work-type guide: closed by its %s %s, by Escape %s, the edit form %s\n",
                platform::text::ToUtf8("閉じる").c_str(), clicked ? "yes" : "no", escaped ? "yes" : "no",
                Edit.isVisible() ? "still open" : "closed");
    if (!clicked || !escaped || !Edit.isVisible() || !explain->isEnabled()) ++R.faults;
}

void JudgeSelectionForm(Run& R, vcl::TForm& Select) {
    Judge(R, Select, "select", 788 + BarGrowth(), 376);
    for (int opening = 1; opening <= 3; ++opening) {
        QAction* edit = ToolButton(Select, "確認");
        if (!edit || !edit->isEnabled()) {
            std::fprintf(stderr, "  確認 is not offered\n");
            ++R.faults;
            return;
        }
        R.forms->Add({"frmEditEntType", vcl::mrCancel, {},
                      [&R, opening](vcl::TForm& F) { JudgeEditForm(R, F, opening); }});
        edit->trigger();
        Settle();
    }
    // 新規, not from the chosen standard: the choice of the base, then the new standard
    // (a user's, editable), left with ｷｬﾝｾﾙ.
    if (QAction* add = ToolButton(Select, "新規")) {
        R.forms->Add({"frmMakeNewEnt", vcl::mrOk, {}, [&R](vcl::TForm& F) { Judge(R, F, "base", 0, 0); }});
        R.forms->Add({"frmEditEntType", vcl::mrCancel, {},
                      [&R](vcl::TForm& F) { Judge(R, F, "edit-new", 527 + BarGrowth(), 427); }});
        add->trigger();
        Settle();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: photocheck_screenshot DELIVERABLE OUTPUT.png\n");
        return 2;
    }
    FreshHome home;
    std::unique_ptr<platform::qt::testing::WindowManager> manager;
    if (!StartWindowManager(manager)) return 1;
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    QApplication::setFont(platform::qt::DefaultFormFont());
    vcl::Application()->SetTitle("アルヴェン");
    InstallFilePreview();
    // いいえ to the proposed standard and to making the new one from the chosen one.
    bool asked = false;
    platform::ui::SetMessageHandler([&asked](const platform::ui::Message& M) {
        const std::string from = "を元に作成しますか?";
        if (M.text.size() >= from.size() && M.text.compare(M.text.size() - from.size(), from.size(), from) == 0)
            return static_cast<int>(platform::ui::kResultNo);
        if (M.text.rfind(kProposedStandard, 0) != 0) return platform::ui::DefaultAnswer(M);
        asked = true;
        return static_cast<int>(platform::ui::kResultNo);
    });
    vcl::ScriptedModalForms forms;
    Run run;
    run.file = argv[2];
    run.forms = &forms;
    forms.Add({"frmSetupMedia2", vcl::mrOk, {}, [](vcl::TForm& F) {
                   auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                   while (wizard.ModalResult() == vcl::mrNone) wizard.bbtNext->click();
               }});
    forms.Add({"frmSelEntType", vcl::mrCancel, {}, [&run](vcl::TForm& F) { JudgeSelectionForm(run, F); }});
    auto owned = std::make_unique<TfrmMain>(platform::text::Utf8ToCp932(argv[1]));
    vcl::Application()->MainForm = owned.get();
    owned->Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
    owned->Show();
    Settle();
    owned->FormPaint();
    vcl::Application()->MainForm = nullptr;
    owned.reset();
    platform::ui::SetMessageHandler(nullptr);
    bool widthKept = run.editWidths.size() == 3;
    for (int width : run.editWidths) widthKept = widthKept && width == run.editWidths.front();
    std::printf("photo-standard question %s, %d forms shot, edit form widths", asked ? "asked" : "not asked", run.shot);
    for (int width : run.editWidths) std::printf(" %d", width);
    std::printf(" (%s), %d findings\n", widthKept ? "kept" : "not kept", run.faults);
    return asked && widthKept && run.shot == 7 && run.faults == 0 ? 0 : 1;
}
