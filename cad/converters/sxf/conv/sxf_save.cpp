// Saving a figure as SFC or P21: the resolved copy, the usage pass, the tables, the sheet
// and the walk over its top-level elements, written into a private folder beside the
// target and renamed into place, so that a failed save leaves the old file whole.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/converters/sxf/conv/sxf_feature_writers.h"
#include "cad/converters/sxf/conv/sxf_reg_param.h"
#include "cad/converters/sxf/conv/sxf_write_walk.h"
#include "cad/converters/sxf/conv/sxf_zip.h"
#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/files/durable_write.h"
#include "platform/files/temporaries.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"

namespace {

constexpr char kStandardDtb[] = "STANDARD DTB";
// The translator named in the header and the attribute file without a product record.
constexpr char kDefaultTranslator[] = "Tavelin Quask-2.00";

struct UsageContext {
    CQoFig* figure;
    CQoSfcConv* conv;
};

// The symbols whose placements carry their colour, and whose definitions the converter
// makes itself.
bool IsColouredSymbolName(const char* name) {
    static const char* const kColouredSymbols[] = {
        "BaseModule::Symbol::sxf_hatch_style_7_symbol", "BaseModule::Symbol::sxf_hatch_style_8_symbol",
        "BaseModule::Symbol::Hatching::sxf_hatch_style_7_symbol",
        "BaseModule::Symbol::Hatching::sxf_hatch_style_8_symbol"};
    return name != nullptr && (std::strncmp(name, "BaseModule::Symbol::SXF_MARKER_", 31) == 0 ||
                               std::any_of(std::begin(kColouredSymbols), std::end(kColouredSymbols),
                                           [name](const char* n) { return std::strcmp(n, name) == 0; }));
}

bool IsSymbolNode(const CQoDtbRecord& record) {
    return record.GetEtype() == kEtypeNode && record.GetNodeType() == 3;
}

// Records that are never written as they stand: a built-in symbol's definition and its
// members (placements write the symbol), and the members of the attribute group.
bool IsLeftOutOfUsage(CQoFig* figure, CQoDtbRecord* record) {
    CQoDtbRecord father;
    const bool hasFather = record->GetLinkFather() != 0 &&
                           figure->GetDtbCtrl()->Read(record->GetDtbNo(), record->GetLinkFather(), &father) >= 0 &&
                           father.GetEtype() == kEtypeNode;
    CQoDtbRecord* reference = IsSymbolNode(*record) ? record : hasFather && IsSymbolNode(father) ? &father : nullptr;
    if (reference != nullptr && IsColouredSymbolName(reference->GetDtNode())) {
        const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(reference);
        if (a == nullptr || a->Link == 0) return true;
    }
    const char* fatherName = hasFather ? father.GetDtNode() : nullptr;
    return fatherName != nullptr && std::strcmp(fatherName, "BaseModule::Group::Attr") == 0;
}

// Marks the layer, pen, palette colour, line style and font style of one record used.
int CollectUsedStyles(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* u = reinterpret_cast<UsageContext*>(data);
    if (u == nullptr || u->figure == nullptr || u->conv == nullptr) return -1;
    if (record->IsNoDisp() != 0) return 0;
    if (IsLeftOutOfUsage(u->figure, record)) return 0;
    CQoSfcConv& conv = *u->conv;
    if (record->GetEtype() != kEtypeNode) conv.m_bHasFeatures = 1;
    const auto markLayer = [&](int layerNo) {
        if (CQoLayer* layer = u->figure->GetLayerCtrl()->GetLayer(layerNo); layer != nullptr) layer->SetUsed(1);
    };
    if (record->GetEtype() == kEtypeNode && record->GetNodeType() == 5) {
        // Only a picture that goes out as a raster (SXF 2.0 takes one-bit images only)
        // uses its layer and the frame of colour 4, line type 1 and width 1.
        CQoPicture picture;
        if (picture.Attach(record, 0) != 0) {
            const int rasterKind = CQoSfcConv::GetSxfRasterKind(&picture);
            if (rasterKind != 0 && (conv.m_nOutputVer >= 1 || rasterKind == kPictureTiffMono)) {
                conv.m_bRasterOut = 1;
                markLayer(static_cast<int>(record->GetLayNo()));
                const std::int32_t infoLayer = picture.GetInfo()->LayNo;
                if (infoLayer < 0) markLayer(static_cast<int>(static_cast<std::uint32_t>(infoLayer) & 0x7FFFFFFFu));
            }
        }
    } else {
        markLayer(static_cast<int>(record->GetLayNo()));
    }
    const int kind = record->GetEtype();
    int p = -1, c = -1, s = -1, f = -1;
    DispatchEtype(record->GetEtype(), [&](auto k) {
        using K = decltype(k);
        constexpr bool lined = IsEtype<K, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>;
        if constexpr (lined || IsEtype<K, kEtypePoint, kEtypeChar>) {
            p = record->GetPen();
            c = record->GetColorNo();
        }
        if constexpr (lined) s = record->GetLineStyle();
        // The font style; StyleNo is the character style.
        if constexpr (IsEtype<K, kEtypeChar>) f = record->RefDtbRecChar()->Info.Attr.FontNo;
    });
    ColorInfo colors;
    u->figure->GetFigInt()->GetColorInfo(&colors);
    // A colour below 1 is the pen's.
    const auto markColour = [&](int colour, int pen) {
        if (colour < 1 && pen >= 0 && pen <= 15) colour = colors.Pen[pen].PenIndex + 1;
        if (colour >= 1 && colour <= 256) conv.m_arrColorMap[static_cast<std::size_t>(colour)] = 1;
    };
    const auto markStyle = [&](int style) {
        if (style >= 0 && style <= 255)
            if (CQoLineStyle* used = u->figure->GetLineStyleCtrl()->GetStyle(static_cast<std::uint16_t>(style)))
                used->SetUsed(1);
    };
    if (kind == kEtypeNode && record->GetNodeType() == 4) {
        // A hatching's fill and hatch lines are written with colours and styles that no
        // record of their own carries: the tables must hold them.
        CQoHatching hatching;
        if (hatching.Attach(record, 1) != 0 && hatching.GetInfo() != nullptr) {
            const _HatchInfo& info = *hatching.GetInfo();
            const _HatchParam& h = info.Param;
            const auto entry = [&](const _HatchAttr& a) {
                p = a.Pen;
                markColour(a.ColorNo, a.Pen);
                markStyle(a.Style);
            };
            switch (h.Type) {
                case CQoHatching::Fill: markColour(h.Fill.Attr.ColorNo, h.Fill.Attr.Pen); break;
                case CQoHatching::Pattern:
                case CQoHatching::Pattern2: markColour(h.Pattern.Attr.ColorNo, h.Pattern.Attr.Pen); break;
                case CQoHatching::Line: entry(h.Line.Attr); break;
                case CQoHatching::Line2:
                    for (int i = 0; i < std::min(h.SxfLine.nLine, 4); ++i) entry(h.SxfLine.Line[i].Attr);
                    break;
                default: break;
            }
            // SXF 2.0 has no area control: only the loops it draws go out.
            const bool drawnOnly = h.Type == CQoHatching::AreaControl && conv.m_nOutputVer == 0;
            for (int loop = 0; loop < info.nLoop; ++loop) {
                _HatchAttr attr{};
                unsigned option = 0;
                if (hatching.GetLoopAttr(loop, &attr, &option) == 0 || (drawnOnly && (option & 1) == 0)) continue;
                entry(attr);
            }
            hatching.Detach();
        }
    } else if (kind == kEtypeNode && record->GetNodeType() == 3) {
        // A placed marker or hatch-style symbol carries its colour in its placement.
        const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(record);
        if (IsColouredSymbolName(record->GetDtNode()) && a != nullptr && a->Link != 0 && (a->Cond & SMBCOND_EXATTR2) != 0) {
            const auto* a2 = reinterpret_cast<const _ArrangeExAttr2*>(a);
            if (std::strcmp(a2->Sign, "AG2") == 0 && a2->Color >= 1) c = a2->Color;
        }
    }
    if (kind != kEtypePoint && kind != kEtypeChar && p >= 0 && p <= 15)
        conv.m_arrWidthCode[static_cast<std::size_t>(p)] = 1;
    markColour(c, p);
    markStyle(s);
    if (f >= 0 && static_cast<std::size_t>(f) < conv.m_arrFontMap.size())
        conv.m_arrFontMap[static_cast<std::size_t>(f)] = 1;
    return 0;
}

// The walk that prepares the copy: the pen and colour a union lends go down into its
// members (SXF has no such overrides; an outer union wins), and the elements that will
// be written are counted.
struct OverrideContext {
    CQoDtbCtrl* ctrl;
    int dtbNo = -1;
    int pen = -1;
    int colour = -1;
    long count = 0;
    // The raster check of SXF 2.0: pictures allowed (-1: no check), accepted so far, and
    // whether the picture just visited was deleted.
    std::int32_t raster[3] = {-1, 0, 0};
    // SXF 3.0 and 3.1, whose contour unions go out without a layer.
    bool sxf3 = false;
};

// The walk's record may lack buffers (sub-attributes) that an update must keep, so the
// change goes onto a record read afresh.
template <typename Change>
void UpdateAfresh(const OverrideContext& c, const CQoDtbRecord& walked, Change change) {
    CQoDtbRecord rec;
    if (c.ctrl->Read(c.dtbNo, walked.GetElemNo(), &rec) < 0) return;
    if (change(rec)) c.ctrl->UpdateRecord(rec, 1, 0);
}

int ApplyUnionOverrides(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* c = reinterpret_cast<OverrideContext*>(data);
    const bool hidden = record->IsNoDisp() != 0;
    const bool node = record->GetEtype() == kEtypeNode;
    const int nodeType = node ? record->GetNodeType() : 0;
    const bool overriding = c->pen >= 0 || c->colour >= 0;
    if (nodeType == 5 && c->raster[0] != -1) {
        CQoSfcConv::CheckSxfRaster(0, record, reinterpret_cast<long>(c->raster));
        if (c->raster[2] != 0) return 0;
    }
    // A contour union goes out without a layer: its contour lines carry their own.
    const _UnionExAttr* own = CQoUnionProc::GetExAttr(record);
    if (c->sxf3 && own != nullptr && record->GetLayNo() != 0xFFFF) {
        char part[kSxfNameBufferBytes] = {};
        if (MakeSxfNodeName(record, part, 0, 0) != 0 && std::strncmp(part, "$$CONTOUR$$", 11) == 0)
            UpdateAfresh(*c, *record, [](CQoDtbRecord& rec) {
                rec.SetLayNo(0xFFFF);
                return true;
            });
    }
    // Dimension, hatching and picture nodes are written whole; under a union's override
    // their members take it too.
    const bool walked = node && (overriding || (nodeType != 2 && nodeType != 4 && nodeType != 5));
    if (!walked) {
        if (overriding) {
            UpdateAfresh(*c, *record, [c](CQoDtbRecord& rec) {
                if (c->pen >= 0) rec.SetPen(c->pen);
                if (c->colour >= 0) rec.SetColorNo(c->colour);
                return true;
            });
        }
        if (!hidden) ++c->count;
        return 0;
    }
    OverrideContext child = *c;
    if (!overriding && own != nullptr) {
        child.pen = own->Pen;
        child.colour = own->ColorNo;
    }
    const int result =
        record->LoopChildLink(1024, &ApplyUnionOverrides, reinterpret_cast<long>(&child));
    if (!hidden) c->count = child.count;
    std::copy(std::begin(child.raster), std::end(child.raster), std::begin(c->raster));
    // The members hold what the union lent now; an outer union's wins over this one's. A
    // hatching's loops take the outer union's override as well.
    UpdateAfresh(*c, *record, [c, overriding, nodeType](CQoDtbRecord& rec) {
        bool changed = false;
        if (_UnionExAttr* u = CQoUnionProc::GetExAttr(&rec); u != nullptr && (u->Pen >= 0 || u->ColorNo >= 0)) {
            u->Pen = -1;
            u->ColorNo = -1;
            changed = true;
        }
        CQoHatching hatching;
        if (overriding && nodeType == 4 && hatching.Attach(&rec, 1) != 0 && hatching.GetInfo() != nullptr) {
            for (int loop = 0; loop < hatching.GetInfo()->nLoop; ++loop) {
                _HatchAttr attr{};
                unsigned option = 0;
                if (hatching.GetLoopAttr(loop, &attr, &option) == 0) continue;
                if (c->pen >= 0) attr.Pen = static_cast<std::uint8_t>(c->pen);
                if (c->colour >= 0) attr.ColorNo = static_cast<std::uint16_t>(c->colour);
                hatching.SetLoopAttr(loop, &attr, option);
                changed = true;
            }
            hatching.Detach();
        }
        return changed;
    });
    if (result != 0) return result;
    if (!hidden) ++c->count;
    return 0;
}

// The layer code of a record, or of the nearest father that has one.
int SxfLayerCode(const WalkContext& w, const CQoDtbRecord& record) {
    return w.param->pConv->GetLayerNo(w.figure, w.dtbNo, record);
}

const char* const kUnnamedNodes[] = {"BaseModule::Group::Unit::", "BaseModule::Union::Unit::",
                                     "BaseModule::Group::", "BaseModule::Union::"};

// A node that becomes an SXF composite figure: an assembly of its own holding its
// members (a definition, a group) and/or a placement of it in the current assembly.
int WriteCompositeNode(WalkContext& w, CQoSxfRegParam& local, CQoDtbRecord* record, const std::string& contour) {
    CQoSfcConv& conv = *local.pConv;
    QoSxfAssemblyInfo desc{};
    desc.kind = kQoSxfSymbol;
    int action = 3;
    const std::string nodeName = record->GetDtNode() != nullptr ? record->GetDtNode() : "";
    const int type = record->GetNodeType();
    const QoSxfAssemblyInfo* current = local.pAssembly;
    const bool inPart = current != nullptr && current->kind == kQoSxfSymbol && current->type == 4;
    std::string part;
    char made[kSxfNameBufferBytes] = {};
    const _ArrangeExAttr* placement = nullptr;
    if (type != 3 && type != 6) {
        desc.type = 3;
        ++conv.m_nFeatureNo;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "[%u] ", static_cast<unsigned>(conv.m_nFeatureNo));
        std::string key = buffer + nodeName;
        bool unnamed = false;
        for (const char* n : kUnnamedNodes) unnamed = unnamed || nodeName == n;
        MakeSxfNodeName(record, made, unnamed ? 1 : 0, static_cast<unsigned>(conv.m_nFeatureNo));
        part = made;
        // A contour group goes out under the name its attributes gave it.
        if (!contour.empty())
            part = contour;
        else if (conv.MakeUniquePartName(record, &part, &key) < 0)
            return -1;
        if (inPart) {
            desc.kind = 0;
            action = 1;
        }
        if (conv.m_nOutputVer == 0 && (action & 2) != 0 && contour.empty() &&
            nodeName.rfind("BaseModule::Union::[#A]_", 0) == 0) {
            action &= ~2;
            desc.kind = 0;
        }
        if (desc.kind != 0) {
            conv.m_mapNamesC[key] = part;
            conv.m_mapNamesD[part] = key;
        }
    } else {
        if (const auto a = conv.m_mapNamesA.find(nodeName); a != conv.m_mapNamesA.end()) {
            desc.type = ClassifyFigureNode(record) == 2 ? 2 : 1;
            part = a->second;
        } else if (const auto b = conv.m_mapNamesB.find(nodeName); b != conv.m_mapNamesB.end()) {
            desc.type = 4;
            part = b->second;
        } else {
            const int same = conv.CollectChildRecords(record, nullptr, 3);
            if (same == 0) return 0;
            const int kind = ClassifyFigureNode(record);
            MakeSxfNodeName(record, made, 0, 0);
            part = made;
            if (conv.MakeUniquePartName(record, &part, nullptr) < 0) return -1;
            if (same == 1 && (kind == 3 || kind == 6 || kind == 7) && !inPart) {
                desc.type = 3;
                if (current != nullptr) {
                    conv.m_mapNamesC[nodeName] = part;
                    conv.m_mapNamesD[part] = nodeName;
                }
            } else {
                desc.type = 4;
                conv.m_mapNamesB[nodeName] = part;
                conv.m_mapNamesD[part] = nodeName;
            }
        }
        placement = CQoArrangeProc::GetArrangeExAttr(record);
        if (placement != nullptr) action = placement->Link != 0 ? 2 : 1;
    }
    qoCopyString(desc.name, part.c_str(), kQoSxfTextSize, 1);

