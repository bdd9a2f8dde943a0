"""The bytes of an "lbn" data file, for tests that need one on disk: four
channel blocks, the settings, the gap placeholder when logged on request,
the raw words big-endian and the end marker."""

import struct

MISSING = 0xD000
END = b"\xd0\xd0"


def lbn(types, interval, words, in_seconds=False, on_request=False,
        start=(91, 5, 4, 12, 0, 0), scales=None):
    """types: the four channel type codes; interval: the settings' interval
    word (minutes unless in_seconds); words: the store's raw words (gap words
    included when on request); start: year - 1900, month from 0, day, hour,
    minute, second; scales: {channel index: (low, span, rawlow, rawhigh,
    two unit bytes)} for the scaled types above 0xFA."""
    out = bytearray()
    for c, ctype in enumerate(types):
        out.append(ctype)
        if ctype > 0xFA:
            low, span, rlow, rhigh, unit = scales[c]
            out += struct.pack(">hhhh", low, span, rlow, rhigh) + unit
    out += struct.pack(">hBB3x6B2x", interval, in_seconds, on_request, *start)
    if on_request:
        out += b"\0\0"
    out += b"".join(struct.pack(">H", w & 0xFFFF) for w in words)
    return bytes(out + END)
