#!/usr/bin/env python3
"""Gives a Windows Installer package made by wixl the package code and the times it should
have, in place: wixl writes a new random package code (the summary's revision number) and the
current time into every package it makes, so that two builds of one commit would differ in
those bytes alone.

The package is a compound file; its summary ("\\x05SummaryInformation", a property set) is
found through the file's allocation tables and patched where it lies, its size unchanged: the
revision number, a 38-character GUID, becomes PACKAGE_CODE, and the times it was created and
last saved become SOURCE_DATE_EPOCH.

Use: msi_summary.py MSI PACKAGE_CODE SOURCE_DATE_EPOCH
"""

import struct
import sys
from pathlib import Path

SUMMARY = "\x05SummaryInformation"
REVISION, CREATED, SAVED = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64
END_OF_CHAIN = 0xFFFFFFFE


class CompoundFile:
    def __init__(self, data):
        self.data = data
        if data[:8] != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
            raise ValueError("no compound file")
        self.sector_size = 1 << struct.unpack_from("<H", data, 30)[0]
        self.mini_size = 1 << struct.unpack_from("<H", data, 32)[0]
        (fat_sectors, self.directory_start, _, self.cutoff, self.mini_fat_start, _,
         difat_start, difat_count) = struct.unpack_from("<IIIIIIII", data, 44)
        difat = list(struct.unpack_from("<109I", data, 76))
        sector = difat_start
        for _ in range(difat_count):
            entries = struct.unpack_from(f"<{self.sector_size // 4}I", data, self.offset(sector))
            difat += entries[:-1]
            sector = entries[-1]
        self.fat = []
        for sector in difat[:fat_sectors]:
            self.fat += struct.unpack_from(f"<{self.sector_size // 4}I", data, self.offset(sector))
        self.mini_fat = []
        for sector in self.chain(self.mini_fat_start):
            self.mini_fat += struct.unpack_from(f"<{self.sector_size // 4}I", data,
                                                self.offset(sector))

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def chain(self, start, table=None):
        table = self.fat if table is None else table
        sectors = []
        while start != END_OF_CHAIN and start < len(table):
            sectors.append(start)
            start = table[start]
        return sectors

    def entries(self):
        """(name, start sector, size) of every directory entry; the first is the root's."""
        found = []
        for sector in self.chain(self.directory_start):
            base = self.offset(sector)
            for i in range(self.sector_size // 128):
                entry = base + 128 * i
                length = struct.unpack_from("<H", self.data, entry + 64)[0]
                name = self.data[entry:entry + max(length - 2, 0)].decode("utf-16-le")
                start, size = struct.unpack_from("<IQ", self.data, entry + 116)
                found.append((name, start, size))
        return found

    def stream_offsets(self, name):
        """The file offset of each byte of a stream, in order."""
        entries = self.entries()
        for entry_name, start, size in entries:
            if entry_name != name:
                continue
            if size >= self.cutoff:
                offsets = [self.offset(s) + i for s in self.chain(start)
                           for i in range(self.sector_size)]
            else:
                # A small stream lives in the mini stream, which is the root entry's.
                mini_stream = [self.offset(s) + i for s in self.chain(entries[0][1])
                               for i in range(self.sector_size)]
                offsets = [mini_stream[s * self.mini_size + i]
                           for s in self.chain(start, self.mini_fat)
                           for i in range(self.mini_size)]
            return offsets[:size]
        raise ValueError(f"no stream {name!r}")


def filetime(epoch):
    """A FILETIME: 100-nanosecond steps since 1601."""
    return struct.pack("<Q", (epoch + 11644473600) * 10_000_000)


def patch(path, package_code, epoch):
    data = bytearray(Path(path).read_bytes())
    offsets = CompoundFile(bytes(data)).stream_offsets(SUMMARY)
    stream = bytearray(data[o] for o in offsets)
    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    done = set()
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind = struct.unpack_from("<I", stream, at)[0]
        if pid == REVISION and kind == VT_LPSTR:
            length = struct.unpack_from("<I", stream, at + 4)[0]
            value = package_code.encode("ascii") + b"\0"
            if length != len(value):
                raise ValueError(f"the revision number holds {length} bytes, not {len(value)}")
            stream[at + 8:at + 8 + length] = value
            done.add(pid)
        elif pid in (CREATED, SAVED) and kind == VT_FILETIME:
            stream[at + 4:at + 12] = filetime(epoch)
            done.add(pid)
    if done != {REVISION, CREATED, SAVED}:
        missing = sorted({REVISION, CREATED, SAVED} - done)
        raise ValueError(f"the summary lacks properties {missing}")
    for offset, byte in zip(offsets, stream):
        data[offset] = byte
    Path(path).write_bytes(data)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        patch(sys.argv[1], sys.argv[2].upper(), int(sys.argv[3]))
    except ValueError as error:
        sys.exit(f"msi_summary.py: {sys.argv[1]}: {error}")
