// CQoServerItem: a piece of a host figure given out as an object: the rectangle of the
// figure it shows (the render clip, world coordinates), its extent (HIMETRIC), its
// attribute word and its item name, which encodes all three:
// "(%lf,%lf)-(%lf,%lf)!%d,%d!%08lX" with left, top, right, bottom of the clip, the extent
// and the attributes. The piece renders as an enhanced metafile, a metafile picture, a
// bitmap and a short text, and is copied to the clipboard with those formats, each
// rendered when a reader asks for it.
//
// No container outside this process can embed or link the piece (no OLE server runs
// here): the clipboard carries pictures and text, with the item name in the metafile's
// description; "Embed Source" and the link formats are not offered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/ole/container/qo_cntr_item.h"
#include "platform/com/data_object.h"

class CQoFig;
class CQoServerItem;

// A data source of a server item: the item's pictures offered for delayed rendering,
// rendered through the item while it is attached, from the cache afterwards. It joins
// the item's list of sources when made and leaves it when destroyed. The clipboard keeps
// a source it was given (a shared one) until something else is put there.
class CServerItemDelayDataSource : public platform::com::DataObject {
public:
    // All three pictures.
    explicit CServerItemDelayDataSource(CQoServerItem* pItem = nullptr);
    // Render types: 4 enhanced metafile, 2 metafile picture, 1 bitmap; 0 all.
    CServerItemDelayDataSource(std::uint32_t renderTypes, CQoServerItem* pItem);
    ~CServerItemDelayDataSource() override;
    CServerItemDelayDataSource(const CServerItemDelayDataSource&) = delete;
    CServerItemDelayDataSource& operator=(const CServerItemDelayDataSource&) = delete;
    CQoServerItem* GetItem() const { return m_pItem; }
    // Leaves the list of the item it had and joins the new one's (none for null).
    void SetItem(CQoServerItem* pItem);
    // Every format rendered now, so that the item is no longer needed.
    void CacheDataObject() { CacheAll(); }
    // A delayed format asked for on a medium: the item renders pictures (storage, GDI,
    // metafile-picture and enhanced-metafile media) while it is attached; other media and
    // a failed rendering leave it to what the source holds itself. False when neither
    // gives the data.
    virtual bool OnRenderData(platform::com::CLIPFORMAT cf, std::uint32_t tymed, std::string* out);

protected:
    // Offers the pictures of the render types for delayed rendering, in the order enhanced
    // metafile, metafile picture, bitmap.
    void SetRenderDataType(std::uint32_t renderTypes);

private:
    CQoServerItem* m_pItem;
};

class CQoServerItem : public CObject {
public:
    // Attribute bits: the clip is fixed (only forced updates change it), and one the host
    // carries in names.
    static constexpr std::uint32_t kFixedClip = 0x100;
    static constexpr std::uint32_t kHostAttrib = 0x200;
    // Render types of a copy (the low byte of its flags; 0: all).
    static constexpr std::uint32_t kRenderBitmap = 1, kRenderMetafilePict = 2, kRenderEnhMetafile = 4;

    explicit CQoServerItem(COleDocument* pDoc = nullptr);
    // Sources still handed out stop rendering through the item.
    ~CQoServerItem() override;
    CQoServerItem(const CQoServerItem&) = delete;
    CQoServerItem& operator=(const CQoServerItem&) = delete;

    COleDocument* GetDocument() const { return m_pDocument; }
    const std::string& GetItemName() const { return m_strItemName; }
    std::uint32_t GetAttrib() const { return m_dwAttrib; }
    void SetAttrib(std::uint32_t attrib) { m_dwAttrib = attrib; }
    CSize32 GetItemSize() const { return m_itemSize; }
    void SetItemSize(const CSize32& size) { m_itemSize = size; }

