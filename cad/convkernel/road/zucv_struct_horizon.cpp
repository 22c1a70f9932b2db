/*
 * Moves a horizontal structure between memory and its file, checks its sections and turns the 3D
 * viewer's base line into named coordinates. Load, Save and Update all work through a
 * CZuStructDocument with four parts: info (the colour), plan alignment, profile alignment and
 * sections. On these parts SetValue reads into the member and GetValue writes the member out. Load
 * and Update test the header and then the version before they touch a part. The coordinates depend
 * on LoadRequestToVelk, which has the viewer read a file first.
 */
#include "cad/convkernel/road/zucv_struct_horizon.h"

#include "cad/convkernel/bindings/viewer_3d.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/road/zucv_struct_document.h"
#include "cad/convkernel/road/zucv_work_folder.h"

CZuCvStructHorizon::CZuCvStructHorizon(int useTask) : CZuCvStruct(useTask) {}

// Members are listed by hand here and in operator=, so a new data member has to be added to both
// or copies will lose it.
CZuCvStructHorizon::CZuCvStructHorizon(const CZuCvStructHorizon& other)
    : CZuCvStruct(other), m_horAlign(other.m_horAlign), m_verAlign(other.m_verAlign), m_bWall(other.m_bWall) {
    m_structData = other.m_structData;
}

CZuCvStructHorizon& CZuCvStructHorizon::operator=(const CZuCvStructHorizon& other) {
    if (this == &other) return *this;
    CZuCvStruct::operator=(other);
    m_horAlign = other.m_horAlign;
    m_verAlign = other.m_verAlign;
    m_structData = other.m_structData;
    m_bWall = other.m_bWall;
    return *this;
}

// A structure of another kind fails the cast and leaves this one unchanged.
void CZuCvStructHorizon::CopyFrom(const CZuCvStruct& other) {
    if (const auto* horizontal = dynamic_cast<const CZuCvStructHorizon*>(&other)) *this = *horizontal;
}

// The wall flag is not reset, and Load does not read it from the file, so it survives a reload.
void CZuCvStructHorizon::Init() {
    CZuCvStruct::Init();
    m_horAlign.DeleteAll();
    m_verAlign.DeleteAll();
    m_structData.RemoveAllLocalSection();
}

STRUCTFILE_LOAD_ERROR CZuCvStructHorizon::Load(const char* path) {
    // Emptied before the file is looked at: a failed Load does not bring back the earlier
    // contents.
    Init();
    SetFilePath(path);
    CZuStructDocument document;
    if (!document.LoadDocument(path)) return STRUCTFILE_LOAD_UNREADABLE;
    if (!document.CheckHeaderInfo()) return STRUCTFILE_LOAD_NOT_THIS_KIND;
    if (!document.IsReadVersion()) return STRUCTFILE_LOAD_NEWER;
    if (!m_horAlign.SetValue(*document.GetAlignmentHXml())) return STRUCTFILE_LOAD_BAD_H_ALIGNMENT;
    if (!m_verAlign.SetValue(*document.GetAlignmentVXml())) return STRUCTFILE_LOAD_BAD_V_ALIGNMENT;
    m_structData.SetValue(*document.GetStructXml());
    CZuCvStructInfo info;
    // An info part that can't be read is no load error; the colour then stays as Init left it.
    if (info.SetValue(*document.GetStructInfoXml())) SetColor(info.GetColor());
    TakeRegisteredTask();
    return STRUCTFILE_LOAD_OK;
}

STRUCTFILE_SAVE_ERROR CZuCvStructHorizon::Save(const char* path) {
    if (const STRUCTFILE_SAVE_ERROR refused = SaveRefusal(path)) return refused;
    CZuStructDocument document;
    document.GetStructInfoXml()->SetHeaderInfo();
    document.GetAlignmentHXml()->SetHeaderInfo();
    document.GetAlignmentVXml()->SetHeaderInfo();
    document.GetStructXml()->SetHeaderInfo();
    m_horAlign.GetValue(*document.GetAlignmentHXml());
    m_verAlign.GetValue(*document.GetAlignmentVXml());
    m_structData.GetValue(*document.GetStructXml());
    CZuCvStructInfo info;
    info.SetColor(GetColor());
    info.GetValue(*document.GetStructInfoXml());
    return SaveWritten(document, path);
}

