// One operation of a parametric figure: its kind, its parameters (in the 252-byte
// operation block and as property items), the element numbers of the records it acts on
// and, for a stretch, the vertex indices of each target. Target records carry a mark
// (ParamSubExData) under the operation's ID name so that the lists can be rebuilt from
// the drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/edit/qo_param_prop_item.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtb;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;
class CQoParamOpCtrl;

enum QoParamOpKind : std::uint32_t {
    QOPRM_OP_NONE = 0,
    QOPRM_OP_PRLL = 1,
    QOPRM_OP_ROTE = 2,
    QOPRM_OP_ZOOM = 3,
    QOPRM_OP_PARM = 5,
    QOPRM_OP_CARC = 6,
    QOPRM_OP_KIND7 = 7,
    QOPRM_OP_DELETE = 8,
    QOPRM_OP_ARCRPP = 9,
};

inline constexpr std::size_t kParamOpBlockBytes = 252;
inline constexpr const char* kQoPrmRecPrefix = "QoPrm::Rec::";

// The mark on a target record: Length bytes in all (20, or 16 + 4 x Count when Count is
// 2 or more), then Count vertex indices (one zero word when there are none).
struct ParamSubExData {
    std::uint32_t Length;
    std::uint32_t Kind;
    std::uint32_t Zero;
    std::uint32_t Count;
    std::uint32_t Index[1];
};
static_assert(sizeof(ParamSubExData) == 20);

// Checks a stored mark before its indices are used: the length word must match the
// entry and hold the count's indices. The kind and the indices go to the outputs.
bool QoReadParamSubExData(const void* data, std::uint32_t size, std::uint32_t* kind,
                          std::vector<std::uint32_t>* indices);

class CQoParamOpRec : public CObject {
    VT_DECLARE_SERIAL(CQoParamOpRec)

    CQoParamOpRec();
    CQoParamOpRec(const CQoParamOpRec& other);
    CQoParamOpRec& operator=(const CQoParamOpRec& other);
    ~CQoParamOpRec() override;

    void Serialize(CArchive& ar) override;

    void Clear();
    void Init() { Clear(); }

    std::uint32_t GetParamNo() const { return m_dwParamNo; }
    void SetParamNo(std::uint32_t number);
    std::uint32_t GetKind() const { return BlockGet<std::uint32_t>(0); }

    int SetPrll(double dx, double dy);
    int SetPrll(const DPoint& start, const DPoint& end);
    int SetRote(const DPoint& centre, double angle);
    int SetZoom(const DPoint& centre, double factor, std::uint32_t flags);
    int SetZoom(const DPoint& centre, const DPoint* factors, std::uint32_t flags);
    int SetParm(const DPoint& vector, const DRect* window, std::uint32_t flags);
    int SetDelete();
    // The bare kind with the rest of the block as it stands.
    void SetKind(std::uint32_t kind) { BlockPut<std::uint32_t>(0, kind); }

    void SetData(const CDWordArray& elements);
    int SetMoveTarget(std::uint32_t elemNo, const CDWordArray* vertices);
    int FindTargetIndex(std::uint32_t elemNo);

    int AddPropItem(CQoParamPropItem* item);
    CQoParamPropItem* FindParamItem(const char* keyword) const;

    virtual CString GetSubExAttrID(int subIndex) const;
    virtual int SetRecordSubExAttr(CQoDtbRecord* record);
    virtual int GetRecordSubExAttr(CQoDtbRecord* record);
    virtual int SetSubExAttrBaseLine(CQoDtbRecord* record, int tip, int segment);
    virtual int GetSubExAttrBaseLine(const CQoDtbRecord* record, int* tip, int* segment) const;
    virtual int SetSubExAttrRefPnt(CQoDtbRecord* record, int index, int kind);
    // With a point asked for, also the reference point itself (GetRefPoint); 0 when it
    // cannot be taken.
    virtual int GetSubExAttrRefPnt(const CQoDtbRecord* record, int* index, int* kind,
                                   DPoint* point = nullptr) const;
    virtual CQoParamPropItem* GetParamItem(int code);
    virtual int ExtractParameter(const CQoParamPropItem* item);
    // Runs the operation on the records of one element database; 1 when it ran. The
    // values of items that are not input items are first computed from their texts, with
    // the controller's keywords substituted.
    virtual int DoParamProc(CQoFig* fig, CQoDtb* dtb, CQoParamOpCtrl* ctrl);
    // The first target (read from the database) that carries the named attribute, copied
    // to the record out: its element number, else 0.
    virtual std::uint32_t GetRecordRefParam(CQoDtbCtrl* dtbs, CQoDtb* dtb, const char* name,
                                            CQoDtbRecord* out) const;
    // The first target with this operation's base line (stretches only).
    virtual std::uint32_t GetBaseLineRec(CQoDtbCtrl* dtbs, CQoDtb* dtb, CQoDtbRecord* out,
                                         int* tip, int* segment) const;
    // The first target with this operation's reference point; with a point asked for
    // that cannot be computed the search ends with 0.
    virtual std::uint32_t GetRefPntRec(CQoDtbCtrl* dtbs, CQoDtb* dtb, CQoDtbRecord* out,
                                       int* index, int* kind, DPoint* point) const;
    // The reference point of a record: kind 0 a tip or vertex, 1 a middle, 2 a centre.
    virtual int GetRefPoint(const CQoDtbRecord* record, int index, int kind, DPoint* point) const;
    virtual int SetSubExAttrCArcTarget(CQoDtbRecord* record, std::uint32_t value);
    virtual int SetSubExAttrCArcConnected(CQoDtbRecord* record, int index);
    virtual int GetSubExAttrCArcTarget(const CQoDtbRecord* record, std::uint32_t* value) const;
    virtual int GetSubExAttrCArcConnected(const CQoDtbRecord* record, int* index) const;
    virtual int SetSubExAttrModifyTarget(CQoDtbRecord* record, std::uint32_t value);
    virtual int SetSubExAttrModifyTip(CQoDtbRecord* record, int tip);
    virtual int GetSubExAttrModifyTarget(const CQoDtbRecord* record, std::uint32_t* value) const;
    virtual int GetSubExAttrModifyTip(const CQoDtbRecord* record, int* tip) const;

    // Enters a record that carries this operation's mark as a target (with an empty
    // vertex list for a stretch) and appends the mark's vertex indices; 1 when marked.
    int TakeRecordMark(const CQoDtbRecord* record);

    // The mark of one target, or null when the element is no target. The caller frees it
    // with DestroyParamSubExData.
    static ParamSubExData* CreateParamSubExData(CQoParamOpRec* op, std::uint32_t elemNo);
    static void DestroyParamSubExData(ParamSubExData* data);

    // The operation block at a byte offset.
    template <class T>
    T BlockGet(std::size_t offset) const {
        T v;
        std::memcpy(&v, m_Block + offset, sizeof(T));
        return v;
    }
    template <class T>
    void BlockPut(std::size_t offset, const T& v) {
        static_assert(sizeof(T) <= kParamOpBlockBytes);
        std::memcpy(m_Block + offset, &v, sizeof(T));
    }

    std::uint32_t m_dwParamNo = 0;
    CDWordArray m_aTarget;
    std::uint8_t m_Block[kParamOpBlockBytes] = {};
    CObArray m_aVertex;  // CDWordArray* per target, owned
    CQoParamPropArray m_aItem;  // owned

private:
    void DeleteLists();
    CDWordArray* VertexList(INT_PTR i) const;
};
