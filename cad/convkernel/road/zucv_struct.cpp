/*
 * Implements what both kinds of structure share around their own loading, saving and drawing.
 * Factory picks the kind by trying to load the file. Saving and updating have two halves: a
 * refusal check on path, parts and shape before the document is built, and a written step that
 * stores the document and then brings the work-type registration in line with the task ID. The
 * remaining code converts status codes and fills site-coordinate records from the structure's
 * points, task and colour.
 */
#include "cad/convkernel/road/zucv_struct.h"

#include <cmath>

#include "cad/convkernel/bindings/koshu_manager.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/road/zucv_struct_horizon.h"
#include "cad/convkernel/road/zucv_struct_vert.h"
#include "cad/kernel/util/path_string.h"

namespace {

constexpr std::int32_t kAttrTask = 0;
constexpr std::int32_t kAttrKind = 1;
constexpr std::int32_t kAttrApplication = 2;
// The application that made a structure's site coordinates.
constexpr char kApplicationName[] = "施工Velk";

}  // namespace

CZuCvStruct::CZuCvStruct(int useTask) : m_bUseTask(useTask) {}

CZuCvStruct* CZuCvStruct::Factory(const char* path, int useTask, STRUCTFILE_LOAD_ERROR* status) {
    STRUCTFILE_LOAD_ERROR ignored = STRUCTFILE_LOAD_OK;
    STRUCTFILE_LOAD_ERROR& result = status != nullptr ? *status : ignored;
    if (path == nullptr || !CQoPathString(path).IsFileExist()) {
        result = STRUCTFILE_LOAD_UNREADABLE;
        return nullptr;
    }
    CZuCvStruct* structure = new CZuCvStructHorizon(useTask);
    result = structure->Load(path);
    // Only this status leads to the second attempt. Any other failure, such as a file that is too
    // new (768), keeps the horizontal structure and its status.
    if (result == STRUCTFILE_LOAD_NOT_THIS_KIND) {
        delete structure;
        structure = new CZuCvStructVert(useTask);
        result = structure->Load(path);
    }
    return structure;
}

// Resets only the colour and the task; the file path and the use-task flag keep their values.
void CZuCvStruct::Init() {
    m_nColor = -1;
    m_strTaskID.Empty();
}

STRUCT_DRAW_ERROR CZuCvStruct::LoadStatusToDrawStatus(int status) {
    switch (status) {
    case 1:
    case 2:
    case 3:
        return STRUCT_DRAW_LOAD;
    case STRUCT_DRAW_V_INNER:
    case STRUCT_DRAW_V_PLANE:
    case STRUCT_DRAW_H_INNER:
    case STRUCT_DRAW_H_LOCAL:
    case STRUCT_DRAW_UNREADABLE:
    case STRUCT_DRAW_NOT_THIS_KIND:
    case STRUCT_DRAW_NEWER:
        // These codes have the same number in both enumerations or are draw codes already, so a
        // cast is enough: 768 is the newer-file status of loading and of drawing.
        return static_cast<STRUCT_DRAW_ERROR>(status);
    case 1280:
        return STRUCT_DRAW_OTHER;
    default:
        return STRUCT_DRAW_OK;
    }
}

STRUCT_DRAW_ERROR CZuCvStruct::IllegalTypeToDrawStatus(int type) {
    switch (type) {
    case STRUCT_ILLEGAL_NONE:
        return STRUCT_DRAW_OK;
    case STRUCT_ILLEGAL_H_INNER:
        return STRUCT_DRAW_H_INNER;
    case STRUCT_ILLEGAL_H_LOCAL:
        return STRUCT_DRAW_H_LOCAL;
    case STRUCT_ILLEGAL_V_INNER:
        return STRUCT_DRAW_V_INNER;
    case STRUCT_ILLEGAL_V_PLANE:
        return STRUCT_DRAW_V_PLANE;
    default:
        return STRUCT_DRAW_OTHER;
    }
}

// A structure with an illegal shape is still drawn: illegal type 4 becomes draw status 64, which
// gives 1 here, while an unknown type becomes -103 and gives 0.
int CZuCvStruct::IsDrawStruct(int status) {
    switch (status) {
    case STRUCT_DRAW_OK:
    case STRUCT_DRAW_V_INNER:
    case STRUCT_DRAW_V_PLANE:
    case STRUCT_DRAW_H_INNER:
    case STRUCT_DRAW_H_LOCAL:
        return 1;
    default:
        return 0;
    }
}

void CZuCvStruct::GetTaskName(CStringList& names) const {
    names.RemoveAll();
    if (!m_bUseTask) return;
    CZuKoshuManager::Instance()->GetTaskNameFromID(m_strTaskID, names);
}

CString CZuCvStruct::GetGroupElemName() const {
    CString name;
    // The temporary path object lives until Format returns, so the pointer taken from it stays
    // valid for the call.
    name.Format("%s%s%s", "BaseModule::", "Group::", static_cast<const char*>(CQoPathString(m_strFilePath).GetFname(0)));
    return name;
}

int CZuCvStruct::RegsterTaskID(const char* path) const {
    if (!m_bUseTask) return 0;
    CZuKoshuManager* manager = CZuKoshuManager::Instance();
    CStringList names;
    CString registered;
    if (!manager->GetTaskNameFromFilePath(path, names, registered)) return 0;
    if (registered == m_strTaskID) return 1;
    // The old registration is released before a new one is made. With the file under task A and
    // this structure holding B, A is released and B registered; with no task held, the release
    // alone is enough.
    if (!registered.IsEmpty() && !manager->ReleaseFile(path)) return 0;
    if (m_strTaskID.IsEmpty()) return 1;
    return manager->RegisterFile(m_strTaskID, path);
}

