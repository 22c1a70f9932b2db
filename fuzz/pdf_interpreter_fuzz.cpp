// Fuzz target of the PDF reader's content interpreter: the document's layers, every page
// with its pictures, fonts, forms and content streams, and the whole input once more as
// one content stream, with the reading options drawn from the input's size.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/path_util.h"

namespace {

// Pictures go to a folder of this process, which the read empties behind itself and
// which goes when the process ends.
struct PrivateTempFolder {
    PrivateTempFolder() {
        std::string made = (std::filesystem::temp_directory_path() / "wendle-fuzz-XXXXXX").string();
        if (mkdtemp(made.data()) == nullptr) return;
        folder = made;
        qoSetTempPath((folder + "/").c_str());
    }
    ~PrivateTempFolder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

void UsePrivateTempFolder() { static PrivateTempFolder folder; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UsePrivateTempFolder();
    const std::string copy(reinterpret_cast<const char*>(data), size);
    CQoFig fig{-1, DefaultFigServices()};
    CQoWendle w;
    w.Initialized = 1;  // the built-in options, not a user's parameter file
    w.EmbedPic = 1;
    w.ReadFillMode = static_cast<int>(size % 4);
    w.ReadClipPathMode = static_cast<int>((size / 4) % 4);
    w.BezeirToArc = static_cast<int>((size / 16) % 2);
    w.RoundCoord = static_cast<int>((size / 32) % 2);
    w.ReadFontBaseLine = static_cast<int>((size / 64) % 2);
    w.m_pReadFig = &fig;
    w.m_nDocKind = CQoWendle::kDocPDF;
    w.IndexPDFData(copy.data(), copy.size());
    w.PrepareReadAttributes();
    w.ReadDocumentInfo();
    w.ReadDocumentLayers(fig.GetLayerCtrl());
    w.ReadPDFPages();
    w.SetupPageTransform(1.0, 0.0);
    w.InterpretContent(nullptr, copy.data(), copy.data() + copy.size(), 0);
    w.ReleaseImageFolder();
    w.ClearPDFFonts();
    w.CloseMeasureDocument();
    w.ReleasePDFFile();
    w.m_pReadFig = nullptr;
    return 0;
}
