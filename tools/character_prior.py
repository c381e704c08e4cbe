#!/usr/bin/env python3
"""Counts how often each character occurs in the program's own help pages
(plain English prose, tags and entities removed, runs of white space as one
blank, paragraph ends as line feeds), and each character after each other one
(each paragraph framed as the program frames a message), and writes the tables the deep receiver's character prior is built from.
    tools/character_prior.py > modem/deep_character_counts.h
"""
import html
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
text = ""
framed = ""  # each paragraph as the program sends a message, framing included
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
            framed += " \n" + " ".join(words) + "  \b  "

counts = [0] * 256
for ch in text:
    code = ord(ch)
    if code < 256:
        counts[code] += 1

# Pairs of neighbours, in the order the text has them, each paragraph framed
# as the program frames a message it sends (a blank and a line feed before,
# two blanks, a backspace and two blanks after): what surrounds every message
# on the air counts as much as the prose within.
pairs = {}
for first, second in zip(framed, framed[1:]):
    if ord(first) < 256 and ord(second) < 256:
        key = (ord(first), ord(second))
        pairs[key] = pairs.get(key, 0) + 1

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
print("struct CharacterPairCount {")
print("    unsigned char first, second;")
print("    int count;")
print("};")
print()
print("// Each pair of neighbouring characters the same text has, every paragraph")
print("// framed as a message the program sends, and how often.")
print("inline constexpr CharacterPairCount kCharacterPairCounts[%d] = {" % len(pairs))
entries = ["{%d, %d, %d}" % (a, b, pairs[(a, b)]) for a, b in sorted(pairs)]
for row in range(0, len(entries), 8):
    print("    " + ", ".join(entries[row:row + 8]) + ",")
print("};")
print()
print("}  // namespace verevav")
