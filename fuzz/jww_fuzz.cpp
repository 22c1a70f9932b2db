// Fuzz target of the JWW reader: the head of a JWW or JWS file, its element and
// block-definition lists, the image section, and the conversion of what was read into a
// figure (blocks, transforms, texts, solids, colours), from any bytes. Damage must end in
// the archive's exceptions or a refused head, never in reading past the bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    CJwwArchiveLock lock;
    CQoFig fig{-1, DefaultFigServices()};
    CJwwData doc;
    // Nested blocks multiply; a small budget keeps each input quick.
    doc.SetBlockElementLimit(2000);
    doc.SetFig(&fig, fig.GetDtbCtrl()->FindName(kStandardDtbName));
    bool read = false;
    try {
        CMemFile file(bytes.data(), static_cast<unsigned>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        doc.SetArchive(&ar);
        if (doc.ReadHeader() == 0) {
            JwwSetArchiveVersion(static_cast<int>(doc.m_head.Version));
            doc.ReadLists();
            if (doc.IsJws() == 0) doc.ExtractImages();
            read = true;
        }
        doc.SetArchive(nullptr);
    } catch (const CException&) {
        doc.SetArchive(nullptr);
    }
    if (read) {
        doc.LinkBlocks();
        doc.SetupFigure(static_cast<int>(size % 2));
        doc.ConvertAll();
    }
    doc.DeleteImageFiles();
    return 0;
}
