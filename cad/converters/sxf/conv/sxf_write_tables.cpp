// The five tables a save writes before any feature (layers, colours, line types, line
// widths, fonts) and the lookups that give each record its codes from them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"

namespace {

// The SXF line type of each base kind of the kernel's line styles (0 to 5).
constexpr int kBaseLineType[6] = {1, 2, 7, 10, 12, 14};

// An index outside the list counts as unused, so an empty list or one shorter than the style
// numbers needs no check by the caller.
bool Used(const std::vector<std::uint16_t>& flags, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < flags.size() &&
           flags[static_cast<std::size_t>(index)] != 0;
}

// The code of a width that equals a predefined one (0.0 reads as 0.25, code 3), else 0.
// Widths are kept as 32-bit floats, so they are compared as such.
int ExactWidthCode(float width) {
    if (width == 0.0f) return 3;
    // The code is the table index plus one, which leaves 0 free for "no match". A width such as
    // 0.45 matches nothing here and goes on to the user widths or the nearest code.
    for (int i = 0; i < 9; ++i)
        if (width == kSxfPredefinedWidths[i]) return i + 1;
    return 0;
}

// The nearest predefined width's code, or a user width's when strictly nearer.
int NearestWidthCode(float width, const std::vector<std::pair<float, int>>& user) {
    // Both comparisons are strict, so on a tie the earlier width stays and a predefined one wins
    // over a user one. With 0.8 registered as code 13, a width of 0.79 is 0.09 from 0.7 but 0.01
    // from 0.8 and gets 13.
    int code = 1;
    float best = std::fabs(width - kSxfPredefinedWidths[0]);
    for (int i = 1; i < 9; ++i) {
        const float d = std::fabs(width - kSxfPredefinedWidths[i]);
        if (d < best) {
            best = d;
            code = i + 1;
        }
    }
    for (const auto& [w, c] : user) {
        const float d = std::fabs(width - w);
        if (d < best) {
            best = d;
            code = c;
        }
    }
    return code;
}

// The first positive answer of the exchange becomes the default; later answers and refused ones
// leave it alone. The order of the calls in each table therefore decides the default.
void TakeDefault(int* target, int answer) {
    if (*target == 0 && answer > 0) *target = answer;
}

}  // namespace

// A layer's code is its position in m_arrLayerMap plus one, as GetLayerIndex reads it, so a layer
// enters the map only after the exchange has accepted it.
int CQoSfcConv::WriteLayerTable(CQoFig* fig) {
    m_arrLayerMap.clear();
    CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    if (layers == nullptr) return 0;
    for (int i = 0; i < layers->GetCount(); ++i) {
        const CQoLayer* layer = layers->GetAt(i);
        // Bit 1 of m_nOptimizeAttr lets unused layers through; the other tables test bits 2, 4, 8
        // and 16 in the same way.
        if (layer == nullptr || ((m_nOptimizeAttr & 1) == 0 && layer->IsUsed() == 0)) continue;
        int shown = layer->GetCondition();
        // An active layer whose condition is 0 is passed on as 2 instead.
        if (shown == 0 && layers->IsActive(layer->GetNo()) != 0) shown = 2;
        if (qoSXFAddLayer(layer->GetName(), shown) > 0) {
            m_nDefLayerCode = 1;
            m_arrLayerMap.push_back(layer->GetNo());
        }
    }
    // SXF 3.x wants at least one layer, and features always name one.
    if (m_arrLayerMap.empty() && (m_nOutputVer >= 1 || m_bHasFeatures != 0)) {
        // The first layer the exchange accepts is enough here, used or not; a refused one only
        // moves the search on to the next.
        for (int i = 0; i < layers->GetCount(); ++i) {
            const CQoLayer* layer = layers->GetAt(i);
            if (layer != nullptr && qoSXFAddLayer(layer->GetName(), layer->GetCondition()) > 0) {
                m_arrLayerMap.push_back(layer->GetNo());
                m_nDefLayerCode = 1;
                break;
            }
        }
    }
    // The answer rests on m_nDefLayerCode, which is not cleared here: a code set by an earlier
    // call also yields 1, so a second save on the same object starts by zeroing it.
    return m_nDefLayerCode != 0 ? 1 : 0;
}

