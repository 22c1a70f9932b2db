/*
 * Reads QVX, RKZ and GHT drawings and writes QVX, leaving the file work itself to the figure's own
 * Load and Save. The kernel first asks by path whether a converter fits; DoLoad then loads the
 * figure, looks up the version block inside it and turns a drawing that is too new into a failed
 * load with a log line. That check has to follow the load, because the version is known only from
 * the loaded blocks. The progress display is opened and closed around the work, and the sync
 * object may be null throughout.
 */
#include "cad/converters/front/figure_file_conv.h"

#include <cstring>
#include <optional>

#include "cad/converters/front/import_base.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/path_string.h"

VT_IMPLEMENT_DYNCREATE(CZuCvQVXConverter, CQoConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvRKZConverter, CQoConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvGHTConverter, CQoConverter)

namespace {

constexpr std::uint32_t kGrayOthers = 0x10;
constexpr std::uint32_t kGrayLevels = 0x20;

// The extension is given with its dot, and case does not matter.
bool HasExt(const char* path, const char* ext) { return CQoPathString(path).GetExt().CompareNoCase(ext) == 0; }

// The file version at the head of the drawing's block of that name; none when it has no
// such block. A figure of the CAD kernel's own services, which a host may hand the kernel's
// manager as well, keeps the converter kernel's blocks as plain blocks of the same bytes.
std::optional<int> BlockVersion(CQoFig* fig, const char* name) {
    // Figures of the converter kernel offer their blocks as typed objects; for others the version
    // is taken from the raw bytes below.
    if (CZuCvFig* zuCvFig = ZuCvFig(fig)) {
        CZuCvExtraDataCtrl* blocks = zuCvFig->GetZuCvExtraDataCtrl();
        CZuCvExtraData* block = blocks != nullptr ? blocks->GetZuCvData(name) : nullptr;
        if (block == nullptr) return std::nullopt;
        return block->GetFileVersion();
    }
    CQoExtraDataCtrl* blocks = fig->GetExtraDataCtrl();
    CQoExtraData* block = blocks != nullptr ? blocks->GetData(name) : nullptr;
    if (block == nullptr) return std::nullopt;
    std::int32_t version = 0;
    // A block of fewer than four bytes yields version 0, which is not the same as having no block.
    // The copy avoids reading an integer through a pointer that may not be aligned for it.
    if (block->GetSize() >= sizeof version) std::memcpy(&version, block->GetBasePtr(), sizeof version);
    return version;
}

// The header block's file version, or -1 when the drawing has none.
int HeaderVersion(CQoFig* fig) { return BlockVersion(fig, kZuCvHeaderDataName).value_or(-1); }

void Log(CQoSyncUI* sync, const CString& text) {
    if (sync != nullptr) sync->OutputLog(1, text);
}

}  // namespace

// Leaves at most one of the two gray bits set, chosen by the system setting. A mask of 0x31
// becomes 0x21 when IsSchLevelGray answers other than 0 and 0x11 otherwise; a mask with neither
// bit stays as it is.
void TrevaneSettleGrayBits(CQoFig* fig) {
    ::DrawInfo info{};
    fig->GetFigInt()->GetDrawInfo(&info);
    if ((info.DrawMask & (kGrayOthers | kGrayLevels)) != 0) {
        info.DrawMask &= ~(kGrayOthers | kGrayLevels);
        info.DrawMask |= GetZuSysDataManager()->IsSchLevelGray() != 0 ? kGrayLevels : kGrayOthers;
    }
    fig->GetFigInt()->SetDrawInfo(&info);
}

// ---- QVX ----

const char* CZuCvQVXConverter::GetFileTypeString() { return TrevaneString(10300); }

// A null path asks whether the converter can load at all. QVX and XVQ are accepted by extension
// alone, while a QVM file must also be recognised by its content.
int CZuCvQVXConverter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    if (HasExt(path, ".QVX") || HasExt(path, ".XVQ")) return 1;
    if (!HasExt(path, ".QVM")) return 0;
    return CQoFig::IsKindFig(path, nullptr) != 0 ? 1 : 0;
}

