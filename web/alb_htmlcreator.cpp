#include "web/alb_htmlcreator.h"

#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_atomar.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "framework/pex_ini.h"
#include "imaging/ke7_exif.h"
#include "imaging/ke7_grafik.h"
#include "framework/ke7_htm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QWaitCondition>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

const QString kBilderListe = QStringLiteral(".kelalbum_bilder");
const QByteArray kKopfAlt = QByteArrayLiteral("kelAlbum Bilder 1");
const QByteArray kKopf = QByteArrayLiteral("kelAlbum Bilder 2");
// How the pictures of this version are made: turned upright after the photo's EXIF orientation.
const QByteArray kAufrecht = QByteArrayLiteral("aufrecht");

// The photo's state now; false when it cannot be asked (gone since it was listed).
bool fotostandLesen(const QString &pfad, const QString &relativ, TbildStand &stand, timespec &zeit)
{
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return false;
    stand.pfad = relativ;
    stand.groesse = qint64(st.st_size);
    stand.zeitNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stand.inode = qint64(st.st_ino);
    stand.aenderungNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stand.aufrecht = true;
    zeit = st.st_mtim;
    return true;
}

// True when the photo's EXIF orientation (in its first 64 KiB) asks for a turn.
bool mussGedrehtWerden(const QString &foto)
{
    QFile f(foto);
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const int o = ExifOrientierung(f.read(64 * 1024));
    return o >= 2 && o <= 8;
}

QByteArray pfadMaskieren(const QString &pfad)
{
    QByteArray aus;
    for (const char c : pfad.toUtf8()) {
        switch (c) {
        case '\\': aus += "\\\\"; break;
        case '\t': aus += "\\t"; break;
        case '\n': aus += "\\n"; break;
        case '\r': aus += "\\r"; break;
        default: aus += c;
        }
    }
    return aus;
}

// False for an escape the writer never makes.
bool pfadDemaskieren(const QByteArray &feld, QString &pfad)
{
    QByteArray roh;
    for (qsizetype i = 0; i < feld.size(); ++i) {
        const char c = feld[i];
        if (c != '\\') {
            roh += c;
            continue;
        }
        if (++i >= feld.size())
            return false;
        switch (feld[i]) {
        case '\\': roh += '\\'; break;
        case 't': roh += '\t'; break;
        case 'n': roh += '\n'; break;
        case 'r': roh += '\r'; break;
        default: return false;
        }
    }
    pfad = QString::fromUtf8(roh);
    return true;
}

bool zahl(const QByteArray &feld, qint64 &wert)
{
    bool ok = false;
    wert = feld.toLongLong(&ok);
    return ok;
}

QString bildName(int k)
{
    return QStringLiteral("bild_") + Vierstellig(k) + QStringLiteral(".jpg");
}

// The number of a picture file name "bild_0012.jpg", or 0.
int bildNummer(const QString &name)
{
    if (!name.startsWith(QLatin1String("bild_")) || !name.endsWith(QLatin1String(".jpg")))
        return 0;
    bool ok = false;
    const int k = name.mid(5, name.size() - 9).toInt(&ok);
    return ok ? k : 0;
}

// The file a writer's temporary ".~name.1a2b3c" stands for; empty for other names.
QString temporaerZiel(const QString &name)
{
    if (!name.startsWith(QLatin1String(".~")) || !IstSchreibtemporaer(name))
        return QString();
    return name.mid(2, name.lastIndexOf(QLatin1Char('.')) - 2);
}

// A folder name as part of a link: a day folder may hold "#", "?", "%" or "&", which would
// cut or change the link; blanks stay readable.
QString linkTeil(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral(" !$'()*+,;=@[]~-._")));
}

// Writes the page unless it holds these bytes already, which saves the disk most of the
// work of a repeated run; what a killed writer left of it goes either way. A page that needs
// UTF-8 says so in its head, one in Windows-1252 that it is one.
void seiteSchreiben(const QString &datei, QStringList zeilen)
{
    QByteArray bytes = TextdateiKodieren(zeilen);
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        if (zeilen[i].contains(QLatin1String("<head"), Qt::CaseInsensitive)) {
            zeilen.insert(i + 1,
                utf8 ? QStringLiteral("<meta charset=\"utf-8\">") : QStringLiteral("<meta charset=\"windows-1252\">"));
            break;
        }
    }
    bytes = TextdateiKodieren(zeilen);
    QFile alt(datei);
    if (alt.size() == bytes.size() && alt.open(QIODevice::ReadOnly) && alt.readAll() == bytes) {
        SchreibresteEntfernen(datei);
        return;
    }
    DateiAtomarSchreiben(datei, bytes);
}

