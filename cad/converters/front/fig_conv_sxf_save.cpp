// The SXF member's save conversion: the drawing is prepared for the SXF writer of the
// chosen output version, and put back as it was once the writer is done, so that saving
// never changes the caller's open drawing.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/pic_name_dialog.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_sxf_attr_f.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/image/qo_picture.h"
#include "platform/mfc/qt/dialog.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_converter.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/path_string.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"

namespace {

// At most this many lines for a hatching that the kernel resolves into lines while the
// writer runs.
constexpr int kResolvedHatchLines = 1000;

// Every database but the work databases; every live record, top level and children; live
// top-level records only.
constexpr std::uint32_t kNonWorkDtbs = 0x2207;
constexpr std::uint32_t kAllLiveRecords = 0x400;
constexpr std::uint32_t kTopLevelRecords = 0x500;

// The screen's pixels per millimetre: the display counts as 96 dpi.
constexpr double kScreenPixelsPerMm = 96.0 / 25.4;

// Runs a lambda over the drawing's records. The kernel loop takes a plain function and a long, so
// the address of step travels in the long and a captureless lambda calls it back. Pass the lambda
// as a temporary: with a named one F would be a reference type and F* would not compile. A drawing
// without a database controller gives 0, the same as a loop that found nothing to report.
template <class F>
int LoopRecords(CQoFig& fig, std::uint32_t flags, F&& step) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    auto call = [](std::uint32_t, CQoDtbRecord* rec, long data) {
        return rec != nullptr ? (*reinterpret_cast<F*>(data))(*rec) : 0;
    };
    return ctrl->DtbLoopRead(kNonWorkDtbs, flags, call, reinterpret_cast<long>(&step));
}

// Unlike in LoopRecords, the step's result is dropped and the callback returns 0 for each child,
// so a step cannot ask the loop to stop.
template <class F>
void LoopChildren(CQoDtbRecord& node, F&& step) {
    auto call = [](std::uint32_t, CQoDtbRecord* rec, long data) {
        if (rec != nullptr) (*reinterpret_cast<F*>(data))(*rec);
        return 0;
    };
    node.LoopChildLink(kTopLevelRecords, call, reinterpret_cast<long>(&step));
}

void UpdateRecord(CQoDtbRecord& rec) {
    if (CQoDtbCtrl* ctrl = rec.GetDtbCtrl()) ctrl->Update(rec);
}

// The record's figure tag, read for the object's life.
class FigureOf : public CZuCvSxfAttrF {
public:
    // Changing the tag is not enough to change the drawing: callers hand it back with ApplyRecord
    // and then write the record with UpdateRecord.
    explicit FigureOf(CQoDtbRecord& rec) { SetFigure(&rec); }
    using CZuCvSxfAttrF::CreateAttributeSet;
    using CZuCvSxfAttrF::CreateTargetSet;
    using CZuCvSxfAttrF::CreateTarget;
    using CZuCvSxfAttrF::CreateAttr;
};

// True for a tag with no attribute sets, no target sets, an empty name and four empty header
// values. ExchangeFigureTagKind switches the kind of such tags only, so no content has to be
// carried over.
bool IsBareTag(const CZuCvSxfFigureTag& tag) {
    if (tag.GetAttributeSetCount() != 0 || tag.GetTargetSetCount() != 0) return false;
    if (tag.GetName()[0] != '\0') return false;
    for (int i = 0; i < 4; ++i)
        if (tag.GetAttrHeaderValue(i)[0] != '\0') return false;
    return true;
}

// The target attributes of a set or group, last first, become targets of the target
// set; groups left empty go.
template <class Parent>
void CollectGroupTargets(Parent& parent, FigureOf& figure, CZuCvSxfTargetSetTag& targets) {
    const char* targetName = GetGlobalStrCls()->GetZUCV_SXFTARGET_NAME();
    // Counting down keeps the index valid, since removing child i shifts only the children already
    // visited. The targets therefore come out in reverse: children T1, T2, X with two target
    // attributes give targets T2, T1, and X stays.
    for (int i = parent.GetChildCount() - 1; i >= 0; --i) {
        int isGroup = 0;
        CZuCvCustomSxfAttrTag* child = parent.GetChild(i, &isGroup);
        if (child == nullptr) continue;
        if (isGroup != 0) {
            auto& group = static_cast<CZuCvSxfAttrGroupTag&>(*child);
            // The group is emptied first and tested afterwards, so a group that held nothing but
            // targets disappears, while one with another attribute in it stays.
            CollectGroupTargets(group, figure, targets);
            if (group.GetChildCount() == 0) parent.RemoveChildAt(i);
        } else if (std::strcmp(child->GetName(), targetName) == 0) {
            // The attribute's value becomes the target's id. ExchangeSxfTargetAttr does the
            // reverse for the other form, writing the id back as the value.
            figure.CreateTarget(&targets, child->GetValue(), "");
            parent.RemoveChildAt(i);
        }
    }
}

