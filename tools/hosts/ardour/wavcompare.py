#!/usr/bin/env python3
"""Reads the host test's 32-bit float WAV exports and compares their levels.

    wavcompare.py stats A.wav
        per-channel frames, peak and RMS
    wavcompare.py match REFERENCE SAVED RELOADED GAIN_DB
        exit 0 when every sample is finite, SAVED lies GAIN_DB above REFERENCE
        and RELOADED matches SAVED: amplitudes within 0.05 and 0.03 dB, RMS within 0.15 dB

Levels, not samples: the Dummy backend's sine runs on from engine start, so two
exports catch it at different phases. The largest sample of a sampled sine
depends on where the samples fall on its crests (by a few tenths of a dB for a
sine of a few kHz), so the level compared is the sine's amplitude, which three
consecutive samples give exactly; the RMS of one second of it (no whole number
of periods) depends on the phase a little.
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


def amplitude(samples):
    """The amplitude of a sampled sine: at a crest x[n] with neighbours x[n-1], x[n+1],
    cos(w) = (x[n-1] + x[n+1]) / (2 x[n]) and A^2 = x[n]^2 + ((x[n+1] - x[n-1]) / (2 sin w))^2.
    The median over the crests of the second half (the gain has settled there)."""
    peak = max(abs(v) for v in samples)
    estimates = []
    for n in range(max(len(samples) // 2, 1), len(samples) - 1):
        previous, current, following = samples[n - 1], samples[n], samples[n + 1]
        if current <= 0.5 * peak or current < previous or current < following:
            continue
        cosine = (previous + following) / (2.0 * current)
        if not -1.0 < cosine < 1.0:
            continue
        slope = (following - previous) / (2.0 * math.sqrt(1.0 - cosine * cosine))
        estimates.append(math.sqrt(current * current + slope * slope))
    if not estimates:
        return peak
    estimates.sort()
    return estimates[len(estimates) // 2]


def stats(channels):
    return [(amplitude(ch), math.sqrt(sum(v * v for v in ch) / len(ch))) for ch in channels]


def db(ratio):
    return 20.0 * math.log10(ratio) if ratio > 0 else float("-inf")


def main():
    command = sys.argv[1]
    files = sys.argv[2:] if command == "stats" else sys.argv[2:5]
    exports = []
    for path in files:
        channels = read_float_wav(path)
        if not all(math.isfinite(v) for ch in channels for v in ch):
            print(f"  {path}: non-finite samples")
            return 1
        for index, (peak, rms) in enumerate(stats(channels)):
            print(f"  {path} channel {index}: {len(channels[index])} frames, amplitude {peak:.6f}, RMS {rms:.6f}")
        exports.append(stats(channels))
    if command == "stats":
        return 0
    if command != "match":
        raise SystemExit(f"unknown command {command}")
    gain = float(sys.argv[5])
    reference, saved, reloaded = exports
    if not (len(reference) == len(saved) == len(reloaded) == 2):
        print("  the exports are not all stereo")
        return 1
    ok = True
    for channel in range(2):
        for what, index, gain_tolerance, drift_tolerance in (("amplitude", 0, 0.05, 0.03), ("RMS", 1, 0.15, 0.15)):
            applied = db(saved[channel][index] / reference[channel][index])
            drift = db(reloaded[channel][index] / saved[channel][index])
            print(f"  channel {channel} {what}: {applied:+.3f} dB against the reference, reloaded {drift:+.4f} dB")
            ok = ok and abs(applied - gain) < gain_tolerance and abs(drift) < drift_tolerance
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
