// The modal drawing attributes of the view controller, its colour conversions, line
// widths on screen and paper, and the path and fill operations dispatched to the views.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/kernel/view/qo_view_fig_settings.h"

namespace {

// The flags from 0x10000 up are read from incoming colour arguments and cut off by the 0xFFFF mask
// in ToFigColor. kComplement and kXor lie inside the low 16 bits, so they stay in the colour that
// reaches the views. A new flag has to be placed with that mask in mind.
constexpr int kSystemColor = 0x10000;
constexpr int kSystemXor = 0x20000;
constexpr int kBold = 0x40000;
constexpr int kComplement = 0x4000;
constexpr int kXor = 0x8000;
constexpr int kBoldPixels = 2;

}  // namespace

// ---- Colours --------------------------------------------------------------------------------

int CQoViewCtrl::ToFigColor(int colour) const {
    // Negative values are markers, not indexes, and -1 has every flag bit set, so they must leave
    // before any bit is tested. For the rest, 0x20003 becomes 0x8003, and 0x40005 becomes 5.
    if (colour < 0) return colour;
    int result = colour & 0xFFFF;
    if ((colour & kSystemColor) != 0) {
        const CQoFigInt* settings = GetFigInt();
        if (settings == nullptr) return -1;
        result = settings->GetSystemColor(kSystemColor | (colour & 0xFFFF));
    }
    if ((colour & kSystemXor) != 0) result |= kXor;
    return result;
}

int CQoViewCtrl::ToReverseColor(int colour) const {
    const CQoFigInt* settings = GetFigInt();
    if (colour < 0 || m_bDispBkReverse == 0 || settings == nullptr) return colour;
    // The background is the paper colour in paper mode, otherwise the palette entry behind system
    // colour 0. Palette values are compared, not indexes, so any index that looks like the
    // background gets the complement bit.
    const std::uint32_t background = (m_uDrawMode & kModePaper) != 0
                                         ? m_clrPaper
                                         : settings->GetColorPalette(settings->GetSystemColor(kSystemColor));
    return settings->GetColorPalette(colour & 0xFF) == background ? colour | kComplement : colour;
}

int CQoViewCtrl::ToRecColor(unsigned char pen, unsigned short colour) const {
    // Records store the colour index plus one, which leaves 0 free to mean "by pen": a stored 4
    // draws with index 3, a stored 0 asks the settings for the colour of the pen.
    if (colour > 0) return ToReverseColor(colour - 1);
    const CQoFigInt* settings = GetFigInt();
    return ToReverseColor(settings == nullptr ? 0 : settings->GetPenColor(pen));
}

// ---- Widths and scales ---------------------------------------------------------------------

int CQoViewCtrl::TranslateDisplay(double width) const {
    if ((m_uDrawMode & kModePaper) == 0 && m_bDisplayPenWidth[0] == 0) return 1;
    const CQoFigInt* settings = GetFigInt();
    const double factor = settings == nullptr ? 1.0 : settings->GetDisplayFactor();
    // Rounds to the nearest pixel and can give 0: width 0.1 at factor 4 is 0.4, plus 0.5, cut to
    // 0. DrawSetWidth raises the result to at least 1.
    return static_cast<int>(width * factor + 0.5);
}

int CQoViewCtrl::IsScaleXY() const { return EQSCALE(m_LayerScale.x, m_LayerScale.y) ? 0 : 1; }

double CQoViewCtrl::ScaleAngle(double angle) const {
    // An angle comes back untouched under an even scale, while the uneven branch normalises it to
    // -180 to 180 degrees, so 270 can return as about -90.
    if (!IsScaleXY()) return angle;
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    // The direction vector is stretched and measured again: 45 degrees with scale x 1 and y 2
    // becomes about 63.4. The division relies on DrawSetModal replacing layer scales of zero or
    // less by 1.
    return std::atan2(std::sin(angle * kDegree) * m_LayerScale.y / m_LayerScale.x, std::cos(angle * kDegree)) /
           kDegree;
}

int CQoViewCtrl::GetDspPenWidth(double width, const DspPenWidth* table) {
    if (table == nullptr) table = m_DspPenWidthTbl;
    int result = -1;
    // The entries must be in ascending order of dMaxWidth, because the first usable one that
    // reaches the width ends the search. With limits 0.25, 0.5 and 1.0 giving 1, 2 and 4 dots,
    // width 0.3 gives 2. A width beyond all limits keeps the last usable entry, here 4; a table
    // without usable entries gives -1.
    for (int i = 0; i < 16; ++i) {
        const DspPenWidth& e = table[i];
        if (e.bUse == 0 || e.nDots == 0) continue;
        result = e.nDots;
        // A limit of zero means no upper limit, so entries after it are not reached.
        if (ZERO(e.dMaxWidth) || ZERO(width - e.dMaxWidth) || e.dMaxWidth > width) break;
    }
    return result;
}