    if ((action & 1) != 0) {
        CQoSxfRegParam inner(local);
        if (desc.kind != 0) {
            const std::int32_t id = qoSXFAddAssembly(&desc);
            inner = CQoSxfRegParam(id, &desc, local.pSync, &conv, nullptr);
        }
        WalkContext child{&inner, w.figure, w.dtbNo, w.lastPercent};
        const int walked = record->LoopChildLink(0, &SxfWriteRecord, reinterpret_cast<long>(&child));
        w.lastPercent = child.lastPercent;
        if (walked < 0) return -1;
    }
    if ((action & 2) != 0 && local.hAssembly != 0) {
        QoSxfFeatureRecord f{};
        if (qoSxfRecordToCurve(record, part.c_str(), &f) == 0) return 0;
        int layer = 0;
        if (record->GetLayNo() != 0xFFFF) {
            layer = conv.GetLayerIndex(static_cast<int>(record->GetLayNo()));
            if (layer <= 0) layer = 1;
        } else if (type == 3) {
            // A symbol without a layer of its own is seen on its nearest father's.
            layer = conv.GetLayerNo(w.figure, w.dtbNo, *record);
        }
        const bool noLayer =
            desc.type == 1 || desc.type == 2 ||
            (conv.m_nOutputVer == 0 && part.rfind("$$CONTOUR$$", 0) == 0) ||
            (conv.m_nOutputVer != 0 && (part.rfind("$$ATRU$$", 0) == 0 || part.rfind("$$ATRS$$", 0) == 0 ||
                                        part.rfind("$$ATRF$$", 0) == 0));
        f.figLocate.layer = noLayer ? 0 : layer;
        f.figLocate.symbolType = desc.type;
        if (placement != nullptr) {
            f.figLocate.x = placement->Pos.x;
            f.figLocate.y = placement->Pos.y;
            f.figLocate.angle = std::fmod(std::fmod(placement->Angle, 360.0) + 360.0, 360.0);
            f.figLocate.scaleX = placement->Zoom.x;
            f.figLocate.scaleY = placement->Zoom.y;
        }
        double scale[2];
        if (GetPlacementScale(record, scale) == 1) {
            f.figLocate.scaleX *= scale[0];
            f.figLocate.scaleY *= scale[1];
        }
        if (qoSXFAddFeature(local.hAssembly, &f) == 0) return -1;
    }
    return 0;
}

