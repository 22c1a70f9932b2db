#!/usr/bin/env python3
"""Makes the sample deliverables below samples/ from the text sources beside this file.

    python3 samples/src/make_samples.py [drawings]

"drawings" makes only the completion drawings, their index and the faults on them
(needs build/bin/make-sample-drawings, or the program named by MAKE_SAMPLE_DRAWINGS).

Tools (Debian 12 packages; needed only to make the samples, never by the tests):
iconv (libc-bin), xmllint (libxml2-utils), ImageMagick 6 (imagemagick), exiftool
(libimage-exiftool-perl), LibreOffice (libreoffice-writer-nogui), the IPA fonts
(fonts-ipafont-gothic) and the photographs of mate-backgrounds.

It writes:
- deliverable/: one medium of the current national civil edition (index, completion
  drawings, meetings, plans, other documents, photos with a reference drawing and one
  duplicate photo);
- deliverable-2media/DISK1, DISK2: the same split over two media;
- faults/NAME/: mutations of deliverable/, each as the files that differ ("changes/",
  laid over a copy of deliverable/), the files it removes ("REMOVE", one path a line)
  and the findings it must give ("EXPECTED.csv").
Index files are written as UTF-8 from the tables in xml/ and photos.tsv, converted to
Shift_JIS with iconv and validated with xmllint --valid against their DTDs.
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

SRC = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.dirname(SRC)
REPO = os.path.dirname(SAMPLES)
DTDS = os.path.join(REPO, 'data', 'Vettore', 'OrderOrgan', 'Kouji2303', 'DTD')
BACKGROUNDS = '/usr/share/backgrounds/mate'
FONT = '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf'
CONVERT = shutil.which('convert-im6.q16') or 'convert'
SOFTWARE = 'VT-SAMPLE 1.0'
PROJECT = '架空川右岸護岸改修工事'
CONTRACTOR = '架空建設株式会社'

# Management files: table or builder, folder, file name, root element, DTD.
INDEX_FILES = [
    ('INDEX_C', '', 'INDEX_C.XML', 'constdata', 'INDE_C05.DTD'),
    ('DRAWINGF', 'DRAWINGF', 'DRAWINGF.XML', 'drawingdata', 'DRAW04.DTD'),
    ('MEET', 'MEET', 'MEET.XML', 'meetdata', 'MEET05.DTD'),
    ('PLAN', 'PLAN', 'PLAN.XML', 'plandata', 'PLAN05.DTD'),
    ('OTHRS', 'OTHRS', 'OTHRS.XML', 'othrsdata', 'OTHRS05.DTD'),
]


def run(*args, cwd=None):
    subprocess.run(args, check=True, cwd=cwd, stdout=subprocess.DEVNULL)


def read_tsv(path):
    with open(path, encoding='utf-8') as f:
        lines = [l for l in f.read().split('\n') if l and not l.startswith('#')]
    return list(csv.DictReader(lines, delimiter='\t'))


def read_outline(name):
    """The (path, value) lines of an index table; a line without a value names a group."""
    out = []
    with open(os.path.join(SRC, 'xml', name + '.tsv'), encoding='utf-8') as f:
        for line in f.read().split('\n'):
            if not line or line.startswith('#'):
                continue
            path, _, value = line.partition('\t')
            out.append((path, value if '\t' in line else None))
    return out


class Node:
    def __init__(self, name):
        self.name, self.text, self.children = name, None, []


def build_tree(root_name, outline):
    """Elements in table order: a group line opens a new element of that group; a leaf
    line adds an element below the open element of its parent path."""
    root = Node(root_name)
    open_nodes = {root_name: root}
    for path, value in outline:
        parent_path, _, name = path.rpartition('/')
        parent = ensure(open_nodes, parent_path)
        node = Node(name)
        parent.children.append(node)
        if value is None:
            open_nodes[path] = node
            for key in [k for k in open_nodes if k.startswith(path + '/')]:
                del open_nodes[key]
        else:
            node.text = value
    return root


def ensure(open_nodes, path):
    if path in open_nodes:
        return open_nodes[path]
    parent_path, _, name = path.rpartition('/')
    parent = ensure(open_nodes, parent_path)
    node = Node(name)
    parent.children.append(node)
    open_nodes[path] = node
    return node


def xml_text(root, dtd):
    out = ['<?xml version="1.0" encoding="Shift_JIS"?>',
           '<!DOCTYPE %s SYSTEM "%s">' % (root.name, dtd)]

    def emit(node, depth):
        pad = '\t' * depth
        if node.text is not None:
            out.append('%s<%s>%s</%s>' % (pad, node.name, escape(node.text), node.name))
        else:
            out.append('%s<%s>' % (pad, node.name))
            for child in node.children:
                emit(child, depth + 1)
            out.append('%s</%s>' % (pad, node.name))

    emit(root, 0)
    return '\r\n'.join(out) + '\r\n'


def write_xml(folder, file_name, text, dtd):
    """Writes the index file in Shift_JIS with its DTD beside it and validates it."""
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(os.path.join(DTDS, dtd), os.path.join(folder, dtd))
    with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.xml', delete=False) as f:
        f.write(text)
        utf8 = f.name
    target = os.path.join(folder, file_name)
    with open(target, 'wb') as out:
        subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'CP932', utf8], check=True, stdout=out)
    os.unlink(utf8)
    run('xmllint', '--valid', '--noout', file_name, cwd=folder)


def photo_outline(photos, media_of):
    out = [('photodata/基礎情報/写真フォルダ名', 'PHOTO/PIC'),
           ('photodata/基礎情報/参考図フォルダ名', 'PHOTO/DRA'),
           ('photodata/基礎情報/適用要領基準', '土木202303-01')]
    p = 'photodata/写真情報'
    for photo in photos:
        out.append((p, None))
        out += [(p + '/写真ファイル情報/シリアル番号', photo['serial']),
                (p + '/写真ファイル情報/写真ファイル名', photo['file']),
                (p + '/写真ファイル情報/メディア番号', media_of(photo)),
                (p + '/撮影工種区分/写真-大分類', photo['large']),
                (p + '/撮影工種区分/写真区分', photo['category'])]
        for key, name in (('kousyu', '工種'), ('syubetu', '種別'), ('saibetu', '細別')):
            if photo[key]:
                out.append((p + '/撮影工種区分/' + name, photo[key]))
        out.append((p + '/撮影工種区分/写真タイトル', photo['title']))
        if photo['ref']:
            out += [(p + '/付加情報', None), (p + '/付加情報/参考図ファイル名', photo['ref']),
                    (p + '/付加情報/参考図タイトル', photo['reftitle'])]
        out += [(p + '/撮影情報/撮影箇所', photo['place']),
                (p + '/撮影情報/撮影年月日', photo['date']),
                (p + '/代表写真', photo['dai']), (p + '/提出頻度写真', photo['frq'])]
        if photo['kanri']:
            out.append((p + '/施工管理値', photo['kanri']))
    out.append(('photodata/ソフトメーカ用TAG', SOFTWARE))
    return out


def make_photo(photo, pic):
    """A photograph of the background package at 1280 x 960 with a blackboard."""
    target = os.path.join(pic, photo['file'])
    if photo['source'].startswith('copy:'):
        shutil.copyfile(os.path.join(pic, photo['source'][5:]), target)
        return
    board = '\n'.join(['工事名　' + PROJECT, '工種　　' + photo['kousyu'], '測点　　' + photo['board'],
                       '日付　　' + photo['date'].replace('-', '.'), '受注者　' + CONTRACTOR])
    run(CONVERT, os.path.join(BACKGROUNDS, photo['source']), '-resize', '1280x960^',
        '-gravity', 'center', '-extent', '1280x960', '-strip',
        '-fill', '#1f4d2e', '-stroke', '#d8d8c8', '-strokewidth', '4',
        '-draw', 'rectangle 24,660 560,936',
        '-gravity', 'NorthWest', '-stroke', 'none', '-fill', 'white', '-font', FONT,
        '-pointsize', '28', '-interline-spacing', '10', '-annotate', '+44+676', board,
        '-sampling-factor', '4:2:0', '-quality', '60', target)
    stamp = photo['date'].replace('-', ':') + ' 10:30:00'
    run('exiftool', '-q', '-overwrite_original', '-Make=VT-SAMPLE', '-Model=SAMPLE CAMERA',
        '-DateTimeOriginal=' + stamp, '-CreateDate=' + stamp, '-ModifyDate=' + stamp, target)


def make_reference_drawing(target):
    run(CONVERT, '-size', '1000x700', 'xc:white', '-stroke', '#2060c0', '-strokewidth', '14',
        '-fill', 'none', '-draw', 'path "M 0,420 C 250,380 500,470 1000,400"',
        '-stroke', 'black', '-strokewidth', '3', '-draw', 'line 120,300 900,260',
        '-fill', 'red', '-stroke', 'red', '-draw', 'circle 520,300 532,300',
        '-stroke', 'none', '-fill', 'black', '-font', FONT, '-pointsize', '40',
        '-annotate', '+40+70', '撮影位置図', '-pointsize', '26',
        '-annotate', '+540+290', '撮影位置 No.12', '-annotate', '+60+520', '架空川',
        '-quality', '70', target)


FODT = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="IPAGothic" svg:font-family="IPAGothic"
   xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
 </office:font-face-decls>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph">
   <style:paragraph-properties fo:margin-bottom="0.3cm"/>
   <style:text-properties style:font-name="IPAGothic" style:font-name-asian="IPAGothic"
    fo:font-size="11pt" style:font-size-asian="11pt"/>
  </style:style>
  <style:style style:name="Title" style:family="paragraph" style:parent-style-name="Standard">
   <style:paragraph-properties fo:text-align="center" fo:margin-bottom="0.8cm"/>
   <style:text-properties fo:font-size="20pt" style:font-size-asian="20pt"/>
  </style:style>
 </office:styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Title">%s</text:p>
%s
   <text:p text:style-name="Standard">%s</text:p>
  </office:text>
 </office:body>
</office:document>
'''


def p21_text(text):
    """The P21 form of a text: every run of non-ASCII characters as \\X2\\ + hex + \\X0\\."""
    out, run = [], []
    for ch in text + '\0':
        if ch != '\0' and ord(ch) >= 0x80:
            run.append(ch)
            continue
        if run:
            out.append('\\X2\\' + ''.join('%04X' % ord(c) for c in run) + '\\X0\\')
            run = []
        if ch != '\0':
            out.append(ch)
    return ''.join(out)


DRAWING_TOOL = os.environ.get('MAKE_SAMPLE_DRAWINGS',
                              os.path.join(REPO, 'build', 'bin', 'make-sample-drawings'))
FAULT_DRAWING = '003C0PLZZ.P21'


def write_drawings(folder):
    """The drawings of samples/src/make_drawings.cpp (built as make-sample-drawings),
    written through the project's SXF engine into a scratch folder: the plan in P21 and
    SFC form and the fault drawing."""
    os.makedirs(folder, exist_ok=True)
    run(DRAWING_TOOL, folder)


def make_drawings(root):
    """The completion drawings that DRAWINGF.tsv lists."""
    folder = os.path.join(root, 'DRAWINGF')
    with tempfile.TemporaryDirectory() as work:
        write_drawings(work)
        names = [v for p, v in read_outline('DRAWINGF') if p == 'drawingdata/図面情報/図面ファイル名']
        os.makedirs(folder, exist_ok=True)
        for name in names:
            shutil.copyfile(os.path.join(work, name), os.path.join(folder, name))


def make_documents(root):
    docs = read_tsv(os.path.join(SRC, 'docs.tsv'))
    with tempfile.TemporaryDirectory() as work:
        for doc in docs:
            base = os.path.splitext(os.path.basename(doc['file']))[0]
            body = '\n'.join('   <text:p text:style-name="Standard">%s</text:p>' % escape(p)
                             for p in doc['body'].split('|'))
            with open(os.path.join(work, base + '.fodt'), 'w', encoding='utf-8') as f:
                f.write(FODT % (escape(doc['title']), body, escape(PROJECT)))
        run('soffice', '-env:UserInstallation=file://' + work + '/profile', '--headless',
            '--convert-to', 'pdf', '--outdir', work,
            *[os.path.join(work, os.path.splitext(os.path.basename(d['file']))[0] + '.fodt')
              for d in docs])
        for doc in docs:
            base = os.path.splitext(os.path.basename(doc['file']))[0]
            target = os.path.join(root, doc['file'])
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(work, base + '.pdf'), target)


def write_index_files(root, media_number=1, media_count=1, only=None):
    for table, folder, file_name, root_name, dtd in INDEX_FILES:
        if only is not None and table not in only:
            continue
        outline = read_outline(table)
        if table == 'INDEX_C':
            outline = [(p, str(media_number) if p.endswith('/メディア番号') else
                        str(media_count) if p.endswith('/メディア総枚数') else v) for p, v in outline]
        write_xml(os.path.join(root, folder), file_name, xml_text(build_tree(root_name, outline), dtd), dtd)


def write_photo_xml(folder, photos, media_of):
    tree = build_tree('photodata', photo_outline(photos, media_of))
    write_xml(folder, 'PHOTO.XML', xml_text(tree, 'PHOTO05.DTD'), 'PHOTO05.DTD')


def make_deliverable(root, photos):
    write_index_files(root)
    write_photo_xml(os.path.join(root, 'PHOTO'), photos, lambda p: '1')
    pic = os.path.join(root, 'PHOTO', 'PIC')
    os.makedirs(pic)
    for photo in photos:
        make_photo(photo, pic)
    os.makedirs(os.path.join(root, 'PHOTO', 'DRA'))
    make_reference_drawing(os.path.join(root, 'PHOTO', 'DRA', 'D0000001.JPG'))
    make_drawings(root)
    make_documents(root)


def make_two_media(source, root, photos):
    """Medium 1: index, MEET, PLAN and the photos of medium 1 with the reference drawing;
    medium 2: index, DRAWINGF, OTHRS and the other photos. Both carry the photo index."""
    disks = [os.path.join(root, 'DISK1'), os.path.join(root, 'DISK2')]
    for number, disk in enumerate(disks, 1):
        write_index_files(disk, number, 2, only=['INDEX_C'])
        write_photo_xml(os.path.join(disk, 'PHOTO'), photos, lambda p: p['medium'])
        os.makedirs(os.path.join(disk, 'PHOTO', 'PIC'))
        for photo in photos:
            if photo['medium'] == str(number):
                shutil.copyfile(os.path.join(source, 'PHOTO', 'PIC', photo['file']),
                                os.path.join(disk, 'PHOTO', 'PIC', photo['file']))
    shutil.copytree(os.path.join(source, 'PHOTO', 'DRA'), os.path.join(disks[0], 'PHOTO', 'DRA'))
    for folder, disk in (('MEET', disks[0]), ('PLAN', disks[0]), ('DRAWINGF', disks[1]),
                         ('OTHRS', disks[1])):
        shutil.copytree(os.path.join(source, folder), os.path.join(disk, folder))


def replace_in_outline(table, path, old, new, occurrence=1):
    """The table's outline with the occurrence-th value of path replaced."""
    outline, seen = read_outline(table), 0
    for i, (p, v) in enumerate(outline):
        if p == path:
            seen += 1
            if seen == occurrence:
                assert v == old, (table, path, v)
                outline[i] = (p, new)
                return outline
    raise SystemExit('%s: no %s' % (table, path))


