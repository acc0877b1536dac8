#!/usr/bin/env python3
"""play.py FILE: plays FILE through Cinelark's media command service with ctypes.

Opens the file, tells its length, plays it to the end, tells the mode and closes it;
a failed command is printed with its code and the service's text for it. The library
is libcinelark-mci.so.1, found in the folder that `pkg-config --variable=libdir
cinelark-mci` names (so an installation in any prefix works once PKG_CONFIG_PATH
points at it), else by the loader's own search. Exit status 0 when every command
succeeded, 1 otherwise, 2 for bad usage.
"""
import ctypes
import os
import shutil
import subprocess
import sys

SONAME = "libcinelark-mci.so.1"


def load_service():
    """The service library, from pkg-config's libdir if it knows one."""
    if shutil.which("pkg-config"):
        found = subprocess.run(["pkg-config", "--variable=libdir", "cinelark-mci"],
                               capture_output=True, text=True, check=False)
        libdir = found.stdout.strip()
        if found.returncode == 0 and os.path.isfile(os.path.join(libdir, SONAME)):
            return ctypes.CDLL(os.path.join(libdir, SONAME))
    return ctypes.CDLL(SONAME)


mci = load_service()
mci.mciSendStringA.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint32,
                               ctypes.c_size_t]
mci.mciSendStringA.restype = ctypes.c_int32
mci.mciGetErrorStringA.argtypes = [ctypes.c_int32, ctypes.c_char_p, ctypes.c_uint32]
mci.mciGetErrorStringA.restype = ctypes.c_int32


class MciError(Exception):
    """A failed command, with the service's code and text."""

    def __init__(self, command, code):
        text = ctypes.create_string_buffer(128)
        mci.mciGetErrorStringA(code, text, len(text))
        super().__init__(f'"{command}" failed with {code}: {text.value.decode()}')
        self.code = code


def send(command):
    """Runs one command and returns its reply; raises MciError when it fails."""
    reply = ctypes.create_string_buffer(256)
    code = mci.mciSendStringA(command.encode(), reply, len(reply), 0)
    if code != 0:
        raise MciError(command, code)
    return reply.value.decode()


def main(argv):
    if len(argv) != 2:
        print("usage: play.py FILE", file=sys.stderr)
        return 2
    # The name goes between double quotes; a quote inside is written twice.
    name = argv[1].replace('"', '""')
    try:
        send(f'open "{name}" type mpegvideo alias clip')
        try:
            send("set clip time format milliseconds")
            print("length", send("status clip length"), "ms")
            send("play clip wait")  # returns when the play has reached the end
            print("mode", send("status clip mode"))
        finally:
            send("close clip")
    except MciError as error:
        print("play.py:", error, file=sys.stderr)
        return 1
    try:
        send("status clip mode")  # closed now: shows an error with its text
    except MciError as error:
        print("after close, as expected:", error)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
