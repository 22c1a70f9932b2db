#!/usr/bin/env python3
"""Writes the drawing-standard data of both programs from the tables in data/cad-standard/.

    python3 data/tools/make_cad_standard.py

Outputs (UTF-8 tree settings sources; the build encodes every "<name>.tin.txt" into the
record file "<name>.tin"):
- CDS2/Draw/<standard>/Info.tin.txt and its layer files: the inspection program's
  standards (the work-type groups with their drawing kinds and layer files; the layer
  names without the responsibility letter);
- Vettore/CDSLink.tin.txt: section "Exchange", one entry per edition that names a standard;
- CDS/Draw/STDLink2.tin.txt, CDS/Draw/<standard>/Info.tin.txt and its layer files: the
  converter kernel's standards (order, sheets with their borders, text heights, line
  widths and their groups, line types, the drawing-kind tree and format-300 layer files);
- CDSVersion.ini: the format version of the converter's layer files;
- CAD/Master/NoUseString.txt: the characters the converter's drawing-standard check
  forbids in texts (CAD/ stands for the converter kernel's own folder).

Only what the tables hold is written: a value the facts do not give is left out, so the
programs take their "no data" defaults (data/SOURCES.md lists what is partial).
Run it again after changing a table and commit its output.
"""
import csv
import os

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = os.path.join(DATA, 'cad-standard')
COMMON_GROUP = '全工種共通'
LAYER_FORMAT = 300000
WIDTHS_HEAD = 'line-width'


def read(name):
    with open(os.path.join(TABLES, name), encoding='utf-8') as f:
        lines = [l for l in f.read().split('\n') if l and not l.startswith('#')]
    return list(csv.DictReader(lines, delimiter='\t'))


def tree(sections, depth=0):
    """Lines of nested sections: (name, value) pairs, a value a text (a key) or a list (a
    section). A section at depth d is written d blanks in, its keys d blanks in."""
    lines = []
    for name, value in sections:
        if isinstance(value, list):
            lines.append(' ' * depth + '[' + name + ']')
            lines += tree(value, depth + 1)
        else:
            lines.append(' ' * max(depth - 1, 0) + name + '=' + str(value))
    return lines


