// The file and print dialogs of the result forms, behind hooks so that a whole output
// runs headless: a test installs a handler that answers in place of the user.
#pragma once

#include <functional>
#include <string>

struct TSaveDialogRequest {
    std::string FileName;    // proposed name, CP932
    std::string Filter;      // "CSVファイル (*.csv)|*.csv"
    std::string DefaultExt;  // ".csv"
};

// The chosen path (CP932); empty when the user cancelled.
using TSaveDialogHandler = std::function<std::string(const TSaveDialogRequest&)>;
struct TOpenDialogRequest {
    std::string InitialDir;  // CP932
    std::string Filter;      // "バインダ情報ファイル(*.XML)|*.XML"
};
// The chosen existing file (CP932); empty when the user cancelled.
using TOpenDialogHandler = std::function<std::string(const TOpenDialogRequest&)>;
// True when the user confirmed the print dialog.
using TPrintDialogHandler = std::function<bool()>;

// Each returns the handler it replaces; an empty handler restores the real dialog.
TSaveDialogHandler SetSaveDialogHandler(TSaveDialogHandler Handler);
TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler Handler);
TOpenDialogHandler SetOpenDialogHandler(TOpenDialogHandler Handler);

// The save dialog with the overwrite prompt.
std::string ExecuteSaveDialog(const TSaveDialogRequest& Request);
bool ExecutePrintDialog();
// The open dialog for an existing file, resizable, without the read-only box.
std::string ExecuteOpenDialog(const TOpenDialogRequest& Request);