void bilderlisteSchreiben(const QString &datei, const TbildListe &liste)
{
    const QByteArray bytes = BilderlisteKodieren(liste);
    QFile alt(datei);
    if (alt.size() == bytes.size() && alt.open(QIODevice::ReadOnly) && alt.readAll() == bytes) {
        SchreibresteEntfernen(datei);
        return;
    }
    // Made again from the photos at any time: atomic, but not worth a sync.
    QString grund;
    if (!DateiAtomarErsetzen(datei, bytes, &grund, TkelAtomarDatei::Sicherung::NurAtomar)) {
        QString t = QStringLiteral("Die Datei\r") + datei + QStringLiteral("\rkann nicht geschrieben werden.");
        if (!grund.isEmpty())
            t += QLatin1Char('\r') + grund;
        throw TkelFehler(t);
    }
}

QStringList snippetLesen(const QString &datei)
{
    if (!QFileInfo(datei).isFile())
        throw TkelFehler(QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(datei));
    return TextdateiLesen(datei);
}

// True when the page was written by this program: its banner comment is among its first lines.
bool eigeneSeite(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray anfang = f.read(512);
    return anfang.contains(HtmlBanner().at(1).toLatin1());
}

// Removes what the run made in a day folder of the web folder that no longer has a day:
// page, record, pictures and thumbnails, and what killed writers left of them. Anything else
// stays, and with it the folder. True when the folder was the run's (it held the record).
bool tagEntfernen(const QString &ordner)
{
    if (!QFileInfo::exists(ordner + kBilderListe))
        return false;
    for (const QString &unter : { QStringLiteral("0080/"), QStringLiteral("1280/") }) {
        const QString o = ordner + unter;
        for (const QString &name : QDir(o).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString ziel = temporaerZiel(name);
            if (bildNummer(name) > 0 || bildNummer(ziel) > 0)
                QFile::remove(o + name);
        }
        QDir().rmdir(o);
    }
    for (const QString &name : QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString ziel = temporaerZiel(name);
        if (name == QLatin1String("index.html") || ziel == QLatin1String("index.html") || ziel == kBilderListe)
            QFile::remove(ordner + name);
    }
    QFile::remove(ordner + kBilderListe);
    QDir().rmdir(ordner);
    return true;
}

// Removes the days of the year folder `ordner` that are not in `tage` (names as on disk), with
// their tiles. With `tage` empty the whole year goes, its page too when it is ours; true when
// anything of the run was there.
bool verwaisteTageEntfernen(const QString &ordner, const QSet<QString> &tage)
{
    bool eigen = false;
    for (const QString &tag : QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (tage.contains(tag))
            continue;
        if (tagEntfernen(ordner + tag + QLatin1Char('/'))) {
            eigen = true;
            QFile::remove(ordner + tag + QStringLiteral(".jpg"));
        }
    }
    return eigen;
}

// Meter ended on every path, also when an error ends the year.
struct MeterEnde
{
    TkelFortschritt &meter;
    ~MeterEnde() { meter.Beenden(false); }
};

// The photos of a list, one a line; a long list is cut, the message box must fit on the screen.
QString aufzaehlung(const QStringList &fotos)
{
    constexpr int Zeilen = 10;
    QString text = fotos.mid(0, Zeilen).join(QLatin1Char('\r'));
    if (fotos.size() > Zeilen)
        text += QStringLiteral("\r… und %1 weitere").arg(fotos.size() - Zeilen);
    return text;
}

// A write failure of the scaler names its target in quotes; a read failure names the photo.
bool istSchreibfehler(const QString &text, const QStringList &ziele)
{
    return std::any_of(ziele.begin(), ziele.end(),
        [&text](const QString &z) { return text.contains(QLatin1Char('"') + z + QLatin1Char('"')); });
}

} // namespace

