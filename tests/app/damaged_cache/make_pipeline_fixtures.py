#!/usr/bin/env python3
"""The modules of damaged_cache/ that pass every check of the shader cache (the validator, the
limits, the translation) and still cannot be used by the pipeline states made from them. Each is
the game's own compile of a particle shader with one value changed, as scripts/cache_edits.py
changes them; the tests seal them behind a matching header.

Usage: make_pipeline_fixtures.py CLEAN_CACHE_DIR [OUT_DIR]
CLEAN_CACHE_DIR holds the cache files a clean start writes (build/bin/ShaderCache_Retail); OUT_DIR
defaults to this folder. Writes <shader>.<edit>.spv and prints one line per fixture.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from cache_edits import HEADER, instructions  # noqa: E402

OP_MEMBER_DECORATE, OP_DECORATE_STRING = 72, 5632
OFFSET, USER_SEMANTIC = 35, 5635


def semantic_ids(words):
    """The ids with a UserSemantic, in the order the module declares them (inputs first)."""
    found = []
    for at, op, count in instructions(words):
        if op == OP_DECORATE_STRING and words[at + 2] == USER_SEMANTIC:
            text = struct.pack("<%dI" % (count - 3), *words[at + 3:at + count]).split(b"\0")[0]
            found.append((text.decode(), words[at + 1], at + 3, count - 3))
    return found


def first_with(words, semantic):
    for text, ident, at, length in semantic_ids(words):
        if text == semantic:
            return ident, at, length
    raise SystemExit("no %s in the module" % semantic)


def set_semantic(words, semantic, new):
    """The first variable of that semantic (an input) renamed; the new name keeps the word count."""
    _, at, length = first_with(words, semantic)
    packed = new.encode() + b"\0" * (length * 4 - len(new))
    assert len(packed) == length * 4
    words[at:at + length] = struct.unpack("<%dI" % length, packed)


def set_member_offset(words, member, offset):
    """The Offset of that member of the first structure whose members have offsets (a block)."""
    for at, op, count in instructions(words):
        if op == OP_MEMBER_DECORATE and count == 5 and words[at + 2] == member and words[at + 3] == OFFSET:
            words[at + 4] = offset
            return
    raise SystemExit("no member %d with an Offset" % member)


# (fixture, shader, edit, what)
FIXTURES = [
    # The input layout of every particle material feeds ANGLE, not TWIST: the layout check fails.
    ("Particle_VS.semantic.spv", "Particle_VS", lambda w: set_semantic(w, "ANGLE", "TWIST"),
     "the input ANGLE renamed TWIST"),
    # The frame buffer's third member at byte 64, inside the view matrix before it: the GL refuses to
    # link the program ("offset overlaps previous member"), which the limits allow.
    ("Particle_GS.offset.spv", "Particle_GS", lambda w: set_member_offset(w, 2, 64),
     "the Offset of member 2 of its first block set to 64"),
]


def main():
    clean = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(__file__))
    for fixture, shader, edit, what in FIXTURES:
        module = open(os.path.join(clean, shader + ".cso"), "rb").read()[HEADER:]
        words = list(struct.unpack("<%dI" % (len(module) // 4), module))
        edit(words)
        with open(os.path.join(out, fixture), "wb") as f:
            f.write(struct.pack("<%dI" % len(words), *words))
        print("%s: %s of %s" % (fixture, what, shader))


if __name__ == "__main__":
    main()
