#include "platform/vcl/printers.h"

#include <cstdlib>
#include <cstring>

namespace platform::vcl {

TPrinter::TPrinter() {
    std::strncpy(mode_.dmDeviceName, "PDF", CCHDEVICENAME - 1);
    mode_.dmSize = sizeof mode_;
    mode_.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode_.dmOrientation = DMORIENT_PORTRAIT;
    mode_.dmPaperSize = DMPAPER_A4;
}

TPrinter::~TPrinter() {
    if (printing_ && dc_) AbortDoc(dc_);
    canvas_.reset();
    if (dc_) DeleteDC(dc_);
}

std::vector<std::string> TPrinter::Printers() const {
    return {"PDF"};
}

std::string TPrinter::DeviceName() const {
    return mode_.dmDeviceName;
}

bool TPrinter::ResetDC() {
    if (printing_) return false;
    HDC next = CreateDCA(nullptr, mode_.dmDeviceName, nullptr, &mode_);
    if (!next) return false;
    if (canvas_) canvas_->SetHandle(nullptr);
    if (dc_) DeleteDC(dc_);
    dc_ = next;
    if (canvas_) canvas_->SetHandle(dc_);
    return true;
}

HDC TPrinter::Handle() {
    if (!dc_) ResetDC();
    return dc_;
}

TCanvas* TPrinter::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(Handle());
    return canvas_.get();
}

int TPrinter::PageWidth() {
    return GetDeviceCaps(Handle(), HORZRES);
}

int TPrinter::PageHeight() {
    return GetDeviceCaps(Handle(), VERTRES);
}

void TPrinter::BeginDoc() {
    std::string file = OutputFile;
    if (file.empty()) {
        const char* home = std::getenv("HOME");
        file = std::string(home ? home : ".") + "/print.pdf";
    }
    BeginDocToFile(file);
}

void TPrinter::BeginDocToFile(const std::string& fileName) {
    if (printing_) throw EPrinter("現在印刷中です");
    if (!ResetDC()) throw EPrinter("選択したプリンタは有効ではありません");
    TCanvas* canvas = Canvas();
    const int dpi = GetDeviceCaps(dc_, LOGPIXELSY);
    if (canvas->FontPixelsPerInch() != dpi) canvas->SetFontPixelsPerInch(dpi);
    printing_ = true;
    aborted_ = false;
    page_ = 1;
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = Title.c_str();
    info.lpszOutput = fileName.c_str();
    if (StartDocA(dc_, &info) <= 0 || StartPage(dc_) <= 0) {
        printing_ = false;
        throw EPrinter("選択したプリンタは有効ではありません");
    }
}

void TPrinter::NewPage() {
    if (!printing_) return;
    EndPage(dc_);
    StartPage(dc_);
    ++page_;
}

void TPrinter::EndDoc() {
    if (!printing_) return;
    EndPage(dc_);
    ::EndDoc(dc_);
    printing_ = false;
}

void TPrinter::Abort() {
    if (!printing_) return;
    AbortDoc(dc_);
    printing_ = false;
    aborted_ = true;
}

TPrinter& Printer() {
    // Never destroyed: the device contexts and Qt go before static objects would.
    static TPrinter* printer = new TPrinter;
    return *printer;
}

}  // namespace platform::vcl
