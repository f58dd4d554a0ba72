#!/usr/bin/env python3
"""The board under attack: zyndrax-board serve on an SQLite file of its own,
sent malformed HTTP, oversized and endless bodies, header bombs, slow clients,
forged headers and replays, SQL in every field and a flood of connections.
Each case must get its 4xx (or its connection closed), and the server must go
on answering others at once; at the end it must stop cleanly on SIGTERM (under
the sanitizers: no report, no leak).
    board_attack.py BOARD REPLAY WORKDIR
BOARD is the zyndrax-board binary, REPLAY a replay of a shipped level."""

import json
import os
import signal
import socket
import subprocess
import sys
import threading
import time

TOKEN = "attack-player-token-0001"
failures = []
rows = []


def connect(host="127.0.0.1", timeout=10):
    s = socket.create_connection(("127.0.0.1", PORT), timeout=timeout, source_address=(host, 0))
    return s


def status_of(sock):
    """The status of the answer on the socket, or 'closed' when none comes."""
    data = b""
    try:
        while b"\r\n" not in data:
            chunk = sock.recv(4096)
            if not chunk:
                break
            data += chunk
    except (socket.timeout, ConnectionResetError, BrokenPipeError):
        pass
    line = data.split(b"\r\n", 1)[0].split(b" ")
    if len(line) >= 2 and line[0].startswith(b"HTTP/") and line[1].isdigit():
        return int(line[1])
    return "closed"


def raw(data, host="127.0.0.1", timeout=10):
    """Sends the bytes as they are; the answer's status."""
    with connect(host, timeout) as s:
        try:
            s.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        return status_of(s)


def request(method, target, body=b"", headers=None, host="127.0.0.1"):
    """A well-formed request; its status and JSON body."""
    head = [f"{method} {target} HTTP/1.1", "Host: board", "Connection: close",
            f"Content-Length: {len(body)}"]
    for name, value in (headers or {}).items():
        head.append(f"{name}: {value}")
    data = ("\r\n".join(head) + "\r\n\r\n").encode("latin-1") + body
    with connect(host) as s:
        s.sendall(data)
        answer = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            answer += chunk
    head, _, text = answer.partition(b"\r\n\r\n")
    status = int(head.split(b" ")[1]) if head.startswith(b"HTTP/") else "closed"
    try:
        return status, json.loads(text)
    except ValueError:
        return status, {}


health_host = [10]
case_started = [time.monotonic()]


def healthy():
    """The server answers a read at once, from an address of its own."""
    health_host[0] += 1
    start = time.monotonic()
    try:
        status, body = request("GET", "/api/v1/levels", host=f"127.0.0.{health_host[0]}")
    except OSError as e:
        return f"no answer ({e})"
    took = time.monotonic() - start
    if status != 200 or "levels" not in body:
        return f"the levels answered {status}"
    if took > 2:
        return f"the levels took {took:.1f} s"
    return ""


def case(name, expected, got):
    took = time.monotonic() - case_started[0]
    ok = got in expected if isinstance(expected, tuple) else got == expected
    after = healthy()
    verdict = "ok" if ok and not after else f"got {got}, {after or 'still answering'}"
    rows.append((name, verdict, took))
    case_started[0] = time.monotonic()
    if verdict != "ok":
        failures.append(name)


