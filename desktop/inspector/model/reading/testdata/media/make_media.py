#!/usr/bin/env python3
"""Writes the two-media deliverable of the reader tests into this folder: DISK1/ and DISK2/.

    python3 desktop/inspector/model/reading/testdata/media/make_media.py

Tools (Debian 12 packages; needed only to make the fixture, never by the tests): iconv
(libc-bin), xmllint (libxml2-utils), ghostscript, ImageMagick 6 (imagemagick), exiftool
(libimage-exiftool-perl), xorriso. The drawings are the SXF fixtures of the parser tests
(../sxf): its P21 header and text escapes.

The media carry upper-case names as a CD does. DISK1 is a plain folder tree; DISK2 is
made into an ISO 9660 image with xorriso and extracted from it with `xorriso -osirrox`,
so its names and modes are those a CD leaves. Index files are written as UTF-8, turned
into CP932 by iconv under a Shift_JIS declaration and validated by `xmllint --valid`
against the DTDs of the current national edition.

The deliverable: medium 1 of 2 holds the index, the meetings (3), the photos 1 and 2
with a reference drawing, the other documents with a folder of their own inside ORG001,
and ICON; medium 2 holds the index again (its number 2), the meetings' index again with
the file of meeting 2, photo 3 with a second reference drawing and the final drawings
with their index, which meeting 1 names.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, *[os.pardir] * 6))
DTDS = os.path.join(REPO, 'data', 'Vettore', 'OrderOrgan', 'Kouji2303', 'DTD')
SXF = os.path.join(HERE, os.pardir, 'sxf')
CONVERT = shutil.which('convert-im6.q16') or 'convert'
sys.path.insert(0, SXF)
from make_fixtures import ap202_lines, p21_text  # noqa: E402  the drawings' generator
STANDARD = '土木202303-01'
SOFTWARE = 'VT-TEST 1.0'


def run(*args, cwd=None):
    subprocess.run(args, check=True, cwd=cwd, stdout=subprocess.DEVNULL)


def element(name, body, attributes=''):
    if isinstance(body, list):
        return '<%s%s>\n%s</%s>\n' % (name, attributes, ''.join(body), name)
    return '<%s%s>%s</%s>\n' % (name, attributes, body, name)


def write_index(folder, name, root, dtd, body):
    """The index file in CP932 under a Shift_JIS declaration, its DTD beside it."""
    os.makedirs(folder, exist_ok=True)
    text = ('<?xml version="1.0" encoding="Shift_JIS"?>\n<!DOCTYPE %s SYSTEM "%s">\n' % (root, dtd) +
            element(root, body))
    with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.xml', delete=False) as f:
        f.write(text.replace('\n', '\r\n'))
        source = f.name
    target = os.path.join(folder, name)
    with open(target, 'wb') as out:
        subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'CP932', source], check=True, stdout=out)
    os.unlink(source)
    shutil.copy(os.path.join(DTDS, dtd), os.path.join(folder, dtd))
    run('xmllint', '--valid', '--noout', target)


def pdf(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    run('gs', '-q', '-dNOPAUSE', '-dBATCH', '-sDEVICE=pdfwrite', '-o', path, '-c',
        '/Helvetica findfont 24 scalefont setfont 72 720 moveto (%s) show showpage' % text)


def jpeg(path, colour, taken):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    run(CONVERT, '-size', '64x48', 'xc:' + colour, path)
    run('exiftool', '-q', '-overwrite_original', '-DateTimeOriginal=' + taken,
        '-Model=VT-CAMERA', path)


def index_c(number):
    return [
        element('基礎情報', [
            element('メディア番号', str(number)),
            element('メディア総枚数', '2'),
            element('適用要領基準', STANDARD),
            element('工事完成図フォルダ名', 'DRAWINGF'),
            element('打合せ簿フォルダ名', 'MEET'),
            element('打合せ簿オリジナルファイルフォルダ名', 'MEET/ORG'),
            element('写真フォルダ名', 'PHOTO'),
            element('その他フォルダ名', 'OTHRS'),
            element('その他オリジナルファイルフォルダ情報', [
                element('その他オリジナルファイルフォルダ名', 'OTHRS/ORG001'),
                element('その他オリジナルファイルフォルダ日本語名', '品質記録'),
            ]),
        ]),
        element('工事件名等', [
            element('発注年度', '2025'),
            element('工事番号', 'R07-TS-0002'),
            element('工事名称', '試験川二枚組護岸工事'),
            element('工事分野', '河川'),
            element('工事業種', '一般土木工事'),
            element('工種-工法型式情報', [element('工種', '護岸工'), element('工法型式', 'ブロック積み')]),
            element('住所情報', [element('住所コード', '13101'), element('住所', '東京都千代田区')]),
            element('工期開始日', '2025-04-01'),
            element('工期終了日', '2026-03-31'),
            element('工事内容', '護岸の改修'),
        ]),
        element('場所情報', [
            element('測地系', '01'),
            element('水系-路線情報', [element('対象水系路線名', '試験川')]),
            element('境界座標情報', [
                element('西側境界座標経度', '1394500'),
                element('東側境界座標経度', '1394600'),
                element('北側境界座標緯度', '0354100'),
                element('南側境界座標緯度', '0354000'),
            ]),
        ]),
        element('施設情報', [element('施設名称', '試験川護岸')]),
        element('発注者情報', [
            element('発注者-大分類', '国土交通省'),
            element('発注者-中分類', '関東地方整備局'),
            element('発注者-小分類', '試験河川事務所'),
            element('発注者コード', '20400000'),
        ]),
        element('受注者情報', [element('受注者名', '試験建設株式会社'), element('受注者コード', '000000')]),
        element('予備', '二枚組の試験用'),
        element('ソフトメーカ用TAG', SOFTWARE),
    ]


def meeting(serial, name, files, related=(), upper='', lower=''):
    attributes = ''
    if upper:
        attributes += ' 上位打合せ簿シリアル番号="%s"' % upper
    if lower:
        attributes += ' 下位打合せ簿シリアル番号="%s"' % lower
    body = [
        element('シリアル番号', serial, attributes),
        element('打合せ簿名称', name),
        element('工事帳票種類', '打合せ簿'),
        element('打合せ簿種類', '協議'),
        element('発行者', '受注者'),
        element('発行日付', '2025-07-1' + serial),
    ]
    for file_name, shown in files:
        body.append(element('オリジナルファイル情報', [
            element('打合せ簿オリジナルファイル名', file_name),
            element('打合せ簿オリジナルファイル日本語名', shown),
            element('オリジナルファイル作成ソフトバージョン情報', 'ghostscript'),
            element('オリジナルファイル内容', shown + 'の本文'),
        ]))
    if related:
        body.append(element('関連資料', [element(kind, value) for kind, value in related]))
    return element('打合せ簿情報', body)


def meet_xml():
    return [
        meeting('1', '護岸の根入れについて', [('M0001_01.PDF', '協議書')],
                related=[('シリアル番号', '1'), ('シリアル番号', '3'), ('図面ファイル名', 'D0PL001Z.P21')],
                lower='2'),
        meeting('2', '根入れの段階確認', [('M0002_01.PDF', '段階確認書')], upper='1'),
        meeting('3', '完成の報告', [('M0003_01.PDF', '報告書')], related=[('シリアル番号', '9')]),
        element('ソフトメーカ用TAG', SOFTWARE),
    ]


def photo(serial, file_name, title):
    return element('写真情報', [
        element('写真ファイル情報', [
            element('シリアル番号', serial),
            element('写真ファイル名', file_name),
            element('メディア番号', '1' if serial != '3' else '2'),
        ]),
        element('撮影工種区分', [element('写真-大分類', '工事'), element('写真区分', '施工状況写真'),
                                 element('工種', '護岸工'), element('写真タイトル', title)]),
        element('撮影情報', [element('撮影箇所', '右岸'), element('撮影年月日', '2025-08-0' + serial)]),
        element('代表写真', '0'),
        element('提出頻度写真', '0'),
    ])


def photo_xml():
    return [
        element('基礎情報', [element('写真フォルダ名', 'PHOTO/PIC'), element('参考図フォルダ名', 'PHOTO/DRA'),
                            element('適用要領基準', STANDARD)]),
        photo('1', 'P0000001.JPG', '着手前'),
        photo('2', 'P0000002.JPG', '施工中'),
        photo('3', 'P0000003.JPG', '完成'),
        element('ソフトメーカ用TAG', SOFTWARE),
    ]


def othrs_xml():
    return [
        element('サブフォルダ情報', [
            element('その他サブフォルダ名', 'ORG001'),
            element('その他サブフォルダ日本語名', '品質記録'),
            element('その他情報', [
                element('シリアル番号', '1'),
                element('資料名', '圧縮強度試験'),
                element('作成者', '試験建設株式会社'),
                element('作成日付', '2025-09-30'),
                element('オリジナルファイル情報', [
                    element('オリジナルファイル名', 'QC001.PDF'),
                    element('オリジナルファイル日本語名', '試験結果'),
                    element('オリジナルファイル作成ソフトバージョン情報', 'ghostscript'),
                    element('オリジナルファイル内容', '圧縮強度'),
                ]),
            ]),
        ]),
        element('ソフトメーカ用TAG', SOFTWARE),
    ]


def drawingf_xml():
    return [
        element('共通情報', [element('適用要領基準', STANDARD), element('対象工種-数値', '101')]),
        element('図面情報', [
            element('図面名', '平面図'),
            element('図面ファイル名', 'D0PL001Z.P21'),
            element('図面番号', '1'),
            element('図面種類', '平面図'),
            element('尺度', '1:500'),
        ]),
        element('図面情報', [
            element('図面名', '構造図'),
            element('図面ファイル名', 'd0pl004z.p21'),
            element('図面番号', '2'),
            element('図面種類', '構造図'),
            element('尺度', '1:100'),
            element('格納サブフォルダ', 'SUB1'),
        ]),
        element('図面情報', [
            element('図面名', '平面図の原図'),
            element('図面ファイル名', 'D0PL001Z.DWG'),
            element('図面番号', '3'),
            element('図面種類', '平面図'),
            element('尺度', '1:500'),
        ]),
        element('ソフトメーカ用TAG', SOFTWARE),
    ]


def drawing(path, layers, attribute_file='', raster=''):
    """A P21 drawing with its layers, attribute file and one raster, in the AP202 form
    that the drawing library reads."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    name = os.path.basename(path)
    extra = []
    if raster:
        extra.append("#900=TEXT_LITERAL('$$ATRU$$%s$$1$$%s',#19);" % (p21_text('画像'), raster))
    if attribute_file:
        extra.append("#910=TEXT_LITERAL('$$ATRF$$$$%s',#29);" % attribute_file)
    lines = ap202_lines(name, layers, extra)
    with open(path, 'wb') as f:
        f.write(('\r\n'.join(lines) + '\r\n').encode('cp932'))


