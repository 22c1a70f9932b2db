// The printout of a result list: a ruled table on A4 landscape pages, with the header
// information of the information dialog in a box on the first page and the page number
// on every page. One printer class per list; they differ only in their columns.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/rtl/strings.h"

class TConstructionFolder;
class TPrintSurface;
class TResultRows;

// The columns of a printed list: boundaries (columns of 1/10 inch) and headings.
struct TPrintLayout {
    std::vector<double> Boundaries;
    std::vector<const char*> Headings;
};

class TErrorListPrinter {
public:
    virtual ~TErrorListPrinter() = default;

    // The pages of the rows; an empty list prints no page. The job is the caller's.
    void PrintPages(TPrintSurface& Surface, const TResultRows& Rows);
    // The grid top of a page: 2, or below the header box on the first page.
    double GridTop(int Page) const;
    // The rows a page of that grid top holds: 43 - top.
    static int RowsPerPage(double Top) { return 43 - static_cast<int>(Top); }

    virtual const TPrintLayout& Layout() const;

    // label=value pairs; kNullCode prints nothing.
    vcl::TStringList Information;
    int PageCount = 0;     // pages printed so far
    int NextRow = 0;       // the first row of the next page
    double CurrentLine = 0;

protected:
    virtual void DrawFrame(TPrintSurface& Surface, double Top);
    virtual void DrawHeadings(TPrintSurface& Surface, double Top);
    virtual void DrawRows(TPrintSurface& Surface, const TResultRows& Rows, double Top, int First, int Count);
    void DrawInformation(TPrintSurface& Surface);
};

class TLayerErrorListPrinter : public TErrorListPrinter {
public:
    const TPrintLayout& Layout() const override;
};

class TPhotoVerifyErrorListPrinter : public TErrorListPrinter {
public:
    const TPrintLayout& Layout() const override;
};

// The information box of a first page: a frame from column 2 to 60 over the entries,
// the label column to 15, each entry on line i + 3.
void DrawInformationBox(TPrintSurface& Surface, const vcl::TStrings& Information);

// The print command of a result list: the information dialog (target 0) offering the
// construction's information and the print dialog, then the job on the surface. False
// when a dialog was cancelled or the job could not start.
bool PrintResultList(const TResultRows& Rows, TErrorListPrinter& Printer, TPrintSurface& Surface,
                     const TConstructionFolder* Construction = nullptr);
