#!/usr/bin/env python3
"""Writes the shipped race screens of data/Datenordner/RennBildschirm/: the default race
screen (800 x 600, up to eight lanes) and the three overlays in "Lw Defaults".

The pictures that go with them ("Vorschau.jpg", the placeholders in "Bilder") and the
variable help file are rendered by the program itself: run the screens test program with
LW_ERZEUGE_DATEN=1 after this script (see tests/screens/ShippedScreensTest.cpp).

Colours are Windows colour numbers (BBGGRR). Graphics are drawn after the fixed texts, so
fixed texts stand on the plain background only; texts on boxes are variables (or their
prefix)."""

import os
import sys

HIER = os.path.dirname(os.path.abspath(__file__))
DATEN = os.path.join(HIER, "..", "data", "Datenordner", "RennBildschirm")

WEISS = "FFFFFF"
GRAU = "C0C0C0"
DUNKELGRAU = "808080"
GELB = "00DCFF"
GRUEN = "50C800"
ROT = "3C3CFF"
LILA = "FF50C8"
BLAU = "5A2814"
HINTERGRUND = "1E1E1E"
ZEILE = ["2D2D2D", "262626"]


def kopf(breite, hoehe, extra=""):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<rennbildschirm>\n"
        "  <base>\n"
        f'    <dim xmax="{breite}" ymax="{hoehe}" bcolor="{HINTERGRUND}" bimage=""{extra}/>\n'
        '    <defaults fh="15" fc="FFFFFF" ft="Arial" fs="b" fa="left"/>\n'
        "  </base>\n"
    )


def rennen():
    t = []
    t.append(kopf(800, 600, ' slots="8"'))
    t.append("  <texte>\n")
    spalten = [(20, "Pos"), (52, "Fahrer / Fahrzeug"), (290, "Runde"), (386, "Letzte"),
               (483, "Beste"), (580, "Abstand"), (700, "Tank")]
    for x, name in spalten:
        t.append(f'    <text xpos="{x}" ypos="72" fh="16" fc="{GRAU}" text="{name}"/>\n')
    t.append("  </texte>\n")

    t.append("  <grafik>\n")
    t.append(f'    <box xpos="0" ypos="0" breite="800" hoehe="60" c="{BLAU}"/>\n')
    t.append(f'    <linie xpos="10" ypos="94" breite="780" hoehe="0" c="{DUNKELGRAU}"/>\n')
    for n in range(1, 9):
        y = 100 + (n - 1) * 57
        t.append(f'    <box xpos="10" ypos="{y}" breite="780" hoehe="53" c="{ZEILE[(n - 1) % 2]}"/>\n')
        t.append(f'    <box xpos="10" ypos="{y}" breite="8" hoehe="53" c="slotcolor" '
                 f'dc="{DUNKELGRAU}" nr="{n}"/>\n')
    t.append(f'    <box xpos="0" ypos="556" breite="800" hoehe="44" c="{BLAU}"/>\n')
    t.append("  </grafik>\n")

    t.append("  <variablen>\n")
    t.append(f'    <rennbahn xpos="12" ypos="14" fh="28" fc="{WEISS}">Xxxxxxxxxxxxxxx</rennbahn>\n')
    t.append(f'    <rennmodus xpos="235" ypos="8" fh="20" fc="{GELB}">Xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</rennmodus>\n')
    t.append(f'    <sollrennrunden xpos="235" ypos="32" fh="18" fc="{GRAU}" prefix="Ziel: " '
             'post=" Runden">Ziel: 8888 Runden</sollrennrunden>\n')
    t.append(f'    <rennzeit xpos="660" ypos="8" fh="40" fc="{WEISS}" fa="right">888:88</rennzeit>\n')
    for n in range(1, 9):
        y = 100 + (n - 1) * 57
        t.append(f'    <position xpos="26" ypos="{y + 9}" nr="{n}" fh="34" fc="{WEISS}">8</position>\n')
        t.append(f'    <fahrer xpos="52" ypos="{y + 3}" nr="{n}" fh="24" fc="{WEISS}">Xxxxxxxxxxxxxxxxxx</fahrer>\n')
        t.append(f'    <fahrzeug xpos="52" ypos="{y + 31}" nr="{n}" fh="17" fc="{GRAU}" fs="" '
                 '>Xxxxxxxxxxxxxxxxxxxxxxxx</fahrzeug>\n')
        t.append(f'    <runde xpos="268" ypos="{y + 9}" nr="{n}" fh="34" fc="{WEISS}" fa="right">'
                 "8888</runde>\n")
        t.append(f'    <rundenzeit xpos="350" ypos="{y + 12}" nr="{n}" nks="3" fh="28" '
                 f'fc="{WEISS}" fa="right">88,888</rundenzeit>\n')
        t.append(f'    <schnellsterunde xpos="445" ypos="{y + 12}" nr="{n}" nks="3" fh="28" '
                 f'fc="{GELB}" fcn="{LILA}" fa="right">88,888</schnellsterunde>\n')
        t.append(f'    <abstand xpos="540" ypos="{y + 15}" nr="{n}" nks="3" fh="22" '
                 f'fc="{GRAU}" fa="right">+ 888,888 s</abstand>\n')
        t.append(f'    <tankinhalt xpos="672" ypos="{y + 17}" nr="{n}" fh="18" fc="{GRAU}" '
                 'post=" %" fa="right">100 %</tankinhalt>\n')
        t.append(f'    <tankbar xpos="745" ypos="{y + 7}" breite="34" hoehe="39" nr="{n}" '
                 f'lc="{DUNKELGRAU}" nc="{GRUEN}" tc="{ROT}" opt1c="{GELB}" tbtyp="v"/>\n')
    # The footer's first line is the status line, the whole width: the devices' notices name
    # the device, the lanes and how far off a time is, and run to about a hundred characters.
    status = "X" + "x" * 109
    t.append(f'    <status xpos="12" ypos="557" fh="16" fs="" fc="{GELB}">{status}</status>\n')
    t.append(f'    <bahnrekord xpos="12" ypos="578" nks="3" fh="17" fc="{WEISS}" '
             'prefix="Bahnrekord ">Bahnrekord 88,888</bahnrekord>\n')
    t.append(f'    <bahnrekordfahrer xpos="190" ypos="580" fh="14" fc="{GRAU}">Xxxxxxxxxxxxxxxxxx</bahnrekordfahrer>\n')
    t.append("  </variablen>\n")
    t.append("</rennbildschirm>\n")
    return "".join(t)


