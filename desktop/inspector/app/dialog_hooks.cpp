/*
 * Puts the save, open and print dialogs behind replaceable handlers, one for each kind, held for
 * the life of the process. An Execute function asks its handler first and builds the real dialog
 * only when that handler is empty. A Set function swaps the handler and returns the old one, so
 * that a caller can put it back afterwards.
 */
#include "desktop/inspector/app/dialog_hooks.h"

#include <QApplication>
#include <QFileDialog>

#include "desktop/common/dialogs/ext_print_dialog.h"
#include "platform/qt/qt_text.h"

namespace {

TSaveDialogHandler& SaveHandler() {
    static TSaveDialogHandler handler;
    return handler;
}

TPrintDialogHandler& PrintHandler() {
    static TPrintDialogHandler handler;
    return handler;
}

// "text|*.csv" filters as Qt writes them: "text (*.csv)".
QString QtFilter(const std::string& Filter) {
    const QString filter = platform::qt::ToQString(Filter);
    const int bar = filter.indexOf('|');
    // Qt takes the patterns from the parentheses in the text, so "CSVファイル (*.csv)|*.csv" is cut to
    // "CSVファイル (*.csv)". Only the part before the first bar survives; a second filter after it
    // would be dropped.
    return bar < 0 ? filter : filter.left(bar);
}

TOpenDialogHandler& OpenHandler() {
    static TOpenDialogHandler handler;
    return handler;
}

}  // namespace

TOpenDialogHandler SetOpenDialogHandler(TOpenDialogHandler Handler) {
    return std::exchange(OpenHandler(), std::move(Handler));
}

std::string ExecuteOpenDialog(const TOpenDialogRequest& Request) {
    if (OpenHandler()) return OpenHandler()(Request);
    // Over the window it was asked from, which the window manager keeps it above.
    QFileDialog dialog(QApplication::activeWindow(), QString(), platform::qt::ToQString(Request.InitialDir), QtFilter(Request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return platform::qt::FromQString(dialog.selectedFiles().first());
}

TSaveDialogHandler SetSaveDialogHandler(TSaveDialogHandler Handler) {
    return std::exchange(SaveHandler(), std::move(Handler));
}

TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler Handler) {
    return std::exchange(PrintHandler(), std::move(Handler));
}

std::string ExecuteSaveDialog(const TSaveDialogRequest& Request) {
    if (SaveHandler()) return SaveHandler()(Request);
    QFileDialog dialog(QApplication::activeWindow(), QString(), platform::qt::ToQString(Request.FileName), QtFilter(Request.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Drops the leading dot, ".csv" to "csv". Qt appends this suffix to a typed name that has
    // none; an empty extension stays empty.
    dialog.setDefaultSuffix(platform::qt::ToQString(Request.DefaultExt).remove(0, 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return platform::qt::FromQString(dialog.selectedFiles().first());
}

bool ExecutePrintDialog() {
    if (PrintHandler()) return PrintHandler()();
    // The printed lists print on the process's printer, which this dialog sets up.
    TExtPrintDialog dialog;
    dialog.SetCollate(false);
    return dialog.Execute();
}
