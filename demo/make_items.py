#!/usr/bin/python3
"""Writes the demo item list: a tab-separated ttt.txt in the ANSI code page
(Windows-1252), as the ERP exports it. Real EAN-13 numbers (valid check
digits), sub items with accents, and a few rows of several copies. The
descriptions live in the demo's stock table (make_stock.py).
Deterministic: the same file every time."""
import random
import sys

SUBTYPES = ["Stück", "Karton", "Boîte", "Flasche", "Sack", "Rolle", "Paquet",
            "Présentoir", "Unité", "Caja", "Lot de 3", "Größe M"]


def ean13(body12: str) -> str:
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(body12))
    return body12 + str((10 - total % 10) % 10)


def main(path: str, rows: int) -> None:
    rng = random.Random(20261217)
    lines = ["item\tbarcode\tqty\tprice\tpack\tsttype"]
    for n in range(rows):
        body = "590" + f"{rng.randrange(10**9):09d}"
        qty = 1
        if n % 37 == 5:
            qty = rng.choice([2, 3, 5])
        price = f"{rng.randrange(49, 99999) / 100:.2f}"
        pack = rng.choice(["1", "6", "12", "24"])
        sub = rng.choice(SUBTYPES)
        lines.append(f"IT{n + 1:05d}\t{ean13(body)}\t{qty}\t{price}\t{pack}\t{sub}")
    data = ("\r\n".join(lines) + "\r\n").encode("cp1252", errors="replace")
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 300)
