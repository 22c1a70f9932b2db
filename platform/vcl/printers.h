// TPrinter: the process's printer over the PDF printer of the GDI layer. A document goes
// to OutputFile (CP932 path, as the print dialog chose it), else to a new numbered file in
// the user's documents folder, or to the file that BeginDocToFile names. Errors raise
// EPrinter with the Japanese message.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/painter_device.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {

class EPrinter : public Exception {
public:
    using Exception::Exception;
};

class TPrinter {
public:
    TPrinter();
    ~TPrinter();

    std::vector<std::string> Printers() const;
    int PrinterIndex = 0;
    std::string Title;
    // Where the next BeginDoc writes its document (taken, and emptied, by BeginDoc); empty:
    // NextPrintFileName(). Such a document, once ended, is reported by a message that
    // names its file.
    std::string OutputFile;
    // The file of the document begun last.
    const std::string& DocumentFile() const { return file_; }

    // The device mode of the selected printer, kept across jobs.
    DEVMODEA& DevMode() { return mode_; }
    std::string DeviceName() const;
    // Recreates the device context with the device mode; false when it cannot be made.
    bool ResetDC();
    HDC Handle();
    TCanvas* Canvas();

    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return page_; }
    int PageWidth();
    int PageHeight();

    void BeginDoc();
    // Starts the document with its output in fileName (CP932).
    void BeginDocToFile(const std::string& fileName);
    void NewPage();
    void EndDoc();
    void Abort();

private:
    DEVMODEA mode_{};
    HDC dc_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;
    bool printing_ = false, aborted_ = false;
    bool announce_ = false;
    std::string file_;
    int page_ = 0;
};

// The first of "print-1.pdf", "print-2.pdf", ... that does not exist in the user's
// documents folder (CP932 path): no printout overwrites another one unasked.
std::string NextPrintFileName();

// The process's printer.
TPrinter& Printer();

}  // namespace platform::vcl
