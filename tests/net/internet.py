#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A small internet in network namespaces, for trying online play from home
to home on one machine.

    public    203.0.113.100 on a switch (a bridge) that the routers' uplinks
              join; the STUN/TURN server (coturn) lives here
    router A  203.0.113.1 outside, 10.1.0.1 inside, masquerading
    router B  203.0.113.2 outside, 10.2.0.1 inside, masquerading
    player A  10.1.0.2 behind router A
    player B  10.2.0.2 behind router B

A router maps ports in one of two ways:
    "same"    one outside port for a socket whatever it sends to (the common
              home router): hole punching gets through
    "random"  a new random outside port for every destination: only a relay
              gets through
Either way it lets in only what answers something sent from inside.

Every name carries a prefix of its own (the process id by default), so that
several runs on one machine keep out of each other's way, and the addresses
exist only inside the namespaces made here.

Used as a module (with Internet(...) as net: net.run("a", [...])) or from
the command line:
    internet.py up PREFIX [--nat-a same|random] [--nat-b same|random]
    internet.py down PREFIX
    internet.py check          makes one, checks what its routers do,
                               removes it (the test CTest runs)
    internet.py punch|relayed|noserver --program NETPEER
                               a host behind router a and a joiner behind
                               router b play to the second wave through a
                               punched hole (STUN in the public namespace),
                               through coturn there (both routers mapping a
                               new port for every destination), or say what
                               they need when there is no server (connect())
    internet.py relayed-here --program NETPEER
                               the same through coturn on this machine's
                               loopback, no namespaces, no root
    internet.py portmap --program NETPEER
                               router a runs miniupnpd: the host asks it to
                               open its port (by UPnP, PCP, then NAT-PMP),
                               the joiner comes in by the mapping, which is
                               gone after the game and after a SIGTERM
Without root or the right to make namespaces it says so and exits 77 (the
test is skipped), except where CI is set, where that is a failure.
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import time

SKIP = 77

PUBLIC_NET = "203.0.113"
SERVER = PUBLIC_NET + ".100"
ROUTER_OUTSIDE = {"a": PUBLIC_NET + ".1", "b": PUBLIC_NET + ".2"}
ROUTER_INSIDE = {"a": "10.1.0.1", "b": "10.2.0.1"}
PLAYER = {"a": "10.1.0.2", "b": "10.2.0.2"}
NAT_MODES = ("same", "random")


class Unavailable(Exception):
    """The machine cannot make namespaces here (no root, no tools)."""


def _ip(*args, check=True):
    return subprocess.run(["ip", *args], check=check, capture_output=True, text=True)


