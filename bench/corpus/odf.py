"""OpenDocument packages as an office suite writes them: "mimetype" stored
first, then content.xml, styles.xml, meta.xml, settings.xml, a thumbnail,
sometimes pictures, and META-INF/manifest.xml, deflated."""

import zipfile

DATE = (2023, 5, 17, 10, 30, 0)

MIMETYPES = {
    "odt": "application/vnd.oasis.opendocument.text",
    "ods": "application/vnd.oasis.opendocument.spreadsheet",
    "odp": "application/vnd.oasis.opendocument.presentation",
}

NAMESPACES = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:xlink="http://www.w3.org/1999/xlink" '
    'xmlns:dc="http://purl.org/dc/elements/1.1/" '
    'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
    'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
    'xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" '
    'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
    'xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0" '
    'xmlns:dr3d="urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0" '
    'xmlns:math="http://www.w3.org/1998/Math/MathML" '
    'xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0" '
    'xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0" '
    'xmlns:ooo="http://openoffice.org/2004/office" '
    'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" '
    'xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0" '
    'xmlns:field="urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0" '
    'office:version="1.3"'
)

FONT_FACES = (
    '<office:font-face-decls>'
    '<style:font-face style:name="Liberation Serif" svg:font-family="&apos;Liberation Serif&apos;" '
    'style:font-family-generic="roman" style:font-pitch="variable"/>'
    '<style:font-face style:name="Liberation Sans" svg:font-family="&apos;Liberation Sans&apos;" '
    'style:font-family-generic="swiss" style:font-pitch="variable"/>'
    '<style:font-face style:name="DejaVu Sans" svg:font-family="&apos;DejaVu Sans&apos;" '
    'style:font-family-generic="system" style:font-pitch="variable"/>'
    '</office:font-face-decls>'
)


def _styles_xml(rng):
    """A styles.xml of 10 to 40 KB: many named styles, as a template carries."""
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document-styles ', NAMESPACES, '>', FONT_FACES,
             '<office:styles>']
    for i in range(rng.randint(40, 160)):
        parts.append(
            '<style:style style:name="Stile_20_%d" style:display-name="Stile %d" style:family="paragraph" '
            'style:parent-style-name="Standard" style:class="text"><style:paragraph-properties '
            'fo:margin-top="%.3fcm" fo:margin-bottom="%.3fcm" style:contextual-spacing="false" '
            'fo:line-height="115%%"/><style:text-properties style:font-name="Liberation Serif" '
            'fo:font-size="%dpt" style:font-size-asian="%dpt"/></style:style>'
            % (i, i, rng.random(), rng.random(), rng.randint(8, 24), rng.randint(8, 24)))
    parts.append('</office:styles><office:automatic-styles/><office:master-styles>'
                 '<style:master-page style:name="Standard" style:page-layout-name="pm1"/>'
                 '</office:master-styles></office:document-styles>')
    return "".join(parts)


def _meta_xml(prose, rng):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-meta ' + NAMESPACES + '><office:meta>'
            '<meta:generator>ScovadocCorpus/1.0</meta:generator>'
            '<dc:title>' + prose.title() + '</dc:title>'
            '<meta:initial-creator>' + prose.title(2, 2) + '</meta:initial-creator>'
            '<meta:creation-date>%d-%02d-%02dT09:%02d:00</meta:creation-date>'
            '<meta:editing-cycles>%d</meta:editing-cycles>'
            '</office:meta></office:document-meta>'
            % (rng.randint(2005, 2024), rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 59),
               rng.randint(1, 60)))


SETTINGS_XML = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-settings '
                'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.3">'
                '<office:settings><config:config-item-set config:name="ooo:view-settings">'
                '<config:config-item config:name="ViewAreaTop" config:type="long">0</config:config-item>'
                '<config:config-item config:name="ViewAreaLeft" config:type="long">0</config:config-item>'
                '</config:config-item-set></office:settings></office:document-settings>')


def _automatic_styles(rng, family):
    parts = ['<office:automatic-styles>']
    for i in range(1, rng.randint(6, 30)):
        parts.append('<style:style style:name="P%d" style:family="paragraph" style:parent-style-name="Standard">'
                     '<style:text-properties fo:font-size="%dpt"/></style:style>' % (i, rng.randint(8, 16)))
    for i in range(1, rng.randint(3, 12)):
        parts.append('<style:style style:name="T%d" style:family="text"><style:text-properties '
                     'fo:font-weight="bold"/></style:style>' % i)
    if family == "table":
        parts.append('<style:style style:name="co1" style:family="table-column"><style:table-column-properties '
                     'fo:break-before="auto" style:column-width="2.258cm"/></style:style>'
                     '<style:style style:name="ro1" style:family="table-row"><style:table-row-properties '
                     'style:row-height="0.452cm" fo:break-before="auto" style:use-optimal-row-height="true"/>'
                     '</style:style>')
    parts.append('</office:automatic-styles>')
    return "".join(parts)


