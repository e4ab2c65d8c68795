#!/usr/bin/env python3
"""An XML-RPC server on 127.0.0.1 for the client tests, built on Python's xmlrpc.server.

Prints the port it listens on as its first line, then one JSON line for every request it receives
(path, headers, the raw body and the call as Python decoded it). Besides the XML-RPC methods, some
paths answer badly on purpose: /html, /echo, /empty, /bare, /slow, /stall-head, /stall-body, /drip,
/huge, /huge-unsized, /long-text, /status-500-empty; /redirect-307-host and /redirect-308-host send the
call on to the same server under the host name "localhost", /redirect-308-scheme to https on the same
port, /redirect-307-same to /RPC2 of the same server.
With --cert and --key it speaks HTTPS.
"""

import argparse
import io
import json
import socketserver
import ssl
import sys
import time
import xmlrpc.client
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer


def new_post(*params):
    if params and params[0] == "no-such-blog":
        raise xmlrpc.client.Fault(4, "no such blog: " + str(params[2]))
    return "42"


def fault_text(*params):
    raise xmlrpc.client.Fault(4, "no such blog")


def fault_empty(*params):
    raise xmlrpc.client.Fault(1, "")


class Handler(SimpleXMLRPCRequestHandler):
    rpc_paths = ()  # every path is an XML-RPC endpoint unless it is one of the bad ones below

    def log_message(self, *args):
        pass

    def send_raw(self, status, body, content_type="text/xml", length=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        record = {
            "path": self.path,
            "contentType": self.headers.get("Content-Type", ""),
            "userAgent": self.headers.get("User-Agent", ""),
            "accept": self.headers.get("Accept", ""),
            "body": body.decode("utf-8", "replace"),
        }
        try:
            params, method = xmlrpc.client.loads(body)
            record["method"] = method
            record["params"] = list(params)
        except Exception as e:  # the record says what Python could not read
            record["error"] = str(e)
        print(json.dumps(record), flush=True)

        path = self.path
        if path == "/html":
            self.send_raw(500, b"<html><head><title>Oops</title></head><body>Internal error</body></html>",
                          "text/html")
        elif path == "/echo":
            self.send_raw(400, b"<html><body>Bad request: " + body + b"</body></html>", "text/html")
        elif path == "/empty":
            self.send_raw(200, b"")
        elif path == "/status-500-empty":
            self.send_raw(500, b"")
        elif path.startswith("/redirect-"):
            port = self.server.server_address[1]
            status, target = {
                "/redirect-307-host": (307, "http://localhost:%d/RPC2" % port),
                "/redirect-308-host": (308, "http://localhost:%d/RPC2" % port),
                "/redirect-308-scheme": (308, "https://127.0.0.1:%d/RPC2" % port),
                "/redirect-307-same": (307, "/RPC2"),
            }[path]
            self.send_response(status)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/bare":
            self.send_raw(200, b"<reply>")
        elif path == "/slow":
            answer = xmlrpc.client.dumps(("slow done",), methodresponse=True).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/xml")
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.flush()
            step = len(answer) // 6 + 1
            for i in range(0, len(answer), step):
                time.sleep(0.15)
                self.wfile.write(answer[i:i + step])
                self.wfile.flush()
        elif path == "/drip":
            # A byte now and then, never the whole answer.
            self.send_raw(200, b"<", length=1000)
            try:
                for _ in range(300):
                    time.sleep(0.1)
                    self.wfile.write(b" ")
                    self.wfile.flush()
            except OSError:
                pass
        elif path in ("/huge", "/huge-unsized"):
            # 512 MiB announced (or none), sent until the client hangs up.
            self.send_response(200)
            self.send_header("Content-Type", "text/xml")
            if path == "/huge":
                self.send_header("Content-Length", str(512 * 1024 * 1024))
            self.end_headers()
            chunk = b"x" * (1024 * 1024)
            try:
                for _ in range(512):
                    self.wfile.write(chunk)
                self.wfile.flush()
            except OSError:
                pass
        elif path == "/long-text":
            self.send_raw(200, b"A" * (2 * 1024 * 1024), "text/plain")
        elif path == "/stall-head":
            time.sleep(60)
        elif path == "/stall-body":
            self.send_raw(200, b"<?xml version", length=1000)
            time.sleep(60)
        else:
            self.rfile = io.BytesIO(body)
            super().do_POST()


class Server(socketserver.ThreadingMixIn, SimpleXMLRPCServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a refused handshake or a client that went away is part of the tests


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), requestHandler=Handler, logRequests=False, allow_none=True,
                    encoding="utf-8")
    server.register_function(new_post, "metaWeblog.newPost")
    server.register_function(fault_text, "fault.text")
    server.register_function(fault_empty, "fault.empty")
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
