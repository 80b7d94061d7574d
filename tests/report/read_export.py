#!/usr/bin/python3
"""Reads an export back with Python's own readers and prints what it found
as JSON, for the export tests to compare:
  html FILE   texts, inline SVG count, pictures (and whether their files exist)
  xlsx FILE   cells (value and type), merged ranges, anchored pictures, creator
  xml FILE    cells (text and type), worksheets, author, row breaks
  mail FILE   headers, text body, attachment (saved beside as FILE.attachment)
"""
import email
import email.policy
import json
import os
import sys
import zipfile
import xml.etree.ElementTree as ET
from html.parser import HTMLParser


def read_html(path):
    class Reader(HTMLParser):
        def __init__(self):
            super().__init__()
            self.texts, self.svgs, self.images, self.pages, self.depth = [], 0, [], 0, 0
            self.open = []  # (tag, is a text block) of the open elements

        def handle_starttag(self, tag, attrs):
            a = dict(attrs)
            if tag not in ("img", "meta", "br"):
                self.open.append((tag, tag == "div" and a.get("class") == "t"))
            if tag == "svg":
                self.svgs += 1
                self.depth += 1
            elif tag == "img":
                src = a.get("src", "")
                self.images.append({"src": src, "exists": os.path.isfile(os.path.join(os.path.dirname(path), src))})
            elif tag == "div" and a.get("class") == "page":
                self.pages += 1

        def handle_endtag(self, tag):
            if tag == "svg":
                self.depth -= 1
            while self.open and self.open.pop()[0] != tag:
                pass

        def handle_data(self, data):
            if self.depth == 0 and any(t for _, t in self.open):
                self.texts.append(data)

    r = Reader()
    with open(path, encoding="utf-8") as f:
        r.feed(f.read())
    r.close()
    return {"pages": r.pages, "texts": r.texts, "svgs": r.svgs, "images": r.images}


def read_xlsx(path):
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as z:
        shared = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns):
                shared.append("".join(t.text or "" for t in si.iter("{%s}t" % ns["m"])))
        sheets = [n for n in z.namelist() if n.startswith("xl/worksheets/sheet")]
        sheet = ET.fromstring(z.read(sheets[0]))
        cells = {}
        for c in sheet.iter("{%s}c" % ns["m"]):
            v = c.find("m:v", ns)
            if v is None:
                continue
            if c.get("t") == "s":
                cells[c.get("r")] = {"value": shared[int(v.text)], "type": "s"}
            else:
                cells[c.get("r")] = {"value": float(v.text), "type": "n"}
        merged = [m.get("ref") for m in sheet.iter("{%s}mergeCell" % ns["m"])]
        breaks = len(list(sheet.iter("{%s}brk" % ns["m"])))
        anchors = 0
        for name in z.namelist():
            if name.startswith("xl/drawings/drawing") and name.endswith(".xml"):
                root = ET.fromstring(z.read(name))
                anchors += sum(1 for e in root if e.tag.endswith("Anchor"))
        media = [n for n in z.namelist() if n.startswith("xl/media/")]
        core = ET.fromstring(z.read("docProps/core.xml"))
        creator = core.find("{http://purl.org/dc/elements/1.1/}creator").text
    return {"sheets": len(sheets), "cells": cells, "merged": merged, "pictures": anchors, "media": len(media),
            "creator": creator, "breaks": breaks}


def read_xml(path):
    ss = "urn:schemas-microsoft-com:office:spreadsheet"
    root = ET.parse(path).getroot()
    cells = []
    for data in root.iter("{%s}Data" % ss):
        cells.append({"text": data.text or "", "type": data.get("{%s}Type" % ss)})
    author = root.find("{urn:schemas-microsoft-com:office:office}DocumentProperties/"
                       "{urn:schemas-microsoft-com:office:office}Author").text
    breaks = len(list(root.iter("{urn:schemas-microsoft-com:office:excel}RowBreak")))
    return {"worksheets": len(root.findall("{%s}Worksheet" % ss)), "cells": cells, "author": author,
            "breaks": breaks}


def read_mail(path):
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    out = {"from": str(msg["From"]), "to": str(msg["To"]), "subject": str(msg["Subject"]),
           "headers": [k for k in msg.keys()], "defects": len(msg.defects)}
    body = msg.get_body(preferencelist=("plain",))
    out["text"] = body.get_content() if body else None
    attachments = list(msg.iter_attachments())
    out["attachments"] = [{"name": a.get_filename(), "type": a.get_content_type()} for a in attachments]
    if attachments:
        with open(path + ".attachment", "wb") as f:
            f.write(attachments[0].get_content())
    return out


def main():
    kind, path = sys.argv[1], sys.argv[2]
    print(json.dumps({"html": read_html, "xlsx": read_xlsx, "xml": read_xml, "mail": read_mail}[kind](path)))


if __name__ == "__main__":
    main()
