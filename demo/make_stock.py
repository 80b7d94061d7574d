#!/usr/bin/python3
"""Makes the demo ERP database, a Firebird file with a stock table.

The file opens embedded and is made as old InterBase installations hold their
data: SQL dialect 1, no character set, descriptions stored as Windows-1252
bytes.

    make_stock.py DATABASE [--rows N] [--items TTT] [--seed S]

DATABASE      absolute path of the .fdb file to make (an old one is replaced)
--rows N      stock rows in all (default 3000)
--items TTT   an item list (ttt.txt): each of its rows gets two stock rows,
              one keyed by its item code (the window's Description column)
              and one by its barcode (the labels' descr1), with the same
              description; the rest are other articles of the stock room

isql-fb runs a script written beside the database as DATABASE.sql, which
stays there only when it fails.
Without FIREBIRD_LOCK in the environment the client's lock files go to a
temporary folder (a user other than root may not write the system's).
Standard library and isql-fb only; the same seed always gives the same rows.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

# Articles of a mixed stock room: (name, variants, sizes, unit, category).
ARTICLES = [
    ("Crème fraîche", ["épaisse", "légère 15 %", "bio"], ["200 g", "500 g"], "pot", "Frais"),
    ("Café moulu", ["pur arabica", "décaféiné", "torréfié foncé"], ["250 g", "1 kg"], "paquet", "Épicerie"),
    ("Thé vert", ["menthe", "jasmin", "citron"], ["20 sachets", "100 g"], "boîte", "Épicerie"),
    ("Gruyère râpé", ["AOP", "doux"], ["150 g", "1 kg"], "sachet", "Frais"),
    ("Pâté de campagne", ["au poivre", "à l'ancienne"], ["180 g", "1,2 kg"], "terrine", "Frais"),
    ("Müsli", ["Früchte", "Schoko", "ohne Zucker"], ["500 g", "1 kg"], "Packung", "Épicerie"),
    ("Würstchen", ["Wiener", "Geflügel", "geräuchert"], ["6 Stück", "1 kg"], "Glas", "Frais"),
    ("Jalapeños", ["en rodajas", "picantes"], ["220 g", "3 kg"], "bote", "Épicerie"),
    ("Huile d'olive", ["vierge extra", "douce"], ["50 cl", "1 l", "5 l"], "bouteille", "Épicerie"),
    ("Confiture", ["d'abricots", "de fraises", "de cerises"], ["370 g"], "pot", "Épicerie"),
    ("Chocolat noir", ["70 % cacao", "aux noisettes", "à l'orange"], ["100 g", "2,5 kg"], "tablette", "Épicerie"),
    ("Eau gazeuse", ["nature", "citron"], ["6 × 1,5 l", "24 × 33 cl"], "pack", "Boissons"),
    ("Jus d'orange", ["pressé", "sans pulpe"], ["1 l", "12 × 20 cl"], "brique", "Boissons"),
    ("Vis à bois", ["tête fraisée", "inox A2", "zinguée"], ["Ø 4 × 30", "Ø 5 × 50", "Ø 6 × 80"], "boîte 100", "Quincaillerie"),
    ("Schraube", ["Edelstahl M6 × 40", "verzinkt M8 × 60"], ["100 Stück", "25 Stück"], "Pack", "Quincaillerie"),
    ("Écrou hexagonal", ["M6", "M8", "M10"], ["inox", "galvanisé"], "sachet 50", "Quincaillerie"),
    ("Dübel", ["Nylon", "Universal"], ["Ø 6 mm", "Ø 8 mm", "Ø 10 mm"], "Pack 50", "Quincaillerie"),
    ("Rondelle plate", ["M6", "M8"], ["acier", "inox"], "sachet 100", "Quincaillerie"),
    ("Câble électrique", ["H07V-U", "souple"], ["3 × 1,5 mm²", "3 × 2,5 mm²"], "couronne 50 m", "Électricité"),
    ("Gaine thermo", ["noire", "rouge"], ["Ø 6,4 mm", "Ø 12,7 mm"], "rouleau 10 m", "Électricité"),
    ("Ampoule LED", ["E27 blanc chaud", "GU10 blanc froid"], ["5 W", "9 W"], "pièce", "Électricité"),
    ("Ruban adhésif", ["toilé", "de masquage"], ["19 mm × 33 m", "50 mm × 50 m"], "rouleau", "Fournitures"),
    ("Étiquettes", ["blanches", "jaunes fluo"], ["70 × 37 mm", "105 × 148 mm"], "boîte 2400", "Fournitures"),
    ("Stylo à bille", ["bleu", "noir", "rouge"], ["pointe moyenne", "pointe fine"], "boîte 50", "Fournitures"),
    ("Classeur à levier", ["dos 75 mm", "dos 50 mm"], ["A4 gris", "A4 bleu"], "pièce", "Fournitures"),
    ("Papier A4", ["80 g/m²", "recyclé"], ["500 feuilles"], "ramette", "Fournitures"),
    ("Nettoyant multi-surfaces", ["citron", "sans parfum"], ["750 ml", "5 l"], "flacon", "Entretien"),
    ("Spülmittel", ["Zitrone", "sensitiv"], ["500 ml", "5 l"], "Flasche", "Entretien"),
    ("Gants nitrile", ["non poudrés"], ["taille M", "taille L", "taille XL"], "boîte 100", "Entretien"),
    ("Sacs poubelle", ["à liens", "renforcés"], ["30 l", "110 l"], "rouleau 25", "Entretien"),
    ("Éponge grattoir", ["verte", "spéciale inox"], ["lot de 3", "lot de 10"], "lot", "Entretien"),
    ("Señal de seguridad", ["salida", "extintor"], ["210 × 297 mm"], "pieza", "Sécurité"),
    ("Gilet haute visibilité", ["jaune", "orange"], ["taille L", "taille XXL"], "pièce", "Sécurité"),
    ("Chaussures de sécurité", ["S3", "S1P"], ["pointure 42", "pointure 44"], "paire", "Sécurité"),
]
SUPPLIERS = ["Brasserie Müller", "Société Lefèvre", "Distribuciones Peña", "Hôtellerie Côté",
             "Großhandel Kühn", "Ets. Façonnage", "Ferretería Núñez", "Bürobedarf Jäger"]
DESCRIPTION_BYTES = 50  # VARCHAR(50), as the label table's descr1


def description(rng):
    name, variants, sizes, unit, category = rng.choice(ARTICLES)
    text = "%s %s %s" % (name, rng.choice(variants), rng.choice(sizes))
    return text[:DESCRIPTION_BYTES].rstrip(), unit, category


def read_item_list(path):
    """(item, barcode) of each data row of a ttt.txt in Windows-1252."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp1252").splitlines()
    header = lines[0].lower().split("\t") if lines else []
    if "item" not in header or "barcode" not in header:
        raise SystemExit("make_stock: %s has no item and barcode columns" % path)
    item, barcode = header.index("item"), header.index("barcode")
    rows = []
    for line in lines[1:]:
        fields = line.split("\t")
        if len(fields) > max(item, barcode):
            rows.append((fields[item][:20], fields[barcode][:20]))
    return rows


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


