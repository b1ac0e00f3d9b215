// XML value documents: a root element whose children each hold one text value or group further
// named children, with attributes on elements. TXMLHelper keeps a small cursor so that repeated
// elements and sub-elements can be walked in document order (nothing is collapsed into a map).
//
// Documents are kept by pugixml, so element and attribute order and comments survive a load and
// save. A document is written in the encoding its declaration names: "iso-8859-1" (an "ä" is
// the byte 0xE4) and the other one-byte encodings with character references for what they
// lack, so nothing is lost (see EinByteKodierung); "UTF-16" with its byte order mark; UTF-8
// when it names that or none. What XML cannot carry (a NUL character, control characters, a
// lone surrogate, see PruefeXmlDokument) is kept in the document as it was given, but never
// written: the save fails with the reason.
//
// Threading: a TXMLHelper is used by one thread at a time; every user creates its own. Read
// errors are reported through the message interface only on the window thread; on any other
// thread they go to the system log (never a box from a worker thread). TXMLWriter (see
// UXMLWriter.h) holds no state and may be used from any thread.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

// The words of the "FontStyle" text, bold first: "fsBold fsItalic fsUnderline fsStrikeOut".
QString FontStyleZuText(const QFont& font);
// Sets bold, italic, underline and strike-out on the font: each when its word occurs anywhere
// in the text, cleared otherwise.
void TextZuFontStyle(const QString& text, QFont& font);

// Integer conversion of stored texts: optional leading blanks, optional sign, decimal digits or
// hex after "$" or "0x"; the whole rest must be the number and fit 32 bits. "12a" is no number.
bool XMLTextZuInt(const QString& text, int& wert);

// The largest XML file read. The program's documents stay far below it; a larger file is
// refused unread instead of taking the memory of its text and its tree.
inline constexpr qint64 GroessteXmlDateiBytes = qint64(128) * 1024 * 1024;

class TXMLHelper
{
public:
    TXMLHelper();
    ~TXMLHelper();
    TXMLHelper(const TXMLHelper&) = delete;
    TXMLHelper& operator=(const TXMLHelper&) = delete;

    // A new document: declaration version "1.0", encoding "iso-8859-1", one root element.
    void NewXML(const QString& rootName);
    // Loads a document and makes it active. Text that is not well-formed (or a file that cannot
    // be read or is larger than GroessteXmlDateiBytes) gives false, leaves an empty document (every
    // Get then finds nothing) and keeps the parser's message in Fehlertext(). Nothing is thrown.
    bool LoadFromFile(const QString& dateiName);
    bool LoadXML(const QString& xmlText);
    // Writes the document in its declared encoding, indented. False (and Fehlertext()) when the
    // file cannot be written, when the reader or a standard XML reader would refuse the written
    // bytes or read them otherwise (a name that is no XML name, a character XML cannot carry,
    // in a document declared "iso-8859-1" a name with a character beyond Latin-1, an encoding
    // that cannot be written): nothing is written then. An existing file is replaced only by a
    // completely written one.
    bool SaveToFile(const QString& dateiName);
    // The document's text (declaration included) for XMLData columns and Objects rows. Texts
    // keep their own line ends, so store GetXMLText(); GetXML() is the same text split at "\n"
    // and must be joined with "\n" again. A text the reader would refuse is never handed out:
    // the checked form gives false and the German reason; the plain form reports the reason
    // (a box on the window thread, the system log elsewhere) and gives an empty text.
    bool GetXMLText(QString& text, QString& fehler) const;
    QString GetXMLText() const;
    // The text to store in a row or file: the checked form, whose German reason names the
    // document and says that the stored one stays as it was (also in the system log). False
    // means nothing is to be stored; every save of a built document goes through this.
    bool SpeicherText(const QString& dokument, QString& text, QString& fehler) const;
    // For a save that runs on its own, where a refusal would lose what it stores: the text as
    // GetXMLText writes it, or, when a value cannot be written, the document made writable
    // (MacheXmlSchreibbar: only what XML cannot carry is taken out) with one German line per
    // change in `geaendert`. False with the reason when it still cannot be written.
    bool SchreibbarerText(QString& text, QStringList& geaendert, QString& fehler);
    QStringList GetXML() const;
    // The document as it is written to a file (declared encoding applied); empty when it
    // cannot be written (see SaveToFile).
    QByteArray GetXMLBytes() const;

