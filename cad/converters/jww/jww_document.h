// CJwwData: one JWW or JWS file in memory, for one load or one save.
//
// The document holds the file head (every field at its stored type), the element list and
// the block-definition list (it owns their objects), the stored image names of the image
// section, and what the mappings between JW elements and a kernel figure need: the
// figure and the number of its "STANDARD DTB", the progress interface (may be null),
// the file path, the settings of the load (ReadPenColor, RemoveControlCharOnRead), the
// text scale factor of a save and a copy of the figure's colours.
//
// File layout (ReadHeader, WriteHeader, ReadLists, ExtractImages and the lists):
//   "JwwData." or "JwsData" + 1 byte, the head, the element list, the block-definition
//   list, and from version 700 the image section.
// Operations answer 0 for success unless they say otherwise; archive and file exceptions
// pass through to the caller.
//
// Reading into a figure (SetupFigure, ConvertAll) and collecting a figure (CollectFigure)
// are in jww_read_figure.cpp and jww_write_figure.cpp; the head fields that a save takes
// from the figure in jww_save_prep.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/jwwformat/jww_data.h"
#include "cad/jwwformat/jww_head.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/color_info.h"
#include "platform/mfc/mfc_string.h"

class CArchive;
class CDtPolyLine;
class CDtPolyLineArray;
class CQoDtbRecord;
class CQoFig;
class CQoRecVFont;
class CQoSyncUI;


// The result of ReadHeader for a file that is neither JWW nor JWS or has a version
// outside 220..700.
inline constexpr int kJwwBadVersion = -1001;

// One block insert being expanded while elements are read into a figure: the insert's
// offset (insertion point times its group scale), scale, rotation (degrees), layer, the
// definition, the enclosing insert's transform and the nesting depth (1 at top level).
struct JwwBlockTransform {
    DPoint Offset{};
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double Angle = 0.0;
    int Layer = 0;
    const CDataList* List = nullptr;
    const JwwBlockTransform* Outer = nullptr;
    int Depth = 1;
};

// The most bytes one gzip image of the image section may inflate to (256 MiB); a larger
// one is given up. Tests lower it; the old limit comes back.
std::uint64_t JwwSetInflateLimitForTesting(std::uint64_t bytes);

// Block inserts nested deeper than this are not expanded.
inline constexpr int kJwwMaxBlockDepth = 32;
// The most elements one load converts from inside blocks: nested definitions multiply,
// so that a small file could otherwise ask for more records than any memory holds.
inline constexpr long kJwwMaxBlockElements = 2000000;

class CJwwData {
public:
    CJwwData();
    ~CJwwData();
    CJwwData(const CJwwData&) = delete;
    CJwwData& operator=(const CJwwData&) = delete;

    // ---- Binding ----
    void SetArchive(CArchive* ar) { m_pArchive = ar; }
    void SetPathName(const char* path) { m_strPath = path != nullptr ? path : ""; }
    const char* GetPathName() const { return m_strPath; }
    void SetFig(CQoFig* fig, int dtbNo) {
        m_pFig = fig;
        m_nDtbNo = dtbNo;
    }
    CQoFig* GetFig() const { return m_pFig; }
    void SetSyncUI(CQoSyncUI* sync) { m_pSync = sync; }
    void SetReadPenColor(int on) { m_nReadPenColor = on != 0 ? 1 : 0; }
    void SetRemoveControlCharOnRead(int on) { m_nRemoveControlCharOnRead = on != 0 ? 1 : 0; }
    // The save driver's text scale factor (positive).
    void SetTextScale(double scale) { m_dTextScale = scale; }
    double GetTextScale() const { return m_dTextScale; }
    int IsJws() const { return m_nJws; }
    // The budget of elements converted from inside blocks (kJwwMaxBlockElements).
    void SetBlockElementLimit(long limit) { m_nBlockBudget = limit; }