// The node name of a union that carries an ATRS: "BaseModule::Union::[#A]_$$ATRS$$" and
// the figure's id, then each of name, type and unit that is not empty after "$$".
CString MakeAtrsNodeName(const char* id, const CString& name, const CString& type, const CString& unit) {
    // With id "5", name "W", no type and unit "mm" the result is
    // "BaseModule::Union::[#A]_$$ATRS$$5$$W$$mm". An empty part leaves no gap, so the text alone
    // does not tell a type from a unit.
    CString node = CString("BaseModule::") + "Union::" + "[#A]_$$" + "ATRS$$" + (id != nullptr ? id : "");
    for (const CString* part : {&name, &type, &unit})
        if (!part->IsEmpty()) node += "$$" + *part;
    return node;
}

}  // namespace

// A missing property and one that is not a 32-bit integer both give 0, which callers cannot tell
// from a real 0: the save then goes the "SXF Ver2" way, without picture check, attribute exchange
// or title feature.
int CZuCvFigConvSXF::GetOutputVer(CQoConverter& converter) {
    platform::com::VARIANT value = IntVariant(0);
    if (converter.GetProperty("OutputVer", value) == 0) return 0;
    if (value.vt != platform::com::VT_I4) return 0;
    return static_cast<int>(value.lVal);
}

CString CZuCvFigConvSXF::GetSaveFileTypeString(CQoConverter& converter) {
    switch (GetOutputVer(converter)) {
        case 0: return "SXF Ver2";
        case 1: return "SXF Ver3";
        case 2: return "SXF Ver3.1";
        default: return "";
    }
}

// Fixes the output at version 2, the "SXF Ver3.1" form, and sets both hatch flags, so that
// DoSaveConvert allows hatchings to be resolved into lines for either extension.
int CZuCvFigConvSXF::PrepareExecuteOutput(CQoConverter& converter) {
    converter.SetProperty("OutputVer", IntVariant(2));
    resolveHatchSfc = 1;
    resolveHatchP21 = 1;
    return 1;
}

// Puts the picture beside the output file: the base path keeps its folder and only its file name
// is replaced, so "C:\out\plan.sfc" with "map_1.tif" gives "C:\out\map_1.tif". The picture
// argument is not used. Only a missing result pointer makes it fail.
int CZuCvFigConvSXF::ArrangePicutre(const char* basePath, const char* fileName, CQoPicture*, CQoPathString* result) {
    if (result == nullptr) return 0;
    *result = CQoPathString(basePath != nullptr ? basePath : "");
    result->SetFname(fileName != nullptr ? fileName : "", 1);
    return 1;
}

// Writes the default text only where the name is missing or empty. InitSxfFigInfo recognises the
// same text on loading and uses the file name in its place.
void CZuCvFigConvSXF::SetDefaultFigName(CQoFig& fig) {
    const char* name = fig.GetFigInt()->GetFigInfoString("Name");
    if (name == nullptr || name[0] == '\0') fig.GetFigInt()->SetFigInfoString("Name", TrevaneString(10317));
}

// Each dash or gap that ZERO reports as zero becomes 0.1, so a pair of 3 and 0 is stored as 3 and
// 0.1. Other lengths keep their values, and a style is written back only if something in it
// changed.
void CZuCvFigConvSXF::ReplaceZeroPitches(CQoFig& fig) {
    CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
    if (styles == nullptr) return;
    const CQoErrorDist tolerance(1e-8);
    for (int i = 0; i < styles->GetCount(); ++i) {
        CQoLineStyle* style = styles->GetAt(i);
        LinePitch pitch{};
        if (style == nullptr || style->GetPitch(&pitch) == 0) continue;
        bool changed = false;
        // Count comes from the style, so the second test keeps the index within the first eight
        // pairs whatever it says.
        for (int d = 0; d < pitch.Count && d < 8; ++d) {
            if (ZERO(pitch.Pair[d].Dash) != 0) {
                pitch.Pair[d].Dash = 0.1f;
                changed = true;
            }
            if (ZERO(pitch.Pair[d].Gap) != 0) {
                pitch.Pair[d].Gap = 0.1f;
                changed = true;
            }
        }
        if (changed) style->SetPitch(&pitch);
    }
}

// ---- files of a save ----

void CZuCvFigConvSXF::GetSaveFileList(CQoFig& fig, const char* path, CQoConverter& converter, CStringList* list) {
    // Lists the output path first, then the attribute file, which is added only for versions above
    // 0, when some figure tag of kind 0 has a name and the .SAF file is already on disk. For
    // "plan.sfc" that second entry is "plan.SAF". As CheckSaveOverWrite asks about existing files
    // only, leaving out an absent one does no harm there.
    if (list == nullptr || path == nullptr) return;
    list->AddTail(path);
    if (GetOutputVer(converter) <= 0) return;
    CZuCvSxfAttributeXMLTag* root = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
    if (root == nullptr) return;
    bool atrf = false;
    if (root->BuildFromDtbCtrl(fig.GetDtbCtrl(), 0) != 0)
        for (int i = 0; i < root->GetFigureCount() && !atrf; ++i) {
            const CZuCvSxfFigureTag* figure = root->GetFigure(i);
            atrf = figure != nullptr && figure->GetImpType() == 0 && figure->GetName()[0] != '\0';
        }
    // The manager made the root, so it also deletes it. This has to follow the loop, which reads
    // figures belonging to the root, and come before the early return below.
    GetZuCvSxfAttrManager()->DeleteSxfAttributeXMLTag(root);
    if (!atrf) return;
    CQoPathString saf(path);
    saf.SetExt(".SAF");
    if (saf.IsFileExist() != 0) list->AddTail(saf);
}

