#include "mainwindow/alb_fotobefehle.h"

#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_grafik.h"
#include "imaging/ke7_jpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const quint16 kOrientierung = 0x0112;
const quint16 kExifVerzeichnis = 0x8769;

QString ordnerMitStrich(const QString &ordner)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

// The same judgement as the framework's: no write bit for anyone means read-only, also for root.
bool schreibgeschuetzt(const QFileInfo &fi)
{
    return !(fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

QString systemGrund()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// ---- EXIF -------------------------------------------------------------------------------

// The TIFF block of the first APP1 "Exif" segment, as offsets into the file.
struct TiffBlock
{
    int anfang = -1; // offset of the byte-order mark
    int ende = -1; // end of the segment
    bool gross = false; // big-endian ("MM")
};

TiffBlock tiffBlock(const QByteArray &j)
{
    TiffBlock t;
    const auto *b = reinterpret_cast<const uchar *>(j.constData());
    const int n = int(j.size());
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return t;
    int i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF)
            return t;
        const uchar marke = b[i + 1];
        if (marke == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // Markers without length; EXIF never comes after the start of the scan.
        if (marke == 0xD8 || (marke >= 0xD0 && marke <= 0xD7) || marke == 0x01) {
            i += 2;
            continue;
        }
        if (marke == 0xDA || marke == 0xD9)
            return t;
        const int laenge = (b[i + 2] << 8) | b[i + 3];
        if (laenge < 2 || i + 2 + laenge > n)
            return t;
        if (marke == 0xE1 && laenge >= 2 + 6 + 8 && std::memcmp(b + i + 4, "Exif\0\0", 6) == 0) {
            t.anfang = i + 10;
            t.ende = i + 2 + laenge;
            t.gross = b[t.anfang] == 'M';
            if ((b[t.anfang] != 'M' && b[t.anfang] != 'I') || b[t.anfang + 1] != b[t.anfang])
                t.anfang = -1;
            return t;
        }
        i += 2 + laenge;
    }
    return t;
}

quint32 lesen(const uchar *p, int bytes, bool gross)
{
    quint32 w = 0;
    for (int k = 0; k < bytes; ++k)
        w |= quint32(p[gross ? k : bytes - 1 - k]) << (8 * (bytes - 1 - k));
    return w;
}

// Offset (in the file) of the 12-byte entry of `tag` in the directory at TIFF offset
// `verzeichnis`; -1 when missing or out of bounds.
int eintragSuchen(const QByteArray &j, const TiffBlock &t, quint32 verzeichnis, quint16 tag)
{
    const auto *b = reinterpret_cast<const uchar *>(j.constData());
    const qint64 stelle = qint64(t.anfang) + verzeichnis;
    if (stelle + 2 > t.ende)
        return -1;
    const int anzahl = int(lesen(b + stelle, 2, t.gross));
    for (int k = 0; k < anzahl; ++k) {
        const qint64 e = stelle + 2 + 12 * qint64(k);
        if (e + 12 > t.ende)
            return -1;
        if (lesen(b + e, 2, t.gross) == tag)
            return int(e);
    }
    return -1;
}

quint32 ersteVerzeichnis(const QByteArray &j, const TiffBlock &t)
{
    if (t.anfang < 0 || t.anfang + 8 > t.ende)
        return 0;
    return lesen(reinterpret_cast<const uchar *>(j.constData()) + t.anfang + 4, 4, t.gross);
}

QByteArray textWert(const QByteArray &j, const TiffBlock &t, int e)
{
    const auto *b = reinterpret_cast<const uchar *>(j.constData());
    if (lesen(b + e + 2, 2, t.gross) != 2) // ASCII
        return QByteArray();
    const quint32 anzahl = lesen(b + e + 4, 4, t.gross);
    qint64 stelle = e + 8;
    if (anzahl > 4)
        stelle = qint64(t.anfang) + lesen(b + e + 8, 4, t.gross);
    if (anzahl == 0 || stelle + anzahl > t.ende)
        return QByteArray();
    QByteArray text(j.constData() + stelle, int(anzahl));
    const int null = text.indexOf('\0');
    return null >= 0 ? text.left(null) : text;
}

// ---- Rotation ---------------------------------------------------------------------------

const char *const kAusfuehrungsfehler = "Bei der Ausführung von \r%s\r%s\r%s\rist folgender Fehler aufgetreten :\r%s";

void ordnerSynchronisieren(const QString &ordner)
{
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Checks the tool's output: a JPEG that decodes to its end marker, of the turned size.
QString ausgabeFehler(const QString &ausgabe, const QByteArray &bytes, int breite, int hoehe)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const int n = int(bytes.size());
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[n - 2] != 0xFF || b[n - 1] != 0xD9)
        return QStringLiteral("Das Ergebnis ist keine vollständige JPEG-Datei.");
    try {
        TkelJpegLeser leser(ausgabe);
        // The turned size, less the partial MCU trimmed at one edge (an MCU is at most 32 pixels).
        const auto passt = [](int ist, int soll) { return ist <= soll && ist > soll - 32; };
        if (!passt(leser.breite(), hoehe) || !passt(leser.hoehe(), breite))
            return QStringLiteral("Das Ergebnis hat nicht die gedrehte Größe.");
        leser.starten();
        leser.beenden();
    } catch (const TkelFehler &f) {
        return f.text();
    }
    return QString();
}

