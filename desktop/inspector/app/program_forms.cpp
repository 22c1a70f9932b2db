/*
 * Loads a local file into a text browser under a wait cursor, and moves a tree view's column
 * widths to and from a settings section that the caller has already chosen, with the same value
 * name per column in both directions.
 */
#include "desktop/inspector/app/program_forms.h"

#include <QHeaderView>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace files = platform::files;

void BrowserNavigateAndWait(QTextBrowser* Browser, const std::string& Path, bool Force) {
    platform::ui::ScopedWaitCursor cursor;
    if (!Force && !Browser->source().isEmpty()) {
        const std::string shown = Browser->source().toLocalFile().toStdString();
        if (!IsPdfFileName(platform::text::Utf8ToCp932(shown))) Browser->clear();
    }
    size_t length = 0;
    // Cuts the path on a character boundary: when 253 bytes are taken, a three-byte character
    // would make 256, past the limit of 254, so the cut stays at 253.
    while (length < Path.size() && length + platform::text::CharLength(Path, length) <= 254)
        length += platform::text::CharLength(Path, length);
    const std::string path = files::NativePath(Path.substr(0, length));
    Browser->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    // The text browser has loaded the page when setSource returns; what is left to wait
    // for is the messages its loading posted.
    ProcessMessages();
}

void LoadListViewColumnWidths(QTreeView* ListView, TExtRegistry& Store) {
    // The current width is passed as the default, so a column without a stored value stays as it
    // is.
    for (int n = 0; n < ListView->header()->count(); ++n)
        ListView->setColumnWidth(
            n, Store.ReadInteger("LVColWidth" + std::to_string(n), ListView->columnWidth(n)));
}

void SaveListViewColumnWidths(QTreeView* ListView, TExtRegistry& Store) {
    for (int n = 0; n < ListView->header()->count(); ++n)
        Store.WriteInteger("LVColWidth" + std::to_string(n), ListView->columnWidth(n));
}
