#!/usr/bin/env python3
"""A static server for the browser site on loopback, as a web server or a CDN would serve it: files sent
gzip-compressed to browsers that accept it (the .wasm shrinks to about a third), each compressed once, those
in the folder at the start before the first request.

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

    @classmethod
    def compressed(cls, path):
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        with cls.cache_lock:
            body = cls.cache.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), compresslevel=9)
            with cls.cache_lock:
                cls.cache[key] = body
        return body

    def send_head(self):
        path = self.translate_path(self.path)
        if (not os.path.isfile(path) or not path.endswith(COMPRESSED_TYPES)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        body = self.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        import io
        return io.BytesIO(body)


def site_server(folder, port):
    """A server for the folder whose files are compressed before the first request, as a CDN holds them."""
    for top, _, names in os.walk(folder):
        for name in names:
            if name.endswith(COMPRESSED_TYPES):
                SiteHandler.compressed(os.path.join(top, name))
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(SiteHandler, directory=folder))


def serve(folder, port=0):
    """Starts serving in a thread; returns the server (server_address[1] is the port, shutdown() stops it)."""
    server = site_server(folder, port)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


if __name__ == "__main__":
    folder, port = sys.argv[1], int(sys.argv[2])
    server = site_server(folder, port)
    print(f"web: serving the game at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
