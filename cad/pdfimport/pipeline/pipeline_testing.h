// For tests: a page converter over PDF bytes in memory, one-page PDFs made from content
// and resource texts, and a walk of the shapes a page gave.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef VT_BINARY_DIR
#include "cad/pdfimport/common/locale_testing.h"
#endif
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

class TestPageConverter : public Cpdftofig {
public:
    // Without a map folder the tables given are used (and their maps not required).
    TestPageConverter(std::string bytes, const char* mapFolder, Ccidmaptbl* maps = nullptr,
                      Cpcsysfonttbl* fonts = nullptr)
        : Cpdftofig(nullptr, mapFolder, nullptr, maps, fonts), m_bytes(std::move(bytes)) {
        SetCodeTables(TestCodeTables());
    }
#ifdef VT_BINARY_DIR
    explicit TestPageConverter(std::string bytes) : TestPageConverter(std::move(bytes), BrennickSettingsFolder().c_str()) {}
#endif
    ~TestPageConverter() override { Close(); }
    int OpenFile(const char*) override {
        m_source = std::make_unique<Cpdfmemsource>(m_bytes);
        m_input = std::make_unique<Cpdfinput>(m_source.get());
        SetInput(m_input.get());
        return 0;
    }
    int CloseFile() override {
        Clear();
        SetInput(nullptr);
        m_input.reset();
        m_source.reset();
        return 0;
    }

private:
    std::string m_bytes;
    std::unique_ptr<Cpdfmemsource> m_source;
    std::unique_ptr<Cpdfinput> m_input;
};

// A stream object body with its length.
inline std::string StreamObject(const std::string& data, const std::string& extra = "") {
    return "<< /Length " + std::to_string(data.size()) + " " + extra + " >>\nstream\n" + data + "\nendstream";
}

// One page of the box (200 × 100 unless given) with the content and the resources
// dictionary text; objects 10 and on may be added by the caller.
inline std::string OnePagePdf(const std::string& content, const std::string& resources = "<< >>",
                              std::map<int, std::string> more = {}, const std::string& pageExtra = "",
                              const std::string& box = "[0 0 200 100]", const std::string& catalogExtra = "") {
    more[1] = "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>";
    more[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    more[3] = "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Resources " + resources +
              " /Contents 4 0 R " + pageExtra + " >>";
    if (more.find(4) == more.end()) more[4] = StreamObject(content);
    return BuildPdf(more);
}

// The converted page: the converter's result and the document.
struct ConvertedPage {
    int result = 0;
    std::unique_ptr<TestPageConverter> converter;
    std::unique_ptr<Cfigs> document;
    Cfigcininfo& Shapes() { return document->page.shapes; }
};

inline ConvertedPage ConvertWith(std::unique_ptr<TestPageConverter> converter, int extraRotation = 0) {
    ConvertedPage page;
    page.converter = std::move(converter);
    page.document = std::make_unique<Cfigs>(nullptr);
    int r = page.converter->OpenDocument("memory.pdf", "", 0, 0);
    if (r >= 0) r = page.converter->SelectPage(1);
    if (r >= 0) r = page.converter->ConvertPage(page.document.get(), extraRotation, 1, 1, nullptr);
    page.result = r;
    return page;
}

#ifdef VT_BINARY_DIR
inline ConvertedPage ConvertOnePage(const std::string& pdf, int extraRotation = 0) {
    return ConvertWith(std::make_unique<TestPageConverter>(pdf), extraRotation);
}
#endif

// The kinds of the shapes of a chain, nested chains in brackets.
inline std::string KindsOf(const Cfigcininfo& chain) {
    std::string out;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = chain.ShapeOf(n);
        if (!out.empty()) out += " ";
        out += std::to_string(s->kind);
        if (auto* clip = dynamic_cast<const Cfigclip*>(s)) out += "[" + KindsOf(clip->clipMembers) + "]";
    }
    return out;
}

template <typename T>
T* ShapeAt(const Cfigcininfo& chain, int index) {
    const Ccindata* n = chain.GetFirst();
    for (int i = 0; n != nullptr && i < index; ++i) n = n->GetNext();
    return n != nullptr ? dynamic_cast<T*>(chain.ShapeOf(n)) : nullptr;
}
