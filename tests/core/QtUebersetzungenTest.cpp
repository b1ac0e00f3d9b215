// Qt's own texts in German: the translations the program installs at its start.
#include "core/ui/ULwAnwendung.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(QtUebersetzungen, StandardButtonsAndDialogsSpeakGerman)
{
    QTranslator* t = LadeQtUebersetzungen(qApp);
    ASSERT_NE(t, nullptr) << "package qt6-translations-l10n missing";
    QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save);
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // Leaves the process as it found it: the other suites run in English Qt.
    QCoreApplication::removeTranslator(t);
    delete t;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    EXPECT_EQ(LadeQtUebersetzungen(qApp, QStringLiteral("/gibt/es/nicht")), nullptr);
}
