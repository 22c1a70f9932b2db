// Picture elements: an image (a raster image or a metafile) placed in a figure at a
// position, with a width and a height in world units, a rotation and an anchor.
//
// A picture is a node record "BaseModule::Picture::" + the format's suffix whose entity
// process is CQoPictureProc; its placement is the 108-byte _PictureInfo kept as the
// record's extended attribute. The image lives once per figure in the extra data
// "CQoPicture", a numbered variable-record store: each entry is a 296-byte
// _PictureExtraHeader, followed by the image file's bytes when it is embedded. Several
// pictures may share one entry.
//
// CQoPicture is the working object of one picture: attached to a record, or alone while
// a new picture is made. It reads and changes the placement, loads the image into a GDI
// handle, draws it through the view controller, saves and embeds it, writes the record
// (with undo) and explodes a metafile picture into elements.
//
// The header's image slot holds a nonzero handle-table id while an image is loaded (a
// GDI handle does not fit 32 bits); an id read from a file names nothing, and the figure
// events clear the slot and the use count of every entry before a loaded figure is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

struct ArrangeParam;
struct DtArc;
struct DtEllipse;
struct DtPolyLine;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoExtraData;
class CQoExtraDataVariable;
class CQoFig;
class CQoLayerCtrl;
class CQoViewCtrl;

inline constexpr std::int32_t kPictureVersion = 110;

// Format codes of the info and of the embedded bytes.
inline constexpr std::int32_t kPictureJpeg = 10;
inline constexpr std::int32_t kPicturePng = 11;
inline constexpr std::int32_t kPictureTiffMono = 12;  // one bit per pixel
inline constexpr std::int32_t kPictureBmp = 13;
inline constexpr std::int32_t kPictureTiff = 15;      // more bits per pixel
inline constexpr std::int32_t kPictureWmf = 20;
inline constexpr std::int32_t kPictureEmf = 21;
inline constexpr std::int32_t kPictureDip = 91;

// _PictureInfo::Flags.
inline constexpr std::uint32_t kPicInfoKeepAspect = 0x1;
inline constexpr std::uint32_t kPicInfoMonoColors = 0x20;  // Color0/Color1 of a one-bit image
inline constexpr std::uint32_t kPicInfoLoaded = 0x40;      // set by every load
inline constexpr std::uint32_t kPicInfoTransparent = 0x80;
inline constexpr std::uint32_t kPicInfoEmbedOnUpdate = 0x4000;

// _PictureExtraHeader::Flags.
inline constexpr std::uint32_t kPicHeadKeepAspect = 0x1;
inline constexpr std::uint32_t kPicHeadEmbedded = 0x2;  // the file's bytes follow the header
inline constexpr std::uint32_t kPicHeadLoaded = 0x4;
inline constexpr std::uint32_t kPicHeadChanged = 0x10;  // changed since last drawn
inline constexpr std::uint32_t kPicHeadLoadTried = 0x8000;

// The placement of one picture, stored as the record's extended attribute (little-endian).
// An older 88-byte form (the first 88 bytes) is accepted.
struct VT_PACKED _PictureInfo {
    std::int32_t Version;  // 110; 0 in a 108-byte info reads as 110
    std::int32_t ExtraNo;  // number of the image entry; 0 none
    std::int32_t Format;
    std::int32_t LayNo;    // refreshed from the record's layer whenever the info is read
    DPoint Pos;
    double Width;   // world units
    double Height;
    double Angle;   // degrees, counter-clockwise
    std::int32_t SrcWidth;   // pixels of a bitmap, or the extent of a metafile
    std::int32_t SrcHeight;
    std::uint16_t HAnchor;  // 0 left, 1 centre, 2 right
    std::uint16_t VAnchor;  // 0 bottom, 1 centre, 2 top
    std::int32_t Dpi;       // read from a TIFF file; 0 when it gives none
    std::uint32_t Flags;
    std::uint32_t Reserve76;  // cleared at every update of the record
    COLORREF Color0;          // the two colours of a one-bit image
    COLORREF Color1;
    std::uint32_t StretchMode;  // stretch mode + 1 in the low 4 bits; 0 automatic
    std::uint8_t Reserve92[16];
};
static_assert(sizeof(_PictureInfo) == 108 && offsetof(_PictureInfo, ExtraNo) == 4 &&
              offsetof(_PictureInfo, Format) == 8 && offsetof(_PictureInfo, LayNo) == 12 &&
              offsetof(_PictureInfo, Pos) == 16 && offsetof(_PictureInfo, Width) == 32 &&
              offsetof(_PictureInfo, Height) == 40 && offsetof(_PictureInfo, Angle) == 48 &&
              offsetof(_PictureInfo, SrcWidth) == 56 && offsetof(_PictureInfo, SrcHeight) == 60 &&
              offsetof(_PictureInfo, HAnchor) == 64 && offsetof(_PictureInfo, VAnchor) == 66 &&
              offsetof(_PictureInfo, Dpi) == 68 && offsetof(_PictureInfo, Flags) == 72 &&
              offsetof(_PictureInfo, Reserve76) == 76 && offsetof(_PictureInfo, Color0) == 80 &&
              offsetof(_PictureInfo, Color1) == 84 && offsetof(_PictureInfo, StretchMode) == 88 &&
              offsetof(_PictureInfo, Reserve92) == 92);
