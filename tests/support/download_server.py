#!/usr/bin/env python3
"""A download server on loopback for the tests: serves FOLDER as a game's download server would.

    download_server.py FOLDER [--cert CERT --key KEY]

Prints the port it listens on (a free one, on 127.0.0.1) as its first line, then serves until killed.
Files are answered with 200 and their Content-Length (HEAD and GET, HTTP/1.1 keep-alive), anything else
with 404. Two kinds of marker file make the cases a plain folder cannot:
  NAME.redirect   holds a Location: NAME is answered 302 with it (relative or absolute)
  NAME.nolength   NAME is answered 200 without a Content-Length
With --cert and --key it speaks TLS only.
"""

import argparse
import http.server
import os
import ssl
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def marker(self, suffix):
        # translate_path decodes the URL and keeps it inside the folder (it drops "..").
        path = self.translate_path(urllib.parse.urlsplit(self.path).path) + suffix
        return path if os.path.isfile(path) else None

    def send_head(self):
        redirect = self.marker(".redirect")
        if redirect:
            with open(redirect, encoding="utf-8") as f:
                location = f.read().strip()
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if self.marker(".nolength"):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.close_connection = True
            self.end_headers()
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):  # the base URL itself: a folder's listing is not served
            self.send_error(403)
            return None
        return super().send_head()

    def log_message(self, format, *args):  # thousands of requests in a run: no log
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):  # a client that hangs up, a refused handshake
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    arguments = parser.parse_args()

    folder = os.path.abspath(arguments.folder)
    server = Server(("127.0.0.1", 0), lambda *a, **k: Handler(*a, directory=folder, **k))
    if arguments.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
