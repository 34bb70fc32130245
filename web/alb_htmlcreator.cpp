#include "web/alb_htmlcreator.h"

#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "framework/pex_ini.h"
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
const QString kBilderListeKopf = QStringLiteral("kelAlbum Bilder 1");

// What a picture was made from. Equal states mean the picture still shows that photo.
struct Fotostand
{
    QString pfad;
    qint64 groesse = -1;
    qint64 zeitNs = 0;
    bool operator==(const Fotostand &o) const { return pfad == o.pfad && groesse == o.groesse && zeitNs == o.zeitNs; }
};

bool fotostandLesen(const QString &pfad, Fotostand &stand, timespec &zeit)
{
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return false;
    stand.pfad = pfad;
    stand.groesse = qint64(st.st_size);
    stand.zeitNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    zeit = st.st_mtim;
    return true;
}

using Bilderliste = QHash<int, Fotostand>;

Bilderliste bilderlisteLesen(const QString &datei)
{
    Bilderliste liste;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return liste;
    const QList<QByteArray> zeilen = f.readAll().split('\n');
    if (zeilen.isEmpty() || QString::fromUtf8(zeilen.first()) != kBilderListeKopf)
        return liste;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QList<QByteArray> teile = zeilen[i].split('\t');
        if (teile.size() != 4)
            continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        const int k = teile[0].toInt(&ok1);
        Fotostand s;
        s.groesse = teile[1].toLongLong(&ok2);
        s.zeitNs = teile[2].toLongLong(&ok3);
        s.pfad = QString::fromUtf8(teile[3]);
        if (ok1 && ok2 && ok3 && k > 0)
            liste.insert(k, s);
    }
    return liste;
}

void bilderlisteSchreiben(const QString &datei, const Bilderliste &liste)
{
    QList<int> nummern = liste.keys();
    std::sort(nummern.begin(), nummern.end());
    QByteArray bytes = kBilderListeKopf.toUtf8() + '\n';
    for (const int k : std::as_const(nummern)) {
        const Fotostand &s = liste[k];
        bytes += QByteArray::number(k) + '\t' + QByteArray::number(s.groesse) + '\t' + QByteArray::number(s.zeitNs)
            + '\t' + s.pfad.toUtf8() + '\n';
    }
    DateiAtomarSchreiben(datei, bytes);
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

// A folder name as part of a link: a day folder may hold "#", "?", "%" or "&", which would
// cut or change the link; blanks stay readable.
QString linkTeil(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral(" !$'()*+,;=@[]~-._")));
}

// Writes the page unless it holds these bytes already, which saves the disk most of the
// work of a repeated run. A page that needs UTF-8 says so in its head.
void seiteSchreiben(const QString &datei, QStringList zeilen)
{
    QByteArray bytes = TextdateiKodieren(zeilen);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            if (zeilen[i].contains(QLatin1String("<head"), Qt::CaseInsensitive)) {
                zeilen.insert(i + 1, QStringLiteral("<meta charset=\"utf-8\">"));
                break;
            }
        }
        bytes = TextdateiKodieren(zeilen);
    }
    QFile alt(datei);
    if (alt.size() == bytes.size() && alt.open(QIODevice::ReadOnly) && alt.readAll() == bytes)
        return;
    DateiAtomarSchreiben(datei, bytes);
}

QStringList snippetLesen(const QString &datei)
{
    if (!QFileInfo(datei).isFile())
        throw TkelFehler(QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(datei));
    return TextdateiLesen(datei);
}