// m_arrColorMap changes its meaning here. On entry it holds use flags, where slot c stands for
// palette index c - 1; on return it holds the colours written, where position plus one is the
// code. A further call needs the flags filled in again first.
int CQoSfcConv::WriteColorTable(CQoFig* fig) {
    std::vector<std::uint32_t> used = m_arrColorMap;
    // Slot j + 1 is read for all 256 palette entries, so a shorter list is padded with "unused".
    used.resize(257, 0);
    m_arrColorMap.assign(std::begin(kSxfPredefinedColours), std::end(kSxfPredefinedColours));
    CQoFigInt* settings = fig != nullptr ? fig->GetFigInt() : nullptr;
    if (settings == nullptr) return 0;
    ColorInfo colors;
    settings->GetColorInfo(&colors);
    const bool all = (m_nOptimizeAttr & 2) != 0;
    for (int k = 0; k < 16; ++k) {
        m_anPredefColorIndex[k] = -1;
        for (int j = 0; j < 256; ++j) {
            if (colors.Palette[j] != kSxfPredefinedColours[k]) continue;
            // The index is kept even for an unused colour that is not enabled, because
            // FindColorCode and the user colour pass below both rely on it. With pure red at
            // palette index 20, m_anPredefColorIndex[1] becomes 20, and flag 21 decides whether
            // code 2 is enabled.
            m_anPredefColorIndex[k] = j;
            if (all || used[static_cast<std::size_t>(j) + 1] != 0)
                TakeDefault(&m_nDefColorCode, qoSXFEnableColor(k + 1));
            // Just the first palette entry of a predefined value is tied to it; a later equal
            // entry in use goes out as a user colour.
            break;
        }
    }
    // Raster output gets colour 4 whether or not a record uses it; line type 1 and width 1 are
    // enabled for it in the same way.
    if (m_bRasterOut != 0) TakeDefault(&m_nDefColorCode, qoSXFEnableColor(4));
    for (int j = 0; j < 256; ++j) {
        if (!all && used[static_cast<std::size_t>(j) + 1] == 0) continue;
        if (std::find(std::begin(m_anPredefColorIndex), std::end(m_anPredefColorIndex), j) !=
            std::end(m_anPredefColorIndex))
            continue;
        // Equal values at two indexes are both added, so that positions stay in step with the
        // calls below. The lookup stops at the first: 0x010203 at indexes 30 and 31 fills
        // positions 16 and 17, and both give code 17.
        m_arrColorMap.push_back(colors.Palette[j]);
    }
    // The first 16 places are the predefined colours. Red is the lowest byte of a value, so
    // 0x010203 is sent as 3, 2, 1.
    for (std::size_t i = 16; i < m_arrColorMap.size(); ++i) {
        const std::uint32_t rgb = m_arrColorMap[i];
        TakeDefault(&m_nDefColorCode,
                    qoSXFAddUColor(static_cast<int>(rgb & 255), static_cast<int>(rgb >> 8 & 255),
                                   static_cast<int>(rgb >> 16 & 255)));
    }
    if (m_nDefColorCode == 0 && m_nOutputVer >= 1) {
        qoSXFEnableColor(8);
        m_nDefColorCode = 8;
    }
    return 1;
}

