#include "desktop/inspector/app/canvas_print_surface.h"

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

constexpr int kA4Landscape = 0x44;
constexpr int kCharacterCells = 1;
constexpr std::uint32_t kSolid = 0xFFFFFFFF;

// A printer that cannot take the job says why; the command then reports the failure.
void ShowPrinterError(const platform::vcl::Exception& Error) {
    platform::ui::Message message;
    message.text = Error.Message;
    message.type = platform::ui::MessageType::Error;
    platform::ui::ShowMessage(message);
}

}  // namespace

TCanvasPrintSurface::TCanvasPrintSurface() : canvas_(std::make_unique<TExtCanvas>()) {}

TCanvasPrintSurface::~TCanvasPrintSurface() {
    // A job left open by an error still closes its document.
    if (!printing_) return;
    try {
        canvas_->EndPrint();
    } catch (const platform::vcl::Exception&) {
        // Nobody waits for the answer of a job ended by an error.
    }
}

void TCanvasPrintSurface::BeginJob() {
    // The printout of a job that could not start is drawn nowhere.
    try {
        canvas_->BeginPrint(kA4Landscape);
    } catch (const platform::vcl::Exception& error) {
        ShowPrinterError(error);
        failed_ = true;
        return;
    }
    printing_ = true;
    failed_ = false;
    canvas_->SetUnits(kCharacterCells);
    canvas_->ResetAttributes();
    SetPenWidth(1);
}

void TCanvasPrintSurface::NewPage() {
    if (printing_) canvas_->NewPage();
}

void TCanvasPrintSurface::EndJob() {
    if (!printing_) return;
    printing_ = false;
    try {
        canvas_->EndPrint();
    } catch (const platform::vcl::Exception& error) {
        ShowPrinterError(error);
        failed_ = true;
    }
}

void TCanvasPrintSurface::SetPenWidth(int Width) {
    if (printing_) canvas_->SetPen(0, Width, R2_COPYPEN, kSolid);
}

void TCanvasPrintSurface::Line(double X1, double Y1, double X2, double Y2) {
    if (printing_) canvas_->Line(X1, Y1, X2, Y2);
}

void TCanvasPrintSurface::Text(double X, double Y, double Width, int Align, const std::string& Text) {
    if (!printing_) return;
    // The canvas's flags: the alignment in the low bits, vertical alignment 0 (bottom).
    TDblPoint size;
    if (Width < 0) {
        const double values[] = {X, Y, static_cast<double>(Align)};
        canvas_->TextOut(values, size, Text);
    } else {
        const double values[] = {X, Y, Width, static_cast<double>(Align)};
        canvas_->TextOut(values, size, Text);
    }
}