// Gives the finished output the photo's owner and mode, puts the orientation to 1, writes
// it to disk; false (errno set) on failure.
bool ausgabeVorbereiten(const QString &ausgabe, const struct stat &foto, int orientierungsStelle, bool gross)
{
    const int fd = ::open(QFile::encodeName(ausgabe).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    if (orientierungsStelle >= 0) {
        const unsigned char eins[2] = { gross ? uchar(0) : uchar(1), gross ? uchar(1) : uchar(0) };
        ok = ::pwrite(fd, eins, 2, orientierungsStelle) == 2;
    }
    // Another owner can be given only by root; a user's own photo keeps its owner anyway.
    // The owner goes first: changing it clears set-id bits of the mode.
    if (ok && ::fchown(fd, foto.st_uid, foto.st_gid) != 0) {
        // not our photo and not root: the mode below is what can be kept
    }
    ok = ok && ::fchmod(fd, foto.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    const int fehler = errno;
    ::close(fd);
    errno = fehler;
    return ok;
}

} // namespace

// ---- EXIF -------------------------------------------------------------------------------

int ExifOrientierungsStelle(const QByteArray &jpeg, bool *grossEndian)
{
    const TiffBlock t = tiffBlock(jpeg);
    if (t.anfang < 0)
        return -1;
    const int e = eintragSuchen(jpeg, t, ersteVerzeichnis(jpeg, t), kOrientierung);
    if (e < 0)
        return -1;
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    // SHORT, one value, held in the entry itself.
    if (lesen(b + e + 2, 2, t.gross) != 3 || lesen(b + e + 4, 4, t.gross) != 1)
        return -1;
    if (grossEndian)
        *grossEndian = t.gross;
    return e + 8;
}

int ExifOrientierung(const QByteArray &jpeg)
{
    bool gross = false;
    const int stelle = ExifOrientierungsStelle(jpeg, &gross);
    if (stelle < 0)
        return -1;
    return int(lesen(reinterpret_cast<const uchar *>(jpeg.constData()) + stelle, 2, gross));
}

bool ExifOrientierungSetzen(QByteArray &jpeg, int wert)
{
    bool gross = false;
    const int stelle = ExifOrientierungsStelle(jpeg, &gross);
    if (stelle < 0)
        return false;
    jpeg[stelle] = char(gross ? (wert >> 8) & 0xFF : wert & 0xFF);
    jpeg[stelle + 1] = char(gross ? wert & 0xFF : (wert >> 8) & 0xFF);
    return true;
}

QByteArray ExifText(const QByteArray &jpeg, quint16 tag)
{
    const TiffBlock t = tiffBlock(jpeg);
    if (t.anfang < 0)
        return QByteArray();
    const quint32 ifd0 = ersteVerzeichnis(jpeg, t);
    int e = eintragSuchen(jpeg, t, ifd0, tag);
    if (e < 0) {
        const int exif = eintragSuchen(jpeg, t, ifd0, kExifVerzeichnis);
        if (exif < 0)
            return QByteArray();
        const quint32 unter = lesen(reinterpret_cast<const uchar *>(jpeg.constData()) + exif + 8, 4, t.gross);
        e = eintragSuchen(jpeg, t, unter, tag);
    }
    return e < 0 ? QByteArray() : textWert(jpeg, t, e);
}

// ---- Rotation ---------------------------------------------------------------------------

QStringList DrehenParameter(int grad, const QString &foto, const QString &ausgabe)
{
    // Without -trim the blocks of a partial last MCU row or column cannot be turned and stay
    // where they were: a phone photo of 4000x3000 in 4:2:0 came back shifted by 8 pixels with a
    // strip of garbage at one edge. Trimmed, it loses those few edge pixels once and stays clean.
    return { QStringLiteral("-copy"), QStringLiteral("all"), QStringLiteral("-trim"), QStringLiteral("-rotate"),
        QString::number(grad), QStringLiteral("-outfile"), ausgabe, foto };
}

bool BildDrehen(TkelUiServices &ui, const QString &jpegtran, const QString &foto, int grad)
{
    if (!DateiVorhanden(foto, &ui))
        return false;
    const QString nichtGedreht = QStringLiteral("\rDas Bild wurde nicht gedreht.");
    // A linked photo is turned where it lies; the link stays a link.
    const QFileInfo fi(QFileInfo(foto).canonicalFilePath());
    const QString ziel = fi.absoluteFilePath();
    if (schreibgeschuetzt(fi)) {
        Fehlermeldung(
            ui, QLatin1String("Die Datei\r") + foto + QStringLiteral("\rist schreibgeschützt.") + nichtGedreht);
        return false;
    }
    if (schreibgeschuetzt(QFileInfo(fi.absolutePath()))) {
        Fehlermeldung(ui,
            QLatin1String("Das Verzeichnis\r") + fi.absolutePath()
                + QStringLiteral("\rist schreibgeschützt; das gedrehte Bild kann dort nicht angelegt werden.")
                + nichtGedreht);
        return false;
    }
    struct stat modus
    {
    };
    if (::stat(QFile::encodeName(ziel).constData(), &modus) != 0) {
        Fehlermeldung(ui, QLatin1String("Die Datei\r") + foto + QLatin1Char('\r') + systemGrund() + nichtGedreht);
        return false;
    }
    int breite = 0;
    int hoehe = 0;
    try {
        TkelJpegLeser leser(ziel);
        breite = leser.breite();
        hoehe = leser.hoehe();
    } catch (const TkelFehler &f) {
        Fehlermeldung(ui, f.text() + nichtGedreht);
        return false;
    }

    // Hidden, beside the photo, so that the rename stays on one file system.
    QTemporaryFile ausgabe(
        fi.absolutePath() + QLatin1String("/.~") + fi.fileName().left(100) + QLatin1String(".XXXXXX"));
    if (!ausgabe.open()) {
        Fehlermeldung(ui,
            QLatin1String("Im Verzeichnis\r") + fi.absolutePath()
                + QStringLiteral("\rkann keine Datei angelegt werden.\r") + ausgabe.errorString() + nichtGedreht);
        return false;
    }
    ausgabe.close();
    const QString ausgabeName = ausgabe.fileName();

    const QStringList parameter = DrehenParameter(grad, ziel, ausgabeName);
    int code = 3;
    Ausfuehren(jpegtran, parameter, ProgrammOrdner(), nullptr, &code);
    if (code == 2) {
        // jpegtran's code for warnings: the photo's data is damaged or cut short, and the
        // turned copy would carry the damage (or grey blocks) into the photo.
        Fehlermeldung(ui,
            QLatin1String("Das Bild\r") + foto
                + QStringLiteral("\rist beschädigt oder unvollständig (jpegtran meldet Warnungen, Code 2).")
                + nichtGedreht);
        return false;
    }
    if (code != 0) {
        // Codes above 32 count as success for other programs; a photo is replaced only on 0.
        MeldungFmt(ui, QString::fromUtf8(kAusfuehrungsfehler),
            { jpegtran, parameter.join(QLatin1Char(' ')), ProgrammOrdner(), Ausfuehrungsfehlertext(code) });
        return false;
    }

    QFile lesenDatei(ausgabeName);
    QByteArray bytes;
    if (lesenDatei.open(QIODevice::ReadOnly))
        bytes = lesenDatei.readAll();
    lesenDatei.close();
    const QString fehler = ausgabeFehler(ausgabeName, bytes, breite, hoehe);
    if (!fehler.isEmpty()) {
        Fehlermeldung(ui,
            QStringLiteral("jpegtran hat für das Bild\r") + foto
                + QStringLiteral("\rkein vollständiges Ergebnis geliefert.\r") + fehler + nichtGedreht);
        return false;
    }
    bool gross = false;
    int stelle = ExifOrientierungsStelle(bytes, &gross);
    if (stelle >= 0 && ExifOrientierung(bytes) == 1)
        stelle = -1;
    if (!ausgabeVorbereiten(ausgabeName, modus, stelle, gross)
        || std::rename(QFile::encodeName(ausgabeName).constData(), QFile::encodeName(ziel).constData()) != 0) {
        Fehlermeldung(ui,
            QLatin1String("Die Datei\r") + foto + QStringLiteral("\rkann nicht ersetzt werden.\r") + systemGrund()
                + nichtGedreht);
        return false;
    }
    ausgabe.setAutoRemove(false);
    ordnerSynchronisieren(fi.absolutePath());
    return true;
}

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
    return QString();
}

