#!/usr/bin/env python3
"""Edits of the SPIR-V module behind a shader cache file's header, resealed: the header's module
length and checksum are rewritten to match, so only the module's own checks stand between the
edit and the driver. Used by scripts/damaged_cache_check.sh --resealed.

Usage: cache_edits.py CLEAN_CACHE_DIR OUT_DIR SHADER...
Each value of the kinds the translation hands the driver (every Location, Component, Binding,
DescriptorSet, Offset, ArrayStride and MatrixStride decoration, every array length constant, every
constant an access chain indexes with, the geometry stage's Invocations and OutputVertices) is set
in turn to each of VALUES; before those, the one OpISub that subtracts the constant 1 (a loop's
`x &= x - 1u`) is made to subtract 0, which never ends the loop. Writes OUT_DIR/<n>.cso for each
edit and prints one line per edit: "<n>|<shader>.cso|<what>".

As a module, it also gives the tests their crafted modules: loop_bound (a loop's bound constant,
found by its use), subtrahend (the constant an OpISub subtracts), decoration_group_module (one
group applied to many targets) and reseal.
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


# Compares whose constant operand bounds a loop.
OP_COMPARES = {170: "OpIEqual", 171: "OpINotEqual", 172: "OpUGreaterThan", 173: "OpSGreaterThan",
               174: "OpUGreaterThanEqual", 175: "OpSGreaterThanEqual", 176: "OpULessThan", 177: "OpSLessThan",
               178: "OpULessThanEqual", 179: "OpSLessThanEqual"}


def loop_bound(module, value):
    """The word index of the OpConstant of VALUE whose only use is one integer compare (a loop's
    bound, found by its use rather than its place), or None when no constant is used so."""
    words = list(struct.unpack("<%dI" % (len(module) // 4), module))
    constants = {}
    uses = {}
    for at, op, count in instructions(words):
        if op == OP_CONSTANT and count == 4 and words[at + 3] == value:
            constants[words[at + 2]] = at + 3
            continue
        for word in words[at + 1:at + count]:
            if word in constants:
                uses.setdefault(word, []).append(op)
    for constant, index in constants.items():
        if len(uses.get(constant, [])) == 1 and uses[constant][0] in OP_COMPARES:
            return index
    return None


OP_ISUB = 130


def subtrahend(module, value, new_value):
    """(word index, id) to make the one OpISub whose subtrahend is the integer constant VALUE
    subtract the constant NEW_VALUE of the same type instead (set_word(module, index, id)), or None
    when there is not exactly one such OpISub or no such constant. Made of `x - 1u` in a loop that
    clears the lowest bit (`x &= x - 1u`), `x - 0u` leaves x as it is and the loop never ends."""
    words = list(struct.unpack("<%dI" % (len(module) // 4), module))
    constants = {}
    for at, op, count in instructions(words):
        if op == OP_CONSTANT and count == 4:
            constants[words[at + 2]] = (words[at + 1], words[at + 3])
    found = []
    for at, op, count in instructions(words):
        if op == OP_ISUB and count == 5 and constants.get(words[at + 4], (None, None))[1] == value:
            found.append((at + 4, constants[words[at + 4]][0]))
    if len(found) != 1:
        return None
    index, type_id = found[0]
    for constant, (constant_type, constant_value) in sorted(constants.items()):
        if constant_type == type_id and constant_value == new_value:
            return index, constant
    return None


def set_word(module, index, value):
    words = list(struct.unpack("<%dI" % (len(module) // 4), module))
    words[index] = value
    return struct.pack("<%dI" % len(words), *words)


def decoration_group_module(count=8000):
    """A fragment module the SPIR-V validator accepts (about 256 KB at 8,000): one decoration group
    of COUNT RelaxedPrecision decorations applied by one OpGroupDecorate to COUNT private float
    variables. Copying the group to each target makes COUNT^2 decorations."""
    words = []

    def ins(op, *operands):
        words.append(((len(operands) + 1) << 16) | op)
        words.extend(operands)

    void, function_type, float_type, pointer, main, label, group = 1, 2, 3, 4, 5, 6, 7
    first = 8
    ins(17, 1)  # OpCapability Shader
    ins(14, 0, 1)  # OpMemoryModel Logical GLSL450
    ins(15, 4, main, *struct.unpack("<2I", b"main\0\0\0\0"))  # OpEntryPoint Fragment
    ins(16, main, 7)  # OpExecutionMode OriginUpperLeft
    for _ in range(count):
        ins(71, group, 0)  # OpDecorate RelaxedPrecision
    ins(73, group)  # OpDecorationGroup
    ins(74, group, *range(first, first + count))  # OpGroupDecorate
    ins(19, void)
    ins(33, function_type, void)
    ins(22, float_type, 32)
    ins(32, pointer, 6, float_type)  # Private
    for variable in range(first, first + count):
        ins(59, pointer, variable, 6)
    ins(54, void, main, 0, function_type)
    ins(248, label)
    ins(253)
    ins(56)
    header = [0x07230203, 0x00010000, 0, first + count, 0]
    return struct.pack("<%dI" % (len(header) + len(words)), *(header + words))


VALUES = [0x7FFFFFFF, 0xFFFFFFFF, 1 << 28, 1 << 16, 64, 17]


def main():
    clean, out, shaders = sys.argv[1], sys.argv[2], sys.argv[3:]
    n = 0
    # First, so that every sweep has them: a loop that clears its lowest bit made endless.
    for shader in shaders:
        data = open("%s/%s.cso" % (clean, shader), "rb").read()
        header, module = data[:HEADER], data[HEADER:]
        found = subtrahend(module, 1, 0)
        if found:
            with open("%s/%d.cso" % (out, n), "wb") as f:
                f.write(reseal(header, set_word(module, *found)))
            print("%d|%s.cso|the OpISub of 1 subtracting 0" % (n, shader))
            n += 1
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
