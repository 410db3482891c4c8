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
TABRIX_FTPD_STALL_LIST=1 makes every LIST stall, as a server that hangs
mid-listing does: it is answered 150, the data connection is taken, and
then nothing comes on either.
"""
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