// Returns 1 when the save may go on: either none of the listed files exists or the user agreed to
// replace them. Any answer other than OK gives 0.
int CZuCvFigConvSXF::CheckSaveOverWrite(CQoFig& fig, CQoConverter& converter, const char* path) {
    CStringList files;
    GetSaveFileList(fig, path, converter, &files);
    std::vector<CString> existing;
    for (POSITION at = files.GetHeadPosition(); at != nullptr;) {
        const CString& file = files.GetNext(at);
        if (CQoPathString(file).IsFileExist() != 0) existing.push_back(file);
    }
    if (existing.empty()) return 1;
    CString names;
    for (const CString& file : existing) names += "'" + file + "'" + (existing.size() == 1 ? " " : "\n");
    CString question;
    question.Format(TrevaneString(10319), names.str().c_str());
    return ZuMessageBox(question, 0x131, 0) == IDOK ? 1 : 0;
}

// ---- pictures ----

bool CZuCvFigConvSXF::CheckPictureNames(const char* path, CQoFig& fig) {
    // Makes sure that two different picture files do not end up with the same name. One pass
    // collects names already taken, a second renames each later picture whose name clashes. It
    // returns false if the dialog is cancelled; pictures renamed before that stay renamed here,
    // and DoSaveConvert undoes them by restoring the drawing.
    const CQoPathString output(path != nullptr ? path : "");
    CStringList usedPaths;
    CStringList takenNames;
    const auto taken = [&](const CString& name) {
        for (POSITION at = takenNames.GetHeadPosition(); at != nullptr;)
            if (takenNames.GetNext(at) == name) return true;
        return false;
    };
    // This pass changes nothing. It gathers the names, without extension, of pictures in formats
    // 10 and 12, so that a new name does not collide with a picture the second pass has yet to
    // reach.
    LoopRecords(fig, kAllLiveRecords, [&](CQoDtbRecord& rec) {
        if (!rec.IsNodeType() || !rec.IsNodeTypePic()) return 0;
        CQoPicture picture;
        if (picture.Attach(&rec, 0) == 0) return 0;
        const char* file = picture.GetFileName();
        const int kind = picture.GetInfo()->Format;
        if (file != nullptr && file[0] != '\0' && (kind == 10 || kind == 12)) {
            const CString name = CQoPathString(file).GetFname(0);
            if (!taken(name)) takenNames.AddTail(name);
        }
        picture.Detach();
        return 0;
    });
    CWnd* window = GetSyncUI() != nullptr ? GetSyncUI()->GetParentWindow() : nullptr;
    const int result = LoopRecords(fig, kAllLiveRecords, [&](CQoDtbRecord& rec) {
        if (!rec.IsNodeType() || !rec.IsNodeTypePic()) return 0;
        CQoPicture picture;
        if (picture.Attach(&rec, 0) == 0) return 0;
        const char* stored = picture.GetFileName();
        if ((picture.GetInfo()->Format & 0xF) == 0 || stored == nullptr || stored[0] == '\0') {
            picture.Detach();
            return 0;
        }
        // Paths and names are compared in upper case, so spellings that differ only in case count
        // as the same file.
        CString upper = stored;
        upper.MakeUpper();
        const CString ownName = CQoPathString(upper).GetFname(1);
        bool conflict = false;
        for (POSITION at = usedPaths.GetHeadPosition(); at != nullptr && !conflict;) {
            const CString& used = usedPaths.GetNext(at);
            // The same path again is the same file used twice and needs no new name. A clash is
            // the same file name under another path: after "C:\A\MAP.TIF", the picture
            // "C:\B\MAP.TIF" has to be renamed.
            if (CQoPathString(used) == upper) {
                picture.Detach();
                return 0;
            }
            CString usedName = CQoPathString(used).GetFname(1);
            usedName.MakeUpper();
            conflict = usedName == ownName;
        }
        if (!conflict) {
            usedPaths.AddTail(upper);
            picture.Detach();
            return 0;
        }
        CString base = CQoPathString(stored).GetFname(0);
        const CString ext = CQoPathString(stored).GetExt();
        // What is left of 260 characters for the bare name after the output folder and the
        // extension: a folder of 40 characters and ".tif" leave 216.
        const int maxLength = 260 - static_cast<int>(output.GetDir(1).GetLength()) - ext.GetLength();
        // With a parent window the user chooses the name, and the dialog gets base by address to
        // put it there. Cancelling returns -1, which is meant to turn the loop's result negative
        // and so the whole check into false.
        if (window != nullptr) {
            CZuCvPicNameDialog dialog(nullptr, &base, &ext, maxLength, &takenNames);
            if (dialog.DoModal() != IDOK) {
                picture.Detach();
                return -1;
            }
        } else {
            // No one to ask: the first free name of the form "<name>_<n>".
            const CString stem = base;
            for (int n = 1;; ++n) {
                CString candidate;
                candidate.Format("%s_%d", stem.str().c_str(), n);
                CString upperCandidate = candidate;
                upperCandidate.MakeUpper();
                if (!taken(upperCandidate) && !taken(candidate)) {
                    base = candidate;
                    break;
                }
            }
        }
        CQoPathString renamed;
        if (ArrangePicutre(output, base + ext, &picture, &renamed) == 0) {
            picture.Detach();
            return -1;
        }
        // The figure's image entry holds the path the writer reads; asking for it counts a
        // use, which is given back at once.
        _PictureExtraHeader* entry = picture.GetPictureHeader(0);
        for (_PictureExtraHeader* header : {entry, picture.GetPictureHeader(1)}) {
            if (header == nullptr) continue;
            // strncpy writes no end mark when the name fills the buffer, so the last byte is set
            // by hand; a longer path is cut. Both headers get the new path, and the list skips
            // whichever is null.
            std::strncpy(header->FileName, renamed.str().c_str(), sizeof header->FileName - 1);
            header->FileName[sizeof header->FileName - 1] = '\0';
        }
        if (entry != nullptr) --entry->UseCount;
        picture.Detach();
        UpdateRecord(rec);
        CString upperRenamed = renamed;
        upperRenamed.MakeUpper();
        // The new path and name are recorded as well, so a third picture called MAP cannot be
        // given MAP_1 again and goes on to MAP_2.
        usedPaths.AddTail(upperRenamed);
        takenNames.AddTail(CQoPathString(renamed).GetFname(0));
        return 1;
    });
    return result >= 0;
}

