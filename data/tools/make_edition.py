#!/usr/bin/env python3
"""Writes the national civil edition from the element tables in data/tools/edition/.

From one table per index file it writes, below data/Vettore/OrderOrgan/Kouji2303/:
the DTDs (DTD/), the information structure files (Info/), the element-property tables
of the construction side (the edition's folder) and the drawing side (Draw/). Everything it writes is
UTF-8; the build turns it into the CP932 bytes the programs read. Run it after editing
a table and commit the tables and the outputs together:

    python3 data/tools/make_edition.py
"""
import csv
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
EDITION = os.path.join(DATA, 'Vettore', 'OrderOrgan', 'Kouji2303')

# Bits of the check mode that the tables use, for the assistant texts.
MODE_DATE = 0x4
MODE_EXACT = 0x20

TYPE_LABELS = {
    1: '半角英数字', 2: '半角英数大文字', 3: '半角数字', 4: '全角文字、半角英数字',
    5: '全角文字、半角英数大文字', 6: '全角文字', 7: '半角数字と-', 8: '半角英大文字',
    9: '半角英数大文字', 10: '半角数字', 11: '全角文字', 12: '全角文字、半角英数字',
    13: '全角文字、半角英数字',
}
NEED_LABELS = {1: '必須', 2: '条件付き必須', 3: '任意'}


class Element:
    def __init__(self, row):
        self.path = row['path']
        self.name = self.path.rsplit('/', 1)[-1]
        self.occurs = row['occurs']
        self.group = row['need'] == '-'
        self.need = 0 if self.group else int(row['need'])
        self.type = 0 if self.group else int(row['type'])
        self.length = int(row['length'] or 0)
        self.multibyte = row['mb'] == 'T'
        self.mode = int(row['mode'] or '0', 16)
        self.fixed = [v for v in row['fixed'].split('|') if v]
        self.disp = row['disp']
        self.outline = row['outline']
        self.example = row['example']
        self.attrs = []
        self.children = []


def read_table(name):
    """The elements of one table as a tree; returns the root element."""
    with open(os.path.join(HERE, 'edition', name + '.tsv'), encoding='utf-8') as f:
        lines = [l for l in f.read().split('\n') if l and not l.startswith('#')]
    header = lines[0].split('\t')
    by_path = {}
    root = None
    last = None
    for line in lines[1:]:
        cells = line.split('\t')
        if cells[0].startswith('attr:'):
            last.attrs.append((cells[0][5:], cells[1]))
            continue
        element = Element(dict(zip(header, cells + [''] * (len(header) - len(cells)))))
        parent = element.path.rpartition('/')[0]
        if parent:
            by_path[parent].children.append(element)
        else:
            root = element
        by_path[element.path] = element
        last = element
    return root, by_path


def walk(element):
    yield element
    for child in element.children:
        yield from walk(child)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)


def dtd_text(root, title):
    out = ['<!-- %s -->' % title]
    declared = {}
    for e in walk(root):
        # An element name is declared once; a second use must have the same content.
        model = ','.join(c.name + ('' if c.occurs == '1' else c.occurs) for c in e.children)
        if e.name in declared:
            if declared[e.name] != model:
                raise SystemExit('%s: %s is used with two contents' % (title, e.name))
            continue
        declared[e.name] = model
        if e.children:
            model = ','.join(c.name + ('' if c.occurs == '1' else c.occurs) for c in e.children)
            out.append('<!ELEMENT %s (%s)>' % (e.name, model))
        else:
            out.append('<!ELEMENT %s (#PCDATA)>' % e.name)
        for name, decl in e.attrs:
            out.append('<!ATTLIST %s %s %s>' % (e.name, name, decl))
    return '\n'.join(out) + '\n'


def structure_text(root, exclude=()):
    """An information structure file: the template's root inside a wrapper element, so
    the reader takes the root whatever its number of children."""
    out = ['<?xml version="1.0" encoding="Shift_JIS"?>', '<構造>']

    def emit(e, depth):
        pad = '\t' * depth
        if e.children:
            attrs = ' NodeName="%s"' % e.name
            if e.occurs in '+*':
                attrs += ' AllowDuplication="True"'
            out.append('%s<%s%s>' % (pad, e.name, attrs))
            for c in e.children:
                if c.name not in exclude:
                    emit(c, depth + 1)
            out.append('%s</%s>' % (pad, e.name))
        else:
            attrs = ' AddIndexInfo="DispName=%s"' % e.disp if e.disp else ''
            out.append('%s<%s%s/>' % (pad, e.name, attrs))

    emit(root, 1)
    out.append('</構造>')
    return '\n'.join(out) + '\n'


def csv_text(header, rows):
    buffer = io.StringIO()
    writer = csv.writer(buffer, lineterminator='\n')
    writer.writerow(header)
    writer.writerows(rows)
    return buffer.getvalue()


def rule_text(e):
    if e.mode & MODE_DATE:
        return 'CCYY-MM-DD の形式(半角10文字)'
    if e.mode & MODE_EXACT:
        return '%s%d文字ちょうど' % (TYPE_LABELS[e.type], e.length)
    return '%s%d文字以内' % (TYPE_LABELS[e.type], e.length)


