#!/usr/bin/python3
"""The receive cost of Quelvane beside general serial terminals, measured one way for all.

Each program reads a pseudo-terminal that this script opens (os.openpty) and feeds with
camera replies at 115200 baud (11,520 bytes a second, one 3- to 7-byte reply per write,
each written when the line would have carried the bytes before it). Its CPU time (user +
system, all threads, from /proc/PID/stat) is taken over the feeding time. The programs
run under one Xvfb display, one after the other in each round, so every round compares
them under the same machine load; several rounds show the spread.

  quelvane       build/default/quelvane --port 1=PTY, connected by a click on its
                 Connected switch (found once through the accessibility bus in a Quelvane
                 started for that alone), the message log mirrored into DebugMessage.txt
  cutecom        CuteCom (Debian) with a session naming the PTY, opened with Alt+O
                 (CUTECOM_KEYS adds keys after that, for example alt+x)
  gtkterm        gtkterm --port PTY --speed 115200 (Debian), configuration written first
  quelvane-a11y  Quelvane connected through the accessibility bus, which stays on

The measured programs run without the accessibility bus (quelvane-a11y aside). A program
that does not keep up leaves bytes unread in the pseudo-terminal or has writes refused:
both are reported as "not read".

Needs: apt-get install cutecom gtkterm xvfb xdotool python3-pyatspi at-spi2-core dbus
Usage: bash bench/peer_cpu.sh [SECONDS [ROUNDS [PROGRAMS]]]   (runs this under its D-Bus)
"""
import fcntl
import os
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import tty

import pyatspi

