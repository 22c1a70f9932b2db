/*
 * Checks that column widths survive a trip through the settings store, that an embedded form
 * becomes a laid-out child of its host, and that a page's text is in the browser as soon as the
 * navigation call returns.
 */
#include "desktop/inspector/app/program_forms.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTextBrowser>
#include <QTreeView>
#include <string>

#include "desktop/common/settings/ext_registry.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace files = platform::files;

TEST(ProgramForms, ListViewColumnWidths) {
    platform::win::registry::TestRegistry registry;
    QStandardItemModel model(0, 3);
    QTreeView view;
    view.setModel(&model);
    view.setColumnWidth(0, 50);
    view.setColumnWidth(1, 60);
    view.setColumnWidth(2, 70);
    TExtRegistry store(nullptr);
    store.SetSection("frmList");
    SaveListViewColumnWidths(&view, store);
    EXPECT_EQ(store.ReadInteger("LVColWidth2", 0), 70);

    // Widths 0 and 2 now differ from the saved 50 and 70, so the load below has to change them.
    view.setColumnWidth(0, 11);
    view.setColumnWidth(2, 33);
    TExtRegistry other(nullptr);
    other.SetSection("frmList");
    // Overwrites the 70 saved through the first store; reading back 50 and 90 shows that both
    // stores work on the same section.
    other.WriteInteger("LVColWidth2", 90);
    LoadListViewColumnWidths(&view, other);
    EXPECT_EQ(view.columnWidth(0), 50);
    EXPECT_EQ(view.columnWidth(2), 90);

    // A missing value keeps the current width.
    TExtRegistry empty(nullptr);
    empty.SetSection("frmNone");
    view.setColumnWidth(1, 44);
    LoadListViewColumnWidths(&view, empty);
    EXPECT_EQ(view.columnWidth(1), 44);
}

TEST(ProgramForms, FormsAndBrowser) {
    QWidget host;
    QWidget* form = EmbedForm<QWidget>(&host);
    EXPECT_EQ(form->parentWidget(), &host);
    EXPECT_FALSE(form->isWindow());
    ASSERT_NE(host.layout(), nullptr);
    EXPECT_EQ(host.layout()->indexOf(form), 0);

    files::TestFolder dir("programutils");
    // The non-ASCII name takes the path through the character counting and the conversions to and
    // from QString.
    const std::string page = dir.path() + "/表示.html";
    ASSERT_EQ(files::WriteFileAtomic(page, "<html><body>sample</body></html>"),
              files::FileError::Ok);
    QTextBrowser browser;
    BrowserNavigateAndWait(&browser, page, false);
    EXPECT_EQ(browser.toPlainText(), QString("sample"));
    // The wait cursor's scope ended with the call, so its depth is back at zero.
    EXPECT_EQ(platform::ui::WaitCursorDepth(), 0);
}

}  // namespace
