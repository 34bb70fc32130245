#include "web/alb_exporttohtml_lauf.h"

#include "archive/alb_tools.h"
#include "framework/ke7_atomar.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_grafik.h"
#include "framework/ke7_htm.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent>

#include <deque>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The longest album name; every file name built from it stays within the 255-byte limit.
constexpr int AlbumnameMaxLaenge = 200;

QString Dateiteil(const QString &pfad)
{
    return pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Relativ(const TkelKeyItem &eintrag)
{
    return eintrag.text.isEmpty() ? Dateiteil(eintrag.key) : eintrag.text;
}

// A file name as part of a link. A day folder that is no date gives its name to the files,
// and it may hold "#", "?", "%", "&" or a quote, which would cut or change the link.
QString LinkTeil(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral(" !$'()*+,;=@[]~-._")));
}

// A text inside a quoted attribute.
QString AttributText(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return text;
}

QString Seitenname(const ThtmlAlbumAuftrag &a, qsizetype i)
{
    return QStringLiteral("b_") + HtmlNamensteil(a, i) + QStringLiteral(".html");
}

QString Bildname(const ThtmlAlbumAuftrag &a, qsizetype i)
{
    return QStringLiteral("b_") + HtmlNamensteil(a, i) + QStringLiteral(".jpg");
}

QString Thumbname(const ThtmlAlbumAuftrag &a, qsizetype i)
{
    return QStringLiteral("t_") + HtmlNamensteil(a, i) + QStringLiteral(".jpg");
}

QString Link(const ThtmlAlbumAuftrag &a, qsizetype j, qsizetype letzter, const QString &text)
{
    if (j < 0 || j > letzter)
        return QString();
    return QStringLiteral("<a href=\"./") + LinkTeil(Seitenname(a, j)) + QStringLiteral("\">") + text
        + QStringLiteral("</a>");
}

// Writes the page unless the file holds these bytes already, which spares a repeated run
// nearly all of its writing. Pages are made again from the list at any time: atomic, not
// flushed one by one.
bool SeiteSchreiben(const QString &datei, const QStringList &zeilen)
{
    const QByteArray bytes = HtmlSeiteKodieren(zeilen);
    QFile alt(datei);
    if (alt.size() == bytes.size() && alt.open(QIODevice::ReadOnly) && alt.readAll() == bytes) {
        SchreibresteEntfernen(datei);
        return false;
    }
    QString grund;
    if (!DateiAtomarErsetzen(datei, bytes, &grund, TkelAtomarDatei::Sicherung::NurAtomar)) {
        QString t = QStringLiteral("Die Datei\r") + datei + QStringLiteral("\rkann nicht geschrieben werden.");
        if (!grund.isEmpty())
            t += QLatin1Char('\r') + grund;
        throw TkelFehler(t);
    }
    return true;
}

// What the workers did for one entry.
struct Eintragsarbeit
{
    bool kopiert = false;
    bool thumbnail = false;
    bool fehlt = false;
    QString unlesbar; // why the thumbnail could not be made from the photo
    std::exception_ptr fehler; // a file that could not be written
};

Eintragsarbeit EintragBearbeiten(const QString &quelle, const QString &bild, const QString &thumb,
    const ThtmlAlbumAuftrag &a)
{
    Eintragsarbeit e;
    try {
        if (!QFileInfo(quelle).isFile()) {
            e.fehlt = true;
            return e;
        }
        // A picture of another size than its photo was cut short by a crash (the copies
        // are not flushed one by one) or shows the photo before it was changed: it is
        // copied again, and its thumbnail made again.
        const QFileInfo bi(bild);
        const bool anders = bi.exists() && bi.size() != QFileInfo(quelle).size();
        if (a.bilderUeberschreiben || !bi.exists() || anders)
            e.kopiert = DateiKopieren(quelle, bild, true);
        if (a.thumbsUeberschreiben || anders || !QFileInfo::exists(thumb)) {
            try {
                JpegVerkleinern(quelle, thumb, a.thumbBreite, a.thumbHoehe);
                e.thumbnail = true;
            } catch (const TkelFehler &f) {
                // The writer names its target in quotes; anything else is the photo's fault.
                if (f.text().contains(QLatin1Char('"') + thumb + QLatin1Char('"')))
                    throw;
                e.unlesbar = f.text();
            }
        }
    } catch (...) {
        e.fehler = std::current_exception();
    }
    return e;
}

// One photo per line; a long list is cut, the message box must fit on the screen.
QString Aufzaehlung(const QStringList &fotos)
{
    constexpr int Zeilen = 10;
    QString text = fotos.mid(0, Zeilen).join(QLatin1Char('\r'));
    if (fotos.size() > Zeilen)
        text += QStringLiteral("\r… und %1 weitere").arg(fotos.size() - Zeilen);
    return text;
}

} // namespace

QString ThtmlAlbumAuftrag::Wurzel() const
{
    return MitSchraegstrich(zielordner) + albumname + QLatin1Char('/');
}

