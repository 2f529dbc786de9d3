"""Reads what `ferrox-trace export` wrote with Python's own csv and json modules, as a user's
notebook would, and checks it against itself and the log's counts.

    read_export.py RECORDS.csv RECORDS.jsonl NUMBER_OF_RECORDS TOTAL_CYCLES

Exit status 0 when every check holds; otherwise the first that fails is printed and the status is 1.
"""
import csv
import json
import sys

FIXED = ["record", "address", "code", "mnemonic", "description", "EA", "PC", "A", "B", "X", "Y", "U",
         "S", "DP", "CC", "E", "F", "H", "I", "N", "Z", "V", "C", "cycles", "source"]
NUMBERS = {"record", "E", "F", "H", "I", "N", "Z", "V", "C", "cycles"}


def fail(message):
    print(message)
    sys.exit(1)


def main(csv_name, jsonl_name, records, total):
    with open(csv_name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, strict=True))
    header, rows = rows[0], rows[1:]
    if header[:len(FIXED)] != FIXED:
        fail(f"header {header}")
    if any(not name.startswith("mem[") for name in header[len(FIXED):]):
        fail(f"watched columns {header[len(FIXED):]}")
    if len(rows) != records:
        fail(f"{len(rows)} rows for {records} records")
    cycles = 0
    for number, row in enumerate(rows, 1):
        if len(row) != len(header):
            fail(f"row {number} has {len(row)} fields: {row}")
        fields = dict(zip(header, row))
        if int(fields["record"]) != number:
            fail(f"row {number} is record {fields['record']}")
        if fields["mnemonic"] != fields["description"].split(" ")[0]:
            fail(f"row {number}: mnemonic {fields['mnemonic']!r} of {fields['description']!r}")
        flags = "".join(fields[f] for f in "EFHINZVC")
        if int(flags, 2) != int(fields["CC"], 16):
            fail(f"row {number}: flags {flags} and CC {fields['CC']}")
        cycles += int(fields["cycles"] or 0)
    if cycles != total:
        fail(f"the cycles add up to {cycles}, not {total}")
    # The program's listing lies beside its log: its instructions have their source lines.
    if not any(dict(zip(header, row))["source"].strip() for row in rows):
        fail("no row has its source line")

    with open(jsonl_name, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines[-1] != "":
        fail("the last JSON line has no newline")
    objects = [json.loads(line) for line in lines[:-1]]
    if len(objects) != records:
        fail(f"{len(objects)} JSON lines for {records} records")
    for number, (row, obj) in enumerate(zip(rows, objects), 1):
        expected = {}
        for name, text in zip(header, row):
            if name in NUMBERS:
                expected[name] = int(text) if text else None
            else:
                expected[name] = text
        if obj != expected:
            fail(f"record {number}: JSON {obj} and CSV {expected}")
    print(f"{records} records, {cycles} cycles")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
