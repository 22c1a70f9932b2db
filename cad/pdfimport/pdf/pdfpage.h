// The page tree: intermediate nodes that carry inherited attributes, one page object per
// leaf, the document's page table, and the resource dictionaries that pages and nodes
// share. Only positions are kept: a page's own dictionary is read when it is first
// needed, a resource category when the pipeline restores its saved position.
#pragma once

#include <memory>
#include <vector>

#include "cad/pdfimport/pdf/pdfdict.h"

// Four doubles: left, bottom, right, top; normalised so that left <= right, bottom <= top.
struct Cpdfrect {
    double v[4] = {0, 0, 0, 0};
};
void NormalizeRectangle(double* rectangle);

// The sorted object numbers of the pages, nodes or forms whose /Resources name one
// dictionary; no duplicates.
class Cpdfresparenttbl {
public:
    void Insert(int number);
    int GetCount() const { return static_cast<int>(m_numbers.size()); }
    int GetAt(int index) const { return m_numbers[static_cast<std::size_t>(index)]; }
    void RemoveAll() { m_numbers.clear(); }

private:
    std::vector<int> m_numbers;
};

class Cpdfresource : public Cpdfdictionary {
public:
    ~Cpdfresource() override { Clear(); }
    int ReadKey(int index) override;
    // At the /Resources value; -180 when it names an absent object.
    virtual int Read();
    void Clear();
    // The other's positions, object number and label in place of these: 0 or -201.
    int CopyPositions(const Cpdfresource& other);

    Cpdfreadsts* m_dictpos = nullptr;
    Cpdfreadsts* m_procsetpos = nullptr;
    Cpdfreadsts* m_fontpos = nullptr;
    Cpdfreadsts* m_xobjectpos = nullptr;
    Cpdfreadsts* m_extgstatepos = nullptr;
    Cpdfreadsts* m_colorspacepos = nullptr;
    Cpdfreadsts* m_patternpos = nullptr;
    Cpdfreadsts* m_shadingpos = nullptr;
    Cpdfreadsts* m_propertiespos = nullptr;
    Cpdfresparenttbl m_referrers;
    int m_objno = 0;
    int m_usecount = 0;
    int m_inherited = 0;
};

// The document's shared resource dictionaries, ordered by the number of the object that
// holds them; owns them.
class Cpdfresourcetbl {
public:
    ~Cpdfresourcetbl() { RemoveAll(); }
    // 0, or -200 recorded when one with the same number is held.
    int Insert(Cpdfresource* resource);
    Cpdfresource* Find(const Cpdfresource* resource) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    Cpdfresource* GetAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    void RemoveAll();

private:
    std::vector<Cpdfresource*> m_items;
};

class Cpdfpage;

// An intermediate node of the page tree.
class Cpdfreadpgs : public Cpdfdictionary {
public:
    ~Cpdfreadpgs() override { Clear(); }
    int ReadKey(int index) override;
    // Reads the node and every node and page below it: 0 or the first error.
    virtual int Read();
    int ReadNodeKeys();
    // 1 for a node, 2 for a page, 0 otherwise; the tokenizer position is kept.
    int NodeKind();
    int CopyInherited(const Cpdfreadpgs* source);
    void Clear();

    Cpdfresource* m_resource = nullptr;
    int m_rotate = 0;
    double* m_mediabox = nullptr;
    double* m_cropbox = nullptr;
    Cpdfreadsts* m_kidspos = nullptr;
    int m_count = 0;
    int m_depth = 0;  // of this node below the root
};

class Cpdfpage : public Cpdfdictionary {
public:
    ~Cpdfpage() override { Clear(); }
    int ReadKey(int index) override;
    // At the page dictionary (or its header): reads it and normalises the boxes.
    virtual int Read();
    int CopyInherited(const Cpdfreadpgs* source);
    void Clear();
    // A point of PDF page space into the page's output space (y grows downward).
    int MapPoint(double* x, double* y) const;
    // The page's annotation objects from its /Annots: taken from the form fields already
    // read, else made and read (the document's annotation table owns them).
    int ReadAnnotations();

    Cpdfresource* m_resource = nullptr;
    int m_rotate = 0;
    double* m_mediabox = nullptr;
    double* m_cropbox = nullptr;
    Cpdfreadsts* m_annotspos = nullptr;
    Cpdfreadsts* m_contentspos = nullptr;
    double m_pagearea[4] = {0, 0, 0, 0};
    int m_pageno = 0;
    Cpdfreadsts* m_beadspos = nullptr;
    Cpdfreadsts* m_thumbpos = nullptr;
    double m_userunit = 1.0;
    double* m_artbox = nullptr;
    double* m_bleedbox = nullptr;
    double* m_trimbox = nullptr;
    int m_cropdefaulted = 0;
    int m_state = 0;
    Cpdfreadsts m_dictpos;
    Cpdfreadsts* m_grouppos = nullptr;
    Clongtbl* m_annots = nullptr;  // Cpdfannotcom pointers, not owned
};

// The document's pages in tree order (not owned: the document deletes them).
class Cpagetbl {
public:
    int Add(Cpdfpage* page);
    int GetCount() const { return static_cast<int>(m_pages.size()); }
    Cpdfpage* GetAt(int index) const {
        return index >= 0 && index < GetCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
    }
    // By sequence number, when the table is sorted by object number.
    void Sort();
    void SortByObjectNumber();
    Cpdfpage* FindByObjectNumber(int number);
    void CopyFrom(const Cpagetbl& other);
    void RemoveAll() {
        m_pages.clear();
        m_order = 0;
    }
    int GetOrder() const { return m_order; }

private:
    std::vector<Cpdfpage*> m_pages;
    int m_order = 0;  // 0 page order, 1 by object number
};

// When the page has a media box: a missing crop box becomes a copy of it, the crop box
// is clipped to it, and the page area becomes 0, 0, width, height (swapped when the
// rotation is not a multiple of 180). -201 when the copy cannot be made.
int PageBoxSize(Cpdfpage* page);
// The matrix (a b c d e f) that moves the crop box corner to the origin and turns the
// page by its rotation back into the positive quadrant.
int PageMatrix(const Cpdfpage* page, double* matrix);
