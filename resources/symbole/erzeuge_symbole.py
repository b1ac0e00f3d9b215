#!/usr/bin/env python3
"""Draws the program's icon set and writes resources/resources.qrc.

Every icon is a small SVG drawing on a 32 x 32 grid (rendered by Qt at 16, 24 and 32 pixels).
The program addresses icons by number 0..145; numbers the windows use get a drawing of their
meaning, every other number the neutral tile. Run from anywhere:

    python3 resources/symbole/erzeuge_symbole.py
"""
import os

HIER = os.path.dirname(os.path.abspath(__file__))
RESSOURCEN = os.path.dirname(HIER)
ANZAHL = 146

BLAU = "#2f6db5"
GRUEN = "#2e8b45"
ROT = "#c0392b"
GELB = "#e0a800"
GRAU = "#7a7f87"
DUNKEL = "#2b2f36"
STRICH = 'stroke-linecap="round" stroke-linejoin="round"'


def svg(inhalt):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
            'viewBox="0 0 32 32">\n' + inhalt + '\n</svg>\n')


def linie(d, farbe, breite=2.5):
    return f'<path d="{d}" fill="none" stroke="{farbe}" stroke-width="{breite}" {STRICH}/>'


def flaeche(d, farbe):
    return f'<path d="{d}" fill="{farbe}"/>'


def plus(farbe=GRUEN):
    return (f'<circle cx="25" cy="25" r="6" fill="{farbe}"/>' +
            linie("M25 21.5v7M21.5 25h7", "#ffffff", 2))


def person(farbe=BLAU):
    return (f'<circle cx="16" cy="10" r="6" fill="{farbe}"/>' +
            flaeche("M5 29c0-7 5-11 11-11s11 4 11 11z", farbe))


def auto(farbe=ROT):
    return (flaeche("M3 20l3-7c1-2 2-3 4-3h12c2 0 3 1 4 3l3 7v5H3z", farbe) +
            '<circle cx="9" cy="25" r="3.5" fill="#2b2f36"/>'
            '<circle cx="23" cy="25" r="3.5" fill="#2b2f36"/>' +
            flaeche("M9 13h14l2 5H7z", "#dce9f7"))


def bahn(farbe=GRUEN):
    return (f'<rect x="3" y="8" width="26" height="16" rx="8" fill="none" stroke="{farbe}" '
            'stroke-width="5"/>' + linie("M7 16h18", "#ffffff", 1.2))


def monitor(farbe=BLAU):
    return (f'<rect x="3" y="5" width="26" height="17" rx="2" fill="{farbe}"/>'
            '<rect x="6" y="8" width="20" height="11" fill="#dce9f7"/>' +
            flaeche("M12 27h8l-1-5h-6z", DUNKEL) + linie("M10 28h12", DUNKEL, 2))


def puzzle(farbe=GRUEN):
    return flaeche("M5 9h6a3 3 0 1 1 6 0h6v6a3 3 0 1 1 0 6v6h-6a3 3 0 1 0-6 0H5v-6a3 3 0 1 0 "
                   "0-6z", farbe)


def ordner(offen=False, farbe=GELB):
    hinten = flaeche("M3 8h9l3 3h14v16H3z", farbe)
    if not offen:
        return hinten
    return hinten + flaeche("M3 27l4-12h24l-4 12z", "#f5c842")


def zahnrad(farbe=GRAU):
    zaehne = "".join(
        f'<rect x="14" y="2" width="4" height="7" rx="1" fill="{farbe}" '
        f'transform="rotate({w} 16 16)"/>' for w in range(0, 360, 45))
    return (zaehne + f'<circle cx="16" cy="16" r="9" fill="{farbe}"/>'
            '<circle cx="16" cy="16" r="4" fill="#ffffff"/>')