QString HtmlAlbumname(const QString &albumDatei)
{
    const QString name = Umlautname(QFileInfo(albumDatei).completeBaseName()).left(AlbumnameMaxLaenge);
    return name.isEmpty() ? QStringLiteral("album") : name;
}

QString HtmlNamensteil(const ThtmlAlbumAuftrag &auftrag, qsizetype i)
{
    return ZielnamenStamm(auftrag.grundpfad, Relativ(auftrag.liste.at(i)), i + 1, false);
}

int HtmlSpalten(const ThtmlAlbumAuftrag &auftrag)
{
    return (auftrag.thumbBreite > 0 ? auftrag.bildBreite / auftrag.thumbBreite : 0) - 1;
}

QString HtmlAlbumKopf(const QString &titel)
{
    QString t = Einzeilig(titel);
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\">")
        + CrLf + QStringLiteral("<head>") + CrLf
        + QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >") + CrLf
        + QStringLiteral("<title>") + t + QStringLiteral("</title>") + CrLf + QStringLiteral("</head>") + CrLf
        + QStringLiteral("<body>");
}

QStringList HtmlFotoseite(const ThtmlAlbumAuftrag &auftrag, qsizetype i, qsizetype letzter)
{
    const QString titel = Einzeilig(auftrag.titel);
    const QString breite = QString::number(auftrag.bildBreite);
    const QString bild = QStringLiteral("./bilder/") + Bildname(auftrag, i);
    return {
        HtmlAlbumKopf(titel),
        QStringLiteral("<table border=\"0\" width=\"") + breite + QStringLiteral("\"><tr>"),
        QStringLiteral("<td width=\"70%\"><h1>")
            + HtmlKodieren(titel + QStringLiteral(" (") + QString::number(i + 1) + QLatin1Char('/')
                + QString::number(auftrag.liste.size()) + QLatin1Char(')'))
            + QStringLiteral("</h1></td>"),
        QStringLiteral("<td width=\"10%\"><a href=\"./index.html\">index</a></td>"),
        QStringLiteral("<td width=\"10%\">") + Link(auftrag, i - 1, letzter, HtmlKodieren(QStringLiteral("zurück")))
            + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"10%\">") + Link(auftrag, i + 1, letzter, HtmlKodieren(QStringLiteral("vor")))
            + QStringLiteral("</td>"),
        QStringLiteral("</tr></table>"),
        QStringLiteral("<img src=\"./bilder/") + LinkTeil(Bildname(auftrag, i)) + QStringLiteral("\" width=\"")
            + breite + QStringLiteral("\" alt=\"") + AttributText(bild) + QStringLiteral("\">"),
        QStringLiteral("</body>") + CrLf,
    };
}

QStringList HtmlIndexseite(const ThtmlAlbumAuftrag &auftrag, qsizetype anzahl)
{
    const QString titel = Einzeilig(auftrag.titel);
    const QString breite = QString::number(auftrag.bildBreite);
    const QString tabelle = QStringLiteral("<table border=\"0\" width=\"") + breite + QStringLiteral("\">");
    QStringList seite {
        HtmlAlbumKopf(titel),
        tabelle,
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"70%\"><h1>")
            + HtmlKodieren(titel + QStringLiteral(" (") + QString::number(auftrag.liste.size()) + QLatin1Char(')'))
            + QStringLiteral("</h1></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        tabelle,
        QStringLiteral("<tr>"),
    };
    const int spalten = HtmlSpalten(auftrag);
    int k = 0;
    for (qsizetype i = 0; i < anzahl; ++i) {
        if (k == spalten) {
            seite << QStringLiteral("</tr><tr>");
            k = 0;
        }
        seite << QStringLiteral("<td><a href=\"./") + LinkTeil(Seitenname(auftrag, i))
                + QStringLiteral("\"><img src=\"./thumbs/") + LinkTeil(Thumbname(auftrag, i))
                + QStringLiteral("\" width=\"") + QString::number(auftrag.thumbBreite) + QStringLiteral("\" alt=\"Bild")
                + QString::number(i + 1) + QStringLiteral("\"></a></td>");
        ++k;
    }
    while (k < spalten) {
        seite << QStringLiteral("<td></td>");
        ++k;
    }
    seite << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("</body>") + CrLf;
    return seite;
}

