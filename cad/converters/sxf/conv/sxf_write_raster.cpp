// Pictures saved as SXF raster groups: the image file beside the SXF file (referenced where
// it lies, copied once, or converted to a one-bit TIFF or a JPEG), the group named after it
// for the output version, its frame and its placement. Also the line ends of a record
// expanded into elements.
#include "cad/converters/sxf/conv/sxf_write_raster.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
#include "cad/converters/sxf/procs/sxf_undef_symbol.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture.h"
#include "platform/gdi/gdi.h"

namespace fs = std::filesystem;

namespace {

// The length test comes first, since the pointer is moved back by the tail's length and a shorter
// name would put it before the string. For "a.tif" and ".TIF" the comparison starts at offset 1
// and matches, case being ignored.
bool EndsWithNoCase(const std::string& name, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, tail) == 0;
}

bool IsTiffName(const std::string& name) {
    return EndsWithNoCase(name, ".TIF") || EndsWithNoCase(name, ".TIFF");
}

bool IsJpegName(const std::string& name) {
    return EndsWithNoCase(name, ".JPG") || EndsWithNoCase(name, ".JPEG");
}

// The folder of a path with its closing separator; the current folder for a bare name.
std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return (folder.empty() ? std::string("./") : folder.string() + "/");
}

// Both paths are normalized as text only, so "/out/./" equals "/out/", but symbolic links are not
// resolved and a relative path never equals the absolute path of the same folder. Case is ignored
// even where the file system tells it apart.
bool SameFolder(const std::string& a, const std::string& b) {
    return strcasecmp(fs::path(a).lexically_normal().string().c_str(),
                      fs::path(b).lexically_normal().string().c_str()) == 0;
}

// The error_code overload turns an unreadable path into false instead of an exception. A folder of
// that name does not count as existing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// A figure tag made from an attribute description and added to the tree: the stored
// copy, or null when the description or the tree refused it.
CQoSxfFigureTag* AddSpec(CQoSxfAttributeXMLTag& tree, const std::string& spec) {
    // The unique_ptr frees the tag on both refusals. It is released only once the tree has
    // accepted the pointer, because from then on the tree holds that object.
    auto made = std::make_unique<CQoSxfFigureTag>();
    if (made->SetAttributes(spec.c_str()) == 0) return nullptr;
    const int index = tree.Add(made.get());
    if (index < 0) return nullptr;
    made.release();
    return tree.GetFigureTag(index);
}

// Builds the description text that SetAttributes parses. With id "5", no set name and "a.tif" it
// gives "$$ATRU$$5$$画像$$画像$$a.tif"; an empty set name falls back to the same default as a null
// one.
std::string AtruSpec(const CString& id, const char* setName, const std::string& file) {
    return "$$ATRU$$" + id.str() + "$$" + (setName != nullptr && *setName != '\0' ? setName : "画像") +
           "$$画像$$" + file;
}

