/*
 * Runs print jobs on a device context that is made anew for each document, so that changes to the
 * device mode take effect. BeginDoc picks queue or file and leads to Start, which opens the
 * context, the document and its first page; NewPage, EndDoc and Abort do nothing unless printing_
 * is set. toQueue_, file_ and announce_ carry the choice made at the start to EndDoc, which raises
 * the error or shows the message.
 */
#include "platform/vcl/printers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/qt/system_printers.h"
#include "platform/ui/message_sink.h"

namespace platform::vcl {

TPrinter::TPrinter() {
    mode_.dmSize = sizeof mode_;
    mode_.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode_.dmOrientation = DMORIENT_PORTRAIT;
    mode_.dmPaperSize = DMPAPER_A4;
    mode_.dmCopies = 1;
    // Printers() ends its list with the PDF file printer, so front() has an element even when the
    // system reports none.
    Select(Printers().front());
}

TPrinter::~TPrinter() {
    if (printing_ && dc_) AbortDoc(dc_);
    canvas_.reset();
    if (dc_) DeleteDC(dc_);
}

const std::vector<std::string>& TPrinter::Printers() {
    printers_ = platform::qt::SystemPrinterNames();
    printers_.push_back(platform::qt::kPdfFilePrinter);
    const auto at = std::find(printers_.begin(), printers_.end(), device_);
    // The list may have shifted, so the place is found by name: of A, B, PDF with PDF selected,
    // losing B moves it from 2 to 1.
    index_ = at == printers_.end() ? 0 : static_cast<int>(at - printers_.begin());
    return printers_;
}

void TPrinter::SetPrinterIndex(int index) {
    if (printing_ || index < 0 || index >= static_cast<int>(printers_.size())) return;
    index_ = index;
    Select(printers_[index]);
}

void TPrinter::Select(const std::string& device) {
    device_ = device;
    std::memset(mode_.dmDeviceName, 0, sizeof mode_.dmDeviceName);
    // One byte less than the cleared buffer is copied, which keeps the name terminated; CreateDCA
    // gets the full name from device_.
    std::strncpy(mode_.dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
}

bool TPrinter::IsFilePrinter() const {
    return device_ == platform::qt::kPdfFilePrinter;
}

bool TPrinter::ResetDC() {
    if (printing_) return false;
    HDC next = CreateDCA(nullptr, device_.c_str(), nullptr, &mode_);
    if (!next) return false;
    // The new context exists before the old one goes, so a failure leaves the old one in use. The
    // canvas lets go of the old handle before it is deleted.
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
    // Measured on the present context: a change in DevMode() shows here only after ResetDC() or
    // the start of a document.
    return GetDeviceCaps(Handle(), HORZRES);
}

int TPrinter::PageHeight() {
    return GetDeviceCaps(Handle(), VERTRES);
}

std::string NextPrintFileName() {
    const std::string folder = platform::files::UserDocumentsFolder();
    for (int n = 1;; ++n) {
        // The folder name must end with its separator. Gaps are filled: with print-1.pdf and
        // print-3.pdf present the result is print-2.pdf.
        const std::string name = folder + "print-" + std::to_string(n) + ".pdf";
        if (!platform::files::FileExists(name) && !platform::files::FolderExists(name)) return name;
    }
}

void TPrinter::BeginDoc() {
    if (IsFilePrinter() || !OutputFile.empty()) {
        const std::string file = OutputFile.empty() ? NextPrintFileName() : OutputFile;
        BeginDocToFile(file);
        // Reached only when Start succeeded; if it throws, OutputFile keeps its name. announce_ is
        // set after Start, which clears it, so a direct BeginDocToFile shows no message.
        OutputFile.clear();
        announce_ = true;
        return;
    }
    Start(nullptr);
}

void TPrinter::BeginDocToFile(const std::string& fileName) {
    Start(fileName.c_str());
}

void TPrinter::Start(const char* output) {
    if (printing_) throw EPrinter("現在印刷中です");
    // ResetDC refuses while printing_ is set, so it runs before the flag is raised.
    if (!ResetDC()) throw EPrinter("選択したプリンタは有効ではありません");
    TCanvas* canvas = Canvas();
    const int dpi = GetDeviceCaps(dc_, LOGPIXELSY);
    if (canvas->FontPixelsPerInch() != dpi) canvas->SetFontPixelsPerInch(dpi);
    printing_ = true;
    aborted_ = false;
    announce_ = false;
    toQueue_ = !output;
    file_ = output ? output : "";
    page_ = 1;
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = Title.c_str();
    info.lpszOutput = output;
    if (StartDocA(dc_, &info) <= 0) {
        printing_ = false;
        if (toQueue_) throw EPrinter(Refusal());
        throw EPrinter("選択したプリンタは有効ではありません");
    }
    if (StartPage(dc_) <= 0) {
        AbortDoc(dc_);
        printing_ = false;
        throw EPrinter("選択したプリンタは有効ではありません");
    }
}

std::string TPrinter::Refusal() const {
    const std::string reason = platform::qt::LastPrintError(dc_);
    return "プリンタ「" + device_ + "」が印刷を受け付けませんでした。" + (reason.empty() ? "" : "\r\n" + reason);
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
    // Cleared before the throw, so that a failed delivery does not block the next document.
    printing_ = false;
    if (!written && toQueue_) throw EPrinter(Refusal());
    // A printout that went into a file: the user is told which one.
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
