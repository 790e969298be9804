#!/usr/bin/env python3
"""Serves the page's folder (the build's dist/) on this machine, and only that folder.

  serve.py DIST_DIR [PORT]

Without a port it takes 8080, or the next free one after it; a port given that is taken is said
in one line, with a free one to try instead. Ctrl-C stops it.
"""
import errno
import functools
import http.server
import os
import socket
import sys

HOST = "127.0.0.1"
FIRST_PORT = 8080


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".bin": "application/octet-stream",
        ".mp3": "audio/mpeg",
    }

    def end_headers(self):
        # The service worker decides what is kept; the browser asks again each time.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, format, *args):
        pass


def free_port_after(port):
    for candidate in range(port + 1, min(port + 200, 65536)):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            try:
                s.bind((HOST, candidate))
                return candidate
            except OSError:
                continue
    return None


def main(argv):
    if len(argv) not in (2, 3) or not os.path.isfile(os.path.join(argv[1], "index.html")):
        sys.exit(__doc__.strip() if len(argv) not in (2, 3)
                 else f"serve.py: no page in {argv[1]} (build it with scripts/build-web.sh)")
    dist = argv[1]
    chosen = len(argv) == 3
    try:
        port = int(argv[2]) if chosen else FIRST_PORT
        if not 0 < port < 65536:
            raise ValueError
    except ValueError:
        sys.exit(f"play-web: {argv[2]} is not a port (a number from 1 to 65535)")
    handler = functools.partial(Handler, directory=dist)
    while True:
        try:
            server = http.server.ThreadingHTTPServer((HOST, port), handler)
            break
        except OSError as e:
            if e.errno not in (errno.EADDRINUSE, errno.EACCES):
                raise
            free = free_port_after(port)
            if chosen or free is None:
                hint = f"; port {free} is free: ./play-web {free}" if free else ""
                print(f"play-web: port {port} cannot be used ({os.strerror(e.errno).lower()})"
                      f"{hint}", file=sys.stderr)
                return 1
            port = free
    print(f"Chaat Cart in a browser: http://{HOST}:{port}/  "
          "(?autoplay=bhel lets the game play itself)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