    // Ignored unless forced while the clip is fixed; the corners are stored in order.
    void SetRenderClip(const CDPoint& pt1, const CDPoint& pt2, bool bForce);
    // Left, bottom, right, top.
    void GetRenderClip(double* pLeft, double* pBottom, double* pRight, double* pTop) const;

    // The name of a clip given by any two corners, an extent and attributes.
    static std::string SetItemFormat(double x1, double y1, double x2, double y2, const CSize32& size,
                                     std::uint32_t attrib);
    static bool IsValidLinkItem(const char* lpszText);
    // The item's own name, or any text of the name's syntax.
    bool IsItemName(const char* lpszText) const;
    // With the clip (null: the present one) and the extent of the clip in the view of the
    // figure (device pixels over the world area, in HIMETRIC): names the item. Without a
    // view (a negative number) the clip becomes the figure's area unless it is fixed, the
    // extent's height follows the area's aspect, and the name stays.
    void UpdateItemName(int viewNo, const CDRect* pClip, bool bForce);
    // Restores clip, extent and attributes from a name; a name of another syntax gives
    // the whole figure area, with the extent's height from its aspect, and no attributes.
    void UpdateItemName(const char* lpszName);

    // Draws the clip into the extent (in pixels of the DC's reference) of the DC through
    // the figure's first view; false without a figure.
    bool OnDraw(HDC hdc);
    // The .emf file of the piece, its description "<application>\0<item name>\0\0";
    // false for an aspect other than content.
    bool GetEnhMetafileData(int nAspect, std::vector<std::uint8_t>* pBytes);
    // The piece as a BMP file of 32 bits; false for an aspect other than content.
    bool GetBitmapData(int nAspect, std::vector<std::uint8_t>* pBytes);
    // The piece as a placeable .wmf file in screen pixels of the extent; false for an
    // aspect other than content.
    bool GetMetafilePictData(int nAspect, std::vector<std::uint8_t>* pBytes);
    // The picture of the format on its medium (enhanced metafile, metafile picture or
    // bitmap, content aspect); false for any other.
    bool OnRenderData(platform::com::CLIPFORMAT cf, std::uint32_t tymed, std::string* out);
    // "<%s (%lf, %lf)-(%lf, %lf)>": application name ("QoCAD" without one), left,
    // bottom, right, top; at most 127 characters.
    std::string GetTextData() const;

    // The attributes (flags & 0x300), the item named in the view by force, and a data
    // source of the render types (flags & 0xFF) with the text, offered on the clipboard
    // for delayed rendering: each picture is drawn only when a reader asks for it.
    bool CopyToClipboard(std::uint32_t flags, int viewNo, const CDRect& clip);

    // A new source of the render types for a drag or a paste, in the item's list.
    std::shared_ptr<CServerItemDelayDataSource> OnGetClipboardData(std::uint32_t renderTypes = 0);
    void AddDataSource(CServerItemDelayDataSource* pSource);
    void RemoveDataSource(CServerItemDelayDataSource* pSource);
    const std::vector<CServerItemDelayDataSource*>& GetDataSources() const { return m_dataSources; }
    // Before the item goes: every source renders into its cache and is let go; the one
    // the clipboard holds gives the clipboard all its formats and is released by it.
    void CacheDataSource();
    // When one of the item's sources holds the clipboard: the clipboard is given the
    // three pictures as plain data instead, owned by no source.
    void FlushClipboard();

    static std::string s_strAppName;

private:
    // The text and the other formats of a new source.
    void GetClipboardDelayData(CServerItemDelayDataSource& source) const;
    CQoFig* GetFig() const;
    bool CalcItemSize(int viewNo, CSize32* pSize) const;

    COleDocument* m_pDocument;
    CSize32 m_itemSize;
    double m_rcClip[4] = {-210, -148, 210, 148};  // left, bottom, right, top
    std::uint32_t m_dwAttrib = 0;
    std::string m_strItemName;
    std::vector<CServerItemDelayDataSource*> m_dataSources;
};