int CQoSfcConv::WriteLineTypeTable(CQoFig* fig) {
    CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    if (styles == nullptr) return 0;
    // Shrinking to 17 drops the user names of an earlier save in slots 17 to 32, and growing to 33
    // brings those slots back empty. Slots 1 to 16 keep their names; those in 1 to 15 must be
    // there already, as they are only read here.
    m_arrLineTypeName.resize(17);
    m_arrLineTypeName.resize(33);
    m_nLineTypeBits = 0;
    bool enable[16] = {};
    // The name alone decides: a style called "dashed" stays type 2 even when its pitch has been
    // changed.
    auto predefined = [&](const CQoLineStyle& style) {
        for (int k = 1; k <= 15; ++k)
            if (m_arrLineTypeName[static_cast<std::size_t>(k)] == style.GetName()) return k;
        return 0;
    };
    auto skipped = [&](const CQoLineStyle* style) {
        return style == nullptr || ((m_nOptimizeAttr & 4) == 0 && style->IsUsed() == 0);
    };
    int userCodes = 0;
    int resume = -1;
    for (int i = 0; i < styles->GetCount() && resume < 0; ++i) {
        CQoLineStyle* style = styles->GetAt(i);
        if (skipped(style)) continue;
        if (const int k = predefined(*style); k != 0) {
            enable[k] = true;
            continue;
        }
        LinePitch pitch{};
        if (style->GetPitch(&pitch) == 0) continue;
        const int n = pitch.Count;
        if (n == 0) {
            // A style without dashes is drawn solid. Base kind 0 is stored in the figure's style
            // itself, so that FindLineTypeCode later answers type 1 for it.
            style->SetBaseNo(0);
            enable[1] = true;
        } else if (2 * n <= 8) {
            // Up to four dash and gap pairs fit the eight values. A style with five pairs is not
            // registered, and its records fall back on the base kind: kind 3 gives type 10.
            double pitches[8];
            for (int j = 0; j < n; ++j) {
                pitches[2 * j] = pitch.Pair[j].Dash;
                pitches[2 * j + 1] = pitch.Pair[j].Gap;
            }
            const int code = qoSXFAddULType(style->GetName(), 2 * n, pitches);
            // The code is also the slot in m_arrLineTypeName, so an answer outside 1 to 32 must
            // not be used as an index.
            if (code >= 1 && code <= 32) {
                TakeDefault(&m_nDefLineTypeCode, code);
                m_arrLineTypeName[static_cast<std::size_t>(code)] = style->GetName();
                if (++userCodes == 16) resume = i;
            }
        }
    }
    // The user slots are full: the rest go out as the predefined type of their base kind.
    if (resume >= 0) {
        for (int i = resume; i < styles->GetCount(); ++i) {
            CQoLineStyle* style = styles->GetAt(i);
            if (skipped(style)) continue;
            if (const int k = predefined(*style); k != 0) {
                enable[k] = true;
                continue;
            }
            const int base = style->GetBaseNo();
            if (base >= 0 && base <= 5) {
                // Base kind 2, for example, enables type 7. A style with a higher kind but a pitch
                // is turned into kind 0 below, which changes the figure's style and gives type 1.
                enable[kBaseLineType[base]] = true;
            } else if (LinePitch pitch{}; style->GetPitch(&pitch) != 0) {
                style->SetBaseNo(0);
                enable[1] = true;
            }
        }
    }
    if (m_bRasterOut != 0) enable[1] = true;
    // Predefined types are collected first and enabled once each, after the user types, so a
    // registered user type becomes the default ahead of them. Type k sets bit k - 1 of
    // m_nLineTypeBits: type 2 sets the value 2.
    for (int k = 1; k <= 15; ++k) {
        if (!enable[k]) continue;
        const int answer = qoSXFEnableLType(k);
        m_nLineTypeBits |= 1u << (k - 1);
        TakeDefault(&m_nDefLineTypeCode, answer);
    }
    return 1;
}

