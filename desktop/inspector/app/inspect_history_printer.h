// The printout of the inspection history: a numbered table of the documents with their
// state, binder and comment lines on A4 landscape pages, the information box on the
// first page. A document takes as many lines as it has comment lines (at least one).
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/rtl/strings.h"

class TInspectData;
class TPovDocument;
class TPrintSurface;

// What one page prints of a document: its comment lines First .. First + Lines - 1;
// Continued when the lines before were printed on an earlier page.
struct THistoryPiece {
    int Document = 0;  // index in the printed list
    int First = 0;
    int Lines = 1;
    bool Continued = false;
};
using THistoryPage = std::vector<THistoryPiece>;

// Page breaking: a page takes documents while the lines used plus the next document's
// stay below 44; lines used start at 2, on the first page at entries + 4 with
// information. A document too long for the page it starts on continues on the next.
std::vector<THistoryPage> BreakHistoryPages(const std::vector<int>& LineCounts, int InformationEntries);

class TInspectHistoryPrinter {
public:
    // The pages of the documents (the caller's job on the surface).
    void PrintPages(TPrintSurface& Surface);

    vcl::TStringList Information;
    std::vector<TPovDocument*> Documents;
    int PageCount = 0;
    int NextDocument = 0;
};

// The print command: information dialog (target 1), print dialog, then the job on the
// surface with the documents of the deliverable's inspection-state list that pass the
// filter. False when a dialog was cancelled or the job could not start (a closing
// program then stays open).
bool PrintInspectionHistory(const TInspectData& Deliverable, int Filter, TPrintSurface& Surface);