def disk1(root):
    write_index(root, 'INDEX_C.XML', 'constdata', 'INDE_C05.DTD', index_c(1))
    write_index(os.path.join(root, 'MEET'), 'MEET.XML', 'meetdata', 'MEET05.DTD', meet_xml())
    pdf(os.path.join(root, 'MEET', 'ORG', 'M0001_01.PDF'), 'M0001 disk 1')
    pdf(os.path.join(root, 'MEET', 'ORG', 'M0003_01.PDF'), 'M0003 disk 1')
    write_index(os.path.join(root, 'PHOTO'), 'PHOTO.XML', 'photodata', 'PHOTO05.DTD', photo_xml())
    jpeg(os.path.join(root, 'PHOTO', 'PIC', 'P0000001.JPG'), 'skyblue', '2025:08:01 09:00:00')
    jpeg(os.path.join(root, 'PHOTO', 'PIC', 'P0000002.JPG'), 'khaki', '2025:08:02 09:00:00')
    jpeg(os.path.join(root, 'PHOTO', 'DRA', 'D0000001.JPG'), 'white', '2025:08:01 10:00:00')
    write_index(os.path.join(root, 'OTHRS'), 'OTHRS.XML', 'othrsdata', 'OTHRS05.DTD', othrs_xml())
    pdf(os.path.join(root, 'OTHRS', 'ORG001', 'QC001.PDF'), 'QC001')
    pdf(os.path.join(root, 'OTHRS', 'ORG001', 'EXTRA', 'NOTE.PDF'), 'note')
    jpeg(os.path.join(root, 'ICON', 'LOGO.JPG'), 'navy', '2025:04:01 09:00:00')


