#!/usr/bin/env python3
"""Times the orvik command as whole processes, the way a shell runs it, and writes the medians.

Usage: bench-commands.py BUILD_DIR BENCH_JSON [RUNS]

Measures, each as the median of RUNS runs (default 15):
  - `orvik query cal` cold (no launcher, the index cache warm) over homes with 0, 300 and 3,000
    applications, and over 300 where the desktop program must answer (`orvik query mode` with the
    light/dark row on);
  - `orvik query cal` cold over 10,000 applications without the index cache (removed before each
    run) and with it warm, and over 3,000 and 300 with it warm, each run alternately with
    `fzf --filter cal` over a file of the same names (when fzf is installed);
  - `orvik query cal` answered by a running launcher over 3,000 applications (needs DISPLAY:
    run under tests/support/with-desktop.sh);
  - `orvik filter cal` and, when installed, `fzf --filter cal` over the same 100,000 lines,
    run alternately so that both see the same machine.
The results go into BENCH_JSON under "commands" (the file is created if missing).
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_results import merge_into

WORDS = ["calendar", "calculator", "files", "firefox", "code", "terminal", "studio", "office",
         "music", "photo", "editor", "viewer", "manager", "settings", "monitor", "player",
         "chat", "mail", "notes", "maps", "clock", "weather", "disk", "system", "network"]


def app_names(count, rng):
    return [" ".join(rng.choice(WORDS).capitalize() for _ in range(rng.randint(1, 3))) +
            f" {i}" for i in range(count)]


def make_home(root, count, rng, name=None):
    home = os.path.join(root, name or f"home{count}")
    env = dict(os.environ)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_DIRS=os.path.join(home, "share"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), LANG="en_US.UTF-8")
    apps = os.path.join(env["XDG_DATA_DIRS"], "applications")
    os.makedirs(apps)
    os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "Orvik"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    with open(os.path.join(env["XDG_CONFIG_HOME"], "Orvik", "Orvik.conf"), "w") as f:
        f.write("[General]\nratesFeedBase=http://127.0.0.1:9\n")
    names = app_names(count, rng)
    for i, name in enumerate(names):
        with open(os.path.join(apps, f"app{i}.desktop"), "w") as f:
            f.write(f"[Desktop Entry]\nType=Application\nName={name}\nExec=true\n")
    with open(os.path.join(home, "names.txt"), "w") as f:
        f.write("".join(name + "\n" for name in names))
    return env


def wait_until_settled():
    # The index cache trusts no file changed within two seconds of a scan (a file system's clock
    # tick): homes made just now would be read afresh each time.
    time.sleep(2.5)


def run_ms(command, env, stdin_path=None):
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    start = time.perf_counter()
    subprocess.run(command, env=env, stdin=stdin, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    elapsed = (time.perf_counter() - start) * 1000.0
    if stdin_path:
        stdin.close()
    return elapsed


def median_ms(command, env, runs, stdin_path=None):
    run_ms(command, env, stdin_path)  # warm the page cache
    return statistics.median(run_ms(command, env, stdin_path) for _ in range(runs))


def main():
    build, output = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    orvik = os.path.join(build, "orvik")
    rng = random.Random(15)
    results = {"runs": runs, "machine": machine()}
    root = tempfile.mkdtemp(prefix="orvik-bench-")
    try:
        homes = {count: make_home(root, count, rng) for count in (0, 300, 3000)}
        wait_until_settled()
        for count, env in homes.items():
            results[f"query_cold_{count}_apps_ms"] = median_ms([orvik, "query", "cal"], env, runs)
        results.update(cache_against_fzf(root, orvik, rng, runs))
        # The light/dark row's title needs the desktop's color scheme: the command hands a text
        # that could match it over to the desktop program.
        env = make_home(root, 300, rng, "handed-over")
        with open(os.path.join(env["XDG_CONFIG_HOME"], "Orvik", "Orvik.conf"), "a") as f:
            f.write("appearanceSwitchingEnabled=true\n")
        results["query_cold_300_apps_handed_over_ms"] = median_ms([orvik, "query", "mode"], env,
                                                                  runs)

        if os.environ.get("DISPLAY"):
            env = make_home(root, 3001, rng)
            log_path = os.path.join(root, "launcher.log")
            log = open(log_path, "w")
            launcher = subprocess.Popen([orvik, "--verbose"], env=env, stdout=log, stderr=log)
            try:
                # Timed once the launcher is settled: until its icons are warmed, every request
                # waits behind that work.
                deadline = time.time() + 120
                while time.time() < deadline:
                    with open(log_path) as f:
                        if "Warmed" in f.read():
                            break
                    time.sleep(0.1)
                check = subprocess.run([orvik, "query", "--verbose", "cal"], env=env,
                                       capture_output=True, text=True)
                if "the running Orvik answered" in check.stderr:
                    results["query_warm_3000_apps_ms"] = median_ms([orvik, "query", "cal"], env,
                                                                   runs)
            finally:
                launcher.terminate()
                launcher.wait()
                log.close()

        lines = os.path.join(root, "lines.txt")
        with open(lines, "w") as f:
            for i in range(100000):
                f.write("/".join(rng.choice(WORDS) for _ in range(rng.randint(2, 6))) +
                        f"/file{i}.txt\n")
        env = make_home(root, 1, rng)
        fzf = shutil.which("fzf")
        orvik_times, fzf_times = [], []
        run_ms([orvik, "filter", "cal"], env, lines)
        for _ in range(runs):
            orvik_times.append(run_ms([orvik, "filter", "cal"], env, lines))
            if fzf:
                fzf_times.append(run_ms([fzf, "--filter", "cal"], env, lines))
        results["filter_100000_lines_ms"] = statistics.median(orvik_times)
        if fzf:
            results["fzf_filter_100000_lines_ms"] = statistics.median(fzf_times)
            results["filter_vs_fzf_ratio"] = (results["filter_100000_lines_ms"] /
                                              results["fzf_filter_100000_lines_ms"])
        if "query_warm_3000_apps_ms" in results:
            results["query_cold_vs_warm_3000_apps_ratio"] = (
                results["query_cold_3000_apps_ms"] / results["query_warm_3000_apps_ms"])
    finally:
        shutil.rmtree(root, ignore_errors=True)

    merge_into(output, {"commands": results})


def cache_against_fzf(root, orvik, rng, runs):
    """The cold look-up with and without the index cache, each run next to fzf over the same
    names, so that a busy machine slows both alike."""
    fzf = shutil.which("fzf")
    results = {}
    homes = {count: make_home(root, count, rng, f"cached{count}") for count in (10000, 3000, 300)}
    wait_until_settled()
    query = [orvik, "query", "cal"]
    for count, env in homes.items():
        names = os.path.join(env["HOME"], "names.txt")
        cache = os.path.join(env["HOME"], ".cache", "Orvik", "applications.cache")
        times = {"uncached": [], "cached": [], "fzf": []}
        run_ms(query, env)
        if fzf:
            run_ms([fzf, "--filter", "cal"], env, names)
        for _ in range(runs):
            if count == 10000:
                os.remove(cache)
                times["uncached"].append(run_ms(query, env))
            times["cached"].append(run_ms(query, env))
            if fzf:
                times["fzf"].append(run_ms([fzf, "--filter", "cal"], env, names))
        for kind in ("uncached", "cached"):
            if not times[kind]:
                continue
            key = f"query_cold_{count}_apps_{kind}"
            results[key + "_ms"] = statistics.median(times[kind])
            if fzf:
                results[key + "_vs_fzf_ratio"] = (statistics.median(times[kind]) /
                                                  statistics.median(times["fzf"]))
        if fzf:
            results[f"fzf_filter_{count}_names_ms"] = statistics.median(times["fzf"])
    return results


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return {"cpu": model, "cores": os.cpu_count(), "load": os.getloadavg()[0]}


if __name__ == "__main__":
    main()
