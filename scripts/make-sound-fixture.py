#!/usr/bin/env python3
"""Writes the short sound files the music tests play: one second of a 440 Hz tone, 8 kHz, mono,
16 bits, as WAV, and the same tone as MP3.

The MP3 is encoded by Debian's libmp3lame0 (already installed with the media libraries the
program plays sound through), called directly.

Usage: make-sound-fixture.py [OUT.wav [OUT.mp3]]
"""
import ctypes
import ctypes.util
import math
import struct
import sys
import wave

RATE = 8000


def tone():
    """One second of the tone, as 16-bit samples."""
    return [int(8000 * math.sin(2 * math.pi * 440 * i / RATE)) for i in range(RATE)]


def write_wav(out, samples):
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def write_mp3(out, samples):
    name = ctypes.util.find_library("mp3lame") or "libmp3lame.so.0"
    try:
        lame = ctypes.CDLL(name)
    except OSError:
        sys.exit("make-sound-fixture: libmp3lame0 is not installed; cannot write " + out)
    lame.lame_init.restype = ctypes.c_void_p
    for fn in ("lame_set_in_samplerate", "lame_set_out_samplerate", "lame_set_num_channels",
               "lame_set_mode", "lame_set_brate", "lame_set_bWriteVbrTag"):
        getattr(lame, fn).argtypes = [ctypes.c_void_p, ctypes.c_int]
    lame.lame_init_params.argtypes = [ctypes.c_void_p]
    lame.lame_encode_buffer.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short),
                                        ctypes.POINTER(ctypes.c_short), ctypes.c_int,
                                        ctypes.c_char_p, ctypes.c_int]
    lame.lame_encode_flush.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lame.lame_close.argtypes = [ctypes.c_void_p]

    gf = lame.lame_init()
    if not gf:
        sys.exit("make-sound-fixture: the MP3 encoder did not start")
    lame.lame_set_in_samplerate(gf, RATE)
    lame.lame_set_out_samplerate(gf, RATE)
    lame.lame_set_num_channels(gf, 1)
    lame.lame_set_mode(gf, 3)  # mono
    lame.lame_set_brate(gf, 16)
    lame.lame_set_bWriteVbrTag(gf, 0)  # the same bytes on every run
    if lame.lame_init_params(gf) < 0:
        sys.exit("make-sound-fixture: the MP3 encoder refused its settings")
    pcm = (ctypes.c_short * len(samples))(*samples)
    size = int(1.25 * len(samples)) + 7200
    buf = ctypes.create_string_buffer(size)
    n = lame.lame_encode_buffer(gf, pcm, pcm, len(samples), buf, size)
    if n < 0:
        sys.exit("make-sound-fixture: the MP3 encoder failed (%d)" % n)
    data = buf.raw[:n]
    n = lame.lame_encode_flush(gf, buf, size)
    if n < 0:
        sys.exit("make-sound-fixture: the MP3 encoder failed (%d)" % n)
    data += buf.raw[:n]
    lame.lame_close(gf)
    with open(out, "wb") as f:
        f.write(data)


def main():
    wav = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/publishing/tone.wav"
    mp3 = sys.argv[2] if len(sys.argv) > 2 else "tests/fixtures/publishing/tone.mp3"
    samples = tone()
    write_wav(wav, samples)
    write_mp3(mp3, samples)


if __name__ == "__main__":
    main()
