#!/usr/bin/env python3
"""serve.py's answers: compressed twins, validators and 304s, folders, paths outside the site."""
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