SYMBOLE = {
    "fahrer": person(),
    "fahrzeug": auto(),
    "rennbahn": bahn(),
    "konfiguration": zahnrad(),
    "ordner": ordner(),
    "ordner_offen": ordner(True),
    "datei": flaeche("M7 3h12l6 6v20H7z", "#dfe3e8") + linie("M19 3v6h6M10 15h12M10 20h12M10 25h8",
                                                             GRAU, 1.8),
    "bildschirm": monitor(),
    "bildschirm_aus": monitor(GRAU) + linie("M6 6l20 18", ROT, 3),
    "einstellungen": linie("M6 8h20M6 16h20M6 24h20", GRAU, 2.5) +
    "".join(f'<circle cx="{x}" cy="{y}" r="3.2" fill="{BLAU}"/>'
            for x, y in ((11, 8), (21, 16), (14, 24))),
    "drucker": flaeche("M9 4h14v7H9z", "#dfe3e8") + f'<rect x="4" y="11" width="24" height="11" '
    f'rx="2" fill="{GRAU}"/>' + flaeche("M9 18h14v10H9z", "#ffffff") +
    linie("M9 18h14v10H9z", DUNKEL, 1.5),
    "export": flaeche("M5 5h13v4H9v14h14v-5h4v9H5z", GRAU) + linie("M14 18L27 5M19 5h8v8", BLAU,
                                                                   2.8),
    "import": flaeche("M5 5h13v4H9v14h14v-5h4v9H5z", GRAU) + linie("M27 5L15 17M15 10v7h7", BLAU,
                                                                   2.8),
    "beenden": linie("M11 8a10 10 0 1 0 10 0", ROT, 3.2) + linie("M16 3v12", ROT, 3.2),
    "datenbank": f'<ellipse cx="16" cy="8" rx="11" ry="4" fill="{BLAU}"/>' +
    flaeche("M5 8v16c0 2.2 4.9 4 11 4s11-1.8 11-4V8c0 2.2-4.9 4-11 4S5 10.2 5 8z", "#4f8fd8") +
    linie("M5 16c0 2.2 4.9 4 11 4s11-1.8 11-4", "#ffffff", 1.2),
    "info": f'<circle cx="16" cy="16" r="13" fill="{BLAU}"/>'
    '<circle cx="16" cy="9.5" r="2.2" fill="#ffffff"/>' + linie("M16 14v10", "#ffffff", 3.2),
    "start": linie("M7 4v25", DUNKEL, 2.5) + flaeche("M8 5h19v14H8z", "#ffffff") +
    "".join(f'<rect x="{8 + 4.75 * s}" y="{5 + 4.67 * z}" width="4.75" height="4.67" '
            f'fill="{DUNKEL}"/>' for z in range(3) for s in range(4) if (s + z) % 2 == 0) +
    linie("M8 5h19v14H8", DUNKEL, 1.2),
    "statistik": flaeche("M5 27h22v2H5z", DUNKEL) + flaeche("M7 17h5v10H7z", BLAU) +
    flaeche("M14 9h5v18h-5z", GRUEN) + flaeche("M21 13h5v14h-5z", GELB),
    "diagnose": linie("M3 17h6l3-8 5 15 4-11 2 4h6", ROT, 2.6),
    "addon_aus": puzzle(GRAU),
    "addon": puzzle(),
    "massen": "".join(f'<rect x="{5 + 3 * i}" y="{13 - 4 * i}" width="18" height="14" rx="2" '
                      f'fill="{f}" stroke="#ffffff" stroke-width="1"/>'
                      for i, f in enumerate((BLAU, "#4f8fd8", "#8db8ea"))),
    "speichern": f'<circle cx="16" cy="16" r="13" fill="{GRUEN}"/>' +
    linie("M9 16.5l5 5 9-10", "#ffffff", 3.4),
    "abbrechen": f'<circle cx="16" cy="16" r="13" fill="{ROT}"/>' +
    linie("M11 11l10 10M21 11l-10 10", "#ffffff", 3.4),
    "hilfe": f'<circle cx="16" cy="16" r="13" fill="{BLAU}"/>' +
    linie("M12 12.5a4 4 0 1 1 5.5 3.7c-1 .5-1.5 1.3-1.5 2.3v1", "#ffffff", 2.8) +
    '<circle cx="16" cy="24" r="1.8" fill="#ffffff"/>',
    "auswahl": flaeche("M10 6l13 10-13 10z", BLAU),
    "werkzeug": linie("M8 24l10-10", GRAU, 5) + linie("M18 14a6 6 0 1 0 4-8l-4 4 0 4 4 0 4-4",
                                                       GRAU, 2.6),
    "paket": flaeche("M4 10l12-6 12 6v14l-12 6-12-6z", "#c8a06a") +
    linie("M4 10l12 6 12-6M16 16v14", "#8a6a3a", 1.8),
    "fahrer_neu": person() + plus(),
    "fahrzeug_neu": auto() + plus(),
    "rennbahn_neu": bahn() + plus(BLAU),
    "ampel_gruen": f'<circle cx="16" cy="16" r="12" fill="{GRUEN}"/>',
    "ampel_gelb": f'<circle cx="16" cy="16" r="12" fill="{GELB}"/>',
    "ampel_rot": f'<circle cx="16" cy="16" r="12" fill="{ROT}"/>',
    "neutral": '<rect x="6" y="6" width="20" height="20" rx="5" fill="#c9ced6"/>'
    '<circle cx="16" cy="16" r="3.5" fill="#7a7f87"/>',
}

