#include "platform/vcl/printers.h"

#include <cstdlib>
#include <cstring>

#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/ui/message_sink.h"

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

std::string NextPrintFileName() {
    const std::string folder = platform::files::UserDocumentsFolder();
    for (int n = 1;; ++n) {
        const std::string name = folder + "print-" + std::to_string(n) + ".pdf";
        if (!platform::files::FileExists(name) && !platform::files::FolderExists(name)) return name;
    }
}

void TPrinter::BeginDoc() {
    const std::string file = OutputFile.empty() ? NextPrintFileName() : OutputFile;
    BeginDocToFile(file);
    OutputFile.clear();
    announce_ = true;
}

void TPrinter::BeginDocToFile(const std::string& fileName) {
    if (printing_) throw EPrinter("現在印刷中です");
    if (!ResetDC()) throw EPrinter("選択したプリンタは有効ではありません");
    TCanvas* canvas = Canvas();
    const int dpi = GetDeviceCaps(dc_, LOGPIXELSY);
    if (canvas->FontPixelsPerInch() != dpi) canvas->SetFontPixelsPerInch(dpi);
    printing_ = true;
    aborted_ = false;
    announce_ = false;
    file_ = fileName;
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
    const bool written = ::EndDoc(dc_) > 0;
    printing_ = false;
    // There is no paper here: the user is told where the printout went.
    if (written && announce_) {
        platform::ui::Message message;
        message.text = "印刷結果を次の PDF ファイルに保存しました。\r\n" + file_;
        message.type = platform::ui::MessageType::Information;
        message.buttons = platform::ui::kOk;
        platform::ui::ShowMessage(message);
    }
    announce_ = false;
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