# The findings each fault must give, from the checks' rules and message catalogue.
# check: "data" a finding of the data check (code and level of the catalogue);
# "photo-log" a row of the photo checker's error log that the data check reports
# (code -1, level 1); "zu-verify" a row of the duplicate-photo log of the tamper check.
# folder: the management folder (empty for the construction folder); serial: the
# シリアル番号 of the document concerned (empty for a folder); item, input and
# document_name: ItemName, InputText and DocumentName of the finding's record.
EXPECTED_HEADER = ['check', 'code', 'level', 'folder', 'serial', 'item', 'input', 'document_name',
                   'message']
DUPLICATE_ROW = ['zu-verify', '-1', '2', 'PHOTO', '6', '', '', 'ブロック据付の状況(別角度) (P0000006.JPG)',
                 '同じ写真が使用されています。(P0000002.JPG) 受発注者間で同意されたものであれば問題ありません。']
LONG_TITLE = '護岸' * 64  # 128 characters: one more than the element's 127
# Stands in the written file for the bytes 85 40, a double-byte code that CP932 leaves
# undefined (no tool writes it as text); the finding shows it as U+FFFD in UTF-8.
UNDEFINED_MARK = '@@8540@@'

FAULTS = {
    'missing-required-item': dict(
        about='The required item 工事内容 of the index file is left empty.',
        table=('INDEX_C', 'constdata/工事件名等/工事内容', '護岸ブロック積み延長120m、かごマット設置', ''),
        expected=[['data', '0', '1', '', '', '工事内容', '', '工事内容', '必須記入項目が入力されていません。']]),
    'over-long-value': dict(
        about='The title of meeting record 1 has 128 characters; 127 are allowed.',
        table=('MEET', 'meetdata/打合せ簿情報/打合せ簿名称', '護岸基礎の根入れ深さについて', LONG_TITLE),
        expected=[['data', '11', '1', 'MEET', '1', '打合せ簿名称', LONG_TITLE, '打合せ簿名称',
                   '記入内容が127文字を超えています。']]),
    'full-width-digit': dict(
        about='The serial number of meeting record 2 is the full-width digit ２.',
        table=('MEET', 'meetdata/打合せ簿情報/シリアル番号', '2', '２', 2),
        expected=[['data', '7', '1', 'MEET', '２', 'シリアル番号', '２', 'シリアル番号',
                   'データ表現の異なる文字が入力されています。']]),
    'undefined-character': dict(
        about='The construction name 工事名称 holds the bytes 85 40 after 架空川: a double-byte '
              'code that CP932 leaves undefined, so the text is not the one the form allows.\n\n'
              'Such bytes are no Shift_JIS, so xmllint refuses the file; the program reads them '
              'as delivered, and EXPECTED.csv (UTF-8) shows them as U+FFFD.',
        table=('INDEX_C', 'constdata/工事件名等/工事名称', '架空川右岸護岸改修工事',
               '架空川' + UNDEFINED_MARK + '右岸護岸改修工事'),
        expected=[['data', '7', '1', '', '', '工事名称', '架空川\ufffd右岸護岸改修工事', '工事名称',
                   'データ表現の異なる文字が入力されています。']]),
    'bad-date': dict(
        about='Meeting record 1 was issued on 2025-02-30, a date that does not exist.',
        table=('MEET', 'meetdata/打合せ簿情報/発行日付', '2025-07-14', '2025-02-30'),
        expected=[['data', '9', '1', 'MEET', '1', '発行日付', '2025-02-30', '発行日付',
                   '日付の入力に誤りがあります。例：2003-12-01']]),
    'unknown-code': dict(
        about='The address code 21999 is in no table; the address then matches no code.',
        table=('INDEX_C', 'constdata/工事件名等/住所情報/住所コード', '21201', '21999'),
        expected=[['data', '90', '1', '', '', '住所コード', '21999', '住所コード',
                   '記入されている内容は［電子納品住所コード表］にありません。アシスタントをご確認ください。'],
                  ['data', '121', '1', '', '', '住所', '', '住所',
                   '記入された住所が「住所コード」に該当しません。']]),
    'wrong-drawing-standard': dict(
        about='The completion-drawing index names the applied standard 土木201603-01, an older one.',
        table=('DRAWINGF', 'drawingdata/共通情報/適用要領基準', '土木201703-01', '土木201603-01'),
        expected=[['data', '25', '1', 'DRAWINGF', '', '適用要領基準', '土木201603-01', '',
                   '選択された要領(案)の適用要領基準は「土木201703-01」にしなければなりません。']]),
    'misnamed-drawing': dict(
        about='A third completion drawing, 003C0PLZZ.P21, has a name that breaks the naming rule '
              '(nine characters before the extension and no "-") and a layer C-XYZ that the '
              'drawing standard does not know.\n\n'
              'The layer-name check does not look at the layers of a drawing whose name breaks '
              'the rule: it reports the name instead (the layer row). The unknown layer would be '
              'reported only for a drawing whose work type the standard lists. '
              'expected-findings.csv is what the program writes of its data and layer result '
              'lists when it opens this medium with both checks.',
        expected=[['data', '35', '1', 'DRAWINGF', '', '(ｵﾘｼﾞﾅﾙﾌｧｲﾙ)', FAULT_DRAWING, '',
                   'オリジナルファイル名が命名規則に従っていません。'],
                  ['layer', '16', '', 'DRAWINGF', '', '', '', '護岸詳細図',
                   '図面ファイル名が基準（案）に従っていないため、レイヤ名チェックを行いませんでした。']]),
    'wrong-dtd-name': dict(
        about='The meeting folder carries MEET04.DTD (and its index names it) instead of MEET05.DTD.',
        expected=[['data', '36', '1', 'MEET', '', 'DTDﾌｧｲﾙ名', '', '',
                   'DTDファイル名が MEET05.DTD ではありません。']]),
    'misnamed-photo': dict(
        about='Photo 4 is named IMG00004.JPG, which breaks the photo naming rule.',
        expected=[['photo-log', '-1', '1', 'PHOTO', '4', '写真ﾌｧｲﾙ名', 'IMG00004.JPG',
                   '基礎幅の測定 (IMG00004.JPG)', 'ファイル名が命名規則にしたがっていません。']]),
    'missing-photo': dict(
        about='Photo 5 is named in the photo index but its file is not on the medium.\n\n'
              'Photographs join no binder, so the data check never visits them: the missing '
              'file is reported by the photo checker\'s error log alone (the photo-log row), '
              'and the data check gives no row of its own.',
        expected=[['photo-log', '-1', '1', 'PHOTO', '5', '写真ﾌｧｲﾙ名', 'P0000005.JPG',
                   '安全訓練の状況 (P0000005.JPG)', 'XMLに記述されているオリジナルファイルが見つかりません。']]),
}


