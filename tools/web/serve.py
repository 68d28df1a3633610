#!/usr/bin/env python3
"""Serves a built site folder on 127.0.0.1 until stopped.

usage: serve.py [--port N] [--port-file FILE] [--no-compress] DIR

Port 0 (the default) takes a free one. The address is printed once the socket
listens, and written to --port-file when given. A file with a .br or .gz twin
beside it is sent compressed when the browser accepts that encoding, as a
static host configured for it would ("q=0" refuses an encoding, and the
higher q wins). Every file carries an ETag and a Last-Modified date, so a
revalidation of an unchanged file is a 304. It speaks HTTP/1.1 and keeps a
connection open for the next request.
"""
import argparse
import email.utils
import http.server
import os
import socketserver
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
}


# The twins in the order a tie between their q values is broken.
TWINS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """Accept-Encoding as {coding: q}, for the codings a twin can carry.

    A coding the header does not name takes the q of "*", or 0; "x-gzip" is
    "gzip"; a q that is not a number from 0 to 1 refuses the coding.
    """
    named, star = {}, 0.0
    for part in header.split(","):
        fields = part.split(";")
        coding = fields[0].strip().lower()
        if not coding:
            continue
        q = 1.0
        for param in fields[1:]:
            key, _, value = param.partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value.strip())
                except ValueError:
                    q = 0.0
                if not 0.0 <= q <= 1.0:  # nan too
                    q = 0.0
        if coding == "x-gzip":
            coding = "gzip"
        if coding == "*":
            star = q
        else:
            named[coding] = q
    return {enc: named.get(enc, star) for enc, _ in TWINS}


class Handler(http.server.SimpleHTTPRequestHandler):
    compress = True
    # Keep-alive: a browser fetches the page's files over a few connections.
    protocol_version = "HTTP/1.1"
    timeout = 60  # an idle connection is closed after this many seconds

    def log_message(self, fmt, *args):  # quiet: tests read the game's log, not ours
        pass

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], "application/octet-stream")

    def end_headers(self):
        # The service worker does the caching; the server always revalidates.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # redirect to the folder's address
            path = index
        if not os.path.isfile(path):
            return super().send_head()
        if self.compress:
            q = accepted_encodings(self.headers.get("Accept-Encoding", ""))
            twins = [(q[enc], -rank, enc, path + ext) for rank, (enc, ext) in enumerate(TWINS) if q[enc] > 0]
            for _, _, enc, twin in sorted(twins, reverse=True):
                if os.path.isfile(twin):
                    return self.open_file(twin, self.guess_type(path), enc)
        return self.open_file(path, self.guess_type(path), None)

    def open_file(self, path, ctype, encoding):
        try:
            f = open(path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        # The encoding is part of the tag: a br and a gzip body of one file differ.
        etag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-" + encoding if encoding else "")
        if self.unchanged(etag, st.st_mtime):
            f.close()
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(st.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def unchanged(self, etag, mtime):
        # If-None-Match wins over If-Modified-Since when both are sent.
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return tags.strip() == "*" or etag in [t.strip().removeprefix("W/") for t in tags.split(",")]
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return int(mtime) <= when


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--port-file")
    ap.add_argument("--no-compress", action="store_true")
    a = ap.parse_args()
    root = os.path.abspath(a.dir)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit("serve.py: %s has no index.html (build it with ./play --web)" % root)
    Handler.compress = not a.no_compress

    def handler(*args, **kw):
        return Handler(*args, directory=root, **kw)

    with Server(("127.0.0.1", a.port), handler) as httpd:
        port = httpd.server_address[1]
        if a.port_file:
            with open(a.port_file + ".tmp", "w") as f:
                f.write("%d\n" % port)
            os.replace(a.port_file + ".tmp", a.port_file)
        print("Serving %s on 127.0.0.1 port %d" % (root, port), flush=True)
        print("Open http://127.0.0.1:%d/ (Ctrl+C stops)" % port, flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