    // ---- The file ----
    int ReadHeader();
    // 0 with elements read; -1 when the element list is empty or the progress interface
    // asked to cancel (what was read stays).
    int ReadLists();
    int ExtractImages();
    int LinkBlocks();
    int DeleteImageFiles();
    int WriteHeader();
    // The element list and then the block-definition list as object lists.
    int WriteLists();
    int WriteImageCount();

    // ---- Reading into the figure ----
    int SetupFigure(int readPenColor);
    // -1 when the progress interface asked to cancel.
    int ConvertAll();
    int ConvertElement(CData* element, const JwwBlockTransform* transform);
    int ToLineAttr(const CData* element, LinAttr* attr);

    // ---- Collecting the figure ----
    // 1 for an empty database, 0 without a database controller, else the walk's result.
    int CollectFigure();
    static int CollectRecord(std::uint32_t flags, CQoDtbRecord* record, long data);
    // Appends the elements of one record; the list's count.
    int RecordToElements(CQoDtbRecord* record, CQoSyncCObList& out);
    int ToPenColor(int colorNo, int pen);
    int ToPenStyle(int style);
    int TakeMemo();

    // ---- Self-crossing outlines ----
    static CDtPolyLine InsertSelfCrossings(const CDtPolyLine& outline);
    // Appends the simple closed loops of the outline; the array's count.
    static int SplitLoops(const CDtPolyLine& outline, CDtPolyLineArray* out);

    // ---- Images ----
    // The temporary file of stored image index (1-based) for a stored name.
    CString ImageFileName(int index, const char* storedName) const;
    int GetImageCount() const { return m_nImageCount; }
    const std::vector<std::string>& GetImageNames() const { return m_ImageNames; }

    // ---- Contents ----
    JwwHead m_head;
    CQoSyncCObList m_Elements;
    CQoSyncCObList m_Blocks;
    // The figure's colours (palette and pens), copied by a load's set-up and by a save.
    ColorInfo m_ColorInfo{};

private:
    friend class CJwwConvertText;

    void ReadJwwHead(CArchive& ar);
    void WriteJwwHead(CArchive& ar);
    // Reading into the figure.
    void MarkUsedLayers(std::uint8_t used[32]) const;
    void SetupLayers(const std::uint8_t used[32]);
    void SetupPalette();
    int NextPaletteSlot(const ColorInfo& info, bool whiteSentinel);
    int SolidColor(std::uint32_t rgb, LinAttr* attr);
    int ExtendedColorNo(std::uint32_t colour);
    double GroupFactor(int group) const;
    const CDataList* FindBlock(std::uint32_t number);
    int ConvertBlock(CDataBlock* insert, const JwwBlockTransform* transform, double f, int layer);
    int ConvertImage(const CDataMoji* text, const JwwBlockTransform* transform, double f, int layer);
    void Log(const char* text) const;
    // Collecting.
    void NoteDropped(const CQoDtbRecord* record);
    void ReportDropped();

    CArchive* m_pArchive = nullptr;
    CQoFig* m_pFig = nullptr;
    int m_nDtbNo = -1;
    CString m_strPath;
    CQoSyncUI* m_pSync = nullptr;
    int m_nJws = 0;
    int m_nReadPenColor = 0;
    int m_nRemoveControlCharOnRead = 0;
    int m_nFreePaletteSlot = -1;
    double m_dTextScale = 1.0;
    int m_nImageCount = 0;
    CString m_strTempPath;
    std::vector<std::string> m_ImageNames;
    // Look-ups that run per element.
    std::unordered_map<std::uint32_t, int> m_ExtendedColorCache;
    std::unordered_map<std::uint32_t, int> m_SolidColorCache;
    std::unordered_map<std::uint32_t, const CDataList*> m_BlockIndex;
    bool m_bBlockIndexBuilt = false;
    long m_nBlockBudget = kJwwMaxBlockElements;
    bool m_bBudgetLogged = false;
    // Node records that collecting passes over, by kind: pictures, dimensions, blocks, others.
    long m_nDropped[4] = {};
    std::unique_ptr<CQoRecVFont> m_pLayout;
};
