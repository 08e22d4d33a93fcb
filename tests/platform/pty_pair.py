#!/usr/bin/env python3
"""Two pseudo-terminals joined like a null-modem cable, each linked into a Wine prefix
as a COM port, so a Windows build can test its serial code under Wine.

usage: pty_pair.py WINEPREFIX com7 com8    (runs until killed; prints "ready" once linked)
"""
import os
import select
import sys
import tty


def main():
    prefix, names = sys.argv[1], sys.argv[2:4]
    ends = []
    for name in names:
        master, slave = os.openpty()
        tty.setraw(master)
        tty.setraw(slave)
        link = os.path.join(prefix, "dosdevices", name.lower())
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(os.ttyname(slave), link)
        # Kept open so the line stays up between the test's opens.
        ends.append((master, slave))
    print("ready", flush=True)
    masters = [m for m, _ in ends]
    while True:
        readable, _, _ = select.select(masters, [], [])
        for m in readable:
            other = masters[1] if m == masters[0] else masters[0]
            try:
                data = os.read(m, 4096)
            except OSError:
                continue
            os.write(other, data)


if __name__ == "__main__":
    main()
