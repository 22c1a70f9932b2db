// The element databases of a figure as automation objects: the controller object over the
// figure's element-database controller, and the record object over one element record.
//
// Lifetimes: the figure manager may delete a figure while a client still holds these
// objects. The controller object keeps the figure's identity and answers with its
// failure values once the figure has gone; a record object unbinds its record when its
// figure or database has gone, so its links read 0 instead of reading freed memory. A
// record object that refers to a record another object keeps holds a reference on that
// object.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/dtb/dtb_record_object.h"

class CQoDtbCtrl;

// Changes the record's element kind. A record that becomes a node starts without
// children, attributes or name, one that becomes a polyline without points, so no bytes
// of the old kind are taken for a pointer or a count.
void AutQoChangeKind(CQoDtbRecord& rec, std::uint16_t kind);

class CAutQoDtbCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDtbCtrl)

public:
    // Made by name it has no controller: every member gives its failure value.
    CAutQoDtbCtrl() = default;
    // Refers to the controller of a figure (not owned).
    explicit CAutQoDtbCtrl(CQoDtbCtrl* ctrl);

    // The controller while its figure lives, else null.
    CQoDtbCtrl* pGetData();

    std::int32_t IsExist(const std::string& name);
    bool StartUndoBlock(const std::string& blockName);
    bool EndUndoBlock();
    platform::com::IDispatch* ReadRec(std::int32_t dtbNo, std::int32_t elemNo,
                                      const platform::com::VARIANT& option);
    platform::com::IDispatch* CreateNewRec(const std::string& typeName);
    std::int32_t GetRecordCount(std::int32_t dtbNo);
    std::int32_t CreateWork(std::int32_t colour, std::int32_t condition, const std::string& name);
    bool Destroy(std::int32_t dtbNo);
    bool InsertLink(std::int32_t dtbNo, std::int32_t father, std::int32_t front,
                    std::int32_t insert);
    std::int32_t WriteNode(std::int32_t dtbNo, const std::string& name, std::int32_t condition);
    std::int32_t NodeBegin(std::int32_t dtbNo, std::int32_t nodeNo);
    bool NodeEnd(std::int32_t dtbNo, std::int32_t level);
    bool RemoveAll(std::int32_t dtbNo);
    platform::com::IDispatch* ReadRecord(std::int32_t dtbNo, std::int32_t elemNo);
    std::int32_t WriteRecord(std::int32_t dtbNo, platform::com::IDispatch* record);
    bool DeleteRecord(std::int32_t dtbNo, std::int32_t elemNo);
    std::int32_t UpdateRecord(std::int32_t dtbNo, std::int32_t elemNo,
                              platform::com::IDispatch* record);
    platform::com::IDispatch* GetRecordRect(std::int32_t dtbNo, std::int32_t layCondition,
                                            std::int32_t noLayScale, std::int32_t etypeMask);
    std::int32_t GetDtbNo(const std::string& name);
    platform::com::VARIANT GetFatherUnionInfo(std::int32_t dtbNo, std::int32_t elemNo);
    bool ResolveRecord(std::int32_t dtbNo, std::int32_t elemNo);
    bool Pack();
    bool ReleaseRecord(std::int32_t dtbNo, std::int32_t elemNo);
    bool StopDisplay(std::int32_t dtbNo);
    bool StartDisplay(std::int32_t dtbNo);
    void SetDimTipScale(std::int32_t dtbNo, std::int32_t elemNo, double scale, std::int32_t inc);

private:
    // A negative database number means the active database.
    int DtbNo(CQoDtbCtrl* ctrl, std::int32_t dtbNo);
    // A new record object holding a copy of the record read, or null.
    platform::com::IDispatch* HandOutRead(CQoDtbCtrl* ctrl, int dtbNo, std::int32_t elemNo,
                                          std::int32_t option);

    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    CAutQoFigRef m_Fig;
};

class CAutQoDtbRecord : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDtbRecord)

public:
    // Made by name: an empty record of its own.
    CAutQoDtbRecord() = default;
    // Refers to a record that `owner` keeps (null: the caller keeps it alive otherwise);
    // the own record gets a copy, unused while the pointer is set.
    CAutQoDtbRecord(CQoDtbRecord* record, platform::com::DispatchObject* owner);

    // The record the object works on; a binding to a figure or database that has gone is
    // dropped first.
    CQoDtbRecord* GetDtbRecord();
    CQoDtbRecord* pGetData() { return GetDtbRecord(); }
    CQoDtbRecord GetData() { return *GetDtbRecord(); }
    operator const DtbRecord*() { return GetDtbRecord()->GetDtbRecordPtr(); }
    // The own record, into which the controller object reads.
    CQoDtbRecord& OwnRecord() { return m_Record; }

    platform::com::IDispatch* GetHead();
    void PutHead(platform::com::IDispatch* head) { SetHead(head); }
    platform::com::IDispatch* GetDataObject();
    void PutData(platform::com::IDispatch* data) { SetData(data); }
    platform::com::IDispatch* GetAttr();
    void PutAttr(platform::com::IDispatch* attr) { SetAttr(attr); }
    platform::com::IDispatch* GetExAttr();
    void PutExAttr(platform::com::IDispatch* exAttr) { SetExAttr(exAttr); }
    bool SetHead(platform::com::IDispatch* head);
    bool SetData(platform::com::IDispatch* data);
    bool SetAttr(platform::com::IDispatch* attr);
    bool SetExAttr(platform::com::IDispatch* exAttr);
    bool IsDelete() { return GetDtbRecord()->IsDelete() != 0; }
    bool IsNoDisp() { return GetDtbRecord()->IsNoDisp() != 0; }
    bool IsTopLevel() { return GetDtbRecord()->IsTopLevel() != 0; }

private:
    CQoDtbRecord m_Record;
    CQoDtbRecord* m_pRecord = nullptr;
    // The figure the record was last seen bound to, with its identity.
    CQoFig* m_pBoundFig = nullptr;
    CAutQoFigRef m_Fig;
};
