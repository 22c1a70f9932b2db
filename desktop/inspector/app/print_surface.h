// What the printers draw on: an A4 landscape print job laid out in character cells,
// columns of 1/10 inch across and lines of 1/6 inch down. A text stands with its
// bottom on the line given; Align 0 left, 1 centred, 2 right within Width, or around
// the column when Width is negative. Pens: width 2 for frames, 1 for inner lines.
//
// The printers know only this interface, so their pages can be tested call by call
// (TRecordingPrintSurface) and drawn by any canvas that takes these calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TPrintSurface {
public:
    virtual ~TPrintSurface() = default;
    // Begins the job on A4 landscape in the character-cell unit with reset attributes.
    virtual void BeginJob() = 0;
    // Begins a new sheet; the first page needs none.
    virtual void NewPage() = 0;
    virtual void EndJob() = 0;
    // True when the job could not be started or not be delivered (the printer said why):
    // nothing was printed.
    virtual bool Failed() const { return false; }
    virtual void SetPenWidth(int Width) = 0;
    virtual void Line(double X1, double Y1, double X2, double Y2) = 0;
    virtual void Text(double X, double Y, double Width, int Align, const std::string& Text) = 0;

    // A closed outline through the four corners.
    void Box(double X1, double Y1, double X2, double Y2);
};

// Records the job: one entry per page, each with its lines and texts in call order.
class TRecordingPrintSurface : public TPrintSurface {
public:
    struct TLine {
        double X1, Y1, X2, Y2;
        int PenWidth;
    };
    struct TText {
        double X, Y, Width;
        int Align;
        std::string Text;
    };
    struct TPage {
        std::vector<TLine> Lines;
        std::vector<TText> Texts;
    };

    void BeginJob() override;
    void NewPage() override;
    void EndJob() override;
    void SetPenWidth(int Width) override { penWidth_ = Width; }
    void Line(double X1, double Y1, double X2, double Y2) override;
    void Text(double X, double Y, double Width, int Align, const std::string& Text) override;

    // The texts of a page drawn on that line, left to right by call order.
    std::vector<std::string> TextsOnLine(int Page, double Y) const;
    // The first text of a page that equals Text; null when none.
    const TText* FindText(int Page, const std::string& Text) const;

    int Jobs = 0;       // BeginJob calls
    int EndedJobs = 0;  // EndJob calls
    std::vector<TPage> Pages;

private:
    TPage& Current();
    int penWidth_ = 1;
};

// "-%d-": the page number centred at column 56 on line 46.5.
void DrawPageNumber(TPrintSurface& Surface, int Page);
// A text of a cell Width columns wide: too wide when it takes more columns than the
// cell (one column per byte), then cut on a character boundary with "..." appended.
std::string FitCellText(const std::string& Text, int Width);

// The surface of a real print job: the drawing canvas on the process's printer unless
// another factory is installed; null when the installed factory is empty.
using TPrintSurfaceFactory = std::function<std::unique_ptr<TPrintSurface>()>;
void SetPrintSurfaceFactory(TPrintSurfaceFactory Factory);
std::unique_ptr<TPrintSurface> CreatePrintSurface();
