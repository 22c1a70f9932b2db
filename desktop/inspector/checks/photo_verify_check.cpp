/*
 * Feeds the rows of two CSV logs to OnRow, the tamper log first and the duplicate log second. A
 * log already in the work folder is read as it stands, so new results need the old file removed
 * first. Without OnRow the logs are still requested and loaded, but their rows go nowhere.
 */
#include "desktop/inspector/checks/photo_verify_check.h"

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/csv_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/pov_folders.h"

void TPhotoVerifyCheckManager::Check(const TCheckedDeliverable& Deliverable) {
    if (Deliverable.PhotoChecker == nullptr || Deliverable.Construction == nullptr) return;
    TPovFolder* photo = Deliverable.Construction->FindFolderByKind(9);
    for (const bool tamper : {true, false}) {
        const std::string log =
            Deliverable.WorkFolder + (tamper ? "/FENERROR_VERIFY.LOG" : "/FENERROR_ZUVERIFY.LOG");
        if (!FileExistsEx(log)) {
            if (tamper)
                Deliverable.PhotoChecker->SaveToVerifyErrLog(Deliverable.WorkFolder, log);
            else
                Deliverable.PhotoChecker->SaveToZuVerifyErrLog(Deliverable.WorkFolder, log, 0);
        }
        TCsvList rows;
        try {
            rows.LoadFromFile(log);
        } catch (const std::exception&) {
            // A log that fails to load contributes no rows, and the loop still goes on to the
            // other one.
            continue;
        }
        for (int i = 0; i < rows.GetCount(); ++i) {
            const vcl::TStringList* row = rows.GetRow(i);
            // An empty line is no row; fields the row lacks read as empty.
            if (row->GetCount() == 0 || !OnRow) continue;
            auto field = [row](int Index) {
                return Index < row->GetCount() ? row->Strings(Index) : std::string();
            };
            // The level needs a fourth field; a row of three fields gets level 0.
            const int level = row->GetCount() >= 4 ? ParseLeadingInt(field(3)) : 0;
            OnRow(photo, field(0) + " (" + field(1) + ")", level, field(2));
        }
    }
}
