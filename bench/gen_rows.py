#!/usr/bin/python3
"""Writes the rows of the label run benchmark, the same rows twice.

    gen_rows.py N OUTDIR [--seed S]

OUTDIR/ttt.txt is the item list that tagpress-batch reads (tab-separated,
header item barcode qty price pack sttype, CR LF line ends as the ERP writes
them, one copy per row). OUTDIR/rows.csv holds the same labels for a glabels
merge: keys item,sttype,price,barcode on the first line, the price already
formatted as "EUR 0.00" because a glabels merge field cannot format numbers.

Barcodes are 12-digit EAN-13 bodies; both programs compute the check digit.
They start with 2 (in-store numbers), so no reader takes them for UPC-A.
Standard library only, and the same seed always gives the same files.
"""

import argparse
import csv
import os
import random
import sys

SUB_ITEMS = ("red", "blue", "green", "black", "white", "small", "medium",
             "large", "box", "pair", "set", "roll", "pack", "spare")
PACKS = (1, 2, 4, 6, 10, 12, 24)


def make_rows(count, seed):
    rng = random.Random(seed)
    rows = []
    for index in range(count):
        rows.append({
            "item": "IT%06d" % (index + 1),
            "barcode": "2" + "".join(rng.choice("0123456789") for _ in range(11)),
            "price_cents": rng.randint(50, 99999),
            "pack": rng.choice(PACKS),
            "sttype": rng.choice(SUB_ITEMS),
        })
    return rows


def price_text(cents):
    return "%d.%02d" % divmod(cents, 100)


def write_item_list(path, rows):
    with open(path, "w", encoding="ascii", newline="") as out:
        out.write("item\tbarcode\tqty\tprice\tpack\tsttype\r\n")
        for row in rows:
            out.write("%s\t%s\t1\t%s\t%d\t%s\r\n" % (
                row["item"], row["barcode"], price_text(row["price_cents"]),
                row["pack"], row["sttype"]))


def write_merge_csv(path, rows):
    with open(path, "w", encoding="ascii", newline="") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(("item", "sttype", "price", "barcode"))
        for row in rows:
            writer.writerow((row["item"], row["sttype"],
                             "EUR " + price_text(row["price_cents"]),
                             row["barcode"]))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="number of rows (labels)")
    parser.add_argument("outdir", help="folder for ttt.txt and rows.csv")
    parser.add_argument("--seed", type=int, default=20240601)
    args = parser.parse_args(argv)
    if args.count < 1:
        parser.error("the number of rows must be at least 1")
    if not os.path.isdir(args.outdir):
        parser.error("no such folder: " + args.outdir)
    rows = make_rows(args.count, args.seed)
    write_item_list(os.path.join(args.outdir, "ttt.txt"), rows)
    write_merge_csv(os.path.join(args.outdir, "rows.csv"), rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