// One text piece as a TEXT feature: false when it cannot be written.
bool WriteTextPiece(WalkContext& w, CQoDtbRecord* original, CQoDtbRecord* piece, int layer, const ColorInfo& colors) {
    CQoSfcConv& conv = *w.param->pConv;
    CString text;
    piece->GetDtCharString(text);
    if (text.IsEmpty()) return true;
    DtbRecChar* c = piece->RefDtbRecChar();
    double slant = c->Info.Slant;
    const int font = conv.GetFontCode(w.figure, c->StyleNo, &slant);
    QoSxfFeatureRecord f{};
    if (qoSxfRecordToCurve(piece, text, &f) == 0) return false;
    f.text.layer = layer;
    f.text.color = SxfAtLeastOne(conv.GetColorCode(colors, *piece));
    f.text.font = SxfAtLeastOne(font);
    f.text.slant = slant;
    // SXF gives a text the width of its whole string.
    DPoint size{};
    if (CQoSfcConv::MeasureTextExtent(w.figure->GetDtbCtrl(), c, text, &size, 0) != 0) f.text.width = size.x;
    // A text read from SXF and not changed since goes back with its own values.
    CQoSfcConv::ApplySfcTextAttr(original, &f);
    return qoSXFAddFeature(w.param->hAssembly, &f) > 0;
}