// ---- SXF attributes ----

void CZuCvFigConvSXF::ExchangeSxfAttrForSave(CQoDtbRecord& rec, int ver31) {
    // Brings one record and everything below it into the attribute form of the output: ver31 is 1
    // for output version 2 and 0 for version 1. The kind of bare tags is settled first, then
    // targets are moved, and the "$$$" attributes are split up last and only for version 1. The
    // recursion reaches the children, which is why DoSaveConvert starts it on top-level records
    // only.
    CZuCvRecord view = CZuCvRecord::View(rec);
    if (view.HasSxfAttr() != 0) ExchangeFigureTagKind(rec, ver31);
    if (view.HasSxfTargetAttr(ver31) != 0) ExchangeSxfTargetAttr(rec, ver31);
    if (ver31 == 0) TranslateSxfATRFSpecialAttr(rec);
    if (rec.IsNodeType()) LoopChildren(rec, [ver31](CQoDtbRecord& child) { ExchangeSxfAttrForSave(child, ver31); });
}

// A bare tag of kind 0 becomes kind 1 for the older form, and one of kind 1 becomes kind 0 for
// version 3.1. Tags with any content, or already of the right kind, stay as they are.
void CZuCvFigConvSXF::ExchangeFigureTagKind(CQoDtbRecord& rec, int ver31) {
    FigureOf figure(rec);
    CZuCvSxfFigureTag* tag = figure.GetFigure();
    if (tag == nullptr || !IsBareTag(*tag)) return;
    const int kind = tag->GetImpType();
    int changed = 0;
    if (ver31 == 0 && kind == 0) {
        tag->SetImpType(1);
        changed = 1;
    } else if (ver31 != 0 && kind == 1) {
        // The id is read before the switch and set again after it, so the figure keeps its id
        // whatever SetImpType does to the tag.
        const CString id = tag->GetId();
        const CString name = tag->GetName();
        tag->SetImpType(0);
        tag->SetId(id);
        tag->SetName(name);
        changed = 1;
    }
    figure.ApplyRecord(&rec);
    if (changed != 0) UpdateRecord(rec);
}