# What the program's opening with the data check and the layer-name check writes of its
# result lists for the fault drawing (desktop/inspector/app/samples): each list's name,
# its captions and its rows, CP932 with CR LF.
FAULT_DRAWING_DOCUMENT = '護岸詳細図 (%s)' % FAULT_DRAWING
FAULT_DRAWING_LISTS = [
    ('data', ['確認', 'NO.', '管理フォルダ名', '書類名 ・ ファイル名', '項目名', '入力内容', '状態'],
     [['エラー', '  1', '工事完成図', FAULT_DRAWING_DOCUMENT, '(ｵﾘｼﾞﾅﾙﾌｧｲﾙ)', FAULT_DRAWING,
       'オリジナルファイル名が命名規則に従っていません。']]),
    ('layer', ['確認', 'NO.', '管理フォルダ名', '図面名（ファイル名）', '対象レイヤ', '状態'],
     [['注意', '  1', '工事完成図', FAULT_DRAWING_DOCUMENT, '',
       '図面ファイル名が基準（案）に従っていないため、レイヤ名チェックを行いませんでした。']]),
]


def write_result_lists(path, lists):
    lines = []
    for name, captions, rows in lists:
        lines += [name, ','.join(captions)] + [','.join(row) for row in rows]
    with open(path, 'wb') as f:
        f.write(''.join(line + '\r\n' for line in lines).encode('cp932'))