// The group name of a raster for the output version 1 or 2 (the SAF tree and the record's
// figure tag changed as needed); *carry the SAF figure whose remaining attributes go out
// around the group.
std::string AttributedRasterName(CQoSfcConv& conv, CQoDtbRecord* record, const std::string& file,
                                 CQoSxfFigureTag** carry) {
    CQoSxfAttributeXMLTag& tree = conv.m_xmlAttr;
    CQoSxfFigureTag tag;
    // A record without attributes of its own gets a fresh ATRU tag with a new ID, stored in the
    // tree. An empty result tells WriteRaster to leave the picture out.
    if (tag.GetRecordSubExAttr(record) == 0) {
        const CQoSxfFigureTag* added = AddSpec(tree, AtruSpec(tree.CreateNewID(), nullptr, file));
        char name[kQoSxfTextSize] = {};
        return added != nullptr && added->MakeGroupName(name) != 0 ? name : "";
    }
    // Two tags are in play from here: tag is the record's own local copy, figure the one stored in
    // the tree under the same ID, which may be null. Whatever changes the file name has to reach
    // both, or the group name and the SAF data would disagree.
    CQoSxfFigureTag* figure = tree.Find(tag.GetID());
    if (CQoSxfAttrTag* image = tag.FindAttrTag("画像", nullptr); image != nullptr) {
        // For version 2 the image attribute of an ATRF figure moves into an ATRU tag of its own.
        // If that leaves the stored figure without attribute and target sets, it is removed and
        // its ID reused; otherwise it stays, is handed out through carry, and the picture gets a
        // new ID.
        if (conv.m_nOutputVer == 2 && tag.GetKind() == kSxfFigureATRF) {
            CString id;
            if (figure != nullptr && figure->RemoveAttrTag("画像", nullptr) != 0) {
                if (figure->GetAttrSetTagCount() == 0 && figure->GetTargetSetTagCount() == 0) {
                    // The ID is copied before the removal, as figure must not be used once the
                    // tree has dropped it; the pointer is looked up again after the new tag is
                    // added.
                    id = figure->GetID();
                    tree.Remove(id);
                } else {
                    *carry = figure;
                }
            }
            // Still empty when no stored figure was found, when it had no image attribute to
            // remove, or when it lives on as carry.
            if (id.IsEmpty()) id = tree.CreateNewID();
            const std::string setName = tag.GetName().str();
            tag.SetAttributes(AtruSpec(id, setName.c_str(), file).c_str());
            auto copy = std::make_unique<CQoSxfFigureTag>(tag);
            if (tree.Add(copy.get()) >= 0) copy.release();
            figure = tree.Find(tag.GetID());
        } else if (strcasecmp(image->GetValue(), file.c_str()) != 0) {
            image->SetValue(file.c_str());
            if (figure != nullptr)
                if (CQoSxfAttrTag* stored = figure->FindAttrTag("画像", nullptr); stored != nullptr)
                    stored->SetValue(file.c_str());
        }
    } else if (figure != nullptr) {
        // The record has attributes but none for an image. Version 2 keeps the stored figure whole
        // as carry and gives the picture a separate ATRU tag under a new ID, with the set name of
        // the record's tag.
        if (figure->GetAttrSetTagCount() > 0 && conv.m_nOutputVer == 2) {
            const std::string setName = tag.GetName().str();
            tag.SetAttributes(AtruSpec(tree.CreateNewID(), setName.c_str(), file).c_str());
            *carry = figure;
            auto copy = std::make_unique<CQoSxfFigureTag>(tag);
            if (tree.Add(copy.get()) >= 0) copy.release();
        } else if (figure->GetAttrSetTagCount() > 0) {
            auto attr = std::make_unique<CQoSxfAttrTag>();
            attr->SetAttribute(CQoSxfAttrTag::s_DataName[0], "画像");
            attr->SetValue(file.c_str());
            if (figure->GetAttrSetTag(0)->Add(attr.get()) >= 0) {
                attr.release();
                tag = *figure;
            }
        } else if (IsRasterAttrEmpty(figure)) {
            const CString id = figure->GetID();
            figure->SetAttributes(AtruSpec(id, nullptr, file).c_str());
            figure->SetID(id);
            tag = *figure;
        }
    }
    char name[kQoSxfTextSize] = {};
    if (tag.MakeGroupName(name) == 0) return "";
    return name;
}

}  // namespace

// A tag without an ID is never empty in this sense, nor is a kind not listed here.
// AttributedRasterName overwrites a figure for which this returns true, so each case must prove
// that nothing would be lost.
bool IsRasterAttrEmpty(const CQoSxfFigureTag* tag) {
    if (tag == nullptr || tag->GetID().IsEmpty()) return false;
    switch (tag->GetKind()) {
        case kSxfFigureATRF:
            return tag->GetName().IsEmpty() && tag->GetAttrSetTagCount() == 0 && tag->GetTargetSetTagCount() == 0;
        case kSxfFigureATRU:
            return tag->GetName().IsEmpty();
        case kSxfFigureATRS:
            return tag->GetAttr().GetName().IsEmpty();
        default:
            return false;
    }
}

// Fills tips with the elements of both line ends. The count returned is all that tips holds, so
// the caller passes an empty one to learn this record's share.
int ExpandRecordTips(const CQoDtbRecord* record, CQoTipInfo* tips) {
    if (record == nullptr || tips == nullptr) return 0;
    const int kind = record->GetEtype();
    if (!IsCurveEtype(kind)) return 0;
    int start = 0, end = 0;
    record->GetTip(&start, &end);
    // Only the low seven bits decide whether there is an end shape: values of 0x80 at both ends
    // count as none.
    if ((start & 0x7F) == 0 && (end & 0x7F) == 0) return 0;
    CQoElemArray scratch;
    for (int which = 0; which < 2; ++which) {
        // Emptied for each end, so that elements of the start are not stored again for the end.
        scratch.SetCount(0);
        if (CQoConverter::ExpandElemTip(*record, which, &scratch) >= 1) tips->SetTipDt(which, scratch);
    }
    return tips->GetCount();
}