// Moves targets between two places. Without ver31, target attributes inside attribute sets become
// entries of a target set; with it, each target set is dissolved into target attributes. The set's
// name, version and designer are carried across either way.
int CZuCvFigConvSXF::ExchangeSxfTargetAttr(CQoDtbRecord& rec, int ver31) {
    FigureOf figure(rec);
    CZuCvSxfFigureTag* tag = figure.GetFigure();
    if (tag == nullptr) return 0;
    const char* targetName = GetGlobalStrCls()->GetZUCV_SXFTARGET_NAME();
    CQoFig* fig = rec.GetDtbCtrl() != nullptr ? rec.GetDtbCtrl()->GetFig() : nullptr;
    if (ver31 == 0) {
        // Counting down lets an attribute set that held only targets be removed without skipping
        // its neighbour. Sets for which FindAttr finds no target attribute are passed over, so no
        // empty target set is created for them.
        for (int i = tag->GetAttributeSetCount() - 1; i >= 0; --i) {
            CZuCvSxfAttributeSetTag* set = tag->GetAttributeSet(i);
            if (set == nullptr || set->FindAttr(targetName) == nullptr) continue;
            CZuCvSxfTargetSetTag* targets =
                figure.CreateTargetSet(set->GetName(fig), set->GetVersion(fig), set->GetDesignedBy(fig));
            if (targets == nullptr) continue;
            CollectGroupTargets(*set, figure, *targets);
            if (set->GetChildCount() == 0) tag->RemoveAttributeSetAt(i);
        }
    } else {
        // The first target set is handled and removed until none is left. Its targets go to the
        // attribute set with the same name, version and designer if there is one, so that no
        // second set with the same header appears; otherwise a new set is created. If that fails
        // the loop breaks, the remaining target sets stay, and the check at the end returns 0.
        while (tag->GetTargetSetCount() > 0) {
            CZuCvSxfTargetSetTag* targets = tag->GetTargetSet(0);
            CZuCvSxfAttributeSetTag* set = nullptr;
            for (int i = 0; i < tag->GetAttributeSetCount() && set == nullptr; ++i) {
                CZuCvSxfAttributeSetTag* candidate = tag->GetAttributeSet(i);
                if (candidate != nullptr && std::strcmp(candidate->GetName(fig), targets->GetName()) == 0 &&
                    std::strcmp(candidate->GetVersion(fig), targets->GetVersion()) == 0 &&
                    std::strcmp(candidate->GetDesignedBy(fig), targets->GetDesignedBy()) == 0)
                    set = candidate;
            }
            if (set == nullptr)
                set = figure.CreateAttributeSet(targets->GetName(), targets->GetVersion(), targets->GetDesignedBy());
            if (set == nullptr) break;
            while (targets->GetTargetCount() > 0) {
                CZuCvSxfTargetTag* target = targets->GetTarget(0);
                figure.CreateAttr(set, targetName, GetGlobalStrCls()->GetZUCV_SXFTARGET_TYPE(), "", target->GetId());
                targets->RemoveTargetAt(0);
            }
            tag->RemoveTargetSetAt(0);
        }
    }
    figure.ApplyRecord(&rec);
    UpdateRecord(rec);
    if (ver31 != 0 && tag->GetTargetSetCount() != 0) {
        DebugAssert(0, "CZuCvRecord::ExchangeSxfTargetAttr ターゲットセットタグが残ってる！");
        return 0;
    }
    return 1;
}

// Splits a figure tag that holds "$$$" attributes for version 1 output. Below, n is the number of
// items in the tag and m the number of "$$$" ones. A single item is written onto the record
// itself; several need unions around it, because each attribute gets a record of its own.
void CZuCvFigConvSXF::TranslateSxfATRFSpecialAttr(CQoDtbRecord& rec) {
    CZuCvRecord view = CZuCvRecord::View(rec);
    if (view.HasSxfAttr() == 0) return;
    FigureOf figure(rec);
    CZuCvSxfFigureTag* tag = figure.GetFigure();
    if (tag == nullptr || tag->HasExtraCharAttr() == 0) return;
    CObArray special;
    tag->GetExtraCharAttrs(&special);
    const int n = tag->GetItemCount();
    const int m = static_cast<int>(special.GetSize());
    if (m == 0) {
        DebugAssert(0, "CZuCvRecord::TranslateSxfATRFSpecialAttr $$$の属性リスト取得失敗！");
        return;
    }
    auto* first = dynamic_cast<CZuCvSxfAttrTag*>(special[0]);
    if (first == nullptr) {
        DebugAssert(0, "CZuCvRecord::TranslateSxfATRFSpecialAttr FindSplCharAttr()失敗！");
        return;
    }
    if (n == 1) {
        if (m != 1) DebugAssert(0, "CZuCvRecord::TranslateSxfATRFSpecialAttr 属性値$$$の属性がない！");
        const CString name = first->GetName(), type = first->GetType(), unit = first->GetUnit();
        view.SetSxfAttrS(nullptr, name, type, unit);
        UpdateRecord(view);
        return;
    }
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    if (ctrl == nullptr || fig == nullptr) return;
    const int dtbNo = rec.GetDtbNo();
    // Copies of the "$$$" attributes: the tag changes below.
    struct Attr {
        CString name, type, unit;
    };
    // The first element was cast successfully above, so the list has at least one entry and
    // list.front() below is valid.
    std::vector<Attr> list;
    for (INT_PTR i = 0; i < special.GetSize(); ++i)
        if (auto* a = dynamic_cast<CZuCvSxfAttrTag*>(special[i])) list.push_back({a->GetName(), a->GetType(), a->GetUnit()});
    const CString id = tag->GetId();
    const auto nodeName = [](const char* figureId, const Attr& a) {
        return MakeAtrsNodeName(figureId, a.name, a.type, a.unit);
    };
    // Writes nested unions for the entries from `from` on; the innermost entry goes to the
    // record itself.
    std::function<void(std::size_t)> BuildNestedUnions = [&](std::size_t from) {
        const Attr& b = list[from];
        // With entries B and C, B gets a union of its own and C, being the last, replaces the
        // attribute on the record itself. The inner call runs between the begin and end calls of
        // B's union, which is what nests them, and the union is read back afterwards because its
        // attribute can be set only once it is written.
        if (from + 1 == list.size()) {
            view.RemoveSxfAttr(1, 0);
            view.SetSxfAttrS(nullptr, b.name, b.type, b.unit);
            if (rec.IsNodeType()) view.SetDtNode(nodeName(view.GetSxfFigureID(), b));
            UpdateRecord(view);
            return;
        }
        std::uint32_t recNo = 0;
        const int index = ctrl->WriteUnionNodeBegin(dtbNo, 65535, "", -1, -1, -1, &recNo);
        BuildNestedUnions(from + 1);
        ctrl->WriteUnionNodeEnd(dtbNo, index);
        CZuCvRecord union_;
        if (recNo != 0 && ctrl->Read(dtbNo, recNo, &union_) >= 0) {
            union_.SetSxfAttrS(nullptr, b.name, b.type, b.unit);
            union_.SetDtNode(nodeName(union_.GetSxfFigureID(), b));
            ctrl->Update(union_);
        }
    };
    // If all items are "$$$" ones, the outer union takes the first and the rest go inward: with A,
    // B and C the outer union gets A, a nested one B and the record C. If the tag also has
    // ordinary items, the outer union carries those and the whole list goes inward.
    const bool allSpecial = m == n;
    const Attr a = list.front();
    if (allSpecial) list.erase(list.begin());
    std::uint32_t recNo = 0;
    const int index = ctrl->WriteUnionNodeBegin(dtbNo, 65535, "", -1, -1, -1, &recNo);
    // The unions of the remaining "$$$" attributes lie inside the figure's union.
    if (!list.empty()) BuildNestedUnions(0);
    ctrl->WriteUnionNodeEnd(dtbNo, index);
    CZuCvRecord node;
    // A record number of 0 means that no union was written. The method then stops before anything
    // is moved.
    if (recNo == 0 || ctrl->Read(dtbNo, recNo, &node) < 0) return;
    if (allSpecial) {
        node.SetSxfAttrS(id, a.name, a.type, a.unit);
        node.SetDtNode(nodeName(id, a));
    } else {
        // The record keeps its other attributes; the union carries the figure without the
        // "$$$" ones, and the records of the "$$$" ones lie inside.
        tag->RemoveExtraCharAttrs(1);
        tag->WriteToRecord(&node);
        CString group;
        tag->MakeGroupName(group);
        node.SetDtNode(CString("BaseModule::") + "Union::" + "[#A]_$$" + group);
    }
    ctrl->Update(node);
    // The record moves under the union.
    CQoWorkDtb work;
    if (work.Open(fig) == 0) return;
    CQoDtbRecord moved;
    // The record is read again by number, because BuildNestedUnions may have changed it since, and
    // copied to a work database; LinkAppend then attaches that copy under the union.
    if (ctrl->Read(dtbNo, rec.GetElemNo(), &moved) >= 0) work.Write(&moved, dtbNo, static_cast<int>(rec.GetElemNo()), 0);
    CZuCvProcCtrl process;
    process.SetSxfAttrChange(1);
    process.LinkAppend(fig, node, work);
    work.Close();
}

