#!/usr/bin/env python3
"""Writes generated ZIP packages with python's zipfile and says what zipfile reads of each.

usage: zip_pakete.py SEED COUNT FOLDER

Each package: entries (files stored or deflated, folders, names beyond ASCII), some written with
forced ZIP64 headers, a comment; some packages rewritten into the ZIP64 form (ZIP64 end record,
locator) with the 0xFFFF/0xFFFFFFFF markers in any choice of the end record's fields and of the
central directory's size and offset fields (the values then in a ZIP64 extra field); some
damaged afterwards (bytes changed, cut short, a count that lies). FOLDER/pakete.json lists per
package what zipfile reads: {"datei", "art", "ok", "eintraege": [[name, hex data or null for a
folder], ...], "original": the same of the package before it was damaged} ("ok" false: zipfile
refuses it or a checksum fails; "unzip_ok": unzip -t passes).
"""
import io
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile

CD_SIG = b"PK\x01\x02"
EOCD_SIG = b"PK\x05\x06"


def name_fuer(rng, i, ordner):
    teile = ["P1", "Ordner", "Bahn", "Über", "große Datei", "a", "€uro", "x.pas", "Version.xml"]
    name = "/".join(rng.choice(teile) for _ in range(rng.randint(1, 3))) + "_%d" % i
    return name + "/" if ordner else name


