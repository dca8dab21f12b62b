#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1 for scripts/run web.

    serve-page.py <folder> <port>   serve until Ctrl-C
    serve-page.py --check <port>    only check that the port can be served

Prints the address to open only once the server answers (it asks itself for
the page first). A port that is not a number from 1 to 65535, is in use or
may not be used ends it with one line on standard error and status 1. The
browsers' requests are logged on standard error, as Python's http.server
logs them; nothing is cached by the browser without asking again, so a
rebuilt page is seen at the next reload.
"""

import errno
import functools
import http.server
import os
import sys
import threading
import urllib.request

PORT_VARIABLE = "PLOVIN_WEB_PORT"
# The server's question to itself is not logged.
SELF_CHECK_AGENT = "serve-page self-check"
SELF_CHECK_SECONDS = 10


def fail(message):
    print(f"scripts/run web: {message}", file=sys.stderr)
    sys.exit(1)


def parse_port(text):
    if not text.isdigit() or not 1 <= int(text) <= 65535:
        fail(f"{PORT_VARIABLE} must be a port number from 1 to 65535, not '{text}'")
    return int(text)


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_request(self, code="-", size="-"):
        if self.headers.get("User-Agent") != SELF_CHECK_AGENT:
            super().log_request(code, size)


class PageServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that stops loading a file (a reload, a closed tab) is
        # nothing to report.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def open_server(folder, port):
    handler = functools.partial(PageHandler, directory=folder)
    try:
        return PageServer(("127.0.0.1", port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            fail(f"port {port} on 127.0.0.1 is in use by another program; "
                 f"set {PORT_VARIABLE} to a free port")
        if error.errno == errno.EACCES:
            fail(f"port {port} may not be used here (ports below 1024 need root); "
                 f"set {PORT_VARIABLE} to a port from 1024 to 65535")
        fail(f"cannot serve on 127.0.0.1:{port}: {error.strerror}")


def usage():
    print("usage: serve-page.py <folder> <port> | serve-page.py --check <port>", file=sys.stderr)
    sys.exit(2)


class Announcer:
    """Asks the server for the page, then prints the address to open."""

    def __init__(self, server, address):
        self.server = server
        self.address = address
        self.answered = False

    def run(self):
        request = urllib.request.Request(self.address + "index.html",
                                         headers={"User-Agent": SELF_CHECK_AGENT})
        try:
            with urllib.request.urlopen(request, timeout=SELF_CHECK_SECONDS) as response:
                response.read()
        except OSError as error:
            print(f"scripts/run web: the server does not answer at {self.address}: {error}",
                  file=sys.stderr)
            self.server.shutdown()
            return
        self.answered = True
        print(f"Plovin in the browser: open {self.address} (Ctrl-C ends the server)", flush=True)


def main(arguments):
    if arguments[:1] == ["--check"]:
        if len(arguments) != 2:
            usage()
        open_server(os.curdir, parse_port(arguments[1])).server_close()
        return 0
    if len(arguments) != 2:
        usage()
    folder, port = arguments[0], parse_port(arguments[1])
    if not os.path.isfile(os.path.join(folder, "index.html")):
        fail(f"no web page in {folder}")
    server = open_server(folder, port)
    announcer = Announcer(server, f"http://127.0.0.1:{port}/")
    threading.Thread(target=announcer.run, daemon=True).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        announcer.answered = True
    finally:
        server.server_close()
    return 0 if announcer.answered else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