// A text as the pieces SXF can hold: a TEXT feature per line and layout run, polylines for
// the characters it cannot (outlined by the expansion).
bool WriteTextPieces(WalkContext& w, CQoDtbRecord* record, int layer) {
    CQoSfcConv& conv = *w.param->pConv;
    ColorInfo colors;
    w.figure->GetFigInt()->GetColorInfo(&colors);
    CQoDtbRecord work;
    conv.PrepareTextRecord(record, &work);
    CString text;
    record->GetDtCharString(text);
    const unsigned long mode =
        work.IsToleranceText(nullptr, static_cast<unsigned long>(-1)) != 0 || text.Find("\\U+") >= 0 ? 0x701 : 1;
    CQoConverter::RecordArray pieces;
    CQoConverter::ExpandString(work, pieces, w.figure->GetFontStyleCtrl(), mode);
    bool ok = true;
    for (INT_PTR i = 0; ok && i < pieces.GetSize(); ++i) {
        CQoDtbRecord* piece = pieces.GetAt(i);
        if (piece == nullptr) continue;
        if (piece->GetEtype() == kEtypeChar) {
            ok = WriteTextPiece(w, record, piece, layer, colors);
        } else if (piece->GetEtype() == kEtypePolyLine) {
            QoSxfFeatureRecord f{};
            ok = qoSxfRecordToCurve(piece, nullptr, &f) != 0;
            if (!ok) break;
            SxfSetFeatureCodes(f, layer, SxfAtLeastOne(conv.GetColorCode(colors, *piece)),
                               SxfAtLeastOne(conv.GetLineTypeCode(w.figure, *piece)),
                               SxfAtLeastOne(conv.GetLineWidthCode(*piece)));
            ok = qoSXFAddFeature(w.param->hAssembly, &f) > 0;
            SxfFreeFeaturePoints(f);
        }
    }
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) delete pieces.GetAt(i);
    pieces.RemoveAll();
    return ok;
}

// The features of one record into the context's assembly: -1 fails the walk.
int WriteRecordFeatures(WalkContext* w, CQoDtbRecord* record, const std::string& contour) {
    CQoSxfRegParam& local = *w->param;
    CQoSfcConv& conv = *local.pConv;
    const int kind = record->GetEtype();
    ColorInfo colors;
    w->figure->GetFigInt()->GetColorInfo(&colors);
    const int layer = SxfAtLeastOne(SxfLayerCode(*w, *record));
    const SxfWriteTarget target{&local, w->figure, w->dtbNo};
    if (kind == kEtypePoint && local.hAssembly != 0) {
        // Markers and undefined symbols have features of their own; their answers do not
        // stop the walk.
        if (SxfIsMarker(*record) != 0) {
            CQoSfcConv::WriteMarker(record, target);
            return 0;
        }
        if (SxfIsUndefSbl(*record) != 0) {
            CQoSfcConv::WriteUndefSymbol(0, record, target);
            return 0;
        }
    }
    return DispatchEtype(record->GetEtype(), [&](auto k) -> int {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>) {
            // Clothoids are SXF 3.1 curves: before that the polyline goes out plain.
            if (IsEtype<K, kEtypePolyLine> && conv.m_nOutputVer < 2) record->DelSubExAttr(kDtZuClothoidEntry);
            QoSxfFeatureRecord f{};
            if (qoSxfRecordToCurve(record, nullptr, &f) == 0) return -1;
            if (f.kind == 0) return 0;
            const int colour = conv.GetColorCode(colors, *record);
            const int lineType = conv.GetLineTypeCode(w->figure, *record);
            const int width = conv.GetLineWidthCode(*record);
            SxfSetFeatureCodes(f, layer, SxfAtLeastOne(colour), SxfAtLeastOne(lineType), SxfAtLeastOne(width));
            const int added = qoSXFAddFeature(local.hAssembly, &f);
            SxfFreeFeaturePoints(f);
            if (added <= 0) return -1;
            // SXF has no line ends: their shapes follow as features of their own.
            if (!IsEtype<K, kEtypePoint>) SxfWriteTipElement(*w, record, width);
            return 0;
        } else if constexpr (IsEtype<K, kEtypeChar>) {
            return WriteTextPieces(*w, record, layer) ? 0 : -1;
        } else if constexpr (IsEtype<K, kEtypeNode>) {
            const int type = record->GetNodeType();
            const char* name = record->GetDtNode();
            if (type == 5) {
                conv.WriteRaster(static_cast<long>(record->GetElemNo()), record, &local);
                return 0;
            }
            if (type == 4) {
                if (local.hAssembly != 0) CQoSfcConv::WriteHatching(0, record, target);
                return 0;
            }
            // The marker and tile symbols SXF names have no definitions in the file: a
            // definition writes nothing, a placement its one feature.
            if (type == 3 && name != nullptr) {
                if (std::strncmp(name, "BaseModule::Symbol::SXF_MARKER_", 31) == 0) {
                    CQoSfcConv::WriteMarker(record, target);
                    return 0;
                }
                // Written by the hatching that uses it.
                if (std::strncmp(name, "BaseModule::Symbol::Hatching::", 30) == 0) return 0;
                if (CQoSfcConv::IsHatchStyleSymbolName(name, 1) != 0) {
                    CQoSfcConv::WriteHatchStyleSymbol(0, record, target);
                    return 0;
                }
            }
            if (type == 2 && local.hAssembly != 0) {
                const int written = conv.SxfWriteDimensionNode(record, &local);
                if (written != -2) return written;
            }
            return WriteCompositeNode(*w, local, record, contour);
        } else {
            return 0;
        }
    });
}

}  // namespace

