// TPrinter: the process's printer, one of the system's printers (the print queues, the
// default one first and selected) or, after them, the PDF file printer, which is the choice
// when the system has none. A document on the PDF file printer goes to OutputFile (CP932
// path, as the print dialog chose it), else to a new numbered file in the user's documents
// folder; on a system printer to its queue, with the device mode's paper, copies and
// collation. BeginDocToFile writes the document to a file on any printer. Errors raise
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

    // The printers' names (CP932), read again from the system at each call; the selection
    // stays on its printer, also when that is no longer listed (its jobs then fail).
    const std::vector<std::string>& Printers();
    // The selected printer's place in that list; 0, the default printer, when it is not
    // listed.
    int PrinterIndex() const { return index_; }
    // Selects the printer of the list that Printers() gave last; the device mode keeps
    // its settings.
    void SetPrinterIndex(int index);
    // Whether the selected printer is the PDF file printer.
    bool IsFilePrinter() const;
    std::string Title;
    // Where the next BeginDoc writes its document (taken, and emptied, by BeginDoc); empty:
    // NextPrintFileName() on the PDF file printer, the queue on a system printer. A
    // document written to a file is reported, once ended, by a message that names it.
    std::string OutputFile;
    // The file of the document begun last.
    const std::string& DocumentFile() const { return file_; }

    // The device mode of the selected printer, kept across jobs.
    DEVMODEA& DevMode() { return mode_; }
    // The selected printer's name (the device mode holds its first 31 bytes).
    std::string DeviceName() const { return device_; }
    // Recreates the device context with the device mode; false when it cannot be made.
    bool ResetDC();
    HDC Handle();
    TCanvas* Canvas();

    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return page_; }
    int PageWidth();
    int PageHeight();

    // A system printer that refuses the job raises EPrinter naming the printer, here or,
    // when the document cannot be delivered, at EndDoc.
    void BeginDoc();
    // Starts the document with its output in fileName (CP932).
    void BeginDocToFile(const std::string& fileName);
    void NewPage();
    void EndDoc();
    // Ends the document unprinted: a system printer's job is cancelled.
    void Abort();

private:
    void Select(const std::string& device);
    void Start(const char* output);
    // The message of a system printer that refused the job, with the server's reason.
    std::string Refusal() const;
    DEVMODEA mode_{};
    std::vector<std::string> printers_;
    std::string device_;
    int index_ = 0;
    bool toQueue_ = false;  // the document goes to a system printer's queue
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
