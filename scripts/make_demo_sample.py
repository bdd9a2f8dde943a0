#!/usr/bin/env python3
"""Makes scripts/demo/COLDROOM.LBN, the sample logger file of ./run.sh demo:
four days of a cold room logged every 15 minutes on two channels
(temperature and humidity), with one excursion on the third afternoon when
the door stood open. The readings are fixed (no randomness), so the file
is the same on every run."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))
from lbnfile import lbn  # noqa: E402

RECORDS = 4 * 96  # four days at 15 minutes
DOOR_OPEN = (2 * 96 + 24, 2 * 96 + 34)  # day 3, 14:00 to 16:30


def temperature(r):
    day = math.sin(2 * math.pi * r / 96)
    ripple = 0.3 * math.sin(r * 1.7) * math.cos(r * 0.37)
    value = 4.6 + 0.7 * day + ripple
    start, end = DOOR_OPEN
    if start <= r < end:
        value += 6.5 * min(1.0, (r - start + 1) / 3)
    elif end <= r < end + 6:
        value += 6.5 * math.exp(-(r - end + 1) / 1.5)
    return round(value * 10)


def humidity(r):
    value = 71 + 4 * math.cos(2 * math.pi * r / 96) + 1.5 * math.sin(r * 0.9)
    start, end = DOOR_OPEN
    if start <= r < end:
        value -= 12
    return round(value * 10)


def main():
    words = []
    for r in range(RECORDS):
        words += [temperature(r), humidity(r)]
    data = lbn([1, 4, 0, 0], 15, words, start=(126, 2, 2, 8, 0, 0))
    out = os.path.join(os.path.dirname(__file__), "demo", "COLDROOM.LBN")
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
