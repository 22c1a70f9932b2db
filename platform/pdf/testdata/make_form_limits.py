#!/usr/bin/env python3
"""The PDFs whose forms pass each limit of content_limits.h, for both PDF readers' tests:

    make_form_limits.py FOLDER

nested.pdf       forms F1 .. F40, each drawing a line and then the next: 32 open, the 33rd refused
drawing_itself.pdf  a page that draws form A twice; A draws B, B draws A again: refused twice
multiplying.pdf  24 forms, each drawing a line and the next four times over: refused once the
                 page's work is spent
Streams are compressed, so that the bytes both readers count are the decoded ones alone, and
every form has a name of its own: the kernel's reader knows one form by each name on a page.
"""
import os
import sys
import zlib


def pdf(objects):
    out = bytearray(b'%PDF-1.4\n')
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b'%d 0 obj\n' % number + objects[number] + b'\nendobj\n'
    xref = len(out)
    count = max(objects) + 1
    out += b'xref\n0 %d\n0000000000 65535 f \n' % count
    for number in range(1, count):
        out += b'%010d 00000 n \n' % offsets[number]
    out += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (count, xref)
    return bytes(out)


def stream(data, extra=''):
    data = zlib.compress(data.encode())
    return b'<< /Length %d /Filter /FlateDecode %s >>\nstream\n' % (len(data), extra.encode()) + data + b'\nendstream'


def form(content, names):
    resources = ' '.join('/%s %d 0 R' % (n, o) for n, o in names)
    return stream(content, '/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << %s >> >>'
                  % resources)


def page(content, names, forms):
    objects = {1: b'<< /Type /Catalog /Pages 2 0 R >>', 2: b'<< /Type /Pages /Kids [3 0 R] /Count 1 >>'}
    resources = ' '.join('/%s %d 0 R' % (n, o) for n, o in names)
    objects[3] = (b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << %s >> >> '
                  b'/Contents 4 0 R >>' % resources.encode())
    objects[4] = stream(content)
    objects.update(forms)
    return pdf(objects)


def nested(count=40):
    forms = {}
    for i in range(1, count + 1):
        nxt = [('F%d' % (i + 1), 5 + i)] if i < count else []
        forms[4 + i] = form('0 0 m 5 0 l S\n' + ('/F%d Do\n' % (i + 1) if nxt else ''), nxt)
    return page('/F1 Do\n0 0 m 1 0 l S\n', [('F1', 5)], forms)


def drawing_itself():
    forms = {5: form('0 0 m 5 0 l S\n/B Do\n', [('B', 6)]), 6: form('0 0 m 5 0 l S\n/A Do\n', [('A', 5)])}
    return page('/A Do\n/A Do\n0 0 m 1 0 l S\n', [('A', 5)], forms)


def multiplying(count=24, times=4):
    forms = {}
    for i in range(count):
        last = i + 1 == count
        name = 'F%d' % (i + 1)
        forms[5 + i] = form('0 0 m 1 0 l S\n' + ('' if last else ('/%s Do\n' % name) * times),
                            [] if last else [(name, 6 + i)])
    return page('/F0 Do\n0 0 m 1 0 l S\n', [('F0', 5)], forms)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, make in (('nested.pdf', nested), ('drawing_itself.pdf', drawing_itself),
                       ('multiplying.pdf', multiplying)):
        with open(os.path.join(sys.argv[1], name), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    main()