def disk2(root):
    write_index(root, 'INDEX_C.XML', 'constdata', 'INDE_C05.DTD', index_c(2))
    write_index(os.path.join(root, 'MEET'), 'MEET.XML', 'meetdata', 'MEET05.DTD', meet_xml())
    pdf(os.path.join(root, 'MEET', 'ORG', 'M0002_01.PDF'), 'M0002 disk 2')
    write_index(os.path.join(root, 'PHOTO'), 'PHOTO.XML', 'photodata', 'PHOTO05.DTD', photo_xml())
    jpeg(os.path.join(root, 'PHOTO', 'PIC', 'P0000003.JPG'), 'olive', '2025:08:03 09:00:00')
    jpeg(os.path.join(root, 'PHOTO', 'DRA', 'D0000002.JPG'), 'white', '2025:08:03 10:00:00')
    jpeg(os.path.join(root, 'PHOTO', 'DRA', 'D0000003.JPG'), 'gray', '2025:08:03 11:00:00')
    write_index(os.path.join(root, 'DRAWINGF'), 'DRAWINGF.XML', 'drawingdata', 'DRAW04.DTD', drawingf_xml())
    drawing(os.path.join(root, 'DRAWINGF', 'D0PL001Z.P21'), ['C-BMK', 'C-STR-平面', 'C-DIM'],
            attribute_file='D0PL001Z.SAF', raster='IMG01.TIF')
    with open(os.path.join(root, 'DRAWINGF', 'D0PL001Z.SAF'), 'wb') as f:
        f.write('<?xml version="1.0" encoding="Shift_JIS"?>\r\n<SxfAttributeXML/>\r\n'.encode('cp932'))
    run(CONVERT, '-size', '64x48', 'xc:white', '-compress', 'none',
        os.path.join(root, 'DRAWINGF', 'IMG01.TIF'))
    drawing(os.path.join(root, 'DRAWINGF', 'SUB1', 'D0PL004Z.P21'), ['S-STR', '構造-寸法'])
    # The original drawing files of the editions that keep them: one for the drawing
    # of the second element (named in lower case there), a listing the folder's reader
    # ignores, and one that belongs to no drawing.
    with open(os.path.join(root, 'DRAWINGF', 'D0PL001Z.DWG'), 'wb') as f:
        f.write(b'AC1015 original of D0PL001Z')
    os.makedirs(os.path.join(root, 'DRAWINGF', 'ORG'))
    with open(os.path.join(root, 'DRAWINGF', 'ORG', 'D0PL004Z.DWG'), 'wb') as f:
        f.write(b'AC1015 original of D0PL004Z')
    with open(os.path.join(root, 'DRAWINGF', 'ORG', 'README.XML'), 'wb') as f:
        f.write(b'<?xml version="1.0"?><readme/>')
    pdf(os.path.join(root, 'DRAWINGF', 'ORG', 'NOTE01.PDF'), 'note 01')


