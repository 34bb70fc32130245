/*
 * Save and mail commands for the current photo: each builds a target path from a folder with a
 * trailing slash, writes a byte copy or a scaled JPEG, and reports through the given UI services.
 * BildSpeichern hands the chosen folder back through speicherordner for the next save.
 */
#include "mainwindow/alb_fotobefehle.h"

#include "framework/ke7_error.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_grafik.h"

#include <QFileInfo>
#include <QProcess>

namespace {

QString ordnerMitStrich(const QString &ordner)
{
    // An empty folder becomes "/".
    return ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

// The same judgement as the framework's: no write bit for anyone means read-only, also for root.
bool schreibgeschuetzt(const QFileInfo &fi)
{
    // Only the permission bits count, not the owner, so root is treated as read-only too.
    return !(fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

} // namespace

// ---- Save commands ----------------------------------------------------------------------

QString SpeichernTitel(Speicherart art)
{
    switch (art) {
    case Speicherart::Kopie:
        return QStringLiteral("Bild speichern unter");
    case Speicherart::Verkleinert1280:
        return QStringLiteral("Bild auf 1280 Pixel verkleinern und speichern unter");
    case Speicherart::Verkleinert1920:
        return QStringLiteral("Bild auf 1920 Pixel verkleinern und speichern unter");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

bool BildSpeichern(TkelUiServices &ui, Speicherart art, const QString &quelle, QString &speicherordner)
{
    if (quelle.isEmpty())
        return false;
    const QFileInfo qi(quelle);
    QString pfad = speicherordner + qi.fileName();
    // The filter follows the photo's extension: "IMG.JPG" gives "*.JPG", no extension gives "*".
    const QString muster = qi.suffix().isEmpty() ? QStringLiteral("*") : QLatin1String("*.") + qi.suffix();
    if (!DateiSpeichernDialog(ui, SpeichernTitel(art), muster, pfad))
        return false;
    if (!UeberschreibenFrage(ui, pfad))
        return false;
    const QFileInfo zi(pfad);
    // The folder is remembered before writing, so it is kept even when the write fails.
    speicherordner = ordnerMitStrich(zi.absolutePath());
    if (art == Speicherart::Kopie)
        return DateiKopieren(quelle, pfad);

    // The scaled copy would replace the full-size original.
    if (TrimBlanks(quelle).compare(TrimBlanks(pfad), Qt::CaseInsensitive) == 0
        || (zi.exists() && zi.canonicalFilePath() == qi.canonicalFilePath())) {
        Fehlermeldung(ui,
            QLatin1String("Das Bild\r") + quelle
                + QStringLiteral("\rkann nicht durch seine verkleinerte Kopie ersetzt werden.\rBitte wählen Sie einen "
                                 "anderen Namen."));
        return false;
    }
    // The throw comes before any write, so the target stays as it was.
    if (zi.exists() && schreibgeschuetzt(zi))
        throw TkelFehler(QLatin1String("Die Datei\r") + pfad
            + QStringLiteral("\rist schreibgeschützt und kann nicht ersetzt werden."));
    if (art == Speicherart::Verkleinert1280)
        JpegVerkleinern(quelle, pfad, 1280, 1024);
    else
        JpegVerkleinern(quelle, pfad, 1920, 1280);
    return true;
}

// ---- Mail -------------------------------------------------------------------------------

QString MailName(const QString &tagesTitel, int index)
{
    // index 0 gives "01".
    return Dateiname(tagesTitel) + QLatin1Char('_') + Zweistellig(index + 1);
}

QString BildAnEmail(TkelUiServices &ui, const QString &foto, int index, const QString &tagesTitel,
    const QString &arbeitsordner, const QString &mailProgramm)
{
    if (!DateiVorhanden(foto, &ui))
        return QString();
    const QString ziel = ordnerMitStrich(arbeitsordner) + MailName(tagesTitel, index) + QLatin1String(".jpg");
    JpegVerkleinern(foto, ziel, 1024, 768);
    // The copy is kept and returned even without a mail program.
    if (mailProgramm.isEmpty()) {
        NichtUnterstuetztMeldung(ui);
        return ziel;
    }
    QStringList parameter;
    if (!TrimBlanks(tagesTitel).isEmpty())
        parameter << QStringLiteral("--subject") << TrimBlanks(tagesTitel);
    parameter << QStringLiteral("--attach") << ziel;
    // The mail program lives on after the command; nothing waits for it.
    if (!QProcess::startDetached(mailProgramm, parameter))
        Fehlermeldung(ui,
            QStringLiteral("Das Email-Programm\r") + mailProgramm + QStringLiteral("\rkonnte nicht gestartet werden."));
    // The copy's path is returned even when the mail program did not start.
    return ziel;
}
