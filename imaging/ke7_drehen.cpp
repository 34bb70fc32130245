#include "imaging/ke7_drehen.h"

#include "framework/ke7_error.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_exif.h"
#include "imaging/ke7_jpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same judgement as the framework's: no write bit for anyone means read-only, also for root.
bool schreibgeschuetzt(const QFileInfo &fi)
{
    return !(fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

QString systemGrund()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

const char *const kAusfuehrungsfehler = "Bei der Ausführung von \r%s\r%s\r%s\rist folgender Fehler aufgetreten :\r%s";

void ordnerSynchronisieren(const QString &ordner)
{
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Checks the tool's output: a JPEG that decodes to its end marker, of the turned size (the
// sides swapped when the transform transposes).
QString ausgabeFehler(const QString &ausgabe, const QByteArray &bytes, int breite, int hoehe, bool vertauscht)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const int n = int(bytes.size());
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[n - 2] != 0xFF || b[n - 1] != 0xD9)
        return QStringLiteral("Das Ergebnis ist keine vollständige JPEG-Datei.");
    try {
        TkelJpegLeser leser(ausgabe);
        // The turned size, less the partial MCU trimmed at one edge (an MCU is at most 32 pixels).
        const auto passt = [](int ist, int soll) { return ist <= soll && ist > soll - 32; };
        if (vertauscht ? !passt(leser.breite(), hoehe) || !passt(leser.hoehe(), breite)
                       : !passt(leser.breite(), breite) || !passt(leser.hoehe(), hoehe))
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
    // The photo keeps its modification time, as in other photo programs: a turn is no new
    // photo. Views notice the change by the new inode and status-change time.
    const struct timespec zeiten[2] = { foto.st_atim, foto.st_mtim };
    ok = ok && ::futimens(fd, zeiten) == 0;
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

QStringList DrehenTransformation(int orientierung, int grad)
{
    // The eight ways a picture can lie, as 2 x 2 matrices on (x, y) with y pointing down, each
    // with the jpegtran option that performs it. Orientation n is entry n - 1: the way from
    // the stored pixels to the upright picture.
    struct Lage
    {
        int a, b, c, d; // (x, y) -> (a x + b y, c x + d y)
        const char *option;
        const char *wert;
    };
    static const Lage lagen[8] = {
        { 1, 0, 0, 1, nullptr, nullptr },
        { -1, 0, 0, 1, "-flip", "horizontal" },
        { -1, 0, 0, -1, "-rotate", "180" },
        { 1, 0, 0, -1, "-flip", "vertical" },
        { 0, 1, 1, 0, "-transpose", nullptr },
        { 0, -1, 1, 0, "-rotate", "90" },
        { 0, -1, -1, 0, "-transverse", nullptr },
        { 0, 1, -1, 0, "-rotate", "270" },
    };
    const Lage &o = lagen[orientierung >= 1 && orientierung <= 8 ? orientierung - 1 : 0];
    const Lage &r = lagen[grad == 270 ? 7 : 5];
    // First stand upright, then turn: r * o.
    const int a = r.a * o.a + r.b * o.c, b = r.a * o.b + r.b * o.d;
    const int c = r.c * o.a + r.d * o.c, d = r.c * o.b + r.d * o.d;
    for (const Lage &l : lagen) {
        if (l.a == a && l.b == b && l.c == c && l.d == d) {
            QStringList aus;
            if (l.option)
                aus << QString::fromLatin1(l.option);
            if (l.wert)
                aus << QString::fromLatin1(l.wert);
            return aus;
        }
    }
    return {}; // not reached: the eight form a group
}

QStringList DrehenParameter(int grad, const QString &foto, const QString &ausgabe, int orientierung)
{
    // Without -trim the blocks of a partial last MCU row or column cannot be turned and stay
    // where they were: a phone photo of 4000x3000 in 4:2:0 came back shifted by 8 pixels with a
    // strip of garbage at one edge. Trimmed, it loses those few edge pixels once and stays clean.
    return QStringList { QStringLiteral("-copy"), QStringLiteral("all"), QStringLiteral("-trim") }
    + DrehenTransformation(orientierung, grad) + QStringList { QStringLiteral("-outfile"), ausgabe, foto };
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

    const int orientierung = ExifOrientierungLesen(ziel);
    const QStringList transformation = DrehenTransformation(orientierung, grad);
    const bool vertauscht = transformation.contains(QLatin1String("-transpose"))
        || transformation.contains(QLatin1String("-transverse")) || transformation.contains(QLatin1String("90"))
        || transformation.contains(QLatin1String("270"));
    const QStringList parameter = DrehenParameter(grad, ziel, ausgabeName, orientierung);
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
    const QString fehler = ausgabeFehler(ausgabeName, bytes, breite, hoehe, vertauscht);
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
