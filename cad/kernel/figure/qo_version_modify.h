// Figures read from older files of the kernel's own format, brought up to the current data
// version (0x1900000): the settings block, layer attributes, line-end settings, character
// styles and every element database, whose records older versions stored in the "3.0"
// cell layout (below). The databases are rewritten through the current writer, which
// renumbers records; the references that name records by number are repaired after.
//
// CQoConvLoad is the base of loaders that read a figure of the kernel's family through a
// byte store: a loader checks the content in CheckFormat and fills the figure in DoLoad.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/util/virtual_mem.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;
class CQoDtb;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoLayerCtrl;
class CQoTipInfoCtrl;
class CQoCharStyleCtrl;
struct FigCtrl;
struct tagDtGrid;

// Old cell layout ("3.0" cells, 108 bytes, record numbers from 1), offsets from the cell.
inline constexpr unsigned kCell30HeadBytes = 16;  // status, reserved, next, ex-attr, head word
inline constexpr unsigned kCell30RecHead = 16;    // Condition, Etype, Level, reserved, LayNo, Segmap, Father, Next
inline constexpr unsigned kCell30Kind = 36;
inline constexpr unsigned kCell30NextData = 16;   // continuation cells carry 92 bytes from here
inline constexpr std::uint32_t kDataVersionCurrent = 0x1900000;

// One arrange definition of the old arrange database: its node name, old and new numbers.
struct _ArrangeDtbPackInfo {
    const char* Name;
    std::uint32_t Reserve[2];
    std::uint32_t OldNo;
    std::uint32_t NewNo;
};

class CQoVersionModify : public CObject {
    VT_DECLARE_DYNCREATE(CQoVersionModify)

public:
    // The whole upgrade: 0 for a null figure, else 1 (nothing changes at the current version).
    static int Translate(CQoFig* fig);
    static int Translate(FigCtrl* ctrl);
    static int Translate(CQoLayerCtrl* ctrl);
    static int Translate(CQoTipInfoCtrl* ctrl);
    static int Translate(CQoCharStyleCtrl* ctrl);
    static int Translate(CQoDtbCtrl* ctrl);

    // One attribute from the old layout (versions 0 and 1; old and new may overlap): 1, or
    // 0 for any other version, which leaves it alone.
    static int Translate(std::uint32_t version, const void* old, PntAttr* attr);
    static int Translate(std::uint32_t version, const void* old, LinAttr* attr);
    static int Translate(std::uint32_t version, const void* old, ChrAttr* attr);
    static int Translate(std::uint32_t version, const void* old, ChrInfo* info);
    // Grids before 0x30002 get separators 5 and 5.
    static int Translate(std::uint32_t version, const void* old, tagDtGrid* grid);

    // Converts one record read from an old database by its kind; 1 when it changed.
    static int TranslateRecord(CQoDtbRecord* rec);
    // One record in the old cell layout: bit 0 deleted, bit 1 an extended attribute read;
    // -2 no such cell or a broken chain, -3 a continuation cell or an unknown kind, -4 no
    // memory.
    static int GetRecord30(CQoDtb* dtb, std::uint32_t no, DtbRecord* rec);
    static int TranslateCell40(CQoDtbCtrl* ctrl, CQoDtb* old, CQoDtb* fresh);
    static int TranslateCell40Child(CQoDtbCtrl* ctrl, CQoDtb* old, CQoDtb* fresh, std::uint32_t child,
                                    std::uint32_t attr);
    static int CopyRecord(CQoDtb* target, CQoDtb* source);

    // Arrange references: definitions are named by their number in the arrange database.
    static int BuildPacInfo(CQoDtbCtrl* ctrl, CQoDtb* arrange, std::vector<_ArrangeDtbPackInfo>& entries,
                            std::vector<CString>& names);
    static int SetNewNoPacInfo(CQoDtbCtrl* ctrl, CQoDtb* arrange, _ArrangeDtbPackInfo* entries, int count);
    static int ModifyPacInfo(CQoDtbCtrl* ctrl, const _ArrangeDtbPackInfo* entries, int count);
};

class CQoConvLoad : public CQoVirtualMem {
    VT_DECLARE_DYNCREATE(CQoConvLoad)

public:
    CQoConvLoad() = default;
    // The byte store is named by the path, with 1-byte cells.
    CQoConvLoad(const char* path, CQoFig* fig);
    CQoConvLoad& operator=(const CQoConvLoad& other);
    ~CQoConvLoad() override = default;

    const char* GetFilePath() const;
    CQoFig* GetFig() const { return m_pFig; }
    void SetFig(CQoFig* fig) { m_pFig = fig; }

    virtual void Init() {}
    // 1: the format is accepted.
    virtual int CheckFormat() const { return 1; }
    // Non-zero when the figure was filled; the base loads nothing.
    virtual int DoLoad() { return 0; }

private:
    CQoFig* m_pFig = nullptr;
};
