#!/usr/bin/env python3
"""Loopback HTTP server for the update-check tests.

Answers HEAD requests by the first word of the path (see Handler.do_HEAD).
Prints "<port> <silent-port>" on its first line: the second port accepts
connections and never answers. With --tls CERT KEY it speaks HTTPS. Every
request path is appended to --log FILE. Asked as a proxy (a whole address in
the request line), it answers for the path of that address. Runs until it is
killed.
"""
import argparse
import http.server
import socket
import ssl
import sys
import threading

LAST_MODIFIED = "Wed, 21 Oct 2015 07:28:00 GMT"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if not any(name == "Content-Length" for name, _ in headers):
            self.send_header("Content-Length", "0")
        self.end_headers()

    def do_HEAD(self):
        with open(self.server.log, "a") as log:
            log.write(self.path + "\n")
        path = self.path
        if path.startswith("http://"):  # asked as a proxy: serve the path of the address
            path = "/" + path.split("/", 3)[3]
        parts = path.strip("/").split("/")
        kind = parts[0]
        port = self.server.server_port
        scheme = "https" if self.server.tls else "http"
        if kind == "lm":  # a package with its date
            self.reply(200, [("Last-Modified", LAST_MODIFIED), ("Content-Length", "1234")])
        elif kind == "dateonly":  # no Last-Modified: only the Date of the answer
            self.reply(200)
        elif kind == "notallowed":  # 405 counts as an answer
            self.reply(405, [("Last-Modified", LAST_MODIFIED)])
        elif kind == "baddate":
            self.reply(200, [("Last-Modified", "Wed, 21 Foo 2015 07:28:00 GMT")])
        elif kind == "chain":  # /chain/N/...: N more redirects, absolute and relative in turn
            left = int(parts[1])
            if left == 0:
                self.reply(200, [("Last-Modified", LAST_MODIFIED)])
                return
            target = "/chain/%d/scovadoc.zip" % (left - 1)
            if left % 2 == 0:
                target = "%s://127.0.0.1:%d%s" % (scheme, port, target)
            self.reply(301 if left % 2 else 302, [("Location", target)])
        elif kind == "same":  # redirected to itself
            self.reply(302, [("Location", path)])
        elif kind == "missing":
            self.reply(404)
        elif kind == "drop":  # the connection ends without an answer
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif kind == "hostile":
            locations = {
                "file": "file:///etc/passwd",
                "ftp": "ftp://127.0.0.1/scovadoc.zip",
                "script": "javascript:alert(1)",
                "control": "http://127.0.0.1:%d/lm/a\x01b.zip" % port,
                "tab": "http://127.0.0.1:%d/lm/a\tb.zip" % port,
            }
            self.reply(302, [("Location", locations[parts[1]])])
        else:
            self.reply(500)


def silent_server():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    held = []

    def accept():
        while True:
            connection, _ = listener.accept()
            held.append(connection)

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.log = args.log
    server.tls = bool(args.tls)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_port, silent_server(), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
