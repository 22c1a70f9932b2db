// The main window on the sample deliverable on a real X display (Xvfb), grabbed from the
// screen: the program's own start-up, the wizard taken through its pages, a binder with
// documents selected. Arguments: the deliverable folder and the PNG file to write. Fails
// when the grabbed tree, contents list or information grid is blank.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/fonts.h"
#include "platform/ui/message_sink.h"

namespace {

void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// The number of distinct colours in the widget's part of the grab: a filled view shows
// text and lines, a blank one one or two colours.
int Colours(const QImage& Shot, const QWidget* Window, const QWidget* Part) {
    const QRect area(Part->mapTo(Window, QPoint(0, 0)), Part->size());
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom() && y < Shot.height(); y += 2)
        for (int x = area.left(); x <= area.right() && x < Shot.width(); x += 2) colours.insert(Shot.pixel(x, y));
    return static_cast<int>(colours.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vettore_screenshot DELIVERABLE OUTPUT.png\n");
        return 2;
    }
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    platform::vcl::Application()->SetTitle("アルヴェン");
    platform::ui::ScriptedMessages messages;
    platform::vcl::ScriptedModalForms forms;
    forms.Add({"frmSetupMedia2", platform::vcl::mrOk, {}, [](platform::vcl::TForm& F) {
                   auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                   wizard.chkDataCheck->SetChecked(true);
                   while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
               }});
    auto owned = std::make_unique<TfrmMain>(argv[1]);
    TfrmMain& form = *owned;
    form.Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
    form.resize(1100, 720);
    form.Show();
    Settle();
    form.FormPaint();
    TCustomBinder* chosen = nullptr;
    for (const auto& binder : GetInspectData().BinderController->Binders.Items)
        if (binder->GetDocumentCount() > 0 && (binder->GetKind() & 0x7F) != 10) {
            chosen = binder.get();
            break;
        }
    if (!chosen) {
        std::fprintf(stderr, "no binder with documents\n");
        return 1;
    }
    form.BinderTree->FocusEntity(chosen);
    form.raise();
    form.activateWindow();
    Settle();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(form.winId()).toImage();
    if (!shot.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    const int tree = Colours(shot, &form, form.BinderTree->trlBinders);
    const int contents = Colours(shot, &form, form.DocumentContents->lsv);
    const int grid = Colours(shot, &form, form.DocumentContents->DocumentInfo->upperGrid);
    std::printf("colours: tree %d, contents %d, grid %d\n", tree, contents, grid);
    owned.reset();
    FreeInspectData();
    return tree > 3 && contents > 3 && grid > 3 ? 0 : 1;
}
