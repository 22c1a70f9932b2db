// The program's windows on the sample deliverable on a real X display (Xvfb), grabbed
// from the screen: the program's own start-up, the wizard taken through its pages, then
// one of these views, each written to the PNG file:
//   main    a binder with documents selected; fails when the grabbed tree, contents
//           list or information grid is blank;
//   info    the construction's information grid in a window as large as the screen;
//           fails when a caption is not on one line or a row is lower than its texts;
//   csv     the CSV information dialog; fails when an edit is narrower than its value;
//   csv-long the dialog as the CSV output opens it, with a 工事名称 of 40 and of 100
//           characters (into the file's name with "-40" and "-100"); fails when a control
//           lies outside its parent, the dialog outside the screen's work area, or a value
//           is cut while the dialog could still grow;
//   empty   a binder without documents; fails when 目次's note is not on its rows, below
//           the column header;
//   folder  the media merge's folder dialog on a deep folder with long names (made in
//           the temporary folder); fails when the path or the chosen folder's name is
//           not shown whole.
//   default the main window at the size of a first start, the meeting binder selected
//           and its document marked 指摘あり; fails when a binder name, a column caption
//           of the tree or the state "指摘あり" is cut, or a name or value of the
//           information pane (up to the fitted length) is not on one line;
//   document the first document's inspection window as it opens; fails when its frame
//           is not over the main window's panes or its preview is small;
//   print   the print dialog; fails when it is not centred on the main window;
//   close   the close dialog "確認"; fails when it is not centred on the screen;
//   xml     "XML確認" on the index; fails when the page is not the file's own text;
//   assistant the assistant opened with a field selected; fails when its page is blank.
//   panels  in a window of 1240 x 780, the 検索 panel with a binder selected and a text
//           typed, then the 検査履歴, as each first opens in the bottom pane (the history
//           into the file's name with "-history"); fails when a control of either lies
//           below its least size or the panel does not stand whole on its page;
//   panels-wide the same in a window of 1600 x 1000;
//   fitting a first start whose first document is a drawing, then the meeting; fails when
//           a name or a value of the meeting's information (up to the fitted length) is
//           not on one line; then a drawing without files in original-file mode (into the
//           file's name with "-nofiles"); fails when its information is not above or the
//           request for a file not below.
//   forms   a first start: the main window (its menus above its tool bar, a picture on
//           each button), the hint of a management folder (the binder's picture in the
//           gap of its sentence), 成果品フォルダ構成 (a picture on every node) and the
//           version box (the editions' column 269 less the scroll bar), each into the
//           file's name with "-main", "-hint", "-disk" and "-version"; fails when one is
//           cut, below its least size or without those pictures.
// Arguments: the deliverable folder, the PNG file to write and the view (main by default).
// The views that start as a first start do so on a home folder of their own. With
// VT_WINDOW_MANAGER naming a window manager, it is run on the display first.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QThread>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desktop/common/dialogs/select_folder_dialog.h"
#include "desktop/inspector/app/assistant_form.h"
#include "desktop/inspector/app/close_message_form.h"
#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/file_views.h"
#include "desktop/inspector/app/help_thread.h"
#include "desktop/inspector/app/inspect_document_view.h"
#include "desktop/inspector/app/inspect_view_controller.h"
#include "desktop/inspector/app/xml_preview.h"
#include "desktop/inspector/app/binder_tree.h"
#include "desktop/inspector/app/contents_list.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/info_grid.h"
#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/main_commands.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/samples/layout_checks.h"
#include "desktop/inspector/app/samples/screenshot_testing.h"
#include "desktop/inspector/app/set_csv_info_form.h"
#include "desktop/inspector/app/search_pov_file.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/common/controls/mov_combo.h"
#include "desktop/inspector/model/documents.h"
#include "platform/qt/x_display_testing.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/app/ins_books_form.h"
#include "desktop/inspector/app/title_form.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/text_fit.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/form_testing.h"
#include "platform/vcl/print_dialog.h"