// ---- Locks and attributes --------------------------------------------------------------------

unsigned CQoViewCtrl::DrawSetLock(int lock, unsigned bits) {
    // The old word is returned so that the caller can put it back through the one-argument
    // overload.
    const unsigned old = m_uDrawLock;
    if (lock != 0)
        m_uDrawLock |= bits;
    else
        m_uDrawLock &= ~bits;
    return old;
}

unsigned CQoViewCtrl::DrawSetLock(unsigned word) {
    const unsigned old = m_uDrawLock;
    // Replaces the whole word, including kDrawOpen, without which DrawEnd does nothing. During a
    // pass, hand in a word that an earlier call returned.
    m_uDrawLock = word;
    return old;
}

int CQoViewCtrl::DrawSetModal(unsigned mode, int view, int layer, int colour, int style, int width) {
    int changed = 0;
    // For each argument -1 means "leave as it is", and each attribute has its own lock bit. The
    // result is 1 when some attribute was accepted.
    if ((m_uDrawLock & kLockMode) == 0 && mode != static_cast<unsigned>(-1) && mode != m_uDrawMode) {
        m_uDrawMode = mode;
        changed = 1;
    }
    if ((m_uDrawLock & kLockView) == 0) {
        if (view != -1 && view != m_nDrawView) {
            m_nDrawView = view;
            changed = 1;
        }
        // A map of 0 means nothing is culled and is also the "not yet worked out" value. While a
        // pass is open kLockView skips this block, so the map made by DrawBeginEx stands.
        if (m_uSegMap == 0) {
            if (CQoView* one = GetView(m_nDrawView)) {
                m_uSegMap = CalSegmentMap(nullptr, one);
            } else {
                unsigned map = 0;
                for (int i = 0; i < GetCount(); ++i) {
                    const unsigned bits = CalSegmentMap(nullptr, m_aView.GetAt(i));
                    // One view that culls nothing switches culling off for all, since the cells of
                    // the others would leave out elements it shows.
                    if (bits == 0) {
                        map = 0;
                        break;
                    }
                    map |= bits;
                }
                m_uSegMap = map;
            }
        }
    }
    if ((m_uDrawLock & kLockLayer) == 0 && layer != -1 && layer != m_nDrawLayer && GetLayerCtrl() != nullptr) {
        m_nDrawLayer = layer;
        // The scale is reset first, so a layer number without a layer object draws at 1:1 and not
        // at the scale of the previous layer.
        m_LayerScale = DPoint{1.0, 1.0};
        if (const CQoLayer* found = GetLayerCtrl()->GetLayer(layer)) {
            const QoLayerScale scale = found->GetScale();
            m_LayerScale.x = scale.x > 0 ? scale.x : 1.0;
            m_LayerScale.y = scale.y > 0 ? scale.y : 1.0;
        }
        changed = 1;
    }
    if ((m_uDrawLock & kLockStyle) == 0 && style != -1) {
        m_nDrawStyle = style & 0xFF;
        changed = 1;
    }
    if ((m_uDrawLock & kLockColor) == 0 && colour != -1) {
        m_nDrawColor = ToFigColor(colour);
        changed = 1;
    }
    // This must come before the width, which adds the bold pixels: colour 0x40005 with width 3
    // stores colour 5 and width 5. A call without a width leaves m_nDrawWidth alone, and the new
    // bold pixels count from the next width that is set.
    if ((m_uDrawLock & kLockBoldWidth) == 0 && colour != -1)
        m_nBoldWidth = colour >= 0 && (colour & kBold) != 0 ? kBoldPixels : 0;
    if ((m_uDrawLock & kLockWidth) != 0 || width == -1) return changed;
    m_nDrawWidth = std::max(width, 1) + m_nBoldWidth;
    return 1;
}

int CQoViewCtrl::DrawSetColor(int colour, int convert) {
    // DrawSetModal runs ToFigColor a second time. The complement bit survives that because it is
    // within the low 16 bits.
    if (convert != 0) colour = ToReverseColor(ToFigColor(colour));
    return DrawSetModal(static_cast<unsigned>(-1), -1, -1, colour, -1, -1);
}

int CQoViewCtrl::DrawSetWidth(int width, int bold) {
    if ((m_uDrawLock & kLockWidth) != 0 || width == -1) return 0;
    m_nDrawWidth = std::max(width, 1) + (bold != 0 ? m_nBoldWidth : 0);
    return 1;
}

