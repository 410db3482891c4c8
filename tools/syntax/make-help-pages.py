#!/usr/bin/env python3
"""Writes the HTML Property Sheet's help pages into data/htmlhelp: an index of
the elements and a page per element of the HTML 4 syntax file, named after the
element in lower case, with an anchor per attribute (its name in lower case)
and one "scripting_events" anchor for the event attributes. Run it again
after the syntax tables change."""

import html
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCE = os.path.join(ROOT, "data", "syntax", "HTMLSpec4.stx")
TARGET = os.path.join(ROOT, "data", "htmlhelp")

CLOSING = {
    "required": "The closing tag is required.",
    "optional": "The closing tag may be left out.",
    "none": "The element has no closing tag.",
}


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def read_tags(path):
    tags, tag, attr = [], None, None
    with open(path, encoding="utf-8-sig") as source:
        for line in source:
            fields = [unescape(f) for f in line.rstrip("\r\n").split("\t")]
            kind = fields[0]
            if kind == "TAG":
                tag = {"name": fields[1], "closing": fields[2], "text": fields[3] if len(fields) > 3 else "",
                       "attrs": []}
                tags.append(tag)
            elif kind == "ATTR" and tag is not None:
                attr = {"name": fields[1], "type": fields[2], "text": fields[3] if len(fields) > 3 else "",
                        "values": []}
                tag["attrs"].append(attr)
            elif kind == "VALUE" and attr is not None:
                attr["values"].append((fields[1], fields[2] if len(fields) > 2 else ""))
    return tags


def page(title, body):
    return ("<html>\n<head>\n<title>%s</title>\n</head>\n<body>\n%s</body>\n</html>\n"
            % (html.escape(title), body))


def element_page(tag):
    name = tag["name"]
    parts = ["<h1>&lt;%s&gt;</h1>\n" % html.escape(name),
             "<p>%s</p>\n" % html.escape(tag["text"]),
             "<p>%s</p>\n" % CLOSING.get(tag["closing"], ""),
             '<p><a href="index.html">All elements</a></p>\n']
    events = [a for a in tag["attrs"] if a["name"].lower().startswith("on")]
    plain = [a for a in tag["attrs"] if not a["name"].lower().startswith("on")]
    if plain:
        parts.append("<h2>Attributes</h2>\n")
    for attr in plain:
        parts.append('<h3><a name="%s">%s</a></h3>\n' % (attr["name"].lower(), html.escape(attr["name"])))
        parts.append("<p>%s (%s)</p>\n" % (html.escape(attr["text"]), html.escape(attr["type"])))
        if attr["values"]:
            parts.append("<ul>\n")
            for value, text in attr["values"]:
                parts.append("<li><b>%s</b>: %s</li>\n" % (html.escape(value), html.escape(text)))
            parts.append("</ul>\n")
    if events:
        parts.append('<h2><a name="scripting_events">Scripting events</a></h2>\n<ul>\n')
        for attr in events:
            parts.append("<li><b>%s</b>: %s</li>\n" % (html.escape(attr["name"]), html.escape(attr["text"])))
        parts.append("</ul>\n")
    return page("<%s>" % name, "".join(parts))


def main():
    tags = read_tags(SOURCE)
    os.makedirs(TARGET, exist_ok=True)
    index = ["<h1>HTML Reference</h1>\n",
             "<p>Place the caret in a tag to see its element here; choose an attribute in the "
             "property sheet to jump to it.</p>\n<ul>\n"]
    for tag in sorted(tags, key=lambda t: t["name"].lower()):
        file_name = tag["name"].lower() + ".html"
        with open(os.path.join(TARGET, file_name), "w", encoding="utf-8", newline="\n") as out:
            out.write(element_page(tag))
        index.append('<li><a href="%s">&lt;%s&gt;</a> %s</li>\n'
                     % (file_name, html.escape(tag["name"]), html.escape(tag["text"])))
    index.append("</ul>\n")
    with open(os.path.join(TARGET, "index.html"), "w", encoding="utf-8", newline="\n") as out:
        out.write(page("HTML Reference", "".join(index)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
