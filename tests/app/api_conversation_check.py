#!/usr/bin/env python3
"""Station A queries B through A's local API alone; B's answer must arrive at
A's client as events, in order (api_over_the_air_test.sh).
    api_conversation_check.py PORT-A PORT-B   (docs/examples on PYTHONPATH)
"""

import json
import socket
import sys

from verevav_client import Station, transmit

port_a, port_b = int(sys.argv[1]), int(sys.argv[2])
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def error_for(sock, reader, line):
    sock.sendall(line)
    while True:
        message = json.loads(reader.readline())
        if "event" not in message:
            return message.get("error")


a = Station(port_a)
b = Station(port_b)
check(a.hello["callsign"] == "G0AAA" and b.hello["callsign"] == "G0BBB", "both stations greet")
for station in (a, b):
    check(station.request("speed", baud="1")["baud"] == "1", "1 baud at %s" % station.hello["callsign"])

silent = socket.create_connection(("127.0.0.1", port_a))  # never reads
raw = socket.create_connection(("127.0.0.1", port_a))
raw_reader = raw.makefile("rb")
raw_reader.readline()

a.request("queue", text="G0BBB?")
check(transmit(a), "A transmits (once the channel is quiet: TX inhibit is on)")
print("A's query is on the air", flush=True)

# While the query and the answer are on the air, lines that are no request.
check(error_for(raw, raw_reader, b"{not json\n") == "bad json", "bad JSON gets an error line")
check(error_for(raw, raw_reader, b'{"cmd": "teleport"}\n') == "unknown command", "so does an unknown command")

seen_a = []
answer = a.wait_for(lambda e: e["event"] == "message" and e["from"] == "G0BBB", 240, seen_a.append)
check(answer is not None, "B's answer arrived at A's client")
if answer:
    check(answer["text"].startswith("G0AAA snr="), "the answer: %r" % answer["text"])
names = [e["event"] + (":" + e["mode"] if e["event"] == "mode" else "") for e in a.events + seen_a
         if e["event"] in ("tx_start", "tx_end", "mode", "header", "heard", "message")]
want = ["mode:tx", "tx_start", "tx_end", "mode:rx", "header", "heard", "message"]
check(names == want, "in the order they happened: %s" % names)
lines = [e["text"] for e in seen_a if e["event"] == "line"]
check(any("G0AAA snr=" in line for line in lines), "the answer decoded as a line: %s" % lines)
seqs = [e["seq"] for e in seen_a]
check(seqs == sorted(seqs), "sequence numbers in order")

# B, the station without a window, heard the query and answered it.
seen_b = []
b.wait_for(lambda e: e["event"] == "tx_end", 30, seen_b.append)
messages = [e for e in b.events + seen_b if e["event"] == "message"]
check(any(m["from"] == "G0AAA" and m["text"].startswith("G0BBB?") for m in messages), "B got the query")
check(any(e["event"] == "tx_start" and "G0AAA snr=" in e["text"] for e in seen_b), "B sent the answer")

status = a.request("status")
check(status["mode"] == "rx" and status["api_clients"] == 3, "A goes on, its clients still there: %s" % status)
silent.close()
raw.close()
a.close()
b.close()
if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
