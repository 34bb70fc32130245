/*
 * Builds a text export of every day title from the year title stores and writes it to a file the
 * user picks. TitelExportZeilen reads each year's Verzeichnis.dat in the given order and turns
 * each section back into its day folder name. It then sorts the days and formats one line per day.
 * TitelExportieren asks for and probes the target, then writes all lines at once.
 */
#include "archive/alb_titelexport.h"

#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "framework/pex_ini.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kTitelname = QStringLiteral("TITELNAME");

// Keeps a lone "/" (size > 1): "/fotos/2012//" gives "/fotos/2012".
QString ohneSchraegstrich(const QString &pfad)
{
    QString p = pfad;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

QStringList TitelExportZeilen(TkelFortschritt &meter, const TkelKeyItems &jahre)
{
    QStringList zeilen;
    meter.StartWarten(int(jahre.size()), false);
    try {
        for (const TkelKeyItem &jahr : jahre) {
            const QString key = ohneSchraegstrich(jahr.key);
            zeilen.append(key);
            const QString f = JahresDateiPfad(key);
            meter.SchrittMitTitel(f);
            QList<PexIni::Eintrag> tage = PexIni::alleWerte(f, kTitelname);
            for (PexIni::Eintrag &t : tage)
                t.section = TagAusTitelstoreName(t.section);
            // A stable sort keeps file order among names that TextVergleich calls equal.
            std::stable_sort(tage.begin(), tage.end(), [](const PexIni::Eintrag &a, const PexIni::Eintrag &b) {
                return TextVergleich(a.section, b.section) < 0;
            });
            for (const PexIni::Eintrag &t : std::as_const(tage))
                zeilen.append(TagAnzeige(t.section, false) + QLatin1String(" - ") + t.wert);
        }
    } catch (...) {
        // The meter is ended before rethrowing, so it never stays open.
        meter.Beenden(false);
        throw;
    }
    meter.Beenden(false);
    return zeilen;
}

bool TitelExportieren(TkelUiServices &ui, TkelFortschritt &meter, const TkelKeyItems &jahre, QString &exportDatei)
{
    QString pfad = exportDatei;
    if (!DateiSpeichernDialog(ui, QStringLiteral("Alle Titel exportieren nach:"), QStringLiteral("*.txt"), pfad))
        return false;
    if (!DateiBeschreibbar(pfad, &ui))
        return false;
    // Set only after the probe, so a cancel keeps the caller's old path.
    exportDatei = pfad;
    // Collected first and written in one go: a failure on the way leaves the old file whole.
    TextdateiSchreiben(pfad, TitelExportZeilen(meter, jahre));
    return true;
}