STRUCTFILE_UPDATE_ERROR CZuCvStructHorizon::Update(int parts) {
    if (const STRUCTFILE_UPDATE_ERROR refused =
            UpdateRefusal(parts, UpdateInfo | UpdateTask | UpdateHorAlign | UpdateVerAlign | UpdateStruct))
        return refused;
    // The present file is read first, so that parts without a flag go back as they were.
    CZuStructDocument document;
    if (!document.LoadDocument(GetFilePath())) return STRUCTFILE_UPDATE_LOAD;
    if (!document.CheckHeaderInfo()) return STRUCTFILE_UPDATE_HEADER;
    if (!document.IsReadVersion()) return STRUCTFILE_UPDATE_NEWER;
    // Results are joined bit by bit, so each GetValue has to return exactly 1 for success: a 2
    // would give 1 & 2 = 0 and count as a failure.
    int written = 1;
    if (parts & UpdateHorAlign) {
        CZuZipXmlDocument* part = document.GetAlignmentHXml();
        part->ClearChild(nullptr);
        part->SetHeaderInfo();
        written &= m_horAlign.GetValue(*part);
    }
    if (parts & UpdateVerAlign) {
        CZuZipXmlDocument* part = document.GetAlignmentVXml();
        part->ClearChild(nullptr);
        part->SetHeaderInfo();
        written &= m_verAlign.GetValue(*part);
    }
    if (parts & UpdateStruct) {
        CZuZipXmlDocument* part = document.GetStructXml();
        part->ClearChild(nullptr);
        part->SetHeaderInfo();
        m_structData.GetValue(*part);
    }
    if (parts & UpdateInfo) {
        CZuStructInfoXmlDocument* part = document.GetStructInfoXml();
        part->ClearChild(nullptr);
        part->SetHeaderInfo();
        CZuCvStructInfo info;
        info.SetColor(GetColor());
        written &= info.GetValue(*part);
    }
    // Leaves before UpdateWritten, so a part that failed never reaches the file. UpdateTask has no
    // branch above; its flag travels on in parts.
    if (!written) return STRUCTFILE_UPDATE_WRITE_PART;
    return UpdateWritten(document, parts);
}

namespace {

// The section that stands where the standard one does: same edge counts and a hollow
// inside its outline.
bool IsSoundLocal(const CZuCvStructSection& local, const CZuCvStructSection& standard) {
    // The lookup may hand back the standard section itself, whose hollow CheckIllegalType has
    // already tested.
    if (&local == &standard) return true;
    return local.GetEdgeCount() == standard.GetEdgeCount() &&
           local.GetInnerEdgeCount() == standard.GetInnerEdgeCount() && !local.IsIllegalInnerLine();
}

}  // namespace

STRUCT_ILLEGAL_TYPE CZuCvStructHorizon::CheckIllegalType() const {
    const CZuCvStructSection& standard = m_structData.GetStandardSection();
    if (standard.IsIllegalInnerLine()) return STRUCT_ILLEGAL_H_INNER;
    for (int i = 0; i < m_verAlign.GetCount(); ++i) {
        // Local sections are found by the grade point's hash, not by its index.
        const CZuCvStructSection& local = m_structData.GetLocalSection(m_verAlign.GetVertAlignHash(i));
        if (!IsSoundLocal(local, standard)) return STRUCT_ILLEGAL_H_LOCAL;
    }
    return STRUCT_ILLEGAL_NONE;
}

int CZuCvStructHorizon::LoadRequestToVelk(int temporaryCopy) {
    CZu3DViewNativeManager* viewer = CZu3DViewNativeManager::GetInstance();
    if (!temporaryCopy) return viewer->LoadStruct(m_bWall, GetFilePath());
    // A folder of this call's own: the copy never meets another's leftovers.
    CZuCvWorkFolder folder;
    if (!folder.IsMade()) return 0;
    const CString path = folder.GetPath() + "TempStruct.kzf";
    // Save makes the new path the structure's own, so a separate object is saved and this one
    // keeps its file. The copy carries no wall flag, which goes to the viewer as an argument.
    CZuCvStructHorizon copy(0);
    copy.m_horAlign = m_horAlign;
    copy.m_verAlign = m_verAlign;
    copy.m_structData = m_structData;
    copy.Save(path);
    return viewer->LoadStruct(m_bWall, path);
}

int CZuCvStructHorizon::GetZuXYHCoordObjectArray(int mode, const char* name, CZuXYHCoordObjectArray& out) {
    // Emptied before the first possible failure, so a return of 0 comes with an empty array.
    out.RemoveAll();
    if (!LoadRequestToVelk(mode)) return 0;
    CZuCvDtPoint3DArray points;
    CZu3DViewNativeManager::GetInstance()->GetBaseLinePoints(points);
    if (points.GetCount() == 0) return 0;
    ZuXYHCoord record;
    InitXYHCoord(record);
    out.Reserve(points.GetCount());
    for (int i = 0; i < points.GetCount(); ++i) {
        CString pointName;
        // Numbers start at 1: the name "A" gives "KZ_A-1" for the first point, and a null name
        // gives "KZ_-1".
        pointName.Format("%s_%s-%d", "KZ", name != nullptr ? name : "", i + 1);
        const DPoint3D& p = points[i];
        // x and y change places: a viewer point (10, 20, 5) is stored as (20, 10, 5).
        SetXYHCoord(pointName, "基準線", CZuCvDtPoint3D(p.y, p.x, p.z), record);
        out.Add(record);
    }
    return 1;
}
