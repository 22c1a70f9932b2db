// Pattern colours: a tiling pattern becomes the bitmap fill of the shapes, a shading
// pattern a clip of the filled path that holds the shading's shapes.
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figbmp.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfpattern.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

// Takes the operands of scn: the last one names the pattern, those before it are colour
// components. A tiling pattern is put into the fill at once as a bitmap, while a shading pattern
// is only remembered until FillWithShadingPattern has a path. Returns 0 also when a pattern is
// reported and left out, and a negative code on an error.
int Coperatorcnv::SetPatternColour(Cmemtbl* o) {
    if (o == nullptr || o->GetCount() == 0 || m_page == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    MarkStateChanged();
    if (m_gstate.fillSpaceKind != 5) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("scn", "not a /Pattern colour space");
        return -200;
    }
    const int n = o->GetCount();
    const char* name = o->Get(n - 1, nullptr, nullptr);
    auto* pattern = static_cast<Cpdfpattern*>(m_cnv->FindResource(m_cnv->Patterns(), name));
    if (pattern == nullptr || (pattern->m_patterntype != kPatternTiling && pattern->m_patterntype != kPatternShading)) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Pattern", name);
        return -23;
    }
    // Components come before the name and are read in the underlying colour space; without such a
    // space they are ignored. At most four are taken and the rest stay 0: "0.2 0.4 0.6 /P1" has n
    // = 4 and gives v = {0.2, 0.4, 0.6, 0}. This has to come before the tile is prepared, because
    // an uncoloured tile takes its ink from the fill colour set here.
    if (n > 1) {
        auto* space = dynamic_cast<Cpdfcspattern*>(m_gstate.fillSpace);
        Cpdfcscom* underlying = space != nullptr ? space->m_underlying.get() : nullptr;
        if (underlying != nullptr) {
            double v[4] = {0, 0, 0, 0};
            for (int i = 0; i < n - 1 && i < 4; ++i) GetNumber(o, i, &v[i]);
            Cpdfrgb rgb;
            if (int e = underlying->ToRgb(&rgb, v[0], v[1], v[2], v[3]); e < 0) return e;
            m_gstate.fill.colour.red = rgb.red;
            m_gstate.fill.colour.green = rgb.green;
            m_gstate.fill.colour.blue = rgb.blue;
            m_gstate.textColour.Copy(m_gstate.fill.colour);
        }
    }
    if (Cpdftilepattern* tiling = pattern->GetTiling()) {
        // Tested ahead of the plain missing tile, since m_tile is null in both cases. In the other
        // order a pattern that draws itself would only be reported as left out and not refused.
        if (tiling->m_tile == nullptr && tiling->m_withinitself)
            return m_cnv->RefuseForm(platform::pdf::FormRefusal::kDrawsItself);
        if (tiling->m_tile == nullptr) {
            const std::string text = std::string("タイリングパターン ") + name + " を描けないため、その塗りを省きました";
            m_cnv->ReportUnsupported(Cpdfbase::kReportPattern, name, text.c_str(), Cpdfbase::kLeftOut);
            return 0;
        }
        // The ink and the trimming are applied to a copy. The pattern keeps its own tile
        // unchanged, so a later scn can use it with another colour.
        auto bitmap = std::unique_ptr<Cfigbmp>(new (std::nothrow) Cfigbmp);
        if (!bitmap || bitmap->Copy(*tiling->m_tile) < 0) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        if (tiling->m_painttype == 2) {
            // An uncoloured tile: its ink is the fill colour, the rest stays white.
            const Cfigcolor& ink = m_gstate.fill.colour;
            bitmap->ConvertTo1Bit(0, 1);
            // Entry 0 is the ink and entry 1 is white, in the order ConvertTo1Bit is given them
            // above.
            const Cwbmprgb palette[2] = {{static_cast<unsigned char>(ink.red), static_cast<unsigned char>(ink.green),
                                          static_cast<unsigned char>(ink.blue)},
                                         {255, 255, 255}};
            bitmap->SetPalette(palette, 2);
        }
        // A tile higher than the page loses the rows beyond it. With 100 rows at scale 10 and a
        // page 842 high, h is 1000, drop is 158 / 10 cut to 15, and 85 rows (850 units) remain.
        // Rounding drop down keeps the tile at least as high as the page's whole units.
        const double rows = bitmap->GetHeight() * tiling->m_yscale;
        const double pageHeight = m_cnv->GetPageRect().height;
        const int h = static_cast<int>(rows);
        if (h > static_cast<int>(pageHeight) && tiling->m_yscale > 0) {
            const int drop = static_cast<int>((h - static_cast<int>(pageHeight)) / tiling->m_yscale);
            if (drop > 0 && drop < bitmap->GetHeight()) {
                // The bottom rows of the bottom-up bitmap are its first stored rows.
                std::unique_ptr<Cwbmp> kept(bitmap->ExtractRows(0, bitmap->GetHeight() - drop));
                if (!kept) {
                    comerr_set(-201, nullptr, __LINE__);
                    return -201;
                }
                // release() hands the shortened bitmap over, so it must not be used or freed here
                // afterwards.
                bitmap->TakeOver(kept.release(), 1);
            }
        }
        bitmap->SetScale(tiling->m_xscale, tiling->m_yscale);
        m_gstate.fill.SetPattern(bitmap.release());
        m_gstate.fill.kind = -3;
        return 0;
    }
    if (Cpdfshadepattern* shading = pattern->GetShading(); shading != nullptr && shading->m_shading != nullptr) {
        // Nothing is painted yet, because the area to cover is known only when a path is filled.
        // The pointer is borrowed from the pattern found above, which has to stay alive until
        // then.
        m_gstate.shadingPattern = shading;
    } else {
        const std::string text = std::string("シェーディングのパターン ") + name + " を読めないため、その塗りを省きました";
        m_cnv->ReportUnsupported(Cpdfbase::kReportPattern, name, text.c_str(), Cpdfbase::kLeftOut);
    }
    return 0;
}