inline constexpr std::uint32_t kPictureInfoOldBytes = 88;
using _PictureParam = _PictureInfo;

// The head of one image entry of the extra data "CQoPicture".
struct VT_PACKED _PictureExtraHeader {
    std::int32_t Version;      // 110
    std::uint32_t Handle;      // handle-table id of the loaded image; in memory only
    std::int32_t UseCount;     // picture objects using the image; in memory only
    std::uint8_t Reserve12[12];
    std::int32_t Format;       // of the embedded bytes; 0: the info's format
    std::uint32_t Length;      // bytes embedded after the header
    std::uint32_t Flags;
    // Zero-terminated. "?Clip::" + clipboard format + time stamp for clipboard images,
    // "?Edit::" for edited images; while the figure is stored, relative to the figure
    // file's folder when the file lies under it.
    char FileName[260];
};
static_assert(sizeof(_PictureExtraHeader) == 296 && offsetof(_PictureExtraHeader, Handle) == 4 &&
              offsetof(_PictureExtraHeader, UseCount) == 8 &&
              offsetof(_PictureExtraHeader, Format) == 24 &&
              offsetof(_PictureExtraHeader, Length) == 28 &&
              offsetof(_PictureExtraHeader, Flags) == 32 &&
              offsetof(_PictureExtraHeader, FileName) == 36);
inline constexpr std::uint32_t kPictureHeaderBytes = sizeof(_PictureExtraHeader);

// Names of the picture's record and extra data.
inline constexpr char kPictureExtraName[] = "CQoPicture";
inline constexpr char kPictureProcName[] = "CQoPictureProc";

class CQoPicture : public CObject {
    VT_DECLARE_DYNCREATE(CQoPicture)

public:
    CQoPicture();
    explicit CQoPicture(CQoDtbRecord* rec);
    CQoPicture(const CQoPicture&) = delete;
    CQoPicture& operator=(const CQoPicture&) = delete;
    // Releases the image (as a full Clear) and an own embedded block.
    ~CQoPicture() override;

    // --- binding -----------------------------------------------------------------------
    // Takes the record's info and its image entry's header (the entry's use count raised
    // to at least 1); 0 when the record holds no picture info, else 1.
    int Attach(CQoDtbRecord* rec, int unused = 0);
    void Detach();
    // Lets the image go (deleted when no other picture uses it, or with force) and
    // forgets the entry; full also zeroes the info and the header. 0.
    int Clear(int full = 1, int force = 0);
    int IsAttached() const { return m_pRecord != nullptr ? 1 : 0; }
    int IsEditing() const { return m_pRecord != nullptr && m_pInfo == nullptr ? 1 : 0; }

