#!/usr/bin/env python3
"""Writes the installation's anniversary templates into data/userscommon/ (CP949, CR LF).

Entry: name@kind@a@b@c@d@holiday@show@ -- kind 0 is a fixed day: a 0 solar / 1 lunar, b month,
c day. The format holds no per-year data, so days that move (the eve of Seollal, the solar terms)
are either left out or given their usual solar date.
"""
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "data" / "userscommon"
SOLAR, LUNAR = 0, 1

HOLIDAYS = [
    ("신정", SOLAR, 1, 1),
    # The eve (the last day of the 12th lunar month) is the 29th or the 30th: not expressible.
    ("설날", LUNAR, 1, 1),
    ("설날", LUNAR, 1, 2),
    ("삼일절", SOLAR, 3, 1),
    ("어린이날", SOLAR, 5, 5),
    ("부처님오신날", LUNAR, 4, 8),
    ("현충일", SOLAR, 6, 6),
    ("광복절", SOLAR, 8, 15),
    ("추석", LUNAR, 8, 14),
    ("추석", LUNAR, 8, 15),
    ("추석", LUNAR, 8, 16),
    ("개천절", SOLAR, 10, 3),
    ("한글날", SOLAR, 10, 9),
    ("성탄절", SOLAR, 12, 25),
]

CELEBRATIONS = [
    ("정월대보름", LUNAR, 1, 15),
    ("납세자의 날", SOLAR, 3, 3),
    ("식목일", SOLAR, 4, 5),
    ("4·19 혁명 기념일", SOLAR, 4, 19),
    ("장애인의 날", SOLAR, 4, 20),
    ("과학의 날", SOLAR, 4, 21),
    ("법의 날", SOLAR, 4, 25),
    ("근로자의 날", SOLAR, 5, 1),
    ("어버이날", SOLAR, 5, 8),
    ("스승의날", SOLAR, 5, 15),
    ("5·18 민주화운동 기념일", SOLAR, 5, 18),
    ("발명의 날", SOLAR, 5, 19),
    ("부부의 날", SOLAR, 5, 21),
    ("바다의 날", SOLAR, 5, 31),
    ("단오", LUNAR, 5, 5),
    ("환경의 날", SOLAR, 6, 5),
    ("6·25 전쟁일", SOLAR, 6, 25),
    ("제헌절", SOLAR, 7, 17),
    ("칠석", LUNAR, 7, 7),
    ("국군의 날", SOLAR, 10, 1),
    ("노인의 날", SOLAR, 10, 2),
    ("체육의 날", SOLAR, 10, 15),
    ("경찰의 날", SOLAR, 10, 21),
    ("국제연합일", SOLAR, 10, 24),
    ("학생독립운동 기념일", SOLAR, 11, 3),
    ("소방의 날", SOLAR, 11, 9),
    ("농업인의 날", SOLAR, 11, 11),
    ("순국선열의 날", SOLAR, 11, 17),
    ("무역의 날", SOLAR, 12, 5),
]

# The solar terms move by a day between years; these are their usual solar dates.
SOLAR_TERMS = [
    ("소한", 1, 6), ("대한", 1, 20), ("입춘", 2, 4), ("우수", 2, 19),
    ("경칩", 3, 6), ("춘분", 3, 21), ("청명", 4, 5), ("곡우", 4, 20),
    ("입하", 5, 6), ("소만", 5, 21), ("망종", 6, 6), ("하지", 6, 21),
    ("소서", 7, 7), ("대서", 7, 23), ("입추", 8, 8), ("처서", 8, 23),
    ("백로", 9, 8), ("추분", 9, 23), ("한로", 10, 8), ("상강", 10, 23),
    ("입동", 11, 7), ("소설", 11, 22), ("대설", 12, 7), ("동지", 12, 22),
]


def entry(name, calendar, month, day, holiday):
    return f"{name}@0@{calendar}@{month}@{day}@0@{1 if holiday else 0}@1@"


def write(file_name, entries):
    lines = ["#anniversary data#", "10300", str(len(entries))] + entries
    data = "".join(line + "\r\n" for line in lines).encode("cp949")
    (OUT / file_name).write_bytes(data)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write("anniversary_holiday.dwd", [entry(n, c, m, d, True) for n, c, m, d in HOLIDAYS])
    write("anniversary_celebrate.dwd", [entry(n, c, m, d, False) for n, c, m, d in CELEBRATIONS])
    write("anniversary_user.dwd", [])
    write("anniversary_24term.dwd", [entry(n, SOLAR, m, d, False) for n, m, d in SOLAR_TERMS])


if __name__ == "__main__":
    main()
