// Raster groups, which place an image through a drawing group's name and its frame
// polyline, and the background colour that an "Area_control" hatch in an attribute group
// carries.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cad/converters/sxf/attr/sxf_attr_text.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/image/qo_picture.h"

namespace {

// The folder part of a path, with its separator.
std::string FolderOf(const std::string& path) {
    // The last separator of either kind counts, so a path that mixes both is still cut at its
    // final folder.
    const std::size_t cut = path.find_last_of("/\\");
    // An empty result lets the caller put a file name behind it and get a plain relative name.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The file name of a path written with either separator.
std::string FileNameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// Tells whether a group name stands for a raster image and, if out is given, copies the image's
// file name there. The name comes from a plain raster group name, from the text of an ATRU marker,
// or from the attribute tree that an ATRF marker refers to. A buffer passed as out must hold
// kQoSxfTextSize characters.
int GetRasterGroupFile(const char* name, const CQoSxfAttributeXMLTag* tree, char* out) {
    if (name == nullptr) return 0;
    const std::string marker = SplitAttrMarker(1, name);
    std::string file;
    if (marker.empty()) {
        char rest[kQoSxfTextSize] = {};
        if (qoSXFIsRasterGroup(name, rest) == 0) return 0;
        file = rest;
    } else if (marker == "ATRU") {
        if (SplitAttrMarker(4, name) != "画像") return 0;
        file = SplitAttrMarker(5, name);
        // Without out the question is only whether this is a raster group, so a missing file name
        // doesn't matter.
        if (out != nullptr && file.empty()) return 0;
    } else if (marker == "ATRF") {
        // The marker holds only a key to the tree, so without a tree an ATRF group cannot be
        // resolved and gives 0.
        const CQoSxfFigureTag* figure = tree != nullptr ? tree->Find(SplitAttrMarker(2, name).c_str()) : nullptr;
        const CQoSxfAttrTag* attr = figure != nullptr ? figure->FindAttrTag("画像", nullptr) : nullptr;
        if (attr == nullptr || attr->GetValue().IsEmpty()) return 0;
        file = attr->GetValue().str();
    } else {
        return 0;
    }
    if (out != nullptr) qoCopyString(out, file.c_str(), kQoSxfTextSize, 1);
    return 1;
}

// Stores the frame under its group's name, where PlaceRaster looks for it later, and returns its
// index or -1. A frame must therefore be added before its image is placed.
int CQoSfcConv::AddRasterFrame(const QoSxfFeatureRecord& feature) {
    if (feature.kind != kQoSxfPolyline || feature.assemblyInfo == nullptr) return -1;
    SxfRasterFrame frame;
    // A null point list still stores a frame, an empty one, which PlaceRaster turns down for its
    // point count.
    for (int i = 0; i < feature.polyline.count && feature.polyline.points != nullptr; ++i)
        frame.points.push_back(DPoint{feature.polyline.points[i].x, feature.polyline.points[i].y});
    frame.layer = feature.polyline.layer;
    frame.group = feature.assemblyInfo->name;
    m_arrRasterFrames.push_back(std::move(frame));
    return static_cast<int>(m_arrRasterFrames.size()) - 1;
}

// The first frame of that name wins if several were added. The result points into
// m_arrRasterFrames, so use it before another frame is added.
const SxfRasterFrame* CQoSfcConv::FindRasterFrame(const char* group) const {
    for (const SxfRasterFrame& frame : m_arrRasterFrames)
        if (frame.group == group) return &frame;
    return nullptr;
}

// Writes the picture record and returns 1, or 0 if the limit, the frame, the layer or the database
// stops it. An image that cannot be loaded is only logged; its picture is still written with the
// position and size of the frame.
int CQoSfcConv::PlaceRaster(const QoSxfFeatureRecord& locate, const char* file, int dtbNo, SxfReadContext* c) {
    if (c == nullptr || c->figure == nullptr || file == nullptr) return 0;
    // A limit of -1 means none. The count rises only after a complete placement, so failures don't
    // use it up.
    if (m_nRasterLimit != -1 && m_nRasterCount >= m_nRasterLimit) return 0;
    const QoSxfFigLocateBody& l = locate.figLocate;
    const SxfRasterFrame* frame = FindRasterFrame(l.name);
    // Five points are four corners and the closing point; the closing point itself is not compared
    // with the first.
    if (frame == nullptr || frame->points.size() != 5) return 0;
    const int frameLayer = frame->layer == 0 ? 1 : frame->layer;
    if (frameLayer < 0 || static_cast<std::size_t>(frameLayer) >= m_arrLayerMap.size()) return 0;
    const DPoint& p0 = frame->points[0];
    const DPoint& p1 = frame->points[1];
    const DPoint& p3 = frame->points[3];
    // The image lies beside the drawing, whatever folder the name gives.
    const std::string path = FolderOf(m_strFilePath.str()) + FileNameOf(file);

    _PictureParam param{};
    param.Format = 12;
    // The locating feature's own layer is preferred; if it is 0 or outside the map, the frame's
    // layer is used.
    param.LayNo = l.layer > 0 && static_cast<std::size_t>(l.layer) < m_arrLayerMap.size()
                      ? m_arrLayerMap[static_cast<std::size_t>(l.layer)]
                      : m_arrLayerMap[static_cast<std::size_t>(frameLayer)];
    param.Pos = p0;
    // The side from point 0 to point 3 is the width and gives the angle, the side to point 1 is
    // the height. Points (0, 0), (0, 30) and (40, 0) as 0, 1 and 3 give width 40, height 30 and
    // angle 0.
    param.Width = std::hypot(p3.x - p0.x, p3.y - p0.y);
    param.Height = std::hypot(p1.x - p0.x, p1.y - p0.y);
    param.Angle = std::atan2(p3.y - p0.y, p3.x - p0.x) * 180.0 / M_PI;
    CQoPicture picture;
    picture.SetParam(&param);
    const bool zipped = (m_nConvKind & kKindZip) != 0;
    if (picture.Load(path.c_str(), zipped ? 1 : 0, 0) != 0 && c->sync != nullptr) {
        char text[600];
        std::snprintf(text, sizeof text, SavrelString(7001), file);
        c->sync->OutputLog(1, text);
    }
    CQoDtbCtrl* ctrl = c->figure->GetDtbCtrl();
    const long n = picture.Write(ctrl, dtbNo, 0);
    if (n < 1) return 0;
    CQoDtbRecord record;
    // The written record is read back because the zip data and attributes below are attached to
    // the record, not to the picture.
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(n), &record) < 0) return 0;
    bool changed = false;
    if (zipped) {
        char text[600];
        std::snprintf(text, sizeof text, "%s\\%s", m_strTargetPath.GetString(), FileNameOf(file).c_str());
        // The length counts the terminating zero, so the stored path can be read as a string.
        CQoSxfZipRasterSubEntProc::SetSubEntity(&record, text, static_cast<unsigned long>(std::strlen(text) + 1));
        changed = true;
    }
    std::unique_ptr<CQoSxfFigureTag> tag;
    const std::string marker = SplitAttrMarker(1, l.name);
    if (marker == "ATRF") {
        if (const CQoSxfFigureTag* found = m_xmlAttr.Find(SplitAttrMarker(2, l.name).c_str()); found != nullptr) {
            // A copy, because the tag may be replaced below and the one in m_xmlAttr has to stay
            // as it is.
            tag = std::make_unique<CQoSxfFigureTag>(*found);
            // At input level 0 or below, a tag whose OptCC1 is 0 gives way to one built from the
            // group's name; if the name cannot be parsed, no attribute is attached.
            if (m_nInputLevel <= 0 && tag->OptCC1() == 0) {
                tag = std::make_unique<CQoSxfFigureTag>();
                if (tag->SetAttributes(l.name) == 0) tag.reset();
            }
        }
    } else if (marker == "ATRU" || marker == "ATRS") {
        tag = std::make_unique<CQoSxfFigureTag>();
        if (tag->SetAttributes(l.name) == 0) tag.reset();
    }
    if (tag != nullptr) {
        SetObjectSubExAttr(&record, tag.get());
        changed = true;
    }
    // Write has already stored the plain record, so a second write is needed only after something
    // was attached.
    if (changed) ctrl->Update(record);
    ++m_nRasterCount;
    return 1;
}

