// Optional content: the groups of /OCProperties with their names, intents and usage,
// and the default configuration's states, locks and /Order tree. Alternate
// configurations and membership dictionaries are not read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"

// States: 0 on, 1 off, 2 unchanged or not given.
class Coccinfo : public Cpdfdictionary {
public:
    int ReadKey(int index) override;
    virtual int Read();
    void Clear() { m_subtype[0] = '\0'; }

    Cwstring m_creator;
    Cwstring m_layername;
    char m_subtype[128] = {};
};

class Cocusage : public Cpdfdictionary {
public:
    int ReadKey(int index) override;
    virtual int Read();
    void Clear();

    std::unique_ptr<Coccinfo> m_creatorinfo;
    int m_exportstate = 2;
    int m_viewstate = 2;
    int m_printstate = 2;

private:
    int ReadState(const char* key, int* state);
};

class Cocgroup : public Cpdfdictionary {
public:
    int ReadKey(int index) override;
    virtual int Read();
    void Clear() { m_seqno = 0; }

    int m_objno = 0;
    int m_gen = 0;
    int m_intent = 0;  // 0 "/View", 1 "/Design"
    Cocusage m_usage;
    Cwstring m_groupname;
    int m_locked = 0;
    int m_ocstate = 2;
    int m_listed = 0;
    int m_seqno = 0;
};

class Cocgrptbl {
public:
    void Add(Cocgroup* group) { m_groups.push_back(group); }
    int GetCount() const { return static_cast<int>(m_groups.size()); }
    Cocgroup* GetAt(int index) const { return m_groups[static_cast<std::size_t>(index)]; }
    Cocgroup* FindByObject(int number) const;
    void RemoveAll() { m_groups.clear(); }

private:
    std::vector<Cocgroup*> m_groups;
};

// A node of the /Order tree: a label (kind 0) or a group or nested array (kind 1; the
// group is null for an array).
struct Cocordertree {
    int m_kind = 1;
    Cocgroup* m_group = nullptr;
    std::string m_label;
    Cocordertree* m_parent = nullptr;
    std::vector<std::unique_ptr<Cocordertree>> m_children;
};

class Cocconfig : public Cpdfdictionary {
public:
    ~Cocconfig() override { Clear(); }
    int ReadKey(int index) override;
    virtual int Read();
    void Clear();
    void ApplyStates();

    Cwstring m_configname;
    int m_basestate = 0;
    Cpdfreadsts* m_onpos = nullptr;
    Cpdfreadsts* m_offpos = nullptr;
    std::vector<std::unique_ptr<Cocgroup>> m_owned;
    Cocgrptbl m_groups;
    Cocgrptbl m_ordered;
    std::unique_ptr<Cocordertree> m_order;

private:
    int ReadOrder();
    int ForEachGroup(const Cpdfreadsts* position, int (*apply)(Cocgroup*, int), int value);
};

class Cocprop : public Cpdfdictionary {
public:
    ~Cocprop() override { Clear(); }
    int ReadKey(int index) override;
    virtual int Read();
    void Clear();

    Cocconfig m_config;
    Cpdfreadsts* m_defaultpos = nullptr;

private:
    int ReadGroups();
};