bool BildSpeichern(TkelUiServices &ui, Speicherart art, const QString &quelle, QString &speicherordner)
{
    if (quelle.isEmpty())
        return false;
    const QFileInfo qi(quelle);
    QString pfad = speicherordner + qi.fileName();
    const QString muster = qi.suffix().isEmpty() ? QStringLiteral("*") : QLatin1String("*.") + qi.suffix();
    if (!DateiSpeichernDialog(ui, SpeichernTitel(art), muster, pfad))
        return false;
    if (!UeberschreibenFrage(ui, pfad))
        return false;
    const QFileInfo zi(pfad);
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
    if (zi.exists() && schreibgeschuetzt(zi))
        throw TkelFehler(QLatin1String("Die Datei\r") + pfad
            + QStringLiteral("\rist schreibgeschützt und kann nicht ersetzt werden."));
    if (art == Speicherart::Verkleinert1280)
        JpegVerkleinern(quelle, pfad, 1280, 1024);
    else
        JpegVerkleinern(quelle, pfad, 1920, 1280);
    return true;
}

// ---- Day copy ---------------------------------------------------------------------------

namespace {

struct Auftrag
{
    QString foto;
    QString ziel;
    QString temp;
    std::future<void> fertig;
};

QString kopierFehler(const QString &foto, const QString &ziel, const QString &grund)
{
    return QLatin1String("Das Bild\r") + foto + QStringLiteral("\rkonnte nicht verkleinert nach\r") + ziel
        + QStringLiteral("\rkopiert werden.\r") + grund;
}

} // namespace

