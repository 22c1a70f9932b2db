/*
 * Lists the system's printers with their papers and resolution, and sends PDF files to them as
 * print jobs. Qt supplies the queues and page sizes; CUPS is asked directly for the resolution and
 * carries the jobs. Callers name a printer in CP932, and QueueOf turns that name back into Qt's
 * queue for each query. A job is opened by Create, filled and closed by one Send, and cancelled if
 * it is destroyed before that.
 */
#include "platform/qt/system_printers.h"

#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/text/text.h"

namespace platform::qt {
namespace {

constexpr int kDmPaperUser = 256;

std::string ToCp932(const QString& text) {
    return platform::text::Utf16ToCp932(text.toStdU16String());
}

// The queue of a device name, or an invalid info.
QPrinterInfo QueueOf(const std::string& name) {
    if (name.empty()) return {};
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (ToCp932(info.printerName()) == name) return info;
    return {};
}

// CUPS keeps just the last error, so this has to be read before another CUPS call replaces it.
std::string Reason() {
    const char* text = cupsLastErrorString();
    return platform::text::Utf8ToCp932(text ? text : "");
}

std::string PrinterUri(const std::string& queue) {
    char uri[HTTP_MAX_URI];
    // The coding flag percent-encodes characters of the queue name that a URI cannot hold.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    return uri;
}

}  // namespace

std::vector<std::string> SystemPrinterNames() {
    // The default printer comes first and is skipped in the loop, so it is not listed twice.
    std::vector<std::string> names;
    const QString standard = QPrinterInfo::defaultPrinterName();
    if (!standard.isEmpty()) names.push_back(ToCp932(standard));
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name != standard) names.push_back(ToCp932(name));
    return names;
}

bool IsSystemPrinter(const std::string& name) {
    return !QueueOf(name).isNull();
}

std::vector<SystemPaper> SystemPrinterPapers(const std::string& name) {
    std::vector<SystemPaper> papers;
    const QPrinterInfo info = QueueOf(name);
    if (info.isNull()) return papers;
    // A paper keeps the Windows number of its size while no earlier paper has taken it;
    // any other gets a number of its own, as a driver numbers its forms.
    std::set<int> taken;
    const QList<QPageSize> sizes = info.supportedPageSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        const QPageSize& size = sizes[i];
        SystemPaper paper;
        paper.name = ToCp932(size.name());
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // Tenths of a millimetre: a width of 210 mm becomes 2100.
        paper.width = static_cast<int>(std::lround(mm.width() * 10));
        paper.height = static_cast<int>(std::lround(mm.height() * 10));
        paper.size = size;
        const int id = size.windowsId();
        // Two sizes with the Windows number 9 at indexes 0 and 3 get 9 and 256 + 1 + 3 = 260. Kept
        // numbers stay below 256 and the others follow the index, so none occurs twice.
        paper.number = id > 0 && id < kDmPaperUser && !taken.count(id) ? id : kDmPaperUser + 1 + i;
        taken.insert(paper.number);
        papers.push_back(paper);
    }
    return papers;
}

// Gives an index into the list of SystemPrinterPapers, which runs in the same order, not a paper
// number. An unknown printer and a default that is not in the list both give 0.
int SystemPrinterDefaultPaper(const std::string& name) {
    const QPrinterInfo info = QueueOf(name);
    if (info.isNull()) return 0;
    const QString key = info.defaultPageSize().key();
    const QList<QPageSize> sizes = info.supportedPageSizes();
    for (int i = 0; i < sizes.size(); ++i)
        if (sizes[i].key() == key) return i;
    return 0;
}

int SystemPrinterResolution(const std::string& name) {
    const QPrinterInfo info = QueueOf(name);
    if (info.isNull()) return 0;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(info.printerName().toStdString()).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-resolution-default");
    // cupsDoRequest frees the request, so only the response is left to delete.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    int dpi = 0;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int x = ippGetResolution(a, 0, &y, &units);
        // The lower of the two axes counts, in dots per inch: 300 x 600 gives 300, and 118 per cm
        // gives 299.72, rounded to 300. Without the attribute the result stays 0.
        dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(std::min(x, y) * 2.54)) : std::min(x, y);
    }
    ippDelete(response);
    return dpi;
}

SystemPrintJob::~SystemPrintJob() {
    if (!done_) Cancel();
}

std::unique_ptr<SystemPrintJob> SystemPrintJob::Create(const std::string& printer, const SystemJobOptions& options,
                                                       std::string* error) {
    const QPrinterInfo info = QueueOf(printer);
    if (info.isNull()) {
        // An empty error tells an unknown printer from a job the server refused, which carries its
        // reason.
        if (error) error->clear();
        return nullptr;
    }
    std::unique_ptr<SystemPrintJob> job(new SystemPrintJob);
    job->queue_ = info.printerName().toStdString();
    cups_option_t* list = nullptr;
    int count = 0;
    // cupsAddOption may move the list and returns its new length, so both are handed on from call
    // to call.
    if (!options.media.empty()) count = cupsAddOption("media", options.media.c_str(), count, &list);
    const int copies = std::max(1, options.copies);
    count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &list);
    if (copies > 1)
        count = cupsAddOption("multiple-document-handling",
                              options.collate ? "separate-documents-collated-copies"
                                              : "separate-documents-uncollated-copies",
                              count, &list);
    const std::string title = platform::text::ToUtf8(options.title);
    job->id_ = cupsCreateJob(CUPS_HTTP_DEFAULT, job->queue_.c_str(), title.c_str(), count, list);
    cupsFreeOptions(count, list);
    if (job->id_ <= 0) {
        if (error) *error = Reason();
        job->done_ = true;
        return nullptr;
    }
    return job;
}

bool SystemPrintJob::Send(const std::string& pdfPath, std::string* error) {
    // A job takes one document: after a Send or Cancel this returns false and leaves error as it
    // was.
    if (done_) return false;
    std::FILE* file = std::fopen(pdfPath.c_str(), "rb");
    if (!file) {
        if (error) *error = "";
        Cancel();
        return false;
    }
    // The closing 1 marks the last document, which lets the server start on the job.
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), id_, nullptr, CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    char buffer[65536];
    for (std::size_t n; sent && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, n) == HTTP_STATUS_CONTINUE;
    std::fclose(file);
    // The answer ends the request even when writing failed; the server's reason is in it.
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str());
    // The successful IPP statuses are those up to this one, so an answer with a mere notice still
    // counts as sent.
    sent = sent && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!sent) {
        // Read before Cancel, whose own request would replace the error.
        if (error) *error = Reason();
        Cancel();
        return false;
    }
    done_ = true;
    return true;
}

void SystemPrintJob::Cancel() {
    if (done_) return;
    // Set before the request, so the destructor does not cancel a second time, whatever the server
    // answers.
    done_ = true;
    if (id_ > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), id_, 0);
}

}  // namespace platform::qt