    // The record's info when bound, else the own one.
    _PictureInfo* GetInfo() { return m_pInfo != nullptr ? m_pInfo : &m_Info; }
    const _PictureInfo* GetInfo() const { return m_pInfo != nullptr ? m_pInfo : &m_Info; }
    // The record's info (in the record's attribute); null for no record, a deleted one, a
    // record that is not a picture node, or an info of a size other than 88 and below
    // 108. upgrade 110 rewrites an older info as 108 bytes and sets condition 0x80000000.
    static _PictureInfo* GetInfo(const CQoDtbRecord* rec, int upgrade);
    // A new copy of the own info (the caller deletes it); *size 108.
    _PictureInfo* CreateInfo(int* size) const;
    int SetParam(const _PictureParam* param);
    int GetParam(_PictureParam* param) const;

    int GetLayNo() const { return m_Info.LayNo; }
    void SetLayNo(int layer) { m_Info.LayNo = layer; }
    void SetLayerCtrl(CQoLayerCtrl* layers) { m_pLayerCtrl = layers; }
    CQoLayerCtrl* GetLayerCtrl() const { return m_pLayerCtrl; }
    void SetElemNo(long no) { m_lElemNo = no; }
    long GetElemNo() const { return m_lElemNo; }
    int IsRecModified() const { return m_nRecModified; }
    CQoDtbRecord* GetRecord() const { return m_pRecord; }

    // --- the image ---------------------------------------------------------------------
    // The loaded image (bitmap, metafile or enhanced metafile), or null.
    HGDIOBJ GetDrawHandle() const { return GetHandle(m_Header); }
    // The header's file name; null when empty or a clipboard or edited image.
    const char* GetFileName() const { return GetFileName(&m_Header); }
    static const char* GetFileName(const _PictureExtraHeader* header);
    // The working header when alone or own; else the image entry of the figure (its use
    // count raised by 1), null when missing or shorter than a header.
    _PictureExtraHeader* GetPictureHeader(int own);
    _PictureExtraHeader& RefHeader() { return m_Header; }

    // The image of a header's slot, its registration and its deletion (slot 0 after).
    static HGDIOBJ GetHandle(const _PictureExtraHeader& header);
    static void SetHandle(_PictureExtraHeader& header, HGDIOBJ image);
    static void DeleteHandle(_PictureExtraHeader& header);
    // Deletes a bitmap, metafile or enhanced metafile; other kinds are left alone.
    static void DeleteImage(HGDIOBJ image);
    // Zeroes the image slot and the use count of every entry of a copy of the block
    // "CQoPicture", which a figure file receives: values of this process only. The
    // kernel's start hands it down as the block's store filter.
    static void ClearStoredSlots(CQoExtraData& copy);

    // --- the figure's image entries ----------------------------------------------------
    // Attaches the variable to the figure's extra data "CQoPicture"; 0 when there is none.
    static int GetExtraData(CQoFig* fig, CQoExtraDataVariable* var);
    // The entry that the info names: 0, -9 without the extra data, -2 without the entry.
    static int GetExtraData(CQoDtbCtrl* ctrl, const _PictureInfo* info, std::uint32_t* length,
                            void** address);
    // The first entry with the header's flags (and format and length when embedded) and
    // file name; null when none.
    static _PictureExtraHeader* Find(CQoExtraDataVariable& var, const _PictureExtraHeader* header);

    static const char* GetEntityClassName() { return kPictureProcName; }
    // "BaseModule::Picture::".
    static const char* GetNodeName();
    // "BaseModule::Group::BasePoint".
    static const char* GetRectNodeName();
    // The node suffix of a format ("JPG", "PNG", "TIF", "BMP", "WMF", "EMF", "DIP").
    static const char* GetNodeSuffix(int format);
    // The format of a file name's last extension; 0 when none applies.
    static int GetFormatFromName(const char* name);

    // --- placement (on the current info) -------------------------------------------------
    int Move(const DPoint* offset);
    int MoveEx(const DPoint* offset, int unused);
    int Rotate(const DPoint* centre, double angle);
    int Zoom(const DPoint* base, const DPoint* factors);
    int Scale(const DPoint* factors);
    int Mirror(const DtLine* axis);
    int Arrange(const ArrangeParam* param);