int CQoViewCtrl::DrawSetWidth(double width, int scaled, int display, int bold) {
    const bool paper = (m_uDrawMode & kModePaper) != 0;
    // With both of the first two switches on, a screen width is drawn at world size even if the
    // caller asked for a display width.
    const bool screenDetail = !paper && m_bDisplayPenWidth[0] != 0 && m_bDisplayPenWidth[1] != 0;
    if (display != 0 && !screenDetail) {
        int pixels = 1;
        if (paper) {
            pixels = TranslateDisplay(width);
        } else if (m_bDisplayPenWidth[0] != 0) {
            pixels = scaled != 0 && m_bDisplayPenWidth[2] != 0 ? GetDspPenWidth(width, nullptr) : 0;
            // The table gives -1 when it has no usable entry; the width is then scaled by the
            // display factor instead.
            if (pixels <= 0) pixels = TranslateDisplay(width);
        }
        if ((m_uDrawLock & kLockWidth) != 0) return 0;
        m_nDrawWidth = std::max(pixels, 1) + (bold != 0 ? m_nBoldWidth : 0);
        return 1;
    }
    // A world width: each view turns it into its own pixels.
    if ((m_uDrawLock & kLockWidth) != 0 || width < 0) return 0;
    if (scaled != 0 && GetFigInt() != nullptr) {
        const double figScale = GetFigInt()->RefFigInfo()->FigScale;
        if (figScale != 0) width /= figScale;
    }
    // From here on no single pixel width holds for all views, so the modal width is marked -1, and
    // DrawGetWidth reports that.
    m_nDrawWidth = -1;
    const int bolder = bold != 0 ? m_nBoldWidth : 0;
    return ForDrawViews(0, [&](CQoView& v) {
        return v.DrawModal(m_nDrawColor, m_nDrawStyle, std::max(v.Translate(width, -1), 1) + bolder);
    });
}

int CQoViewCtrl::DrawGetModal(unsigned* mode, int* view, int* layer, int* colour, int* style, int* width) const {
    if (mode != nullptr) *mode = m_uDrawMode;
    // An open view reports its own number; otherwise the stored selection is given.
    if (view != nullptr) *view = m_pDrawView != nullptr ? m_pDrawView->GetNo() : m_nDrawView;
    if (layer != nullptr) *layer = m_nDrawLayer;
    if (colour != nullptr) *colour = m_nDrawColor;
    if (style != nullptr) *style = m_nDrawStyle;
    if (width != nullptr) *width = m_nDrawWidth;
    return 1;
}

unsigned CQoViewCtrl::DrawGetMode() const { return m_uDrawMode; }
int CQoViewCtrl::DrawGetView() const { return m_pDrawView != nullptr ? m_pDrawView->GetNo() : m_nDrawView; }
int CQoViewCtrl::DrawGetLayer() const { return m_nDrawLayer; }
int CQoViewCtrl::DrawGetColor() const { return m_nDrawColor; }
int CQoViewCtrl::DrawGetStyle() const { return m_nDrawStyle; }
int CQoViewCtrl::DrawGetWidth() const { return m_nDrawWidth; }

// ---- Paths and fills ---------------------------------------------------------------------

int CQoViewCtrl::BeginPath(int own) {
    return ForDrawViews(0, [&](CQoView& v) { return v.BeginPath(own); });
}
int CQoViewCtrl::EndPath(int own) {
    return ForDrawViews(0, [&](CQoView& v) { return v.EndPath(own); });
}
int CQoViewCtrl::AbortPath(int own) {
    return ForDrawViews(0, [&](CQoView& v) { return v.AbortPath(own); });
}
int CQoViewCtrl::InvalidatePath(int erase) {
    return ForDrawViews(0, [&](CQoView& v) { return v.InvalidatePath(erase); });
}
int CQoViewCtrl::SavePath() {
    return ForDrawViews(0, [](CQoView& v) { return v.SavePath(); });
}
int CQoViewCtrl::RestorePath() {
    return ForDrawViews(0, [](CQoView& v) { return v.RestorePath(); });
}
int CQoViewCtrl::DrawFlush() {
    return ForDrawViews(0, [](CQoView& v) { return v.DrawFlush(); });
}
int CQoViewCtrl::IsValidPath(int own) const {
    return ForDrawViews(0, [&](CQoView& v) { return v.IsValidPath(own); });
}
int CQoViewCtrl::IsPathMode(int own) const {
    return ForDrawViews(0, [&](CQoView& v) { return v.IsPathMode(own); });
}
int CQoViewCtrl::IsPolyPattern() const {
    return ForDrawViews(0, [](CQoView& v) { return v.IsPolyPattern(); });
}
int CQoViewCtrl::SetPolyPattern(int on) {
    return ForDrawViews(0, [&](CQoView& v) {
        v.SetPolyPattern(on);
        return 1;
    });
}