# Number -> drawing, for the numbers the program's windows use.
BEDEUTUNG = {
    0: "fahrer", 1: "fahrzeug", 2: "rennbahn", 3: "konfiguration", 6: "ordner", 12: "datei",
    13: "bildschirm", 14: "einstellungen", 15: "drucker", 21: "export", 24: "beenden",
    25: "datenbank", 26: "info", 27: "start", 28: "statistik", 34: "diagnose", 38: "addon_aus",
    44: "massen", 45: "bildschirm", 48: "addon", 50: "speichern", 58: "paket", 61: "hilfe",
    62: "fahrer_neu", 63: "rennbahn_neu", 65: "fahrzeug_neu", 69: "auswahl",
    82: "ordner_offen", 88: "werkzeug", 100: "abbrechen", 113: "bildschirm_aus",
    143: "ampel_gruen", 144: "ampel_gelb", 145: "ampel_rot",
}


def main():
    for name, inhalt in SYMBOLE.items():
        with open(os.path.join(HIER, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(inhalt))
    zeilen = ['<!DOCTYPE RCC>', '<!-- Written by symbole/erzeuge_symbole.py; the skins by hand. -->',
              '<RCC version="1.0">', '  <qresource prefix="/symbole">']
    for n in range(ANZAHL):
        datei = BEDEUTUNG.get(n, "neutral")
        for groesse in (16, 24, 32):
            zeilen.append(f'    <file alias="X{n}_{groesse}X{groesse}">symbole/{datei}.svg</file>')
    zeilen.append('  </qresource>')
    zeilen.append('  <qresource prefix="/skins">')
    skins = sorted(f for f in os.listdir(os.path.join(RESSOURCEN, "skins")) if f.endswith(".qss"))
    for s in skins:
        zeilen.append(f'    <file alias="{s}">skins/{s}</file>')
    zeilen.append('  </qresource>')
    # The skins' check marks and radio dots, one per colour (":/indikatoren/haken-ffbf47.svg").
    zeilen.append('  <qresource prefix="/indikatoren">')
    bilder = sorted(f for f in os.listdir(os.path.join(RESSOURCEN, "skins", "indikatoren"))
                    if f.endswith(".svg"))
    for b in bilder:
        zeilen.append(f'    <file alias="{b}">skins/indikatoren/{b}</file>')
    zeilen.append('  </qresource>')
    zeilen.append('</RCC>')
    with open(os.path.join(RESSOURCEN, "resources.qrc"), "w", encoding="utf-8") as f:
        f.write("\n".join(zeilen) + "\n")


if __name__ == "__main__":
    main()