int SxfWriteRecord(std::uint32_t, CQoDtbRecord* record, long data) {
    auto* w = reinterpret_cast<WalkContext*>(data);
    CQoSxfRegParam& param = *w->param;
    CQoSfcConv& conv = *param.pConv;
    // Progress over the elements the preparation counted (the exchange knows no count
    // while it writes).
    if (param.pSync != nullptr && conv.m_nSaveCount > 0) {
        if (CQoSfcConv::IsConvertAborted(param.pSync) != 0) return -1;
        const int p = std::min(100, static_cast<int>(record->GetElemNo() * 100.0 / conv.m_nSaveCount));
        if (p >= 1 && p != w->lastPercent) {
            param.pSync->StepProgress(p);
            w->lastPercent = p;
        }
    }
    const int kind = record->GetEtype();
    if (record->IsNoDisp() != 0 && kind != kEtypeNode) return 0;
    // Primitives outside any assembly (the top of the arrange database) write nothing, and
    // no attribute assembly is opened there.
    if (kind != kEtypeNode && param.hAssembly == 0) return 0;
    // The context as the record found it: an attribute assembly entered for the record
    // ends with it (unless records with equal attributes are combined).
    CQoSxfRegParam saved(param);
    std::string contour;
    int result = param.hAssembly != 0 ? WriteRecordAttributes(*w, saved, record, &contour) : 0;
    if (result == 0) result = WriteRecordFeatures(w, record, contour);
    else if (result == 1) result = 0;
    param = saved;
    return result;
}

int SxfWriteRecords(CQoFig* fig, int dtbNo, std::uint32_t flags, const CQoSxfRegParam& context) {
    CQoSxfRegParam param(context);
    WalkContext walk{&param, fig, dtbNo};
    return fig->GetDtbCtrl()->LoopRead(dtbNo, flags, &SxfWriteRecord, reinterpret_cast<long>(&walk));
}

namespace {

// The sheet of the figure: its name and paper, a standard size when the area is exactly
// one (unless the figure asks for a free size).
QoSxfAssemblyInfo SheetOf(CQoFig* fig) {
    QoSxfAssemblyInfo sheet{};
    sheet.kind = kQoSxfSheet;
    CQoFigInt* settings = fig->GetFigInt();
    const char* name = settings->GetFigInfoString("Name");
    qoCopyString(sheet.name, name != nullptr && *name != '\0' ? name : "sheet", kQoSxfTextSize, 1);
    DRect area{};
    settings->GetArea(&area);
    double w = std::fabs(area.Max.x - area.Min.x), h = std::fabs(area.Max.y - area.Min.y);
    // An area that does not start at the origin is measured by its upper corner.
    if ((area.Min.x != 0 || area.Min.y != 0) && area.Max.x > 0.01 * w && area.Max.y > 0.01 * h) {
        w = area.Max.x;
        h = area.Max.y;
    }
    static const double kSizes[10][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210},
                                         {841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}};
    sheet.type = 9;
    for (int i = 0; i < 10; ++i)
        if (w == kSizes[i][0] && h == kSizes[i][1]) {
            sheet.type = i % 5;
            break;
        }
    if ((settings->GetStatus() & 0x20u) != 0) sheet.type = 9;
    if (sheet.type == 9) {
        auto whole = [](double v) {
            return v >= 4294967295.0 ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        };
        sheet.freeWidth = whole(w);
        sheet.freeHeight = whole(h);
    }
    sheet.orientation = h < w ? 1 : 0;
    return sheet;
}

// The title block read from SXF (figure data "SXF属性::図面表題欄", the attribute
// feature's own order: seven texts, three numbers, two texts) or the defaults; an empty
// text goes out as " ".
QoSxfFeatureRecord TitleBlockOf(CQoFig* fig) {
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfTitleAttr;
    QoSxfTitleAttrBody& t = f.titleAttr;
    t.year = 0;
    t.month = 1;
    t.day = 1;
    char* const texts[9] = {t.projectName,   t.contractName, t.contractType, t.drawingName, t.drawingNumber,
                            t.drawingType,   t.drawingScale, t.contractor,   t.owner};
    CQoExtraDataCtrl* extra = fig->GetExtraDataCtrl();
    CQoExtraData* data = extra != nullptr ? extra->GetData("SXF属性::図面表題欄") : nullptr;
    if (data != nullptr && data->GetSize() > 0 && data->GetBasePtr() != nullptr) {
        constexpr std::size_t kBlock = 9 * kQoSxfTextSize + 3 * 4;
        std::uint8_t block[kBlock] = {};
        std::memcpy(block, data->GetBasePtr(), std::min<std::size_t>(kBlock, data->GetSize()));
        std::size_t at = 0;
        for (int i = 0; i < 9; ++i) {
            std::memcpy(texts[i], block + at, kQoSxfTextSize);
            texts[i][kQoSxfTextSize - 1] = '\0';
            at += kQoSxfTextSize;
            if (i == 6) {
                std::memcpy(&t.year, block + at, 4);
                std::memcpy(&t.month, block + at + 4, 4);
                std::memcpy(&t.day, block + at + 8, 4);
                at += 12;
            }
        }
    }
    for (char* text : texts)
        if (*text == '\0') std::strcpy(text, " ");
    return f;
}