def daten_fuer(rng):
    art = rng.randrange(4)
    n = rng.choice([0, 1, 5, 100, 4096, rng.randrange(70000)])
    if art == 0:
        return bytes(rng.randrange(256) for _ in range(min(n, 5000)))
    if art == 1:
        return (b"begin end. " * (n // 11 + 1))[:n]
    if art == 2:
        return b"\0" * n
    return "Grüße € ".encode() * (n // 12)


def schreibe_zipfile(rng, pfad):
    eintraege = []
    with zipfile.ZipFile(pfad, "w") as zf:
        for i in range(rng.randrange(0, 10)):
            if rng.random() < 0.15:
                name = name_fuer(rng, i, True)
                zf.writestr(zipfile.ZipInfo(name), b"")
                continue
            name = name_fuer(rng, i, False)
            daten = daten_fuer(rng)
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))
            info.compress_type = rng.choice([zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED])
            if rng.random() < 0.4:
                with zf.open(info, "w", force_zip64=True) as f:
                    f.write(daten)
            else:
                zf.writestr(info, daten)
            eintraege.append(name)
        if rng.random() < 0.5:
            n = rng.choice([1, 20, 200, rng.randrange(0xFFFF)])
            zf.comment = bytes(rng.randrange(32, 127) for _ in range(n))


def zip64_form(rng, b):
    """The package rewritten with a ZIP64 end record and locator; markers in chosen fields."""
    eocd = b.rfind(EOCD_SIG)
    (_, disk, cd_disk, n_disk, n_all, cd_size, cd_off, clen) = struct.unpack(
        "<4sHHHHIIH", b[eocd:eocd + 22])
    kommentar = b[eocd + 22:eocd + 22 + clen]
    cd = b[cd_off:cd_off + cd_size]
    # The central directory's entries, each with chosen fields moved into a ZIP64 extra field.
    neu_cd = b""
    pos = 0
    while pos + 46 <= len(cd) and cd[pos:pos + 4] == CD_SIG:
        kopf = bytearray(cd[pos:pos + 46])
        nlen, xlen, klen = struct.unpack("<HHH", kopf[28:34])
        name = cd[pos + 46:pos + 46 + nlen]
        extra = cd[pos + 46 + nlen:pos + 46 + nlen + xlen]
        ekom = cd[pos + 46 + nlen + xlen:pos + 46 + nlen + xlen + klen]
        pos += 46 + nlen + xlen + klen
        # Drop a ZIP64 extra already there (its values are in the fields then).
        rest = b""
        e = 0
        werte = {}
        while e + 4 <= len(extra):
            eid, elen = struct.unpack("<HH", extra[e:e + 4])
            if eid != 1:
                rest += extra[e:e + 4 + elen]
            else:
                werte["roh"] = extra[e + 4:e + 4 + elen]
            e += 4 + elen
        usize = struct.unpack("<I", kopf[24:28])[0]
        csize = struct.unpack("<I", kopf[20:24])[0]
        offset = struct.unpack("<I", kopf[42:46])[0]
        if "roh" in werte:
            roh = werte["roh"]
            q = 0
            if usize == 0xFFFFFFFF:
                usize = struct.unpack("<Q", roh[q:q + 8])[0]
                q += 8
            if csize == 0xFFFFFFFF:
                csize = struct.unpack("<Q", roh[q:q + 8])[0]
                q += 8
            if offset == 0xFFFFFFFF:
                offset = struct.unpack("<Q", roh[q:q + 8])[0]
                q += 8
        z64 = b""
        if rng.random() < 0.5:
            struct.pack_into("<I", kopf, 24, 0xFFFFFFFF)
            z64 += struct.pack("<Q", usize)
        else:
            struct.pack_into("<I", kopf, 24, usize)
        if rng.random() < 0.5:
            struct.pack_into("<I", kopf, 20, 0xFFFFFFFF)
            z64 += struct.pack("<Q", csize)
        else:
            struct.pack_into("<I", kopf, 20, csize)
        if rng.random() < 0.5:
            struct.pack_into("<I", kopf, 42, 0xFFFFFFFF)
            z64 += struct.pack("<Q", offset)
        else:
            struct.pack_into("<I", kopf, 42, offset)
        neues_extra = (struct.pack("<HH", 1, len(z64)) + z64 if z64 else b"") + rest
        if z64:
            struct.pack_into("<H", kopf, 4, max(45, struct.unpack("<H", kopf[4:6])[0]))
            struct.pack_into("<H", kopf, 6, max(45, struct.unpack("<H", kopf[6:8])[0]))
        struct.pack_into("<H", kopf, 30, len(neues_extra))
        neu_cd += bytes(kopf) + name + neues_extra + ekom
    anfang = b[:cd_off]
    cd_off_neu = len(anfang)
    z64_lage = cd_off_neu + len(neu_cd)
    z64_satz = struct.pack("<4sQHHIIQQQQ", b"PK\x06\x06", 44, 45, 45, 0, 0, n_disk, n_all,
                           len(neu_cd), cd_off_neu)
    locator = struct.pack("<4sIQI", b"PK\x06\x07", 0, z64_lage, 1)
    felder = [n_disk, n_all, len(neu_cd), cd_off_neu]
    marken = [0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF]
    for k in range(4):
        if rng.random() < 0.5:
            felder[k] = marken[k]
    ende = struct.pack("<4sHHHHIIH", EOCD_SIG, 0, 0, felder[0], felder[1], felder[2], felder[3],
                       len(kommentar)) + kommentar
    return anfang + neu_cd + z64_satz + locator + ende


def beschaedige(rng, b):
    b = bytearray(b)
    art = rng.randrange(4)
    if art == 0 and len(b) > 1:
        return bytes(b[:rng.randrange(1, len(b))]), "cut"
    if art == 1:
        for _ in range(rng.randint(1, 6)):
            p = rng.randrange(len(b))
            b[p] = rng.randrange(256)
        return bytes(b), "bytes"
    if art == 2:
        # A field of the end records set to a marker or a large value.
        eocd = b.rfind(EOCD_SIG)
        if eocd >= 0:
            feld = rng.choice([8, 10, 12, 16])
            breite = 2 if feld < 12 else 4
            wert = rng.choice([0xFFFF if breite == 2 else 0xFFFFFFFF, rng.randrange(1 << 16)])
            b[eocd + feld:eocd + feld + breite] = (wert & ((1 << (8 * breite)) - 1)).to_bytes(
                breite, "little")
        return bytes(b), "end record"
    # A byte in the central directory changed.
    cd = b.find(CD_SIG)
    if cd >= 0:
        p = cd + rng.randrange(4, 46)
        if p < len(b):
            b[p] = rng.randrange(256)
    return bytes(b), "directory"


def was_zipfile_liest(pfad):
    try:
        with zipfile.ZipFile(pfad) as zf:
            eintraege = []
            for info in zf.infolist():
                if info.is_dir():
                    eintraege.append([info.filename, None])
                else:
                    eintraege.append([info.filename, zf.read(info).hex()])
            return True, eintraege
    except Exception:
        return False, []


def unzip_ok(pfad):
    if not shutil.which("unzip"):
        return None
    r = subprocess.run(["unzip", "-tqq", pfad], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    return r.returncode == 0


def main():
    seed, anzahl, ordner = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    liste = []
    for i in range(anzahl):
        rng = random.Random(seed * 1000003 + i)
        pfad = os.path.join(ordner, "paket%03d.zip" % i)
        schreibe_zipfile(rng, pfad)
        with open(pfad, "rb") as f:
            b = f.read()
        art = "zipfile"
        if i % 3 == 1:
            b = zip64_form(rng, b)
            art = "zip64"
        with open(pfad, "wb") as f:
            f.write(b)
        _, original = was_zipfile_liest(pfad)
        if i % 4 == 3:
            b, wie = beschaedige(rng, b)
            art += ", damaged: " + wie
            with open(pfad, "wb") as f:
                f.write(b)
        ok, eintraege = was_zipfile_liest(pfad)
        liste.append({"datei": pfad, "art": art, "ok": ok, "eintraege": eintraege,
                      "original": original, "unzip_ok": unzip_ok(pfad)})
    with open(os.path.join(ordner, "pakete.json"), "w") as f:
        json.dump(liste, f)


if __name__ == "__main__":
    main()
