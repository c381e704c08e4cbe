#!/usr/bin/env python3
"""Counts how often each character occurs in the program's own help pages
(plain English prose, tags and entities removed, runs of white space as one
blank, paragraph ends as line feeds) and writes the table the deep receiver's
character prior is built from.
    tools/character_prior.py > modem/deep_character_counts.h
"""
import html
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
text = ""
for page in sorted((root / "resources" / "help").glob("*.htm")):
    body = page.read_text(encoding="utf-8")
    body = re.sub(r"(?s)<head>.*?</head>", " ", body)
    body = re.sub(r"(?i)</p>|<br>|</h\d>|</li>", "\n", body)
    body = re.sub(r"<[^>]*>", " ", body)
    body = html.unescape(body)
    for paragraph in body.split("\n"):
        words = paragraph.split()
        if words:
            text += " ".join(words) + "\n"

counts = [0] * 256
for ch in text:
    code = ord(ch)
    if code < 256:
        counts[code] += 1

print("#pragma once")
print("// How often each character code occurs in %d characters of the program's own" % len(text))
print("// help pages: plain English prose. Written by tools/character_prior.py.")
print()
print("namespace verevav {")
print()
print("inline constexpr int kCharacterCounts[256] = {")
for row in range(0, 256, 16):
    print("    " + ", ".join(str(c) for c in counts[row:row + 16]) + ",")
print("};")
print()
print("}  // namespace verevav")
