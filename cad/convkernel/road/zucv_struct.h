// The common base of the structures of the road model (a horizontal one swept along its
// own alignment, a vertical one given by outlines of 3D points): colour, work-type task,
// file path, the operations the kinds implement, the conversions between their status
// codes, the name of the group a structure is drawn under, the work-type registration
// of structure files, the site-coordinate records made from a structure's points, the
// factory that makes the kind a structure file holds and the notice of a preview.
#pragma once

#include <vector>

#include "cad/convkernel/bindings/xyh_coord.h"
#include "cad/convkernel/road/zucv_struct_info.h"
#include "cad/kernel/geom/dt_rect.h"
#include "platform/mfc/list.h"

class CQoWorkDtb;
class CZuCvDtPoint3D;

// What CheckIllegalType finds.
enum STRUCT_ILLEGAL_TYPE {
    STRUCT_ILLEGAL_NONE = 0,
    STRUCT_ILLEGAL_H_INNER = 1,     // the standard section's hollow leaves its outline
    STRUCT_ILLEGAL_H_LOCAL = 2,     // a local section does not match the standard one
    STRUCT_ILLEGAL_V_INNER = 3,     // the inner outline leaves the outer one
    STRUCT_ILLEGAL_V_PLANE = 4,     // an outline is not plane
};

// The result of Load and of Factory.
enum STRUCTFILE_LOAD_ERROR {
    STRUCTFILE_LOAD_OK = 0,
    STRUCTFILE_LOAD_OUTER_NO_BOTTOM = 17,
    STRUCTFILE_LOAD_OUTER_NO_TOP = 18,
    STRUCTFILE_LOAD_OUTER_COUNT = 19,
    STRUCTFILE_LOAD_OUTER_NONE = 20,
    STRUCTFILE_LOAD_INNER_NO_BOTTOM = 33,
    STRUCTFILE_LOAD_INNER_NO_TOP = 34,
    STRUCTFILE_LOAD_INNER_COUNT = 35,
    STRUCTFILE_LOAD_INNER_NONE = 36,
    STRUCTFILE_LOAD_UNREADABLE = 256,
    STRUCTFILE_LOAD_NOT_THIS_KIND = 512,
    STRUCTFILE_LOAD_NEWER = 768,
    STRUCTFILE_LOAD_NO_COORDINATES = 1024,
    STRUCTFILE_LOAD_BAD_H_ALIGNMENT = 4096,
    STRUCTFILE_LOAD_BAD_V_ALIGNMENT = 8192,
};

// The result of Save.
enum STRUCTFILE_SAVE_ERROR {
    STRUCTFILE_SAVE_OK = 0,
    STRUCTFILE_SAVE_ILLEGAL = 1,
    STRUCTFILE_SAVE_NOT_PLANE = 2,
    STRUCTFILE_SAVE_NO_PATH = 3,
    STRUCTFILE_SAVE_TASK = 4,
    STRUCTFILE_SAVE_FAILED = 5,
};

// The result of Update.
enum STRUCTFILE_UPDATE_ERROR {
    STRUCTFILE_UPDATE_OK = 0,
    STRUCTFILE_UPDATE_ILLEGAL = 1,
    STRUCTFILE_UPDATE_NOT_PLANE = 2,
    STRUCTFILE_UPDATE_NO_PATH = 3,
    STRUCTFILE_UPDATE_TASK = 4,
    STRUCTFILE_UPDATE_NO_PART = 5,
    STRUCTFILE_UPDATE_LOAD = 6,
    STRUCTFILE_UPDATE_HEADER = 7,
    STRUCTFILE_UPDATE_NEWER = 8,
    STRUCTFILE_UPDATE_WRITE_PART = 9,
    STRUCTFILE_UPDATE_SAVE = 10,
    STRUCTFILE_UPDATE_OTHER = 11,
};

// The status of drawing.
enum STRUCT_DRAW_ERROR {
    STRUCT_DRAW_OK = 0,
    STRUCT_DRAW_V_INNER = 48,
    STRUCT_DRAW_V_PLANE = 64,
    STRUCT_DRAW_H_INNER = 80,
    STRUCT_DRAW_H_LOCAL = 96,
    STRUCT_DRAW_UNREADABLE = 256,
    STRUCT_DRAW_NOT_THIS_KIND = 512,
    STRUCT_DRAW_NEWER = 768,
    STRUCT_DRAW_LOAD = -20,
    STRUCT_DRAW_LEFT_OFFSET = -100,
    STRUCT_DRAW_RIGHT_OFFSET = -101,
    STRUCT_DRAW_FRAME = -102,
    STRUCT_DRAW_OTHER = -103,
};

