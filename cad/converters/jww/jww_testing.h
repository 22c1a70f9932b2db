// Helpers of the JWW tests: fixture bytes, documents read from bytes, a progress interface
// that keeps its log, and record look-ups in a figure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace jww::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first n bytes.
inline Bytes Prefix(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// Where the bytes of what first stand in b; npos when nowhere.
inline std::size_t Find(const Bytes& b, std::string_view what) {
    return std::string(b.begin(), b.end()).find(what);
}

inline std::string Fixture(const std::string& name) { return std::string(VT_TESTDATA_DIR) + "/" + name; }

// Keeps the log lines; answers cancel after the given number of questions (-1 never).
class RecordingSync : public CQoSyncUI {
public:
    int IsCancel() override { return cancelAfter >= 0 && asked++ >= cancelAfter ? 1 : 0; }
    void OutputLog(int, const char* text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
    int cancelAfter = -1;
    int asked = 0;
};

// Runs fn over a loading archive of the bytes (the archive version as a load sets it).
inline void WithLoading(const Bytes& bytes, const std::function<void(CArchive&)>& fn) {
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<unsigned>(copy.size()));
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

inline Bytes Storing(const std::function<void(CArchive&)>& fn) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Reads head and lists of the bytes into doc (the version set as a load sets it); the
// head's result, or the lists' when the head read.
inline int ReadDocument(const Bytes& bytes, CJwwData& doc, bool images = false) {
    int result = 0;
    WithLoading(bytes, [&](CArchive& ar) {
        doc.SetArchive(&ar);
        JwwSetArchiveVersion(300);
        result = doc.ReadHeader();
        JwwSetArchiveVersion(static_cast<int>(doc.m_head.Version));
        if (result == 0) result = doc.ReadLists();
        if (result == 0 && images) doc.ExtractImages();
        doc.SetArchive(nullptr);
    });
    return result;
}

// The records of the figure's "STANDARD DTB", in storage order.
inline std::vector<CQoDtbRecord> Records(CQoFig& fig) {
    std::vector<CQoDtbRecord> out;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ctrl->LoopRead(
        ctrl->FindName(kStandardDtbName), kLoopFullRead,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            reinterpret_cast<std::vector<CQoDtbRecord>*>(data)->push_back(*rec);
            return 0;
        },
        reinterpret_cast<long>(&out));
    return out;
}

inline std::vector<CQoDtbRecord> RecordsOfKind(CQoFig& fig, int etype) {
    std::vector<CQoDtbRecord> out;
    for (CQoDtbRecord& r : Records(fig)) {
        if (r.GetEtype() == etype) out.push_back(r);
    }
    return out;
}

inline int StandardDtb(CQoFig& fig) { return fig.GetDtbCtrl()->FindName(kStandardDtbName); }

// The figure's layers become the given ones: number, name and scale 1 : b.
struct LayerSpec {
    int no;
    const char* name;
    int b = 1;
};
inline void SetLayers(CQoFig& fig, std::initializer_list<LayerSpec> specs) {
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    layers->Remove(-1);
    for (const LayerSpec& s : specs) {
        CQoLayer layer;
        layer.SetName(s.name);
        layer.SetScale(1, s.b, 0, 0);
        layers->Add(layer, s.no);
    }
}

// The figure's sheet and scale n : d; false when the figure refuses them.
inline bool SetSheet(CQoFig& fig, const DRect& area, int n = 1, int d = 1) {
    CQoFigInt* fi = fig.GetFigInt();
    FigInfo info{};
    fi->GetFigInfo(&info);
    info.Area = area;
    info.ScaleNumerator = n;
    info.ScaleDenominator = d;
    info.FigScale = static_cast<double>(n) / d;
    return fi->SetFigInfo(&info) == 1;
}

// A document bound to the figure, with an empty head of the given version (archive
// version set too).
inline void BindEmpty(CJwwData& doc, CQoFig& fig, int version) {
    doc.m_head.Version = static_cast<std::uint32_t>(version);
    JwwSetArchiveVersion(version);
    doc.SetFig(&fig, StandardDtb(fig));
}

}  // namespace jww::testing