def stock_rows(count, items, rng):
    """(ITEM, DESCR1, DESCR2, CATEGORY, UNIT, QTY, PRICE1) rows, keys unique."""
    rows, seen = [], set()

    def add(key, descr, unit, category):
        if key in seen or not key:
            return
        seen.add(key)
        price = rng.randrange(49, 99999) / 100
        rows.append((key, descr, "Fournisseur : " + rng.choice(SUPPLIERS), category, unit,
                     rng.randrange(0, 500), price))

    for item, barcode in items:
        descr, unit, category = description(rng)
        add(item, descr, unit, category)
        add(barcode, descr, unit, category)
    number = 0
    while len(rows) < count:
        number += 1
        descr, unit, category = description(rng)
        add("ST%06d" % number, descr, unit, category)
    return rows


def script(database, rows):
    out = ["SET SQL DIALECT 1;",
           "CREATE DATABASE %s PAGE_SIZE 8192;" % sql_text(database),
           "CREATE TABLE stock (ITEM CHAR(20) NOT NULL PRIMARY KEY, DESCR1 VARCHAR(50), "
           "DESCR2 VARCHAR(50), CATEGORY VARCHAR(40), UNIT VARCHAR(15), QTY INTEGER, "
           "PRICE1 DOUBLE PRECISION);",
           "COMMIT;"]
    for key, descr, descr2, category, unit, qty, price in rows:
        out.append("INSERT INTO stock VALUES (%s, %s, %s, %s, %s, %d, %.2f);" % (
            sql_text(key), sql_text(descr), sql_text(descr2), sql_text(category),
            sql_text(unit), qty, price))
    out += ["GRANT SELECT ON stock TO PUBLIC;", "COMMIT;", ""]
    # The ERP stores its texts as the ANSI code page's bytes.
    return "\n".join(out).encode("cp1252")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("database", help="absolute path of the .fdb file")
    parser.add_argument("--rows", type=int, default=3000)
    parser.add_argument("--items", help="ttt.txt whose rows the stock table must know")
    parser.add_argument("--seed", type=int, default=20261217)
    args = parser.parse_args(argv)
    if not os.path.isabs(args.database):
        parser.error("the database path must be absolute: " + args.database)
    if args.rows < 1:
        parser.error("--rows must be at least 1")
    items = read_item_list(args.items) if args.items else []
    rows = stock_rows(args.rows, items, random.Random(args.seed))

    sql = args.database + ".sql"
    with open(sql, "wb") as f:
        f.write(script(args.database, rows))
    if os.path.exists(args.database):
        os.remove(args.database)
    env = dict(os.environ)
    if "FIREBIRD_LOCK" not in env:
        env["FIREBIRD_LOCK"] = tempfile.mkdtemp(prefix="tp-fblock-")
    done = subprocess.run(["isql-fb", "-b", "-q", "-i", sql], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        sys.stderr.write(done.stdout.decode("utf-8", "replace"))
        raise SystemExit("make_stock: isql-fb failed with %d on %s" % (done.returncode, sql))
    os.remove(sql)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