def overlay(titel, zeilen, unsichtbar_schliessen, hoehe):
    """An overlay of 520 pixels width, centred over the race screen; `zeilen` gives the
    variable elements, `unsichtbar_schliessen` the seconds until it closes itself."""
    t = []
    t.append(kopf(520, hoehe))
    t.append("  <texte>\n")
    t.append(f'    <text xpos="20" ypos="14" fh="30" fc="{GELB}" text="{titel}"/>\n')
    t.append(f'    <text xpos="20" ypos="{hoehe - 28}" fh="14" fc="{GRAU}" '
             'text="Klick schließt die Anzeige"/>\n')
    t.append("  </texte>\n")
    t.append("  <grafik>\n")
    t.append(f'    <rechteck xpos="0" ypos="0" breite="520" hoehe="{hoehe}" c="{GELB}" w="3"/>\n')
    t.append(f'    <linie xpos="20" ypos="56" breite="480" hoehe="0" c="{GELB}" w="2"/>\n')
    t.append("  </grafik>\n")
    t.append("  <variablen>\n")
    t.extend(zeilen)
    # The counter's own text is drawn in the background colour: only its closing counts.
    t.append(f'    <autoclose xpos="490" ypos="{hoehe - 28}" nr="{unsichtbar_schliessen}" '
             f'fh="14" fc="{HINTERGRUND}">88</autoclose>\n')
    t.append("  </variablen>\n")
    t.append("</rennbildschirm>\n")
    return "".join(t)


