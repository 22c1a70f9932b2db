// The horizontal structure: a cross section (standard section and local sections at
// grade points) swept along an alignment of its own in plan and profile, stored in the
// horizontal layout of a structure file, optionally built as a wall by the 3D viewer,
// and drawn in plan as the strip between its left and right offset lines (with a second
// strip for a hollow). Millimetres throughout.
#pragma once

#include "cad/convkernel/road/zucv_struct.h"
#include "cad/convkernel/road/zucv_struct_alignment.h"
#include "cad/convkernel/road/zucv_struct_section.h"
#include "cad/kernel/geom/polyline_array.h"

struct ArrangeParam;

class CZuCvStructHorizon : public CZuCvStruct {
public:
    // The parts Update rewrites, and the re-registration after it.
    enum UpdatePart {
        UpdateInfo = 0x1,
        UpdateTask = 0x2,
        UpdateHorAlign = 0x1000,
        UpdateVerAlign = 0x2000,
        UpdateStruct = 0x4000,
    };

    explicit CZuCvStructHorizon(int useTask = 1);
    CZuCvStructHorizon(const CZuCvStructHorizon& other);
    CZuCvStructHorizon& operator=(const CZuCvStructHorizon& other);
    ~CZuCvStructHorizon() override = default;

    const CZuCvStructHorAlignment& GetHorAlign() const { return m_horAlign; }
    const CZuCvStructVerAlignment& GetVerAlign() const { return m_verAlign; }
    const CZuCvStructData& GetStruct() const { return m_structData; }
    CZuCvStructHorAlignment& GetHorAlignRef() { return m_horAlign; }
    CZuCvStructVerAlignment& GetVerAlignRef() { return m_verAlign; }
    CZuCvStructData& GetStructRef() { return m_structData; }
    int GetIsWallType() const { return m_bWall; }
    void SetIsWallType(int wall) { m_bWall = wall; }

    STRUCT_TYPE GetDataType() const override { return STRUCT_TYPE_HORIZONTAL; }
    // 256 unreadable, 512 not a horizontal structure, 768 newer, 4096 or 8192 a bad
    // alignment part (what was read before stays); the path is kept in every case.
    STRUCTFILE_LOAD_ERROR Load(const char* path) override;
    STRUCTFILE_SAVE_ERROR Save(const char* path) override;
    // Rewrites the parts of the flags in the structure's own file; the others keep what
    // the file holds.
    STRUCTFILE_UPDATE_ERROR Update(int parts) override;
    // The group node's record number (0 when nothing was drawn); the status pointer takes
    // the offset failure in place of the caller's status.
    int Draw(CQoWorkDtb& dtb, CDtRect* extend, int* status) override;
    // The standard section on the sheet, or the notice of an illegal structure.
    int DrawPreview(CQoWorkDtb& dtb, int sheet, const void* arrangement, int* status) override;
    // Site coordinates along the base line the 3D viewer builds: "KZ_name-n".
    int GetZuXYHCoordObjectArray(int mode, const char* name, CZuXYHCoordObjectArray& out) override;
    // The offset status that Draw would meet.
    STRUCT_DRAW_ERROR GetError() const override;
    void CopyFrom(const CZuCvStruct& other) override;
    STRUCT_ILLEGAL_TYPE CheckIllegalType() const override;
    int Prll(const DPoint* vector) override { return m_horAlign.Prll(vector); }
    int Rote(const DPoint* centre, double angle) override { return m_horAlign.Rote(centre, angle); }

protected:
    // The base's, and both alignments and the local sections emptied.
    void Init() override;
    // The viewer's answer; with the flag a copy saved into a private folder is handed
    // over, so that an unsaved or changed structure is shown as it stands.
    int LoadRequestToVelk(int temporaryCopy);

private:
    int GetAlignOffset(CDPointArray& left, CDPointArray& right, CDtPolyLineArray* pieces, CDPointArray* innerLeft,
                       CDPointArray* innerRight) const;
    int WriteNodeBegin(CQoWorkDtb& dtb, int& nodeIndex) const;
    void WriteNodeEnd(CQoWorkDtb& dtb, int nodeIndex) const;
    void WriteStruct(const CDPointArray& sideA, const CDPointArray& sideB, int inner, CQoWorkDtb& dtb,
                     CDtRect* extend) const;
    int WriteErrStruct(const CZuCvStructHorAlignment& alignment, const CDtPolyLineArray& pieces, CQoWorkDtb& dtb,
                       CDtRect* extend) const;

    CZuCvStructHorAlignment m_horAlign;
    CZuCvStructVerAlignment m_verAlign;
    CZuCvStructData m_structData;
    int m_bWall = 0;
};