// The entity processes whose records a save writes itself; the records of any other
// process are resolved into plain elements in the copy.
void CollectKeptProcesses(CStringList* names) {
    static const char* const kBases[] = {
        "CQoDimEntityProc",      "CQoCurveProc",         "CQoHatchingProc",
        "CQoPictureProc",        "CQoSfcTextProc",       "CQoSxfDimEntProc",
        "CQoSxfDimLinearProc",   "CQoSxfDimAngularProc", "CQoSxfDimRadiusProc",
        "CQoSxfDimDiameterProc", "CQoSxfDimLabelProc",   "CQoSxfDimBalloonProc",
        "CQoSxfMarkerProc",
    };
    CObArray procs;
    qoGetFigManager().GetEntityProc(procs);
    for (int i = 0; i < procs.GetSize(); ++i) {
        const CObject* proc = procs.GetAt(i);
        if (proc == nullptr) continue;
        const CRuntimeClass* own = proc->GetRuntimeClass();
        bool keep = std::strcmp(own->m_lpszClassName, "CQoArrangeProc") == 0;
        for (const char* base : kBases) {
            if (keep) break;
            const CRuntimeClass* cls = CRuntimeClass::FromName(base);
            keep = cls != nullptr && own->IsDerivedFrom(cls);
        }
        if (keep && names->Find(own->m_lpszClassName) == nullptr)
            names->AddTail(own->m_lpszClassName);
    }
}

}  // namespace

int CQoSfcConv::PrepareSaveRecords(CQoDtbCtrl* ctrl, CQoSyncUI* sync, long* count) {
    if (count != nullptr) *count = 0;
    if (ctrl == nullptr) return 1;
    OverrideContext context{ctrl};
    if (m_nOutputVer == 0) context.raster[0] = qoSXFGetRasterCountMax();
    context.sxf3 = m_nOutputVer != 0;
    for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no)) {
        CQoDtb* dtb = ctrl->GetPtr(no);
        if (dtb == nullptr || dtb->IsWorkDtb() != 0) continue;
        context.dtbNo = no;
        if (ctrl->LoopRead(no, 0x500, &ApplyUnionOverrides, reinterpret_cast<long>(&context)) < 0)
            return 0;
        if (count != nullptr && dtb->GetName() == kStandardDtb) *count = context.count;
    }
    if (sync != nullptr && m_nOutputVer == 0 && context.raster[1] > 1) sync->OutputLog(1, SavrelString(7006));
    return 1;
}

void CQoSfcConv::PrepareLayerScales(CQoFig* fig) {
    m_bRasterOut = 0;
    m_bHasFeatures = 0;
    if (CQoLayerCtrl* layers = fig->GetLayerCtrl(); layers != nullptr)
        for (int i = 0; i < layers->GetCount(); ++i) layers->GetAt(i)->SetUsed(0);
    if (CQoLineStyleCtrl* styles = fig->GetLineStyleCtrl(); styles != nullptr)
        for (int i = 0; i < styles->GetCount(); ++i) styles->GetAt(i)->SetUsed(0);
    m_arrWidthCode.assign(16, 0);
    m_arrColorMap.assign(257, 0);
    std::size_t fonts = 0;
    if (CQoFontStyleCtrl* f = fig->GetFontStyleCtrl(); f != nullptr) {
        fonts = static_cast<std::size_t>(f->GetCount());
        for (int i = 0; i < f->GetCount(); ++i)
            fonts = std::max(fonts, static_cast<std::size_t>(f->GetAt(i)->GetStyleNo()) + 1);
    }
    m_arrFontMap.assign(fonts, 0);
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (ctrl == nullptr) return;
    UsageContext usage{fig, this};
    ctrl->DtbLoopRead(513, 1025, &CollectUsedStyles, reinterpret_cast<long>(&usage));
    if (CQoLayerCtrl* layers = fig->GetLayerCtrl(); layers != nullptr)
        if (CQoLayer* none = layers->GetLayer(65535); none != nullptr) none->SetUsed(0);
    MoveScaledLayers(fig);
}

int CQoSfcConv::WriteFeatures(CQoFig* fig, int dtbNo, CQoSyncUI* sync) {
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    if (ctrl->GetRecordCount(dtbNo) < 1) return 1;
    QoSxfAssemblyInfo sheet = SheetOf(fig);
    const std::int32_t handle = qoSXFAddAssembly(&sheet);
    if (handle <= 0) return 0;
    if (m_nOutputVer >= 1) {
        const QoSxfFeatureRecord title = TitleBlockOf(fig);
        qoSXFAddFeature(handle, &title);
    }
    // The definitions first, so that every placement finds its part written.
    if (const int arrange = CQoArrangeCtrl(fig).GetDtbNo(); arrange != 0) {
        CQoSxfRegParam outside(0, nullptr, sync, this, nullptr);
        WalkContext walk{&outside, fig, arrange};
        ctrl->LoopRead(arrange, 0x500, &SxfWriteRecord, reinterpret_cast<long>(&walk));
    }
    CQoSxfRegParam param(handle, &sheet, sync, this, nullptr);
    WalkContext walk{&param, fig, dtbNo};
    const int walked = ctrl->LoopRead(dtbNo, 0x500, &SxfWriteRecord, reinterpret_cast<long>(&walk));
    if (m_nOutputVer >= 1) WriteBackgroundColor(fig, handle);
    return walked >= 0 ? 1 : 0;
}

