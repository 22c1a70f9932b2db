#include "cad/convkernel/stdcheck/zucv_std_title_frame.h"

#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_title_section_info.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/exceptions.h"

CString CZuCvStdTitleFrameData::GetDrawItem() const {
    switch (m_nID) {
        case 12: return "S=1:" + m_data;
        case 13: return "V=1:" + m_data;
        case 14: return "H=1:" + m_data;
        case 15: return "1:" + m_data;
        default: return m_data;
    }
}

int CZuCvStdTitleFrameDataList::GetInsertPos(int id) const {
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items.GetAt(i)->GetID() > id) return i;
    return m_items.GetCount();
}

CZuCvStdTitleFrameData* CZuCvStdTitleFrameDataList::FindItem(int id) const {
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items.GetAt(i)->GetID() == id) return m_items.GetAt(i);
    return nullptr;
}

int CZuCvStdTitleFrameDataList::Add(int id) {
    if (FindItem(id) != nullptr) return -1;
    const int position = GetInsertPos(id);
    m_items.InsertAt(position, new CZuCvStdTitleFrameData);
    return position;
}

CString CZuCvStdTitleFrameDataList::GetYMD() const {
    return GetZuCvDateStr(m_nDateType, m_nYear, m_nMonth, m_nDay, 0, 0);
}

int CZuCvStdTitleFrameDataList::IsChange() const {
    return CQoPathString(m_prefix + "TLWDrawElem.tin").IsFileExist() != 0 ? 1 : 0;
}

namespace {

// The title header of the ID, or null for an ID the header table does not hold.
const char* HeaderOf(int id) {
    try {
        return GetGlobalStrCls()->GetTLW_HEADER(id);
    } catch (const CInvalidArgException&) {
        return nullptr;
    }
}

CString ElemSection(int n) {
    CString section;
    section.Format("Elem\\Elem%d", n);
    return section;
}

}  // namespace

int CZuCvStdTitleFrameDataList::LoadFromFile(CString name) {
    CZuTreeIni tree;
    const int loaded = tree.LoadFromFile(m_prefix + name);
    if (loaded != 0) {
        // The children are read by their place, not by their own names.
        CZuTreeItem* elements = tree.GetPathItem("Elem");
        const int count = elements != nullptr ? elements->GetCount() : 0;
        for (int n = 0; n < count; ++n) {
            const CString section = ElemSection(n);
            const int id = tree.ReadInteger(section, "ID", 0);
            const char* header = HeaderOf(id);
            if (header == nullptr) continue;
            const int position = Add(id);
            if (position < 0) continue;
            CZuCvStdTitleFrameData* item = m_items.GetAt(position);
            item->SetID(id);
            item->SetItem(tree.ReadString(section, "Data", ""));
            item->SetItemName(header);
            item->SetIndex(tree.ReadInteger(section, "Index", 0));
        }
    }
    m_delimit = tree.ReadString("Attr\\Delimit", "Delimit", "-");
    m_nFrameColor = tree.ReadInteger("Attr\\Frame", "Color", 0);
    m_nFrameWidth = tree.ReadInteger("Attr\\Frame", "Width", 0);
    m_frameLayer = tree.ReadString("Attr\\Frame", "LayerName", "C-TTL-FRAM");
    m_nLineColor = tree.ReadInteger("Attr\\Line", "Color", 0);
    m_nLineWidth = tree.ReadInteger("Attr\\Line", "Width", 0);
    m_lineLayer = tree.ReadString("Attr\\Line", "LayerName", "C-TTL-LINE");
    m_nStrColor = tree.ReadInteger("Attr\\Str", "Color", 0);
    m_strLayer = tree.ReadString("Attr\\Str", "LayerName", "C-TTL-TXT");
    return 1;
}

int CZuCvStdTitleFrameDataList::SaveToFile(CString name) const {
    CZuTreeIni tree;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const CZuCvStdTitleFrameData& item = *m_items.GetAt(i);
        const CString section = ElemSection(i);
        tree.WriteInteger(section, "ID", item.GetID());
        tree.WriteString(section, "Data", item.GetItem());
        tree.WriteInteger(section, "Index", item.GetIndex());
    }
    tree.WriteString("Attr\\Delimit", "Delimit", m_delimit);
    tree.WriteInteger("Attr\\Frame", "Color", m_nFrameColor);
    tree.WriteInteger("Attr\\Frame", "Width", m_nFrameWidth);
    tree.WriteString("Attr\\Frame", "LayerName", m_frameLayer);
    tree.WriteInteger("Attr\\Line", "Color", m_nLineColor);
    tree.WriteInteger("Attr\\Line", "Width", m_nLineWidth);
    tree.WriteString("Attr\\Line", "LayerName", m_lineLayer);
    tree.WriteInteger("Attr\\Str", "Color", m_nStrColor);
    tree.WriteString("Attr\\Str", "LayerName", m_strLayer);
    return tree.SaveToFile(m_prefix + name);
}