// Returns true if the group describes the background, even when its value is unusable and no
// colour is set; false means it is something else. The context and its figure must be set.
bool CQoSfcConv::ReadBackground(const QoSxfFeatureRecord& feature, SxfReadContext* c) {
    const QoSxfAssemblyInfo* group = feature.assemblyInfo;
    if (group == nullptr || group->kind != kQoSxfSymbol || group->type != 3) return false;
    const std::string marker = SplitAttrMarker(1, group->name);
    std::string setName, attrName, value;
    if (marker == "ATRF") {
        const CQoSxfFigureTag* figure = m_xmlAttr.Find(SplitAttrMarker(2, group->name).c_str());
        if (figure != nullptr) {
            setName = figure->GetName().str();
            if (const CQoSxfAttrTag* attr = figure->FindAttrTag("色", nullptr); attr != nullptr) {
                attrName = attr->GetName().str();
                value = attr->GetValue().str();
            }
        }
    } else if (marker == "ATRU") {
        setName = SplitAttrMarker(3, group->name);
        attrName = SplitAttrMarker(4, group->name);
        value = SplitAttrMarker(5, group->name);
    }
    if (setName != "背景色") return false;
    // A background set without a usable colour attribute still counts as handled, but changes
    // nothing.
    if (attrName != "色") return true;
    int rgb[3] = {};
    char tail = 0;
    // The extra character catches trailing text: "255_128_0" converts three items, "255_128_0x"
    // four and "255_128" two, and only three is accepted.
    if (std::sscanf(value.c_str(), "%d_%d_%d%c", &rgb[0], &rgb[1], &rgb[2], &tail) != 3) return true;
    for (int& v : rgb)
        if (v < 0 || v > 255) return true;
    // Red is the lowest byte, as in the palette: 255, 128, 0 gives 0x0080FF.
    const std::uint32_t colour = static_cast<std::uint32_t>(rgb[0]) | static_cast<std::uint32_t>(rgb[1]) << 8 |
                                 static_cast<std::uint32_t>(rgb[2]) << 16;
    CQoFigInt* settings = c->figure->GetFigInt();
    ColorInfo colours;
    settings->GetColorInfo(&colours);
    for (int i = 0; i < 256; ++i) {
        // Takes the first entry that has this colour or is not yet claimed. The file's own colours
        // have to be read before this, since ReadUserColour would overwrite an entry claimed here.
        if (colours.Palette[i] == colour || m_anUserColorSet[i] == 0) {
            if (m_anUserColorSet[i] == 0) {
                colours.Palette[i] = colour;
                m_anUserColorSet[i] = 1;
            }
            colours.SysPen[0].SysPenIndex = static_cast<std::int16_t>(i);
            settings->SetColorInfo(&colours);
            return true;
        }
    }
    // Reached only when all 256 entries are claimed and none matches, so the nearest existing
    // colour has to do.
    int nearest = -1;
    std::uint32_t palette[256];
    std::memcpy(palette, &colours.Palette, sizeof palette);
    if (qoFindPaletteIndex(palette, colour, &nearest, 10) < 0 || nearest < 0 || nearest > 255) return true;
    colours.SysPen[0].SysPenIndex = static_cast<std::int16_t>(nearest);
    settings->SetColorInfo(&colours);
    // The palette now gives only an approximation, so the exact colour is kept in the figure's
    // extra data.
    if (CQoExtraData* data = c->figure->GetExtraDataCtrl()->GetDataEx("SXF属性::背景色");
        data != nullptr && data->SetSize(sizeof colour) != 0 && data->GetBasePtr() != nullptr)
        std::memcpy(data->GetBasePtr(), &colour, sizeof colour);
    if (c->sync != nullptr) {
        const std::uint32_t near = colours.Palette[nearest];
        char text[300];
        std::snprintf(text, sizeof text, SavrelString(7013), rgb[0], rgb[1], rgb[2], static_cast<int>(near & 255),
                      static_cast<int>(near >> 8 & 255), static_cast<int>(near >> 16 & 255));
        c->sync->OutputLog(1, text);
    }
    return true;
}