TbildListe BilderlisteLesen(const QByteArray &bytes)
{
    TbildListe liste;
    const QList<QByteArray> zeilen = bytes.split('\n');
    const QByteArray kopf = zeilen.first();
    const bool alt = kopf == kKopfAlt;
    if (!alt && kopf != kKopf)
        return liste;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QList<QByteArray> teile = zeilen[i].split('\t');
        TbildStand s;
        qint64 k = 0;
        if (alt) {
            // k, size, modification time, full path.
            if (teile.size() != 4 || !zahl(teile[0], k) || !zahl(teile[1], s.groesse) || !zahl(teile[2], s.zeitNs))
                continue;
            s.pfad = QString::fromUtf8(teile[3]);
            s.altesFormat = true;
        } else {
            // k, size, modification time, inode, change time, making, relative path.
            if (teile.size() != 7 || !zahl(teile[0], k) || !zahl(teile[1], s.groesse) || !zahl(teile[2], s.zeitNs)
                || !zahl(teile[3], s.inode) || !zahl(teile[4], s.aenderungNs) || !pfadDemaskieren(teile[6], s.pfad))
                continue;
            s.aufrecht = teile[5] == kAufrecht;
        }
        if (k > 0 && k <= 9999999 && !s.pfad.isEmpty())
            liste.insert(int(k), s);
    }
    return liste;
}

QByteArray BilderlisteKodieren(const TbildListe &liste)
{
    QList<int> nummern = liste.keys();
    std::sort(nummern.begin(), nummern.end());
    QByteArray bytes = kKopf + '\n';
    for (const int k : std::as_const(nummern)) {
        const TbildStand &s = liste[k];
        bytes += QByteArray::number(k) + '\t' + QByteArray::number(s.groesse) + '\t' + QByteArray::number(s.zeitNs)
            + '\t' + QByteArray::number(s.inode) + '\t' + QByteArray::number(s.aenderungNs) + '\t'
            + (s.aufrecht ? kAufrecht : QByteArrayLiteral("-")) + '\t' + pfadMaskieren(s.pfad) + '\n';
    }
    return bytes;
}

struct Tdm_HTMLCreator::Lauf
{
    QString verzeichnisDat;
    QString projekt;
    QString web; // with '/'
    QString grund; // with '/'
    QString jahr;
    QStringList jahre;
    QStringList oben, bild, unten;

    // Work handed to the pool and its results, guarded by `sperre`.
    QMutex sperre;
    QWaitCondition fertig;
    int offen = 0;
    enum class Ausgang { Fertig, Unlesbar, Schreibfehler, Ausgelassen };
    struct Ergebnis
    {
        int k;
        TbildStand stand;
        Ausgang ausgang;
        QString fehler;
    };
    std::vector<Ergebnis> ergebnisse;
    std::atomic<bool> abbrechen { false };
};

Tdm_HTMLCreator::Tdm_HTMLCreator(TkelUiServices &ui, TkelFortschritt &fortschritt)
    : m_ui(ui)
    , m_fortschritt(fortschritt)
    , m_pool(std::make_unique<QThreadPool>())
{
    const QString malihu = MitSchraegstrich(DatenOrdner(QStringLiteral("malihu")));
    obenDatei = malihu + QStringLiteral("malihu_oben.html");
    bildDatei = malihu + QStringLiteral("malihu_bild.html");
    untenDatei = malihu + QStringLiteral("malihu_unten.html");
    programmName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    setThreads(QThread::idealThreadCount());
}

Tdm_HTMLCreator::~Tdm_HTMLCreator()
{
    m_pool->waitForDone();
}

void Tdm_HTMLCreator::setThreads(int anzahl)
{
    m_pool->setMaxThreadCount(std::max(1, anzahl));
    m_threads = anzahl;
}

QStringList Tdm_HTMLCreator::Kopierdateien()
{
    return { QStringLiteral("logo_tarnel_kelalbum.png"), QStringLiteral("favicon.ico"),
        QStringLiteral("kelalbum_black.css"), QStringLiteral("kelalbum_favicon.ico") };
}

