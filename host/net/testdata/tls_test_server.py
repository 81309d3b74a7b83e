#!/usr/bin/env python3
"""Loopback HTTPS server for the gateway and updater tests.

usage: tls_test_server.py WORKDIR HOST...
Makes a throwaway CA and a server certificate for the given host names in
WORKDIR, listens on 127.0.0.1 (port chosen by the system) and prints one JSON
line {"port": N, "ca": PATH}. It stops when its standard input closes, or
after ten minutes at the latest.

Paths:
  /echo                 JSON: method, path, headers, body, client port
  /status/N             answers status N with the body "status N"
  /charset/NAME         "café 语帆" encoded in NAME, declared in the content type
  /sleep/MS             waits MS milliseconds, then answers "slept"
  /stream?parts=HEX,HEX&delay=MS&status=N&drop=1&ctype=T
                        chunked answer, one chunk per part (hex bytes), a pause
                        before each part; drop=1 cuts the connection instead of
                        ending the body
  /redirect?to=URL      302 to URL
  /big?n=BYTES          BYTES of "x"
  /files/NAME[?nolen=1] a file of WORKDIR/files (nolen: chunked, no size)
  /frames?n=N&size=S    chunked answer of N chunks of S bytes of mixed text
"""
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

WORKDIR = sys.argv[1]
HOSTS = sys.argv[2:]


def make_certificates():
    def run(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True, cwd=WORKDIR)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Studio Test CA")
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=studio-test")
    with open(os.path.join(WORKDIR, "ext.cnf"), "w") as f:
        f.write("subjectAltName=" + ",".join("DNS:" + h for h in HOSTS) + "\n")
        f.write("extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def reply(self, status, body=b"", ctype="text/plain; charset=utf-8", headers=()):
        self.send_response(status)
        if status != 204:
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        if status != 204 and self.command != "HEAD":
            self.wfile.write(body)

    def chunk(self, data):
        self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
        self.wfile.flush()

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        url = urlsplit(self.path)
        q = {k: v[-1] for k, v in parse_qs(url.query, keep_blank_values=True).items()}
        parts = url.path.split("/")
        if url.path == "/echo":
            out = {
                "method": self.command,
                "path": self.path,
                "headers": {k.lower(): v for k, v in self.headers.items()},
                "body": body.decode("utf-8", "replace"),
                "port": self.client_address[1],
            }
            return self.reply(200, json.dumps(out).encode(), "application/json")
        if url.path.startswith("/status/"):
            status = int(parts[2])
            return self.reply(status, b"" if status == 204 else b"status %d" % status)
        if url.path.startswith("/charset/"):
            name = parts[2]
            return self.reply(200, "café 语帆".encode(name), "text/plain; charset=" + name)
        if url.path.startswith("/sleep/"):
            time.sleep(int(parts[2]) / 1000)
            return self.reply(200, b"slept")
        if url.path == "/redirect":
            return self.reply(302, b"", headers=[("Location", q["to"])])
        if url.path == "/big":
            return self.reply(200, b"x" * int(q["n"]))
        if url.path.startswith("/files/"):
            try:
                with open(os.path.join(WORKDIR, "files", os.path.basename(url.path)), "rb") as f:
                    data = f.read()
            except OSError:
                return self.reply(404, b"no such file")
            if "nolen" not in q:
                return self.reply(200, data, "application/octet-stream")
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(data), 4096):
                self.chunk(data[i:i + 4096])
            self.wfile.write(b"0\r\n\r\n")
            return
        if url.path == "/frames":
            size = int(q["size"])
            text = ("语帆 stream ✓ " * (size // 8 + 1)).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(int(q["n"])):
                start = (i * size) % len(text) % (len(text) - size)
                self.chunk(text[start:start + size])
            self.wfile.write(b"0\r\n\r\n")
            return
        if url.path == "/stream":
            delay = int(q.get("delay", "0")) / 1000
            self.send_response(int(q.get("status", "200")))
            self.send_header("Content-Type", q.get("ctype", "text/event-stream"))
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.flush()
            for part in filter(None, q.get("parts", "").split(",")):
                time.sleep(delay)
                self.chunk(bytes.fromhex(part))
            if q.get("drop"):
                time.sleep(delay)
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            self.wfile.write(b"0\r\n\r\n")
            return
        return self.reply(404, b"no such test path")

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = do_HEAD = do_OPTIONS = handle_any

    def __getattr__(self, name):
        # Extension methods ("PURGE", …) are answered like any other.
        if name.startswith("do_"):
            return self.handle_any
        raise AttributeError(name)


class QuietServer(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 256  # a burst of new connections must not hit SYN retries

    def handle_error(self, request, client_address):
        pass  # clients hanging up early are part of the tests


def main():
    make_certificates()
    os.makedirs(os.path.join(WORKDIR, "files"), exist_ok=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(WORKDIR, "server.pem"), os.path.join(WORKDIR, "server.key"))
    server = QuietServer(("127.0.0.1", 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(json.dumps({"port": server.server_address[1], "ca": os.path.join(WORKDIR, "ca.pem")}), flush=True)

    def stop_when_parent_goes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_parent_goes, daemon=True).start()
    threading.Timer(600, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
