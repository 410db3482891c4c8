#!/usr/bin/env python3
"""Answers HTTP and HTTPS requests on 127.0.0.1 for the tests and benchmarks.

Usage: httpd_fixture.py CERT KEY [ROOT]
Prints "PORT <http> <https>" once both listen; stops when its standard input
closes. Files under ROOT are served as they are below /files/; the other
addresses are made up here:

  /page.htm            a small HTML page
  /lines.txt           lines ending in CR LF, LF and CR
  /ends?eol=E&last=L   three lines ending in E (lf, crlf or cr), the last one
                       too when L is 1
  /cp1252.txt          bytes that are not UTF-8
  /missing             404
  /stall               headers, then nothing
  /drip?n=N&ms=M       N bytes, one every M milliseconds
  /bigheader?kb=N      a page whose header carries about N kilobytes of fields
  /endlessheader?mb=N  header fields for N megabytes, the header never ended
  /driphead?ms=M       a header that comes a byte every M milliseconds
  /close               a body without a length, ended by closing the connection
  /cut                 announces 1000 bytes, sends 10 and closes
  /big                 announces a body larger than 64 MB
  /chunked?kb=N        N kilobytes, chunked, without a length
  /redirect?to=URL     302 to URL (a path or a whole address)
  /chain?n=N           N redirects, then the page
  /loop                redirects to itself
  /agent               the User-Agent header as the body
  /mixed?mb=N          about N megabytes of HTML of every kind
  /typed/NAME          the same files with the type their names give
  /seen                the paths asked for so far, a line each (not itself)
  /coded?ce=C&te=T     the page coded with the content codings C and then
                       the transfer codings T (comma lists; gzip, x-gzip and
                       deflate are applied, other names only said); a last
                       transfer coding "chunked" sends it in chunks, other
                       transfer codings end it with the close. raw=1 sends
                       deflate without its zlib header, cut=1 half the coded
                       bytes, plain=1 the page uncoded, bomb=K K kilobytes of
                       zeros in place of the page
  /interim?code=N      an interim reply N, then the page (101: the switch,
                       then bytes of another protocol)
"""
import gzip
import mimetypes
import os
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, HTTPServer

PAGE = (b"<html><head><title>Fixture page</title></head>\r\n"
        b"<body><h1>Hello</h1><p>A <a href=\"other.htm\">link</a>.</p></body></html>\r\n")


