#!/usr/bin/env python3
"""serve.py's answers: compressed twins by q value, validators and 304s, folders, paths outside
the site, and connections kept alive."""
import http.client
import importlib.util
import os
import tempfile
import threading
import time
import unittest

here = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("serve", os.path.join(here, "serve.py"))
serve = importlib.util.module_from_spec(found)
found.loader.exec_module(serve)


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.write("index.html", b"<p>page")
        self.write("game.js", b"console.log(1)\n" * 40)
        self.write("game.js.gz", b"gzipped twin")
        self.write("both.js", b"plain")
        self.write("both.js.gz", b"gzip")
        self.write("both.js.br", b"brotli")
        os.mkdir(os.path.join(self.root, "sub"))
        self.write("sub/index.html", b"<p>sub")
        root = self.root
        self.httpd = serve.Server(("127.0.0.1", 0), lambda *a, **k: serve.Handler(*a, directory=root, **k))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def tearDown(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.dir.cleanup()

    def write(self, name, data):
        with open(os.path.join(self.root, name), "wb") as f:
            f.write(data)

    def get(self, path, **headers):
        c = http.client.HTTPConnection("127.0.0.1", self.httpd.server_address[1], timeout=10)
        c.request("GET", path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_validators_answer_304_until_the_file_changes(self):
        r, body = self.get("/game.js")
        self.assertEqual((r.status, body), (200, b"console.log(1)\n" * 40))
        tag, modified = r.getheader("ETag"), r.getheader("Last-Modified")
        self.assertTrue(tag and modified)
        self.assertEqual(r.getheader("Cache-Control"), "no-cache")
        for headers in ({"If-None-Match": tag}, {"If-None-Match": 'W/"x", ' + tag}, {"If-Modified-Since": modified}):
            r, body = self.get("/game.js", **headers)
            self.assertEqual((r.status, body), (304, b""), headers)
            self.assertEqual(r.getheader("ETag"), tag)
        # A tag that does not match wins over a date that would.
        r, _ = self.get("/game.js", **{"If-None-Match": '"other"', "If-Modified-Since": modified})
        self.assertEqual(r.status, 200)
        r, _ = self.get("/game.js", **{"If-Modified-Since": "not a date"})
        self.assertEqual(r.status, 200)
        time.sleep(0.01)
        self.write("game.js", b"console.log(2)\n")
        r, body = self.get("/game.js", **{"If-None-Match": tag})
        self.assertEqual((r.status, body), (200, b"console.log(2)\n"))
        self.assertNotEqual(r.getheader("ETag"), tag)

    def test_compressed_twin_has_its_own_tag(self):
        plain, _ = self.get("/game.js")
        r, body = self.get("/game.js", **{"Accept-Encoding": "br, gzip"})
        self.assertEqual((r.status, body, r.getheader("Content-Encoding")), (200, b"gzipped twin", "gzip"))
        self.assertEqual(r.getheader("Content-Type"), "text/javascript; charset=utf-8")
        self.assertNotEqual(r.getheader("ETag"), plain.getheader("ETag"))
        r, _ = self.get("/game.js", **{"Accept-Encoding": "gzip", "If-None-Match": plain.getheader("ETag")})
        self.assertEqual(r.status, 200)

    def test_q_values_choose_the_twin(self):
        cases = [
            ("br, gzip", "br"),
            ("gzip, br", "br"),  # a tie goes to the smaller twin
            ("br;q=0, gzip", "gzip"),
            ("gzip;q=0, br;q=0", None),
            ("br;q=0.5, gzip;q=1", "gzip"),
            ("br; q=0.0, gzip;Q=0.001", "gzip"),
            ("BR", "br"),
            ("x-gzip", "gzip"),
            ("*", "br"),
            ("*;q=0.5, br;q=0", "gzip"),
            ("*;q=0", None),
            ("gzip;q=abc, br;q=2", None),  # not a q from 0 to 1: refused
            ("identity", None),
            ("", None),
        ]
        for header, want in cases:
            with self.subTest(header=header):
                r, body = self.get("/both.js", **{"Accept-Encoding": header})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Encoding"), want)
                self.assertEqual(body, {"br": b"brotli", "gzip": b"gzip", None: b"plain"}[want])
        # A refused coding is not sent even when it is the only twin.
        r, body = self.get("/game.js", **{"Accept-Encoding": "gzip;q=0"})
        self.assertEqual((r.getheader("Content-Encoding"), body), (None, b"console.log(1)\n" * 40))

    def test_connections_are_kept_alive(self):
        c = http.client.HTTPConnection("127.0.0.1", self.httpd.server_address[1], timeout=10)
        self.addCleanup(c.close)
        sock = None
        tag = None
        for path, headers, status in [
            ("/game.js", {}, 200),
            ("/game.js", "tag", 304),
            ("/both.js", {"Accept-Encoding": "br"}, 200),
            ("/sub", {}, 301),
            ("/", {}, 200),
        ]:
            with self.subTest(path=path, status=status):
                c.request("GET", path, headers={"If-None-Match": tag} if headers == "tag" else headers)
                r = c.getresponse()
                r.read()
                self.assertEqual((r.status, r.version), (status, 11))
                self.assertNotEqual((r.getheader("Connection") or "").lower(), "close")
                tag = tag or r.getheader("ETag")
                self.assertIsNotNone(c.sock, "the server closed the connection")
                if sock is None:
                    sock = c.sock
                self.assertIs(c.sock, sock)
        # The client's "Connection: close" is honoured: the server ends the connection.
        c.request("GET", "/", headers={"Connection": "close"})
        r = c.getresponse()
        self.assertEqual(r.read(), b"<p>page")
        self.assertEqual(sock.recv(1), b"")

    def test_folders_and_paths_outside_the_site(self):
        self.assertEqual(self.get("/")[1], b"<p>page")
        self.assertEqual(self.get("/sub/")[1], b"<p>sub")
        self.assertEqual(self.get("/sub")[0].status, 301)
        self.assertEqual(self.get("/missing.js")[0].status, 404)
        secret = os.path.join(os.path.dirname(self.root), os.path.basename(self.root) + "-secret")
        with open(secret, "w") as f:
            f.write("no")
        try:
            r, body = self.get("/../" + os.path.basename(secret))
            self.assertEqual(r.status, 404)
        finally:
            os.remove(secret)


if __name__ == "__main__":
    unittest.main()
