#!/usr/bin/env python3
"""An HTTP server on 127.0.0.1 for the update-check tests.

Prints the port it listens on as its first line, then the path of every request it receives, one a
line. The first folder of the path picks the answer: /same, /newer, /spaced, /older, /oneline,
/missing (404), /empty, /blankline, /oversized (declared size too large), /unbounded (no declared
size, too many bytes), /slow.
"""

import http.server
import sys
import time


def cp949(text):
    return text.encode("cp949")


ANSWERS = {
    "same": (200, cp949("2.1.0\r\n")),
    "newer": (200, cp949("2.2.0\r\n일정 인쇄 기능 추가\r\n달력 표시 오류 수정\r\n")),
    "spaced": (200, cp949("2.1.0 \r\n")),
    "older": (200, cp949("1.9.9\r\n옛 버전\r\n")),
    "oneline": (200, cp949("3.0.0")),
    "missing": (404, b"2.2.0\r\nnot the version file\r\n"),
    "empty": (200, b""),
    "blankline": (200, b"\r\n2.2.0\r\n"),
    "oversized": (200, b"2.2.0\r\n" + b"x" * (1024 * 1024)),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        print(self.path, flush=True)
        kind = self.path.strip("/").split("/")[0]
        if kind == "slow":
            time.sleep(3)
            self.answer(200, b"2.2.0\r\n")
        elif kind == "unbounded":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                self.wfile.write(b"2.2.0\r\n")
                for _ in range(64):
                    self.wfile.write(b"y" * 4096)
                    self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        else:
            status, body = ANSWERS.get(kind, (404, b""))
            self.answer(status, body)

    def answer(self, status, body):
        try:
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
