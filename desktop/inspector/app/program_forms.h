// The user-interface helpers of the inspection program: embedding forms, showing a file
// in the browser, and the list-view column widths kept in the settings store.
#pragma once

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <string>

class QTextBrowser;
class QTreeView;
class TExtRegistry;

// A new form of the class inside the host: owned by it, filling it, without a border.
template <class TFormClass>
TFormClass* EmbedForm(QWidget* Host) {
    auto* form = new TFormClass(Host);
    form->setWindowFlags(Qt::Widget);
    if (!Host->layout()) {
        auto* layout = new QVBoxLayout(Host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    Host->layout()->addWidget(form);
    form->show();
    return form;
}

// Shows the file (at most its first 254 bytes, never half a character) in the browser
// under the wait cursor. Unless Force, a shown document that is not a PDF file is
// dropped first. The browser shows the page before it returns; messages are pumped for
// at most 5 seconds after the call until it has.
void BrowserNavigateAndWait(QTextBrowser* Browser, const std::string& Path, bool Force);

// ---- List-view column widths ("LVColWidth" + column index) ----

void LoadListViewColumnWidths(QTreeView* ListView, TExtRegistry& Store);
void SaveListViewColumnWidths(QTreeView* ListView, TExtRegistry& Store);
