#!/usr/bin/env python3
"""Measures what Orvik costs to have: the launcher's start and memory, and the size of what is
installed. Writes the figures into BENCH_JSON under "startup" and "sizes".

Usage: bench-startup.py BUILD_DIR BENCH_JSON [RUNS]   (run under tests/support/with-desktop.sh)

  - launch to "Orvik ready" over a home with 300 applications, each start a whole process from
    `orvik` to the log line, the median of RUNS starts (default 10); with the CPU time the
    launcher had used by then, which a busy machine inflates far less than the wall time;
  - the launcher's resident memory (RSS, and PSS, which counts shared pages by their sharers)
    once it has settled, three seconds after its icons are warmed;
  - the sizes of `orvik` and `orvik-desktop` as installed (stripped) and of the Debian package,
    made with cpack from BUILD_DIR.
"""
import glob
import os
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from bench_results import merge_into

WORDS = ["calendar", "calculator", "files", "firefox", "code", "terminal", "studio", "office"]


def make_home(root, count):
    home = os.path.join(root, "home")
    env = dict(os.environ)
    env.update(HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
               XDG_CACHE_HOME=home + "/cache", XDG_DATA_DIRS=home + "/share",
               XDG_RUNTIME_DIR=home + "/run", LANG="en_US.UTF-8")
    apps = home + "/share/applications"
    os.makedirs(apps)
    os.makedirs(home + "/config/Orvik")
    os.makedirs(home + "/run", mode=0o700)
    with open(home + "/config/Orvik/Orvik.conf", "w") as f:
        f.write("[General]\nratesFeedBase=http://127.0.0.1:9\n")
    rng = random.Random(300)
    for i in range(count):
        with open(f"{apps}/app{i}.desktop", "w") as f:
            f.write(f"[Desktop Entry]\nType=Application\nName={rng.choice(WORDS).capitalize()} "
                    f"{i}\nExec=true\nIcon=utilities-terminal\n")
    return env


def read_until(process, text, seconds):
    """The stderr read until `text` shows, or None when the deadline passes first."""
    seen = b""
    deadline = time.time() + seconds
    while time.time() < deadline:
        ready, _, _ = select.select([process.stderr], [], [], 1)
        if ready:
            chunk = os.read(process.stderr.fileno(), 65536)
            if not chunk:
                return None
            seen += chunk
            if text.encode() in seen:
                return seen
    return None


def cpu_ms(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def memory_mb(pid):
    values = {}
    for line in open(f"/proc/{pid}/smaps_rollup"):
        key, _, rest = line.partition(":")
        if key in ("Rss", "Pss"):
            values[key] = int(rest.split()[0]) / 1024
    return values


def measure_start(orvik, env, runs):
    ready_ms, cpu, rss, pss = [], [], [], []
    for _ in range(runs + 1):  # the first start warms the page cache and writes the stores
        start = time.perf_counter()
        launcher = subprocess.Popen([orvik, "--verbose"], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE)
        try:
            if read_until(launcher, "Orvik ready", 60) is None:
                raise SystemExit("the launcher never said it was ready")
            elapsed = (time.perf_counter() - start) * 1000
            used = cpu_ms(launcher.pid)
            if read_until(launcher, "Warmed", 60) is not None:
                time.sleep(3)
            memory = memory_mb(launcher.pid)
        finally:
            launcher.send_signal(signal.SIGTERM)
            launcher.wait(timeout=30)
        ready_ms.append(elapsed)
        cpu.append(used)
        rss.append(memory["Rss"])
        pss.append(memory["Pss"])
    return {"launch_to_ready_300_apps_ms": statistics.median(ready_ms[1:]),
            "launch_to_ready_300_apps_cpu_ms": statistics.median(cpu[1:]),
            "idle_rss_300_apps_mb": statistics.median(rss[1:]),
            "idle_pss_300_apps_mb": statistics.median(pss[1:])}


def measure_sizes(build, root):
    out = os.path.join(root, "package")
    subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=build, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deb = glob.glob(os.path.join(out, "orvik_*.deb"))[0]
    unpacked = os.path.join(root, "unpacked")
    subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
    mb = 1000 * 1000
    return {"orvik_installed_mb": os.path.getsize(unpacked + "/usr/bin/orvik") / mb,
            "orvik_desktop_installed_mb":
                os.path.getsize(unpacked + "/usr/libexec/orvik/orvik-desktop") / mb,
            "package_mb": os.path.getsize(deb) / mb}


def main():
    build, output = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    root = tempfile.mkdtemp(prefix="orvik-bench-start-")
    try:
        sizes = measure_sizes(build, root)
        startup = measure_start(os.path.join(build, "orvik"), make_home(root, 300), runs)
        startup["load"] = os.getloadavg()[0]
    finally:
        shutil.rmtree(root, ignore_errors=True)
    merge_into(output, {"sizes": sizes, "startup": startup})

if __name__ == "__main__":
    main()
