/*
 * Builds a CSV table from the information entries and a caller's rows, then saves it under the
 * name the user picks. OutputCsvWithInformation runs the information dialog first and the save
 * dialog second, and builds the table only after both were confirmed. The rows come through a
 * TCsvRowWriter; InspectStateRowWriter wraps AppendInspectStateRows as one, and there the int
 * passed along is the state filter. Text is multi-byte, so the scans for special characters step
 * by character and not by byte.
 */
#include "desktop/inspector/app/csv_output.h"

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/inspect_history.h"
#include "desktop/inspector/app/set_csv_info_form.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

// Ask this only about single-byte characters: the trail byte of a double-byte character can equal
// a backslash (0x5C) or a bar (0x7C).
bool IsForbiddenInFileName(char c) {
    switch (c) {
        case '\\': case '/': case ':': case ',': case ';': case '*':
        case '?': case '"': case '<': case '>': case '|':
            return true;
        default:
            return false;
    }
}

bool NeedsCommentQuotes(const std::string& Line) {
    for (std::size_t i = 0; i < Line.size(); i = platform::text::CharNext(Line, i)) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // pass the test for control characters below.
        const auto c = static_cast<unsigned char>(Line[i]);
        if (platform::text::IsLeadByte(c)) continue;
        if (c <= ' ' || c == '"') return true;
    }
    return false;
}

}  // namespace

void TOutputCSV::BuildTable(const TCsvRowWriter& Writer, int Data) {
    Table.Clear();
    for (int i = 0; i < Information.GetCount(); ++i) {
        // An index equal to the count asks for the row after the last one, which appends it.
        vcl::TStringList* row = Table.GetRow(Table.GetCount());
        std::string value = Information.GetValueFromIndex(i);
        row->Add(Information.GetName(i));
        row->Add(value == kNullCode ? std::string() : value);
    }
    // The row is fetched only to exist and gets no fields. It is added even when there are no
    // information entries, so the table then begins with it.
    Table.GetRow(Table.GetCount());
    // An empty std::function throws when called, so a missing writer just leaves the table without
    // further rows.
    if (Writer) Writer(Table, Data);
}

std::string ProposedCsvFileName(const std::string& ConstructionName) {
    std::string kept;
    for (std::size_t i = 0; i < ConstructionName.size();) {
        const std::size_t next = platform::text::CharNext(ConstructionName, i);
        // A character of two bytes is kept unseen; only single bytes are tested. "A/B:C" becomes
        // "ABC".
        if (next - i > 1 || !IsForbiddenInFileName(ConstructionName[i])) kept.append(ConstructionName, i, next - i);
        i = next;
    }
    TKstring text;
    text.SetText(kept);
    return text.LeftBytes(128);
}

bool ShowCsvInformationDialog(const TConstructionFolder* Construction, vcl::TStrings& Information,
                              unsigned char Target) {
    TfrmSetCSVInfo dialog(nullptr, Target, Construction);
    // On cancel the caller's Information keeps what it held.
    if (dialog.ShowModal() != platform::vcl::mrOk) return false;
    // The dialog is a local object, so its lines are copied out before it goes.
    Information.Assign(&dialog.Information);
    return true;
}

bool OutputCsvWithInformation(const TCsvRowWriter& Writer, unsigned char Target, int Data,
                              const TConstructionFolder* Construction) {
    // Held to the end of the function, so it covers both dialogs and the warning about a failed
    // write.
    AssistantSuspension suspended;
    TOutputCSV output;
    if (!ShowCsvInformationDialog(Construction, output.Information, Target)) return false;

    std::string constructionName;
    if (Construction) constructionName = Construction->ConstructionInfo->GetFieldValue("工事名称");
    const std::string fileName =
        ExecuteSaveDialog({ProposedCsvFileName(constructionName), "CSVファイル (*.csv)|*.csv", ".csv"});
    // An empty name means that the save dialog was cancelled.
    if (fileName.empty()) return false;

    output.BuildTable(Writer, Data);
    try {
        output.Table.SaveToFile(fileName);
    } catch (const vcl::EInOutError&) {
        // Reporting success here would let the close sequence go on and lose the
        // inspection states that were never written.
        ShowSaveFailed(fileName);
        return false;
    }
    return true;
}

std::string InspectStateName(int State) {
    switch (State) {
        case kStateNotInspected: return "－";
        case kStateInspected: return "検査済";
        case kStateFlagged: return "指摘あり";
        default: return {};
    }
}

// Any filter other than 1 and 2 lets every state pass, not only 0.
bool PassesStateFilter(int State, int Filter) {
    if (Filter == 1) return State == kStateInspected;
    if (Filter == 2) return State == kStateFlagged;
    return true;
}

std::string JoinCommentLines(const vcl::TStrings& Lines) {
    // Keeps a comment of one empty line apart from a comment without lines, which gives an empty
    // string.
    if (Lines.GetCount() == 1 && Lines.Get(0).empty()) return "\"\"";
    std::string joined;
    for (int i = 0; i < Lines.GetCount(); ++i) {
        if (i > 0) joined += '\n';
        const std::string line = Lines.Get(i);
        if (!NeedsCommentQuotes(line)) {
            joined += line;
            continue;
        }
        joined += '"';
        // Going byte by byte is fine here: a CP932 trail byte is 0x40 or above and cannot be
        // mistaken for the quote, 0x22. The line a"b becomes "a""b".
        for (char c : line) {
            joined += c;
            if (c == '"') joined += '"';
        }
        joined += '"';
    }
    return joined;
}

void AppendInspectStateRows(const TPovDocumentList& Documents, TCsvList& List, int Filter) {
    // The header is written before any filtering, so it is there even when no document passes.
    vcl::TStringList* header = List.GetRow(List.GetCount());
    for (const char* caption : {"検査状態", "書類名", "管理フォルダ名", "バインダ名", "コメント"}) header->Add(caption);
    for (int i = 0; i < Documents.GetCount(); ++i) {
        TPovDocument* document = Documents.GetItem(i);
        if (!PassesStateFilter(document->InspectState, Filter)) continue;
        const THistoryRow history = HistoryRowOf(*document);
        vcl::TStringList* row = List.GetRow(List.GetCount());
        row->Add(InspectStateName(history.State));
        row->Add(history.Name);
        row->Add(history.FolderPath);
        row->Add(history.BinderPath);
        row->Add(JoinCommentLines(document->Comments));
    }
}

TCsvRowWriter InspectStateRowWriter(const TPovDocumentList& Documents) {
    // The list is captured by reference and must outlive the returned writer; rows are read from
    // it when the writer runs, not when it is made.
    return [&Documents](TCsvList& List, int Filter) {
        AppendInspectStateRows(Documents, List, Filter);
    };
}
