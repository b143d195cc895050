#!/usr/bin/env python3
"""Writes the short WAV the music tests play: one second of a 440 Hz tone, 8 kHz, mono, 16 bits.

Usage: make-sound-fixture.py OUT.wav
"""
import math
import struct
import sys
import wave


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/publishing/tone.wav"
    rate = 8000
    frames = b"".join(
        struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / rate))) for i in range(rate)
    )
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


if __name__ == "__main__":
    main()
