/*
 * Checks the message boxes and the Japanese texts of Qt's own dialogs on real widgets. The message
 * test answers its modal box from a timer that fires inside the box's event loop. The file dialog
 * test fills a temporary folder with one subfolder and one file, waits for Qt's file model to load
 * it, and then compares the cells and column widths of the detail view.
 */
#include "platform/qt/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include "platform/files/test_folder.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"
#include "platform/qt/translations.h"
#include "platform/ui/message_sink.h"

namespace {

namespace ui = platform::ui;

TEST(MessageDialogs, ARelabelledButtonShowsItsCaptionAndAnswersWithItsResult) {
    platform::qt::InstallMessageDialogs();
    QStringList captions;
    // Queued before ShowMessage blocks, so it runs in the event loop of the modal box, which is
    // then the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // All captions are copied before the click, because the click closes the box and its
        // buttons do not outlive it.
        for (QAbstractButton* b : box->buttons()) captions << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == platform::qt::ToQString("フォルダ選択")) b->click();
    });
    ui::Message m;
    m.text = "2 枚目のメディアをセットしてください。";
    m.buttons = ui::kOk | ui::kCancel | ui::kRetry;
    m.captions.push_back({ui::kRetry, "フォルダ選択"});
    EXPECT_EQ(ui::ShowMessage(m), ui::kResultRetry);
    EXPECT_TRUE(captions.contains(platform::qt::ToQString("フォルダ選択")));
    EXPECT_EQ(captions.size(), 3);
    // The handler is global to the process, so it is cleared for the tests that follow.
    ui::SetMessageHandler({});
}

// A standard message box speaks Japanese once Qt's translation is loaded.
TEST(MessageDialogs, StandardButtonsSpeakJapanese) {
    ASSERT_TRUE(platform::qt::InstallJapaneseTranslations()) << "Qt's Japanese translation is not installed";
    // The box is never shown: its buttons get their texts when they are created, which is why the
    // translation has to be loaded first.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf16(u"はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf16(u"いいえ(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf16(u"キャンセル"));
}

}  // namespace

namespace {

// Qt's file dialog in Japanese: the kind of a folder, and dates and sizes in the Japanese
// way, not in the environment's locale.
TEST(FileDialogLocale, FoldersDatesAndSizesAreJapanese) {
    ASSERT_TRUE(platform::qt::InstallJapaneseTranslations());
    platform::files::TestFolder folder("file-dialog");
    const QString root = QString::fromLocal8Bit(platform::text::ToUtf8(folder.path()).c_str());
    QDir(root).mkdir("sub");
    QFile file(root + "/a.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 times 1024, so the size column has to show a fraction.
    file.write(QByteArray(1536, 'x'));
    // Written out before the time is set; data still buffered would reach the disk at close() and
    // replace the modification time.
    file.flush();
    const QDateTime stamp(QDate(2026, 12, 30), QTime(21, 34));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QString(), root);
    dialog.setFont(platform::qt::DefaultFormFont());  // the programs' face
    // A native dialog would not offer the Qt model and tree view that are inspected below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QAbstractItemModel* model = dialog.proxyModel();
    // QFileDialog has no proxy model until one is set, and this test sets none itself, so the
    // pointer is checked before use.
    ASSERT_NE(model, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
    ASSERT_NE(files, nullptr);
    QModelIndex parent = dialog.proxyModel()->mapFromSource(files->index(root));
    // QFileSystemModel reads folders on another thread and delivers the rows through the event
    // loop. Up to 200 rounds with a 10 ms sleep give it at least two seconds. The parent index is
    // mapped again in each round because a plain QModelIndex may go stale when the model changes.
    for (int i = 0; i < 200 && model->rowCount(parent) < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        parent = dialog.proxyModel()->mapFromSource(files->index(root));
    }
    ASSERT_EQ(model->rowCount(parent), 2);
    QMap<QString, QStringList> rows;
    // Rows are keyed by name, so the sort order does not matter. Column 0 is that key, and the
    // cells start at column 1: value(0) is the size, value(1) the kind and value(2) the date.
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c = 1; c < 4; ++c) cells << model->index(r, c, parent).data().toString();
        rows[model->index(r, 0, parent).data().toString()] = cells;
    }
    EXPECT_EQ(rows["sub"].value(1), QString::fromUtf16(u"フォルダー"));
    EXPECT_EQ(rows["a.csv"].value(0), QLocale(QLocale::Japanese).formattedDataSize(1536));
    EXPECT_EQ(rows["a.csv"].value(2), QStringLiteral("2026/12/30 21:34"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QString::fromUtf16(u"更新日"));
    // The columns fit their Japanese texts.
    QCoreApplication::processEvents();
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    // The name column is left out; only size, kind and date are measured, in the view's own font.
    for (int c = 1; c < 4; ++c)
        for (int r = 0; r < 2; ++r) {
            const QString text = model->index(r, c, parent).data().toString();
            EXPECT_GE(details->columnWidth(c), details->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
}

}  // namespace
