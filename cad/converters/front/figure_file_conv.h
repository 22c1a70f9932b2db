// The import converters of drawings kept as the CAD kernel's own figure files: the QVX
// drawing (also read under ".XVQ" and, with the kernel's signature, ".QVM"), the
// converted sketch map ".RKZ" and the older in-house ".GHT" data. The figure reads and
// writes itself; these converters pick the file names, refuse drawings of a newer
// version and settle the gray display of inactive layers.
#pragma once

#include "cad/kernel/figure/qo_converter.h"

class CZuCvQVXConverter : public CQoConverter {
    VT_DECLARE_DYNCREATE(CZuCvQVXConverter)

public:
    const char* GetFileTypeString() override;
    const char* GetFileExtString() override { return ".QVX"; }
    int IsLoadEnable(const char* path, int second) const override;
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* path, int second) const override;
    int DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* extra) override;
};

class CZuCvRKZConverter : public CQoConverter {
    VT_DECLARE_DYNCREATE(CZuCvRKZConverter)

public:
    const char* GetFileTypeString() override;
    const char* GetFileExtString() override { return ".RKZ"; }
    int IsLoadEnable(const char* path, int second) const override;
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* /*path*/, int /*second*/) const override { return 0; }
    int DoSave(const char*, CQoFig*, CQoSyncUI*, const char*) override { return 0; }
};

class CZuCvGHTConverter : public CQoConverter {
    VT_DECLARE_DYNCREATE(CZuCvGHTConverter)

public:
    const char* GetFileTypeString() override;
    const char* GetFileExtString() override { return ".GHT"; }
    int IsLoadEnable(const char* path, int second) const override;
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* /*path*/, int /*second*/) const override { return 0; }
    int DoSave(const char*, CQoFig*, CQoSyncUI*, const char*) override { return 0; }
};

// The two gray-display bits of the drawing settings: when either is set, exactly the one
// of the process-wide setting is left (0x20 gray, 0x10 otherwise).
void TrevaneSettleGrayBits(CQoFig* fig);
