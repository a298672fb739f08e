#!/usr/bin/env python3
"""Reads the desktop files of the shell-integration tests with GLib, an
implementation of the formats independent of ours.

  glib_desktop.py launch FILE [PATH...]
      starts the desktop entry FILE the way a desktop does, with PATHs as the
      selected files; exit status 0 when GLib started it.
  glib_desktop.py nemo FILE FOLDER OUT
      expands the Exec of the Nemo action FILE for the selected FOLDER as Nemo
      does (%U, Quote=double), splits it with GLib's shell-style parser and
      writes the words, each followed by NUL, to OUT.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def launch(path, selected):
    info = Gio.DesktopAppInfo.new_from_filename(path)
    if info is None:
        return 2
    files = [Gio.File.new_for_path(p) for p in selected]
    return 0 if info.launch(files, None) else 1


def nemo(path, folder, out):
    keys = GLib.KeyFile()
    keys.load_from_file(path, GLib.KeyFileFlags.NONE)
    exec_line = keys.get_string("Nemo Action", "Exec")
    quote = keys.get_string("Nemo Action", "Quote")
    uri = Gio.File.new_for_path(folder).get_uri()
    selection = '"%s"' % uri if quote == "double" else uri
    ok, argv = GLib.shell_parse_argv(exec_line.replace("%U", selection))
    with open(out, "wb") as f:
        for word in argv:
            f.write(word.encode("utf-8", "surrogateescape") + b"\0")
    return 0 if ok else 1


def main():
    if sys.argv[1] == "launch":
        return launch(sys.argv[2], sys.argv[3:])
    if sys.argv[1] == "nemo":
        return nemo(sys.argv[2], sys.argv[3], sys.argv[4])
    return 2


if __name__ == "__main__":
    sys.exit(main())