int CQoViewCtrl::FillPath(HBRUSH brush, int fillMode, int transparency) {
    return ForDrawViews(1, [&](CQoView& v) {
        // The view gets the modal colour before the fill; the two -1 arguments stand for style and
        // width.
        v.DrawModal(m_nDrawColor, -1, -1);
        return v.FillPath(brush, -1, fillMode, transparency);
    });
}

int CQoViewCtrl::FillPath(int colour, int pattern, int fillMode, int transparency) {
    // The colour goes through the modal state, so -1 or a locked colour fills with the current
    // one. That is why m_nDrawColor is read below and not the argument.
    DrawSetModal(static_cast<unsigned>(-1), -1, -1, colour, -1, -1);
    return ForDrawViews(1, [&](CQoView& v) {
        v.DrawModal(m_nDrawColor, -1, -1);
        return v.FillPath(m_nDrawColor, pattern, -1, fillMode, transparency);
    });
}

int CQoViewCtrl::StrokePath(int colour, int width) {
    // Colour and width both pass the locks, the minimum of 1 and the bold addition: width 0
    // strokes at 1, or at 3 with a bold colour.
    DrawSetModal(static_cast<unsigned>(-1), -1, -1, colour, -1, width);
    return ForDrawViews(1, [&](CQoView& v) { return v.StrokePath(m_nDrawColor, m_nDrawWidth, -1); });
}

int CQoViewCtrl::StrokeAndFillPath(int colour, int width, int fillColour, int pattern) {
    DrawSetModal(static_cast<unsigned>(-1), -1, -1, colour, -1, width);
    return ForDrawViews(1, [&](CQoView& v) {
        // Only the outline colour was converted by DrawSetModal; fillColour reaches the view as
        // the caller gave it.
        return v.StrokeAndFillPath(m_nDrawColor, m_nDrawWidth, fillColour, pattern, -1);
    });
}

int CQoViewCtrl::StrokeAndFillPath(int colour, int width, HBRUSH brush) {
    DrawSetModal(static_cast<unsigned>(-1), -1, -1, colour, -1, width);
    return ForDrawViews(1, [&](CQoView& v) { return v.StrokeAndFillPath(m_nDrawColor, m_nDrawWidth, brush, -1); });
}

int CQoViewCtrl::SelectClipPath(int select, int mode, int combine) {
    // With a view already open, the surrounding pass owns its DrawBegin and DrawEnd, so only the
    // clip is changed here.
    if (m_pDrawView != nullptr) return m_pDrawView->SelectClipPath(select, mode, combine);
    // Selecting opens drawing on these views and releasing closes it, so m_nDrawView must be the
    // same for both calls.
    const auto matches = [&](const CQoView* v) { return m_nDrawView < 0 || v->GetNo() == m_nDrawView; };
    int result = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQoView* v = m_aView.GetAt(i);
        if (!matches(v)) continue;
        if (select != 0) {
            v->DrawBegin(nullptr, m_uDrawMode);
            // Without its clip a view must draw nothing until the clip is released.
            if (v->SelectClipPath(select, mode, combine) != 0)
                result = 1;
            else
                v->SetDrawFlag(CQoView::kDrawSuppressed, 1);
        } else {
            // The clip is released while the view is still open, and the suppression is lifted
            // whether or not this view ever got its clip.
            result |= v->SelectClipPath(0, mode, combine);
            v->DrawEnd();
            v->SetDrawFlag(CQoView::kDrawSuppressed, 0);
        }
    }
    // When no view took the clip the caller gets 0 and has nothing to release, so the views opened
    // above are closed again here.
    if (select != 0 && result == 0) {
        for (int i = 0; i < GetCount(); ++i) {
            CQoView* v = m_aView.GetAt(i);
            if (!matches(v)) continue;
            v->DrawEnd();
            v->SetDrawFlag(CQoView::kDrawSuppressed, 0);
        }
    }
    return result;
}

int CQoViewCtrl::DrawBack(int colour) {
    if ((cad::kernel::view::DrawInfoFlags(GetFigInt()) & cad::kernel::view::kDrawBackground) == 0) return 0;
    // Converted once for all views and not stored, so the modal colour stays unchanged. The result
    // is 1 whatever the views answer.
    const int c = ToFigColor(colour);
    ForDrawViews(1, [&](CQoView& v) { return v.DrawBack(c); });
    return 1;
}