// Makes a clip from the path, adds it to the target and paints the shading into the clip's
// members, only as far as the path's bounds.
int Coperatorcnv::FillWithShadingPattern(Cwbflagposlistlist* subpaths, Ccininfo* target, Cfigcom* figure) {
    (void)figure;
    Cpdfshadepattern* pattern = m_gstate.shadingPattern;
    if (pattern == nullptr || pattern->m_shading == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    auto* clip = new (std::nothrow) Cfigclip;
    if (clip == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    clip->layerIds.CopyFrom(m_gstate.layerIds);
    for (int i = 0; subpaths != nullptr && i < subpaths->GetCount(); ++i) clip->path.AddItem(subpaths->ItemAt(i));
    clip->UpdateRect();
    // From here on the target's chain holds the clip, so it is deleted only when adding it fails.
    // If the painting below fails, the clip stays in the target.
    if (ShapeTarget(target)->AddTail(clip->kind, clip) == nullptr) {
        delete clip;
        return -201;
    }
    // The pattern matrix maps pattern space to the page's default space.
    Cpdfmatrix saved;
    m_base.CopyTo(&saved);
    // m_base is changed for the time of the painting only. There must be no return between here
    // and the line that puts it back, or later drawing would use the pattern's matrix.
    if (pattern->m_matrix != nullptr) m_base.PreMultiply(pattern->m_matrix.get());
    Cwbrect area;
    clip->path.GetBounds(&area);
    Cpdfshade23* shading = pattern->m_shading.get();
    int result = 0;
    if (shading->m_shadingtype == 2) result = PaintAxial(shading, &clip->clipMembers, area, 0);
    else if (shading->m_shadingtype == 3) {
        // The radial painter gets the pattern's matrix as m_user too, because pattern space does
        // not depend on the user matrix in force at the fill. The old one is put back straight
        // after the call.
        Cpdfmatrix user;
        m_user.CopyTo(&user);
        m_base.CopyTo(&m_user);
        result = PaintRadial(shading, &clip->clipMembers, area);
        user.CopyTo(&m_user);
    } else {
        // Other shading types are reported and the result stays 0, so the page goes on.
        m_cnv->ReportUnsupported(Cpdfbase::kReportPattern, "scn", ShadingNotice(nullptr, shading->m_shadingtype).c_str(), Cpdfbase::kLeftOut);
    }
    saved.CopyTo(&m_base);
    return result;
}
