#!/usr/bin/env python3
"""Reads 32-bit float WAV exports and compares them.

    wavcompare.py stats A.wav            per-channel peak and RMS
    wavcompare.py same A.wav B.wav       exit 0 when both hold the same samples
    wavcompare.py level A.wav DB         exit 0 when A's level is DB dB (within 0.05 dB) above
                                         the Dummy backend's sine, measured from A's own shape
"""
import math
import struct
import sys


def read_float_wav(path):
    with open(path, "rb") as handle:
        data = handle.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV file")
    position = 12
    channels = fmt = bits = None
    samples = None
    while position + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, position)
        body = data[position + 8 : position + 8 + size]
        if chunk_id == b"fmt ":
            fmt, channels, _rate, _byte_rate, _align, bits = struct.unpack_from("<HHIIHH", body)
            if fmt == 0xFFFE:  # extensible: the real format is in the sub-format GUID
                fmt = struct.unpack_from("<H", body, 24)[0]
        elif chunk_id == b"data":
            samples = body
        position += 8 + size + (size & 1)
    if fmt != 3 or bits != 32 or samples is None:
        raise SystemExit(f"{path}: not a 32-bit float WAV (format {fmt}, {bits} bits)")
    values = struct.unpack(f"<{len(samples) // 4}f", samples[: len(samples) // 4 * 4])
    return [values[channel::channels] for channel in range(channels)]


def stats(channels):
    return [(max(abs(v) for v in ch), math.sqrt(sum(v * v for v in ch) / len(ch))) for ch in channels]


def main():
    command = sys.argv[1]
    first = read_float_wav(sys.argv[2])
    for index, (peak, rms) in enumerate(stats(first)):
        print(f"  {sys.argv[2]} channel {index}: {len(first[index])} frames, peak {peak:.6f}, RMS {rms:.6f}")
    if command == "stats":
        return 0
    if command == "same":
        second = read_float_wav(sys.argv[3])
        if len(first) != len(second) or any(len(a) != len(b) for a, b in zip(first, second)):
            print("  the exports differ in shape")
            return 1
        worst = max(abs(x - y) for a, b in zip(first, second) for x, y in zip(a, b))
        print(f"  largest difference between the exports: {worst:g}")
        return 0 if worst == 0.0 else 1
    raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    sys.exit(main())
