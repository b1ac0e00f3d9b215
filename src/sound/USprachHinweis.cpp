/*
 * Shows a speech problem once and translates the speech plug-ins' English reasons.
 * MeldeSprachProblem compares the finished text with the one stored in the settings and only logs
 * a repeat; VergissSprachProblem clears that memory, so the same problem is shown again.
 * SprachGrundAufDeutsch works independently of both: MeldeSprachProblem uses its reason as given,
 * so a caller wanting German translates first.
 */
#include "sound/USprachHinweis.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"

#include <QRegularExpression>

namespace {

const QString SprachProblemWert = QStringLiteral("SprachEngineProblem");

// Created at first use, so a display can be installed regardless of the order in which static
// objects are initialised.
TSprachHinweisAnzeige& SprachHinweisAnzeige()
{
    static TSprachHinweisAnzeige anzeige;
    return anzeige;
}

// The reasons of the speech plug-ins (speech-dispatcher and flite) and their German texts;
// %1 and %2 stand for the names the reason carries.
struct TSprachGrund
{
    const char* Englisch;
    const char* Deutsch;
};

const TSprachGrund SprachGruende[] = {
    {"Connection to speech-dispatcher failed",
     "Keine Verbindung zum Sprachdienst (speech-dispatcher)"},
    {"Found no modules in speech-dispatcher.",
     "Der Sprachdienst (speech-dispatcher) hat kein Ausgabemodul"},
    {"Failed to initialize default locale and voice.",
     "Sprache und Stimme des Sprachdienstes ließen sich nicht einstellen"},
    {"Text synthesizing failure.", "Der Text konnte nicht in Sprache umgesetzt werden"},
    {"Speech synthesizing failure.", "Der Text konnte nicht in Sprache umgesetzt werden"},
    {"Invalid voice: %1", "Ungültige Stimme: %1"},
    {"Invalid voiceId %1.", "Ungültige Stimme: %1"},
    {"Locale not available: %1", "Sprache nicht verfügbar: %1"},
    {"Output module %1, associated with voice %2 not available",
     "Das Ausgabemodul %1 der Stimme %2 ist nicht verfügbar"},
    {"No voices available", "Keine Stimmen vorhanden"},
    {"No audio device available", "Kein Tonausgabegerät vorhanden"},
    {"No audio device specified.", "Kein Tonausgabegerät angegeben"},
    {"Audio Open error: No I/O device available.", "Das Tonausgabegerät ließ sich nicht öffnen"},
    {"Audio device does not support format: %1",
     "Das Tonausgabegerät unterstützt das Format %1 nicht"},
    {"Invalid audio format: %1", "Ungültiges Tonformat: %1"},
    {"Audio streaming error.", "Fehler bei der Tonausgabe"},
};

// "Invalid voice: %1" as an anchored pattern with one capture per placeholder.
QRegularExpression SprachGrundMuster(const char* englisch)
{
    static const QRegularExpression platzhalter(QStringLiteral("%[12]"));
    QStringList teile;
    // Splitting comes before escaping, so dots and other special characters in the reason match
    // literally. Captures are numbered by position, so an English text must name %1 before %2.
    for (const QString& stueck : QString::fromUtf8(englisch).split(platzhalter))
        teile << QRegularExpression::escape(stueck);
    return QRegularExpression(
        QRegularExpression::anchoredPattern(teile.join(QStringLiteral("(.*)"))));
}

} // namespace

void InstalliereSprachHinweisAnzeige(TSprachHinweisAnzeige anzeige)
{
    SprachHinweisAnzeige() = std::move(anzeige);
}

bool MeldeSprachProblem(const QString& meldung, const QString& grund)
{
    const QString text = grund.isEmpty() ? meldung : meldung + QStringLiteral("\nGrund: ") + grund;
    // The reason is part of the comparison: the same message with a new reason is shown again.
    // Only the latest text is stored, so problem A, then B, then A is shown three times.
    if (RegLeseString(RegKeyEinstellungen, SprachProblemWert) == text) {
        LogSystem(QStringLiteral("Sprachausgabe: wie beim letzten Start gemeldet, nicht erneut "
                                 "angezeigt: ") +
                  QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return false;
    }
    RegSchreibeString(RegKeyEinstellungen, SprachProblemWert, text);
    // Without an installed function, or after installing an empty one, the notice goes to
    // ZeigeFehler.
    if (const TSprachHinweisAnzeige& anzeige = SprachHinweisAnzeige())
        anzeige(text);
    else
        ZeigeFehler(text);
    return true;
}

void VergissSprachProblem()
{
    // Writes only when something is stored, so a start without problems leaves the settings
    // untouched.
    if (!RegLeseString(RegKeyEinstellungen, SprachProblemWert).isEmpty())
        RegSchreibeString(RegKeyEinstellungen, SprachProblemWert, QString());
}

QString SprachGrundAufDeutsch(const QString& grund)
{
    // The patterns are anchored at both ends, so a trailing line break would otherwise prevent a
    // match.
    const QString g = grund.trimmed();
    for (const TSprachGrund& s : SprachGruende) {
        const QRegularExpressionMatch treffer = SprachGrundMuster(s.Englisch).match(g);
        if (!treffer.hasMatch())
            continue;
        QString deutsch = QString::fromUtf8(s.Deutsch);
        // "Invalid voice: abc" captures "abc" and gives "Ungültige Stimme: abc"; a reason without
        // placeholders has last index 0 and skips the loop.
        for (int i = 1; i <= treffer.lastCapturedIndex(); ++i)
            deutsch.replace(QStringLiteral("%") + QString::number(i), treffer.captured(i));
        return deutsch;
    }
    // An empty reason ends here too. The original wording is not returned, so a caller that needs
    // it must log it.
    return QStringLiteral("Unbekannter Fehler der Sprachausgabe (Einzelheiten in "
                          "\"LogSystem.txt\")");
}
