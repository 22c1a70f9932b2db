// The named sets of cross sections of a route. A set (CZuCvCrossDataArray) holds one
// cross data per station, keyed by the station's hash; CZuCvXSections is the list of sets
// of a route and stores them all as the section "XSectionsData" of the route file.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/road/zucv_qo_array.h"
#include "platform/mfc/array.h"

// A station's cross section from 3D points (mm): the centre point, then the points of
// each side from the centre outwards.
struct ZuCvCrossData3DInfo {
    std::uint32_t hash = 0;
    DPoint3D centre{0.0, 0.0, 0.0};
    CZuCvDtPoint3DArray left;
    CZuCvDtPoint3DArray right;
};

class CZuCvCrossDataArray : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvCrossDataArray(CMVCEventSubject* subject = nullptr, const char* name = nullptr);
    // Copies every cross data with its hash, in order, and the name.
    CZuCvCrossDataArray(const CZuCvCrossDataArray& other, CMVCEventSubject* subject);
    CZuCvCrossDataArray& operator=(const CZuCvCrossDataArray& other);
    ~CZuCvCrossDataArray() override = default;

    const CString& GetCrossName() const { return m_name; }
    void SetCrossName(const char* name) { m_name = name != nullptr ? name : ""; }
    int GetCount() const { return m_aryCrossData.GetSize(); }
    // The hash of the entry at the index (0 outside).
    std::uint32_t GetHashAt(int index) const;
    CZuCvCrossData* GetCrossDataAt(int index) const;

    int IsExistCrossData(std::uint32_t hash) const;
    CZuCvCrossData* GetCrossData(std::uint32_t hash) const;
    // A new empty cross data under a hash that has none yet: it; null when the hash is in
    // use.
    CZuCvCrossData* Add(std::uint32_t hash);
    // A copy of the source's cross data under the target hash: 1; 0 when the source is
    // missing or the target in use.
    int Copy(std::uint32_t source, std::uint32_t target);
    void ChangeHashValue(std::uint32_t oldHash, std::uint32_t newHash);
    void Delete(std::uint32_t hash);
    // Deletes every cross data whose hash is not in the list (all of them for an empty
    // list): 1.
    int RemoveNonRefIDData(const CDWordArray& ids);

    // The 3D points (mm) of the station's cross section across the axis, farthest left
    // first, then the centre at the axis start, then the right side: 1 when out holds any
    // (terrain data).
    int GetXYZArray(const std::uint32_t& id, const CDtLine& axis, CZuCvDtPoint3DArray& out) const;

    void MakeCrossData(const ZuCvCrossData3DInfo& info);
    // From point arrays in mm (x: distance from the centre line, y: height; the first
    // point the centre); a null array leaves that side alone. 0 when the two first points
    // differ or neither side has two points.
    int MakeCrossData(std::uint32_t hash, const CDPointArray* left, const CDPointArray* right);

    // Appends "XSections" to the "XSectionsData" node.
    void GetValue(CZuXmlNode& sets) const;
    // Replaces the content by that of an "XSections" node.
    void SetValue(const CZuXmlNode& set);

private:
    CMVCEventSubject* m_pEventSubject;
    CZuCvAutoDelArray<CZuCvCrossData*, CZuCvCrossData*, std::uint32_t> m_aryCrossData;
    CString m_name;
};

class CZuCvXSections : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvXSections(CMVCEventSubject* subject = nullptr);
    ~CZuCvXSections() override;
    CZuCvXSections(const CZuCvXSections&) = delete;
    CZuCvXSections& operator=(const CZuCvXSections&) = delete;

    int GetCount() const { return static_cast<int>(m_sets.size()); }
    CZuCvCrossDataArray* GetAt(int index) const;
    CString GetXSectionName(int index) const;
    void SetXSectionName(int index, const char* name);
    int Add(const char* name);
    // Copies of every set of the other list, without events: 1; 0 when it has none.
    int Append(const CZuCvXSections& other);
    void Delete(int index);
    void DeleteAll();

    // Replaces the section "XSectionsData" of the route file; sets without cross data are
    // not written. 0 for an empty path or a route file that exists but cannot be read.
    int SaveXML(const char* path) const;
    // Adds the sets of the route file to the list.
    int LoadXML(const char* path);
    int LoadActivePath();
    int SaveActivePath() const;
    // Drops the cross data of stations the route file (null: the active one) no longer
    // has; the file is not changed.
    int RemoveNonRefIDData(const char* path);

private:
    CMVCEventSubject* m_pEventSubject;
    std::vector<CZuCvCrossDataArray*> m_sets;
};
