#!/usr/bin/env python3
"""Checks a scripted run against its promotion server's request log and the data folder.

Reads the script's header lines:
  # expect-requests: PATH N     exactly N requests for PATH
  # expect-at-most: PREFIX N    no path starting with PREFIX requested more than N times
  # expect-file: NAME           NAME exists in the data folder (a "*" at the end matches a prefix)
  # expect-no-file: NAME        it does not
The file "outside.txt" beside the data folder must still hold "untouched".
"""
import collections
import os
import sys


def main(script, log, data):
    with open(log) as f:
        paths = [line.split(" ", 1)[1].strip() for line in f if line.startswith("GET ")]
    counts = collections.Counter(paths)
    failures = []
    names = os.listdir(data)

    def exists(name):
        return any(n.startswith(name[:-1]) for n in names) if name.endswith("*") else name in names

    with open(script) as f:
        for line in f:
            if not line.startswith("#"):
                break
            kind, _, rest = line[1:].strip().partition(": ")
            if kind == "expect-requests":
                path, n = rest.rsplit(" ", 1)
                if counts[path] != int(n):
                    failures.append("%s requested %d times, expected %s" % (path, counts[path], n))
            elif kind == "expect-at-most":
                prefix, n = rest.rsplit(" ", 1)
                for path, c in counts.items():
                    if path.startswith(prefix) and c > int(n):
                        failures.append("%s requested %d times, at most %s expected" % (path, c, n))
            elif kind == "expect-file" and not exists(rest):
                failures.append("no file %s in the data folder" % rest)
            elif kind == "expect-no-file" and exists(rest):
                failures.append("file %s in the data folder" % rest)
    outside = os.path.join(os.path.dirname(os.path.abspath(data)), "outside.txt")
    with open(outside) as f:
        if f.read() != "untouched":
            failures.append("outside.txt beside the data folder was changed")
    for failure in failures:
        print("promo check: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