QString Tdm_HTMLCreator::Zusammenfassung(const TveroeffentlichungsErgebnis &e)
{
    QString text = e.abgebrochen ? QStringLiteral("Das Veröffentlichen wurde abgebrochen.")
                                 : QStringLiteral("Das Veröffentlichen ist beendet.");
    text += QStringLiteral("\r\rTagesseiten geschrieben: %1\rBilder neu erstellt: %2\rBilder unverändert: %3")
                .arg(e.tage)
                .arg(e.bilderNeu)
                .arg(e.bilderGleich);
    if (!e.ausgelassen.isEmpty())
        text += QStringLiteral("\r\rDiese Fotos lassen sich nicht lesen und fehlen auf den Seiten:\r")
            + aufzaehlung(e.ausgelassen);
    return text;
}

void Tdm_HTMLCreator::Veroeffentlichen(const QString &verzeichnisDat, const QString &projekt,
    const QString &webOrdner, const QString &grundpfad, const QString &jahr)
{
    m_ergebnis = {};
    DateiPflicht(m_ui, verzeichnisDat);
    Lauf lauf;
    lauf.verzeichnisDat = verzeichnisDat;
    lauf.projekt = projekt;
    lauf.web = MitSchraegstrich(webOrdner);
    lauf.grund = MitSchraegstrich(grundpfad);
    lauf.jahr = TrimBlanks(jahr);
    // Read before anything is written, so a missing snippet leaves the web folder as it was.
    lauf.oben = snippetLesen(obenDatei);
    lauf.bild = snippetLesen(bildDatei);
    lauf.unten = snippetLesen(untenDatei);

    QSet<QString> gesehen;
    for (const QString &s : PexIni::sektionen(verzeichnisDat)) {
        if (!gesehen.contains(s.toCaseFolded())) {
            gesehen.insert(s.toCaseFolded());
            lauf.jahre.append(s);
        }
    }
    TextSortieren(lauf.jahre);

    // A web folder that cannot take the start page is refused before anything is written.
    {
        TkelAtomarDatei probe(lauf.web + QStringLiteral("index.html"), TkelAtomarDatei::Sicherung::NurAtomar);
        if (!probe.pruefen())
            throw TkelFehler(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(lauf.web + QStringLiteral("index.html"), probe.fehler()));
    }

    m_fortschritt.setAbgebrochen(false);
    // The pages refer to the style sheet and the page icon too, so those come along.
    for (const QString &name : Kopierdateien())
        KopierenWennNeuer(DatenOrdner(name), lauf.web + name);

    // Years gone from the title store leave the web folder with their days and tiles. A store
    // without any year is more likely damaged than a whole archive gone: then nothing goes.
    const QSet<QString> jahre(lauf.jahre.begin(), lauf.jahre.end());
    const QStringList ordnerImWeb = lauf.jahre.isEmpty()
        ? QStringList()
        : QDir(lauf.web).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &ordner : ordnerImWeb) {
        if (jahre.contains(ordner))
            continue;
        const QString pfad = lauf.web + ordner + QLatin1Char('/');
        bool eigen = verwaisteTageEntfernen(pfad, {});
        if (eigeneSeite(pfad + QStringLiteral("index.html"))) {
            QFile::remove(pfad + QStringLiteral("index.html"));
            SchreibresteEntfernen(pfad + QStringLiteral("index.html"));
            eigen = true;
        }
        if (eigen) {
            QDir().rmdir(pfad);
            QFile::remove(lauf.web + ordner + QStringLiteral(".jpg"));
        }
    }

    try {
        if (!lauf.jahr.isEmpty()) {
            jahresseiteSchreiben(lauf, lauf.jahr);
        } else {
            for (qsizetype i = lauf.jahre.size() - 1; i >= 0 && !m_fortschritt.Abgebrochen(); --i)
                jahresseiteSchreiben(lauf, lauf.jahre[i]);
        }
    } catch (...) {
        // The start page still names exactly the year pages there are; the first error is
        // what the user is told.
        try {
            startseiteSchreiben(lauf);
        } catch (...) {
        }
        throw;
    }
    m_ergebnis.abgebrochen = m_fortschritt.Abgebrochen();
    startseiteSchreiben(lauf);
    if (Bericht)
        Bericht(Zusammenfassung(m_ergebnis));
}