// Meter ended on every path, also when an error ends the year.
struct MeterEnde
{
    TkelFortschritt &meter;
    ~MeterEnde() { meter.Beenden(false); }
};

} // namespace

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
    struct Ergebnis
    {
        int k;
        Fotostand stand;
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

void Tdm_HTMLCreator::Veroeffentlichen(const QString &verzeichnisDat, const QString &projekt,
    const QString &webOrdner, const QString &grundpfad, const QString &jahr)
{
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
    startseiteSchreiben(lauf);
}

void Tdm_HTMLCreator::startseiteSchreiben(Lauf &lauf)
{
    m_fortschritt.setAbgebrochen(false);
    const QString n = lauf.projekt;
    QStringList seite { QStringLiteral("<HTML>") };
    HtmlBannerSchreiben(seite);
    seite << QStringLiteral("<HEAD>") << QStringLiteral("<TITLE>kelAlbum ") + n + QStringLiteral("</TITLE>")
          << QStringLiteral("<link rel=\"icon\" type=\"image/png\" href=\"./logo_tarnel_kelalbum.png\" />")
          << QStringLiteral("<link rel=\"shortcut icon\" href=\"./favicon.ico\" />") << QStringLiteral("</HEAD>")
          << QStringLiteral("<BODY BGCOLOR=\"#ffffff\"") << HtmlKoerperFarben()
          << QStringLiteral("<h1>")
            + HtmlKodieren(n.isEmpty() ? QStringLiteral("kelAlbum") : QStringLiteral("kelAlbum ") + n)
            + QStringLiteral("</h1>");
    for (qsizetype i = lauf.jahre.size() - 1; i >= 0; --i) {
        const QString &jahr = lauf.jahre[i];
        TextkarteSchreiben(lauf.web + jahr + QStringLiteral(".jpg"), jahr, 80, 80);
        const QString link = linkTeil(jahr);
        seite << QStringLiteral("<a href=\"./") + link + QStringLiteral("/index.html\"><img src=\"./") + link
                + QStringLiteral(".jpg\" alt=\"") + HtmlKodieren(jahr) + QStringLiteral("\" /></a>");
    }
    HtmlFussSchreiben(seite, programmName);
    seiteSchreiben(lauf.web + QStringLiteral("index.html"), seite);

    // The pages refer to the style sheet and the page icon too, so those come along.
    for (const QString &name : Kopierdateien())
        KopierenWennNeuer(DatenOrdner(name), lauf.web + name);

    if (!lauf.jahr.isEmpty()) {
        jahresseiteSchreiben(lauf, lauf.jahr);
    } else {
        for (qsizetype i = lauf.jahre.size() - 1; i >= 0 && !m_fortschritt.Abgebrochen(); --i)
            jahresseiteSchreiben(lauf, lauf.jahre[i]);
    }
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
    for (const PexIni::Eintrag &e : PexIni::sektionWerte(lauf.verzeichnisDat, jahr)) {
        const QString name = TagAusTitelstoreName(e.key);
        if (gesehen.contains(name.toCaseFolded()))
            continue;
        gesehen.insert(name.toCaseFolded());
        tage.push_back({ name, e.wert });
    }
    std::stable_sort(tage.begin(), tage.end(),
        [](const TagEintrag &a, const TagEintrag &b) { return TextKleiner(a.name, b.name); });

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

    QStringList seite;
    snippet(seite, lauf.oben, bildName(1), false, QString());

    // Which pictures are current: made from the photo now at their number, in its state now.
    const QStringList fotos = FotoListe(lauf.grund + jahr + QLatin1Char('/') + tag + QLatin1Char('/'));
    const int anzahl = int(fotos.size());
    Bilderliste liste = bilderlisteLesen(listenDatei);
    const QSet<QString> grossDa = [&] {
        const QStringList l = QDir(gross).entryList(QDir::Files);
        return QSet<QString>(l.begin(), l.end());
    }();
    const QSet<QString> kleinDa = [&] {
        const QStringList l = QDir(klein).entryList(QDir::Files);
        return QSet<QString>(l.begin(), l.end());
    }();
    std::vector<Fotostand> staende(static_cast<size_t>(anzahl));
    std::vector<timespec> zeiten(static_cast<size_t>(anzahl));
    std::vector<char> machen(static_cast<size_t>(anzahl), 0);
    bool listeGeaendert = false;
    for (int i = 0; i < anzahl; ++i) {
        const int k = i + 1;
        const bool gelesen = fotostandLesen(fotos[i], staende[size_t(i)], zeiten[size_t(i)]);
        const auto it = liste.constFind(k);
        const bool aktuell = gelesen && it != liste.constEnd() && it.value() == staende[size_t(i)]
            && grossDa.contains(bildName(k)) && kleinDa.contains(bildName(k));
        if (!aktuell) {
            machen[size_t(i)] = 1;
            if (it != liste.constEnd()) {
                liste.remove(k);
                listeGeaendert = true;
            }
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

    // Pictures beyond the day's photos show photos that are gone.
    for (const QSet<QString> *da : { &grossDa, &kleinDa }) {
        const QString &o = da == &grossDa ? gross : klein;
        for (const QString &name : *da) {
            if (bildNummer(name) > anzahl)
                QFile::remove(o + name);
        }
    }

    lauf.ergebnisse.clear();
    lauf.abbrechen = false;
    const int grenze = 2 * std::max(1, m_pool->maxThreadCount());
    bool ordnerDa = false;
    for (int i = 0; i < anzahl; ++i) {
        const int k = i + 1;
        m_fortschritt.Schritt();
        if (m_fortschritt.Abgebrochen())
            break;
        if (!ordnerDa) {
            VerzeichnisErstellen(klein, nullptr);
            VerzeichnisErstellen(gross, nullptr);
            ordnerDa = true;
        }
        const QString b = bildName(k);
        if (machen[size_t(i)]) {
            const Fotostand stand = staende[size_t(i)];
            const timespec zeit = zeiten[size_t(i)];
            const QString foto = fotos[i];
            const QString zielGross = gross + b;
            const QString zielKlein = klein + b;
            auto arbeit = [this, &lauf, k, stand, zeit, foto, zielGross, zielKlein] {
                QString fehler;
                if (!lauf.abbrechen) {
                    try {
                        ++m_dekodiert;
                        JpegVerkleinernMehrfach(foto, { { zielGross, 1280, 1280 }, { zielKlein, 80, 80 } });
                        // The exact time of the photo, so the pictures' times say what they show.
                        const timespec zeiten2[2] = { { 0, UTIME_OMIT }, zeit };
                        ::utimensat(AT_FDCWD, QFile::encodeName(zielGross).constData(), zeiten2, 0);
                        ::utimensat(AT_FDCWD, QFile::encodeName(zielKlein).constData(), zeiten2, 0);
                    } catch (const std::exception &) {
                        fehler = foto + QStringLiteral(" kann nicht zu ") + zielGross + QStringLiteral(" gewandelt werden.");
                    }
                } else {
                    fehler = QStringLiteral("-");
                }
                QMutexLocker sperre(&lauf.sperre);
                lauf.ergebnisse.push_back({ k, stand, fehler });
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
                if (m_fortschritt.Abgebrochen())
                    lauf.abbrechen = true;
            }
        }
        snippet(seite, lauf.bild, b, true, HtmlKodieren(fotos[i]));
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
    snippet(seite, lauf.unten, bildName(1), false, QString());

    bool neu = false;
    for (const Lauf::Ergebnis &e : lauf.ergebnisse) {
        if (e.fehler.isEmpty()) {
            liste.insert(e.k, e.stand);
            neu = true;
        } else if (e.fehler != QLatin1String("-")) {
            // An older picture at this number shows some other photo.
            QFile::remove(gross + bildName(e.k));
            QFile::remove(klein + bildName(e.k));
            if (Bericht)
                Bericht(e.fehler);
        }
    }
    if (neu)
        bilderlisteSchreiben(listenDatei, liste);
    seiteSchreiben(ordner + QStringLiteral("index.html"), seite);
}