// ---- records ----

void CZuCvFigConvSXF::PadBareNodeName(CQoDtbRecord& rec) {
    // Both prefixes are exactly 19 characters long, so the length test picks out nodes with
    // nothing after the prefix. They get one blank as a name. The result has 20 characters, so
    // running this again leaves it alone.
    if (!rec.IsNodeType()) return;
    const char* name = rec.GetDtNode();
    if (name == nullptr || std::strlen(name) != 19) return;
    if (std::strncmp(name, "BaseModule::Group::", 19) != 0 && std::strncmp(name, "BaseModule::Union::", 19) != 0) return;
    rec.SetDtNode((CString(name) + " ").str().c_str());
    UpdateRecord(rec);
}

// Rewrites the contour data of a contour record and ignores other records. For versions above 0
// the blanks are taken out of the value, so "12 m" becomes "12m"; for version 0 the data is set
// again as it was read.
void CZuCvFigConvSXF::DoZuCvContourChange(CQoDtbRecord& rec, int version) {
    CZuCvRecord view = CZuCvRecord::View(rec);
    if (view.IsZuCvContourData() == 0) return;
    if (version < 0) {
        DebugAssert(0, "CZuCvFigConvSXF::DoZuCvContourChange　出力形式が Ver2 か Ver3 か分かりませんよ！");
        return;
    }
    CString name, value, unit;
    view.GetContourData(&name, &value, &unit);
    if (version > 0) {
        CString stripped;
        const std::string& text = value.str();
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ') continue;
            // The full-width blank "　" is 81 40 in code page 932.
            if (static_cast<unsigned char>(text[i]) == 0x81 && i + 1 < text.size() &&
                static_cast<unsigned char>(text[i + 1]) == 0x40) {
                ++i;
                continue;
            }
            // A two-byte character is copied whole, so its second byte is not examined alone. In
            // the bytes 83 81 40, a two-byte character followed by "@", the 81 40 in the middle
            // would otherwise be taken for a full-width blank.
            if (platform::text::IsLeadByte(text[i]) && i + 1 < text.size()) {
                stripped += text.substr(i, 2).c_str();
                ++i;
                continue;
            }
            stripped += text.substr(i, 1).c_str();
        }
        // A value made up of blanks only, with no unit either, is kept as it was, so the contour
        // is not left with both empty. If there is a unit, the value may become empty.
        if (!(unit.IsEmpty() && stripped.IsEmpty())) value = stripped;
    }
    view.SetContourData(name, value, unit);
    UpdateRecord(view);
}