int CQoSfcConv::WriteBackgroundColor(CQoFig* fig, std::int32_t sheet) {
    if (m_nDefWidthCode == 0) {
        qoSXFEnableLWidth(3);
        m_nDefWidthCode = 3;
    }
    if (m_nDefLineTypeCode == 0) {
        qoSXFEnableLType(1);
        m_nLineTypeBits |= 1u;
        m_nDefLineTypeCode = 1;
    } else if (m_nDefLineTypeCode != 1 && (m_nLineTypeBits & 1u) != 0) {
        m_nDefLineTypeCode = 1;
    }
    ColorInfo colors;
    fig->GetFigInt()->GetColorInfo(&colors);
    std::uint32_t colour = colors.Palette[static_cast<std::uint8_t>(colors.SysPen[0].SysPenIndex)];
    if (CQoExtraDataCtrl* extra = fig->GetExtraDataCtrl(); extra != nullptr)
        if (CQoExtraData* data = extra->GetData("SXF属性::背景色");
            data != nullptr && data->GetSize() >= sizeof colour && data->GetBasePtr() != nullptr)
            std::memcpy(&colour, data->GetBasePtr(), sizeof colour);
    char value[32];
    std::snprintf(value, sizeof value, "%d_%d_%d", static_cast<int>(colour & 255), static_cast<int>(colour >> 8 & 255),
                  static_cast<int>(colour >> 16 & 255));
    // Background tags the drawing already holds take the colour too: those named for the
    // background, as the reader takes them, whatever their sets are called.
    for (int i = 0; i < m_xmlAttr.GetFigureTagCount(); ++i)
        if (CQoSxfFigureTag* tag = m_xmlAttr.GetFigureTag(i); tag != nullptr && tag->GetName() == "背景色")
            if (CQoSxfAttrTag* attr = tag->FindAttrTag("色", nullptr); attr != nullptr) attr->SetValue(value);
    const CString id = m_xmlAttr.CreateNewID();
    char spec[kQoSxfTextSize];
    std::snprintf(spec, sizeof spec, "$$ATRU$$%s$$背景色$$色$$%s", static_cast<const char*>(id), value);
    auto made = std::make_unique<CQoSxfFigureTag>();
    if (made->SetAttributes(spec) == 0) return 0;
    const int index = m_xmlAttr.Add(made.get());
    if (index < 0) return 0;
    made.release();
    const CQoSxfFigureTag* stored = m_xmlAttr.GetFigureTag(index);
    QoSxfAssemblyInfo group{};
    group.kind = kQoSxfSymbol;
    group.type = 3;
    if (stored == nullptr || stored->MakeGroupName(group.name) == 0) return 0;
    const std::int32_t groupId = qoSXFAddAssembly(&group);
    QoSxfFeatureRecord place{};
    place.kind = kQoSxfFigLocate;
    qoCopyString(place.figLocate.name, group.name, kQoSxfTextSize, 1);
    place.figLocate.scaleX = place.figLocate.scaleY = 1.0;
    place.figLocate.symbolType = 3;
    if (qoSXFAddFeature(sheet, &place) == 0) return -1;
    QoSxfAssemblyInfo curve{};
    curve.kind = kQoSxfCurve;
    curve.color = m_nDefColorCode;
    curve.lineType = m_nDefLineTypeCode;
    curve.lineWidth = m_nDefWidthCode;
    const std::int32_t curveId = qoSXFAddAssembly(&curve);
    QoSxfPoint square[5] = {{10, -30}, {30, -30}, {30, -10}, {10, -10}, {10, -30}};
    QoSxfFeatureRecord outline{};
    outline.kind = kQoSxfPolyline;
    outline.polyline = {1, SxfAtLeastOne(m_nDefColorCode), m_nDefLineTypeCode, m_nDefWidthCode, 0, 5, square};
    if (qoSXFAddFeature(curveId, &outline) == 0) return 0;
    QoSxfFeatureRecord hatch{};
    hatch.kind = kQoSxfHatchDefined;
    hatch.hatchDefined.layer = 1;
    qoCopyString(hatch.hatchDefined.name, "Area_control", kQoSxfTextSize, 1);
    hatch.hatchDefined.outerId = curveId;
    return qoSXFAddFeature(groupId, &hatch);
}