// Writes the line ends as separate features with the record's layer, colour and line type, and the
// width code passed in. Returns how many were written, 0 when there is nothing to do, or -1 at the
// first refused feature; those added before it stay.
int SxfWriteTipElement(WalkContext& w, CQoDtbRecord* record, int widthCode) {
    int start = 0, end = 0;
    record->GetTip(&start, &end);
    CQoTipInfoCtrl* sizes = w.figure->GetTipInfoCtrl();
    if ((start == 0 && end == 0) || sizes == nullptr) return 0;
    CQoSxfRegParam& param = *w.param;
    CQoSfcConv& conv = *param.pConv;
    DSize arrow{};
    sizes->GetTipSize(&arrow);
    const double circle = sizes->GetTipSize();
    // Inside a part definition the shapes take the size they have where the part is
    // placed: the placement's scale is taken out of them.
    bool scaled = false;
    const QoSxfAssemblyInfo* part = param.pAssembly;
    // Applies only to a record that has a top father; the first placement found for that father
    // supplies the scale.
    if (part != nullptr && part->kind == kQoSxfSymbol && part->type != 3 && record->GetLinkFatherTop() != 0) {
        CQoDtbRecord top;
        if (w.figure->GetDtbCtrl()->Read(record->GetDtbNo(), record->GetLinkFatherTop(), &top) >= 0) {
            std::vector<std::unique_ptr<CQoDtbRecord>> placed;
            if (conv.CollectChildRecords(&top, &placed, 3) > 0)
                if (const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(placed.front().get());
                    a != nullptr && a->Zoom.x != 0 && a->Zoom.y != 0) {
                    // An arrow 3 long in a part placed at scale 0.5 is set to 6 here, and the
                    // placement brings it back to 3. The zero test above guards these divisions.
                    const DSize inner{arrow.cx / a->Zoom.x, arrow.cy / a->Zoom.y};
                    sizes->SetTipSize(&inner, 1);
                    sizes->SetTipSize(circle / a->Zoom.x, 1);
                    scaled = true;
                }
        }
    }
    CQoTipInfo tips;
    ExpandRecordTips(record, &tips);
    // The sizes belong to the figure, not to this call, so they are put back right after the
    // expansion. A return added between the two changes would leave the figure with wrong sizes
    // for everything that follows.
    if (scaled) {
        sizes->SetTipSize(&arrow, 1);
        sizes->SetTipSize(circle, 1);
    }
    LinAttr attr{};
    if (const LinAttr* own = record->GetLineAttr(); own != nullptr) {
        attr = *own;
    } else {
        attr.Pen = static_cast<std::uint8_t>(record->GetPen());
        attr.ColorNo = static_cast<std::uint16_t>(record->GetColorNo());
    }
    // The shapes must not inherit the line ends of the record they come from, or they would be
    // marked as having ends themselves.
    attr.Tips = attr.Tipe = 0;
    ColorInfo colors;
    w.figure->GetFigInt()->GetColorInfo(&colors);
    int written = 0;
    for (int i = 0; i < tips.GetCount(); ++i) {
        CQoElem elem;
        long elemParam = 0;
        if (tips.GetElem(i, &elem, &elemParam) == 0 || tips.GetKind(i) > 6) continue;
        // A temporary record carries each element, because the curve conversion and the layer,
        // colour and line type lookups below all read from a record.
        CQoDtbRecord scratch;
        scratch.SetFig(w.figure);
        scratch.SetLayNo(static_cast<int>(record->GetLayNo()));
        // Kind 0 is a point and takes point attributes; the other kinds accepted above go in as
        // elements with the line attributes.
        if (tips.GetKind(i) == 0) {
            scratch.SetDtPoint(static_cast<const DPoint*>(elem));
            const PntAttr point{attr.Pen, attr.ColorNo, 1};
            scratch.SetPointAttr(&point);
        } else {
            if (scratch.SetDtElem(&elem, nullptr) == 0) continue;
            scratch.SetLineAttr(&attr);
        }
        QoSxfFeatureRecord f{};
        if (qoSxfRecordToCurve(&scratch, nullptr, &f) == 0) continue;
        const int layer = conv.GetLayerIndex(static_cast<int>(scratch.GetLayNo()));
        const int colour = conv.GetColorCode(colors, scratch);
        const int lineType = conv.GetLineTypeCode(w.figure, scratch);
        SxfSetFeatureCodes(f, SxfAtLeastOne(layer), SxfAtLeastOne(colour), SxfAtLeastOne(lineType),
                           SxfAtLeastOne(widthCode));
        const int added = qoSXFAddFeature(param.hAssembly, &f);
        // Freed before the result is tested, so that a refusal does not leak the points.
        SxfFreeFeaturePoints(f);
        if (added <= 0) return -1;
        ++written;
    }
    return written;
}