def fnv(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def reforged(replay, change):
    """The replay's bytes changed, and the hash that ends them made right."""
    body = bytearray(replay[:-8])
    change(body)
    return bytes(body) + fnv(body).to_bytes(8, "little")


submitted = [0]


def submit(body, name="ACE", token=None, host=None, extra=None):
    """A submission, by default of a player and an address of its own: the
    board's rate limits are low here."""
    submitted[0] += 1
    token = token or f"attack-field-token-{submitted[0]:04d}"
    host = host or f"127.0.2.{submitted[0]}"
    headers = {"Authorization": f"Bearer {token}", "Content-Type": "application/octet-stream"}
    headers.update(extra or {})
    return request("POST", f"/api/v1/runs?name={name}", body, headers, host)


def endless_headers():
    """Header lines of 8000 bytes, 20 MB of them: the server must stop reading."""
    line = b"X-More: " + b"m" * 8000 + b"\r\n"
    with connect() as s:
        try:
            s.sendall(b"GET /api/v1/levels HTTP/1.1\r\n")
            for _ in range(2500):
                s.sendall(line)
        except (BrokenPipeError, ConnectionResetError):
            return "closed"
        return status_of(s)


tokens = [0]


def auth():
    """An Authorization header of a player of its own."""
    tokens[0] += 1
    return b"Authorization: Bearer attack-raw-token-%04d\r\n" % tokens[0]


def attack_http():
    case("a request line of junk", (400, "closed"), raw(b"GARBAGE\r\n\r\n"))
    case("a request line without a version", (400, "closed"), raw(b"GET /\r\n\r\n"))
    case("4 KB of binary junk", (400, "closed"), raw(bytes((i * 37 + 11) % 256 for i in range(4096))))
    case("a path of 20 KB", (414, 400, "closed"), raw(b"GET /" + b"a" * 20000 + b" HTTP/1.1\r\n\r\n"))
    case("a header of 64 KB", (400, 431, "closed"),
         raw(b"GET / HTTP/1.1\r\nX-Big: " + b"b" * 65536 + b"\r\n\r\n"))
    case("headers without end (20 MB)", (400, 431), endless_headers())
    case("a Content-Length of 10^18", 413,
         raw(b"POST /api/v1/runs?name=A HTTP/1.1\r\n" + auth() +
             b"Content-Length: 1000000000000000000\r\n\r\n"))
    case("a negative Content-Length", (400, 413),
         raw(b"POST /api/v1/runs?name=A HTTP/1.1\r\n" + auth() + b"Content-Length: -5\r\n\r\nhello"))
    chunk = b"100000\r\n" + b"z" * 0x100000 + b"\r\n"
    case("a chunked body of 2 MiB", 413,
         raw(b"POST /api/v1/runs?name=A HTTP/1.1\r\n" + auth() +
             b"Transfer-Encoding: chunked\r\n\r\n" + chunk * 2 + b"0\r\n\r\n"))
    case("a chunk of a bad size", (400, "closed"),
         raw(b"POST /api/v1/runs?name=A HTTP/1.1\r\n" + auth() +
             b"Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n"))
    case("a TRACE", (404, 405, 400), raw(b"TRACE /api/v1/levels HTTP/1.1\r\nConnection: close\r\n\r\n"))
    case("a DELETE of a run", 405, request("DELETE", "/api/v1/runs/1")[0])
    case("the site's folder left by ..", (400, 404), request("GET", "/../../../../etc/passwd")[0])
    case("the site's folder left by %2e%2e", (400, 404), request("GET", "/%2e%2e/%2e%2e/etc/passwd")[0])


def attack_fields(replay):
    sql = "x%27%3B%20DROP%20TABLE%20runs%3B--"
    case("SQL in the name", 202, submit(replay, name="a%27%20OR%201%3D1")[0])
    case("SQL in the token", 401, submit(replay, token="' OR 1=1; DROP TABLE runs; --")[0])
    case("SQL in a run's id", 404, request("GET", f"/api/v1/runs/1{sql}")[0])
    case("SQL in a level", 400, request("GET", f"/api/v1/levels/{sql}/records")[0])
    case("SQL in a parameter's name", 400, request("GET", f"/api/v1/levels?{sql}=1")[0])
    case("SQL in the limit", 400,
         request("GET", "/api/v1/levels/" + "a" * 64 + f"/records?limit=1{sql}")[0])
    case("a name of junk", 400, submit(replay, name="%01%02%7F%FF")[0])
    case("a name of 17 characters", 400, submit(replay, name="A" * 17)[0])
    case("two tokens", 401,
         request("POST", "/api/v1/runs?name=A", replay,
                 {"Authorization": f"Bearer {TOKEN}", "authorization": f"Bearer {TOKEN}"},
                 host="127.0.0.4")[0])
    case("a replay of another version", 422,
         submit(reforged(replay, lambda b: b.__setitem__(slice(11, 16), b"0.9.9")))[0])
    case("a replay of an unknown level", 422,
         submit(reforged(replay, lambda b: b.__setitem__(40, b[40] ^ 1)))[0])
    case("a replay's header before junk", 400, submit(replay[:60] + b"\xff" * 64)[0])
    case("a replay cut in half", 400, submit(replay[: len(replay) // 2])[0])
    case("a replay with a forged final checksum", 202,
         submit(reforged(replay, lambda b: b.__setitem__(len(b) - 8, b[len(b) - 8] ^ 1)))[0])


def attack_limits(replay):
    # A forged X-Forwarded-For does not make another address: at --rate 2 an
    # address has 8 submissions a minute, whoever it says it is.
    statuses = [submit(b"junk", token=f"attack-limit-token-{i:04d}", host="127.0.0.5",
                       extra={"X-Forwarded-For": f"203.0.113.{i}"})[0] for i in range(10)]
    case("forged X-Forwarded-For at the address's limit", 429, statuses[-1])
    statuses = [submit(b"junk", token="attack-limit-token-one", host=f"127.0.0.{60 + i}")[0]
                for i in range(4)]
    case("one player from many addresses at its limit", 429, statuses[-1])


def slow_client(host, seconds, closed_after):
    """Sends a header a byte at a time, one a second, until the server closes."""
    start = time.monotonic()
    try:
        with connect(host, timeout=seconds + 10) as s:
            s.sendall(b"GET /api/v1/levels HTTP/1.1\r\nX-Slow: ")
            while time.monotonic() - start < seconds:
                s.sendall(b"s")
                time.sleep(1)
    except OSError:
        pass
    closed_after.append(time.monotonic() - start)


def attack_slow():
    # 30 connections of one address trickling their headers: beyond 8 they are
    # closed at once, the rest when their 20 s are up; others are served all along.
    closed = []
    threads = [threading.Thread(target=slow_client, args=("127.0.0.7", 30, closed)) for _ in range(30)]
    for t in threads:
        t.start()
    slowest = 0.0
    for _ in range(12):
        time.sleep(2)
        start = time.monotonic()
        problem = healthy()
        slowest = max(slowest, time.monotonic() - start)
        if problem:
            break
    for t in threads:
        t.join()
    cut = sum(1 for c in closed if c < 25)
    case("30 slow clients of one address", (30,), cut if not problem else problem)
    rows.append(("  others answered within", f"{slowest:.2f} s", 0))
    # A body that stops short of its length: the read times out.
    with connect() as s:
        s.sendall(b"POST /api/v1/runs?name=A HTTP/1.1\r\nAuthorization: Bearer " + TOKEN.encode() +
                  b"\r\nContent-Length: 5000\r\n\r\nonly this")
        case("a body that stops short", (400, "closed"), status_of(s))


def attack_flood():
    # 600 idle connections of one address: beyond 8 they get a 429 and are closed at once.
    sockets = []
    for _ in range(600):
        try:
            sockets.append(connect("127.0.0.9", timeout=5))
        except OSError:
            break
    time.sleep(1)
    problem = healthy()
    if len(sockets) > 8 and not problem:
        sockets[-1].settimeout(5)
        got = status_of(sockets[-1])
        problem = "" if got == 429 else f"one over the address's share got {got}, not 429"
    for s in sockets:
        s.close()
    case(f"{len(sockets)} connections of one address at once", "", problem)


def main():
    global PORT
    board, replay_file, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(f"{work}/site", exist_ok=True)
    with open(f"{work}/site/index.html", "w") as f:
        f.write("<!doctype html><title>board</title>\n")
    replay = open(replay_file, "rb").read()
    for old in ("board.db", "board.db-wal", "board.db-shm"):
        if os.path.exists(f"{work}/{old}"):
            os.remove(f"{work}/{old}")
    log = open(f"{work}/serve.log", "w")
    server = subprocess.Popen([board, "serve", "--listen", "127.0.0.1:0", "--db", f"{work}/board.db",
                               "--site", f"{work}/site", "--rate", "2", "--threads", "16"],
                              stdout=subprocess.PIPE, stderr=log, text=True)
    line = server.stdout.readline()
    if "listening on" not in line:
        print(f"the board did not start: {line}")
        return 1
    PORT = int(line.rsplit(":", 1)[1].strip("/\n"))
    threading.Thread(target=lambda: [log.write(l) for l in server.stdout], daemon=True).start()
    for attack in (attack_http, lambda: attack_fields(replay), lambda: attack_limits(replay),
                   attack_slow, attack_flood):
        attack()
    rss = 0
    with open(f"/proc/{server.pid}/status") as f:
        for l in f:
            if l.startswith("VmRSS:"):
                rss = int(l.split()[1]) // 1024
    rows.append(("its memory at the end", f"{rss} MB", 0))
    server.send_signal(signal.SIGTERM)
    try:
        code = server.wait(timeout=30)
    except subprocess.TimeoutExpired:
        server.kill()
        code = "hung"
    case_end = "ok" if code == 0 else f"exit status {code}"
    rows.append(("a clean stop on SIGTERM", case_end, 0))
    if case_end != "ok":
        failures.append("stop")
    for name, verdict, took in rows:
        print(f"  {name:<52} {verdict:<12} {took:5.1f} s" if took else f"  {name:<52} {verdict}")
    if failures:
        print(f"the board under attack: {len(failures)} failed (log: {work}/serve.log)")
        return 1
    print("the board under attack: every case held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
