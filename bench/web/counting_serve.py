#!/usr/bin/env python3
"""tools/web/serve.py, also writing each response's path and body bytes to a log.

usage: counting_serve.py --log FILE [serve.py's arguments]

The browser benchmark reads the log to tell what a visit took on the wire, the service
worker's own requests included.
"""
import importlib.util
import os
import sys
import threading

here = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("serve", os.path.join(here, "../../tools/web/serve.py"))
serve = importlib.util.module_from_spec(found)
found.loader.exec_module(serve)

args = sys.argv[1:]
if len(args) < 2 or args[0] != "--log":
    sys.exit("usage: counting_serve.py --log FILE [serve.py's arguments]")
log_path = args[1]
sys.argv = [sys.argv[0]] + args[2:]
lock = threading.Lock()


class Counting(serve.Handler):
    def copyfile(self, source, outputfile):
        start = source.tell()
        super().copyfile(source, outputfile)
        sent = source.tell() - start
        with lock, open(log_path, "a") as f:
            f.write("%s %d\n" % (self.path.split("?", 1)[0], sent))


serve.Handler = Counting
serve.main()