// Narrower than loading: XVQ and QVM files can be read but not written.
int CZuCvQVXConverter::IsSaveEnable(const char* path, int /*second*/) const {
    if (path == nullptr) return 1;
    return HasExt(path, ".QVX") ? 1 : 0;
}

int CZuCvQVXConverter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode /*mode*/) {
    if (fig == nullptr) return 0;
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10302), 100);
    int result = fig->Load(path, 0, 0);
    if (result != 0) {
        const int version = HeaderVersion(fig);
        // The last three digits do not count: 350999 gives 350 and passes, 351000 gives 351 and is
        // refused. A drawing without a header has -1, which divides to 0 and passes.
        if (version / 1000 > 350) {
            result = 0;
            CString text;
            text.Format(TrevaneString(10301), version);
            Log(sync, text);
        }
        // Runs for a refused drawing too, as the figure has been filled by then.
        TrevaneSettleGrayBits(fig);
    }
    if (sync != nullptr) sync->HideProgress();
    return result;
}

int CZuCvQVXConverter::DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* extra) {
    if (fig == nullptr) return 0;
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10303), 100);
    // The result is held back so that the progress display is closed on failure as well.
    const int result = fig->Save(path, 1, extra);
    if (sync != nullptr) sync->HideProgress();
    return result;
}

// ---- RKZ ----

const char* CZuCvRKZConverter::GetFileTypeString() { return TrevaneString(10341); }

int CZuCvRKZConverter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    return HasExt(path, ".RKZ") ? 1 : 0;
}

int CZuCvRKZConverter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode /*mode*/) {
    if (fig == nullptr) return 0;
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10302), 100);
    int result = fig->Load(path, 0, 0);
    if (result != 0) {
        const int version = HeaderVersion(fig);
        // Same rule as for QVX with a limit of 100: 100999 passes and 101000 is refused.
        if (version / 1000 > 100) {
            result = 0;
            const char* product = ZuCvString(16331);
            CString text;
            // The product name is passed twice because the message takes it in two places.
            text.Format(TrevaneString(10342), product, product, version);
            Log(sync, text);
        }
        TrevaneSettleGrayBits(fig);
    }
    if (sync != nullptr) sync->HideProgress();
    return result;
}

// ---- GHT ----

const char* CZuCvGHTConverter::GetFileTypeString() { return TrevaneString(10334); }

int CZuCvGHTConverter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    if (!HasExt(path, ".GHT")) return 0;
    // The extension alone is not enough here; the content must be recognised as a drawing as well.
    return CQoFig::IsKindFig(path, nullptr) != 0 ? 1 : 0;
}

int CZuCvGHTConverter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode /*mode*/) {
    if (fig == nullptr) return 0;
    if (sync != nullptr) sync->ShowProgress(TrevaneString(10302), 100);
    int result = fig->Load(path, 0, 0);
    if (result != 0) {
        FigInfo info{};
        fig->GetFigInt()->GetFigInfo(&info);
        // Blanks the drawing's name. The whole structure is read and written back, so its other
        // fields keep their values.
        std::memset(info.FigrName, 0, sizeof info.FigrName);
        fig->GetFigInt()->SetFigInfo(&info);
        const std::optional<int> block = BlockVersion(fig, kZuCadFileVersionName);
        // Stricter than QVX and RKZ, where a missing version block passes: without this block a
        // GHT drawing is refused.
        if (!block) {
            result = 0;
            Log(sync, TrevaneString(10335));
        } else {
            const int version = *block;
            // Compared without dividing, so 300 still loads and 301 is refused.
            result = version <= 300 ? 1 : 0;
            if (result == 0) {
                CString text;
                text.Format(TrevaneString(10336), version);
                Log(sync, text);
            }
        }
    }
    if (sync != nullptr) sync->HideProgress();
    return result;
}