def _paragraph(prose, rng, planted=None):
    sentences = prose.sentences(rng.randint(1, 7))
    if planted:
        # Plain text around the phrase: no markup inside it.
        at = rng.randint(0, len(sentences))
        sentences.insert(at, "Si riunisce la " + planted + " per l'esame delle domande.")
    out = ['<text:p text:style-name="P%d">' % rng.randint(1, 5)]
    for s in sentences:
        r = rng.random()
        if planted and planted in s:
            out.append(s + " ")
        elif r < 0.10:
            out.append('<text:span text:style-name="T1">' + s + '</text:span> ')
        elif r < 0.14:
            out.append(s + '<text:s text:c="2"/>')
        elif r < 0.17:
            out.append(s + '<text:tab/>')
        elif r < 0.20:
            out.append(s + '<text:line-break/>')
        elif r < 0.22:
            out.append('<text:a xlink:type="simple" xlink:href="https://www.example.org/">' + s + '</text:a> ')
        elif r < 0.23:
            out.append(s + '<text:note text:id="ftn%d" text:note-class="footnote"><text:note-citation>1'
                       '</text:note-citation><text:note-body><text:p text:style-name="Footnote">'
                       % rng.randint(1, 999) + prose.sentence() + '</text:p></text:note-body></text:note> ')
        else:
            out.append(s + " ")
    out.append('</text:p>')
    return "".join(out)


def _cell(prose, rng, text=None):
    if text is None:
        r = rng.random()
        if r < 0.35:
            v = rng.randint(0, 10 ** rng.randint(1, 7)) / 100
            return ('<table:table-cell office:value-type="float" office:value="%s" calcext:value-type="float">'
                    '<text:p>%s</text:p></table:table-cell>' % (repr(v), ("%.2f" % v).replace(".", ",")))
        if r < 0.42:
            y, m, d = rng.randint(1995, 2024), rng.randint(1, 12), rng.randint(1, 28)
            return ('<table:table-cell table:style-name="ce2" office:value-type="date" '
                    'office:date-value="%d-%02d-%02d" calcext:value-type="date"><text:p>%02d/%02d/%d</text:p>'
                    '</table:table-cell>' % (y, m, d, d, m, y))
        if r < 0.50:
            return '<table:table-cell table:number-columns-repeated="%d"/>' % rng.randint(1, 4)
        text = " ".join(prose.some_words(rng.randint(1, 5)))
    return ('<table:table-cell office:value-type="string" calcext:value-type="string"><text:p>' + text +
            '</text:p></table:table-cell>')


def _content_start(rng, family, body):
    """The opening parts of a content.xml, up to and including body."""
    return ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content ', NAMESPACES,
            '><office:scripts/>', FONT_FACES, _automatic_styles(rng, family), '<office:body>' + body]