def editions():
    """The current national edition with original drawing files, in modes 1 and 2, for
    the test programs' editions folder."""
    source = os.path.join(REPO, 'data', 'Vettore', 'OrderOrgan', 'Kouji2303', 'BookData.xml')
    with open(source, encoding='utf-8') as f:
        text = f.read()
    for mode in (1, 2):
        folder = os.path.join(HERE, os.pardir, 'editions', 'Kouji2303Org%d' % mode)
        os.makedirs(folder, exist_ok=True)
        edited = text.replace('\t<DeliveryType>', '\t<DrawORGMode>%d</DrawORGMode>\n\t<DrawORGDir>ORG</DrawORGDir>\n'
                              '\t<DeliveryType>' % mode, 1)
        with open(os.path.join(folder, 'BookData.xml'), 'wb') as out:
            out.write(edited.encode('cp932'))


def main():
    for name in ('DISK1', 'DISK2'):
        target = os.path.join(HERE, name)
        if os.path.exists(target):
            for folder, _, _ in os.walk(target):
                os.chmod(folder, 0o755)
            shutil.rmtree(target)
    editions()
    disk1(os.path.join(HERE, 'DISK1'))
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, 'tree')
        disk2(tree)
        image = os.path.join(work, 'DISK2.ISO')
        # Plain ISO 9660 (no Rock Ridge, no Joliet): upper-case names as a CD carries them.
        run('xorriso', '-report_about', 'SORRY', '-as', 'mkisofs', '-quiet', '-V', 'DISK2', '-o', image, tree)
        run('xorriso', '-report_about', 'SORRY', '-osirrox', 'on', '-indev', image, '-extract', '/', os.path.join(HERE, 'DISK2'))
    for folder, folders, files in os.walk(os.path.join(HERE, 'DISK2')):
        os.chmod(folder, 0o755)
        for name in files:
            os.chmod(os.path.join(folder, name), 0o644)


if __name__ == '__main__':
    main()
