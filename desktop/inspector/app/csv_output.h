// The CSV output of the result lists and of the inspection history: the information rows
// chosen in the information dialog, one empty row, then the table that the caller's row
// writer appends. Files are CP932 with CR LF, written by TCsvList through a temporary
// file, so a failed write leaves no half-written file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/common/files/csv_list.h"
#include "platform/vcl/rtl/strings.h"

class TConstructionFolder;
class TPovDocumentList;

// The value of an information entry whose edit was left empty; readers take it as "".
inline constexpr char kNullCode[] = "@*#*#NullCode#*#*@";

// What the information is added to: 0 the result lists, 1 the inspection history.
enum : unsigned char { kTargetErrorInfo = 0, kTargetHistory = 1 };

// Appends rows to the table; Data is passed through from the caller.
using TCsvRowWriter = std::function<void(TCsvList& List, int Data)>;

class TOutputCSV {
public:
    // "label=value" lines, in the order of the dialog's check boxes.
    vcl::TStringList Information;
    TCsvList Table;

    // Table: one row (label, value) per information entry, the marker read as empty,
    // then one empty row, then the writer's rows.
    void BuildTable(const TCsvRowWriter& Writer, int Data);
};

// The construction name without \ / : , ; * ? " < > | (double-byte characters kept
// whole), cut to 128 bytes on a character boundary.
std::string ProposedCsvFileName(const std::string& ConstructionName);

// Fills Information through the dialog "出力付加情報設定" for the target, which offers
// the construction's information (none: empty values); true on OK.
bool ShowCsvInformationDialog(const TConstructionFolder* Construction, vcl::TStrings& Information,
                              unsigned char Target);

// The whole output: information dialog, save dialog (proposing the construction's name),
// table, file. True when the file was written; false when a dialog was cancelled or the
// file could not be written (the warning has been shown and no file is left).
bool OutputCsvWithInformation(const TCsvRowWriter& Writer, unsigned char Target, int Data,
                              const TConstructionFolder* Construction = nullptr);

// ---- Inspection states ----

// "－", "検査済", "指摘あり"; "" for any other value.
std::string InspectStateName(int State);
// Filter 0 passes every state, 1 only 検査済, 2 only 指摘あり.
bool PassesStateFilter(int State, int Filter);
// The comment lines joined by line feeds; a line holding a blank, a control character or
// a double quote is quoted with its quotes doubled; a comment of one empty line is "".
std::string JoinCommentLines(const vcl::TStrings& Lines);
// The header row and one row per document of the list that passes the filter.
void AppendInspectStateRows(const TPovDocumentList& Documents, TCsvList& List, int Filter);
// The row writer over a deliverable's inspection-state list.
TCsvRowWriter InspectStateRowWriter(const TPovDocumentList& Documents);