def write_expected(path, rows):
    with open(path, 'w', encoding='utf-8', newline='') as f:
        writer = csv.writer(f, lineterminator='\n')
        writer.writerow(EXPECTED_HEADER)
        writer.writerows(rows)


def make_faults(source, root, photos, only=None):
    os.makedirs(root, exist_ok=True)
    for name, fault in FAULTS.items():
        if only is not None and name not in only:
            continue
        folder = os.path.join(root, name)
        shutil.rmtree(folder, ignore_errors=True)
        changes = os.path.join(folder, 'changes')
        removed = []
        if 'table' in fault:
            table, path, old, new, *occurrence = fault['table']
            spec = next(f for f in INDEX_FILES if f[0] == table)
            outline = replace_in_outline(table, path, old, new, *occurrence)
            write_xml(os.path.join(changes, spec[1]), spec[2],
                      xml_text(build_tree(spec[3], outline), spec[4]), spec[4])
            if UNDEFINED_MARK in new:
                written = os.path.join(changes, spec[1], spec[2])
                with open(written, 'rb') as f:
                    data = f.read()
                with open(written, 'wb') as f:
                    f.write(data.replace(UNDEFINED_MARK.encode('ascii'), b'\x85\x40'))
        elif name == 'wrong-dtd-name':
            meet = os.path.join(changes, 'MEET')
            os.makedirs(meet)
            text = xml_text(build_tree('meetdata', read_outline('MEET')), 'MEET04.DTD')
            shutil.copyfile(os.path.join(DTDS, 'MEET05.DTD'), os.path.join(meet, 'MEET04.DTD'))
            write_xml_with_own_dtd(meet, text)
            removed.append('MEET/MEET05.DTD')
        elif name == 'misnamed-photo':
            renamed = [dict(p, file='IMG00004.JPG') if p['file'] == 'P0000004.JPG' else p
                       for p in photos]
            write_photo_xml(os.path.join(changes, 'PHOTO'), renamed, lambda p: '1')
            os.makedirs(os.path.join(changes, 'PHOTO', 'PIC'))
            shutil.copyfile(os.path.join(source, 'PHOTO', 'PIC', 'P0000004.JPG'),
                            os.path.join(changes, 'PHOTO', 'PIC', 'IMG00004.JPG'))
            removed.append('PHOTO/PIC/P0000004.JPG')
        elif name == 'misnamed-drawing':
            outline = read_outline('DRAWINGF')
            at = max(i for i, (p, _) in enumerate(outline) if p.startswith('drawingdata/図面情報'))
            outline[at + 1:at + 1] = [('drawingdata/図面情報', None),
                                      ('drawingdata/図面情報/図面名', '護岸詳細図'),
                                      ('drawingdata/図面情報/図面ファイル名', FAULT_DRAWING),
                                      ('drawingdata/図面情報/図面番号', '3'),
                                      ('drawingdata/図面情報/図面種類', '詳細図'),
                                      ('drawingdata/図面情報/尺度', '1:50')]
            write_xml(os.path.join(changes, 'DRAWINGF'), 'DRAWINGF.XML',
                      xml_text(build_tree('drawingdata', outline), 'DRAW04.DTD'), 'DRAW04.DTD')
            with tempfile.TemporaryDirectory() as work:
                write_drawings(work)
                shutil.copyfile(os.path.join(work, FAULT_DRAWING),
                                os.path.join(changes, 'DRAWINGF', FAULT_DRAWING))
            write_result_lists(os.path.join(folder, 'expected-findings.csv'), FAULT_DRAWING_LISTS)
        elif name == 'missing-photo':
            os.makedirs(changes)
            removed.append('PHOTO/PIC/P0000005.JPG')
        with open(os.path.join(folder, 'README.md'), 'w', encoding='utf-8') as f:
            f.write('# %s\n\n%s\n\nThe medium is a copy of deliverable/ with the files of changes/ laid '
                    'over it%s. EXPECTED.csv lists the findings it must give besides those of '
                    'deliverable/ (the duplicate-photo row of the tamper check).\n'
                    % (name, fault['about'], ' and the files of REMOVE deleted' if removed else ''))
        if removed:
            with open(os.path.join(folder, 'REMOVE'), 'w', encoding='utf-8') as f:
                f.write(''.join(r + '\n' for r in removed))
        write_expected(os.path.join(folder, 'EXPECTED.csv'), fault['expected'])