// Settles the image file first, then the frame, then the group name, and only then adds group,
// frame and placement. Results of 0 or less mean failure; 1 is also returned for a picture passed
// over on purpose, so that it does not count as an error.
int CQoSfcConv::WriteRaster(long, CQoDtbRecord* record, REGISTERFEATUREPARAM* param) {
    if (record == nullptr || param == nullptr) return 0;
    // SXF 2.0 takes a limited number of raster groups.
    if (m_nOutputVer == 0 && qoSXFGetRasterCount() >= qoSXFGetRasterCountMax()) return 1;
    CQoPicture picture;
    if (picture.Attach(record, 0) == 0) return 0;
    const _PictureInfo info = *picture.GetInfo();
    const std::uint32_t flags = info.ExtraNo != 0 ? picture.RefHeader().Flags : 0;
    int kind = info.Format;

    const std::string output = FolderOf(m_strTargetPath.str());
    std::string source = picture.GetFileName() != nullptr ? picture.GetFileName() : "";
    std::string name = source.empty() ? "" : fs::path(source).filename().string();
    std::string sourceFolder = source.empty() ? "" : FolderOf(source);
    std::string target = output + name;
    bool unpacked = false;
    // A picture read from a zipped drawing names its archive and its entry.
    unsigned long zippedSize = 0;
    if (const auto* zipped =
            static_cast<const char*>(CQoSxfZipRasterSubEntProc::GetSubExAttr(record, &zippedSize));
        zipped != nullptr && zippedSize > 0) {
        const std::string text(zipped, strnlen(zipped, zippedSize));
        // The last backslash parts archive and entry: "d\a.zip\p.tif" gives "d\a.zip" and "p.tif".
        // Without one the archive is empty and the unpacking is skipped.
        const std::size_t cut = text.rfind('\\');
        const std::string archive = cut == std::string::npos ? "" : text.substr(0, cut);
        const std::string inner = cut == std::string::npos ? text : text.substr(cut + 1);
        CString work;
        if (!archive.empty() && Exists(archive) &&
            ExpandZipToWorkFolder(record->GetFig(), archive.c_str(), &work, param->pSync, 0) != 0 &&
            Exists(work.str() + inner)) {
            source = work.str() + inner;
            name = inner;
            sourceFolder = FolderOf(source);
            target = output + name;
            // An embedded picture held as BMP is treated by the type of its unpacked entry, so
            // that the original TIFF or JPEG file can be used instead of a conversion.
            if (kind == kPictureBmp && (flags & kPicHeadEmbedded) != 0) {
                if (IsTiffName(name)) {
                    kind = kPictureTiffMono;
                    unpacked = true;
                } else if (IsJpegName(name)) {
                    kind = kPictureJpeg;
                    unpacked = true;
                }
            }
        }
    }

    bool convert = true;
    // The file can serve without conversion only if its format suits the output version, the
    // picture was loaded from it or has just been unpacked, and it is there on disk.
    const bool usable = (kind == kPictureTiffMono || (kind == kPictureJpeg && m_nOutputVer >= 1)) &&
                        ((flags & kPicHeadLoaded) != 0 || ((flags & kPicHeadEmbedded) != 0 && unpacked)) &&
                        !name.empty() && Exists(source);
    if (usable) {
        const bool fits = kind == kPictureTiffMono ? IsTiffName(name) : IsJpegName(name);
        // The extension contradicts the format. Clearing the names makes the conversion below
        // choose a generated file name instead of reusing this one.
        if (!fits) {
            source.clear();
            name.clear();
            sourceFolder.clear();
        } else if (SameFolder(output, sourceFolder)) {
            target = source;
            convert = false;
        } else {
            std::error_code ec;
            // A file of that name in the output folder is used as it is, never overwritten.
            convert = !Exists(target) && !fs::copy_file(source, target, fs::copy_options::none, ec);
        }
    }
    if (convert) {
        // The file kind is the one the raster check of the save preparation judged by.
        const int chosen = GetSxfRasterKind(&picture);
        if (chosen == 0) return 0;
        const bool mono = chosen == kPictureTiffMono;
        const char* ext = mono ? "TIF" : "JPG";
        // JPEG is no raster format of SXF 2.0.
        if (!mono && m_nOutputVer < 1) return 0;
        if ((qoImageCanHandle(mono ? ".TIF" : ".JPG", nullptr) & 2) == 0) return 0;
        // A linked file is judged without its image, which the conversion needs.
        if (picture.GetDrawHandle() == nullptr && picture.Load(nullptr, 0, 1) != 0) return 0;
        HGDIOBJ handle = picture.GetDrawHandle();
        // The handle is cast to HBITMAP for saving, so any other kind of object has to be turned
        // away first.
        if (handle == nullptr || GetObjectType(handle) != OBJ_BITMAP) return 0;
        bool exists = false;
        // A source already in the output folder with a fitting extension keeps its name. If it is
        // there, nothing is saved; if it is missing, the image is written under that name.
        if (!name.empty() && SameFolder(output, sourceFolder) && (mono ? IsTiffName(name) : IsJpegName(name))) {
            target = source;
            exists = Exists(target);
        } else {
            std::string extension = GetFileExtString() != nullptr ? GetFileExtString() : "";
            if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
            if (extension.empty()) extension = IsKindOf(VT_RUNTIME_CLASS(CQoP21Conv)) ? "p21" : "sfc";
            // The element number keeps the pictures of one drawing apart: element 12 of "plan.sfc"
            // saved as TIFF becomes "plansfc_12.TIF".
            char file[64];
            std::snprintf(file, sizeof file, "_%u.%s", static_cast<unsigned>(record->GetElemNo()), ext);
            target = output + fs::path(m_strTargetPath.str()).stem().string() + extension + file;
        }
        if (!exists) {
            std::string spec = target;
            // The literal is split because D is a hexadecimal digit: written in one piece, the
            // escape would swallow it.
            if (mono && info.Dpi > 0) spec += "\x01" "DPI=" + std::to_string(info.Dpi);
            tImageSaveInfo saved{};
            if (qoImageSave(spec.c_str(), static_cast<HBITMAP>(handle), &saved) != 0) return 0;
        }
    }
    // Taken from the target again, since a conversion may have changed the name that the group and
    // its attributes must carry.
    name = fs::path(target).filename().string();

    // The frame: its corner from the base point and the anchors.
    double angle = info.Angle, width = info.Width, height = info.Height;
    DPoint corner = info.Pos;
    // The anchors say which point of the frame the base point is: 1 the middle, 2 the far side,
    // otherwise the corner itself. With base (200,100), size 100 by 50, angle 0, horizontal 1 and
    // vertical 2, the corner becomes (150,50).
    const double back = info.HAnchor == 1 ? width / 2 : info.HAnchor == 2 ? width : 0.0;
    const double down = info.VAnchor == 1 ? height / 2 : info.VAnchor == 2 ? height : 0.0;
    corner.x -= back * cosd(angle) + down * cosd(angle + 90.0);
    corner.y -= back * sind(angle) + down * sind(angle + 90.0);
    // Inside a part definition the frame follows the part's first placement.
    const QoSxfAssemblyInfo* parent = param->pAssembly;
    if (parent != nullptr && parent->kind == kQoSxfSymbol && parent->type != 3) {
        CQoDtbRecord top;
        const std::uint32_t topNo = record->GetLinkFatherTop();
        CQoDtbCtrl* ctrl = record->GetFig() != nullptr ? record->GetFig()->GetDtbCtrl() : nullptr;
        if (topNo != 0 && ctrl != nullptr && ctrl->Read(record->GetDtbNo(), topNo, &top) >= 0) {
            std::vector<std::unique_ptr<CQoDtbRecord>> placed;
            if (CollectChildRecords(&top, &placed, 3) < 0) return 0;
            if (!placed.empty())
                if (const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(placed.front().get()); a != nullptr) {
                    // Scaling and shifting come before the rotation, which turns about the
                    // placement point. Corner (10,5) at scale 2 placed at (100,50) gives (120,60)
                    // before turning.
                    corner = {corner.x * a->Zoom.x + a->Pos.x, corner.y * a->Zoom.y + a->Pos.y};
                    if (!ZERO(a->Angle)) {
                        const DPoint centre = a->Pos;
                        qoRoteDtPoint(&centre, a->Angle, &corner);
                    }
                    angle += a->Angle;
                    width *= a->Zoom.x;
                    height *= a->Zoom.y;
                }
        }
    }
    // The outline runs from the corner along the height, across, and back along the width. The
    // first point is repeated to close it, which makes the five points passed with the polyline.
    QoSxfPoint points[5];
    points[0] = {corner.x, corner.y};
    points[1] = {corner.x + height * cosd(angle + 90.0), corner.y + height * sind(angle + 90.0)};
    points[2] = {points[1].x + width * cosd(angle), points[1].y + width * sind(angle)};
    points[3] = {corner.x + width * cosd(angle), corner.y + width * sind(angle)};
    points[4] = points[0];
    // A picture inside a part takes the layer of its nearest father that has one.
    const int frameLayer = SxfAtLeastOne(GetLayerNo(record->GetFig(), record->GetDtbNo(), *record));

    std::string group;
    CQoSxfFigureTag* carry = nullptr;
    if (m_nOutputVer == 0)
        group = "$$RASTER$$" + name;
    else
        group = AttributedRasterName(*this, record, name, &carry);
    // A name too long for the fixed field would be cut and no longer match its placement, so it is
    // passed over, as are an empty name and one already taken. Nothing has been added to the SXF
    // data by then for the group itself.
    if (group.empty() || group.size() > kQoSxfTextSize - 1 || IsPartNameFree(group.c_str()) == 0) return 1;
    m_mapNamesA[name] = group;

    QoSxfAssemblyInfo desc{};
    desc.kind = kQoSxfSymbol;
    desc.type = 3;
    qoCopyString(desc.name, group.c_str(), kQoSxfTextSize, 1);
    const std::int32_t groupId = qoSXFAddAssembly(&desc);
    // A refused group has no id: its frame would land on the sheet.
    if (groupId <= 0) return 0;
    QoSxfFeatureRecord frame{};
    frame.kind = kQoSxfPolyline;
    frame.polyline = {frameLayer, 4, 1, 1, 0, 5, points};
    if (qoSXFAddFeature(groupId, &frame) <= 0) return 0;

    QoSxfAssemblyInfo around{};
    std::int32_t aroundId = 0;
    // The attributes left over from the name step become a group of their own, which then holds
    // the raster's placement. If it cannot be made, aroundId is not positive and the raster is
    // placed directly.
    if (carry != nullptr)
        aroundId = WriteAssembly(carry, &around, SxfAssemblyParent{param->hAssembly, param->pAssembly}, 0);

    // 0 stands for the sheet. It stays so for a picture in an ordinary part, which is why the
    // frame was moved by the part's placement above; attribute groups, and from version 1 type 3
    // groups outside the "ARRANGE DTB", take the picture themselves.
    std::int32_t into = 0;
    if (parent != nullptr && parent->kind == kQoSxfSymbol) {
        // The markers are eight characters long, and strnlen keeps the read inside a shorter name.
        const std::string marker(parent->name, strnlen(parent->name, 8));
        if (marker == "$$ATRU$$" || marker == "$$ATRS$$" || marker == "$$ATRF$$") into = param->hAssembly;
        const CQoDtb* dtb = record->GetDtb();
        const bool arranged = dtb != nullptr && dtb->GetName() == "ARRANGE DTB";
        if (m_nOutputVer >= 1 && parent->type == 3 && !arranged) into = param->hAssembly;
    }
    QoSxfFeatureRecord place{};
    place.kind = kQoSxfFigLocate;
    // The top bit says that the picture has a layer, whose number is in the low 16 bits:
    // 0x80000005 means layer 5. Without the bit the layer code is 0.
    place.figLocate.layer =
        (static_cast<std::uint32_t>(info.LayNo) & 0x80000000u) != 0 ? GetLayerIndex(info.LayNo & 0xFFFF) : 0;
    qoCopyString(place.figLocate.name, group.c_str(), kQoSxfTextSize, 1);
    place.figLocate.symbolType = 3;
    // Scale 1 with the zeroed position and angle leaves the frame where it is, as its points
    // already have their final coordinates.
    place.figLocate.scaleX = place.figLocate.scaleY = 1.0;
    int result = qoSXFAddFeature(aroundId > 0 ? aroundId : into, &place);
    // The surrounding group has to be placed as well, in the spot the raster would otherwise have
    // had, or the raster inside it would not appear.
    if (aroundId > 0) {
        QoSxfFeatureRecord outer{};
        outer.kind = kQoSxfFigLocate;
        qoCopyString(outer.figLocate.name, around.name, kQoSxfTextSize, 1);
        outer.figLocate.symbolType = 3;
        outer.figLocate.scaleX = outer.figLocate.scaleY = 1.0;
        result = qoSXFAddFeature(into, &outer);
    }
    return result;
}
