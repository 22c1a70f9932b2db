// Fuzz target of the PDF-to-SXF library's settings readers: the property-block reader
// (the locale's code page block), the locale's detail reader, the keyword block reader
// with every value type (lists, raw bytes, nested blocks), the converter's settings file
// and the separated-value split.
// Any input reads without reading outside it, without deep recursion and in bounded time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/pdfimport/common/csvrec.h"
#include "cad/pdfimport/common/etcfile.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/pipeline/brennickini.h"
#include "fuzz/fuzz_files.h"

namespace {

class FuzzEtcFile : public Ccometcfile {
public:
    explicit FuzzEtcFile(int trim) : Ccometcfile(trim) {}
    ~FuzzEtcFile() override {
        for (FuzzEtcFile* child : m_children) delete child;
    }
    const Ccometckey* const* GetKeywordTable() override {
        static const Ccometckey group[] = {
            {1, "text", kEtcText},   {2, "texts", kEtcTextList}, {3, "int", kEtcInt},     {4, "ints", kEtcIntList},
            {5, "raw", kEtcRaw},     {6, "real", kEtcReal},      {7, "reals", kEtcRealList}, {12, "flag", kEtcYesNo},
            {13, "flags", kEtcYesNoList}, {14, "child", kEtcBlock}, {15, "handler", kEtcHandler},
            {0, nullptr, 0},
        };
        static const Ccometckey* const table[] = {group, nullptr};
        return table;
    }
    int SetValue(std::int32_t id, const void* value, int index, Ccomkeyvalfile* reader) override {
        if (id == 5 && index > 0) {
            const auto* bytes = *static_cast<const unsigned char* const*>(value);
            unsigned sum = 0;
            for (int i = 0; i < index; ++i) sum += bytes[i];  // every announced byte is there
            m_sum += sum;
        }
        if (id == 15 && reader != nullptr) {
            int eof = 0;
            reader->ReadNext(&eof, nullptr);
        }
        return 0;
    }
    Ccometcfile* CreateChild(std::int32_t, int*, int* ownership) override {
        *ownership = 0;  // kept (and deleted) by its maker, also after a failure
        m_children.push_back(new FuzzEtcFile(1));
        return m_children.back();
    }

private:
    std::vector<FuzzEtcFile*> m_children;
    unsigned m_sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile file(data, size, ".prop");
    Ccompropfile block;
    block.LoadBlock(file.path().c_str(), "cp", 1, 0);
    Ccomlocale locale;
    locale.Load(file.path().c_str(), 1, nullptr);
    locale.LoadDetails(file.path().c_str(), 1);
    for (int trim = 0; trim < 2; ++trim) {
        FuzzEtcFile etc(trim);
        etc.ReadFile(file.path().c_str(), 1);
    }
    // The converter's settings: a value out of its range is never stored.
    Cbrennickini settings;
    settings.settingsPath = file.path();
    settings.ReadFile(file.path().c_str(), 1);
    if (settings.jpegQuality < 1 || settings.jpegQuality > 100 || settings.imagingMode < 1 ||
        settings.imagingMode > 3 || !(settings.maxImageClipArea >= 10 && settings.maxImageClipArea <= 50000) ||
        settings.backgroundColour.red < 0 || settings.backgroundColour.red > 255)
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Ccomcsvrec record;
    const int count = record.Split(text.c_str());
    if (count < 1) std::abort();
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) total += std::string(record.GetField(i)).size();
    if (total + static_cast<std::size_t>(count - 1) != std::string(text.c_str()).size()) std::abort();
    return 0;
}
