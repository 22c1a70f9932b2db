// The program's windows on the sample deliverable on a real X display (Xvfb), grabbed
// from the screen: the program's own start-up, the wizard taken through its pages, then
// one of these views, each written to the PNG file:
//   main    a binder with documents selected; fails when the grabbed tree, contents
//           list or information grid is blank;
//   info    the construction's information grid in a window as large as the screen;
//           fails when a caption is not on one line or a row is lower than its texts;
//   csv     the CSV information dialog; fails when an edit is narrower than its value;
//   folder  the media merge's folder dialog on a deep folder with long names (made in
//           the temporary folder); fails when the path or the chosen folder's name is
//           not shown whole.
// Arguments: the deliverable folder, the PNG file to write and the view (main by default).
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "desktop/common/dialogs/select_folder_dialog.h"
#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/set_csv_info_form.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/text_fit.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// The window brought to the front and grabbed from the screen into the file; false when
// the file cannot be written.
bool Shoot(QWidget& Window, const char* File, QImage* Shot = nullptr) {
    Window.raise();
    Window.activateWindow();
    Settle();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(Window.winId()).toImage();
    if (Shot) *Shot = shot;
    if (shot.save(QString::fromLocal8Bit(File))) return true;
    std::fprintf(stderr, "cannot write %s\n", File);
    return false;
}

// A part of a window off the screen shows nothing.
bool OnScreen(const QWidget& Window) {
    return QGuiApplication::primaryScreen()->availableGeometry().contains(Window.frameGeometry());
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

// The rows of the grid whose caption does not stand on one line or whose texts, wrapped
// as the grid draws them, are higher than the row; each is told.
int CutInfoRows(TInfoGridView& Grid) {
    int cut = 0;
    std::vector<QModelIndex> pending;
    for (int r = 0; r < Grid.Model->rowCount(); ++r) pending.push_back(Grid.Model->index(r, 0));
    const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        for (int r = 0; r < Grid.Model->rowCount(index); ++r) pending.push_back(Grid.Model->index(r, 0, index));
        const TInfoGridRow& row = Grid.Rows()[static_cast<std::size_t>(index.data(Qt::UserRole).toInt())];
        const QFontMetrics metrics(row.IsCategory ? Grid.CategoryFont() : Grid.font());
        const int width = Grid.CaptionWidth(row.Depth, row.IsCategory);
        const QString caption = platform::qt::ToQString(row.Caption);
        const int inner = Grid.visualRect(index).height() - 2 * TInfoGridView::kCellMargin;
        bool whole = metrics.boundingRect(QRect(0, 0, width, 100000), flags, caption).height() <= inner;
        if (!row.IsCategory) {
            whole = whole && metrics.horizontalAdvance(caption) <= width;
            const QString value = platform::qt::ToQString(row.Value);
            whole = whole && metrics.boundingRect(QRect(0, 0, Grid.ValueWidth(), 100000), flags, value).height() <= inner;
        }
        if (!whole) {
            std::fprintf(stderr, "cut: %s\n", platform::text::ToUtf8(row.Caption).c_str());
            ++cut;
        }
    }
    return cut;
}

// A deep folder of long names below the temporary folder, as a merge destination is.
std::filesystem::path MakeDeepFolder() {
    const std::string own = "vettore-screenshot-" + std::to_string(QCoreApplication::applicationPid());
    const std::filesystem::path deep = std::filesystem::path(QDir::tempPath().toStdString()) / own /
                                       u8"結合した成果品" / u8"2026_12_30検査データ" /
                                       u8"架空川右岸護岸改修工事_電子成果品_第一回提出分";
    std::filesystem::create_directories(deep / u8"写真帳（着手前・施工中・完成）");
    std::filesystem::create_directories(deep.parent_path().parent_path() / u8"2026_12_30検査データ (2)");
    return deep;
}

