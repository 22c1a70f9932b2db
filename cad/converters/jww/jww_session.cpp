/*
 * Runs one whole load or save of a JWW drawing around a CJwwData, which carries the head, the
 * lists and the archive pointer from step to step. A load reads head and lists, then extracts
 * images, links blocks and converts into the figure, going on only while the result is still 0. A
 * save prepares a duplicate of the figure, takes the head from a template and builds the bytes in
 * memory before it touches the target. Both set the process's archive version from the head just
 * read, so both take the lock before that.
 */
#include "cad/converters/jww/jww_session.h"

#include <memory>
#include <string>
#include <string_view>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_save_prep.h"
#include "cad/kernel/convert/qo_conv_log.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/disk_file.h"
#include "platform/mfc/exceptions.h"

namespace {

namespace files = platform::files;

bool OpenForReading(CDiskFile& file, const char* path) {
    return path != nullptr && file.Open(path, files::kAccessRead, files::kShareRead, false, nullptr);
}

// Deletes the temporary images of a load however it ends.
struct ImageFiles {
    CJwwData& doc;
    ~ImageFiles() { doc.DeleteImageFiles(); }
};

}  // namespace

CString JwwVersionMessage(int version) {
    CString text;
    text.Format("バージョン %d.%02d の図面です\n読み込めません", version / 100, version % 100);
    return text;
}

int JwwLoadFile(const char* path, CJwwData& doc, CQoFig* fig, const JwwLoadOptions& options, CString* message) {
    CJwwArchiveLock lock;
    int dtbNo = -1;
    // Looked up before the file is opened, so a missing database gives -2 even when the path is
    // bad as well. Without a figure dtbNo stays -1 and the call ends after reading.
    if (fig != nullptr) {
        CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
        dtbNo = ctrl != nullptr ? ctrl->FindName(kStandardDtbName) : -1;
        if (dtbNo < 0) return -2;
    }
    CDiskFile file;
    if (!OpenForReading(file, path)) return -1;
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_strFileName = path;
    doc.SetArchive(&ar);
    doc.SetPathName(path);
    doc.SetRemoveControlCharOnRead(options.RemoveControlCharOnRead);
    doc.SetFig(fig, dtbNo);
    doc.SetSyncUI(options.Sync);
    // Stands before the try block, so it also covers exceptions that leave the later conversion
    // steps.
    ImageFiles images{doc};
    int result = 0;
    std::string failure;
    try {
        result = doc.ReadHeader();
        JwwSetArchiveVersion(static_cast<int>(doc.m_head.Version));
        if (result == 0) {
            // For a JWW file a nonzero answer is dropped: result stays 0 and the load goes on with
            // the elements read so far.
            const int lists = doc.ReadLists();
            // An empty drawing reads; a symbol file must hold elements.
            if (lists != 0 && doc.IsJws() != 0) result = kJwwNoElements;
        }
    } catch (const jww::CJwwListException& e) {
        result = kJwwReadFailed;
        failure = jww::ListFailureText(e);
    } catch (const CArchiveException& e) {
        result = kJwwReadFailed;
        failure = "図面の設定の読み込みに失敗しました（" + jww::ArchiveCauseText(e.m_cause) + "）";
    } catch (const CException&) {
        // Handlers are tried in order, so this general one has to come last; placed first it would
        // turn an archive failure into a version message.
        result = kJwwBadVersion;
    }
    if (result == 0 && doc.IsJws() == 0) result = doc.ExtractImages();
    bool templateLoaded = false;
    if (result == 0 && fig != nullptr && options.TemplateLoader != nullptr &&
        options.ReadTemplate != nullptr && *options.ReadTemplate != '\0') {
        templateLoaded = options.TemplateLoader->LoadTemplate(fig, options.ReadTemplate) == 1;
        // The template's figure file brings its own databases.
        if (templateLoaded) {
            CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
            dtbNo = ctrl != nullptr ? ctrl->FindName(kStandardDtbName) : -1;
            if (dtbNo < 0) result = -2;
            // The number found at the start belonged to the databases before the template, so the
            // document is bound again before anything is converted.
            doc.SetFig(fig, dtbNo);
        }
    }
    // With PenColorsWithoutTemplate set, a loaded template gives 0 and none gives 1. Otherwise
    // ReadPenColor is reduced to 0 or 1, so 5 counts as 1.
    const int readPenColor =
        options.PenColorsWithoutTemplate ? (templateLoaded ? 0 : 1) : (options.ReadPenColor != 0 ? 1 : 0);
    doc.SetReadPenColor(readPenColor);
    if (result == 0 && fig != nullptr) {
        result = doc.LinkBlocks();
        if (result == 0) result = doc.SetupFigure(readPenColor);
        if (result == 0) doc.ConvertAll();
    }
    if (message != nullptr) {
        if (result == kJwwBadVersion)
            *message = JwwVersionMessage(static_cast<int>(doc.m_head.Version));
        if (result == kJwwReadFailed) *message = failure.c_str();
    }
    // Detaches the archive without throwing before its file closes; the archive's destructor then
    // has nothing left to do on a closed file.
    ar.Abort();
    file.Close();
    doc.SetArchive(nullptr);
    if (fig != nullptr && fig->GetFigInt() != nullptr && doc.IsJws() == 0) fig->GetFigInt()->SetLCID(kLcidJapanese, 0);
    return result;
}

