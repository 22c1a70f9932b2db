#include "cad/pdfimport/pipeline/cnvtsize.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figtext.h"
#include "platform/files/files.h"

namespace {

const char* FolderOf(const Ccnvcomopt* options) {
    const auto* sizes = dynamic_cast<const Ccnvtsizeopt*>(options);
    return sizes != nullptr && sizes->localeFolder != nullptr && *sizes->localeFolder != '\0' ? sizes->localeFolder
                                                                                              : nullptr;
}

// The font information of a file, read once while its size and time stay the same: the
// passes run for every page and the file is large.
int LoadFontInfo(const std::string& path, std::shared_ptr<const Cwfontinfwin32>* out) {
    struct Kept {
        std::uint64_t size = 0;
        std::uint64_t time = 0;
        std::shared_ptr<const Cwfontinfwin32> info;
    };
    static std::mutex mutex;
    static std::map<std::string, Kept> kept;
    const auto size = platform::files::GetFileSize(path);
    const auto times = platform::files::GetFileTimes(path);
    const std::uint64_t time =
        times ? (std::uint64_t{times->lastWrite.dwHighDateTime} << 32 | times->lastWrite.dwLowDateTime) : 0;
    {
        std::lock_guard lock(mutex);
        const auto it = kept.find(path);
        if (size && times && it != kept.end() && it->second.size == *size && it->second.time == time) {
            *out = it->second.info;
            return 0;
        }
    }
    auto info = std::shared_ptr<Cwfontinfwin32>(new (std::nothrow) Cwfontinfwin32);
    if (!info) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    if (const int r = info->Load(path.c_str()); r < 0) return r;
    *out = info;
    if (size && times) {
        std::lock_guard lock(mutex);
        kept[path] = Kept{*size, time, info};
    }
    return 0;
}

}  // namespace

int Ccnvtsize::SetOption(Ccnvcomopt* options) {
    m_options = options;
    const char* folder = FolderOf(options);
    if (folder == nullptr) return 0;
    const std::string path = std::string(folder) + "/fontinf.0";
    return LoadFontInfo(path, &m_fontInfo);
}

const Cwfimet* Ccnvtsize::FindFontInfo(const char* face) const {
    if (!m_fontInfo) return nullptr;
    // By the logical font's face, the block name as the file writes it; the metric block
    // at the same place holds the rates.
    for (int i = 0; i < m_fontInfo->m_fonts.GetCount() && i < m_fontInfo->m_metrics.GetCount(); ++i) {
        const Cwfifont* font = m_fontInfo->m_fonts.At(i);
        if (font != nullptr && std::strcmp(font->m_logfont.lfFaceName, face) == 0) return m_fontInfo->m_metrics.At(i);
    }
    return nullptr;
}

int Ccnvtsize::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr || FolderOf(m_options) == nullptr) return 0;
    // Texts come in runs of one face: the record found last serves the next of that face.
    std::string lastFace;
    const Cwfimet* lastInfo = nullptr;
    bool looked = false;
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* figure = chain->ShapeOf(node);
        if (figure == nullptr || figure->kind != kFigTextFixed) continue;
        auto* text = static_cast<Cfigtextfixed*>(figure);
        if (!looked || lastFace != text->doubleByteFace) {
            lastFace = text->doubleByteFace;
            lastInfo = FindFontInfo(text->doubleByteFace);
            looked = true;
        }
        const Cwfimet* info = lastInfo;
        if (info == nullptr) continue;
        // The first two weights of a record are its width rate and its pitch rate.
        const double widthRate = info->m_weights[0];
        const double pitchRate = info->m_weights[1];
        if (cnv_compare(widthRate, 0.0) != 0) text->widthRatio /= widthRate;
        if (cnv_compare(pitchRate, 0.0) != 0) {
            text->pitch.singleByte.value /= pitchRate;
            text->pitch.doubleByte.value /= pitchRate;
        }
    }
    return 0;
}
