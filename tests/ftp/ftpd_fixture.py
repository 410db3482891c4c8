#!/usr/bin/env python3
"""Serves one folder over FTP on 127.0.0.1 for the tests and benchmarks.

Usage: ftpd_fixture.py ROOT USER PASSWORD [BYTES_PER_SECOND]
Prints "PORT <n>" once it listens; stops when its standard input closes.
TABRIX_FTPD_PERM, when set, replaces the user's pyftpdlib permissions (a
server that refuses renames, say). TABRIX_FTPD_FOLLOW_LINKS=1 makes the
working folder follow links, as servers that change into the real folder
do: after CWD into a linked folder, PWD names where the link leads, and
".." is the parent of that folder, not of the link.
TABRIX_FTPD_LINKS_AS_FOLDERS=1 lists a link as what it leads to (a folder
for a link to one), as servers that hide links do.
TABRIX_FTPD_NO_FACTS=1 makes the server answer MLST and MLSD as commands it
does not know, as servers without them do, so nothing tells which folder a
path leads to.
TABRIX_FTPD_DROP_ON_DELE=NAME makes the server close the connection,
unanswered, when it is asked to delete a file of that name, as a server
that goes away mid-removal does.
TABRIX_FTPD_UNDOUBLED_QUOTES=1 writes a quote inside the folder PWD names
once, not twice as RFC 959 asks, as some servers do.
TABRIX_FTPD_UNIQUE_PER_PATH=1 gives MLST a "unique" fact made from the path
asked about, not from the folder it leads to.
TABRIX_FTPD_MLST_REFUSED_IN=PATH refuses MLST (550) in the folder PATH.
TABRIX_FTPD_GROWING=FILE adds a line to FILE (below the root) before every
listing, so that no two listings of its folder are alike.
TABRIX_FTPD_STALL_LIST=1 makes every LIST stall, as a server that hangs
mid-listing does: it is answered 150, the data connection is taken, and
then nothing comes on either.
"""
import hashlib
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class FollowingLinksFS(AbstractedFS):
    """A file system whose working folder is the real folder a path leads to."""

    def chdir(self, path):
        os.chdir(path)
        self.cwd = self.fs2ftp(os.path.realpath(path))


class LinksAsFoldersFS(AbstractedFS):
    """A listing that shows what each link leads to, never the link."""

    def lstat(self, path):
        return os.stat(path)


class StallingListHandler(FTPHandler):
    """A server that says it is sending a listing and never does."""

    def ftp_LIST(self, path):
        self.respond("150 File status okay. About to open data connection.")


class NoFactsHandler(FTPHandler):
    """A server that knows neither MLST nor MLSD."""

    def ftp_MLST(self, path):
        self.respond('500 Command "MLST" not understood.')

    def ftp_MLSD(self, path):
        self.respond('500 Command "MLSD" not understood.')


class DroppingDeleteHandler(FTPHandler):
    """A server that goes away when asked to delete one file."""

    def ftp_DELE(self, path):
        if os.path.basename(path) == os.environ.get("TABRIX_FTPD_DROP_ON_DELE"):
            self.close()
            return None
        return super().ftp_DELE(path)


class UndoubledQuotesHandler(FTPHandler):
    """A server that writes a quote inside its folder's name as it is."""

    def ftp_PWD(self, line):
        self.respond('257 "%s" is the current directory.' % self.fs.cwd)


class FactsHandler(FTPHandler):
    """MLST whose "unique" names the path, or refused in one folder."""

    unique_per_path = False
    refused_in = None

    def ftp_MLST(self, path):
        shown = self.fs.fs2ftp(path)
        if shown == self.refused_in:
            self.respond("550 No facts here.")
            return None
        self._facts_of = shown if self.unique_per_path else None
        try:
            return super().ftp_MLST(path)
        finally:
            self._facts_of = None

    def push(self, data):
        # The fact line: " type=dir;...;unique=801g1b; /path".
        shown = getattr(self, "_facts_of", None)
        if shown is not None and data.startswith(" "):
            facts, rest = data[1:].split(" ", 1)
            made = "unique=" + hashlib.sha1(shown.encode("utf8")).hexdigest()[:12]
            facts = ";".join(made if f.lower().startswith("unique=") else f for f in facts.split(";"))
            data = " " + facts + " " + rest
        super().push(data)


class GrowingFileHandler(FTPHandler):
    """A server with a file that grows between any two listings."""

    growing = None

    def _grow(self):
        with open(self.growing, "a") as f:
            f.write("one more line\n")

    def ftp_LIST(self, path):
        self._grow()
        return super().ftp_LIST(path)

    def ftp_MLSD(self, path):
        self._grow()
        return super().ftp_MLSD(path)


def main():
    root, user, password = sys.argv[1:4]
    rate = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    perm = os.environ.get("TABRIX_FTPD_PERM") or "elradfmwMT"
    follow_links = os.environ.get("TABRIX_FTPD_FOLLOW_LINKS") == "1"
    if follow_links:
        root = os.path.realpath(root)
    authorizer.add_user(user, password, root, perm=perm)
    handler = FTPHandler
    if os.environ.get("TABRIX_FTPD_STALL_LIST") == "1":
        handler = StallingListHandler
    if os.environ.get("TABRIX_FTPD_NO_FACTS") == "1":
        handler = type("Handler", (NoFactsHandler, handler), {})
    if os.environ.get("TABRIX_FTPD_DROP_ON_DELE"):
        handler = type("Handler", (DroppingDeleteHandler, handler), {})
    if os.environ.get("TABRIX_FTPD_UNDOUBLED_QUOTES") == "1":
        handler = type("Handler", (UndoubledQuotesHandler, handler), {})
    unique_per_path = os.environ.get("TABRIX_FTPD_UNIQUE_PER_PATH") == "1"
    refused_in = os.environ.get("TABRIX_FTPD_MLST_REFUSED_IN") or None
    if unique_per_path or refused_in:
        handler = type("Handler", (FactsHandler, handler),
                       {"unique_per_path": unique_per_path, "refused_in": refused_in})
    if os.environ.get("TABRIX_FTPD_GROWING"):
        handler = type("Handler", (GrowingFileHandler, handler),
                       {"growing": os.path.join(root, os.environ["TABRIX_FTPD_GROWING"])})
    served_fs = []
    if follow_links:
        served_fs.append(FollowingLinksFS)
    if os.environ.get("TABRIX_FTPD_LINKS_AS_FOLDERS") == "1":
        served_fs.append(LinksAsFoldersFS)
    if served_fs:
        handler.abstracted_fs = type("ServedFS", tuple(served_fs), {})
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    if rate:
        dtp = ThrottledDTPHandler
        dtp.read_limit = rate
        dtp.write_limit = rate
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT", server.socket.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
