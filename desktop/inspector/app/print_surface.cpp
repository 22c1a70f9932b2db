/*
 * Draws pages in character cells, records them for checking, and picks the surface of a real job.
 * A box is made of plain Line calls, so a surface that draws lines needs nothing more for it. The
 * recorder files each line and text under the current page, and a page comes into being by NewPage
 * or by the first drawing call. One replaceable factory, kept for the whole process, decides what
 * CreatePrintSurface returns.
 */
#include "desktop/inspector/app/print_surface.h"

#include "desktop/common/base/kstring.h"
#include "desktop/inspector/app/canvas_print_surface.h"
#include "platform/vcl/rtl/format.h"

void TPrintSurface::Box(double X1, double Y1, double X2, double Y2) {
    Line(X1, Y1, X2, Y1);
    Line(X2, Y1, X2, Y2);
    Line(X2, Y2, X1, Y2);
    Line(X1, Y2, X1, Y1);
}

void TRecordingPrintSurface::BeginJob() {
    ++Jobs;
    Pages.clear();
}

void TRecordingPrintSurface::NewPage() { Pages.emplace_back(); }

void TRecordingPrintSurface::EndJob() { ++EndedJobs; }

TRecordingPrintSurface::TPage& TRecordingPrintSurface::Current() {
    // The first page begins with the first drawing call.
    if (Pages.empty()) Pages.emplace_back();
    return Pages.back();
}

void TRecordingPrintSurface::Line(double X1, double Y1, double X2, double Y2) {
    Current().Lines.push_back({X1, Y1, X2, Y2, penWidth_});
}

void TRecordingPrintSurface::Text(double X, double Y, double Width, int Align, const std::string& Text) {
    Current().Texts.push_back({X, Y, Width, Align, Text});
}

std::vector<std::string> TRecordingPrintSurface::TextsOnLine(int Page, double Y) const {
    std::vector<std::string> texts;
    for (const TText& text : Pages.at(Page).Texts) {
        if (text.Y == Y) texts.push_back(text.Text);
    }
    return texts;
}

// The pointer leads into the page's own vector, so another text on that page or a new BeginJob can
// leave it dangling.
const TRecordingPrintSurface::TText* TRecordingPrintSurface::FindText(int Page, const std::string& Text) const {
    for (const TText& text : Pages.at(Page).Texts) {
        if (text.Text == Text) return &text;
    }
    return nullptr;
}

void DrawPageNumber(TPrintSurface& Surface, int Page) {
    Surface.Text(56.0, 46.5, -1, 1, vcl::Format("-%d-", Page));
}

std::string FitCellText(const std::string& Text, int Width) {
    if (static_cast<int>(Text.size()) <= Width) return Text;
    TKstring text;
    text.SetText(Text);
    // The dots take three of the columns: a text of 12 bytes in a cell of 10 keeps at most 7.
    return text.LeftBytes(Width > 3 ? Width - 3 : 0) + "...";
}

namespace {

TPrintSurfaceFactory& Factory() {
    static TPrintSurfaceFactory factory = [] { return std::make_unique<TCanvasPrintSurface>(); };
    return factory;
}

}  // namespace

void SetPrintSurfaceFactory(TPrintSurfaceFactory Factory_) { Factory() = std::move(Factory_); }

std::unique_ptr<TPrintSurface> CreatePrintSurface() { return Factory() ? Factory()() : nullptr; }