void CZuCvFigConvSXF::CallNativeFigSave(CQoDtbRecord& rec, CQoConverter& converter) {
    CStringArray names;
    CZuCvRecord::View(rec).GetZuCvSubEntityProcName(&names);
    // Names that lead to no procedure, or to one that is not a CZuCvSubEntityProc, give a null
    // cast and are skipped.
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (auto* proc = dynamic_cast<CZuCvSubEntityProc*>(qoGetFigManager().GetSubEntityProc(names[i])))
            proc->OnZuCvNativeFigSave(&rec, &converter);
}

// Turns a patterned fill into parallel or crossed lines and returns 1; line hatchings and fills of
// type 0 are left as they are and give 0. Only param is changed, so the caller has to store it.
int CZuCvFigConvSXF::PatternFillToLineHatch(CQoDtbRecord& rec, _HatchParam& param) {
    if (param.Type != CQoHatching::Fill || param.Fill.Type == 0) return 0;
    double scale = 1.0;
    if (CQoDtb* dtb = rec.GetDtb()) {
        const ArrangeParam* placement = dtb->GetArrangeParam();
        // The smaller zoom of the placement is divided out of the pitch, so the lines keep their
        // distance on the sheet. Eight pixels at 96 dpi are about 2.117 mm; at a zoom of 0.5 the
        // pitch in the database becomes about 4.233. A zoom that is zero, negative or not a number
        // counts as 1, which also prevents a division by zero.
        if (placement != nullptr) scale = std::min(placement->Zoom.x, placement->Zoom.y);
    }
    if (!(scale > 0)) scale = 1.0;
    const double pitch = (8.0 / kScreenPixelsPerMm) / scale;
    // The type and attributes of the fill are copied out before Kind is cleared and the line
    // parameters are written, since those writes may overlay them.
    const int code = param.Fill.Type;
    const _HatchAttr attr = param.Fill.Attr;
    std::memset(param.Kind, 0, sizeof param.Kind);
    param.Type = CQoHatching::Line;
    param.Line.Attr = attr;
    param.Line.nPitch = 1;
    param.Line.Pitch[0] = pitch;
    std::vector<double> angles;
    switch (code) {
        case 2: angles = {90}; break;
        case 3: angles = {315}; break;
        case 4: angles = {45}; break;
        case 5: angles = {0, 90}; break;
        case 6: angles = {45, 315}; break;
        default: angles = {0}; break;
    }
    param.Line.nAngle = static_cast<std::int32_t>(angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) param.Line.Angle[i] = angles[i];
    return 1;
}

// Replaces a closed arc, ellipse or polyline that carries a pattern fill by a hatching with the
// shape as its loop. If the shape is open, cannot be added as a loop or gives no hatching, the
// element stays unchanged.
void CZuCvFigConvSXF::FillToHatching(CQoDtbRecord& rec) {
    LinAttr attr{};
    if (rec.IsNodeType() || rec.GetLineAttr(&attr) == 0) return;
    // FillNo holds the pattern in its upper four bits and the colour in the lower twelve: 0x3005
    // is pattern 3 in colour 5, which becomes lines at 315 degrees. With 0x3000 the colour part is
    // 0 and the element's own colour is used.
    const int fillStyle = (attr.FillNo >> 12) & 0xF;
    if (fillStyle == 0) return;
    bool closed = false;
    if (rec.IsArcType()) {
        const DtArc* arc = rec.GetDtArc();
        closed = arc != nullptr && (arc->Condition & 0x10) != 0;
    } else if (rec.IsEllipseType()) {
        const DtEllipse* ellipse = rec.GetDtEllipse();
        closed = ellipse != nullptr && (ellipse->Condition & 0x10) != 0;
    } else if (rec.IsPolyLineType()) {
        DtPolyLine head{};
        closed = rec.GetDtPolyLine(&head) != 0 && (head.Condition & 2) != 0;
    }
    if (!closed) return;
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    if (ctrl == nullptr) return;
    _HatchParam param{};
    param.Type = CQoHatching::Fill;
    param.Layer = rec.GetLayNo();
    param.Fill.Attr.Pen = attr.Pen;
    const int fillColour = attr.FillNo & 0xFFF;
    param.Fill.Attr.ColorNo = static_cast<std::uint16_t>(fillColour != 0 ? fillColour : attr.ColorNo);
    param.Fill.Type = fillStyle;
    PatternFillToLineHatch(rec, param);
    CQoHatching hatching;
    hatching.SetParam(&param);
    if (hatching.AddLoop(&rec) <= 0) return;
    // The outline keeps the pen, colour and style of the element, so the border still looks the
    // same once the element itself is gone.
    _HatchAttr loop{};
    loop.Pen = attr.Pen;
    loop.ColorNo = attr.ColorNo;
    loop.Style = attr.Style;
    hatching.SetLoopAttr(0, &loop, 1);
    const int dtbNo = rec.GetDtbNo();
    const long made = hatching.Build(ctrl, dtbNo, 1, 1);
    if (made <= 0) return;
    // The hatching is linked under the same parent, at the element's place, before the element is
    // deleted; after the deletion that place could no longer be named.
    ctrl->InsertLink(dtbNo, rec.GetLinkFather(), static_cast<long>(rec.GetElemNo()), static_cast<std::uint32_t>(made));
    ctrl->Delete(rec);
}

