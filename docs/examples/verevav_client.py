#!/usr/bin/env python3
"""A client of the station's local API, with Python's standard library only.

    verevav_client.py [--port N] watch                 print every event
    verevav_client.py [--port N] query CALLSIGN        ask a station for a signal report
    verevav_client.py [--port N] send CALLSIGN TEXT    send a text to a station
    verevav_client.py [--port N] speed 1|0.5|0.25      set the speed (both stations need the same)
    verevav_client.py [--port N] status|heard|setup    print what the station says

The station serves the API when verevav.ini says api=on (or it was started
with --api); see docs/api.md. As a module, Station is the client.
"""

import argparse
import json
import socket
import sys
import time

DEFAULT_PORT = 4386


class Station:
    """One connection: requests answered in order, events kept for next_event()."""

    def __init__(self, port=DEFAULT_PORT, host="127.0.0.1", timeout=10.0):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.pending = b""  # received, not yet a whole line
        self.events = []    # events that came while a request waited for its answer
        self.hello = self._read(timeout)
        if self.hello.get("event") != "hello":
            raise RuntimeError("not a station: %r" % self.hello)

    def close(self):
        self.sock.close()

    def _read(self, timeout):
        """The next line as an object; socket.timeout when none comes in time."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise socket.timeout("no line from the station")
            self.sock.settimeout(left)
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError("the station closed the connection")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return json.loads(line)

    def request(self, cmd, **fields):
        """Sends a request and returns its answer; events on the way are kept."""
        fields["cmd"] = cmd
        self.sock.sendall((json.dumps(fields) + "\n").encode())
        while True:
            message = self._read(10.0)
            if "event" in message:
                self.events.append(message)
            else:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (message["error"], message.get("detail", "")))
                return message

    def next_event(self, timeout):
        """The next event, or None after timeout seconds."""
        if self.events:
            return self.events.pop(0)
        try:
            return self._read(timeout)
        except socket.timeout:
            return None

    def wait_for(self, test, seconds, seen=None):
        """Events until one passes test; None when seconds pass first."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            event = self.next_event(max(0.1, deadline - time.monotonic()))
            if event is None:
                continue
            if seen is not None:
                seen(event)
            if test(event):
                return event
        return None


def transmit(station, seconds=120):
    """TX once the channel is quiet: with TX inhibit on (as the station starts)
    TX does nothing while another signal opens the squelch."""
    deadline = time.monotonic() + seconds
    told = False
    while station.request("tx")["mode"] != "tx":
        if time.monotonic() > deadline:
            return False
        if not told:
            print("the channel is busy; waiting to transmit", flush=True)
            told = True
        time.sleep(1)
    return True


def show(event):
    kind = event["event"]
    if kind == "char":
        return
    fields = ", ".join("%s=%s" % (k, json.dumps(v, ensure_ascii=False))
                       for k, v in event.items() if k not in ("event", "seq", "time"))
    print("%s %-8s %s" % (event["time"][11:19], kind, fields), flush=True)


def main():
    parser = argparse.ArgumentParser(description="Talk to a station through its local API.")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT)
    parser.add_argument("--wait", type=float, default=300, help="seconds to wait for an answer")
    parser.add_argument("what", choices=["watch", "query", "send", "speed", "status", "heard", "setup"])
    parser.add_argument("args", nargs="*")
    options = parser.parse_args()

    station = Station(options.port)
    print("connected to %s, API version %s" % (station.hello["callsign"], station.hello["version"]))
    if options.what in ("status", "heard", "setup"):
        print(json.dumps(station.request(options.what), indent=2, ensure_ascii=False))
        return 0
    if options.what == "speed":
        if len(options.args) != 1:
            parser.error("give the speed: 1, 0.5 or 0.25")
        print("speed:", station.request("speed", baud=options.args[0])["baud"], "baud")
        return 0
    if options.what == "watch":
        while True:
            event = station.next_event(3600)
            if event:
                show(event)
    if len(options.args) < 1 or (options.what == "send" and len(options.args) < 2):
        parser.error("name the station to call")
    callsign = options.args[0]
    text = callsign + ("?" if options.what == "query" else " " + " ".join(options.args[1:]))
    station.request("queue", text=text)
    if not transmit(station):
        print("the channel stayed busy; %r waits in the transmit window" % text)
        return 1
    print("sending %r; waiting for %s" % (text, callsign), flush=True)
    answer = station.wait_for(lambda e: e["event"] == "message" and e["from"] == callsign, options.wait, show)
    if answer is None:
        print("no answer from %s" % callsign)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