int CQoSfcConv::FixHeaderFileName() {
    if (m_strTargetPath == m_strFilePath) return 1;
    const std::string name =
        std::filesystem::path(static_cast<const char*>(m_strTargetPath)).filename().string();
    const std::string path = static_cast<const char*>(m_strFilePath);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return 1;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    static constexpr char kKey[] = "FILE_NAME('";
    const std::size_t key = bytes.find(kKey);
    if (key == std::string::npos) return 1;
    const std::size_t start = key + sizeof kKey - 1;
    const std::size_t quote = bytes.find('\'', start);
    if (quote == std::string::npos) return 1;
    // The rest of the header line, up to and with its line break.
    std::size_t end = bytes.find_first_of("\r\n", quote);
    end = end == std::string::npos ? bytes.size() : bytes.find_first_not_of("\r\n", end);
    if (end == std::string::npos) end = bytes.size();
    if (end - quote > 268) return 1;
    // The header form allows the name to grow by 256 bytes at the most.
    if (name.size() > quote - start + 256) return 1;
    bytes.replace(start, quote - start, name);
    platform::files::DurableWrite file;
    if (file.Open(path) != 0) return 1;
    {
        std::ofstream out(file.TempPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return 1;
    }
    file.Commit();
    return 1;
}

int CQoSfcConv::DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* name) {
    if (fig == nullptr || path == nullptr || *path == '\0') return 0;
    m_nFeatureNo = m_nDefLayerCode = m_nDefColorCode = m_nDefLineTypeCode = m_nDefWidthCode = 0;
    if (m_strLibPath.IsEmpty() && CheckLibrary() == 0) return 0;
    if (m_bInitialized == 0) LoadRegistration();

    CStringList kept;
    CollectKeptProcesses(&kept);
    // Unions stay nodes in the copy, so that their pen and colour can go down into their
    // members before they are written.
    kept.AddTail("CQoUnionProc");
    // Placements stay placements of their definitions: they go out as composite figures.
    if (kept.Find("CQoArrangeProc") == nullptr) kept.AddTail("CQoArrangeProc");
    std::unique_ptr<CQoFig> copy(CQoConverter::ResolveCopy(fig, &kept));
    if (copy == nullptr) return 0;
    // The unit of the placements is reset on the copy: the user's figure stays as it is.
    CQoArrangeCtrl(copy.get()).SetUnitRecordAll(1.0);
    CQoDtbCtrl* ctrl = copy->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    const int standard = ctrl->FindName(kStandardDtb);
    if (standard < 0) return 0;
    if (kept.Find("CQoHatchingProc") != nullptr && CQoConverter::TranslateHatching(ctrl, -1, 0x31) == 0)
        return 0;
    long count = 0;
    if (PrepareSaveRecords(ctrl, sync, &count) == 0) return 0;
    if (count == 0) {
        if (sync != nullptr) sync->OutputLog(1, SavrelString(7007));
        return 0;
    }
    m_nSaveCount = count;
    // The SAF tree of the drawing: the ids the writers take for new attribute groups
    // must not repeat the ones the elements already carry.
    m_strFilePath = path;
    m_strTargetPath = name != nullptr ? name : "";
    if (m_strTargetPath.IsEmpty()) m_strTargetPath = path;
    CString translator = SxfProductApplication();
    if (translator.IsEmpty()) translator = kDefaultTranslator;
    m_xmlAttr.RemoveAll();
    bool attributes = false;
    if (m_xmlAttr.Build(ctrl, (m_nWriteOption & 2) == 0 ? 1 : 0) != 0 && m_nOutputVer >= 1) {
        const std::string file = std::filesystem::path(m_strTargetPath.str()).filename().string();
        if (m_xmlAttr.SetAttributes(m_nOutputVer == 1 ? "3.0" : "3.1", SxfToday(), file.c_str(), translator) != 0) {
            CQoSxfAttributeXMLTag::GetFigExtraData(copy.get(), m_xmlAttr.GetAttrSetHeaders());
            attributes = true;
        }
    }

    QoSxfOpenInfo info{};
    info.tolerance1 = 1e-5;
    info.tolerance2 = 1e-11;
    if (const char* designer = copy->GetFigInt()->GetFigInfoString("Designer");
        designer != nullptr && *designer)
        qoCopyString(info.author, designer, 43, 1);  // 42 bytes and the terminator
    qoCopyString(info.translator, translator, kQoSxfTextSize, 1);
    static const char* const kVersions[3] = {"2.0", "3.0", "3.1"};
    if (m_nOutputVer >= 0 && m_nOutputVer <= 2)
        qoCopyString(info.version, kVersions[m_nOutputVer], kQoSxfTextSize, 1);

    if (sync != nullptr) {
        char title[128];
        std::snprintf(title, sizeof title, (m_nConvKind & kKindSfc) != 0 ? "SFC %s" : "P21 %s",
                      SavrelString(7004));
        sync->ShowProgress(title, 100);
        sync->StepProgress(0);
    }

    // A private folder beside the target: the file is written there under its own name
    // (the header names it) and committed into place. A signal that ends the process takes
    // the folder along.
    platform::files::WatchedTemporary watch;
    const std::string folder = platform::files::MakeTemporaryFolderBeside(path, watch);
    int result = 0;
    if (!folder.empty()) {
        const std::string work =
            (std::filesystem::path(folder) / std::filesystem::path(m_strTargetPath.str()).filename()).string();
        const int opened = (m_nConvKind & kKindSfc) != 0
                               ? qoSXFOpenFileSfc('w', work.c_str(), &info)
                               : qoSXFOpenFileP21('w', work.c_str(), &info);
        // After a failed open there is nothing to finish.
        if (opened != 0) {
            PrepareLayerScales(copy.get());
            // The databases stay as they are from here on: placements are looked up in
            // an index built once.
            m_bIndexNodes = 1;
            m_bNodeIndexBuilt = 0;
            WriteLayerTable(copy.get());
            WriteColorTable(copy.get());
            WriteLineTypeTable(copy.get());
            WriteLineWidthTable(copy.get());
            WriteFontTable(copy.get());
            RegisterArrangedDefinitions(copy.get(), standard);
            const int walked = WriteFeatures(copy.get(), standard, sync);
            // Every negative answer of the write is a failure; no file is left then.
            const int written = qoSXFWriteFile();
            platform::files::DurableWrite file;
            if (walked != 0 && written >= 0) result = file.Adopt(work, path) == 0 && file.Commit() == 0 ? 1 : 0;
            // The attribute file goes beside the target, for a drawing that was written.
            if (result != 0 && attributes && m_xmlAttr.HasATRF() != 0) {
                m_xmlAttr.OptOutputAttrSet();
                const std::string saf =
                    std::filesystem::path(m_strTargetPath.str()).replace_extension(".SAF").string();
                if (m_xmlAttr.SaveXML(saf.c_str()) == 0) result = 0;
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    if (sync != nullptr) sync->HideProgress();
    m_mapBlocks.clear();
    m_xmlAttr.RemoveAll();
    m_bIndexNodes = m_bNodeIndexBuilt = 0;
    for (auto& index : m_mapNodeIndex) index.clear();
    RemoveWorkFolders();
    return result;
}

int CQoSfzConv::DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* name) {
    if (fig == nullptr || path == nullptr || *path == '\0') return 0;
    // The drawing (and whatever is written beside it) goes into a private work folder
    // beside the archive under the target's title; the archive made there is committed
    // over the path, and the folder goes with all it holds.
    platform::files::WatchedTemporary watch;
    const std::string folder = platform::files::MakeTemporaryFolderBeside(path, watch);
    if (folder.empty()) return 0;
    const std::string target = name != nullptr && *name != '\0' ? name : path;
    const std::string title = std::filesystem::path(target).stem().string();
    const std::string inner = (std::filesystem::path(folder) / (title + InnerExtension())).string();
    int result = CQoSfcConv::DoSave(inner.c_str(), fig, sync, nullptr);
    if (result != 0) {
        std::vector<CString> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file()) files.emplace_back(entry.path().string().c_str());
        const int packed =
            PackWorkFolder(files, (folder + "/").c_str(), title.c_str(), m_nConvKind == 5 ? 0 : 1);
        const std::string archive =
            (std::filesystem::path(folder) / (title + static_cast<const char*>(m_strExt))).string();
        // A failed pack or move is a failed save: the old archive stays.
        platform::files::DurableWrite file;
        result = packed != 0 && file.Adopt(archive, path) == 0 && file.Commit() == 0 ? 1 : 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    m_strFilePath = path;
    m_strTargetPath = target.c_str();
    RemoveWorkFolders();
    return result;
}