// m_arrWidthCode holds a use flag for each pen on entry and the pen's code on return, so the flags
// are copied out before the list is cleared.
int CQoSfcConv::WriteLineWidthTable(CQoFig* fig) {
    CQoWidthCodeAray used = m_arrWidthCode;
    used.resize(16, 0);
    m_arrWidthCode.assign(16, 0);
    m_arrUserWidth.clear();
    ColorInfo colors{};
    if (fig != nullptr && fig->GetFigInt() != nullptr) fig->GetFigInt()->GetColorInfo(&colors);
    const bool all = (m_nOptimizeAttr & 8) != 0;
    std::uint32_t mask = 0;
    int exact[16] = {};
    // Exact matches are settled for all pens first, so the mask already knows the enabled widths
    // when the second pass looks for nearest ones. Here the bit number is the code itself, unlike
    // in m_nLineTypeBits.
    for (int p = 0; p < 16; ++p) {
        if (!all && used[static_cast<std::size_t>(p)] == 0) continue;
        exact[p] = ExactWidthCode(colors.Pen[p].PenWidth);
        if (exact[p] == 0) continue;
        TakeDefault(&m_nDefWidthCode, qoSXFEnableLWidth(exact[p]));
        mask |= 1u << exact[p];
    }
    if (m_bRasterOut != 0) {
        TakeDefault(&m_nDefWidthCode, qoSXFEnableLWidth(1));
        mask |= 1u << 1;
    }
    for (int p = 0; p < 16; ++p) {
        if (!all && used[static_cast<std::size_t>(p)] == 0) continue;
        if (exact[p] != 0) {
            m_arrWidthCode[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(exact[p]);
            continue;
        }
        const float width = colors.Pen[p].PenWidth;
        int code = 0;
        // At most six user widths are registered, and pens of equal width share one code. Once six
        // are held this search is skipped, but the nearest lookup finds an equal width at distance
        // 0: a second 0.31 still gets code 10.
        if (m_arrUserWidth.size() < 6) {
            for (const auto& [w, c] : m_arrUserWidth)
                if (w == width) code = c;
            if (code == 0) {
                const int answer = qoSXFAddLWidth(width);
                if (answer > 0) {
                    m_arrUserWidth.emplace_back(width, answer);
                    TakeDefault(&m_nDefWidthCode, answer);
                    code = answer;
                }
            }
        }
        if (code == 0) {
            code = NearestWidthCode(width, m_arrUserWidth);
            // A nearest predefined width may not be enabled yet, while codes above 9 were
            // registered when they were given out. With the user slots full, 0.45 takes code 5,
            // and 0.5 is enabled if no pen had it.
            if (code <= 9 && (mask & 1u << code) == 0) {
                qoSXFEnableLWidth(code);
                mask |= 1u << code;
            }
        }
        m_arrWidthCode[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(code);
    }
    return 1;
}

// Serves pens that turn up after the table was written, such as a hatching's. A pen left at 0 gets
// its code once and keeps it; a pen outside 0 to 15 gets 1.
int CQoSfcConv::EnsurePenWidthCode(const ColorInfo& colors, int p) {
    if (p < 0 || p >= 16) return 1;
    m_arrWidthCode.resize(16, 0);
    if (const int known = m_arrWidthCode[static_cast<std::size_t>(p)]; known != 0) return known;
    bool hadCode = false;
    // The user widths are gathered again from the codes above 9, one entry for each code, because
    // widths added here are not entered in m_arrUserWidth.
    std::vector<std::pair<float, int>> user;
    for (int q = 0; q < 16; ++q) {
        const int c = m_arrWidthCode[static_cast<std::size_t>(q)];
        if (c != 0) hadCode = true;
        if (c > 9 &&
            std::none_of(user.begin(), user.end(), [c](const auto& u) { return u.second == c; }))
            user.emplace_back(colors.Pen[q].PenWidth, c);
    }
    const float width = colors.Pen[p].PenWidth;
    int code = ExactWidthCode(width);
    if (code != 0) {
        qoSXFEnableLWidth(code);
    } else {
        if (user.size() < 6) code = qoSXFAddLWidth(width);
        if (code <= 0) {
            code = NearestWidthCode(width, user);
            // Without the table's mask, a predefined width counts as enabled when some pen already
            // carries its code.
            const bool present = std::find(m_arrWidthCode.begin(), m_arrWidthCode.end(), code) !=
                                 m_arrWidthCode.end();
            if (code <= 9 && !present) qoSXFEnableLWidth(code);
        }
    }
    m_arrWidthCode[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(code);
    // A default set while no pen had a code, such as width 1 for a raster, gives way to the first
    // pen's code.
    if (m_nDefWidthCode == 0 || !hadCode) m_nDefWidthCode = code;
    return code;
}

int CQoSfcConv::WriteFontTable(CQoFig* fig) {
    m_arrFontName.clear();
    m_mapFontStyleCode.clear();
    CQoFontStyleCtrl* fonts = fig != nullptr ? fig->GetFontStyleCtrl() : nullptr;
    if (fonts == nullptr) return 1;
    // Styles are filtered by their number in m_arrFontMap, not by a flag of the style.
    for (int i = 0; i < fonts->GetCount(); ++i) {
        const CQoFontStyle* style = fonts->GetAt(i);
        if (style == nullptr ||
            ((m_nOptimizeAttr & 16) == 0 && !Used(m_arrFontMap, style->GetStyleNo())))
            continue;
        CString name = style->GetName(0);
        const CString face = style->GetFaceName();
        if (name.IsEmpty()) {
            name = !face.IsEmpty() ? face : CString(SavrelString(7010));
        } else if (!face.IsEmpty()) {
            // A name that begins with the face is kept, so face "Mincho" leaves "Mincho Bold" as
            // it is but replaces "Mine". Without a face the default name is used, whatever the
            // style is called.
            if (std::strncmp(name, face, std::strlen(face)) != 0) name = face;
        } else {
            name = SavrelString(7010);
        }
        if (qoSXFAddFont(name, 0, 0) > 0) {
            // Only accepted fonts take a place, and the length after adding is the code. It is
            // stored under the style number because the written name may differ from the style's
            // own.
            m_arrFontName.push_back(name);
            m_mapFontStyleCode[style->GetStyleNo()] = static_cast<int>(m_arrFontName.size());
        }
    }
    return 1;
}

// A layer that was not written gives 0.
int CQoSfcConv::GetLayerIndex(int layerNo) const {
    for (std::size_t i = 0; i < m_arrLayerMap.size(); ++i)
        if (m_arrLayerMap[i] == layerNo) return static_cast<int>(i) + 1;
    return 0;
}

int CQoSfcConv::FindColorCode(const ColorInfo& colors, int c, int p) const {
    // A colour from 1 to 256 is a palette index plus one; any other value takes the colour of the
    // pen. Colour 0 with pen 2, whose PenIndex is 30, looks up palette entry 30.
    const int index = c >= 1 && c <= 256 ? c - 1 : colors.Pen[p & 15].PenIndex;
    if (index < 0 || index > 255) return 0;
    // Predefined colours are found by index and user colours by value from position 16 on. A
    // second palette entry equal to a predefined colour thus finds the user code it was written
    // under.
    for (int k = 0; k < 16; ++k)
        if (m_anPredefColorIndex[k] == index) return k + 1;
    for (std::size_t i = 16; i < m_arrColorMap.size(); ++i)
        if (m_arrColorMap[i] == colors.Palette[index]) return static_cast<int>(i) + 1;
    return 0;
}

int CQoSfcConv::FindLineTypeCode(CQoFig* fig, int styleNo) const {
    CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    // A negative number is turned away before the cast, which would make a large style number of
    // it.
    const CQoLineStyle* style = styles != nullptr && styleNo >= 0
                                    ? styles->GetStyle(static_cast<std::uint16_t>(styleNo))
                                    : nullptr;
    if (style == nullptr) return 0;
    auto byName = [this](const char* name) {
        // Empty slots are passed over, or a style without a name would match the first unfilled
        // one.
        for (std::size_t k = 1; k < m_arrLineTypeName.size(); ++k)
            if (!m_arrLineTypeName[k].IsEmpty() && m_arrLineTypeName[k] == name)
                return static_cast<int>(k);
        return 0;
    };
    if (m_arrLineTypeName.size() > 1)
        if (const int k = byName(style->GetName()); k != 0) return k;
    const int base = style->GetBaseNo();
    if (base >= 0 && base <= 5) return kBaseLineType[base];
    // Base kind 6 stands for style number 6: the code its name was written under, or type 1 when
    // it has none.
    if (base == 6) {
        const CQoLineStyle* six = styles->GetStyle(static_cast<std::uint16_t>(6));
        const int k = six != nullptr ? byName(six->GetName()) : 0;
        return k != 0 ? k : 1;
    }
    return 1;
}

// A pen outside the list gives 1, but a pen inside it that was not in use gives 0, which
// EnsurePenWidthCode takes as "no code yet".
int CQoSfcConv::GetPenWidthCode(int p) const {
    if (p < 0 || static_cast<std::size_t>(p) >= m_arrWidthCode.size()) return 1;
    return m_arrWidthCode[static_cast<std::size_t>(p)];
}

namespace {
// Shared by the colour and width lookups, so both agree on the kinds that have a pen; other kinds
// get colour 0 and width 1.
bool CarriesPenAndColour(int etype) {
    return DispatchEtype(static_cast<std::uint16_t>(etype), [](auto k) {
        return IsEtype<decltype(k), kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine, kEtypeChar>;
    });
}
}  // namespace

int CQoSfcConv::GetColorCode(const ColorInfo& colors, const CQoDtbRecord& record) const {
    if (!CarriesPenAndColour(record.GetEtype())) return 0;
    return FindColorCode(colors, record.GetColorNo(), record.GetPen());
}

int CQoSfcConv::GetLineTypeCode(CQoFig* fig, const CQoDtbRecord& record) const {
    return DispatchEtype(record.GetEtype(), [&](auto k) -> int {
        using K = decltype(k);
        // For a point the line type code is its marker code; texts and other kinds get 0.
        if constexpr (IsEtype<K, kEtypePoint>) return GetSxfMarkerCode(fig, record.GetPointStyle());
        if constexpr (IsEtype<K, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>)
            return FindLineTypeCode(fig, record.GetLineStyle());
        return 0;
    });
}

int CQoSfcConv::GetLineWidthCode(const CQoDtbRecord& record) const {
    if (!CarriesPenAndColour(record.GetEtype())) return 1;
    // The pen wraps into 0 to 15, so pen 18 reads the code of pen 2.
    return GetPenWidthCode(record.GetPen() & 15);
}

int CQoSfcConv::GetFontCode(CQoFig* fig, int fontStyleNo, double* slant) const {
    CQoFontStyleCtrl* fonts = fig != nullptr ? fig->GetFontStyleCtrl() : nullptr;
    const CQoFontStyle* style = fonts != nullptr && fontStyleNo >= 0
                                    ? fonts->GetStyle(static_cast<std::uint16_t>(fontStyleNo))
                                    : nullptr;
    if (style == nullptr) return 0;
    CString name = style->GetName(0);
    if (name.IsEmpty()) name = style->GetFaceName();
    if (name.IsEmpty()) return 0;
    if (slant != nullptr) {
        // An italic style without a slant of its own gets 15 degrees and a larger slant is kept;
        // an upright style loses any slant. This happens even when no code is found below, but not
        // for a missing or nameless style.
        if (style->IsItalic() != 0 && *slant < 0.01)
            *slant = 15.0;
        else if (style->IsItalic() == 0 && *slant != 0.0)
            *slant = 0.0;
    }
    // A style written under its face or the default face is found by its number.
    if (const auto it = m_mapFontStyleCode.find(fontStyleNo); it != m_mapFontStyleCode.end())
        return it->second;
    // A style that was not written itself can still share the code of a font written under the
    // same name.
    for (std::size_t i = 0; i < m_arrFontName.size(); ++i)
        if (m_arrFontName[i] == name) return static_cast<int>(i) + 1;
    return 0;
}
