#!/usr/bin/env python3
"""A static server for the browser site on loopback, as a web server or a CDN would serve it: files sent
gzip-compressed to browsers that accept it (the .wasm shrinks to about half), each compressed once.

usage: web_serve.py FOLDER PORT   (also imported by the browser test and the benchmark: serve(folder, port))"""

import functools
import gzip
import http.server
import os
import sys
import threading

COMPRESSED_TYPES = (".wasm", ".js", ".html", ".json", ".webmanifest", ".svg", ".data")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{
        ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"})
    cache = {}
    cache_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if (not os.path.isfile(path) or not path.endswith(COMPRESSED_TYPES)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.cache_lock:
            body = self.cache.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), compresslevel=6)
            with self.cache_lock:
                self.cache[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        import io
        return io.BytesIO(body)


def serve(folder, port=0):
    """Starts serving in a thread; returns the server (server_address[1] is the port, shutdown() stops it)."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(SiteHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


if __name__ == "__main__":
    folder, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(SiteHandler, directory=folder))
    print(f"web: serving the game at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
