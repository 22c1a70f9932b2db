// The binder summaries (総括表): one table per binder with its documents as rows and
// their summary values as columns, 36 rows a page on A4 landscape. One printer class per
// management-folder kind; they differ in their columns, the source of their column
// captions and the third line of the page head. The page counter runs through the job.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TCustomBinder;
class TPrintSurface;
class TPovBook;
class TPovDocument;
namespace platform::vcl {
class TStrings;
}

enum class TCaptionSource {
    DocumentParent,             // the parent entity of the binder's first document
    DocumentGrandParent,        // that entity's parent
    BinderFolder,               // the binder's management folder
};

struct TSummaryLayout {
    std::vector<double> Boundaries;  // after "NO.", each a column's left edge
    std::vector<double> Widths;      // of the values
    TCaptionSource Captions = TCaptionSource::DocumentParent;
    bool HeadWithFolderPath = false;  // third head line: name + "（" + folder path + "）"
};

class TCustomSummaryPrinter {
public:
    TCustomSummaryPrinter(TCustomBinder* Binder, TSummaryLayout Layout);
    virtual ~TCustomSummaryPrinter() = default;

    // Nothing for a binder without documents. Page in/out: the job's pages so far;
    // Rows: rows on the last page; Number: the last document number.
    void PrintBinder(TPrintSurface& Surface, int& Page, int& Rows, int& Number);

    const TSummaryLayout& Layout() const { return layout_; }
    // The construction's name, "工事名：" follows it on the head.
    std::string ConstructionName;

protected:
    virtual void DrawFrame(TPrintSurface& Surface);
    virtual void DrawHead(TPrintSurface& Surface);
    virtual void DrawTitles(TPrintSurface& Surface);
    // As many values as the document has, at most one per column.
    virtual void DrawRow(TPrintSurface& Surface, int Row, int Number, const TPovDocument& Document);

    virtual std::string Location() const;
    std::string ThirdHeadLine() const;
    const platform::vcl::TStrings* CaptionList() const;

    TCustomBinder* binder_;
    TSummaryLayout layout_;
};

class TDrawingSummaryPrinter : public TCustomSummaryPrinter {
public:
    explicit TDrawingSummaryPrinter(TCustomBinder* Binder);

protected:
    // The drawing sub-folder's title and name before the parent path.
    std::string Location() const override;
};

#define VT_SUMMARY_PRINTER(Name)                             \
    class Name : public TCustomSummaryPrinter {              \
    public:                                                  \
        explicit Name(TCustomBinder* Binder);                \
    }
VT_SUMMARY_PRINTER(TSpecSummaryPrinter);
VT_SUMMARY_PRINTER(TMeetSummaryPrinter);
VT_SUMMARY_PRINTER(TPlanSummaryPrinter);
VT_SUMMARY_PRINTER(TOthrsSummaryPrinter_H1308);
VT_SUMMARY_PRINTER(TOthrsSummaryPrinter_H1606);
VT_SUMMARY_PRINTER(TFacilitySummaryPrinter);
VT_SUMMARY_PRINTER(TAnySummaryPrinter);
VT_SUMMARY_PRINTER(TRegisterSummaryPrinter);
VT_SUMMARY_PRINTER(TRegisterPrePostPicSummaryPrinter);
#undef VT_SUMMARY_PRINTER

// The printer of the binder's folder kind; null for a kind that is not printed.
std::unique_ptr<TCustomSummaryPrinter> CreateSummaryPrinter(TCustomBinder* Binder, const TPovBook* Book);

// The print controller: every binder of the list, each before its children, in one job
// on the surface. ConstructionName heads every page.
void PrintBinderSummaries(TPrintSurface& Surface, const std::vector<TCustomBinder*>& Binders, const TPovBook* Book,
                          const std::string& ConstructionName);
