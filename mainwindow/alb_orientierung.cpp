// What a new user needs to find the way: the first steps in an archive without photos, the
// key help (F1) of the main window's parts, Esc in the windows beside it.
#include "mainwindow/alb_main.h"

#include "mainwindow/alb_browse.h"
#include "search/alb_suche.h"
#include "transfer/alb_kamera.h"
#include "widgets/ke7_exportfenster.h"
#include "widgets/ke7_keycombobox.h"
#include "widgets/ke7_tastenhilfe.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

void Tam_Main::orientierungEinrichten()
{
    for (const QMetaObject *klasse :
        { &Tam_Suche::staticMetaObject, &Tam_Kamera::staticMetaObject, &TkelExportFenster::staticMetaObject })
        EscSchliesstRegistrieren(klasse);
    TastenhilfeBereich(this, QStringLiteral("Hauptfenster"));
    TastenhilfeBereich(pa_Copy, QStringLiteral("Kopierliste"));

    la_ErsteSchritte = new QLabel(centralWidget());
    la_ErsteSchritte->setObjectName(QStringLiteral("la_ErsteSchritte"));
    la_ErsteSchritte->setText(
        QStringLiteral("So fangen Sie an: F9 holt Fotos von Kamera oder Speicherkarte, „#“ öffnet die "
                       "Einstellungen, die rechte Maustaste zeigt alle Befehle."));
    la_ErsteSchritte->setWordWrap(true);
    la_ErsteSchritte->setContentsMargins(8, 4, 8, 4);
    la_ErsteSchritte->hide();
    if (auto *spalte = qobject_cast<QVBoxLayout *>(centralWidget()->layout()))
        spalte->insertWidget(spalte->indexOf(pa_Top) + 1, la_ErsteSchritte);
    // The first photo shown ends the first steps.
    connect(m_browse, &Tam_Browse::BildGezeigt, la_ErsteSchritte, &QWidget::hide);
}

void Tam_Main::ersteSchritteZeigen()
{
    if (!m_browse->Bild().isEmpty())
        return;
    if (cb_Tage->KeyCount() == 0)
        cb_Tage->lineEdit()->setText(QStringLiteral("Keine Fotos gefunden"));
    la_ErsteSchritte->show();
}