QByteArray HtmlSeiteKodieren(const QStringList &zeilen)
{
    QByteArray bytes;
    for (const QString &z : zeilen) {
        bytes += z.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

ThtmlAlbumErgebnis HtmlAlbumLauf(const ThtmlAlbumAuftrag &auftrag, TkelUiServices &ui,
    const std::function<void(int erledigt)> &schritt, const std::function<bool()> &abbrechen, int arbeiter)
{
    ThtmlAlbumErgebnis ergebnis;
    if (auftrag.thumbBreite < 1 || auftrag.thumbHoehe < 1) {
        Meldung(ui, QStringLiteral("Breite und Höhe der Thumbnails müssen mindestens 1 sein."));
        ergebnis.angehalten = true;
        return ergebnis;
    }
    const QString wurzel = auftrag.Wurzel();
    const QString bilder = wurzel + QStringLiteral("bilder/");
    const QString thumbs = wurzel + QStringLiteral("thumbs/");
    // Checked before anything is written, so a read-only disk leaves no trace. A folder
    // without any write bit is read-only for everyone, root included: nothing is made in it.
    QString vorhanden = wurzel;
    while (!QFileInfo(vorhanden).isDir() && vorhanden != QFileInfo(vorhanden).path())
        vorhanden = QFileInfo(vorhanden).path();
    if (vorhanden != wurzel && !VerzeichnisBeschreibbar(vorhanden, &ui)) {
        ergebnis.angehalten = true;
        return ergebnis;
    }
    for (const QString &ordner : { wurzel, bilder, thumbs }) {
        if (!VerzeichnisErstellen(ordner, &ui) || !VerzeichnisBeschreibbar(ordner, &ui)) {
            ergebnis.angehalten = true;
            return ergebnis;
        }
    }

    const qsizetype n = auftrag.liste.size();
    QThreadPool pool;
    const int threads = arbeiter > 0 ? arbeiter : std::max(1, QThread::idealThreadCount());
    pool.setMaxThreadCount(threads);
    // Enough entries queued to keep every worker busy, few enough that a cancel stops soon.
    const size_t vorrat = size_t(threads) * 2;
    std::deque<QFuture<Eintragsarbeit>> laufend;
    std::exception_ptr fehler;
    bool halt = false;
    const auto anhalten = [&] {
        if (!halt && abbrechen && abbrechen())
            halt = true;
        return halt;
    };

    // The page of an entry is written once the next one is done (or the run ends), so the
    // last page of a cancelled run has no forward link to a page that does not exist.
    const auto eineFertig = [&] {
        const Eintragsarbeit e = laufend.front().result();
        laufend.pop_front();
        if (fehler || halt)
            return;
        if (e.fehler) {
            fehler = e.fehler;
            return;
        }
        const int i = ergebnis.erledigt;
        try {
            if (i > 0 && SeiteSchreiben(wurzel + Seitenname(auftrag, i - 1), HtmlFotoseite(auftrag, i - 1, i)))
                ++ergebnis.seitenGeschrieben;
        } catch (...) {
            // The index ends with the last entry whose page is written.
            fehler = std::current_exception();
            ergebnis.erledigt = i - 1;
            return;
        }
        if (e.kopiert)
            ++ergebnis.kopiert;
        if (e.thumbnail)
            ++ergebnis.thumbnails;
        if (e.fehlt)
            ergebnis.fehlend << auftrag.liste.at(i).key;
        if (!e.unlesbar.isEmpty())
            ergebnis.unlesbar << auftrag.liste.at(i).key;
        ++ergebnis.erledigt;
        if (schritt)
            schritt(ergebnis.erledigt);
        anhalten();
    };

    for (qsizetype i = 0; i < n && !fehler; ++i) {
        if (anhalten())
            break;
        const QString quelle = auftrag.liste.at(i).key;
        const QString bild = bilder + Bildname(auftrag, i);
        const QString thumb = thumbs + Thumbname(auftrag, i);
        laufend.push_back(QtConcurrent::run(
            &pool, [quelle, bild, thumb, &auftrag] { return EintragBearbeiten(quelle, bild, thumb, auftrag); }));
        while (laufend.size() >= vorrat)
            eineFertig();
    }
    while (!laufend.empty())
        eineFertig();
    ergebnis.angehalten = halt || fehler;

    // The last page and the index, also after a cancel or a failure: they list what is done.
    const int fertig = ergebnis.erledigt;
    const auto schreiben = [&](const QString &datei, const QStringList &zeilen) {
        try {
            if (SeiteSchreiben(datei, zeilen))
                ++ergebnis.seitenGeschrieben;
        } catch (...) {
            if (!fehler)
                fehler = std::current_exception();
        }
    };
    if (fertig > 0)
        schreiben(wurzel + Seitenname(auftrag, fertig - 1), HtmlFotoseite(auftrag, fertig - 1, fertig - 1));
    schreiben(wurzel + QStringLiteral("index.html"), HtmlIndexseite(auftrag, fertig));
    if (fehler)
        std::rethrow_exception(fehler);

    if (!ergebnis.fehlend.isEmpty() || !ergebnis.unlesbar.isEmpty()) {
        QStringList absaetze;
        if (!ergebnis.fehlend.isEmpty())
            absaetze << QStringLiteral("Diese Fotos der Kopierliste sind nicht mehr vorhanden; ihre Seiten zeigen kein "
                                       "Bild:\r")
                    + Aufzaehlung(ergebnis.fehlend);
        if (!ergebnis.unlesbar.isEmpty())
            absaetze << QStringLiteral("Aus diesen Fotos lässt sich kein Thumbnail machen, sie sind keine lesbaren "
                                       "JPEG-Bilder:\r")
                    + Aufzaehlung(ergebnis.unlesbar);
        Meldung(ui, absaetze.join(QStringLiteral("\r\r")));
    }
    return ergebnis;
}