RATE = 11_520  # bytes a second at 115200 baud, 8N1
REPLIES = [bytes.fromhex(h) for h in
           ("9041FF", "9051FF", "A041FF", "A051FF", "905001020304FF", "B06002FF")]
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def feed(master, seconds):
    """Writes the replies at line rate; returns the bytes written and the bytes the line
    refused (a reader that does not keep up fills the line; its writes are then lost)."""
    os.set_blocking(master, False)
    start = time.monotonic()
    sent, refused, i, end = 0, 0, 0, RATE * seconds
    while sent + refused < end:
        due = start + (sent + refused) / RATE
        now = time.monotonic()
        if due > now:
            time.sleep(due - now)
        reply = REPLIES[i % len(REPLIES)]
        try:
            sent += os.write(master, reply)
        except BlockingIOError:
            refused += len(reply)
        i += 1
    return sent, refused


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def unread(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def find(pid, wanted, timeout=20):
    """The accessible object of process `pid` that `wanted` accepts."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is None or app.get_process_id() != pid:
                    continue
                found = pyatspi.findDescendant(app, wanted, True)
            except Exception:  # an application still starting answers partly
                continue
            if found is not None:
                return found
        time.sleep(0.5)
    apps = [(a.name, a.get_process_id()) for a in pyatspi.Registry.getDesktop(0) if a]
    raise RuntimeError(f"process {pid}: control not found on the accessibility bus "
                       f"(applications there: {apps})")


def accessibility(on):
    """Switches the accessibility bus on or off for programs started from now on."""
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:IsEnabled",
                    f"variant:boolean:{'true' if on else 'false'}"],
                   check=True, stdout=subprocess.DEVNULL)


def named(name, roles):
    return lambda a: a is not None and a.name == name and a.getRoleName() in roles


SWITCH_ROLES = ("check box", "toggle button")
_connect_point = []


def connect_point():
    """Where Quelvane's Connected switch lies on the screen: asked once of a Quelvane
    started with the accessibility bus on, so the measured ones run without it."""
    if not _connect_point:
        accessibility(True)
        probe = subprocess.Popen(QUELVANE + ["--port", "1=/dev/null"], cwd=tempfile.gettempdir(),
                                 env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            box = find(probe.pid, named("Connected", SWITCH_ROLES))
            x, y, w, h = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            _connect_point.extend([x + w // 2, y + h // 2])
        finally:
            probe.kill()
            probe.wait()
            accessibility(False)
    return _connect_point


def click(x, y):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"],
                   check=True)


QUELVANE = [os.path.join(ROOT, "build/default/quelvane")]


def quelvane(path, home):
    """Connected by a click on its switch; no accessibility bus, as for the terminals."""
    point = connect_point()
    return QUELVANE + ["--port", f"1={path}"], lambda pid: click(*point)


def quelvane_a11y(path, home):
    """Connected through the accessibility bus, which stays on while it runs."""
    def connect(pid):
        find(pid, named("Connected", SWITCH_ROLES)).queryAction().doAction(0)
    return (["env", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"] + QUELVANE + ["--port", f"1={path}"],
            connect)


def cutecom(path, home):
    conf = os.path.join(home, ".config/CuteCom")
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, "CuteCom5.conf"), "w") as f:
        f.write("[sessions]\n1\\BaudRate=115200\n1\\DataBits=8\n"
                f"1\\Device={path}\n1\\FlowControl=0\n1\\History=@Invalid()\n"
                "1\\MacroFile=\n1\\OpenMode=3\n1\\Parity=0\n1\\StopBits=1\n"
                "1\\TcpLocalPort=25401\n1\\UdpLocalPort=20224\n1\\UdpRemoteHost=\n"
                "1\\UdpRemotePort=26751\n1\\autoReconnect=false\n1\\name=Default\n"
                "1\\showCtrlCharacters=false\n1\\showTimestamp=false\nsize=1\n")

    def open_device(pid):  # its Open switch, by its keyboard shortcut
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                 str(pid), "--name", "CuteCom"], capture_output=True,
                                text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "alt+o"], check=True)
        if os.environ.get("CUTECOM_KEYS"):  # further keys, for example alt+x
            time.sleep(0.5)
            subprocess.run(["xdotool", "key"] + os.environ["CUTECOM_KEYS"].split(), check=True)
    return ["cutecom"], open_device


def gtkterm(path, home):
    # Its configuration written first: a first start stops at a dialog.
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    with open(os.path.join(home, ".config/.gtktermrc"), "w") as f:
        f.write(f"[default]\nport\t= {path}\nspeed\t= 115200\nbits\t= 8\nstopbits\t= 1\n"
                "parity\t= none\nflow\t= none\n")
    return (["gtkterm", "--port", path, "--speed", "115200", "--disable-port-lock"],
            lambda pid: None)


PROGRAMS = {"quelvane": quelvane, "cutecom": cutecom, "gtkterm": gtkterm,
            "quelvane-a11y": quelvane_a11y}
DEFAULT = ["quelvane", "cutecom", "gtkterm"]


def measure(name, seconds, work):
    master, slave = os.openpty()
    tty.setraw(slave)
    path = os.ttyname(slave)
    home = tempfile.mkdtemp(dir=work, prefix=name + "-")
    command, start_reading = PROGRAMS[name](path, home)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               NO_AT_BRIDGE="1")
    program = subprocess.Popen(command, cwd=home, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        time.sleep(2)
        start_reading(program.pid)
        time.sleep(2)
        before = cpu_seconds(program.pid)
        sent, refused = feed(master, seconds)
        time.sleep(0.3)
        cpu = cpu_seconds(program.pid) - before
        left = unread(slave)
        if program.poll() is not None:
            raise RuntimeError(f"{name} ended early")
    finally:
        os.killpg(program.pid, signal.SIGTERM)
        program.wait()
        os.close(master)
        os.close(slave)
    return cpu, sent, refused + left


def main():
    seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 60
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    names = sys.argv[3].split(",") if len(sys.argv) > 3 else DEFAULT
    print(f"line rate {RATE} B/s for {seconds} s, one reply per write; {rounds} rounds; "
          f"load average {os.getloadavg()[0]:.1f} at start")
    pyatspi.Registry.getDesktop(0)  # the registry runs before any program looks for it
    with tempfile.TemporaryDirectory() as work:
        for r in range(1, rounds + 1):
            for name in names:
                cpu, sent, lost = measure(name, seconds, work)
                kib = sent / 1024
                print(f"round {r}  {name:9s} {100 * cpu / seconds:6.2f} % of a core  "
                      f"{1000 * cpu / kib:6.3f} ms CPU per KiB  not read {lost} B  "
                      f"load {os.getloadavg()[0]:.1f}", flush=True)


if __name__ == "__main__":
    main()