void CZuCvFigConvSXF::PrepareRecordsForSave(CQoFig& fig, CQoConverter& converter) {
    // Packing the attribute nodes comes before the walk, so the steps below see the records in
    // their packed form.
    if (CZuCvDtbCtrl* dtbs = ZuCvFig(&fig)->GetZuCvDtbCtrl()) dtbs->PackSxfAttrNode();
    const int version = GetOutputVer(converter);
    LoopRecords(fig, kAllLiveRecords, [&](CQoDtbRecord& rec) {
        PadBareNodeName(rec);
        DoZuCvContourChange(rec, version);
        CallNativeFigSave(rec, converter);
        if (rec.IsNodeType() && rec.IsNodeTypeHat())
            if (_HatchInfo* info = CQoHatching::GetInfo(&rec, 0))
                if (PatternFillToLineHatch(rec, info->Param) != 0) UpdateRecord(rec);
        // This step comes last because it may delete the record, and none of the others could work
        // on it after that.
        FillToHatching(rec);
        return 0;
    });
}

void CZuCvFigConvSXF::SaveTitleFeature(CQoFig& fig, CQoConverter& converter) {
    if (GetOutputVer(converter) <= 0) return;
    CZuCvSxfStdTitleFeature feature(ZuCvFig(&fig));
    if (feature.SaveModifyFeature() != 0)
        if (CQoSyncUI* sync = GetSyncUI()) sync->OutputLog(0, TrevaneString(10316));
}

// Ends a running save by putting back the hatch limit and the drawing; without one it does
// nothing, so it may be called at any time. The pending state is moved out first, so pendingSave
// is already null while the drawing is being restored.
void CZuCvFigConvSXF::FinishSave() {
    if (pendingSave == nullptr) return;
    const std::unique_ptr<PendingSave> pending = std::move(pendingSave);
    CQoHatching::SetMaxResolveLineCnt(pending->hatchLimit);
    pending->before.Restore();
}

int CZuCvFigConvSXF::DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) {
    // A save whose DoSaveConverted was never called is undone first. Otherwise the snapshot taken
    // next could hold a drawing already converted for output, and the hatch limit kept for later
    // would be the temporary one.
    FinishSave();
    auto pending = std::make_unique<PendingSave>();
    // Nothing has been changed yet, so a failed snapshot can simply refuse the save.
    if (!pending->before.Take(fig)) return 0;
    pending->hatchLimit = CQoHatching::GetMaxResolveLineCnt();
    pendingSave = std::move(pending);

    const int version = GetOutputVer(converter);
    // The picture names and the attribute form of the output version are settled with
    // or without a progress object: a save for a host without one writes the same file.
    if (version > 0 && !CheckPictureNames(path, fig)) {
        if (CQoSyncUI* sync = GetSyncUI()) sync->OutputLog(0, TrevaneString(10318));
        FinishSave();
        return 0;
    }
    // Only output version 2 takes the 3.1 attribute form; version 1 takes the older one and
    // version 0 skips the exchange.
    if (version > 0)
        LoopRecords(fig, kTopLevelRecords, [version](CQoDtbRecord& rec) {
            ExchangeSxfAttrForSave(rec, version == 2 ? 1 : 0);
            return 0;
        });
    CZuCvFig& drawing = *ZuCvFig(&fig);
    drawing.DeInitZuCvFig();
    CStringList kept;
    KeptProcessesForSave(kept);
    CZuCvConverter::RemoveWorkLayElem(&drawing);
    CZuCvConverter::AreaControlFillOff(&drawing);
    CZuCvConverter::Resolve(&drawing, &kept);
    PrepareRecordsForSave(fig, converter);
    SaveTitleFeature(fig, converter);
    if (CZuCvSheetCtrl* sheets = drawing.GetZuCvSheetCtrl()) sheets->ExpandArrangeDtb(0);
    SetDefaultFigName(fig);
    ReplaceZeroPitches(fig);
    const bool sfc = ConverterExt(&converter).CompareNoCase(GetSfcExtension()) == 0;
    // The limit is a setting of the whole hatching class, not of this drawing. It must stay in
    // force while the writer runs, so it is not put back here; like the drawing itself, it waits
    // for FinishSave, which DoSaveConverted calls after writing.
    CQoHatching::SetMaxResolveLineCnt((sfc ? resolveHatchSfc : resolveHatchP21) != 0 ? kResolvedHatchLines : 0);
    return 1;
}

int CZuCvFigConvSXF::DoSaveConverted(const char*, CQoFig& fig, CQoConverter&) {
    // This has to be asked before FinishSave, which clears pendingSave. It is true only if the
    // running save belongs to this drawing.
    const bool pending = pendingSave != nullptr && pendingSave->before.Holds(fig);
    FinishSave();
    if (!pending) CQoHatching::SetMaxResolveLineCnt(0);
    return 1;
}
