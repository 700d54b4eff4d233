#!/usr/bin/env python3
"""Edits of the SPIR-V module behind a shader cache file's header, resealed: the header's module
length and checksum are rewritten to match, so only the module's own checks stand between the
edit and the driver. Used by scripts/damaged_cache_check.sh --resealed.

Usage: cache_edits.py CLEAN_CACHE_DIR OUT_DIR SHADER...
Each value of the kinds the translation hands the driver (every Location, Component, Binding,
DescriptorSet, Offset, ArrayStride and MatrixStride decoration, every array length constant, every
constant an access chain indexes with, the geometry stage's Invocations and OutputVertices) is set
in turn to each of VALUES. Writes OUT_DIR/<n>.cso for each edit and prints one line per edit:
"<n>|<shader>.cso|<what>".
"""
import struct
import sys

HEADER = 32
FNV_OFFSET = 14695981039346656037
FNV_PRIME = 1099511628211

OP_NAMES = {"Location": 30, "Component": 31, "Binding": 33, "DescriptorSet": 34, "Offset": 35,
            "ArrayStride": 6, "MatrixStride": 7}
OP_DECORATE, OP_MEMBER_DECORATE = 71, 72
OP_TYPE_ARRAY, OP_CONSTANT = 28, 43
OP_ACCESS_CHAIN, OP_IN_BOUNDS_ACCESS_CHAIN = 65, 66
OP_EXECUTION_MODE = 16
MODES = {"Invocations": 0, "OutputVertices": 26}


def fnv(data):
    h = FNV_OFFSET
    for b in data:
        h = ((h ^ b) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def reseal(header, module):
    head = bytearray(header)
    struct.pack_into("<I", head, 12, len(module))
    struct.pack_into("<Q", head, 24, fnv(module))
    return bytes(head) + bytes(module)


def instructions(words):
    at = 5
    while at < len(words):
        count = words[at] >> 16
        if count == 0:
            return
        yield at, words[at] & 0xFFFF, count
        at += count


def edits(module):
    """(word index, what) of every value of the kinds the driver is handed."""
    words = list(struct.unpack("<%dI" % (len(module) // 4), module))
    found = []
    constants = {}
    array_lengths = set()
    indices = set()
    for at, op, count in instructions(words):
        if op == OP_DECORATE and count >= 4:
            for name, code in OP_NAMES.items():
                if words[at + 2] == code:
                    found.append((at + 3, "%s of id %d" % (name, words[at + 1])))
        elif op == OP_MEMBER_DECORATE and count >= 5:
            for name, code in OP_NAMES.items():
                if words[at + 3] == code:
                    found.append((at + 4, "%s of member %d of id %d" % (name, words[at + 2], words[at + 1])))
        elif op == OP_EXECUTION_MODE and count >= 4:
            for name, code in MODES.items():
                if words[at + 2] == code:
                    found.append((at + 3, name))
        elif op == OP_CONSTANT and count == 4:
            constants[words[at + 2]] = at + 3
        elif op == OP_TYPE_ARRAY and count == 4:
            array_lengths.add(words[at + 3])
        elif op in (OP_ACCESS_CHAIN, OP_IN_BOUNDS_ACCESS_CHAIN):
            indices.update(words[at + 4:at + count])
    for constant in sorted(array_lengths):
        if constant in constants:
            found.append((constants[constant], "array length constant %d" % constant))
    for constant in sorted(indices - array_lengths):
        if constant in constants:
            found.append((constants[constant], "index constant %d" % constant))
    return words, found


VALUES = [0x7FFFFFFF, 0xFFFFFFFF, 1 << 28, 1 << 16, 64, 17]


def main():
    clean, out, shaders = sys.argv[1], sys.argv[2], sys.argv[3:]
    n = 0
    for shader in shaders:
        data = open("%s/%s.cso" % (clean, shader), "rb").read()
        header, module = data[:HEADER], data[HEADER:]
        words, found = edits(module)
        for index, what in found:
            for value in VALUES:
                if value == words[index]:
                    continue
                edited = list(words)
                edited[index] = value
                blob = struct.pack("<%dI" % len(edited), *edited)
                with open("%s/%d.cso" % (out, n), "wb") as f:
                    f.write(reseal(header, blob))
                print("%d|%s.cso|%s set to %d" % (n, shader, what, value))
                n += 1


if __name__ == "__main__":
    main()