def write(relative, lines):
    path = os.path.join(DATA, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')


def thousandths(mm):
    return str(round(float(mm) * 1000))


def layer_file_name(file):
    return file + '.tin'


def inspector_info(standard, kinds):
    drawings = [('D%d' % i, [('Name', k['name']), ('ID', k['code']),
                             ('FileName', layer_file_name(k['layer_file']))])
                for i, k in enumerate(kinds)]
    # One group of every work type: the standard's work-type list is not at hand, so
    # its number stays empty and no drawing's work type finds it.
    groups = [('C0', [('Name', COMMON_GROUP),
                      ('K0', [('Name', COMMON_GROUP), ('Number', '')] + drawings)])] if kinds else []
    return tree([('Information', [('Date', standard['edition']), ('Name', standard['name']),
                                  ('Edition', standard['history']), ('ID', standard['folder']),
                                  ('Delimit', '-'), ('STDLink', '')]),
                 ('NoHyo', groups)])


def inspector_layers(rows):
    return tree([('Layer', [('L%d' % i, [('LayerName', r['layer']), ('LayerComment', r['comment']),
                                         ('UserCount', 0), ('StartIndex', 0), ('Attr', 0)])
                            for i, r in enumerate(rows)])])


def values_of(values, folder, kind):
    for row in values:
        if row['folder'] == folder and row['kind'] == kind:
            return row['values'].split()
    return []


def converter_info(standard, kinds, sheets, values):
    folder = standard['folder']
    widths = values_of(values, folder, WIDTHS_HEAD)
    sections = [('Information', [('Date', ''), ('Name', standard['name']),
                                 ('Edition', standard['history']), ('ID', folder),
                                 ('Delimit', '-'), ('UseResponsibility', 'True'),
                                 ('FileNameFormat', 'Nilim_H2903')])]
    sizes, groups = [], []
    for i, sheet in enumerate(s for s in sheets if s['folder'] == folder):
        keys = [('Index', i), ('Memo', sheet['sheet'])]
        if sheet['margin']:
            keys += [('DefMargin', sheet['margin']), ('DefBindMargin', sheet['bind']),
                     ('MinMargin', sheet['margin']), ('MinBindMargin', sheet['bind'])]
        if sheet['border'] and sheet['border'] in widths:
            keys.append(('InFrameWid', widths.index(sheet['border']) + 1))
        if sheet['margin']:
            # The title block touches the border at the lower right.
            keys += [('TitleFrameMarginTop', 0), ('TitleFrameMarginBottom', 0),
                     ('TitleFrameMarginLeft', 0), ('TitleFrameMarginRight', 0)]
        sizes.append(('Size%d' % i, keys))
        if sheet['thin'] and all(sheet[k] in widths for k in ('thin', 'thick', 'extra')):
            groups.append([widths.index(sheet[k]) for k in ('thin', 'thick', 'extra')])
    if sizes:
        sections.append(('PaperAttr', [('SizeList', sizes)]))
    heights = values_of(values, folder, 'text-height')
    if heights:
        sections.append(('FontAttr', [('SizeList', [('Height%d' % i, [('Height', thousandths(h))])
                                                    for i, h in enumerate(heights)])]))
    line = []
    styles = values_of(values, folder, 'line-type')
    if styles:
        line.append(('StyleList', [('Style%d' % i, [('Index', s)]) for i, s in enumerate(styles)]))
    if widths:
        line.append(('WidthList', [('Width%d' % i, [('Width', thousandths(w)), ('ID', i + 1)])
                                   for i, w in enumerate(widths)]))
    if groups:
        line.append(('WidthLinkList', [('Link%d' % i, [('Link0', a), ('Link1', b), ('Link2', c)])
                                       for i, (a, b, c) in enumerate(groups)]))
    if line:
        sections.append(('LineAttr', line))
    plans = [('Class1_%d' % i, [('Name', k['name']), ('ID', k['code']),
                                ('FileName', layer_file_name(k['layer_file'])), ('MasterID', '-1')])
             for i, k in enumerate(kinds)]
    sections.append(('NoHyo', [('Class0_0', [('Name', COMMON_GROUP)] + plans)] if plans else []))
    return tree(sections)


def colour_key(rgb):
    """The tree files' colour form: "$" and 8 hexadecimal digits of 0x00BBGGRR."""
    r, g, b = int(rgb[1:3], 16), int(rgb[3:5], 16), int(rgb[5:7], 16)
    return '$%08X' % (b << 16 | g << 8 | r)


def converter_layers(rows, colours, line_types, widths):
    """Format 300. Each layer allows every colour, line type and width the standard names:
    the per-layer tables were not found. A colour keeps its value on a white background."""
    colour_list = [('UseColor', 'True')] + [
        ('Color%d' % i, [('LineColorName', c['name']), ('LineColor', colour_key(c['rgb'])),
                         ('WhiteLineColorName', c['name']), ('WhiteLineColor', colour_key(c['rgb']))])
        for i, c in enumerate(colours)]
    style_list = [('LineStyle%d' % i, [('LineStyleName', s['name']), ('LineStyle', s['code'])])
                  for i, s in enumerate(line_types)]
    width_list = [('LineWidth%d' % i, [('LineWidth', i + 1)]) for i in range(len(widths))]
    layers = [('Layer%d' % i, [('LayerName', r['layer']), ('LayerComment', r['comment']),
                               ('UserCount', 0), ('StartIndex', -1), ('EndIndex', -1),
                               ('Color', colour_list), ('LineStyle', style_list),
                               ('LineWidth', width_list)])
              for i, r in enumerate(rows)]
    # The outer frame is drawn on TTL in both forms of the layer names.
    layout = [('InFrame', [('Name', '外枠'), ('Layer', 'TTL')])] if any(r['layer'] == 'TTL' for r in rows) else []
    return tree([('Information', [('Date', ''), ('Version', LAYER_FORMAT)]),
                 ('Layer', layers), ('Layout', layout)])


def main():
    standards = read('standards.tsv')
    kinds = read('drawing-kinds.tsv')
    layers = read('layers.tsv')
    sheets = read('sheets.tsv')
    values = read('values.tsv')
    colours = read('colours.tsv')
    line_types = read('line-types.tsv')
    links, order = [], []
    for standard in standards:
        folder = standard['folder']
        own = [k for k in kinds if k['folder'] == folder]
        write('CDS2/Draw/%s/Info.tin.txt' % folder, inspector_info(standard, own))
        write('CDS/Draw/%s/Info.tin.txt' % folder, converter_info(standard, own, sheets, values))
        for file in sorted({k['layer_file'] for k in own}):
            rows = [r for r in layers if r['file'] == file]
            write('CDS2/Draw/%s/%s.txt' % (folder, layer_file_name(file)), inspector_layers(rows))
            write('CDS/Draw/%s/%s.txt' % (folder, layer_file_name(file)),
                  converter_layers(rows, colours, line_types, values_of(values, folder, WIDTHS_HEAD)))
        for edition in standard['editions'].split():
            links.append('%s=%s' % (edition, folder))
        order.append((folder, [('Name', standard['name']), ('Edition', standard['history']),
                               ('Country', -1), ('Area', -1), ('Field', -1),
                               ('New', standard['current'])]))
    write('Vettore/CDSLink.tin.txt', ['[Exchange]'] + links)
    write('CDS/Draw/STDLink2.tin.txt', tree([('STDOrder', order)]))
    write('CDSVersion.ini', ['[Version]', 'FileVersion=%d' % LAYER_FORMAT])
    write('CAD/Master/NoUseString.txt', forbidden_lines(read('forbidden.tsv')))


def forbidden_lines(rows):
    """A "REM" line names each group; after "REM2" an entry without items stands for the
    machine-dependent code rows, which the converter tests by their codes."""
    lines = []
    for row in rows:
        if row['kind'] == 'codes':
            lines += ['REM2 ' + row['name'], '']
        else:
            lines += ['REM ' + row['name'], row['chars']]
    return lines


if __name__ == '__main__':
    main()