int JwwSaveFile(const char* path, CQoFig* fig, const char* templatePath, const JwwSaveOptions& options,
                CQoTranslateLayerGroup* map) {
    if (fig == nullptr || path == nullptr) return 0;
    // Every part but the views.
    std::unique_ptr<CQoFig> copy(fig->Duplicate(0xFFFFFFBFu));
    if (copy == nullptr) return 0;
    CJwwArchiveLock lock;
    CQoDtbCtrl* ctrl = copy->GetDtbCtrl();
    const int dtbNo = ctrl != nullptr ? ctrl->FindName(kStandardDtbName) : -1;
    if (dtbNo < 0) return 0;
    if (JwwPrepareElements(copy.get(), dtbNo) == 0) return 0;
    int paper = 1;
    double textScale = 1.0;
    if (JwwChooseScaleAndPaper(copy.get(), dtbNo, &paper, &textScale) == 0) return 0;

    CJwwData doc;
    doc.SetTextScale(textScale);
    doc.SetSyncUI(options.Sync);
    {
        CDiskFile file;
        if (!OpenForReading(file, templatePath)) return 0;
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = templatePath;
        doc.SetArchive(&ar);
        doc.SetPathName(templatePath);
        doc.SetFig(copy.get(), dtbNo);
        // A template that is no JWW or JWS file would give a head of zeros.
        const int head = doc.ReadHeader();
        ar.Abort();
        doc.SetArchive(nullptr);
        if (head != 0) return 0;
        // The template's version becomes the version of the written file: a 420 template gives a
        // 420 drawing, which gets no image count below.
        JwwSetArchiveVersion(static_cast<int>(doc.m_head.Version));
    }
    CQoTranslateLayerGroup ownMap;
    CQoTranslateLayerGroup& layers = map != nullptr ? *map : ownMap;
    CMemFile memory(64 * 1024);
    {
        CArchive ar(&memory, CArchive::store, 4096);
        ar.m_strFileName = path;
        doc.SetArchive(&ar);
        doc.SetPathName(path);
        doc.SetFig(copy.get(), dtbNo);
        JwwFillHead(doc, copy.get(), layers, options.WritePenColor);
        // Set after JwwFillHead, so the paper chosen for the scaled copy is the one that gets
        // written.
        doc.m_head.PaperSize = static_cast<std::uint32_t>(paper);
        doc.TakeMemo();
        doc.CollectFigure();
        // Needs both earlier steps: the layer map passed to JwwFillHead and the elements gathered
        // by CollectFigure. It must run before the lists are written.
        JwwMapElementLayers(doc, layers);
        doc.WriteHeader();
        doc.WriteLists();
        if (JwwGetArchiveVersion() >= 700) doc.WriteImageCount();
        // Flushes the archive's buffer into memory; the length taken below has to include those
        // last bytes.
        ar.Close();
        doc.SetArchive(nullptr);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(memory.GetData()),
                                 static_cast<std::size_t>(memory.GetLength()));
    return files::WriteFileAtomic(path, bytes) == files::FileError::Ok ? 1 : 0;
}