    // Corners (left-bottom, right-bottom, right-top, left-top before rotation). type 0:
    // the size divided by the layer's x scale; 1: the position multiplied by the layer
    // scale; 3: both; others: unchanged. 1.
    static int GetEdgePoint(const _PictureInfo* info, DPoint corners[4], CQoLayerCtrl* layers,
                            int type);
    // Of the own info; 0 while no image is loaded.
    int GetEdgePoint(DPoint corners[4], int type) const;
    int GetArea(DRect* rect, int type) const;
    int PtInArea(const DPoint* p, int type, int unused = 0) const;
    // The bitmap pixel under a world point (rows from the top); (0, 0) unless a bitmap is
    // loaded. *inside 1 when the pixel lies in the bitmap.
    POINT ToPixelCoord(const DPoint* p, const ArrangeParam* unused, int* inside) const;

    // A node "BaseModule::Group::BasePoint" with one point at the picture's position; 1
    // when written.
    static int WriteRect(CQoDtbCtrl* ctrl, int dtbNo, const _PictureInfo* info);

    // Draws the picture (loading the image first when needed); the view's result, 0
    // without info.
    int Draw(CQoViewCtrl* views, int colour);

    // --- loading, saving, embedding, writing, exploding ----------------------------------
    // 0 loaded; -1 an image is loaded already, the embedded bytes cannot be written out or
    // no format is known; -2 embedded data is flagged but missing; -9 nothing loaded.
    int Load(const char* name, int embed, int keepAspect);
    // type 1 "EMF", 2 "WMF", else "BMP"; always embeds.
    int LoadClipboard(int type, int keepAspect);
    // A copy of a bitmap, metafile or enhanced metafile: 0, -1 (null, another kind, or an
    // image loaded already), -9 (no copy).
    int Load(HGDIOBJ image, int keepAspect);
    // 1 written, else 0.
    int Save(const char* path);
    // 1 when the image's bytes are held as an embedded block.
    int CreateEmbedData();
    // Writes a new record or (database number | 0x10000) updates the one of SetElemNo:
    // the record number; 0 without controller or extra data; -1 without info or when the
    // node cannot be written.
    long Write(CQoDtbCtrl* ctrl, int dtbNoAndFlags, int draw);
    // Replaces the image by the bitmap (null: embeds the current one) and updates the
    // record: its number; -8 not attached to a numbered record, -1 no image, -2 the record
    // cannot be read back.
    long UpdateEmbed(HBITMAP bitmap);
    // Explodes a metafile picture into a group of elements: the new node's number; -1 no
    // controller or database or writing failed, -2 no metafile converter, -3 not a
    // metafile, -4 no image, 0 the work database cannot be opened.
    int Resolve(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, int draw) const;

protected:
    // A picture crosses nothing: 0.
    int GetCrossPoint(const DPoint*, double, std::vector<DPoint>*) const { return 0; }
    int GetCrossPoint(const DtLine*, std::vector<DPoint>*) const { return 0; }
    int GetCrossPoint(const DtArc*, std::vector<DPoint>*) const { return 0; }
    int GetCrossPoint(const DtEllipse*, std::vector<DPoint>*) const { return 0; }
    int GetCrossPoint(const DtPolyLine*, std::vector<DPoint>*) const { return 0; }

private:
    // The layer scale of the info's layer; (1, 1) without controller or layer.
    DPoint LayerScale(const _PictureInfo* info) const;
    // The entry of the record's info, or null.
    _PictureExtraHeader* FindEntry(std::uint32_t* length) const;
    CQoFig* GetFig() const;
    // The loaded image taken in: format, sizes, colours, name and the handle's slot.
    int FinishLoad(HGDIOBJ image, int format, int named, const char* name,
                   _PictureExtraHeader* entry, int keepAspect, int sourceWidth,
                   int sourceHeight, int dpi, int embed);

    CQoDtbRecord* m_pRecord = nullptr;
    _PictureInfo* m_pInfo = nullptr;  // into the record's attribute
    _PictureInfo m_Info{};
    _PictureExtraHeader m_Header{};
    int m_nRecModified = 0;
    CQoLayerCtrl* m_pLayerCtrl = nullptr;
    // The image entry (in the extra data, not owned) or the own embedded block.
    std::uint32_t m_dwDataLength = 0;
    void* m_pData = nullptr;
    std::vector<std::uint8_t> m_aOwnData;
    long m_lElemNo = 0;
};