class CZuCvStruct {
public:
    explicit CZuCvStruct(int useTask);
    CZuCvStruct(const CZuCvStruct& other) = default;
    CZuCvStruct& operator=(const CZuCvStruct& other) = default;
    virtual ~CZuCvStruct() = default;

    int GetColor() const { return m_nColor; }
    void SetColor(int color) { m_nColor = color; }
    const CString& GetTaskID() const { return m_strTaskID; }
    void SetTaskID(const char* id) { m_strTaskID = id != nullptr ? id : ""; }
    int UseTask() const { return m_bUseTask; }
    const CString& GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const char* path) { m_strFilePath = path != nullptr ? path : ""; }

    virtual STRUCT_TYPE GetDataType() const = 0;
    virtual STRUCTFILE_LOAD_ERROR Load(const char* path) = 0;
    virtual STRUCTFILE_SAVE_ERROR Save(const char* path) = 0;
    virtual STRUCTFILE_UPDATE_ERROR Update(int parts) = 0;
    virtual int Draw(CQoWorkDtb& dtb, CDtRect* extend, int* status) = 0;
    virtual int DrawPreview(CQoWorkDtb& dtb, int sheet, const void* arrangement, int* status) = 0;
    virtual int GetZuXYHCoordObjectArray(int mode, const char* name, CZuXYHCoordObjectArray& out) = 0;
    virtual STRUCT_DRAW_ERROR GetError() const = 0;
    virtual void CopyFrom(const CZuCvStruct& other) = 0;
    virtual STRUCT_ILLEGAL_TYPE CheckIllegalType() const = 0;
    virtual int Prll(const DPoint* vector) = 0;
    virtual int Rote(const DPoint* centre, double angle) = 0;

    // A structure of the kind the file holds, loaded, with the load status: null (256)
    // when no file is there; a file of neither kind gives a vertical structure with 512.
    // The structure comes back even when its load failed: the caller tests the status and
    // owns the object.
    static CZuCvStruct* Factory(const char* path, int useTask, STRUCTFILE_LOAD_ERROR* status);

    // 1, 2, 3 -20; the drawable flags and the load errors 256, 512, 768 stay; 1280 -103;
    // every other value 0.
    static STRUCT_DRAW_ERROR LoadStatusToDrawStatus(int status);
    static STRUCT_DRAW_ERROR IllegalTypeToDrawStatus(int type);
    // 1 for a status under which the structure is still drawn.
    static int IsDrawStruct(int status);

    // The task names of the task ID (none with the use-task flag off).
    void GetTaskName(CStringList& names) const;
    // "BaseModule::Group::" and the file's name without folder and extension.
    CString GetGroupElemName() const;

protected:
    // Colour -1 and no task.
    virtual void Init();
    // Keeps the file's work-type registration in step with the task ID: 1 when it is.
    int RegsterTaskID(const char* path) const;
    // Cleared, then the creating application, the task ID and the kind "19".
    void InitXYHCoord(ZuXYHCoord& record) const;
    // Names, the point as the site coordinates keep it, the not-input flags, the default mark and the colour.
    void SetXYHCoord(const char* name, const char* subName, const CZuCvDtPoint3D& point, ZuXYHCoord& record) const;
    // What Load, Save and Update of both kinds share. The task ID becomes the one the
    // work-type tree holds for the file (with the use-task flag).
    void TakeRegisteredTask();
    // The save result that refuses the structure (no path, an illegal type), else 0.
    STRUCTFILE_SAVE_ERROR SaveRefusal(const char* path) const;
    // The document written to the path: 5 when that failed, 4 when the registration
    // failed after it, else 0; the file path is set once written.
    STRUCTFILE_SAVE_ERROR SaveWritten(CZuZipDocument& document, const char* path);
    // The update result that refuses the parts (none known, no path, no task, an
    // illegal type), else 0.
    STRUCTFILE_UPDATE_ERROR UpdateRefusal(int parts, int knownParts) const;
    // The document written back to the file path, re-registered with bit 0x2.
    STRUCTFILE_UPDATE_ERROR UpdateWritten(CZuZipDocument& document, int parts) const;
    // Why a structure cannot be previewed, as two lines about the origin of the sheet,
    // which is fitted into the view; a text of another number of lines writes nothing.
    void DrawPreviewChar(CQoWorkDtb& dtb, const char* text, int sheet) const;

private:
    // The generator attaches the work types of the structures it read.
    friend class CZuCvStructGenerator;

    int m_nColor = -1;
    CString m_strTaskID;
    int m_bUseTask;
    CString m_strFilePath;
};