void CZuCvStruct::TakeRegisteredTask() {
    if (!m_bUseTask) return;
    CStringList names;
    CString task;
    CZuKoshuManager::Instance()->GetTaskNameFromFilePath(m_strFilePath, names, task);
    m_strTaskID = task;
}

namespace {

// 1 for the illegal types of the structure's own kind that block writing, 2 for the
// vertical plane test, 3 for anything else that is not sound, 0 when sound.
int RefusalOf(STRUCT_TYPE kind, STRUCT_ILLEGAL_TYPE illegal) {
    if (illegal == STRUCT_ILLEGAL_NONE) return 0;
    if (kind == STRUCT_TYPE_HORIZONTAL && (illegal == STRUCT_ILLEGAL_H_INNER || illegal == STRUCT_ILLEGAL_H_LOCAL))
        return 1;
    if (kind == STRUCT_TYPE_VERTICAL && illegal == STRUCT_ILLEGAL_V_INNER) return 1;
    if (kind == STRUCT_TYPE_VERTICAL && illegal == STRUCT_ILLEGAL_V_PLANE) return 2;
    // A horizontal structure reporting a vertical type ends here, for example, and becomes the
    // general failure of saving or updating.
    return 3;
}

}  // namespace

STRUCTFILE_SAVE_ERROR CZuCvStruct::SaveRefusal(const char* path) const {
    if (path == nullptr || *path == '\0') return STRUCTFILE_SAVE_NO_PATH;
    switch (RefusalOf(GetDataType(), CheckIllegalType())) {
    case 0:
        return STRUCTFILE_SAVE_OK;
    case 1:
        return STRUCTFILE_SAVE_ILLEGAL;
    case 2:
        return STRUCTFILE_SAVE_NOT_PLANE;
    default:
        return STRUCTFILE_SAVE_FAILED;
    }
}

STRUCTFILE_SAVE_ERROR CZuCvStruct::SaveWritten(CZuZipDocument& document, const char* path) {
    if (!document.SaveDocument(path)) return STRUCTFILE_SAVE_FAILED;
    // Set only after the document is written, so a failed write keeps the old path. A registration
    // failure below comes after the file and the path have both changed.
    SetFilePath(path);
    if (m_bUseTask && !RegsterTaskID(path)) return STRUCTFILE_SAVE_TASK;
    return STRUCTFILE_SAVE_OK;
}

STRUCTFILE_UPDATE_ERROR CZuCvStruct::UpdateRefusal(int parts, int knownParts) const {
    // One known part is enough: parts 0x5 against known parts 0x3 share bit 0x1 and pass.
    if ((parts & knownParts) == 0) return STRUCTFILE_UPDATE_NO_PART;
    if (m_strFilePath.IsEmpty()) return STRUCTFILE_UPDATE_NO_PATH;
    if (!m_bUseTask) return STRUCTFILE_UPDATE_TASK;
    switch (RefusalOf(GetDataType(), CheckIllegalType())) {
    case 0:
        return STRUCTFILE_UPDATE_OK;
    case 1:
        return STRUCTFILE_UPDATE_ILLEGAL;
    case 2:
        return STRUCTFILE_UPDATE_NOT_PLANE;
    default:
        return STRUCTFILE_UPDATE_OTHER;
    }
}

STRUCTFILE_UPDATE_ERROR CZuCvStruct::UpdateWritten(CZuZipDocument& document, int parts) const {
    if (!document.SaveDocument(m_strFilePath)) return STRUCTFILE_UPDATE_SAVE;
    // UpdateRefusal has already turned away structures without the use-task flag, for which
    // RegsterTaskID would return 0 and look like a failed registration.
    if ((parts & 0x2) && !RegsterTaskID(m_strFilePath)) return STRUCTFILE_UPDATE_TASK;
    return STRUCTFILE_UPDATE_OK;
}

void CZuCvStruct::InitXYHCoord(ZuXYHCoord& record) const {
    record.CleanUp();
    record.AddAttr(ZuXYHCoordAttr(kAttrApplication, kApplicationName));
    record.AddAttr(ZuXYHCoordAttr(kAttrTask, m_strTaskID));
    record.AddAttr(ZuXYHCoordAttr(kAttrKind, "19"));
}

// The point holds the record's own values (plan coordinates and height as the site
// coordinates keep them); a value that is not a number is flagged as not entered.
void CZuCvStruct::SetXYHCoord(const char* name, const char* subName, const CZuCvDtPoint3D& point,
                              ZuXYHCoord& record) const {
    record.SetName(name);
    record.SetSubName(subName);
    record.m_x = point.x;
    record.m_y = point.y;
    record.m_h = point.z;
    // Each coordinate is flagged separately, so a point without a height keeps usable plan
    // coordinates and gets only the height flag.
    record.m_flags = (std::isnan(point.x) ? ZUXYH_FLAG_NO_X : 0u) | (std::isnan(point.y) ? ZUXYH_FLAG_NO_Y : 0u) |
                     (std::isnan(point.z) ? ZUXYH_FLAG_NO_H : 0u);
    CZuXYHCoordManager* manager = CZuXYHCoordManager::Instance();
    record.m_markType = manager->GetDefaultMark();
    // -1 means no colour of its own and has to be tested before the cast, which would turn it into
    // 0xFFFFFFFF.
    record.m_color = m_nColor == -1 ? manager->GetDefaultColor() : static_cast<std::uint32_t>(m_nColor);
}
