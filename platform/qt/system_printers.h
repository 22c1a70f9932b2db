// The system's printers: the CUPS queues, as Qt's print support lists them, their papers
// and resolution, and jobs that send a finished PDF document to a queue. Names are CP932
// as the GDI layer's device names; the queue's own name stays inside.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPageSize>

namespace platform::qt {

struct SystemPaper {
    std::string name;  // CP932, as the queue names it
    int number = 0;    // the paper's DMPAPER number, or one of its own above 256
    int width = 0, height = 0;  // portrait, tenths of a millimetre
    QPageSize size;
};

// The queues, the default destination first, then the others in the system's order.
std::vector<std::string> SystemPrinterNames();
bool IsSystemPrinter(const std::string& name);
// The queue's papers in its own order; empty for a name that is no queue.
std::vector<SystemPaper> SystemPrinterPapers(const std::string& name);
// The queue's default paper (its index in SystemPrinterPapers), 0 without one.
int SystemPrinterDefaultPaper(const std::string& name);
// The queue's default resolution in dots per inch, 0 when it names none.
int SystemPrinterResolution(const std::string& name);

struct SystemJobOptions {
    std::string title;  // CP932
    std::string media;  // the paper's media keyword, "Custom.WxHmm" for a paper of its own
    int copies = 1;
    bool collate = false;
};

// A job on a queue: created when the document starts, so that a queue that refuses jobs
// says so before anything is drawn; the document goes when it is complete.
class SystemPrintJob {
public:
    ~SystemPrintJob();
    // Null, with the server's reason (CP932) in error, when the queue refuses the job.
    static std::unique_ptr<SystemPrintJob> Create(const std::string& printer, const SystemJobOptions& options,
                                                  std::string* error);
    // Sends the PDF file as the job's document; false with the reason when it is refused.
    bool Send(const std::string& pdfPath, std::string* error);
    // Cancels the job: nothing of it is printed.
    void Cancel();

private:
    SystemPrintJob() = default;
    std::string queue_;  // UTF-8
    int id_ = 0;
    bool done_ = false;
};

}  // namespace platform::qt
