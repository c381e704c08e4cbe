#!/usr/bin/env python3
"""Real clients of a running station's local API (headless_api_test.sh).

Leaves the station transmitting a long text, for the script to stop it.
    headless_api_check.py PORT   (docs/examples on PYTHONPATH)
"""

import json
import socket
import sys
import time

from verevav_client import Station

port = int(sys.argv[1])
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


class Raw:
    """A client that writes raw lines and reads the answer lines as they come."""

    def __init__(self):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.file = self.sock.makefile("rb")
        self.hello = json.loads(self.file.readline())

    def ask(self, raw):
        self.sock.sendall(raw if isinstance(raw, bytes) else raw.encode())
        while True:
            message = json.loads(self.file.readline())
            if "event" not in message:
                return message


def quiet_channel(station):
    """Waits until the squelch has closed: TX inhibit keeps TX off a busy channel."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if not station.request("status")["squelch_open"]:
            return True
        time.sleep(0.5)
    return False


def events_until(station, test, seconds):
    seen = []
    station.wait_for(test, seconds, seen.append)
    return seen


# Two clients, greeted with the version; a third that never reads anything.
first = Station(port)
check(first.hello["version"] == 1 and first.hello["callsign"] == "G0HLS", "the greeting: %s" % first.hello)
second = Station(port)
silent = socket.create_connection(("127.0.0.1", port))

# Lines that are no request get an error line, and the connection stays.
raw = Raw()
for line, error in [("this is not json\n", "bad json"), ("[1, 2]\n", "bad json"), ('{"cmd": "fly"}\n', "unknown command"),
                    ('{"text": "no cmd"}\n', "bad request"), ('{"cmd": "queue"}\n', "bad request"),
                    ('{"cmd": "queue", "text": "\\u4e2d"}\n', "bad request"),
                    ('{"cmd": "popup", "command": "Q"}\n', "bad request"),
                    ('{"cmd": "select", "to": "G9XYZ"}\n', "not heard"),
                    ('{"cmd": "speed", "baud": "2"}\n', "bad request"),
                    (b"{" + b"x" * 70000 + b"}\n", "line too long")]:
    answer = raw.ask(line)
    check(answer.get("error") == error, "%r gets %r: %s" % (line[:30], error, answer))
answer = raw.ask('{"cmd": "status", "id": 7}\r\n')
check(answer.get("reply") == "status" and answer.get("id") == 7, "the connection stays up and answers: %s" % answer)

# What the station says of itself.
setup = first.request("setup")
check(setup["callsign"] == "G0HLS" and setup["serial_port"].endswith("ttyA") and setup["rig_index"] == 12,
      "the setup values: %s" % setup)
check(first.request("heard")["items"] == ["allcall"], "the heard list")
status = first.request("status")
check(status["mode"] == "rx" and status["baud"] == "0.5", "the status: %s" % status)

# A client that asks and asks and never reads falls behind and is dropped;
# the others go on.
flood = socket.create_connection(("127.0.0.1", port))
flood.sendall(b'{"cmd": "status"}\n' * 60000)
received = b""
flood.settimeout(20)
try:
    while True:
        chunk = flood.recv(1 << 20)
        if not chunk:
            break
        received += chunk
except (ConnectionResetError, socket.timeout):
    pass
try:
    last = json.loads(received.splitlines()[-1])
except (IndexError, ValueError):
    last = {"cut off": received[-80:].decode(errors="replace")}  # reset before its last line
check(len(received) < 60000 * 300, "the flooding client was not answered in full (%d bytes)" % len(received))
check(last.get("event") == "dropped" and "fell behind" in last.get("reason", ""), "told why, last: %s" % last)

status = first.request("status")
check(status["api_clients"] == 4, "four clients stay connected, the silent one too: %s" % status["api_clients"])

# A speed from the menu, text queued, TX and RX: every client sees the same
# events in order, stamped in UTC.
check(quiet_channel(first), "the channel is quiet")
first.events.clear()
second.events.clear()
check(first.request("speed", baud="1")["baud"] == "1", "the speed is set")
check(first.request("queue", text="\u20ac test")["transmit_text"] == "\u20ac test", "text queued as given")
check(first.request("tx")["mode"] == "tx", "TX")
time.sleep(3)
check(first.request("rx")["mode"] == "rx", "RX")
seen_first = events_until(first, lambda e: e["event"] == "mode" and e["mode"] == "rx", 10)
seen_second = events_until(second, lambda e: e["event"] == "mode" and e["mode"] == "rx", 10)
# From the speed change on (noise may have been decoded before it).
since = next((e["seq"] for e in seen_first if e["event"] == "speed"), 0)
seen_first = [e for e in seen_first if e["seq"] >= since]
seen_second = [e for e in seen_second if e["seq"] >= since]
names = [e["event"] for e in seen_first if e["event"] in ("speed", "mode", "tx_start", "tx_end")]
check(names == ["speed", "mode", "tx_start", "tx_end", "mode"], "the events in order: %s" % names)
check([e["seq"] for e in seen_first] == [e["seq"] for e in seen_second], "both clients see the same events")
seqs = [e["seq"] for e in seen_first]
check(seqs == list(range(seqs[0], seqs[0] + len(seqs))), "no event missing between them")
times = [e["time"] for e in seen_first]
check(all(t.endswith("Z") for t in times) and times == sorted(times), "UTC times in order")
start = next(e for e in seen_first if e["event"] == "tx_start")
end = next(e for e in seen_first if e["event"] == "tx_end")
check(start["text"].startswith(" \nG0HLS:") and "\u20ac test" in start["text"], "what went out: %r" % start["text"])
check(start["text"].startswith(end["sent"]) and end["then"] == "rx", "what was sent of it: %r" % end["sent"])

# Keyed at the end: a long text, for SIGTERM while transmitting.
first.request("queue", text="TEST " * 40)
check(quiet_channel(first), "the channel is quiet again")
check(first.request("tx")["mode"] == "tx", "TX for the end")
for client in (first, second):
    client.close()
silent.close()
raw.sock.close()
if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
