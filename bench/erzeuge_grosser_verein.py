#!/usr/bin/env python3
"""A big club's data folder for the start-up benchmark (bench/start_hauptfenster.cpp).

Fills the SQLite databases of a data folder that build/lapwerk-install-data has prepared with
10,000 drivers and 10,000 cars (each with its own picture in "Bilder"), 200 tracks,
1,000,000 single-lap rows under 2,000 race sessions and 100 series (settings and rounds in
the object store), and a race session on the first track with four drivers seated.

    build/lapwerk-install-data --programm-pfad /tmp/verein/Programm   # after ExtendedKonfig.xml
    bench/erzeuge_grosser_verein.py /tmp/verein/Daten

Standard library only; the pictures are small PNG files written with zlib.
"""
import os
import sqlite3
import struct
import sys
import zlib

FAHRER = 10_000
FAHRZEUGE = 10_000
BAHNEN = 200
RUNDEN = 1_000_000
RENNEN = 2_000
SERIEN = 100


def png(breite, hoehe, farbe):
    """A PNG of one colour with a diagonal stripe, so that no two files are alike."""
    r, g, b = farbe
    zeilen = bytearray()
    for y in range(hoehe):
        zeilen.append(0)
        for x in range(breite):
            if abs(x - y) < 4:
                zeilen += bytes((255 - r, 255 - g, 255 - b))
            else:
                zeilen += bytes((r, g, b))

    def block(art, daten):
        return (struct.pack(">I", len(daten)) + art + daten +
                struct.pack(">I", zlib.crc32(art + daten) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            block(b"IHDR", struct.pack(">IIBBBBB", breite, hoehe, 8, 2, 0, 0, 0)) +
            block(b"IDAT", zlib.compress(bytes(zeilen), 6)) + block(b"IEND", b""))


def bilder(ordner, vorsilbe, anzahl):
    os.makedirs(ordner, exist_ok=True)
    namen = []
    for i in range(1, anzahl + 1):
        name = "%s%05d.png" % (vorsilbe, i)
        pfad = os.path.join(ordner, name)
        if not os.path.exists(pfad):
            with open(pfad, "wb") as f:
                f.write(png(120, 90, (i * 37 % 256, i * 91 % 256, i * 53 % 256)))
        namen.append(name)
    return namen


def xml(wurzel_inhalt):
    return ('<?xml version="1.0" encoding="iso-8859-1"?>\n<items>\n' + wurzel_inhalt +
            "</items>\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("Aufruf: erzeuge_grosser_verein.py <Datenordner>")
    daten = sys.argv[1]
    stamm = sqlite3.connect(os.path.join(daten, "database.sqlite", "lwv2stamm"))
    statistik = sqlite3.connect(os.path.join(daten, "database.sqlite", "lwv2statistik"))
    if stamm.execute("select count(*) from DriverItems").fetchone()[0] >= FAHRER:
        print("schon gefüllt:", daten)
        return

    fahrer_bilder = bilder(os.path.join(daten, "Bilder"), "fahrer_", FAHRER)
    auto_bilder = bilder(os.path.join(daten, "Bilder"), "auto_", FAHRZEUGE)
    fahrer_xml = xml("  <AudioEventItemVersion>V1</AudioEventItemVersion>\n"
                     "  <maxGeschwStufe>0</maxGeschwStufe>\n")
    with stamm:
        stamm.executemany(
            "insert into DriverItems (Driver, Shortname, FullName, Nation, Activ, Picture, "
            "XMLData, sDirID, DirID) values (?, ?, ?, 'Deutschland', 1, ?, ?, '', 0)",
            (("Fahrer %05d" % i, "F%04d" % (i % 10000), "Fahrer Nummer %d" % i,
              fahrer_bilder[i - 1], fahrer_xml) for i in range(1, FAHRER + 1)))
        stamm.executemany(
            "insert into CarItems (Car, FullName, Activ, CarType, CarID, Picture, XMLData, "
            "sDirID, DirID, ServiceAktiv, ServiceAmpel, ServiceWerte, Propertys) "
            "values (?, ?, 1, 0, ?, ?, '', '', 0, 0, 0, '', '')",
            (("Auto %05d" % i, "Auto Nummer %d" % i, i, auto_bilder[i - 1])
             for i in range(1, FAHRZEUGE + 1)))
        stamm.executemany(
            "insert into CourseItems (Course, Activ, CountOfSlots, CourseTyp, Picture, "
            "FullName, sDirID, DirID, Option1, XMLData, XMLDeviceList, XMLOptionen, Mode) "
            "values (?, 1, 4, 0, '', ?, '', 0, '', '', '', '', 0)",
            (("Bahn %03d" % i, "Rennbahn %d" % i) for i in range(1, BAHNEN + 1)))
        serie_xml = xml('  <Info typ="otSerie" typid="2"/>\n')
        runden_xml = xml('  <Info typ="otSerieTSerie" typid="5"/>\n')
        for i in range(1, SERIEN + 1):
            name = "Serie %03d" % i
            stamm.execute("insert into Objects (typ, Name, Attr1, Attr2, XMLData) "
                          "values (2, ?, 'Aktiv', '', ?)", (name, serie_xml))
            stamm.execute("insert into Objects (typ, Name, Attr1, Attr2, XMLData) "
                          "values (5, ?, '', '', ?)", (name, runden_xml))
        # The last race night: the first track, four drivers and cars seated.
        sitz = "".join("  <Fahrer%d>Fahrer %05d</Fahrer%d>\n  <Fahrzeug%d>Auto %05d</Fahrzeug%d>\n"
                       "  <Slot%d>%d</Slot%d>\n" % (n, n, n, n, n, n, n, n, n)
                       for n in range(1, 5))
        sitzung = xml('  <Info typ="otRennSession" typid="0"/>\n'
                      "  <RennbahnName>Bahn 001</RennbahnName>\n"
                      "  <sessionScreenAuswahlR><ScreenName0>Lapwerk/2 Fahrer/Lw-2S-01 Standard "
                      "800x600</ScreenName0></sessionScreenAuswahlR>\n" + sitz)
        stamm.execute("delete from Objects where typ = 0 and Name = 'AktuelleSession'")
        stamm.execute("insert into Objects (typ, Name, Attr1, Attr2, XMLData) "
                      "values (0, 'AktuelleSession', '', '', ?)", (sitzung,))

    with statistik:
        # Race sessions of the last ten days (the pruning of old race days keeps them).
        statistik.executemany(
            "insert into EinzelRundenDef (ID, Datum, Uhrzeit, RennMode, Course, AnalogBahn) "
            "values (?, ?, '200000', 'r', ?, 1)",
            ((i, "202612%02d" % (1 + i % 10), "Bahn %03d" % (1 + i % BAHNEN))
             for i in range(1, RENNEN + 1)))
        je_rennen = RUNDEN // RENNEN
        statistik.executemany(
            "insert into EinzelRunden (Fahrer, Rundenzeit, Runden, DEF_ID, XMLData) "
            "values (?, ?, ?, ?, '')",
            (("Fahrer %05d" % (1 + i % FAHRER), 4000 + i % 1500, 1 + i % je_rennen,
              1 + i // je_rennen) for i in range(RUNDEN)))
    print("gefüllt:", daten)


if __name__ == "__main__":
    main()
