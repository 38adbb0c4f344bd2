"""Ratio table of bench_side_by_side runs: the store's time over SQLite's,
LMDB's and LevelDB's for every operation and size, median of the runs and
every run's ratio (from the same run, so the machine's load cancels out as far
as it can). Usage: side_by_side_table.py run1.json run2.json run3.json"""
import json
import os
import statistics
import sys

OPERATIONS = [
    ("BulkAdd", "bulk add (all records)"),
    ("Lookup", "open, find by disc key, close"),
    ("FindOpen", "find by disc key, set open (half absent)"),
    ("FirstWalk", "open, walk in artist order, close (whole walk)"),
    ("WalkArtist", "walk in artist order, set open (whole walk)"),
    ("Rewrite", "rewrite in place, same length"),
    ("Delete", "delete by disc key"),
]
PEERS = [("Sqlite", "SQLite"), ("Lmdb", "LMDB"), ("Leveldb", "LevelDB")]


def times(path):
    """{(engine, operation, size): real time} of one run."""
    with open(path) as f:
        data = json.load(f)
    result = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred") or b.get("run_type", "iteration") != "iteration":
            continue
        parts = b["name"].split("/")
        name, size = parts[0], int(parts[1])
        for engine in ["Store"] + [p for p, _ in PEERS]:
            prefix = "BM_" + engine
            if name.startswith(prefix) and name[len(prefix):] in dict(OPERATIONS):
                result[(engine, name[len(prefix):], size)] = b["real_time"]
    return result


def cell(values):
    if not values:
        return "—"
    return "**%.2f** (%s)" % (statistics.median(values), " / ".join("%.2f" % v for v in values))


def main(paths):
    runs = [times(p) for p in paths]
    sizes = sorted({k[2] for r in runs for k in r})
    print("%d runs, %d cores; each cell: median (run 1 / run 2 / …), store time ÷ peer time" %
          (len(runs), os.cpu_count()))
    print()
    print("| operation | records | store (median) | store / SQLite | store / LMDB | store / LevelDB |")
    print("|---|---|---|---|---|---|")
    for op, label in OPERATIONS:
        for n in sizes:
            own = [r[("Store", op, n)] for r in runs if ("Store", op, n) in r]
            if not own:
                continue
            unit = "µs" if op not in ("BulkAdd", "FirstWalk", "WalkArtist") else "ms"
            scale = 1.0 if unit == "µs" else 1e-3
            cells = []
            for peer, _ in PEERS:
                ratios = [r[("Store", op, n)] / r[(peer, op, n)] for r in runs
                          if ("Store", op, n) in r and (peer, op, n) in r]
                cells.append(cell(ratios))
            print("| %s | %s | %.3g %s | %s |" % (label, "{:,}".format(n).replace(",", " "),
                                                  statistics.median(own) * scale, unit, " | ".join(cells)))
    growth = [r[("Store", "FindOpen", sizes[-1])] / r[("Store", "FindOpen", sizes[0])] for r in runs
              if ("Store", "FindOpen", sizes[-1]) in r and ("Store", "FindOpen", sizes[0]) in r]
    if growth and len(sizes) > 1:
        print()
        print("store find with the set open, %d records ÷ %d records: %s" % (sizes[-1], sizes[0], cell(growth)))


if __name__ == "__main__":
    main(sys.argv[1:])