void Tdm_HTMLCreator::startseiteSchreiben(Lauf &lauf)
{
    const QString n = lauf.projekt;
    QStringList seite { QStringLiteral("<HTML>") };
    HtmlBannerSchreiben(seite);
    seite << QStringLiteral("<HEAD>") << QStringLiteral("<TITLE>kelAlbum ") + n + QStringLiteral("</TITLE>")
          << QStringLiteral("<link media=\"screen, projection\" title=\"Black\" type=\"text/css\" "
                            "href=\"./kelalbum_black.css\" rel=\"stylesheet\">")
          << QStringLiteral("<link rel=\"icon\" type=\"image/png\" href=\"./logo_tarnel_kelalbum.png\" />")
          << QStringLiteral("<link rel=\"shortcut icon\" href=\"./favicon.ico\" />") << QStringLiteral("</HEAD>")
          << QStringLiteral("<BODY BGCOLOR=\"#ffffff\"") << HtmlKoerperFarben()
          << QStringLiteral("<h1>")
            + HtmlKodieren(n.isEmpty() ? QStringLiteral("kelAlbum") : QStringLiteral("kelAlbum ") + n)
            + QStringLiteral("</h1>");
    // Only years whose page is there: publishing one year into a new folder, or a cancel,
    // leaves the others without one.
    for (qsizetype i = lauf.jahre.size() - 1; i >= 0; --i) {
        const QString &jahr = lauf.jahre[i];
        if (!QFileInfo(lauf.web + jahr + QStringLiteral("/index.html")).isFile())
            continue;
        TextkarteSchreiben(lauf.web + jahr + QStringLiteral(".jpg"), jahr, 80, 80);
        const QString link = linkTeil(jahr);
        seite << QStringLiteral("<a href=\"./") + link + QStringLiteral("/index.html\"><img src=\"./") + link
                + QStringLiteral(".jpg\" alt=\"") + HtmlKodieren(jahr) + QStringLiteral("\" /></a>");
    }
    HtmlFussSchreiben(seite, programmName);
    seiteSchreiben(lauf.web + QStringLiteral("index.html"), seite);
}

void Tdm_HTMLCreator::jahresseiteSchreiben(Lauf &lauf, const QString &jahr)
{
    if (m_fortschritt.Abgebrochen())
        return;
    const QString ordner = lauf.web + jahr + QLatin1Char('/');
    VerzeichnisErstellen(ordner, nullptr);

    // The day list: each folder once, in text order, with its title as stored.
    struct TagEintrag
    {
        QString name;
        QString titel;
    };
    std::vector<TagEintrag> tage;
    QSet<QString> gesehen;
    QSet<QString> namen;
    for (const PexIni::Eintrag &e : PexIni::sektionWerte(lauf.verzeichnisDat, jahr)) {
        const QString name = TagAusTitelstoreName(e.key);
        if (gesehen.contains(name.toCaseFolded()))
            continue;
        gesehen.insert(name.toCaseFolded());
        namen.insert(name);
        tage.push_back({ name, e.wert });
    }
    std::stable_sort(tage.begin(), tage.end(),
        [](const TagEintrag &a, const TagEintrag &b) { return TextKleiner(a.name, b.name); });
    // Days gone from the year leave the web folder with their tiles.
    verwaisteTageEntfernen(ordner, namen);

    m_fortschritt.Start(jahr, 50 * int(tage.size()), true);
    MeterEnde ende { m_fortschritt };
    QStringList seite { QStringLiteral("<HTML>") };
    HtmlBannerSchreiben(seite);
    seite << QStringLiteral("<HEAD>") << QStringLiteral("<TITLE>kelAlbum</TITLE>")
          << QStringLiteral("<link media=\"screen, projection\" title=\"Black\" type=\"text/css\" "
                            "href=\"../kelalbum_black.css\" rel=\"stylesheet\">")
          << QStringLiteral("<link rel=\"shortcut icon\" href=\"../kelalbum_favicon.ico\" type=\"image/x-icon\" />")
          << QStringLiteral("</HEAD>") << QStringLiteral("<BODY BGCOLOR=\"#000000\"") << HtmlKoerperFarben()
          << QStringLiteral("<h1>kelAlbum ") + jahr + QStringLiteral("</h1>") << QStringLiteral("<table>");

    for (auto it = tage.rbegin(); it != tage.rend() && !m_fortschritt.Abgebrochen(); ++it) {
        const QString &tag = it->name;
        const QDate datum = Tagesdatum(tag);
        QString titel = AlleErsetzen(it->titel, QStringLiteral("(ohne Titel)"), QString());
        QString tt = titel;
        if (datum.isValid()) {
            titel = TrimBlanks(titel);
            tt = datum.toString(QStringLiteral("dd.MM.yyyy"));
            if (!titel.isEmpty())
                tt += QStringLiteral(" - ") + titel;
        }
        const QString te = HtmlKodieren(tt);
        m_fortschritt.SchrittMitTitel(jahr + QLatin1Char(' ') + tag + QLatin1Char(' ') + tt);

        const QString kachel = ordner + tag + QStringLiteral(".jpg");
        if (datum.isValid())
            DatumskarteSchreiben(kachel, 80, 80, datum);
        else
            TextkarteSchreiben(kachel, QStringLiteral("???"), 80, 80);

        const QString link = linkTeil(tag);
        seite << QStringLiteral("<tr>")
              << QStringLiteral("<td  width=\"90\"><a href=\"./") + link + QStringLiteral("/index.html\"><img src=\"./")
                + link + QStringLiteral(".jpg\" alt=\"") + te + QStringLiteral("\" /></a></td>")
              << QStringLiteral("<td>")
              << QStringLiteral("<a href=\"./") + link + QStringLiteral("/index.html\"><div>") + te
                + QStringLiteral("</div></a>")
              << QStringLiteral("</td>") << QStringLiteral("</tr>");
        tagesseiteSchreiben(lauf, jahr, tag, te);
    }
    seite << QStringLiteral("</table>");
    HtmlFussSchreiben(seite, programmName);
    seiteSchreiben(ordner + QStringLiteral("index.html"), seite);
}