def mixed_page(megabytes):
    block = (b"<h2>Section</h2>\r\n<p>Some <b>bold</b> and <i>italic</i> text with a "
             b"<a href=\"page.htm#x\">link</a> &amp; an entity &eacute;.</p>\r\n"
             b"<table border=1><tr><td>cell one</td><td>cell two</td></tr>"
             b"<tr><td colspan=2>wide cell</td></tr></table>\r\n"
             b"<ul><li>item</li><li>another item</li></ul><pre>pre  formatted\r\n  text</pre>\r\n")
    count = max(1, (megabytes * 1024 * 1024) // len(block))
    return b"<html><head><title>Mixed</title></head><body>\r\n" + block * count + b"</body></html>\r\n"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = None
    seen = []
    seen_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def send_body(self, body, status=200, ctype="text/html", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def redirect(self, location):
        self.send_body(b"moved", 302, "text/plain", [("Location", location)])

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        path = url.path
        if path == "/seen":
            with Handler.seen_lock:
                body = "".join(p + "\n" for p in Handler.seen).encode()
            self.send_body(body, ctype="text/plain")
            return
        with Handler.seen_lock:
            Handler.seen.append(self.path)
        if path == "/page.htm":
            self.send_body(PAGE)
        elif path == "/lines.txt":
            self.send_body(b"one\r\ntwo\nthree\rfour", ctype="text/plain")
        elif path == "/ends":
            eol = {"lf": b"\n", "crlf": b"\r\n", "cr": b"\r"}[query.get("eol", "lf")]
            body = eol.join([b"one", b"two", b"three"]) + (eol if query.get("last") == "1" else b"")
            self.send_body(body, ctype="text/plain")
        elif path == "/cp1252.txt":
            self.send_body(b"caf\xe9 \x80", ctype="text/plain")
        elif path == "/missing":
            self.send_body(b"<h1>Not here</h1>", 404)
        elif path == "/agent":
            self.send_body(self.headers.get("User-Agent", "").encode(), ctype="text/plain")
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
        elif path == "/drip":
            count, pause = int(query.get("n", "10")), int(query.get("ms", "100")) / 1000.0
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(count))
            self.end_headers()
            for _ in range(count):
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(pause)
        elif path == "/bigheader":
            self.send_response(200)
            for i in range(max(1, int(query.get("kb", "1")) // 4)):
                self.send_header("X-Filler-%d" % i, "f" * 4096)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(PAGE)))
            self.end_headers()
            self.wfile.write(PAGE)
        elif path == "/endlessheader":
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            line = b"X-Filler: " + b"f" * 4085 + b"\r\n"
            try:
                for _ in range(int(query.get("mb", "1")) * 256):
                    self.wfile.write(line)
            except OSError:
                pass
            self.close_connection = True
        elif path == "/driphead":
            pause = int(query.get("ms", "2000")) / 1000.0
            try:
                for byte in b"HTTP/1.1 200 OK\r\nX-Slow: " + b"s" * 10000:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(pause)
            except OSError:
                pass
            self.close_connection = True
        elif path == "/close":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"
                             b"first\r\nsecond\r\n")
            self.close_connection = True
        elif path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif path == "/big":
            self.send_response(200)
            self.send_header("Content-Length", str(65 * 1024 * 1024))
            self.end_headers()
            self.wfile.flush()
            time.sleep(5)
        elif path == "/chunked":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"y" * 1024
            for _ in range(int(query.get("kb", "1"))):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/redirect":
            self.redirect(query.get("to", "/page.htm"))
        elif path == "/chain":
            left = int(query.get("n", "1"))
            self.redirect("/page.htm" if left <= 1 else "/chain?n=%d" % (left - 1))
        elif path == "/loop":
            self.redirect("/loop")
        elif path == "/coded":
            self.coded(query)
        elif path == "/interim":
            code = int(query.get("code", "103"))
            if code == 101:
                self.wfile.write(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n"
                                 b"\x81\x05hello")
                self.close_connection = True
                return
            self.wfile.write(b"HTTP/1.1 %d Interim\r\nLink: </style.css>; rel=preload\r\n\r\n" % code)
            self.send_body(PAGE)
        elif path == "/mixed":
            self.send_body(mixed_page(int(query.get("mb", "10"))))
        elif (path.startswith("/files/") or path.startswith("/typed/")) and self.root:
            name = os.path.realpath(os.path.join(self.root, urllib.parse.unquote(path[7:])))
            if not name.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(name):
                self.send_body(b"no such file", 404)
                return
            ctype = "application/octet-stream"
            if path.startswith("/typed/"):
                ctype = mimetypes.guess_type(name)[0] or ctype
            with open(name, "rb") as f:
                self.send_body(f.read(), ctype=ctype)
        else:
            self.send_body(b"no such page", 404)


    def coded(self, query):
        def names(key):
            return [n.strip() for n in query.get(key, "").split(",") if n.strip()]

        def code(data, name):
            if name in ("gzip", "x-gzip"):
                return gzip.compress(data)
            if name == "deflate":
                if query.get("raw") == "1":
                    bare = zlib.compressobj(wbits=-15)
                    return bare.compress(data) + bare.flush()
                return zlib.compress(data)
            return data

        content, transfer = names("ce"), names("te")
        body = b"\0" * (int(query["bomb"]) * 1024) if "bomb" in query else PAGE
        if query.get("plain") != "1":
            for name in content + [n for n in transfer if n != "chunked"]:
                body = code(body, name)
        if query.get("cut") == "1":
            body = body[:len(body) // 2]
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
        if content:
            head += b"Content-Encoding: " + ", ".join(content).encode() + b"\r\n"
        if transfer:
            head += b"Transfer-Encoding: " + ", ".join(transfer).encode() + b"\r\n"
        if transfer and transfer[-1] == "chunked":
            self.wfile.write(head + b"\r\n")
            for at in range(0, len(body), 100):
                piece = body[at:at + 100]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif transfer:
            self.wfile.write(head + b"Connection: close\r\n\r\n" + body)
            self.close_connection = True
        else:
            self.wfile.write(head + b"Content-Length: %d\r\n\r\n" % len(body) + body)


class Server(socketserver.ThreadingMixIn, HTTPServer):
    daemon_threads = True


def main():
    cert, key = sys.argv[1:3]
    Handler.root = sys.argv[3] if len(sys.argv) > 3 else None
    plain = Server(("127.0.0.1", 0), Handler)
    secure = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT", plain.server_address[1], secure.server_address[1], flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
