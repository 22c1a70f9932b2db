// Three small readers of what the catalog names: a name-tree node (the named
// destinations), the viewer preferences and the interactive form dictionary; and the
// option-bit tests.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"

class Cpdfnamestree : public Cpdfdictionary {
public:
    ~Cpdfnamestree() override { Clear(); }
    int ReadKey(int index) override;
    // Reads the node and, at once, every node below it; a node met twice or a tree
    // deeper than 32 levels gives -23.
    virtual int Read();
    void Clear();
    // The value position of the key in this subtree, searched through the /Limits of
    // each node; 0 found, -180 not found.
    int Find(const std::string& key, Cpdfreadsts* value);

    Cwstring m_low;
    Cwstring m_high;
    Cpdfreadsts* m_namespos = nullptr;
    std::vector<std::unique_ptr<Cpdfnamestree>> m_kids;
    int m_depth = 0;

private:
    std::set<int> m_ownvisited;
    std::set<int>* m_visited = &m_ownvisited;  // the nodes met in this tree
    int ReadKids();
    int ReadLimits();
};

class Cpdfvprefer : public Cpdfdictionary {
public:
    int ReadKey(int index) override;
    virtual int Read();

    int m_hidetoolbar = 0;
    int m_hidemenubar = 0;
    int m_hidewindowui = 0;
    int m_fitwindow = 0;
    int m_centerwindow = 0;
    char m_nonfullscreenpagemode[128] = {};
    int m_righttoleft = 0;
    int m_displaydoctitle = 0;
    Cpdfreadsts m_dictpos;
};

class Cpdfacroform : public Cpdfdictionary {
public:
    ~Cpdfacroform() override { Clear(); }
    int ReadKey(int index) override;
    // -192 for an XFA form when bit 3 of the option word is set.
    virtual int Read(int options);
    void Clear();

    Cpdfreadsts* m_fieldspos = nullptr;
    int m_sigflags = 0;
    Cpdfreadsts* m_drpos = nullptr;
    Cwstring m_da;
    int m_q = 0;
    int m_oh = 0;
    int m_needappearances = 0;
    Cpdfreadsts* m_xfapos = nullptr;
};

// Bit k (0 to 4) of the word; any other k is a caller's fault and gives 0.
int TestFlagBit(int k, int word);
inline int IsFlagBit0(int word) { return TestFlagBit(0, word); }
inline int IsFlagBit1(int word) { return TestFlagBit(1, word); }
inline int IsFlagBit2(int word) { return TestFlagBit(2, word); }
inline int IsFlagBit3(int word) { return TestFlagBit(3, word); }
