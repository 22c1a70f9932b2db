#include "cad/pdfimport/pipeline/cnvtsize.h"

#include <cstring>
#include <string>

#include "cad/pdfimport/figure/figtext.h"

namespace {

const char* FolderOf(const Ccnvcomopt* options) {
    const auto* sizes = dynamic_cast<const Ccnvtsizeopt*>(options);
    return sizes != nullptr && sizes->localeFolder != nullptr && *sizes->localeFolder != '\0' ? sizes->localeFolder
                                                                                              : nullptr;
}

}  // namespace

int Ccnvtsize::SetOption(Ccnvcomopt* options) {
    m_options = options;
    const char* folder = FolderOf(options);
    if (folder == nullptr) return 0;
    const std::string path = std::string(folder) + "/fontinf.0";
    const int r = m_fontInfo.Load(path.c_str());
    return r < 0 ? r : 0;
}

const Cwfimet* Ccnvtsize::FindFontInfo(const char* face) const {
    for (int i = 0; i < m_fontInfo.m_metrics.GetCount(); ++i) {
        const Cwfimet* met = m_fontInfo.m_metrics.At(i);
        if (met != nullptr && std::strcmp(met->m_localname, face) == 0) return met;
    }
    return nullptr;
}

int Ccnvtsize::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr || FolderOf(m_options) == nullptr) return 0;
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* figure = chain->ShapeOf(node);
        if (figure == nullptr || figure->kind != kFigTextFixed) continue;
        auto* text = static_cast<Cfigtextfixed*>(figure);
        const Cwfimet* info = FindFontInfo(text->doubleByteFace);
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