def text_content(prose, rng, size, planted=None):
    parts = _content_start(rng, "text", '<office:text><text:sequence-decls>'
                           '<text:sequence-decl text:display-outline-level="0" text:name="Illustration"/>'
                           '<text:sequence-decl text:display-outline-level="0" text:name="Table"/>'
                           '</text:sequence-decls>')
    length = sum(len(p) for p in parts)
    plant_at = rng.randint(0, max(0, size // 600)) if planted else -1
    n = 0
    while length < size or n <= plant_at:
        if n % 9 == 0:
            p = ('<text:h text:style-name="Heading_20_%d" text:outline-level="%d">%s</text:h>'
                 % ((rng.randint(1, 3),) * 2 + (prose.title(),)))
        elif n % 37 == 20:
            p = '<text:list text:style-name="L1">' + "".join(
                '<text:list-item><text:p text:style-name="P2">' + prose.sentence() + '</text:p></text:list-item>'
                for _ in range(rng.randint(2, 6))) + '</text:list>'
        elif n % 53 == 30:
            cols = rng.randint(2, 6)
            p = ('<table:table table:name="Tabella%d" table:style-name="Tabella1"><table:table-column '
                 'table:number-columns-repeated="%d"/>' % (n, cols)) + "".join(
                '<table:table-row>' + "".join(_cell(prose, rng) for _ in range(cols)) + '</table:table-row>'
                for _ in range(rng.randint(2, 12))) + '</table:table>'
        else:
            p = _paragraph(prose, rng, planted if n == plant_at else None)
        if n == plant_at and planted not in p:
            p += _paragraph(prose, rng, planted)
        parts.append(p)
        length += len(p)
        n += 1
    parts.append('</office:text></office:body></office:document-content>')
    return "".join(parts)


def spreadsheet_content(prose, rng, size, planted=None):
    parts = _content_start(rng, "table", '<office:spreadsheet>')
    length = sum(len(p) for p in parts)
    sheets = rng.randint(1, 4)
    per_sheet = max(1, size // sheets)
    plant_sheet = rng.randrange(sheets) if planted else -1
    for s in range(sheets):
        cols = rng.randint(4, 14)
        parts.append('<table:table table:name="Foglio%d" table:style-name="ta1"><table:table-column '
                     'table:style-name="co1" table:number-columns-repeated="%d" '
                     'table:default-cell-style-name="Default"/>' % (s + 1, cols))
        header = '<table:table-row table:style-name="ro1">' + "".join(
            _cell(prose, rng, prose.title(1, 3)) for _ in range(cols)) + '</table:table-row>'
        parts.append(header)
        start = length
        plant_row = rng.randint(0, 40) if s == plant_sheet else -1
        row = 0
        while length - start < per_sheet or row <= plant_row:
            cells = [_cell(prose, rng) for _ in range(cols)]
            if row == plant_row:
                cells[rng.randrange(cols)] = _cell(prose, rng, "Riunione della " + planted)
            r = '<table:table-row table:style-name="ro1">' + "".join(cells) + '</table:table-row>'
            parts.append(r)
            length += len(r)
            row += 1
        parts.append('</table:table>')
    parts.append('<table:named-expressions/></office:spreadsheet></office:body></office:document-content>')
    return "".join(parts)


def presentation_content(prose, rng, size, planted=None):
    parts = _content_start(rng, "drawing", '<office:presentation>')
    length = sum(len(p) for p in parts)
    plant_page = rng.randint(0, 5) if planted else -1
    page = 0
    while length < size or page <= plant_page:
        items = ['<text:list-item><text:p>' + prose.sentence() + '</text:p></text:list-item>'
                 for _ in range(rng.randint(2, 8))]
        if page == plant_page:
            items.insert(rng.randint(0, len(items)),
                         '<text:list-item><text:p>Proposta della ' + planted + '</text:p></text:list-item>')
        p = ('<draw:page draw:name="page%d" draw:style-name="dp1" draw:master-page-name="Default" '
             'presentation:presentation-page-layout-name="AL1T1">'
             '<draw:frame presentation:style-name="pr1" draw:layer="layout" svg:width="25.199cm" '
             'svg:height="2.629cm" svg:x="1.4cm" svg:y="0.628cm" presentation:class="title">'
             '<draw:text-box><text:p>%s</text:p></draw:text-box></draw:frame>'
             '<draw:frame presentation:style-name="pr2" draw:layer="layout" svg:width="25.199cm" '
             'svg:height="9.134cm" svg:x="1.4cm" svg:y="3.685cm" presentation:class="outline">'
             '<draw:text-box><text:list text:style-name="L1">%s</text:list></draw:text-box></draw:frame>'
             '<presentation:notes draw:style-name="dp2"><draw:page-thumbnail draw:style-name="gr1" '
             'draw:layer="layout" svg:width="14.848cm" svg:height="8.35cm" svg:x="3.075cm" svg:y="2.257cm" '
             'draw:page-number="%d" presentation:class="page"/><draw:frame presentation:style-name="pr3" '
             'draw:text-style-name="P1" draw:layer="layout" svg:width="16.799cm" svg:height="10.02cm" '
             'svg:x="2.1cm" svg:y="11.256cm" presentation:class="notes" presentation:placeholder="true">'
             '<draw:text-box/></draw:frame></presentation:notes></draw:page>'
             % (page + 1, prose.title(), "".join(items), page + 1))
        parts.append(p)
        length += len(p)
        page += 1
    parts.append('<presentation:settings presentation:mouse-visible="false"/></office:presentation>'
                 '</office:body></office:document-content>')
    return "".join(parts)


CONTENT = {"odt": text_content, "ods": spreadsheet_content, "odp": presentation_content}


def write_package(path, kind, prose, rng, size, planted=None):
    """Writes one package; returns the size of its content.xml in bytes."""
    content = CONTENT[kind](prose, rng, size, planted).encode("utf-8")
    pictures = []
    if kind != "ods" and rng.random() < 0.25:
        pictures = [rng.randbytes(rng.randint(20_000, 400_000)) for _ in range(rng.randint(1, 3))]
    thumbnail = rng.randbytes(rng.randint(3_000, 16_000))
    entries = [("content.xml", content, True), ("styles.xml", _styles_xml(rng).encode("utf-8"), True),
               ("meta.xml", _meta_xml(prose, rng).encode("utf-8"), True),
               ("settings.xml", SETTINGS_XML.encode("utf-8"), True),
               ("Thumbnails/thumbnail.png", thumbnail, False)]
    entries += [("Pictures/%08d.png" % i, p, False) for i, p in enumerate(pictures)]
    manifest = ['<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest '
                'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">'
                '<manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="%s"/>'
                % MIMETYPES[kind]]
    for name, _, is_xml in entries:
        manifest.append('<manifest:file-entry manifest:full-path="%s" manifest:media-type="%s"/>'
                        % (name, "text/xml" if is_xml else "image/png"))
    manifest.append('</manifest:manifest>')
    entries.append(("META-INF/manifest.xml", "".join(manifest).encode("utf-8"), True))

    with zipfile.ZipFile(path, "w") as z:
        info = zipfile.ZipInfo("mimetype", DATE)
        info.compress_type = zipfile.ZIP_STORED
        z.writestr(info, MIMETYPES[kind])
        for name, data, deflate in entries:
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED
            info.external_attr = 0o644 << 16
            z.writestr(info, data, compresslevel=6 if deflate else None)
    return len(content)