class Internet:
    def __init__(self, prefix=None, nat_a="same", nat_b="same", public_net=PUBLIC_NET, let_in=None):
        if nat_a not in NAT_MODES or nat_b not in NAT_MODES:
            raise ValueError("a router maps ports 'same' or 'random'")
        self.prefix = prefix or "zk%d" % os.getpid()
        self.nat = {"a": nat_a, "b": nat_b}
        self.made = []
        # The public network's addresses: .100 the server, .1 and .2 the
        # routers' outside.
        self.server = public_net + ".100"
        self.outside = {"a": public_net + ".1", "b": public_net + ".2"}
        # Rules a router's filter takes before it drops what comes in
        # unasked, by router: what a port mapping lets through.
        self.let_in = {"a": "", "b": "", **(let_in or {})}

    def ns(self, name):
        """The namespace's full name: public, router-a, a, ..."""
        return "%s-%s" % (self.prefix, name)

    def names(self):
        return [self.ns(n) for n in ("public", "router-a", "router-b", "a", "b")]

    def run(self, name, argv, **kwargs):
        return subprocess.run(["ip", "netns", "exec", self.ns(name), *argv], **kwargs)

    def popen(self, name, argv, **kwargs):
        return subprocess.Popen(["ip", "netns", "exec", self.ns(name), *argv], **kwargs)

    def _in(self, name, *args):
        r = self.run(name, list(args), capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("%s in %s: %s" % (" ".join(args), self.ns(name), r.stderr.strip()))

    def up(self):
        for tool in ("ip", "nft"):
            if not shutil.which(tool):
                raise Unavailable("%s is not installed (scripts/install-deps test installs it)" % tool)
        for ns in self.names():
            r = _ip("netns", "add", ns, check=False)
            if r.returncode != 0:
                self.down()
                raise Unavailable("network namespaces cannot be made here (%s): run as root"
                                  % r.stderr.strip())
            self.made.append(ns)
        try:
            self._wire()
        except Exception:
            self.down()
            raise
        return self

    def _veth(self, left, left_if, right, right_if):
        # Made straight inside the namespaces, so that no name is ever taken
        # in the machine's own.
        _ip("link", "add", left_if, "netns", self.ns(left), "type", "veth",
            "peer", "name", right_if, "netns", self.ns(right))

    def _wire(self):
        for name in ("public", "router-a", "router-b", "a", "b"):
            self._in(name, "ip", "link", "set", "lo", "up")
        self._in("public", "ip", "link", "add", "switch", "type", "bridge")
        self._in("public", "ip", "addr", "add", self.server + "/24", "dev", "switch")
        self._in("public", "ip", "link", "set", "switch", "up")
        for side in ("a", "b"):
            router = "router-" + side
            self._veth("public", "to-" + side, router, "wan")
            self._in("public", "ip", "link", "set", "to-" + side, "master", "switch")
            self._in("public", "ip", "link", "set", "to-" + side, "up")
            self._veth(router, "lan", side, "eth0")
            self._in(router, "ip", "addr", "add", self.outside[side] + "/24", "dev", "wan")
            self._in(router, "ip", "addr", "add", ROUTER_INSIDE[side] + "/24", "dev", "lan")
            self._in(router, "ip", "link", "set", "wan", "up")
            self._in(router, "ip", "link", "set", "lan", "up")
            self._in(router, "sysctl", "-q", "-w", "net.ipv4.ip_forward=1")
            self._in(side, "ip", "addr", "add", PLAYER[side] + "/24", "dev", "eth0")
            self._in(side, "ip", "link", "set", "eth0", "up")
            self._in(side, "ip", "route", "add", "default", "via", ROUTER_INSIDE[side])
            self._home_rules(side)

    def _home_rules(self, side):
        router = "router-" + side
        random = " random" if self.nat[side] == "random" else ""
        rules = (
            "table ip home {\n"
            " chain out { type nat hook postrouting priority srcnat; oifname \"wan\" masquerade%s; }\n"
            " chain in { type filter hook forward priority filter; policy accept;\n"
            "   iifname \"wan\" ct state established,related accept; %s iifname \"wan\" drop; }\n"
            # Nor does it answer for itself what nobody inside asked
            # for: a datagram refused here leaves no trace in its table
            # that would make it map the next socket to another port.
            " chain box { type filter hook input priority filter; policy accept;\n"
            "   iifname \"wan\" ct state established,related accept; iifname \"wan\" drop; }\n"
            "}\n" % (random, self.let_in[side]))
        r = self.run(router, ["nft", "-f", "-"], input=rules, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("nft in %s: %s" % (self.ns(router), r.stderr.strip()))

    def down(self):
        for ns in reversed(self.names()):
            _ip("netns", "del", ns, check=False)
        self.made = []

    def __enter__(self):
        return self.up()

    def __exit__(self, *exc):
        self.down()


# --- the check: what each kind of router does to a player's datagrams

def reflect(ports):
    """Answers every datagram with the address and port it came from."""
    socks = []
    for port in ports:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((SERVER, port))
        socks.append(s)
    print("ready", flush=True)
    import selectors
    sel = selectors.DefaultSelector()
    for s in socks:
        sel.register(s, selectors.EVENT_READ)
    while True:
        for key, _ in sel.select():
            data, addr = key.fileobj.recvfrom(64)
            key.fileobj.sendto(("%s:%d" % addr).encode(), addr)


def probe(ports, timeout=20.0):
    """From one socket, asks each port of the server how it sees us."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("0.0.0.0", 0))
    s.settimeout(0.2)
    seen = []
    deadline = time.monotonic() + timeout
    for port in ports:
        while True:
            if time.monotonic() > deadline:
                raise SystemExit("no answer from %s:%d" % (SERVER, port))
            s.sendto(b"?", (SERVER, port))
            try:
                data, addr = s.recvfrom(64)
            except socket.timeout:
                continue
            if addr == (SERVER, port):
                seen.append(data.decode())
                break
    print(" ".join(seen))


def check():
    ports = [3478, 3479, 3480, 3481]
    me = os.path.abspath(__file__)
    with Internet(nat_a="same", nat_b="random") as net:
        server = net.popen("public", [sys.executable, me, "reflect", *map(str, ports)],
                           stdout=subprocess.PIPE, text=True)
        try:
            if server.stdout.readline().strip() != "ready":
                raise SystemExit("the reflector did not start")
            seen = {}
            for side in ("a", "b"):
                r = net.run(side, [sys.executable, me, "probe", *map(str, ports)],
                            capture_output=True, text=True, timeout=60)
                if r.returncode != 0:
                    raise SystemExit("player %s: %s" % (side, r.stderr.strip() or r.stdout))
                seen[side] = r.stdout.split()
            failures = []
            for side in ("a", "b"):
                hosts = {e.rsplit(":", 1)[0] for e in seen[side]}
                if hosts != {ROUTER_OUTSIDE[side]}:
                    failures.append("player %s is seen as %s, not its router" % (side, seen[side]))
            if len(set(seen["a"])) != 1:
                failures.append("router a maps one socket to several ports: %s" % seen["a"])
            # Four random ports alike by chance: far less likely than a fault.
            if len(set(seen["b"])) < 2:
                failures.append("router b maps every destination to one port: %s" % seen["b"])
            # Nothing gets in unasked: the server writes to player a's
            # mapping from a port player a never wrote to.
            host, port = seen["a"][0].rsplit(":", 1)
            listen = net.popen("a", [sys.executable, "-c",
                                     "import socket,sys\n"
                                     "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                                     "s.bind(('0.0.0.0',0));print(s.getsockname()[1],flush=True)\n"
                                     "s.settimeout(1.0)\n"
                                     "try:\n print(s.recvfrom(64)[0].decode())\n"
                                     "except socket.timeout:\n print('nothing')\n"],
                               stdout=subprocess.PIPE, text=True)
            listen.stdout.readline()
            net.run("public", [sys.executable, "-c",
                               "import socket\n"
                               "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                               "s.bind(('%s',5555))\n"
                               "[s.sendto(b'unasked',('%s',p)) for p in range(%s-2,%s+3)]\n"
                               % (SERVER, host, port, port)], check=True)
            got = listen.stdout.readline().strip()
            listen.wait()
            if got != "nothing":
                failures.append("an unasked datagram reached player a: %s" % got)
        finally:
            server.kill()
            server.wait()
        names = net.names()
    left = [n for n in names if n in _ip("netns", "list").stdout]
    if left:
        failures.append("namespaces left behind: %s" % left)
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("ok: router a maps %s to one port, router b to %d ports, nothing unasked gets in"
          % (seen["a"][0], len(set(seen["b"]))))
    return 0


def stun_server(port):
    """Answers STUN Binding requests with the sender's endpoint, as any
    STUN server would (RFC 8489, XOR-MAPPED-ADDRESS only)."""
    import struct
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((SERVER, port))
    print("ready", flush=True)
    cookie = 0x2112A442
    while True:
        data, (host, sport) = s.recvfrom(1500)
        if len(data) != 20 or data[:2] != b"\x00\x01" or data[4:8] != struct.pack("!I", cookie):
            continue
        address = struct.unpack("!I", socket.inet_aton(host))[0] ^ cookie
        attr = struct.pack("!HHBBHI", 0x0020, 8, 0, 1, sport ^ (cookie >> 16), address)
        s.sendto(struct.pack("!HHI", 0x0101, len(attr), cookie) + data[8:20] + attr, (host, sport))


class Lines:
    """A process's output lines, read until one that starts with a word.

    Read from the pipe itself rather than through Python's buffered file:
    two lines that come in one read would leave the second in the file's
    buffer, unseen by select, until the process wrote again."""

    def __init__(self, name, process):
        self.name, self.process, self.seen = name, process, []
        self.pending = b""

    def _line(self, deadline):
        """The next line, or None at the deadline or the end of the output."""
        import selectors
        fd = self.process.stdout.fileno()
        sel = selectors.DefaultSelector()
        sel.register(fd, selectors.EVENT_READ)
        while b"\n" not in self.pending:
            if time.monotonic() >= deadline or not sel.select(timeout=max(0.0, deadline - time.monotonic())):
                return None
            chunk = os.read(fd, 4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        line = line.decode(errors="replace").strip()
        self.seen.append(line)
        return line

    def until(self, word, deadline):
        while True:
            line = self._line(deadline)
            if line is None:
                break
            if line.split(" ", 1)[0] == word:
                return line.split(" ", 1)[1] if " " in line else ""
            if line.startswith("ended"):
                break
        raise SystemExit("%s never said %r; it said %s" % (self.name, word, self.seen))

    def until_text(self, text, deadline):
        """Reads until a line that holds the text."""
        while True:
            line = self._line(deadline)
            if line is None:
                break
            if text in line:
                return
        raise SystemExit("%s never said %r; it said %s" % (self.name, text, self.seen))


def coturn(net, tmp, ip=SERVER, port=3478, extra=""):
    """Starts coturn in the public namespace (or, with no net, on this
    machine at ip), STUN and TURN on the port,
    with a secret of the test's own (the REST API scheme: a user name with
    an expiry, its password an HMAC of it), and waits until it answers.
    Returns the process and the user name, with the password in a file."""
    import base64
    import hashlib
    import hmac
    import secrets
    import struct
    if not shutil.which("turnserver"):
        raise Unavailable("coturn is not installed (scripts/install-deps test installs it)")
    secret = secrets.token_hex(16)
    conf = os.path.join(tmp, "turnserver.conf")
    with open(os.open(conf, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w") as f:
        f.write(extra + "listening-ip=%s\nrelay-ip=%s\nlistening-port=%d\nmin-port=49152\nmax-port=49300\n"
                "realm=zarnok.test\nuse-auth-secret\nstatic-auth-secret=%s\nfingerprint\n"
                "no-tls\nno-dtls\nno-cli\nno-tcp-relay\nsimple-log\nverbose\nlog-file=%s\npidfile=%s\nuserdb=%s\n"
                % (ip, ip, port, secret, os.path.join(tmp, "turn.log"), os.path.join(tmp, "turn.pid"),
                   os.path.join(tmp, "turndb")))
    if net:
        popen, run = (lambda argv, **kw: net.popen("public", argv, **kw)), (lambda argv, **kw: net.run("public", argv, **kw))
    else:
        popen, run = subprocess.Popen, subprocess.run
    server = popen(["turnserver", "-c", conf, "--no-stdout-log"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Ready when it answers a Binding request (asked from the public
    # namespace, as often as it takes, for a minute at most).
    probe = ("import socket,struct,os,sys\n"
             "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM);s.settimeout(0.2)\n"
             "m=struct.pack('!HHI',1,0,0x2112A442)+os.urandom(12)\n"
             "for i in range(300):\n"
             " s.sendto(m,('%s',%d))\n"
             " try:\n  d=s.recv(1500)\n  sys.exit(0 if d[8:20]==m[8:20] else 1)\n"
             " except socket.timeout:\n  pass\n"
             "sys.exit(1)\n" % (ip, port))
    if run([sys.executable, "-c", probe], timeout=90).returncode != 0:
        server.kill()
        raise SystemExit("coturn did not start: %s" % open(os.path.join(tmp, "turn.log")).read()[-2000:])
    user = "%d:friend" % (int(time.time()) + 3600)
    password = base64.b64encode(hmac.new(secret.encode(), user.encode(), hashlib.sha1).digest()).decode()
    path = os.path.join(tmp, "turn-password")
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w") as f:
        f.write(password + "\n")
    return server, ["--turn", "%s:%d" % (ip, port), "--turn-user", user, "--turn-password-file", path]


def relayed_here(program):
    """No namespaces, no root: coturn on the loopback, and a joiner whose
    invitation holds nothing it can reach but the host's relayed address,
    so the game can only go through the relay."""
    import tempfile
    failures = []
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    with tempfile.TemporaryDirectory(prefix="zk-relay-") as tmp:
        try:
            server, options = coturn(None, tmp, "127.0.0.1", port, "allow-loopback-peers\n")
        except Unavailable as e:
            print("relayed here: skipped: %s" % e, file=sys.stderr)
            return 1 if os.environ.get("CI") else SKIP
        peers = [server]
        try:
            deadline = time.monotonic() + 110
            host = subprocess.Popen([program, "host", "0", "K7MQX2", *options, "--play"],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            peers.append(host)
            hosted = Lines("the host", host)
            invitation = hosted.until("invitation", deadline)
            relay = invitation.split(";relay=", 1)[1] if ";relay=" in invitation else None
            if not relay or not relay.startswith("127.0.0.1:"):
                raise SystemExit("the invitation names no relay on the loopback: %s" % invitation)
            # An address of the documentation's own block: nothing answers.
            only = "zarnok:K7MQX2@192.0.2.1:9;relay=%s" % relay
            joiner = subprocess.Popen([program, "join", only, *options, "--play"], stdout=subprocess.PIPE, text=True)
            peers.append(joiner)
            joined = Lines("the joiner", joiner)
            for who, sees in (("host", hosted.until("playing", deadline)), ("joiner", joined.until("playing", deadline))):
                if not sees.endswith(" relayed"):
                    failures.append("the %s plays with %s, not through the relay" % (who, sees))
            record = records_agree(hosted, joined, deadline, failures)
        finally:
            stop(peers)
    return verdict(failures, "through coturn on the loopback, both records %s frames, check %s" % tuple(record[:2]))


def stop(processes):
    for p in processes:
        p.kill()
        p.wait()


def verdict(failures, ok):
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("ok: " + ok)
    return 0


def records_agree(hosted, joined, deadline, failures):
    """Both sides' records of the game they played: the same frames, checks
    and end, and past the first wave."""
    ours = hosted.until("record", deadline).split()
    theirs = joined.until("record", deadline).split()
    if ours[:3] != theirs[:3]:
        failures.append("the records differ: host %s, joiner %s (frames, final check, checks)" % (ours, theirs))
    if int(ours[3]) < 2 or int(theirs[3]) < 2:
        failures.append("the game ended before the first wave was cleared: waves %s, %s" % (ours[3], theirs[3]))
    hosted.until("done", deadline)
    joined.until("done", deadline)
    return ours


def connect(program, kind):
    """A host behind router a and a joiner behind router b play a game to
    its second wave over the way the case gives:
        punch    both routers keep a socket's port, STUN in the public
                 namespace: the invitation, the answer, a punched hole
        relayed  both routers map a new port for every destination, coturn
                 in the public namespace: both allocate, one invitation
        noserver both map a new port, no server at all: both say what is
                 needed"""
    import tempfile
    me = os.path.abspath(__file__)
    nat = "same" if kind == "punch" else "random"
    failures = []
    with tempfile.TemporaryDirectory(prefix="zk-internet-") as tmp, Internet(nat_a=nat, nat_b=nat) as net:
        peers, servers = [], []
        try:
            options = []
            if kind == "punch":
                server = net.popen("public", [sys.executable, me, "stun", "3478"], stdout=subprocess.PIPE, text=True)
                servers.append(server)
                if server.stdout.readline().strip() != "ready":
                    raise SystemExit("the STUN server did not start")
                options = ["--stun", "%s:3478" % SERVER]
            elif kind == "relayed":
                server, options = coturn(net, tmp)
                servers.append(server)
            play = [] if kind == "noserver" else ["--play"]
            deadline = time.monotonic() + 110
            host = net.popen("a", [program, "host", "27960", "K7MQX2", *options, *play],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            peers.append(host)
            hosted = Lines("the host", host)
            if kind == "noserver":
                advice = hosted.until("note", deadline)
                invitation = hosted.until("invitation", deadline)
                joiner = net.popen("b", [program, "join", invitation], stdout=subprocess.PIPE, text=True)
                peers.append(joiner)
                joined = Lines("the joiner", joiner)
                for who, said in (("host", advice), ("joiner", joined.until("note", deadline))):
                    if "STUN" not in said or "TURN" not in said or "TurnServer" not in said:
                        failures.append("the %s does not say what is needed: %s" % (who, said))
                if ";relay=" in invitation or ROUTER_OUTSIDE["a"] in invitation:
                    failures.append("without servers the invitation holds more than the host's own: %s" % invitation)
                host_sees = None
            else:
                invitation = hosted.until("invitation", deadline)
                first = "zarnok:K7MQX2@%s:27960" % ROUTER_OUTSIDE["a"] if kind == "punch" else "zarnok:K7MQX2@"
                if not invitation.startswith(first):
                    failures.append("the invitation does not start with %s: %s" % (first, invitation))
                if (";relay=%s:" % SERVER in invitation) != (kind == "relayed"):
                    failures.append("the invitation's relay is wrong for the case: %s" % invitation)
                joiner = net.popen("b", [program, "join", invitation, *options, *play],
                                   stdout=subprocess.PIPE, text=True)
                peers.append(joiner)
                joined = Lines("the joiner", joiner)
                if kind == "punch":
                    answer = joined.until("answer", deadline)
                    host.stdin.write("answer %s\n" % answer)
                    host.stdin.flush()
                host_sees = hosted.until("playing", deadline)
                joiner_sees = joined.until("playing", deadline)
                if kind == "punch":
                    if not (host_sees.startswith(ROUTER_OUTSIDE["b"] + ":") and host_sees.endswith(" punched")):
                        failures.append("the host plays with %s, not router b's mapping through a punched hole"
                                        % host_sees)
                    if joiner_sees != "%s:27960 punched" % ROUTER_OUTSIDE["a"]:
                        failures.append("the joiner plays with %s, not router a's mapping through a punched hole"
                                        % joiner_sees)
                else:
                    for who, sees in (("host", host_sees), ("joiner", joiner_sees)):
                        if not sees.startswith("127.0.0.1:") or not sees.endswith(" relayed"):
                            failures.append("the %s plays with %s, not through the relay" % (who, sees))
                record = records_agree(hosted, joined, deadline, failures)
                if kind == "relayed":
                    # Both let their allocations go as they part (a Refresh
                    # with a lifetime of 0), rather than leave them to run out.
                    log = os.path.join(tmp, "turn.log")
                    released = 0
                    while time.monotonic() < deadline:
                        released = sum(1 for line in open(log) if "refreshed" in line and "lifetime=0" in line)
                        if released >= 2:
                            break
                        time.sleep(0.05)
                    if released < 2:
                        failures.append("the allocations were not let go: %d of 2" % released)
        finally:
            stop(peers + servers)
    if kind == "noserver":
        return verdict(failures, "with no server both say what is needed; the invitation was %s" % invitation)
    return verdict(failures, "%s behind router a hosted, %s behind router b joined (%s), both records %s frames, "
                   "check %s; the invitation was %s"
                   % (PLAYER["a"], PLAYER["b"], host_sees, record[0], record[1], invitation))


# --- the router opens the port: miniupnpd on router a

# miniupnpd opens nothing on an outside address it knows to be reserved (the
# documentation blocks among them), so the port-mapping case's public
# network is this one instead; like the other, it exists only inside the
# namespaces made here, which have no way out.
MAPPING_NET = "198.20.113"


class Miniupnpd:
    """miniupnpd on a router, with a config and nft tables of its own in a
    temporary directory: "upnp" (UPnP IGD), "pmp" (NAT-PMP and PCP) or
    "natpmp" (the same, with PCP's questions dropped on their way in, as
    from a router that knows only NAT-PMP: miniupnpd cannot turn PCP off)."""

    TABLE = "zkupnp"

    def __init__(self, net, side, protocols, tmpdir, lease=None):
        self.net, self.router, self.side = net, "router-" + side, side
        self.conf = os.path.join(tmpdir, "miniupnpd-%s.conf" % protocols)
        upnp = protocols == "upnp"
        with open(self.conf, "w") as f:
            f.write("ext_ifname=wan\nlistening_ip=lan\nport=0\n"
                    "enable_upnp=%s\nenable_natpmp=%s\n"
                    "secure_mode=yes\nsystem_uptime=yes\n"
                    "uuid=8b5e7d4a-3c1f-4e2a-9d6b-0f1e2d3c4b5a\n"
                    "upnp_table_name=%s\nupnp_nat_table_name=%s\n"
                    "minissdpdsocket=%s\n"
                    "allow 1024-65535 %s/24 1024-65535\n"
                    "deny 0-65535 0.0.0.0/0 0-65535\n"
                    % ("yes" if upnp else "no", "no" if upnp else "yes", self.TABLE, self.TABLE,
                       os.path.join(tmpdir, "no-minissdpd"), ROUTER_INSIDE[side].rsplit(".", 1)[0] + ".0"))
            if lease:
                # The longest lease PCP and NAT-PMP grant, in seconds.
                f.write("min_lifetime=1\nmax_lifetime=%d\n" % lease)
        self.pidfile = os.path.join(tmpdir, "miniupnpd.pid")
        self.process = None
        self.no_pcp = protocols == "natpmp"

    def __enter__(self):
        if not shutil.which("miniupnpd"):
            raise Unavailable("miniupnpd is not installed (scripts/install-deps test installs it)")
        # The chains miniupnpd fills, in a table of its own; its forward
        # chain goes before the home router's own filter.
        tables = ("table inet %s {\n"
                  " chain forward { type filter hook forward priority -10; policy accept; jump miniupnpd; }\n"
                  " chain miniupnpd { }\n"
                  " chain prerouting { type nat hook prerouting priority dstnat; policy accept;"
                  " jump prerouting_miniupnpd; }\n"
                  " chain postrouting { type nat hook postrouting priority srcnat; policy accept;"
                  " jump postrouting_miniupnpd; }\n"
                  " chain prerouting_miniupnpd { }\n chain postrouting_miniupnpd { }\n}\n" % self.TABLE)
        if self.no_pcp:
            # PCP's version, 2, is the first byte after the UDP header;
            # NAT-PMP's is 0.
            tables += ("table inet %s-nopcp {\n chain in { type filter hook input priority -5; policy accept;"
                       " udp dport 5351 @th,64,8 2 drop; }\n}\n" % self.TABLE)
        r = self.net.run(self.router, ["nft", "-f", "-"], input=tables, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("nft in %s: %s" % (self.net.ns(self.router), r.stderr.strip()))
        self.process = self.net.popen(self.router, ["miniupnpd", "-f", self.conf, "-d", "-P", self.pidfile],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            Lines("miniupnpd", self.process).until_text(
                "Listening for NAT-PMP/PCP traffic" if "enable_natpmp=yes" in open(self.conf).read()
                else "HTTP listening on port", time.monotonic() + 20)
        except BaseException:
            # Not left running with nobody to end it.
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            self.process.wait()
        for table in [self.TABLE] + ([self.TABLE + "-nopcp"] if self.no_pcp else []):
            self.net.run(self.router, ["nft", "delete", "table", "inet", table], capture_output=True)

    def forwards(self, port):
        """Whether the router forwards its outside UDP port to player a."""
        r = self.net.run(self.router, ["nft", "list", "chain", "inet", self.TABLE, "prerouting_miniupnpd"],
                         capture_output=True, text=True)
        return any("dport %d " % port in line and "dnat" in line and PLAYER[self.side] in line
                   for line in r.stdout.splitlines())

    def wait_forwards(self, port, wanted, deadline):
        while self.forwards(port) != wanted:
            if time.monotonic() > deadline:
                raise SystemExit("router a %s forwards UDP port %d" % ("never" if wanted else "still", port))
            time.sleep(0.05)


def portmap(program):
    import tempfile
    failures = []
    with tempfile.TemporaryDirectory(prefix="zk-upnp-") as tmpdir, \
            Internet(nat_a="same", nat_b="same", public_net=MAPPING_NET,
                     let_in={"a": "ct status dnat accept;"}) as net:
        outside = net.outside["a"]
        # PCP's router grants leases of 4 seconds: the host renews them
        # while it hosts, and the mapping outlives the first.
        for protocols, method, lease in (("upnp", "UPnP", None), ("pmp", "PCP", 4), ("natpmp", "NAT-PMP", None)):
            with Miniupnpd(net, "a", protocols, tmpdir, lease) as router:
                deadline = time.monotonic() + 60
                # Hosting until the game is played and over: the joiner comes
                # in by the router's mapping (no STUN, no answer, nothing
                # punched), and the mapping goes with the host.
                host = net.popen("a", [program, "host", "27960", "K7MQX2", "--portmap", "--play"],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
                try:
                    hosted = Lines("the host", host)
                    mapped = hosted.until("mapped", deadline)
                    if mapped != "%s:27960 %s" % (outside, method):
                        failures.append("%s: the host's mapping is %s" % (protocols, mapped))
                    invitation = hosted.until("invitation", deadline)
                    if not invitation.startswith("zarnok:K7MQX2@%s:27960," % outside):
                        failures.append("%s: the invitation does not start with the mapping: %s"
                                        % (protocols, invitation))
                    router.wait_forwards(27960, True, deadline)
                    joiner = net.popen("b", [program, "join", invitation, "--play"], stdout=subprocess.PIPE,
                                       text=True)
                    try:
                        joined = Lines("the joiner", joiner)
                        joiner_sees = joined.until("playing", deadline)
                        host_sees = hosted.until("playing", deadline)
                        records_agree(hosted, joined, deadline, failures)
                        hosted.until("removed", deadline)
                    finally:
                        joiner.kill()
                        joiner.wait()
                    if joiner_sees != "%s:27960 direct" % outside:
                        failures.append("%s: the joiner plays with %s, not router a's mapping"
                                        % (protocols, joiner_sees))
                    if not host_sees.startswith(net.outside["b"] + ":") or not host_sees.endswith(" mapped"):
                        failures.append("%s: the host plays with %s, not by the mapping" % (protocols, host_sees))
                finally:
                    host.kill()
                    host.wait()
                if router.forwards(27960):
                    failures.append("%s: the mapping is still there after the host's game" % protocols)
                # A host ended by SIGTERM takes its mapping away as well.
                host = net.popen("a", [program, "host", "27961", "K7MQX2", "--portmap"],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
                try:
                    hosted = Lines("the host", host)
                    hosted.until("mapped", deadline)
                    router.wait_forwards(27961, True, deadline)
                    if lease:
                        hosted.until("renewed", deadline)
                        hosted.until("renewed", deadline)
                        if not router.forwards(27961):
                            failures.append("%s: the mapping is gone although its lease was renewed" % protocols)
                    host.terminate()
                    hosted.until("removed", deadline)
                    host.wait()
                finally:
                    host.kill()
                    host.wait()
                if router.forwards(27961):
                    failures.append("%s: the mapping is still there after SIGTERM" % protocols)
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("ok: router a opened UDP port 27960 by UPnP, by PCP and by NAT-PMP, player b joined through it, "
          "a short lease was renewed, and the mapping was gone after the game and after SIGTERM")
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = p.add_subparsers(dest="what", required=True)
    up = sub.add_parser("up")
    up.add_argument("prefix")
    up.add_argument("--nat-a", choices=NAT_MODES, default="same")
    up.add_argument("--nat-b", choices=NAT_MODES, default="same")
    down = sub.add_parser("down")
    down.add_argument("prefix")
    sub.add_parser("check")
    for kind in ("punch", "relayed", "noserver"):
        sub.add_parser(kind).add_argument("--program", required=True)
    sub.add_parser("portmap").add_argument("--program", required=True)
    sub.add_parser("relayed-here").add_argument("--program", required=True)
    sub.add_parser("stun").add_argument("port", type=int)
    for name in ("reflect", "probe"):
        sub.add_parser(name).add_argument("ports", type=int, nargs="+")
    args = p.parse_args()
    try:
        if args.what == "up":
            Internet(args.prefix, args.nat_a, args.nat_b).up()
        elif args.what == "down":
            Internet(args.prefix).down()
        elif args.what == "check":
            return check()
        elif args.what in ("punch", "relayed", "noserver"):
            return connect(args.program, args.what)
        elif args.what == "portmap":
            return portmap(args.program)
        elif args.what == "relayed-here":
            return relayed_here(args.program)
        elif args.what == "stun":
            stun_server(args.port)
        elif args.what == "reflect":
            reflect(args.ports)
        elif args.what == "probe":
            probe(args.ports)
    except Unavailable as e:
        print("internet: skipped: %s" % e, file=sys.stderr)
        return 1 if os.environ.get("CI") else SKIP
    return 0


if __name__ == "__main__":
    sys.exit(main())