namespace {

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
    TfrmSetCSVInfo dialog(&Form, kTargetErrorInfo, Form.Deliverable().ConstructionFolder.get());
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

// The construction's name of that many characters, made of a real one repeated.
std::string ConstructionNameOf(int Characters) {
    const std::u32string unit = U"架空川右岸護岸改修工事";
    std::u32string name;
    while (static_cast<int>(name.size()) < Characters) name += unit;
    name.resize(static_cast<std::size_t>(Characters));
    return platform::qt::FromQString(QString::fromStdU32String(name));
}

// The information dialog as the CSV output opens it, with a 工事名称 of 40 and of 100
// characters, each into the file's name with "-40" and "-100".
int ShootLongCsvDialog(TfrmMain& Form, platform::vcl::ScriptedModalForms& Forms, const char* File) {
    int faults = 0;
    TConstructionFolder* construction = Form.Deliverable().ConstructionFolder.get();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    for (int characters : {40, 100}) {
        construction->ConstructionInfo->SetFieldValue("工事名称", ConstructionNameOf(characters));
        bool shown = false;
        Forms.Add({"frmSetCSVInfo", platform::vcl::mrCancel, {}, [&](platform::vcl::TForm& F) {
                       shown = true;
                       Settle();
                       auto& dialog = static_cast<TfrmSetCSVInfo&>(F);
                       if (!Shoot(F, WithSuffix(File, "-" + std::to_string(characters)).c_str())) ++faults;
                       // A value wider than the dialog can be on the screen scrolls in its
                       // edit; every other shows whole. The dialog's widest is the work
                       // area less 40 on each side, room for its frame.
                       const bool widest = F.width() >= work.width() - 2 * 40;
                       int cut = 0;
                       for (const platform::vcl::TEdit* edit : dialog.Edits)
                           if (platform::qt::LineEditWidthFor(*edit, edit->text()) > edit->width() && !widest) ++cut;
                       const bool onScreen = OnScreen(F);
                       std::printf("csv dialog with %d characters at %d,%d %d x %d, name's edit %d%s: %d values cut\n",
                                   characters, F.x(), F.y(), F.width(), F.height(), dialog.Edits[1]->width(),
                                   onScreen ? "" : " (off the screen)", cut);
                       faults += cut + (onScreen ? 0 : 1) + platform::vcl::testing::FormFaults(F, 489, 312);
                   }});
        platform::vcl::TStringList information;
        ShowCsvInformationDialog(construction, information, kTargetErrorInfo);
        if (!shown) {
            std::fprintf(stderr, "the information dialog did not open\n");
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}

TCustomBinder* SelectDocumentBinder(TfrmMain& Form);

// A binder without documents (the sample has none: one of the meeting folder's, emptied):
// 目次 says so on its rows, below the column header.
int ShootEmptyBinder(TfrmMain& Form, const char* File) {
    TCustomBinder* model = SelectDocumentBinder(Form);
    if (!model) return 1;
    Settle();
    TDocumentXMLBinder empty;
    empty.Folder = model->Folder;
    empty.SetKind(model->GetKind());
    empty.Name = model->Name;
    TfrmDocumentContents& contents = *Form.DocumentContents;
    contents.ShowBinder(nullptr, &empty);
    Settle();
    const bool written = Shoot(Form, File);
    const QRect note(contents.stxt->mapTo(contents.lsv, QPoint(0, 0)), contents.stxt->size());
    const QRect header = contents.lsv->header()->geometry();
    const bool below = contents.stxt->isVisible() && note.top() >= header.bottom() &&
                       contents.lsv->viewport()->geometry().contains(note) &&
                       note.width() >= contents.stxt->fontMetrics().horizontalAdvance(contents.stxt->text());
    std::printf("empty binder: note at %d,%d %d x %d, header to %d: %s\n", note.x(), note.y(), note.width(),
                note.height(), header.bottom(), below ? "on the rows" : "not on the rows");
    contents.ShowBinder(nullptr, model);
    return written && below ? 0 : 1;
}

int ShootInfoGrid(TfrmMain& Form, const char* File) {
    // A virtual display has no window manager to maximise the window: it takes the screen.
    Form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    Form.BinderTree->FocusEntity(Form.Deliverable().ConstructionFolder.get());
    QImage shot;
    if (!Shoot(Form, File, &shot)) return 1;
    const int colours = Colours(shot, &Form, Form.grdKojiInfo);
    const int cut = CutInfoRows(*Form.grdKojiInfo);
    std::printf("info grid: colours %d, %d rows cut\n", colours, cut);
    return colours > 3 && cut == 0 ? 0 : 1;
}

// The first binder with documents, selected in the tree.
TCustomBinder* SelectDocumentBinder(TfrmMain& Form) {
    for (const auto& binder : Form.Deliverable().BinderController->Binders.Items)
        if (binder->GetDocumentCount() > 0 && (binder->GetKind() & 0x7F) != 10) {
            Form.BinderTree->FocusEntity(binder.get());
            return binder.get();
        }
    std::fprintf(stderr, "no binder with documents\n");
    return nullptr;
}

int ShootMainWindow(TfrmMain& Form, const char* File) {
    if (!SelectDocumentBinder(Form)) return 1;
    QImage shot;
    if (!Shoot(Form, File, &shot)) return 1;
    const int tree = Colours(shot, &Form, Form.BinderTree->trlBinders);
    const int contents = Colours(shot, &Form, Form.DocumentContents->lsv);
    const int grid = Colours(shot, &Form, Form.DocumentContents->DocumentInfo->upperGrid);
    std::printf("colours: tree %d, contents %d, grid %d\n", tree, contents, grid);
    return tree > 3 && contents > 3 && grid > 3 ? 0 : 1;
}

// The texts of the tree's visible columns, and their captions, that do not fit their column.
int CutTreeCells(const TfrmBinderTree& Tree) {
    QTreeView& view = *Tree.trlBinders;
    int cut = 0;
    const QFontMetrics header(view.header()->font());
    for (int column = 0; column < Tree.Model->columnCount(); ++column) {
        if (view.isColumnHidden(column)) continue;
        const QString caption = Tree.Model->horizontalHeaderItem(column)->text();
        if (header.horizontalAdvance(caption) + 8 > view.columnWidth(column)) {
            std::fprintf(stderr, "cut caption: %s\n", caption.toUtf8().constData());
            ++cut;
        }
    }
    std::vector<QModelIndex> pending;
    for (int r = 0; r < Tree.Model->rowCount(); ++r) pending.push_back(Tree.Model->index(r, 0));
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        for (int r = 0; r < Tree.Model->rowCount(index); ++r) pending.push_back(Tree.Model->index(r, 0, index));
        for (int column = 0; column < Tree.Model->columnCount(); ++column) {
            if (view.isColumnHidden(column)) continue;
            const QModelIndex cell = index.siblingAtColumn(column);
            const QRect rect = view.visualRect(cell);
            const int icon = column == 0 ? view.iconSize().width() + 4 : 0;
            const int need = view.fontMetrics().horizontalAdvance(cell.data().toString()) + icon + 6;
            if (rect.width() < need) {
                std::fprintf(stderr, "cut: %s\n", cell.data().toString().toUtf8().constData());
                ++cut;
            }
        }
    }
    return cut;
}

// The first cell of the row as the list draws it, against the same cell drawn in a
// column wide enough for anything: a text cut with an ellipsis differs. The last pixels
// of the column, where a border may stand, are left out.
bool FirstCellWhole(QTreeView& List, int Row) {
    const QModelIndex cell = List.model()->index(Row, 0);
    const int width = List.columnWidth(0);
    auto grab = [&] {
        Settle();
        const QRect rect = List.visualRect(cell);
        return List.viewport()->grab(QRect(rect.left(), rect.top(), width - 3, rect.height())).toImage();
    };
    const QImage shown = grab();
    List.setColumnWidth(0, width + 300);
    const QImage wide = grab();
    List.setColumnWidth(0, width);
    return !shown.isNull() && shown == wide;
}

// The binder of that name, selected in the tree.
TCustomBinder* SelectBinder(TfrmMain& Form, const std::string& Name) {
    for (const auto& binder : Form.Deliverable().BinderController->Binders.Items)
        if (binder->GetName() == Name && binder->GetDocumentCount() > 0) {
            Form.BinderTree->FocusEntity(binder.get());
            return binder.get();
        }
    std::fprintf(stderr, "no binder %s with documents\n", platform::text::ToUtf8(Name).c_str());
    return nullptr;
}

int ShootDefaultMainWindow(TfrmMain& Form, const char* File) {
    // The meeting holds the longest names and values of the sample; its document is the
    // first the information pane shows, and fits it.
    TCustomBinder* binder = SelectBinder(Form, "協議");
    if (!binder) return 1;
    binder->GetDocument(0)->SetInspectState(kStateFlagged);
    QImage shot;
    if (!Shoot(Form, File, &shot)) return 1;
    const int tree = CutTreeCells(*Form.BinderTree);
    const bool state = FirstCellWhole(*Form.DocumentContents->lsv, 0);
    TfrmDocumentInfo& info = *Form.DocumentContents->DocumentInfo;
    int values = WrappedInfoTexts(*info.upperGrid);
    if (info.lowerGrid->isVisible()) values += WrappedInfoTexts(*info.lowerGrid);
    const bool onScreen = OnScreen(Form);
    std::printf("main window %d x %d%s: %d tree cells cut, state column %d %s, information pane %d, %d texts wrapped\n",
                Form.width(), Form.height(), onScreen ? "" : " (off the screen)", tree,
                Form.DocumentContents->lsv->columnWidth(0), state ? "whole" : "cut", info.width(), values);
    binder->GetDocument(0)->SetInspectState(kStateNotInspected);
    return onScreen && tree == 0 && state && values == 0 ? 0 : 1;
}

// The result form docked in the bottom pane, grabbed and judged; false when cut.
bool ShootBottomPanel(TfrmMain& Form, platform::vcl::TForm& Panel, const std::string& File) {
    Settle();
    const bool written = Shoot(Form, File.c_str());
    const int squeezed = SqueezedControls(Panel);
    const bool whole = ShownWhole(Panel);
    std::printf("%s in a bottom pane of %d: %s, %d controls squeezed, least height %d\n",
                platform::text::ToUtf8(Panel.Caption()).c_str(), Form.pnlBottom->height(),
                whole ? "whole" : "not whole", squeezed, Panel.minimumSizeHint().height());
    return written && whole && squeezed == 0;
}

int ShootBottomPanels(TfrmMain& Form, const char* File) {
    if (!SelectDocumentBinder(Form)) return 1;
    Settle();
    // With a binder selected the search shows its scope too.
    Form.Commands()->tbnSearchClick();
    TfrmSearchPovFile& search = *Form.Commands()->Search;
    search.cbxSearchInfo->setEditText(platform::qt::ToQString("護岸基礎"));
    search.cbxSearchFileName->setEditText(QStringLiteral("MEET"));
    const bool searchWhole = ShootBottomPanel(Form, search, File);
    Form.Commands()->tbnCheckResultClick();
    const bool historyWhole = ShootBottomPanel(Form, *Form.Commands()->History, WithSuffix(File, "-history"));
    std::printf("main window %d x %d%s\n", Form.width(), Form.height(), OnScreen(Form) ? "" : " (off the screen)");
    return searchWhole && historyWhole && OnScreen(Form) ? 0 : 1;
}

int ShootFittedPane(TfrmMain& Form, const char* File) {
    TCustomBinder* drawings = nullptr;
    for (const auto& binder : Form.Deliverable().BinderController->Binders.Items)
        if (!drawings && binder->GetDocumentCount() > 0 && dynamic_cast<TDrawing*>(binder->GetDocument(0)))
            drawings = binder.get();
    if (!drawings) {
        std::fprintf(stderr, "no binder of drawings\n");
        return 1;
    }
    Form.BinderTree->FocusEntity(drawings);
    Settle();
    TfrmDocumentInfo& info = *Form.DocumentContents->DocumentInfo;
    const int drawingWidth = info.width();
    if (!SelectBinder(Form, "協議")) return 1;
    QImage shot;
    if (!Shoot(Form, File, &shot)) return 1;
    int values = WrappedInfoTexts(*info.upperGrid);
    if (info.lowerGrid->isVisible()) values += WrappedInfoTexts(*info.lowerGrid);
    std::printf("main window %d x %d: information pane %d with the drawing, %d with the meeting, %d texts wrapped\n",
                Form.width(), Form.height(), drawingWidth, info.width(), values);
    // A drawing without files where the files drive the upper grid (original-file mode):
    // its own information above, the request for a file below.
    TPovDocument fileless;  // a TDrawing comes with its drawing file
    fileless.GetInfo()->FolderKind = 6;
    fileless.GetInfo()->AddField()->SetName("図面名");
    fileless.GetInfo()->SetFieldValue("図面名", "ファイルのない図面");
    info.ConfigureForKind(2, true);
    info.ShowDocument(nullptr, &fileless);
    Settle();
    const bool shot2 = Shoot(Form, WithSuffix(File, "-nofiles").c_str());
    auto holds = [](const TInfoGridView& Grid, const std::string& Caption) {
        return std::any_of(Grid.Rows().begin(), Grid.Rows().end(),
                           [&](const TInfoGridRow& Row) { return Row.Caption == Caption; });
    };
    const bool own = !info.upperGrid->Rows().empty() && !holds(*info.upperGrid, InfoPlaceholderText(1)) &&
                     !holds(*info.upperGrid, InfoPlaceholderText(2)) && !holds(*info.upperGrid, InfoPlaceholderText(3));
    const bool asked = holds(*info.lowerGrid, InfoPlaceholderText(2));
    std::printf("drawing without files: %s above, %s below\n", own ? "its information" : "a placeholder",
                asked ? "the request for a file" : "something else");
    info.ShowDocument(nullptr, nullptr);
    return values == 0 && shot2 && own && asked ? 0 : 1;
}

int ShootDocumentWindow(TfrmMain& Form, const char* File) {
    TCustomBinder* binder = SelectDocumentBinder(Form);
    if (!binder) return 1;
    Settle();
    TPovDocument* document = Form.DocumentContents->SelectedDocument();
    if (!document) {
        std::fprintf(stderr, "no document selected\n");
        return 1;
    }
    GetInspectViewController().ShowDocument(document);
    TfrmInspectDocumentView& window = *GetInspectViewController().GetWindow(0);
    Settle();
    const bool written = Shoot(window, File);
    const QRect panes(Form.splMain->mapToGlobal(QPoint(0, 0)), Form.splMain->size());
    const QRect frame = window.frameGeometry();
    // The frame's top stands on the panes, below the menu and the tool bar.
    const bool placed = std::abs(frame.top() - panes.top()) <= 2 && std::abs(frame.left() - panes.left()) <= 2;
    const QWidget& preview = *window.FilesView;
    const bool large = preview.width() >= 400 && preview.height() >= 250;
    std::printf("document window at %d,%d %d x %d over panes at %d,%d %d x %d: %s, preview %d x %d\n", frame.x(),
                frame.y(), frame.width(), frame.height(), panes.x(), panes.y(), panes.width(), panes.height(),
                placed ? "placed" : "misplaced", preview.width(), preview.height());
    // Its tool bar with pictures, its comment bar with its icon and two small buttons.
    const int faults = platform::vcl::testing::FormFaults(window, 494, 356);
    GetInspectViewController().CloseAll();
    return written && placed && large && OnScreen(window) && faults == 0 ? 0 : 1;
}

// The dialog's centre within two pixels of the point.
bool CentredOn(const QWidget& Dialog, const QPoint& Centre) {
    return (Dialog.frameGeometry().center() - Centre).manhattanLength() <= 4;
}

int ShootPrintDialog(TfrmMain& Form, platform::vcl::ScriptedModalForms& Forms, const char* File) {
    int result = 1;
    Forms.Add({"PrintDialog", platform::vcl::mrCancel, {}, [&](platform::vcl::TForm& F) {
                   const bool written = Shoot(F, File);
                   const bool centred = CentredOn(F, Form.frameGeometry().center());
                   std::printf("print dialog at %d,%d %d x %d: %s\n", F.x(), F.y(), F.width(), F.height(),
                               centred ? "centred on the main window" : "not centred");
                   result = written && centred ? 0 : 1;
               }});
    platform::vcl::TPrintDialog dialog;
    dialog.Execute();
    return result;
}

int ShootCloseDialog(TfrmMain& Form, platform::vcl::ScriptedModalForms& Forms, const char* File) {
    int result = 1;
    Forms.Add({"frmCloseMessage", platform::vcl::mrCancel, {}, [&](platform::vcl::TForm& F) {
                   const bool written = Shoot(F, File);
                   const bool centred = CentredOn(F, QGuiApplication::primaryScreen()->geometry().center());
                   std::printf("close dialog at %d,%d %d x %d: %s\n", F.x(), F.y(), F.width(), F.height(),
                               centred ? "centred on the screen" : "not centred");
                   result = written && centred ? 0 : 1;
               }});
    int tag = 0;
    ShowCloseMessage(&Form, "終了する", tag);
    return result;
}

int ShootXmlPreview(TfrmMain& Form, platform::vcl::ScriptedModalForms& Forms, const char* File) {
    int result = 1;
    Forms.Add({"frmXMLPreview", platform::vcl::mrCancel, {}, [&](platform::vcl::TForm& F) {
                   auto& form = static_cast<TfrmXMLPreview&>(F);
                   const bool written = Shoot(F, File);
                   const QString page = form.webBrowser->toPlainText();
                   const bool own = page.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
                   std::printf("XML preview %d x %d: %s\n", F.width(), F.height(),
                               own ? "the file's own text" : "not the file's text");
                   result = written && own && OnScreen(F) ? 0 : 1;
               }});
    ShowXmlPreview(Form.Deliverable());
    return result;
}

int ShootAssistant(TfrmMain& Form, const char* File) {
    Form.BinderTree->FocusEntity(Form.Deliverable().ConstructionFolder.get());
    Settle();
    // The grid asks for the help of its focused field.
    for (const TInfoGridRow& row : Form.grdKojiInfo->Rows())
        if (row.Field && row.Field->GetName() == "工事名称") Form.grdKojiInfo->FocusField(row.Field);
    Form.grdKojiInfo->setFocus();
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(Form.grdKojiInfo, &focus);
    Settle();
    ShowAssistant(Form.Deliverable().ConstructionFolder->Book.get());
    QElapsedTimer timer;
    timer.start();
    while ((IsRefreshPending() || PendingHelpCommands() > 0) && timer.elapsed() < 3000) Settle();
    TfrmAssist& assistant = *GetAssistantForm();
    const bool written = Shoot(assistant, File);
    const std::string item = GetHelpCommandPool().Command().ItemName;
    const std::string page = platform::qt::FromQString(assistant.WebBrowser->toPlainText());
    const bool shown = !item.empty() && page.find(item) != std::string::npos;
    std::printf("assistant %d x %d: %s\n", assistant.width(), assistant.height(), shown ? "the field's help" : "blank");
    CloseAssistant();
    return written && shown ? 0 : 1;
}

// The binder's picture lies within the blanks after 「バインダ」 and on the sentence's line.
bool BinderInItsGap(const TfrmKojiInfo& Info) {
    const QFontMetrics metrics = Info.lblComment->fontMetrics();
    const int before = Info.lblComment->x() + metrics.horizontalAdvance(platform::qt::ToQString("書類の確認は、バインダツリーでバインダ"));
    const int after = before + metrics.horizontalAdvance(QStringLiteral("    "));
    const QRect icon = Info.imgBinder->geometry();
    const int middle = Info.lblComment->geometry().center().y();
    return icon.left() >= before && icon.right() < after && std::abs(icon.center().y() - middle) <= 1 &&
           !Info.imgBinder->pixmap().isNull();
}

int ShootForms(TfrmMain& Form, platform::vcl::ScriptedModalForms& Forms, const std::string& File) {
    int faults = 0;
    if (!Shoot(Form, WithSuffix(File, "-main").c_str())) ++faults;
    faults += platform::vcl::testing::MenuAndToolBarFaults(Form);
    // A management folder: the hint to choose a binder.
    TPovFolder* folder = nullptr;
    for (const auto& child : Form.Deliverable().ConstructionFolder->Children.Items)
        if (!folder) folder = dynamic_cast<TPovFolder*>(child.get());
    if (folder) {
        Form.BinderTree->FocusEntity(folder);
        Settle();
        if (!Shoot(Form, WithSuffix(File, "-hint").c_str())) ++faults;
        const bool gap = BinderInItsGap(*Form.KojiInfo);
        std::printf("folder hint: binder picture %s\n", gap ? "in the gap" : "misplaced");
        faults += gap ? 0 : 1;
    } else {
        std::fprintf(stderr, "no management folder\n");
        ++faults;
    }
    Forms.Add({"frmDiskImage", platform::vcl::mrCancel, {}, [&](platform::vcl::TForm& F) {
                   Settle();
                   if (!Shoot(F, WithSuffix(File, "-disk").c_str())) ++faults;
                   int bare = 0, nodes = 0;
                   for (QTreeWidget* tree : F.findChildren<QTreeWidget*>())
                       for (QTreeWidgetItemIterator it(tree); *it; ++it, ++nodes)
                           if ((*it)->icon(0).isNull()) {
                               std::fprintf(stderr, "  no picture: %s\n", (*it)->text(0).toUtf8().constData());
                               ++bare;
                           }
                   std::printf("%s %d x %d: %d nodes, %d without a picture\n", platform::text::ToUtf8(F.Caption()).c_str(),
                               F.width(), F.height(), nodes, bare);
                   faults += bare + (nodes > 1 ? 0 : 1) + platform::vcl::testing::FormFaults(F, 341, 444);
               }});
    Form.Commands()->mniDiskImageClick();
    Forms.Add({"frmTitle", platform::vcl::mrOk, {}, [&](platform::vcl::TForm& F) {
                   Settle();
                   if (!Shoot(F, WithSuffix(File, "-version").c_str())) ++faults;
                   auto& title = static_cast<TfrmTitle&>(F);
                   const int expected = 269 - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
                   const int column = title.InsBooks ? title.InsBooks->lvwSelStandard->columnWidth(0) : -1;
                   std::printf("version box %d x %d: editions' column %d (269 less the scroll bar: %d)\n", F.width(),
                               F.height(), column, expected);
                   const bool sideways = title.InsBooks && title.InsBooks->lvwSelStandard->horizontalScrollBar()->isVisible();
                   if (sideways) std::fprintf(stderr, "  the editions' list scrolls sideways\n");
                   faults += (column == expected ? 0 : 1) + (sideways ? 1 : 0) + platform::vcl::testing::FormFaults(F);
               }});
    Form.Commands()->mniVersionInfoClick();
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vettore_screenshot DELIVERABLE OUTPUT.png "
                             "[main|info|csv|csv-long|empty|folder|default|document|print|close|xml|assistant|panels|panels-wide|fitting|forms]\n");
        return 2;
    }
    const std::string view = argc > 3 ? argv[3] : "main";
    // A first start finds no settings: the other tests of the run share the test home and
    // leave the main window's sizes and panes stored there.
    const bool firstStart = view == "default" || view == "document" || view == "print" || view == "close" ||
                            view == "panels" || view == "panels-wide" || view == "fitting" || view == "forms" ||
                            view == "csv-long" || view == "empty";
    std::unique_ptr<FreshHome> home;
    if (firstStart) home = std::make_unique<FreshHome>();
    std::unique_ptr<platform::qt::testing::WindowManager> manager;
    if (!StartWindowManager(manager)) return 1;
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    QApplication::setFont(platform::qt::DefaultFormFont());
    if (view == "folder") return ShootFolderDialog(argv[2]);
    platform::vcl::Application()->SetTitle("アルヴェン");
    // The previews of the inspection windows, as the program has them.
    InstallFilePreview();
    platform::ui::ScriptedMessages messages;
    platform::vcl::ScriptedModalForms forms;
    forms.Add({"frmSetupMedia2", platform::vcl::mrOk, {}, [](platform::vcl::TForm& F) {
                   auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                   wizard.chkDataCheck->SetChecked(true);
                   while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
               }});
    auto owned = std::make_unique<TfrmMain>(platform::text::Utf8ToCp932(argv[1]));
    TfrmMain& form = *owned;
    platform::vcl::Application()->MainForm = &form;
    form.Checks().Manager().SelectCorinsVersion = [](std::int32_t) {};
    // The views of the windows' first places keep the size of a first start.
    if (!firstStart) form.resize(1100, 720);
    if (view == "panels") form.resize(1240, 780);
    if (view == "panels-wide") form.resize(1600, 1000);
    form.Show();
    Settle();
    form.FormPaint();
    const int result = view == "info"        ? ShootInfoGrid(form, argv[2])
                       : view == "csv"       ? ShootCsvDialog(form, argv[2])
                       : view == "csv-long"  ? ShootLongCsvDialog(form, forms, argv[2])
                       : view == "empty"     ? ShootEmptyBinder(form, argv[2])
                       : view == "default"   ? ShootDefaultMainWindow(form, argv[2])
                       : view == "document"  ? ShootDocumentWindow(form, argv[2])
                       : view == "print"     ? ShootPrintDialog(form, forms, argv[2])
                       : view == "close"     ? ShootCloseDialog(form, forms, argv[2])
                       : view == "xml"       ? ShootXmlPreview(form, forms, argv[2])
                       : view == "assistant" ? ShootAssistant(form, argv[2])
                       : view == "panels" || view == "panels-wide" ? ShootBottomPanels(form, argv[2])
                       : view == "fitting"   ? ShootFittedPane(form, argv[2])
                       : view == "forms"     ? ShootForms(form, forms, argv[2])
                                             : ShootMainWindow(form, argv[2]);
    platform::vcl::Application()->MainForm = nullptr;
    owned.reset();
    return result;
}