class Side:
    """One element-property database (construction or drawing side)."""

    def __init__(self):
        self.common, self.check, self.assist, self.input = [], [], [], []
        self.keys = set()

    def add(self, doc_type, e):
        key = (doc_type, e.name, e.disp)
        if key in self.keys:
            return
        self.keys.add(key)
        ident = len(self.common) + 1
        self.common.append([ident, doc_type, e.name, e.disp, e.path.rpartition('/')[0].rsplit('/', 1)[-1],
                            e.type, e.need, e.length, 'T' if e.multibyte else 'F'])
        self.check.append([ident, 0, e.mode, '\n'.join(e.fixed)])
        note = ''
        if e.fixed:
            note = ''.join('「%s」' % v for v in e.fixed) + 'の何れかを記入する。'
        self.assist.append([ident, e.outline, NEED_LABELS[e.need], e.example, note, rule_text(e), ''])
        self.input.append([ident, e.disp or e.name, 'F', e.type])

    def write(self, folder):
        write(os.path.join(folder, 'Common.csv'), csv_text(
            ['ID', 'DocType', 'Name', 'DisplayName', 'GroupName', 'DataType', 'Need', 'Length',
             'MultiByte'], self.common))
        write(os.path.join(folder, 'Check.csv'), csv_text(
            ['CommonID', 'CheckLength', 'CheckMode', 'FixedItems'], self.check))
        write(os.path.join(folder, 'Assist.csv'), csv_text(
            ['CommonID', 'Outline', 'Necessary', 'Example', 'Note', 'Rule', 'Advice'], self.assist))
        write(os.path.join(folder, 'Input.csv'), csv_text(
            ['CommonID', 'FieldName', 'MultiLine', 'InpDataType'], self.input))
        for name, text in SCHEMAS.items():
            write(os.path.join(folder, name + '.schema'), text)


SCHEMAS = {
    'Common': '''# Elements of the management information: one record per element of a folder kind.
# GroupName is the group the element stands in, the third key of ByGroup.
field ID integer
field DocType integer
field Name string 64
field DisplayName string 64
field GroupName string 64
field DataType integer
field Need integer
field Length integer
field MultiByte boolean
primary ID
index Idx DocType;Name;DisplayName
index ByGroup DocType;Name;GroupName
''',
    'Check': '''# How an element is checked: its check length and mode, and the values it may take
# (one a line).
field CommonID integer
field CheckLength integer
field CheckMode integer
field FixedItems memo
index Idx CommonID primary
''',
    'Assist': '''# Help texts of an element.
field CommonID integer
field Outline memo
field Necessary memo
field Example memo
field Note memo
field Rule memo
field Advice memo
index Idx CommonID primary
''',
    'Input': '''# Input settings of the element help.
field CommonID integer
field FieldName string 64
field MultiLine boolean
field InpDataType integer
primary CommonID
''',
}

REFORGAN_SCHEMA = '''# Properties in which kinds of ordering organisation deviate from the edition. ExceptStd
# holds a bit per organisation kind that keeps the edition's value (kind k: bit k-1).
# The national edition has no deviations: the table is empty.
field DocType integer
field Name string 64
field PropertyName string 32
field ExceptStd integer
field Contents memo
index Idx DocType;Name;PropertyName
'''

# The index files: table, DTD file, folder kind and the title of the DTD.
TABLES = [
    ('INDEX_C', 'INDE_C05.DTD', 1, '工事管理ファイル INDEX_C.XML'),
    ('MEET', 'MEET05.DTD', 4, '打合せ簿管理ファイル MEET.XML'),
    ('PLAN', 'PLAN05.DTD', 5, '施工計画書管理ファイル PLAN.XML'),
    ('OTHRS', 'OTHRS05.DTD', 7, 'その他管理ファイル OTHRS.XML'),
    ('PHOTO', 'PHOTO05.DTD', 9, '写真管理ファイル PHOTO.XML'),
    ('DRAWINGF', 'DRAW04.DTD', 6, '図面管理ファイル DRAWINGF.XML'),
]

# Information structure files: file name, table, template root and excluded names.
STRUCTURES = [
    ('Index.xml', 'INDEX_C', 'constdata', ()),
    ('Meet.xml', 'MEET', 'meetdata/打合せ簿情報', ('オリジナルファイル情報',)),
    ('MeetFile.xml', 'MEET', 'meetdata/打合せ簿情報/オリジナルファイル情報', ()),
    ('Plan.xml', 'PLAN', 'plandata/施工計画書情報', ('オリジナルファイル情報',)),
    ('PlanFile.xml', 'PLAN', 'plandata/施工計画書情報/オリジナルファイル情報', ()),
    ('Othrs.xml', 'OTHRS', 'othrsdata/サブフォルダ情報/その他情報', ('オリジナルファイル情報',)),
    ('OthrsFile.xml', 'OTHRS', 'othrsdata/サブフォルダ情報/その他情報/オリジナルファイル情報', ()),
    ('Photo.xml', 'PHOTO', 'photodata/写真情報', ()),
    ('PhotoFolder.xml', 'PHOTO', 'photodata/基礎情報', ()),
    ('Drawing.xml', 'DRAWINGF', 'drawingdata/図面情報', ()),
    ('DrawingFolder.xml', 'DRAWINGF', 'drawingdata/共通情報', ()),
]


def main():
    const, draw = Side(), Side()
    trees = {}
    for table, dtd, kind, title in TABLES:
        root, by_path = read_table(table)
        trees[table] = by_path
        write(os.path.join(EDITION, 'DTD', dtd), dtd_text(root, title))
        side = draw if kind in (2, 6) else const
        doc_type = 2 if kind in (2, 6) else kind
        for e in walk(root):
            if not e.group:
                side.add(doc_type, e)
    for file_name, table, root_path, exclude in STRUCTURES:
        write(os.path.join(EDITION, 'Info', file_name),
              structure_text(trees[table][root_path], exclude))
    # The construction side lies in the edition's own folder, beside its "Common.dat"
    # that the program looks up; the drawing side in Draw/.
    const.write(EDITION)
    draw.write(os.path.join(EDITION, 'Draw'))
    write(os.path.join(EDITION, 'RefOrgan', 'RefOrgan.schema'), REFORGAN_SCHEMA)
    return 0


if __name__ == '__main__':
    sys.exit(main())
