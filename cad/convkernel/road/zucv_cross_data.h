// The cross section of one station: the ground height of the centre point (GL height,
// metres), an optional centre-line offset, and the items of the left and the right side,
// inner to outer. Changes are reported to the structure's event subject:
//   0 item added, 1 empty item inserted, 2 item deleted (the item's index);
//   3 a value set from a number string (the item's index), end of a length insertion (0);
//   4 sides exchanged, 5 GL height set, 6 offset set (0);
//   7, 8, 9 a cross-section set added, deleted (its index), renamed (0);
//   10 a cross section made from points (0).
#pragma once

#include <vector>

#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/road/zucv_cross_item.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/util/num_string.h"

class CZuCvSimaOud;

class CZuCvCrossItemArray : public CMVCEventChild {
public:
    CZuCvCrossItemArray(CMVCEventSubject* subject, CMVCEventSubjectNotifier* crossData);
    // Copies every item (no events).
    CZuCvCrossItemArray(const CZuCvCrossItemArray& other, CMVCEventSubject* subject,
                        CMVCEventSubjectNotifier* crossData);
    // Deletes every item, then adds a copy of each source item (event 0 for each).
    CZuCvCrossItemArray& operator=(const CZuCvCrossItemArray& other);
    ~CZuCvCrossItemArray() override;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CZuCvCrossItem* GetAt(int index) const;
    // The item's position; the count when it is not in the array.
    int GetIndex(const CZuCvCrossItem* item) const;

    int Add();
    // A new item from a point and the centre point (mm): CL distance and ground height in
    // metres with three decimals; no event of its own.
    int Add(const DPoint3D& point, const DPoint3D& centre);
    void Insert(int index);
    void Insert(int index, const DPoint3D& point, const DPoint3D& centre);
    void Delete(int index);
    void DeleteAll();
    // A new item read from a "ComposedPnt".
    void SetValue(const CZuXmlNode& node);
    // One item per point after the first (the centre): CL distance x, ground height y.
    void SetValue(const CDPointArray& points);

    // The cross data this array belongs to (null when none).
    CZuCvCrossData* GetCrossData() const;

    // Inserts points at a horizontal length before the item at the index (terrain data).
    int InsertLength(int index, double length, int repeat);

private:
    friend class CZuCvCrossItemArrayTesting;
    CZuCvCrossItem* NewItem(const DPoint3D* point, const DPoint3D* centre);
    // Inserts a point at the horizontal length (metres) before the item at the index,
    // keeping the position of that item: 1; 0 without cross data or when the new item
    // refused a value (it then stays in the array).
    int DoInsertLength(int index, double length);

    std::vector<CZuCvCrossItem*> m_items;
};

class CZuCvCrossData : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvCrossData(CMVCEventSubject* subject = nullptr);
    CZuCvCrossData(const CZuCvCrossData& other, CMVCEventSubject* subject = nullptr);
    CZuCvCrossData& operator=(const CZuCvCrossData& other);
    ~CZuCvCrossData() override;

    CZuCvCrossItemArray* GetLeftCrossData() const { return m_pLeft; }
    CZuCvCrossItemArray* GetRightCrossData() const { return m_pRight; }

    // Empty when unset; negative decimals take the cross-section format of the settings.
    CString GetGLHeight(int maximum, int minimum) const;
    CString GetRealGLHeight() const { return GetGLHeight(8, 8); }
    double GetGLHeightValue() const { return m_dGLHeight; }
    // An empty text unsets it; event 5.
    void SetGLHeight(const char* number);
    CQoNumString GetCLOffset() const { return m_sCLOffset; }
    // An empty text unsets it, any other is kept with three decimals; event 6.
    void SetCLOffset(const char* number);
    // Exchanges the sides; event 4.
    void Mirr();

    // Fills the cross section from a SIMA cross-section record (terrain data).
    int LoadSimaData(const CZuCvSimaOud& record);

    CMVCEventSubject* GetEventSubject() const { return m_pEventSubject; }
    int NotifyEvent(std::uint32_t code, std::int32_t param) { return OnZuCvSubjectEvent(code, param); }

private:
    CMVCEventSubject* m_pEventSubject;
    CZuCvCrossItemArray* m_pLeft;
    CZuCvCrossItemArray* m_pRight;
    double m_dGLHeight;
    CQoNumString m_sCLOffset;
};
