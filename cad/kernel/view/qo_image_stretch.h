// CQoImageStretch: the stretch cache of one view. It keeps bitmaps that were already
// stretched (and rotated) to the size at which a picture is shown, keyed by the picture
// (element-database number, element number), or by (0x10000, source handle) for a
// reduced copy of a whole source. The cache owns the entries and their stretched bitmaps;
// the sources stay their owners'. Nothing ages out: an entry lives until it is replaced,
// removed, or the cache is destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/view/view_images.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/cmd_target.h"

// One cache entry.
struct tStrectchImage {
    std::int32_t ID1 = 0;      // element-database number, or 0x10000 for a reduced copy
    std::uint32_t ID2 = 0;     // element number, or the source handle's id for a reduced copy
    HBITMAP hBitmap = nullptr;     // the stretched (and rotated) image, owned
    HBITMAP hBitmapOrg = nullptr;  // the source it was made from, not owned
    SIZE Size{};                   // stretched size before rotation
    RECT rcSrc{};                  // source rectangle, inclusive
    POINT ptOrigin{};              // the source rectangle's origin in the stretched image
    std::int32_t Angle = 0;        // hundredths of a degree
    COLORREF crBack = 0;           // behind the rotated image
    std::int32_t nStretchMode = 0;
    RGBQUAD rgbColor0{}, rgbColor1{};  // the two colours a monochrome source was shown with
};

class CQoImageStretch : public CCmdTarget {
    VT_DECLARE_DYNAMIC(CQoImageStretch)

public:
    // The image settings are those of the bitmap class, the view's (not made by class
    // name, which would leave it without them).
    explicit CQoImageStretch(const ViewImages& images)
        : m_pImages(&images) {}
    CQoImageStretch(const CQoImageStretch&) = delete;
    CQoImageStretch& operator=(const CQoImageStretch&) = delete;
    ~CQoImageStretch() override;

    // A new entry of the source rectangle stretched by scale (and turned by angle
    // hundredths of a degree, corners in back); flags bits 16-19 pick the stretch mode
    // (0: the image settings). Entries of the same keys go first. Null for a missing or
    // empty source, or when the image cannot be made.
    tStrectchImage* Add(int id1, unsigned id2, HBITMAP source, const RECT* sourceRect, const double scale[2],
                        int angle, COLORREF back, unsigned flags);
    // The newest entry of both keys, or null.
    tStrectchImage* Find(int id1, unsigned id2) const;
    // Entries of id1 (any when negative) and id2 (any when negative), then those made
    // from the last stretched image deleted. 1 when one went, else 0.
    int Remove(int id1, int id2);
    // Entries made from source (every entry for null). 1.
    int RemoveBySource(HBITMAP source);

    int GetCount() const { return static_cast<int>(m_List.size()); }
    const tStrectchImage* GetAt(int index) const { return m_List[static_cast<std::size_t>(index)]; }

    // The grey levels of reduced monochrome sources: 4 or 8 bits.
    static int GetMonoToneBits();

protected:
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    // Drops one entry with its image; returns that image's handle (already freed).
    HBITMAP Drop(std::size_t index);

    const ViewImages* m_pImages;
    std::vector<tStrectchImage*> m_List;  // newest last
};

namespace cad::kernel::view {
// What GetObject says of a bitmap (as a bitmap, else as a DIB section); false for none
// or an empty one. bytes: rows times their stride.
struct BitmapFacts {
    int width = 0, height = 0, bits = 0;
    std::size_t bytes = 0;
};
bool ReadBitmapFacts(HBITMAP bitmap, BitmapFacts* out);
// Sets the colour table of a DIB section through a DC of its own.
void SetBitmapColours(HBITMAP bitmap, const RGBQUAD* colours, int count);
}  // namespace cad::kernel::view

// The view's display caches take picture keys as the element-database number and the
// element number; a reduced copy's second key is the source handle as an id.
unsigned QoStretchSourceKey(HBITMAP source);
