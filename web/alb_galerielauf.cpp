#include "web/alb_galerielauf.h"

#include "framework/ke7_atomar.h"
#include "framework/ke7_error.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_textdatei.h"
#include "framework/pexstringlistbox.h"
#include "imaging/ke7_grafik.h"
#include "framework/ke7_htm.h"
#include "web/alb_htmlcreator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

const QString kGalleriaSkript = QStringLiteral("galleria/galleria.js");
const QString kJquery = QStringLiteral("jquery.min.js");
const QString kStil = QStringLiteral("kelalbum_black.css");
const QString kSymbol = QStringLiteral("kelalbum_favicon.ico");

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Lines of one page and whether they still need a charset declaration.
QByteArray seitenBytes(const QStringList &zeilen)
{
    QByteArray bytes;
    for (const QString &z : zeilen) {
        bytes += z.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

// A page from a template is written in UTF-8, so it has to say so: a template that does not
// declare UTF-8 gets the declaration right after its head tag, one without a head tag a
// byte-order mark, which every browser takes before any declaration.
QByteArray vorlagenseiteBytes(QStringList zeilen)
{
    static const QRegularExpression utf8(
        QStringLiteral("charset\\s*=\\s*[\"']?\\s*utf-?8"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kopf(QStringLiteral("<head(\\s|>|$)"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &z : std::as_const(zeilen)) {
        if (utf8.match(z).hasMatch())
            return seitenBytes(zeilen);
    }
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QRegularExpressionMatch m = kopf.match(zeilen[i]);
        if (m.hasMatch()) {
            const qsizetype ende = zeilen[i].indexOf(QLatin1Char('>'), m.capturedStart());
            if (ende >= 0) {
                zeilen[i].insert(ende + 1, QStringLiteral("<meta charset=\"utf-8\">"));
                return seitenBytes(zeilen);
            }
            zeilen.insert(i + 1, QStringLiteral("<meta charset=\"utf-8\">"));
            return seitenBytes(zeilen);
        }
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + seitenBytes(zeilen);
}

void seiteSchreiben(const QString &pfad, const QByteArray &bytes)
{
    QString grund;
    if (!DateiAtomarErsetzen(pfad, bytes, &grund, TkelAtomarDatei::Sicherung::NurAtomar))
        throw TkelFehler(
            QStringLiteral("Die Datei\r") + pfad + QStringLiteral("\rkann nicht geschrieben werden.\r") + grund);
}

// True when the target could be replaced; else tells the user why and gives false.
bool schreibbar(TkelUiServices &ui, const QString &ziel)
{
    TkelAtomarDatei probe(ziel);
    if (probe.pruefen())
        return true;
    Fehlermeldung(ui,
        QStringLiteral("Die Datei\r") + ziel + QStringLiteral("\rkann nicht geschrieben werden.\r") + probe.fehler());
    return false;
}

// Copies every file below `quelle` into `ziel` when it is newer there.
void ordnerKopieren(const QString &quelle, const QString &ziel)
{
    QDirIterator it(quelle, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString datei = it.next();
        const QString relativ = QDir(quelle).relativeFilePath(datei);
        const QString nach = ziel + relativ;
        VerzeichnisErstellen(QFileInfo(nach).absolutePath(), nullptr);
        KopierenWennNeuer(datei, nach);
    }
}

const QString kBilderListe = QStringLiteral(".kelalbum_bilder");

// What a photo is now, for the record of what each picture number shows. The record lies in
// the album folder, which is published: the photo is named without its folder.
bool fotostand(const QString &foto, TbildStand &stand)
{
    struct stat st {};
    if (::stat(QFile::encodeName(foto).constData(), &st) != 0)
        return false;
    stand.pfad = QFileInfo(foto).fileName();
    stand.groesse = qint64(st.st_size);
    stand.zeitNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stand.inode = qint64(st.st_ino);
    stand.aenderungNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stand.aufrecht = true;
    return true;
}

// A write failure of the scaler names its target in quotes; a read failure names the photo.
bool istSchreibfehler(const QString &text, const QList<TkelVerkleinerung> &ziele)
{
    return std::any_of(ziele.begin(), ziele.end(),
        [&text](const TkelVerkleinerung &z) { return text.contains(QLatin1Char('"') + z.ziel + QLatin1Char('"')); });
}

// What a worker did for one photo.
struct Bildarbeit
{
    int bilder = 0;
    int thumbs = 0;
    bool gelesen = true; // false: the photo could not be read
    bool vorhanden = true; // picture and thumbnail exist now
    QString fehler;
    QString schreibfehler; // a picture or thumbnail could not be written: the run stops
};

struct Lauf
{
    Lauf(const TgalerieAuftrag &auftrag, TkelUiServices &dienste, const TgalerieRueckmeldung &rueck)
        : a(auftrag)
        , ui(dienste)
        , r(rueck)
        , arbeiten(size_t(auftrag.fotos.size()))
    {
        pool.setMaxThreadCount(auftrag.arbeiter > 0 ? auftrag.arbeiter : QThread::idealThreadCount());
    }
    // Work handed out and not yet asked for ends before the run's data goes.
    ~Lauf()
    {
        halt = true;
        pool.waitForDone();
    }
    Lauf(const Lauf &) = delete;
    Lauf &operator=(const Lauf &) = delete;

    const TgalerieAuftrag &a;
    TkelUiServices &ui;
    const TgalerieRueckmeldung &r;
    TgalerieErgebnis erg;
    int n = 0; // albums
    int p = 0; // photos per album
    int c = 0; // photos dealt with, across the albums
    int erstesBild = 0; // the first photo that got a picture; the Malihu first picture shows it
    int erstesVorab = 1; // the Malihu first picture before any photo of the run got its picture
    bool jquery = false;
    bool abgebrochen = false;
    QThreadPool pool;
    std::vector<QFuture<Bildarbeit>> arbeiten; // per photo, once handed to the workers
    int naechster = 1; // the next photo to hand out
    std::atomic<bool> halt { false }; // handed-out photos not yet begun are left alone
    // What each picture number shows: read before the run, the numbers whose photo changed
    // (or is unknown) are made again, whatever exists.
    TbildListe liste;
    std::vector<TbildStand> staende; // per photo, its state now
    std::vector<char> neuMachen; // per photo
    QString schreibfehler; // the first picture that could not be written
    // Head and foot of the built-in page, fixed once the scripts at hand are known.
    TStringListBox kopf;
    TStringListBox fuss;

    void zeile(const QString &label, const QString &text) const
    {
        if (r.zeile)
            r.zeile(label, text);
    }
    bool abbruch()
    {
        if (!abgebrochen && r.abbrechen && r.abbrechen())
            abgebrochen = true;
        return abgebrochen;
    }

    // Makes what is missing of photo k's picture and thumbnail from one decode. Runs on a
    // worker: it reads only the order and the files.
    Bildarbeit bildArbeit(int k) const
    {
        Bildarbeit e;
        if (halt)
            return e;
        const QString foto = a.fotos[k - 1];
        const QString bild = a.Bilderordner() + GalerieBildname(k);
        const QString thumb = a.Thumbordner() + GalerieThumbname(k);
        const bool neu = size_t(k - 1) < neuMachen.size() && neuMachen[size_t(k - 1)];
        QList<TkelVerkleinerung> ziele;
        if (neu || a.bilderUeberschreiben || !QFileInfo::exists(bild))
            ziele.append({ bild, a.bildBreite, a.bildHoehe });
        if (neu || a.thumbsUeberschreiben || !QFileInfo::exists(thumb))
            ziele.append({ thumb, a.thumbBreite, a.thumbHoehe });
        if (ziele.isEmpty())
            return e;
        try {
            JpegVerkleinernMehrfach(foto, ziele);
        } catch (const TkelFehler &fehler) {
            if (istSchreibfehler(fehler.text(), ziele)) {
                e.schreibfehler = fehler.text();
                e.vorhanden = false;
                return e;
            }
            e.gelesen = false;
            e.fehler = QFileInfo::exists(foto) ? fehler.text() : foto;
            if (neu) {
                // What is there shows the photo that had this number before.
                QFile::remove(bild);
                QFile::remove(thumb);
            }
            e.vorhanden = QFileInfo::exists(bild) && QFileInfo::exists(thumb);
            return e;
        }
        for (const TkelVerkleinerung &z : std::as_const(ziele)) {
            if (z.ziel == bild)
                ++e.bilder;
            else
                ++e.thumbs;
        }
        return e;
    }

    // Hands the photos up to `bis` to the workers, a few ahead of the one the page needs.
    void vorausMachen(int bis)
    {
        for (; naechster <= bis; ++naechster) {
            const int k = naechster;
            arbeiten[size_t(k - 1)] = QtConcurrent::run(&pool, [this, k] { return bildArbeit(k); });
        }
    }

    // Photo k's picture and thumbnail, made ahead on the workers; false when the photo could
    // not be read and they do not exist (reported).
    bool bildMachen(int k, int grenze)
    {
        vorausMachen(std::min(grenze, k + 2 * std::max(1, pool.maxThreadCount())));
        const Bildarbeit e = arbeiten[size_t(k - 1)].result();
        erg.bilder += e.bilder;
        erg.thumbs += e.thumbs;
        if (!e.schreibfehler.isEmpty()) {
            if (schreibfehler.isEmpty())
                schreibfehler = e.schreibfehler;
            return false;
        }
        if (!e.gelesen) {
            ++erg.fehlend;
            zeile(QStringLiteral("Fehlt:"), e.fehler);
            return e.vorhanden;
        }
        if (!staende.empty() && staende[size_t(k - 1)].groesse >= 0)
            liste.insert(k, staende[size_t(k - 1)]);
        return true;
    }

    // The photo loop of the blocks: up to p photos while photos are left and no cancel came.
    template <typename Zeilen> void fotoschleife(Zeilen &&zeilenFuer)
    {
        // Photos are made ahead only as far as this block will take them.
        const int grenze = std::min(int(a.fotos.size()), c + p);
        for (int i = 0; i < p && c < int(a.fotos.size()); ++i) {
            if (abbruch() || !schreibfehler.isEmpty()) {
                halt = true;
                return;
            }
            const int k = c + 1;
            if (bildMachen(k, grenze)) {
                if (erstesBild == 0)
                    erstesBild = k;
                zeilenFuer(k);
            } else if (!schreibfehler.isEmpty()) {
                halt = true;
                return;
            }
            ++c;
            ++erg.erledigt;
            if (r.schritt)
                r.schritt(c);
        }
    }

    QString bildLink(int k) const
    {
        return QStringLiteral("./") + a.name + QStringLiteral("/bilder/") + GalerieBildname(k);
    }
    QString thumbLink(int k) const
    {
        return QStringLiteral("./") + a.name + QStringLiteral("/thumbs/") + GalerieThumbname(k);
    }

    void galleriaBlock(QStringList &seite, const QString &h)
    {
        seite << blanks(8) + QStringLiteral("<div id=\"gallery\">");
        fotoschleife([&](int k) {
            seite << blanks(13) + QStringLiteral("<a href=\"") + bildLink(k) + QStringLiteral("\">")
                    + QStringLiteral("<img src=\"") + thumbLink(k) + QStringLiteral("\"") + QStringLiteral(" alt=\"")
                    + GalerieBildname(k) + QStringLiteral("\"") + QStringLiteral(" title=\"") + h
                    + QStringLiteral("\">") + QStringLiteral(" </a>");
        });
        seite << blanks(8) + QStringLiteral("</div>");
        // Without its script the block stays a row of thumbnails linking to the pictures.
        if (erg.galleria) {
            seite << blanks(8) + QStringLiteral("<script>")
                  << blanks(12) + QStringLiteral("Galleria.loadTheme(\"galleria/themes/classic/galleria.classic.js\");")
                  << blanks(12) + QStringLiteral("$(\"#gallery\").galleria({")
                  << blanks(16) + QStringLiteral("width:800,") << blanks(16) + QStringLiteral("height:800")
                  << blanks(12) + QStringLiteral("});") << blanks(8) + QStringLiteral("</script>");
        }
    }

    void malihuBlock(QStringList &seite, const QString &h)
    {
        fotoschleife([&](int k) {
            seite << blanks(4) + QStringLiteral("\t<div class=\"content\">")
                  << blanks(8) + QStringLiteral("\t<div><a href=\"") + bildLink(k) + QStringLiteral("\">")
                    + QStringLiteral("<img src=\"") + thumbLink(k) + QStringLiteral("\" title=\"") + h
                    + QStringLiteral("\" alt=\"") + GalerieBildname(k) + QStringLiteral("\" class=\"thumb\" />")
                    + QStringLiteral("</a></div>")
                  << blanks(8) + QStringLiteral("</div>");
        });
        seite << QStringLiteral("\t</div>");
    }

    QString malihuBild1(const QString &h) const
    {
        const QString h1 = TrimBlanks(h);
        const QString f = TrimBlanks(HtmlKodieren(a.fotosVon));
        QString h2 = h1;
        if (!h1.isEmpty() && !f.isEmpty())
            h2 = h1 + QStringLiteral(" Fotos von ") + f;
        else if (h1.isEmpty())
            h2 = f;
        const QString b = GalerieBildname(erstesBild > 0 ? erstesBild : erstesVorab);
        return blanks(2) + QStringLiteral("<img src=\"./") + a.name + QStringLiteral("/bilder/") + b
            + QStringLiteral("\" width=\"800\" height=\"600\" alt=\"") + b + QStringLiteral("\" title=\"") + h2
            + QStringLiteral("\" id=\"bgimg\" /></div>");
    }

    void internesTemplateVorbereiten()
    {
        QStringList k { QStringLiteral("<!DOCTYPE HTML>"), blanks(1) + QStringLiteral("<html>"),
            blanks(4) + QStringLiteral("<head>"), blanks(8) + QStringLiteral("<meta charset=\"utf-8\">") };
        if (jquery)
            k << blanks(8) + QStringLiteral("<script src=\"./") + kJquery + QStringLiteral("\"></script>");
        if (erg.galleria)
            k << blanks(8) + QStringLiteral("<script src=\"") + kGalleriaSkript + QStringLiteral("\"></script>");
        k << blanks(8)
                + QStringLiteral("<link media=\"screen, projection\" title=\"Black\" type=\"text/css\" href=\"./")
                + kStil + QStringLiteral("\" rel=\"stylesheet\">")
          << blanks(8) + QStringLiteral("<link rel=\"shortcut icon\" href=\"./") + kSymbol
                + QStringLiteral("\" type=\"image/x-icon\" />")
          << blanks(4) + QStringLiteral("</head>") << blanks(4) + QStringLiteral("<body>")
          << blanks(8) + QStringLiteral("<div id=\"container\">") << QString();
        kopf.setStrings(k);
        fuss.setStrings({ QStringLiteral("\t") + blanks(7) + QStringLiteral("<div id=\"footer\">"),
            QStringLiteral("\t") + blanks(9) + QStringLiteral("<div id=\"footerrechts\">"),
            // The publisher has no site to link to: its name and the maker stay, as text.
            QStringLiteral("\t") + blanks(11) + QStringLiteral("<span>tarnel</span>"),
            QStringLiteral("\t") + blanks(9) + QStringLiteral("</div>"),
            QStringLiteral("\t") + blanks(9) + QStringLiteral("<span>erstellt mit tarnel kelAlbum</span>"),
            QStringLiteral("\t\t") + blanks(5) + QStringLiteral("</div>"), QString() });
    }

    QStringList internesAlbum(const QString &h)
    {
        QStringList seite = kopf.Strings();
        seite << QStringLiteral("\t") + blanks(10) + QStringLiteral("<div id=\"header\" title=\"") + h
                + QStringLiteral("\">")
              << blanks(13) + QStringLiteral("<h1>") + h + QStringLiteral("</h1>")
              << QStringLiteral("\t") + blanks(10) + QStringLiteral("</div>");
        galleriaBlock(seite, h);
        seite << fuss.Strings();
        seite << blanks(8) + QStringLiteral("</div>") << blanks(4) + QStringLiteral("</body>")
              << blanks(1) + QStringLiteral("</html>");
        return seite;
    }

    QStringList vorlagenAlbum(const QStringList &vorlage, const QString &h)
    {
        const QString f = HtmlKodieren(a.fotosVon);
        QStringList seite;
        // The first picture may come before the block that finds out which photo gets one.
        QList<qsizetype> bild1;
        for (const QString &z : vorlage) {
            switch (GalerieMarker(z)) {
            case TgalerieMarker::Galleria:
                galleriaBlock(seite, h);
                break;
            case TgalerieMarker::MalihuBild1:
                bild1 << seite.size();
                seite << QString();
                break;
            case TgalerieMarker::Malihu:
                malihuBlock(seite, h);
                break;
            case TgalerieMarker::Keiner:
                seite << GaleriePlatzhalterErsetzen(z, h, f);
                break;
            }
        }
        for (const qsizetype i : std::as_const(bild1))
            seite[i] = malihuBild1(h);
        return seite;
    }
};

} // namespace

TgalerieAufteilung GalerieAufteilen(int fotos, int proAlbum)
{
    TgalerieAufteilung t;
    const int p = std::max(1, proAlbum);
    const int n = std::max(0, fotos);
    t.proAlbum = p;
    t.alben = n / p;
    if (n % p != 0) {
        t.alben += 1;
        t.proAlbum = n / t.alben + 1;
    }
    return t;
}

QString GalerieBildname(int k)
{
    return QStringLiteral("b_") + Vierstellig(k) + QStringLiteral(".jpg");
}

QString GalerieThumbname(int k)
{
    return QStringLiteral("t_") + Vierstellig(k) + QStringLiteral(".jpg");
}

TgalerieMarker GalerieMarker(const QString &zeile)
{
    QString kern;
    for (const QChar c : zeile) {
        if (c.unicode() > 0x20 && c.unicode() < 0x80)
            kern.append(c.toUpper());
    }
    if (kern == QLatin1String("__KELGALLERY__"))
        return TgalerieMarker::Galleria;
    if (kern == QLatin1String("__KELMALIHU_BILD1__"))
        return TgalerieMarker::MalihuBild1;
    if (kern == QLatin1String("__KELMALIHU__"))
        return TgalerieMarker::Malihu;
    return TgalerieMarker::Keiner;
}

QString GaleriePlatzhalterErsetzen(const QString &zeile, const QString &ueberschrift, const QString &fotosVon)
{
    QString z = AlleErsetzen(zeile, QStringLiteral("__TITEL__"), ueberschrift);
    z = AlleErsetzen(z, QStringLiteral("__Galleria_Titel__"), ueberschrift);
    z = AlleErsetzen(z, QStringLiteral("__Galleria_FotosVon__"), fotosVon);
    z = AlleErsetzen(z, QStringLiteral("__Galleria_FussR__"), QString());
    return AlleErsetzen(z, QStringLiteral("__Galleria_FussL__"), QString());
}

bool GalerieVorlageLesen(const QString &pfad, QStringList &zeilen, QString &fehler)
{
    zeilen.clear();
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Die Templatedatei\r") + pfad + QStringLiteral("\rkann nicht gelesen werden.\r")
            + f.errorString();
        return false;
    }
    QByteArray bytes = f.readAll();
    const bool mitBom
        = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!mitBom) {
        // Templates written on Linux are UTF-8 without a mark; Windows-1252 is only the
        // fallback for bytes that are no UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString probe = utf8(bytes);
        Q_UNUSED(probe)
        if (!utf8.hasError())
            bytes.prepend("\xEF\xBB\xBF");
    }
    const QStringList gelesen = TextZeilenDekodieren(bytes);
    for (const QString &z : gelesen) {
        for (const QChar c : z) {
            const char16_t u = c.unicode();
            if (u < 0x20 && u != '\t' && u != '\f') {
                fehler = QStringLiteral("Die Templatedatei\r") + pfad + QStringLiteral("\rist keine Textdatei.");
                return false;
            }
        }
    }
    zeilen = gelesen;
    return true;
}

bool GalerieHatMarker(const QStringList &zeilen)
{
    return std::any_of(
        zeilen.begin(), zeilen.end(), [](const QString &z) { return GalerieMarker(z) != TgalerieMarker::Keiner; });
}

QString GalerieJqueryStandard()
{
    return QStringLiteral("/usr/share/javascript/jquery/jquery.min.js");
}

QString TgalerieAuftrag::Wurzel() const
{
    return ziel.endsWith(QLatin1Char('/')) ? ziel : ziel + QLatin1Char('/');
}

QString TgalerieAuftrag::Bilderordner() const
{
    return Wurzel() + name + QStringLiteral("/bilder/");
}

QString TgalerieAuftrag::Thumbordner() const
{
    return Wurzel() + name + QStringLiteral("/thumbs/");
}

bool TgalerieAuftrag::MitVorlage() const
{
    return !vorlage.isEmpty() && QFileInfo(vorlage).isFile();
}

QString TgalerieAuftrag::Seitenname(int album, int alben) const
{
    QString stamm = MitVorlage() ? name : Kleinbuchstaben(name);
    if (alben != 1)
        stamm += QLatin1Char('_') + QString::number(album);
    return stamm + QStringLiteral(".html");
}

QString TgalerieAuftrag::Ueberschrift(int album, int alben) const
{
    const QString t = HtmlKodieren(titel);
    if (alben == 1)
        return t;
    return t + QStringLiteral(" (") + QString::number(album) + QLatin1Char('/') + QString::number(alben)
        + QLatin1Char(')');
}

TgalerieErgebnis GalerieErzeugen(const TgalerieAuftrag &auftrag, TkelUiServices &ui, const TgalerieRueckmeldung &rueck)
{
    Lauf lauf(auftrag, ui, rueck);
    TgalerieErgebnis &erg = lauf.erg;
    erg.angehalten = true;
    const TgalerieAufteilung teilung = GalerieAufteilen(int(auftrag.fotos.size()), auftrag.proAlbum);
    lauf.n = teilung.alben;
    lauf.p = teilung.proAlbum;
    const QString wurzel = auftrag.Wurzel();

    // Everything that can refuse the run is asked before the first file is touched.
    const bool mitVorlage = auftrag.MitVorlage();
    QStringList vorlage;
    if (mitVorlage) {
        QString fehler;
        if (!GalerieVorlageLesen(auftrag.vorlage, vorlage, fehler)) {
            Fehlermeldung(ui, fehler);
            return erg;
        }
    }
    if (!VerzeichnisErstellen(wurzel, &ui))
        return erg;
    for (int i = 1; i <= lauf.n; ++i) {
        if (!schreibbar(ui, wurzel + auftrag.Seitenname(i, lauf.n)))
            return erg;
    }
    const bool bilder = !mitVorlage || GalerieHatMarker(vorlage);
    if (bilder) {
        for (const QString &ordner : { auftrag.Bilderordner(), auftrag.Thumbordner() }) {
            if (!VerzeichnisErstellen(ordner, &ui))
                return erg;
        }
        if (!schreibbar(ui, auftrag.Bilderordner() + GalerieBildname(1))
            || !schreibbar(ui, auftrag.Thumbordner() + GalerieThumbname(1)))
            return erg;
    } else {
        lauf.zeile(QStringLiteral("Hinweis:"),
            QStringLiteral("Das Template enthält keine Markerzeile, es werden keine Bilder erstellt."));
    }
    erg.angehalten = false;

    // The scripts the pages refer to, beside the pages, so they work from disk.
    if (QFileInfo(auftrag.jqueryQuelle).isFile())
        KopierenWennNeuer(auftrag.jqueryQuelle, wurzel + kJquery);
    lauf.jquery = QFileInfo(wurzel + kJquery).isFile();
    const QString galleriaDaten = DatenOrdner(QStringLiteral("galleria"));
    if (QFileInfo(galleriaDaten + QStringLiteral("galleria.js")).isFile())
        ordnerKopieren(galleriaDaten, wurzel + QStringLiteral("galleria/"));
    erg.galleria = lauf.jquery && QFileInfo(wurzel + kGalleriaSkript).isFile();
    if (!mitVorlage) {
        for (const QString &name : { kStil, kSymbol }) {
            if (QFileInfo(DatenOrdner(name)).isFile())
                KopierenWennNeuer(DatenOrdner(name), wurzel + name);
        }
        lauf.internesTemplateVorbereiten();
    }
    const bool galleriaBenutzt = !mitVorlage || std::any_of(vorlage.begin(), vorlage.end(), [](const QString &z) {
        return GalerieMarker(z) == TgalerieMarker::Galleria;
    });
    if (galleriaBenutzt && !erg.galleria)
        lauf.zeile(QStringLiteral("Hinweis:"),
            QStringLiteral("Ohne Galleria-Skript (galleria/galleria.js) zeigen die Seiten die Thumbnails als Links "
                           "zu den Bildern."));

    // Until a photo of the run gets its picture (all of an album's photos unreadable), the
    // Malihu first picture is the first picture there is.
    for (int k = 1; k <= int(auftrag.fotos.size()); ++k) {
        if (QFileInfo::exists(auftrag.Bilderordner() + GalerieBildname(k))) {
            lauf.erstesVorab = k;
            break;
        }
    }

    // The record of what each number shows; a number whose photo is another now, or changed,
    // or that the record does not know, is made again. It forgets such numbers before their
    // pictures are replaced, so a run killed meanwhile leaves them to be made again.
    const QString listenDatei = wurzel + auftrag.name + QLatin1Char('/') + kBilderListe;
    const auto listeSchreiben = [&] {
        QString grund;
        if (!DateiAtomarErsetzen(
                listenDatei, BilderlisteKodieren(lauf.liste), &grund, TkelAtomarDatei::Sicherung::NurAtomar))
            throw TkelFehler(
                QStringLiteral("Die Datei\r") + listenDatei + QStringLiteral("\rkann nicht geschrieben werden.\r") + grund);
    };
    if (bilder) {
        QFile f(listenDatei);
        if (f.open(QIODevice::ReadOnly))
            lauf.liste = BilderlisteLesen(f.readAll());
        const int n = int(auftrag.fotos.size());
        lauf.staende.resize(size_t(n));
        lauf.neuMachen.assign(size_t(n), 0);
        for (int k = 1; k <= n; ++k) {
            TbildStand &jetzt = lauf.staende[size_t(k - 1)];
            if (!fotostand(auftrag.fotos[k - 1], jetzt))
                jetzt.groesse = -1;
            const auto it = lauf.liste.constFind(k);
            if (it == lauf.liste.constEnd() || !(it.value() == jetzt)) {
                lauf.neuMachen[size_t(k - 1)] = 1;
                lauf.liste.remove(k);
            }
        }
        for (auto it = lauf.liste.begin(); it != lauf.liste.end();)
            it = it.key() > n ? lauf.liste.erase(it) : std::next(it);
        listeSchreiben();
    }

    for (int i = 1; i <= lauf.n; ++i) {
        const QString h = auftrag.Ueberschrift(i, lauf.n);
        lauf.zeile(QStringLiteral("Album:"), h);
        const QString seite = wurzel + auftrag.Seitenname(i, lauf.n);
        const QStringList zeilen = mitVorlage ? lauf.vorlagenAlbum(vorlage, h) : lauf.internesAlbum(h);
        if (!lauf.schreibfehler.isEmpty()) {
            // The page stays as it was: a new one would lack the photos the disk did not take.
            erg.angehalten = true;
            if (bilder)
                listeSchreiben();
            throw TkelFehler(lauf.schreibfehler);
        }
        if (mitVorlage) {
            seiteSchreiben(seite, vorlagenseiteBytes(zeilen));
        } else {
            seiteSchreiben(seite, seitenBytes(zeilen));
            if (rueck.albumFertig)
                rueck.albumFertig();
        }
        erg.seiten.append(seite);
        lauf.zeile(QStringLiteral("Seite:"), seite);
        if (lauf.abgebrochen) {
            lauf.zeile(QStringLiteral("Abgebrochen:"),
                QString::number(erg.erledigt) + QStringLiteral(" von ") + QString::number(auftrag.fotos.size())
                    + QStringLiteral(" Bildern"));
            erg.angehalten = true;
            break;
        }
    }
    if (bilder) {
        listeSchreiben();
        lauf.zeile(QStringLiteral("Neue Bilder:"), QString::number(erg.bilder));
        lauf.zeile(QStringLiteral("Neue Thumbnails:"), QString::number(erg.thumbs));
    }
    if (rueck.linie)
        rueck.linie();
    return erg;
}