def sieger():
    z = []
    z.append(f'    <fahrer xpos="20" ypos="70" nr="1" fh="40" fc="{WEISS}">Xxxxxxxxxxxxxxxxxxxx</fahrer>\n')
    z.append(f'    <fahrzeug xpos="20" ypos="116" nr="1" fh="20" fc="{GRAU}" fs="">Xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</fahrzeug>\n')
    z.append(f'    <runde xpos="20" ypos="150" nr="1" fh="22" fc="{WEISS}" post=" Runden">'
             "8888 Runden</runde>\n")
    z.append(f'    <fahrzeit xpos="200" ypos="150" nr="1" nks="3" fh="22" fc="{WEISS}" '
             'prefix="Zeit " option="h">Zeit 88:88:88,888</fahrzeit>\n')
    z.append(f'    <schnellsterunde xpos="20" ypos="180" nr="1" nks="3" fh="20" fc="{GELB}" '
             f'fcn="{GELB}" prefix="Schnellste Runde ">Schnellste Runde 88,888</schnellsterunde>\n')
    for platz, y in ((2, 220), (3, 250)):
        z.append(f'    <position xpos="20" ypos="{y}" nr="{platz}" fh="22" fc="{GRAU}" '
                 'post=".">8.</position>\n')
        z.append(f'    <fahrer xpos="60" ypos="{y}" nr="{platz}" fh="22" fc="{GRAU}">Xxxxxxxxxxxxxxxxxx</fahrer>\n')
        z.append(f'    <abstand xpos="330" ypos="{y}" nr="{platz}" nks="3" fh="22" fc="{GRAU}">'
                 "+ 888,888 s</abstand>\n")
    return overlay("Sieger", z, 15, 320)


def stand_serie():
    z = []
    z.append(f'    <crname xpos="240" ypos="20" fh="22" fc="{WEISS}">Xxxxxxxxxxxxxxxxxx</crname>\n')
    z.append(f'    <crrenntag xpos="20" ypos="62" fh="16" fc="{GRAU}" prefix="Renntag ">'
             "Renntag 88</crrenntag>\n")
    z.append(f'    <crdurchgang xpos="200" ypos="62" fh="16" fc="{GRAU}" prefix="Durchgang ">'
             "Durchgang 88</crdurchgang>\n")
    for platz in range(1, 9):
        y = 90 + (platz - 1) * 30
        z.append(f'    <crplatz xpos="20" ypos="{y}" nr="{platz}" fh="22" fc="{WEISS}" post=".">'
                 "8.</crplatz>\n")
        z.append(f'    <crfahrer xpos="70" ypos="{y}" nr="{platz}" fh="22" fc="{WEISS}">Xxxxxxxxxxxxxxxxxxxx</crfahrer>\n')
        z.append(f'    <crpunkte xpos="400" ypos="{y}" nr="{platz}" fh="22" fc="{GELB}" '
                 'post=" P." fa="right">888,8 P.</crpunkte>\n')
    return overlay("Stand der Serie", z, 20, 370)


def spurwechsel():
    z = []
    for platz in range(1, 9):
        y = 70 + (platz - 1) * 30
        z.append(f'    <fahrer xpos="20" ypos="{y}" nr="{platz}" fh="22" fc="{WEISS}">Xxxxxxxxxxxxxxxxxx</fahrer>\n')
        z.append(f'    <runde xpos="300" ypos="{y}" nr="{platz}" fh="22" fc="{WEISS}" fa="right">'
                 "8888</runde>\n")
        z.append(f'    <fahrzeit xpos="380" ypos="{y}" nr="{platz}" nks="3" fh="22" fc="{GELB}" '
                 'fa="right">88:88,888</fahrzeit>\n')
    return overlay("Rennen mit Spurwechsel", z, 20, 350)


def schreibe(pfad, text):
    os.makedirs(os.path.dirname(pfad), exist_ok=True)
    with open(pfad, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print(pfad)


def main():
    schreibe(os.path.join(DATEN, "Lapwerk", "2 Fahrer", "Lw-2S-01 Standard 800x600", "Rennen.xml"),
             rennen())
    defaults = os.path.join(DATEN, "Lw Defaults")
    schreibe(os.path.join(defaults, "SIEGEREINFACHESRENNEN.XML"), sieger())
    schreibe(os.path.join(defaults, "STANDSERIERENNEN.XML"), stand_serie())
    schreibe(os.path.join(defaults, "EINFACHESRENNENSPURWECHSEL.XML"), spurwechsel())
    return 0


if __name__ == "__main__":
    sys.exit(main())
