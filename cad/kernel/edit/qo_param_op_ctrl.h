// The parametric definition of a figure: its operation records in execution order, the
// user variables, the order in which parameters are shown and the map from keywords to
// value texts; and, for a placed parametric part, its base point and argument values.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/edit/qo_param_op_rec.h"
#include "cad/kernel/edit/qo_param_prop_item.h"
#include "platform/mfc/array.h"
#include "platform/mfc/map_string.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtb;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;

class CQoParamOpCtrl : public CObject {
    VT_DECLARE_SERIAL(CQoParamOpCtrl)

    CQoParamOpCtrl();
    CQoParamOpCtrl(const CQoParamOpCtrl& other);
    CQoParamOpCtrl& operator=(const CQoParamOpCtrl& other);
    ~CQoParamOpCtrl() override;

    void Serialize(CArchive& ar) override;
    virtual void Clear();
    virtual void Init() { Clear(); }
    virtual void SerializeArrangeData(CArchive& ar);

    int Add(const CQoParamOpRec& rec);
    int Add(std::uint32_t kind);
    void RemoveAt(int index);
    CQoParamOpRec* GetOpRec(int index) const { return m_aOpRec.GetAt(index); }
    int GetCount() const { return static_cast<int>(m_aOpRec.GetSize()); }
    CQoParamOpRec* FindOpRec(std::uint32_t number) const;
    CQoParamOpRec* FindOpRec(const CQoParamPropItem* item) const;
    int CollectParamItem(std::uint32_t mask, CQoParamPropArray* out);
    int FindParamItem(const char* keyword) const { return m_aCollected.Find(keyword); }

    int AddUserParamItem(CQoParamPropItem* item);
    int AddUserParamItem(const CQoParamPropItem& item, int replace);
    CQoParamPropItem* GetUserParamItem(int index) const;
    CQoParamPropItem* RemoveUserParamItem(int index);
    int GetUserParamItemCount() const { return static_cast<int>(m_aUserItem.GetSize()); }
    int FindUserParamItem(const char* keyword) const;
    int FindUserParamItemFromTitle(const char* title, int start) const;
    CString CreateUserParamItemName() const;

    int UpdateKeywordMap(const CQoParamPropItem* item);
    static void ReplaceKeyword(CString& text, const CMapStringToString& map);
    void ReplaceKeyword(CString& text) const { ReplaceKeyword(text, m_mapKeyword); }

    // Fills the reference items of every record from the drawing ("BL" the base line's
    // length, "BPX", "BX", "CX" and "BPY", "BY", "CY" the reference point) and enters
    // their values in the keyword map.
    void ReplaceOpKeyword(CQoDtbCtrl* dtbs, CQoDtb* dtb);

    void RemoveArrangeData();

    // The first node of the database named "BaseModule::Group::Prm::...", or 0.
    static std::uint32_t FindParamNode(CQoDtbCtrl* dtbs, CQoDtb* dtb);
    // Record-loop callback (data: the controller): the visited record and its node
    // children become targets of every operation whose mark they carry.
    static int ParamBuildProc(std::uint32_t flags, CQoDtbRecord* rec, long data);

    // Orders items by the display order; with null, the collected items (mask 0x10F),
    // the records and the user variables. The number of items ordered.
    int ApplyDispOrder(CQoParamPropArray* items);

    // The controller archive in the figure's extra data "QoPrm::Ctrl::". Reading also
    // strips, from the active element database, the operation marks of other
    // controllers.
    virtual int SetFigExtraData(CQoFig* fig);
    virtual int GetFigExtraData(CQoFig* fig);

    // The controller archive in a record's "CQoParamOpCtrl" attribute.
    virtual int SetRecordSubExAttr(CQoDtbRecord* record);
    virtual int GetRecordSubExAttr(const CQoDtbRecord* record);
    static int HasSubExAttr(const CQoDtbRecord* record);
    // The arguments of a placed part in "QoPrm::Ctrl::ArrangeData", with its base point
    // kept by the parametric-argument sub-entity process.
    virtual int SetSubExAttrArgData(CQoDtbRecord* record);
    virtual int GetSubExAttrArgData(const CQoDtbRecord* record);
    // Runs every operation on a copy of the source database and writes the result into
    // the target database, moved so that the base point lands at (0, 0); 1, or 0.
    virtual int DoParamProc(CQoFig* srcFig, CQoDtb* srcDtb, CQoFig* dstFig, CQoDtb* dstDtb);

    std::uint16_t GetId() const { return m_wId; }
    void SetId(std::uint16_t id) { m_wId = id; }

    CString m_strPath;
    CString m_strName;
    std::uint16_t m_wId = 0;
    std::uint32_t m_dwNextSerial = 1;
    CQoParamOpRecArray m_aOpRec;      // owned
    CQoParamPropArray m_aCollected;   // not owned
    CStringArray m_aDispOrder;
    CQoParamPropArray m_aUserItem;    // owned
    CMapStringToString m_mapKeyword;
    std::uint32_t m_dwArrange = 0;
    DPoint m_BasePoint{0.0, 0.0};
    CQoParamPropArray m_aArrangeItem;  // owned copies

private:
    void DeleteAll();
};