def write_xml_with_own_dtd(folder, text):
    with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.xml', delete=False) as f:
        f.write(text)
        utf8 = f.name
    with open(os.path.join(folder, 'MEET.XML'), 'wb') as out:
        subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'CP932', utf8], check=True, stdout=out)
    os.unlink(utf8)
    run('xmllint', '--valid', '--noout', 'MEET.XML', cwd=folder)


# The faults whose changes are completion drawings or their index.
DRAWING_FAULTS = ['wrong-drawing-standard', 'misnamed-drawing']


def remake_drawings(photos):
    """Only the completion drawings, their index and the faults on them, over the samples
    as they stand (the photos and documents need tools the drawings do not)."""
    deliverable = os.path.join(SAMPLES, 'deliverable')
    shutil.rmtree(os.path.join(deliverable, 'DRAWINGF'))
    write_index_files(deliverable, only=['DRAWINGF'])
    make_drawings(deliverable)
    disk = os.path.join(SAMPLES, 'deliverable-2media', 'DISK2', 'DRAWINGF')
    shutil.rmtree(disk)
    shutil.copytree(os.path.join(deliverable, 'DRAWINGF'), disk)
    make_faults(deliverable, os.path.join(SAMPLES, 'faults'), photos, only=DRAWING_FAULTS)


def main():
    photos = read_tsv(os.path.join(SRC, 'photos.tsv'))
    if sys.argv[1:] == ['drawings']:
        remake_drawings(photos)
        return 0
    for name in ('deliverable', 'deliverable-2media', 'faults'):
        shutil.rmtree(os.path.join(SAMPLES, name), ignore_errors=True)
    deliverable = os.path.join(SAMPLES, 'deliverable')
    make_deliverable(deliverable, photos)
    write_expected(os.path.join(SAMPLES, 'EXPECTED.csv'), [DUPLICATE_ROW])
    make_two_media(deliverable, os.path.join(SAMPLES, 'deliverable-2media'), photos)
    make_faults(deliverable, os.path.join(SAMPLES, 'faults'), photos)
    return 0


if __name__ == '__main__':
    sys.exit(main())
