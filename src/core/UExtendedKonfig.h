// Extended settings: the texts shown for penalties and warnings, the log switches, the grid font,
// the number of race days of single-lap rows to keep and a few switches. Stored in the object
// store as type 9 "Extended-Konfig" (root element "item"), edited in the extended settings
// dialog.
//
// Threading: the instance is created, read, changed and saved on the main thread. The switches
// (booleans and the day count) are atomics, so any thread may read them at any time; the texts
// and the font belong to the main thread. The log switches are handed to LogFileHelper whenever
// they are read or saved, and reader threads normally test them there.
#pragma once

#include <QFont>
#include <QString>
#include <atomic>

class TObjectDB;
class TXMLHelper;
struct TLogSchalter;

class TExtendedKonfig
{
public:
    static constexpr int AktuelleVersion = 2;
    static constexpr int StandardRenntage = 20;
    static constexpr int StandardMaxLaeufeProHandler = 4;

    // The object with the defaults.
    TExtendedKonfig();
    TExtendedKonfig(const TExtendedKonfig&) = delete;
    TExtendedKonfig& operator=(const TExtendedKonfig&) = delete;

    // Every field to its default (a new grid font with the platform's defaults).
    void SetzeStandardwerte();

    // Reads the stored object when there is one (missing or empty values keep their defaults),
    // hands the log switches to LogFileHelper, then always saves, so that the object exists
    // after the first start. The result is that of the save. The forms without argument use
    // the master connection of DataModul2.
    // A stored document that cannot be parsed is first copied to "Backup/" of the data folder
    // and the user is told (a warning box, shown on the window thread); when the copy fails,
    // nothing is written and the result is false. A database error while reading writes
    // nothing either (false).
    bool Laden();
    bool Laden(TObjectDB& store);
    // Writes the document into the object store and hands the log switches to LogFileHelper.
    // False when the database refused the write.
    bool Speichern();
    bool Speichern(TObjectDB& store);
    // Writes only when an object "Extended-Konfig" is already stored; true when there is none.
    bool SpeichernWennVorhanden();
    bool SpeichernWennVorhanden(TObjectDB& store);

    // The document as it is stored (Speichern writes it through the store's checked text).
    void ZuXML(TXMLHelper& xml) const;
    // Applies a stored document (reading rules of Laden); false when it cannot be parsed, in
    // which case nothing is changed.
    bool AusXML(const QString& xml);

    // Writes an unreadable stored text to a new file "Backup/<art>_unlesbar_<date and
    // time>.xml" in the data folder (the data module's, else GlobalData's); art is
    // "Extended-Konfig" unless given. False with the reason in fehler when it could not be
    // written.
    static bool SichereUnlesbarenText(const QString& xml, QString& datei, QString& fehler);
    static bool SichereUnlesbarenText(const QString& xml, const QString& art, QString& datei,
                                      QString& fehler);

    // The six log switches as one record.
    TLogSchalter LogSchalter() const;
    // Hands the log switches to LogFileHelper (when it exists).
    void UebergebeLogSchalter() const;

    // Version of the stored document (attribute "version" of "Info").
    std::atomic<qint32> version{AktuelleVersion};

    // Texts ("Texte"); "%Fahrer%" and "%Runde%" are replaced by their users.
    QString BxText1; // lap penalty
    QString BxText2; // time penalty
    QString BxText3; // lap penalty received
    QString BxText4; // disqualification
    QString BxText5; // pit-lane call
    QString BxText7; // waiting time
    QString BxText8; // finished
    QString BxText9; // remaining laps
    QString FruehStarter;
    QString SecurityMessage; // safety lap time

    // Log switches ("Logging").
    std::atomic<bool> LogOnline{false}; // "LogOnline.txt"
    std::atomic<bool> LogTNT{false};    // "LogDebugTNT.txt"
    std::atomic<bool> LogAddOn{false};  // "LogAddOn.txt"
    std::atomic<bool> LogCaRzCU{false}; // "LogCaRzCu.txt"
    std::atomic<bool> LogUSB{false};    // "LogUSB.txt"
    std::atomic<bool> LogEvents{false}; // "LogEvents.txt"

    // The box diagnosis shows its internal details.
    std::atomic<bool> lapwerkInternal{false};
    // Race days of single-lap rows kept at start; 0 keeps all.
    std::atomic<qint32> StatistikAnzahlRenntageEinzelRunden{StandardRenntage};
    // The Control Unit pre-start check is off (set when its thread did not stop in time).
    std::atomic<bool> CUStartCenterCheckerOff{false};
    // The data centre offers the race-screen conversion.
    std::atomic<bool> bRBSKonvertieren{false};
    // Log file size, kept and shown only ("Logging"/"sLogfileSize").
    QString sLogfileSize;
    // Font of the lists and grids of the series pages.
    QFont FontInGrids;
    // Lap rows are not written.
    std::atomic<bool> bRoundDataNichtSchreiben{false};
    // The main window opens the start centre by itself.
    std::atomic<bool> bAutostart{false};
    // Runs of one add-on handler that may run at once; a further event for it is dropped.
    std::atomic<qint32> AddOnMaxLaeufeProHandler{StandardMaxLaeufeProHandler};
};

// The program-wide instance; nullptr before ErzeugeExtendedKonfig and after
// FreigebeExtendedKonfig (main thread).
extern TExtendedKonfig* ExtendedKonfig;
void ErzeugeExtendedKonfig();
void FreigebeExtendedKonfig();
