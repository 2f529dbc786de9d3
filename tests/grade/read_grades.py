"""Reads the CSV file of ferrox-grade with Python's own csv module, as a teacher's spreadsheet or
notebook would, and prints each row as student|path|session|verdict|detail|passed|sessions|warnings, its
last three read as whole numbers (int() fails on "2/3" or a date), then the sum of `passed` over the
rows of each student's first session.

    read_grades.py GRADES.csv

Exit status 0 when the file reads; 1, with the reason printed, when it does not.
"""
import csv
import sys

HEADER = ["student", "path", "session", "verdict", "detail", "passed", "sessions", "warnings"]


def main(name):
    with open(name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, strict=True))
    if rows[0] != HEADER:
        print(f"header {rows[0]}")
        return 1
    total = 0
    seen = set()
    for row in rows[1:]:
        if len(row) != len(HEADER):
            print(f"row of {len(row)} fields: {row}")
            return 1
        passed, sessions, warnings = (int(field) for field in row[5:])
        if not 0 <= passed <= sessions:
            print(f"passed {passed} of {sessions}: {row}")
            return 1
        if row[1] not in seen:
            seen.add(row[1])
            total += passed
        print("|".join(row[:5] + [str(passed), str(sessions), str(warnings)]))
    print(f"passed in all: {total}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
