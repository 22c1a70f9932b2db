// The conversion driver: one PDF file into one SXF file per target page (each with its
// JPEG files), or just the page count. Everything it keeps lives in the options of the
// converter handle.
#pragma once

#include <memory>

#include "cad/pdfimport/pdf/pdfinput.h"
#include "cad/pdfimport/pipeline/brennickopt.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

class Cfigs;
class Cfigtosxfopt;
namespace platform::files {
class DurableBatch;
}

// The page converter over a PDF file on disk, read through a stream.
class Cmypdftofig : public Cpdftofig {
public:
    using Cpdftofig::Cpdftofig;
    ~Cmypdftofig() override { Close(); }
    // -20 with "Filename" for a path that is no file or cannot be opened.
    int OpenFile(const char* path) override;
    int CloseFile() override;

private:
    std::unique_ptr<Cpdffilesource> m_source;
    std::unique_ptr<Cpdfinput> m_input;
};

class Cbrennick {
public:
    Cbrennick() = default;
    Cbrennick(const Cbrennick&) = delete;
    Cbrennick& operator=(const Cbrennick&) = delete;
    virtual ~Cbrennick() = default;

    int CountPages(const char* pdfPath, const char* password, const char* etcFolder, int* pageCount);
    int ConvertDocument(Cbrennickopt* options);
    // The files the page wrote before a failure go to pageFiles.
    int ConvertPage(Cbrennickopt* options, Cpdftofig* converter, int page, const char* outputName, Cstrtbl* pageFiles,
                    platform::files::DurableBatch* batch);
    int RunPasses(Cfigtosxfopt* options, Cfigs* document);
    static void MakeEnvFolders(const char* etcFolder, Cwstring* envFolder, Cwstring* unicodeFolder,
                               Cwstring* localeFolder);
    // 0 for full access; -27 with the reason otherwise; other failures unchanged.
    static int CheckOpenResult(int result, const char* password);
    static int HasSeveralTargets(const Cbrennickopt& options, int pageCount);
    static void MakePageFileName(Cwstring* name, const char* separator, int page, int digits);
    // Deletes the listed files that exist; the first error is kept by the caller.
    static int DeleteOutputs(const Cstrtbl& files);
    static int ConvertImageControl(Cfigs* document);
    // The report's items of what the page left out become the page's notices; the report
    // starts again for the next page.
    static void TakeNotices(Cbrennickopt* options, Cpdftofig* converter, int page);

private:
    // A fresh converter with its folders and Unicode tables on the document, opened and
    // read once: its password checked (CheckOpenResult), then its page tree. The page
    // count, or the failure with the file's name.
    int OpenDocument(Cbrennickopt* options, const char* pdfPath, const char* password, const char* etcFolder,
                     int forConversion);

    std::unique_ptr<Cwdglobalfont> m_fonts;
    std::unique_ptr<Cwuniworld> m_tables;
    std::unique_ptr<Cmypdftofig> m_converter;
};
