#!/usr/bin/python3
"""Writes IQ recordings as other SDR programs do, with tones at known frequencies,
for the playback tests: python3 make-recordings.py FOLDER [SECONDS]

  tones.wav                   16-bit WAV with an auxi chunk, 250,000 S/s at 7.1 MHz,
                              tones at +30 kHz (-10 dBFS) and -50 kHz (-30 dBFS), and
                              on the centre an AM station (-20 dBFS carrier, 1 kHz, 50 %)
  tones.sigmf-meta/-data      cf32_le, 2,048,000 S/s at 10 MHz,
                              tones at +200 kHz (-10 dBFS) and -300 kHz (-30 dBFS)
  narrow.sigmf-meta/-data     cu8, 44,100 S/s at 3.6 MHz, a tone at +10 kHz (-6 dBFS)

Each tone's frequency is a whole number of cycles per second, so the file loops
without a seam when it lasts whole seconds.
"""
import json
import struct
import sys

import numpy as np


def tones(rate, seconds, parts):
    t = np.arange(int(rate * seconds)) / rate
    x = np.zeros(t.size, dtype=np.complex128)
    for offset, dbfs in parts:
        x += 10 ** (dbfs / 20) * np.exp(2j * np.pi * offset * t)
    return x


def write_wav(path, rate, centre, x):
    iq = np.empty(2 * x.size, dtype='<i2')
    iq[0::2] = np.round(np.clip(x.real * 32768, -32768, 32767))
    iq[1::2] = np.round(np.clip(x.imag * 32768, -32768, 32767))
    data = iq.tobytes()
    fmt = struct.pack('<HHIIHH', 1, 2, rate, rate * 4, 4, 16)
    start = struct.pack('<8H', 2026, 12, 2, 15, 10, 0, 0, 0)  # SYSTEMTIME
    auxi = start + start + struct.pack('<9I', centre, rate, 0, int(rate * 0.8), 0, 0, 0, 0, 0)
    auxi += bytes(164 - len(auxi))
    body = b'WAVE'
    for name, chunk in ((b'fmt ', fmt), (b'auxi', auxi), (b'data', data)):
        body += name + struct.pack('<I', len(chunk)) + chunk
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


def write_sigmf(base, datatype, rate, centre, samples):
    with open(base + '.sigmf-data', 'wb') as f:
        f.write(samples.tobytes())
    meta = {
        'global': {'core:datatype': datatype, 'core:sample_rate': rate,
                   'core:version': '1.0.0', 'core:hw': 'test signal generator'},
        'captures': [{'core:sample_start': 0, 'core:frequency': centre,
                      'core:datetime': '2026-12-15T10:00:00Z'}],
        'annotations': [],
    }
    with open(base + '.sigmf-meta', 'w') as f:
        json.dump(meta, f, indent=2)


def main():
    folder = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 2.0
    x = tones(250000, seconds, [(30000, -10), (-50000, -30)])
    t = np.arange(x.size) / 250000
    x += 10 ** (-20 / 20) * (1 + 0.5 * np.cos(2 * np.pi * 1000 * t))
    write_wav(folder + '/tones.wav', 250000, 7100000, x)
    x = tones(2048000, seconds, [(200000, -10), (-300000, -30)])
    write_sigmf(folder + '/tones', 'cf32_le', 2048000, 10000000,
                np.stack([x.real, x.imag], axis=1).astype('<f4'))
    x = tones(44100, seconds, [(10000, -6)])
    u8 = np.stack([x.real, x.imag], axis=1) * 127.5 + 127.5
    write_sigmf(folder + '/narrow', 'cu8', 44100, 3600000,
                np.clip(np.round(u8), 0, 255).astype(np.uint8))


if __name__ == '__main__':
    main()