int TagKopieren(
    TkelUiServices &ui, TkelFortschritt &meter, const QStringList &fotos, const QString &zielOrdner, int parallel)
{
    const QString ordner = ordnerMitStrich(zielOrdner);
    parallel = qMax(1, parallel);
    std::deque<Auftrag> laufend;
    int naechstes = 0;
    int fertig = 0;

    const auto starten = [&] {
        const QString foto = fotos.at(naechstes++);
        const QString name = QFileInfo(foto).fileName();
        Auftrag a;
        a.foto = foto;
        a.ziel = ordner + name;
        // A copy is written under a hidden name and takes its own name only once it is its
        // turn, so a cancel never leaves the copy that was still in work.
        a.temp = ordner + QLatin1String(".~") + name.left(100) + QLatin1String(".kelneu");
        a.fertig = std::async(
            std::launch::async, [quelle = a.foto, temp = a.temp] { JpegVerkleinern(quelle, temp, 1920, 1280); });
        laufend.push_back(std::move(a));
    };
    const auto aufraeumen = [&] {
        for (Auftrag &a : laufend) {
            try {
                a.fertig.get();
            } catch (...) {
                // the run ends anyway; the copy in work is dropped
            }
            QFile::remove(a.temp);
        }
        laufend.clear();
    };

    meter.StartWarten(int(fotos.size()), true);
    try {
        while (!meter.Abgebrochen() && (naechstes < fotos.size() || !laufend.empty())) {
            while (int(laufend.size()) < parallel && naechstes < fotos.size())
                starten();
            Auftrag &a = laufend.front();
            while (a.fertig.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
                ui.ereignisseVerarbeiten();
            try {
                a.fertig.get();
            } catch (const TkelFehler &f) {
                QFile::remove(a.temp);
                throw TkelFehler(kopierFehler(a.foto, a.ziel, f.text()));
            }
            const QFileInfo zi(a.ziel);
            if (zi.exists() && (zi.isDir() || schreibgeschuetzt(zi))) {
                QFile::remove(a.temp);
                throw TkelFehler(kopierFehler(a.foto, a.ziel,
                    zi.isDir() ? QStringLiteral("Unter diesem Namen besteht ein Verzeichnis.")
                               : QStringLiteral("Die Datei ist schreibgeschützt.")));
            }
            if (std::rename(QFile::encodeName(a.temp).constData(), QFile::encodeName(a.ziel).constData()) != 0) {
                const QString grund = systemGrund();
                QFile::remove(a.temp);
                throw TkelFehler(kopierFehler(a.foto, a.ziel, grund));
            }
            laufend.pop_front();
            ++fertig;
            meter.Schritt();
        }
    } catch (...) {
        aufraeumen();
        meter.Beenden(false);
        throw;
    }
    aufraeumen();
    meter.Beenden(false);
    return fertig;
}

bool AlleBilderInDropbox(
    TkelUiServices &ui, TkelFortschritt &meter, const QString &bild, const QStringList &fotos, QString &dropboxOrdner)
{
    if (bild.isEmpty())
        return false;
    QString ordner = dropboxOrdner;
    if (!VerzeichnisWaehlen(ui, ordner))
        return false;
    dropboxOrdner = ordnerMitStrich(ordner);
    const QString tag = dropboxOrdner + QFileInfo(bild).absoluteDir().dirName() + QLatin1Char('/');
    // Without the folder no copy can be made; say so once instead of failing on the first photo.
    if (!VerzeichnisErstellen(tag, &ui))
        return false;
    TagKopieren(ui, meter, fotos, tag);
    return true;
}

// ---- Mail -------------------------------------------------------------------------------

QString MailName(const QString &tagesTitel, int index)
{
    return Dateiname(tagesTitel) + QLatin1Char('_') + Zweistellig(index + 1);
}

QString BildAnEmail(TkelUiServices &ui, const QString &foto, int index, const QString &tagesTitel,
    const QString &arbeitsordner, const QString &mailProgramm)
{
    if (!DateiVorhanden(foto, &ui))
        return QString();
    const QString ziel = ordnerMitStrich(arbeitsordner) + MailName(tagesTitel, index) + QLatin1String(".jpg");
    JpegVerkleinern(foto, ziel, 1024, 768);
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
    return ziel;
}
