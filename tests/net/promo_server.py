#!/usr/bin/env python3
"""A promotion server for tests: serves a fixtures folder over HTTPS (or HTTP) on loopback.

Prints the port it listens on as its first line, then logs every request as one line "GET <path>" to
the log file. /track/... and /click/... answer 200 with an empty body. A file "faults.json" in the folder,
read at every request, maps paths to faults: "404", "500", "error-text", "hang", "truncated", "slow",
"oversized", "ok", "file:NAME" (another fixture file's bytes) or "redirect:LINK" (302 to the link). A list of faults is taken one per request
to that path, the last one repeating.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    log_lock = threading.Lock()
    counts = {}

    def faults():
        try:
            with open(os.path.join(root, "faults.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def answer(self, code, body, length=None):
            self.send_response(code)
            self.send_header("Content-Length", str(len(body) if length is None else length))
            self.end_headers()
            return body

        def do_GET(self):
            path = self.path
            with log_lock, open(args.log, "a") as log:
                log.write("GET " + path + "\n")
            fault = faults().get(path)
            with log_lock:
                seen = counts.get(path, 0)
                counts[path] = seen + 1
            if isinstance(fault, list):
                fault = fault[min(seen, len(fault) - 1)] if fault else None
            try:
                if fault == "404":
                    self.wfile.write(self.answer(404, b"not here"))
                elif fault == "500":
                    self.wfile.write(self.answer(500, b""))
                elif fault == "error-text":
                    self.wfile.write(self.answer(200, b"<b>There was an error</b>"))
                elif fault == "hang":
                    time.sleep(120)
                elif fault == "truncated":
                    self.wfile.write(self.answer(200, b'{"slots": [', length=4096))
                    self.wfile.flush()
                    self.close_connection = True
                elif fault == "slow":
                    body = self.file_bytes(path) or b"{}"
                    self.answer(200, body)
                    for i in range(0, len(body), 64):
                        self.wfile.write(body[i:i + 64])
                        self.wfile.flush()
                        time.sleep(0.05)
                elif fault == "oversized":
                    self.send_response(200)
                    self.send_header("Content-Length", str(8 * 1024 * 1024))
                    self.end_headers()
                    chunk = b" " * 65536
                    for _ in range(128):
                        self.wfile.write(chunk)
                elif isinstance(fault, str) and fault.startswith("redirect:"):
                    self.send_response(302)
                    self.send_header("Location", fault[9:])
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                elif isinstance(fault, str) and fault.startswith("file:"):
                    body = self.file_bytes("/" + fault[5:])
                    self.wfile.write(self.answer(200, body or b""))
                elif path.startswith("/track/") or path.startswith("/click/"):
                    self.wfile.write(self.answer(200, b""))
                else:
                    body = self.file_bytes(path)
                    if body is None:
                        self.wfile.write(self.answer(404, b"not here"))
                    else:
                        self.wfile.write(self.answer(200, body))
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass

        def file_bytes(self, path):
            relative = path.split("?", 1)[0].lstrip("/")
            full = os.path.realpath(os.path.join(root, relative))
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return None
            with open(full, "rb") as f:
                return f.read()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