    // Root children. GetValue: the first root child with that name becomes the current element
    // and the last node (root index set, sub index 0). Missing: false, empty text, cursor kept.
    bool GetValue(const QString& name, QString& wert);
    // 0 and false when the element is missing or its text is no number.
    bool GetValueInt(const QString& name, int& wert);
    // true only for exactly "true"; false otherwise (also when missing). Returns whether the
    // element exists.
    bool GetValueBool(const QString& name, bool& wert);
    // The next root child with that name after the root index (the position of the current
    // element; 0 before any element was found).
    bool GetNextValue(const QString& name, QString& wert);

    // Children of the current element; nothing is found before a GetValue/AddValue found or
    // added one. GetSubValue takes the first such child and sets the sub index to its position.
    bool GetSubValue(const QString& name, QString& wert);
    bool GetSubValueInt(const QString& name, int& wert);
    bool GetSubValueBool(const QString& name, bool& wert);
    // The next child with that name after the sub index. GetValue/AddValue reset the sub index
    // to 0, so walk a group with GetSubValue for the first child and GetNextSubValue for the rest.
    bool GetNextSubValue(const QString& name, QString& wert);
    bool GetNextSubValueInt(const QString& name, int& wert);

    // Removes the first root child with that name (the cursor is reset if it pointed into it).
    void DeleteValue(const QString& name);

    // Appends a root child with that text; it becomes the current element and the last node.
    void AddValue(const QString& name, const QString& wert);
    void AddValueInt(const QString& name, int wert);
    void AddValueBool(const QString& name, bool wert);
    // Appends a child with that text to the current element; it becomes the last node.
    void AddSubValue(const QString& name, const QString& wert);
    void AddSubValueInt(const QString& name, int wert);
    void AddSubValueBool(const QString& name, bool wert);

    // Attributes of the last node. GetAttribute is true when there is a last node (a missing
    // attribute gives an empty text and still true).
    bool GetAttribute(const QString& name, QString& wert);
    // A text that is no number gives 0 and still true.
    bool GetAttributeInt(const QString& name, int& wert);
    bool GetAttributeBool(const QString& name, bool& wert);
    void SetAttribute(const QString& name, const QString& wert);
    void SetAttributeInt(const QString& name, int wert);
    void SetAttributeBool(const QString& name, bool wert);

    // Fonts as a root element with the children "FontName", "FontSize" and "FontStyle".
    void AddFont(const QString& name, const QFont& font);
    // Reads the group into the font when the group exists and its "FontName" is not empty;
    // otherwise the font stays as it is and the result is false.
    bool GetFont(const QString& name, QFont& font);
    // The same on the current element's child (for fonts inside groups).
    void AddSubFont(const QString& name, const QFont& font);
    bool GetSubFont(const QString& name, QFont& font);

    // The root element's name; empty without a document.
    QString RootName() const;
    // The message of the last failed load or save.
    QString Fehlertext() const { return m_Fehlertext; }

    // Direct access for readers of nested documents (race screens and the like).
    pugi::xml_document& Dokument();

private:
    pugi::xml_node Root() const;
    bool Bytes(QByteArray& bytes, QString& fehler) const;
    // Checks that the document can be written; `doc` is the document to write (`kopie` when
    // it had to be changed for writing).
    bool Schreibbar(pugi::xml_document& kopie, const pugi::xml_document*& doc,
                    QString& fehler) const;
    bool LiestSichWieder(const QByteArray& daten, bool alsUnicodeText, QString& fehler) const;
    bool Lade(const QByteArray& daten, bool alsUnicodeText);
    bool SucheRoot(const QString& name, int abIndex, QString& wert);
    bool SucheSub(const QString& name, int abIndex, QString& wert);
    void LeseFontAus(const pugi::xml_node& gruppe, QFont& font, bool& gelesen);
    void MeldeFehler(const QString& text) const;

    std::unique_ptr<pugi::xml_document> m_Doc;
    pugi::xml_node m_Current;  // current element (a root child)
    pugi::xml_node m_LastNode; // element whose attributes Get/SetAttribute use
    int m_RootIndex = 0;
    int m_SubIndex = 0;
    QString m_Fehlertext;
};
