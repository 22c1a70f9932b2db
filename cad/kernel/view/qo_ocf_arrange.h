// CQoOcfArrange: the placements of every arrange level being drawn, kept as a stack of
// per-level parameters so that points, ellipses and directions can be mapped level by
// level. One ArrangeParam composes any chain of placements as long as no rotation comes
// before an uneven zoom; when one does, the combined map shears ("slant") and only the
// stack maps it.
//
// The view controller owns one, bound to its running parameter and its layer-scale point.
// Element 0 is the layer-scale element, then optionally the database's own parameter,
// then one element per entered level, innermost last. Each element is a whole
// ArrangeParam whose Pos, Angle and Zoom describe its level alone (its translation is its
// placement point). Pattern hatching puts a tile transform in front of the stack.
#pragma once

#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "platform/mfc/object.h"

class CQoDtbRecord;
class CQoFig;
class CQoViewCtrl;
struct _ArrangeExAttr;

// TransKind bits of a stack element.
inline constexpr std::uint32_t kOcfKindRotation = 0x1;  // a rotation at or inside the element
inline constexpr std::uint32_t kOcfKindUneven = 0x2;    // an uneven zoom at or inside it
inline constexpr std::uint32_t kOcfKindSlant = 0x4;     // an uneven zoom outside a rotation
// With SMBCOND_FIXZOOM or SMBCOND_FIXANGLE: a level inside fixes the zoom or angle, so
// this element's own is skipped.

class CQoOcfArrange : public CObject {
public:
    explicit CQoOcfArrange(CQoViewCtrl* owner);
    CQoOcfArrange(const CQoOcfArrange&) = delete;
    CQoOcfArrange& operator=(const CQoOcfArrange&) = delete;
    ~CQoOcfArrange() override;

    // Binds the running parameter and the layer-scale point (both owned by the caller); 1.
    int SetRefArrange(ArrangeParam* ref, const DPoint* layerScale);
    // Resets the stack for a drawing pass: element 0, then the database's own parameter
    // when it is valid. Without force, while a level is still entered the stack is kept
    // and the running parameter gets SMBCOND_STOP instead. 1.
    int Init(CQoFig* fig, CQoDtb* dtb, int force);
    // Element 0 takes the scale (when given) and the layer; 1.
    int SetLayerTransform(DPoint* scale, int layNo);
    // Pushes the element of one level (or replaces the innermost one for SMBCOND_REPLACE);
    // ref has already been composed with that level. 1.
    int AddTransform(ArrangeParam* ref, CQoDtbRecord* node, const _ArrangeExAttr* attr, const char* nodeName);
    // Drops the innermost element (element 0 stays); the new element count.
    int RemoveTransform(ArrangeParam* ref);
    // Maps the points in place through the stack: 1 handled, 0 when the stack does not
    // shear (the caller maps with its single parameter). With SMBCOND_STOP on the running
    // parameter 1 without mapping.
    int Translate(int count, DPoint* points);
    // Maps an ellipse or elliptic arc in place; 0 when not handled or when a radius
    // becomes zero (the ellipse is then left unchanged).
    int Translate(DtEllipse* ellipse);
    // Maps a direction (degrees): 1 handled, else 0 and the angle stays.
    int TranslateAngle(double& angle);
    int IsSlant() const { return m_bSlant; }
    using CObject::Dump;
    void Dump(const char*) const {}

    // With a null tileZoom switches tile mode off; else on with the symbol's zoom and
    // angle, the grid's pivot (kept when null) and rotation. 1.
    int InitOcfHatching(const DPoint* tileZoom, const DPoint* pivot, double tileAngle, double gridAngle);
    // The offset of the next tile: the tile point turned about the pivot by the grid
    // angle; a null point does nothing. 1.
    int PutOcfHatching(const DPoint* tilePoint);

    int GetCount() const { return static_cast<int>(m_aArrange.size()); }
    const ArrangeParam& GetAt(int index) const { return m_aArrange[static_cast<std::size_t>(index)]; }

protected:
    // Recomputes the kind bits of every element and the slant field.
    void _CheckArrangeArray();

private:
    void RefreshLayerElement();
    // Maps the points through the levels above the layer-scale element, and origin along
    // with them; true when the layer-scale element applies after them.
    bool MapLevels(int count, DPoint* points, DPoint* origin) const;
    // The layer-scale element on a point placed by translation.
    DPoint ScaleAboutTranslation(DPoint p, DPoint translation) const;
    // The index of the last element a mapping applies (0, or 1 past the layer-scale
    // element under SMBCOND_NOSCALE).
    std::size_t LastApplied() const;

    CQoViewCtrl* m_pViewCtrl;
    ArrangeParam* m_pRef = nullptr;
    const DPoint* m_pLayerScale = nullptr;
    std::vector<CQoArrangeParam> m_aArrange;
    // SMBCOND_FIXZOOM and SMBCOND_FIXANGLE of each element's own level.
    std::vector<std::uint32_t> m_aOwnFixed;
    int m_bSlant = 0;
    int m_bTile = 0;
    DPoint m_TileZoom{1, 1};
    DPoint m_TilePivot{0, 0};
    double m_dTileAngle = 0;
    double m_dGridAngle = 0;
    DPoint m_TileOffset{0, 0};
};
