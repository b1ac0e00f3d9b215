// The template list dialog: picks, names and deletes the named templates of one object type in
// the object store ("Objects"). It only chooses a name; the caller reads or writes the document.
//
// After the modal showing the caller reads GewaehlterName() (empty when cancelled) and frees the
// dialog. In save mode an existing name (compared upper-case) is only taken after the user has
// agreed to overwrite it; in load mode the typed name is taken as it is.
//
// Window thread only (the object store works on the master database connection).
#pragma once

#include "core/ui/FBase.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

class TFormObjectSaveDialog : public TFrmBase
{
    Q_OBJECT
public:
    TFormObjectSaveDialog(QWidget* owner, quint8 typ, bool speichern, const QString& caption);

    // Brings the dialog to the top without activating it; call before showing it modally.
    void NachVorne();
    QString GewaehlterName() const { return m_GewaehlterName; }

    QListWidget* sListBox = nullptr;
    QLineEdit* sName = nullptr;
    QPushButton* btnDelete = nullptr;

private:
    void FuelleListe();
    void EintragGewaehlt(QListWidgetItem* eintrag);
    void SaveClick();
    void CancelClick();
    void DeleteClick();

    quint8 m_Typ = 0;
    bool m_Speichern = false;
    QString m_Caption;
    QString m_GewaehlterName;
};
