/*
 * Opens a deliverable without a main window, writes the result lists to a file and returns the
 * combined message. All state lives in locals of the run: the model gets its edition from the book
 * file first, and the checks then work on that model.
 */
#include "desktop/inspector/app/headless_checks.h"

#include "desktop/common/files/csv_list.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"

std::string RunChecksHeadless(const std::string& BookFile, const std::string& DeliverablePath,
                              std::uint16_t Flags,
                              const std::string& CsvFile) {
    // A deliverable of the run's own.
    TInspectData deliverable;
    deliverable.ConstructionFolder->Book->LoadFromFile(BookFile);
    TDeliveryChecks checks(nullptr, deliverable);
    // The code-master library is the program's; the run keeps the version it was given.
    checks.Manager().SelectCorinsVersion = [](std::int32_t) {};
    checks.OpenDelivery(DeliverablePath, Flags);
    SaveResultLists(checks, CsvFile);
    const std::string message = checks.CombinedMessage();
    // The lists go last, after their rows are saved and while the checks and the model still
    // exist. A list that never came into being is null, which delete accepts.
    delete checks.ErrorList;
    delete checks.LayerList;
    delete checks.PhotoList;
    return message;
}

void SaveResultLists(const TDeliveryChecks& Checks, const std::string& CsvFile) {
    TCsvList table;
    auto write = [&table](const char* Name, TCustomResultListForm* List) {
        if (!List) return;
        // The row count is the index just past the last row: after five rows the name goes to
        // index 5, below them. A null list leaves no name row either.
        table.GetRow(table.GetCount())->Add(Name);
        List->Rows().WriteCsvRows(table);
    };
    write("data", Checks.ErrorList);
    write("layer", Checks.LayerList);
    write("photo", Checks.PhotoList);
    table.SaveToFile(CsvFile);
}