void Tdm_HTMLCreator::tagesseiteSchreiben(Lauf &lauf, const QString &jahr, const QString &tag, const QString &te)
{
    const QString ordner = lauf.web + jahr + QLatin1Char('/') + tag + QLatin1Char('/');
    VerzeichnisErstellen(ordner, nullptr);
    const QString gross = ordner + QStringLiteral("1280/");
    const QString klein = ordner + QStringLiteral("0080/");
    const QString listenDatei = ordner + kBilderListe;

    auto snippet = [&te](QStringList &seite, const QStringList &vorlage, const QString &b, bool fuerBild,
                       const QString &alt) {
        for (QString z : vorlage) {
            z = AlleErsetzen(z, QStringLiteral("_BILDGROSS_"), QStringLiteral("./1280/") + b);
            z = AlleErsetzen(z, QStringLiteral("_BILDKLEIN_"), QStringLiteral("./0080/") + b);
            z = AlleErsetzen(z, QStringLiteral("_BILD_TITEL_"), te);
            if (!fuerBild)
                z = AlleErsetzen(z, QStringLiteral("_TITEL_"), te);
            z = AlleErsetzen(z, QStringLiteral("_BILD_ALT_"), alt);
            seite << z;
        }
    };

    // Which pictures are current: made from the photo now at their number, in its state now.
    const QStringList fotos = FotoListe(lauf.grund + jahr + QLatin1Char('/') + tag + QLatin1Char('/'));
    const int anzahl = int(fotos.size());
    TbildListe liste;
    {
        QFile f(listenDatei);
        if (f.open(QIODevice::ReadOnly))
            liste = BilderlisteLesen(f.readAll());
    }
    const QSet<QString> grossDa = [&] {
        const QStringList l = QDir(gross).entryList(QDir::Files);
        return QSet<QString>(l.begin(), l.end());
    }();
    const QSet<QString> kleinDa = [&] {
        const QStringList l = QDir(klein).entryList(QDir::Files);
        return QSet<QString>(l.begin(), l.end());
    }();
    std::vector<TbildStand> staende(static_cast<size_t>(anzahl));
    std::vector<timespec> zeiten(static_cast<size_t>(anzahl));
    std::vector<char> gelesen(static_cast<size_t>(anzahl), 0);
    std::vector<char> fertig(static_cast<size_t>(anzahl), 0); // picture and thumbnail current
    bool listeGeaendert = !QFileInfo::exists(listenDatei);
    for (int i = 0; i < anzahl; ++i) {
        const int k = i + 1;
        TbildStand &jetzt = staende[size_t(i)];
        gelesen[size_t(i)] = fotostandLesen(fotos[i], RelativerFotoPfad(lauf.grund, fotos[i]), jetzt, zeiten[size_t(i)]);
        const auto it = liste.find(k);
        bool aktuell = gelesen[size_t(i)] && it != liste.end() && grossDa.contains(bildName(k))
            && kleinDa.contains(bildName(k));
        if (aktuell && it->altesFormat) {
            // A record of the first format knows neither inode nor change time nor how the
            // picture was made: it stands while path, size and time agree, except for a photo
            // that has to be turned, whose picture was made before pictures were turned.
            aktuell = it->pfad == fotos[i] && it->groesse == jetzt.groesse && it->zeitNs == jetzt.zeitNs
                && !mussGedrehtWerden(fotos[i]);
            if (aktuell) {
                it.value() = jetzt;
                listeGeaendert = true;
            }
        } else if (aktuell) {
            aktuell = it.value() == jetzt;
        }
        fertig[size_t(i)] = aktuell;
        if (!aktuell && it != liste.end()) {
            liste.erase(it);
            listeGeaendert = true;
        }
    }
    for (auto it = liste.begin(); it != liste.end();) {
        if (it.key() > anzahl) {
            it = liste.erase(it);
            listeGeaendert = true;
        } else {
            ++it;
        }
    }
    // The record forgets a number before its picture is replaced: a run that ends while a
    // picture is being made leaves that picture unlisted, so the next run makes it again.
    if (listeGeaendert)
        bilderlisteSchreiben(listenDatei, liste);

    // Pictures beyond the day's photos show photos that are gone; what killed writers left
    // goes too.
    for (const QString &o : { gross, klein }) {
        for (const QString &name : QDir(o).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString ziel = temporaerZiel(name);
            if (!ziel.isEmpty())
                SchreibresteEntfernen(o + ziel);
            else if (bildNummer(name) > anzahl)
                QFile::remove(o + name);
        }
    }

    lauf.ergebnisse.clear();
    lauf.abbrechen = false;
    const int grenze = 2 * std::max(1, m_pool->maxThreadCount());
    // A picture that cannot be written stops the day: the disk will not take the next one.
    // Called with `sperre` held.
    const auto schreibfehlerDa = [&lauf] {
        return std::any_of(lauf.ergebnisse.begin(), lauf.ergebnisse.end(),
            [](const Lauf::Ergebnis &e) { return e.ausgang == Lauf::Ausgang::Schreibfehler; });
    };
    bool ordnerDa = false;
    for (int i = 0; i < anzahl; ++i) {
        const int k = i + 1;
        m_fortschritt.Schritt();
        if (m_fortschritt.Abgebrochen())
            break;
        if (fertig[size_t(i)])
            continue;
        const QString relativ = staende[size_t(i)].pfad;
        if (!gelesen[size_t(i)]) {
            lauf.ergebnisse.push_back({ k, {}, Lauf::Ausgang::Unlesbar, QString() });
            continue;
        }
        if (!ordnerDa) {
            VerzeichnisErstellen(klein, nullptr);
            VerzeichnisErstellen(gross, nullptr);
            ordnerDa = true;
        }
        const QString b = bildName(k);
        const TbildStand stand = staende[size_t(i)];
        const timespec zeit = zeiten[size_t(i)];
        const QString foto = fotos[i];
        const QString zielGross = gross + b;
        const QString zielKlein = klein + b;
        auto arbeit = [this, &lauf, k, stand, zeit, foto, zielGross, zielKlein] {
            Lauf::Ausgang ausgang = Lauf::Ausgang::Ausgelassen;
            QString fehler;
            if (!lauf.abbrechen) {
                try {
                    ++m_dekodiert;
                    JpegVerkleinernMehrfach(foto, { { zielGross, 1280, 1280 }, { zielKlein, 80, 80 } });
                    // The exact time of the photo, so the pictures' times say what they show.
                    const timespec zeiten2[2] = { { 0, UTIME_OMIT }, zeit };
                    ::utimensat(AT_FDCWD, QFile::encodeName(zielGross).constData(), zeiten2, 0);
                    ::utimensat(AT_FDCWD, QFile::encodeName(zielKlein).constData(), zeiten2, 0);
                    ausgang = Lauf::Ausgang::Fertig;
                } catch (const TkelFehler &f) {
                    fehler = f.text();
                    ausgang = istSchreibfehler(fehler, { zielGross, zielKlein }) ? Lauf::Ausgang::Schreibfehler
                                                                                : Lauf::Ausgang::Unlesbar;
                } catch (const std::exception &e) {
                    // Out of memory for this one photo: the others may still fit.
                    fehler = QString::fromLocal8Bit(e.what());
                    ausgang = Lauf::Ausgang::Unlesbar;
                }
            }
            QMutexLocker sperre(&lauf.sperre);
            lauf.ergebnisse.push_back({ k, stand, ausgang, fehler });
            --lauf.offen;
            lauf.fertig.wakeAll();
        };
        {
            QMutexLocker sperre(&lauf.sperre);
            ++lauf.offen;
        }
        if (m_threads <= 0)
            arbeit();
        else
            m_pool->start(arbeit);
        // A few photos queued ahead keep every worker busy; more would only hold memory.
        QMutexLocker sperre(&lauf.sperre);
        while (lauf.offen > grenze) {
            lauf.fertig.wait(&lauf.sperre, 50);
            sperre.unlock();
            m_ui.ereignisseVerarbeiten();
            sperre.relock();
            if (m_fortschritt.Abgebrochen() || schreibfehlerDa())
                lauf.abbrechen = true;
        }
        if (schreibfehlerDa())
            lauf.abbrechen = true;
        if (lauf.abbrechen)
            break;
    }
    {
        QMutexLocker sperre(&lauf.sperre);
        while (lauf.offen > 0) {
            lauf.fertig.wait(&lauf.sperre, 50);
            sperre.unlock();
            m_ui.ereignisseVerarbeiten();
            sperre.relock();
            if (m_fortschritt.Abgebrochen())
                lauf.abbrechen = true;
        }
    }

    QString schreibfehler;
    for (const Lauf::Ergebnis &e : lauf.ergebnisse) {
        switch (e.ausgang) {
        case Lauf::Ausgang::Fertig:
            liste.insert(e.k, e.stand);
            fertig[size_t(e.k - 1)] = 1;
            listeGeaendert = true;
            ++m_ergebnis.bilderNeu;
            break;
        case Lauf::Ausgang::Unlesbar:
            // An older picture at this number shows some other photo.
            QFile::remove(gross + bildName(e.k));
            QFile::remove(klein + bildName(e.k));
            m_ergebnis.ausgelassen << RelativerFotoPfad(lauf.grund, fotos[e.k - 1]);
            break;
        case Lauf::Ausgang::Schreibfehler:
            if (schreibfehler.isEmpty())
                schreibfehler = e.fehler;
            break;
        case Lauf::Ausgang::Ausgelassen:
            break;
        }
    }
    for (int i = 0; i < anzahl; ++i) {
        if (fertig[size_t(i)] && !std::any_of(lauf.ergebnisse.begin(), lauf.ergebnisse.end(),
                                     [i](const Lauf::Ergebnis &e) { return e.k == i + 1; }))
            ++m_ergebnis.bilderGleich;
    }
    bilderlisteSchreiben(listenDatei, liste);
    // The page stays as it was: a new one would lack the photos the disk did not take.
    if (!schreibfehler.isEmpty())
        throw TkelFehler(schreibfehler);

    // Entries only for finished pictures; the stage at the top shows the first of them.
    int erstes = 0;
    for (int i = 0; i < anzahl && erstes == 0; ++i) {
        if (fertig[size_t(i)])
            erstes = i + 1;
    }
    QStringList seite;
    snippet(seite, lauf.oben, bildName(std::max(1, erstes)), false, QString());
    for (int i = 0; i < anzahl; ++i) {
        if (!fertig[size_t(i)])
            continue;
        // No local path on the public site: the day's date and title, or the file's name.
        const QString alt = te.isEmpty() ? HtmlKodieren(QFileInfo(fotos[i]).fileName()) : te;
        snippet(seite, lauf.bild, bildName(i + 1), true, alt);
    }
    snippet(seite, lauf.unten, bildName(std::max(1, erstes)), false, QString());
    seiteSchreiben(ordner + QStringLiteral("index.html"), seite);
    ++m_ergebnis.tage;
}