int ShootFolderDialog(const char* File) {
    const std::filesystem::path deep = MakeDeepFolder();
    TSelectFolderDialog dialog(nullptr);
    TfrmSelectFolder& window = *dialog.Form();
    window.SetCaption("フォルダ選択");
    window.Path = platform::text::Utf8ToCp932(deep.string());
    window.Options = sfCanSelectReadOnly;
    window.Show();
    const bool written = Shoot(window, File);
    const QLineEdit& entry = *window.edtPath;
    const bool entryWhole = platform::qt::LineEditWidthFor(entry, entry.text()) <= entry.width();
    TFolderViewLT& tree = *window.fvlSelectFolder;
    bool nameWhole = false;
    if (tree.Selected()) {
        const QRect row = tree.visualItemRect(tree.Selected());
        nameWhole = tree.horizontalScrollBar()->value() == 0 &&
                    row.left() + tree.fontMetrics().horizontalAdvance(tree.Selected()->text(0)) <= tree.viewport()->width();
    }
    const bool onScreen = OnScreen(window);
    std::printf("folder dialog %d x %d%s: path %s, chosen name %s\n", window.width(), window.height(),
                onScreen ? "" : " (off the screen)", entryWhole ? "whole" : "cut", nameWhole ? "whole" : "cut");
    window.hide();
    std::filesystem::remove_all(deep.parent_path().parent_path().parent_path());
    return written && onScreen && entryWhole && nameWhole ? 0 : 1;
}

int ShootCsvDialog(TfrmMain& Form, const char* File) {
    TfrmSetCSVInfo dialog(&Form, kTargetErrorInfo);
    dialog.Show();
    const bool written = Shoot(dialog, File);
    int cut = 0;
    for (const platform::vcl::TEdit* edit : dialog.Edits)
        if (platform::qt::LineEditWidthFor(*edit, edit->text()) > edit->width()) {
            std::fprintf(stderr, "cut: %s\n", platform::text::ToUtf8(edit->Text()).c_str());
            ++cut;
        }
    const bool onScreen = OnScreen(dialog);
    std::printf("csv dialog %d x %d%s: %d values cut\n", dialog.width(), dialog.height(),
                onScreen ? "" : " (off the screen)", cut);
    dialog.hide();
    return written && onScreen && cut == 0 ? 0 : 1;
}

int ShootInfoGrid(TfrmMain& Form, const char* File) {
    // A virtual display has no window manager to maximise the window: it takes the screen.
    Form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    Form.BinderTree->FocusEntity(GetInspectData().ConstructionFolder.get());
    QImage shot;
    if (!Shoot(Form, File, &shot)) return 1;
    const int colours = Colours(shot, &Form, Form.grdKojiInfo);
    const int cut = CutInfoRows(*Form.grdKojiInfo);
    std::printf("info grid: colours %d, %d rows cut\n", colours, cut);
    return colours > 3 && cut == 0 ? 0 : 1;
}

int ShootMainWindow(TfrmMain& Form, const char* File) {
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
    Form.BinderTree->FocusEntity(chosen);
    QImage shot;
    if (!Shoot(Form, File, &shot)) return 1;
    const int tree = Colours(shot, &Form, Form.BinderTree->trlBinders);
    const int contents = Colours(shot, &Form, Form.DocumentContents->lsv);
    const int grid = Colours(shot, &Form, Form.DocumentContents->DocumentInfo->upperGrid);
    std::printf("colours: tree %d, contents %d, grid %d\n", tree, contents, grid);
    return tree > 3 && contents > 3 && grid > 3 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vettore_screenshot DELIVERABLE OUTPUT.png [main|info|csv|folder]\n");
        return 2;
    }
    const std::string view = argc > 3 ? argv[3] : "main";
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    QApplication::setFont(platform::qt::DefaultFormFont());
    if (view == "folder") return ShootFolderDialog(argv[2]);
    platform::vcl::Application()->SetTitle("アルヴェン");
    platform::ui::ScriptedMessages messages;
    platform::vcl::ScriptedModalForms forms;
    forms.Add({"frmSetupMedia2", platform::vcl::mrOk, {}, [](platform::vcl::TForm& F) {
                   auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                   wizard.chkDataCheck->SetChecked(true);
                   while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
               }});
    auto owned = std::make_unique<TfrmMain>(platform::text::Utf8ToCp932(argv[1]));
    TfrmMain& form = *owned;
    form.Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
    if (view != "default") form.resize(1100, 720);
    form.Show();
    Settle();
    form.FormPaint();
    const int result = view == "info" ? ShootInfoGrid(form, argv[2])
                       : view == "csv" ? ShootCsvDialog(form, argv[2])
                                       : ShootMainWindow(form, argv[2]);
    owned.reset();
    FreeInspectData();
    return result;
}
