#include "transfer/alb_herunterladen.h"

#include "framework/ke7_atomar.h"
#include "framework/ke7_date.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "imaging/ke7_exif.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kStueck = size_t(1) << 20;

// XXH64 over a stream: fast enough that checking a copy costs little next to the disk.
class Pruefsumme
{
public:
    void dazu(const unsigned char *p, size_t n)
    {
        m_gesamt += n;
        if (m_pufferLaenge + n < 32) {
            std::memcpy(m_puffer + m_pufferLaenge, p, n);
            m_pufferLaenge += n;
            return;
        }
        if (m_pufferLaenge > 0) {
            const size_t fehlt = 32 - m_pufferLaenge;
            std::memcpy(m_puffer + m_pufferLaenge, p, fehlt);
            streifen(m_puffer);
            p += fehlt;
            n -= fehlt;
            m_pufferLaenge = 0;
        }
        while (n >= 32) {
            streifen(p);
            p += 32;
            n -= 32;
        }
        std::memcpy(m_puffer, p, n);
        m_pufferLaenge = n;
    }

    uint64_t wert() const
    {
        uint64_t h;
        if (m_gesamt >= 32) {
            h = rotl(m_v[0], 1) + rotl(m_v[1], 7) + rotl(m_v[2], 12) + rotl(m_v[3], 18);
            for (uint64_t v : m_v)
                h = (h ^ runde(0, v)) * P1 + P4;
        } else {
            h = P5;
        }
        h += m_gesamt;
        const unsigned char *p = m_puffer;
        size_t n = m_pufferLaenge;
        while (n >= 8) {
            h ^= runde(0, lesen64(p));
            h = rotl(h, 27) * P1 + P4;
            p += 8;
            n -= 8;
        }
        if (n >= 4) {
            uint32_t k;
            std::memcpy(&k, p, 4);
            h ^= uint64_t(k) * P1;
            h = rotl(h, 23) * P2 + P3;
            p += 4;
            n -= 4;
        }
        while (n-- > 0) {
            h ^= (*p++) * P5;
            h = rotl(h, 11) * P1;
        }
        h ^= h >> 33;
        h *= P2;
        h ^= h >> 29;
        h *= P3;
        h ^= h >> 32;
        return h;
    }

    uint64_t laenge() const { return m_gesamt; }

private:
    static constexpr uint64_t P1 = 11400714785074694791ULL;
    static constexpr uint64_t P2 = 14029467366897019727ULL;
    static constexpr uint64_t P3 = 1609587929392839161ULL;
    static constexpr uint64_t P4 = 9650029242287828579ULL;
    static constexpr uint64_t P5 = 2870177450012600261ULL;

    static uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    static uint64_t lesen64(const unsigned char *p)
    {
        uint64_t k;
        std::memcpy(&k, p, 8);
        return k;
    }
    static uint64_t runde(uint64_t acc, uint64_t eingabe)
    {
        acc += eingabe * P2;
        acc = rotl(acc, 31);
        return acc * P1;
    }
    void streifen(const unsigned char *p)
    {
        for (int i = 0; i < 4; ++i)
            m_v[i] = runde(m_v[i], lesen64(p + 8 * i));
    }

    uint64_t m_v[4] = { P1 + P2, P2, 0, uint64_t(0) - P1 };
    uint64_t m_gesamt = 0;
    unsigned char m_puffer[32] = {};
    size_t m_pufferLaenge = 0;
};

QByteArray pfadBytes(const QString &pfad)
{
    return QFile::encodeName(pfad);
}

[[noreturn]] void werfenMitGrund(const QString &pfad, const char *was, const QString &grund)
{
    QString text = QLatin1String("Die Datei\r") + pfad + QLatin1String("\rkann nicht ") + QLatin1String(was)
        + QLatin1String(" werden.");
    if (!grund.isEmpty())
        text += QLatin1String("\r") + grund;
    throw TkelFehler(text);
}

// The reason in German, as every other writer of the program gives it.
[[noreturn]] void werfen(const QString &pfad, const char *was, int fehler)
{
    werfenMitGrund(pfad, was, fehler != 0 ? SystemFehlertext(fehler) : QString());
}

// A camera file that cannot be read: most often the card was pulled or the camera switched
// off, which the system tells in words that mean nothing to the user.
[[noreturn]] void werfenGelesen(const QString &quelle, int fehler)
{
    switch (fehler) {
    case ENOENT:
    case ENOTDIR:
        werfenMitGrund(quelle, "gelesen", QStringLiteral("Die Datei ist nicht mehr vorhanden."));
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ENOTCONN:
    case ESHUTDOWN:
    case ESTALE:
    case ECONNABORTED:
    case ECONNRESET:
    case EHOSTDOWN:
        werfenMitGrund(quelle, "gelesen", QStringLiteral("Das Gerät ist nicht mehr erreichbar."));
    default:
        werfen(quelle, "gelesen", fehler);
    }
}

// A JPEG starts with the start-of-image marker and the first segment's marker.
bool jpegAnfang(const unsigned char *p, size_t n)
{
    return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

class Deskriptor
{
public:
    explicit Deskriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~Deskriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Deskriptor(const Deskriptor &) = delete;
    Deskriptor &operator=(const Deskriptor &) = delete;
    int fd() const { return m_fd; }
    // Closes and reports the result of close (a late write error shows there).
    int schliessen()
    {
        const int r = ::close(m_fd);
        m_fd = -1;
        return r;
    }

private:
    int m_fd;
};

void ordnerSynchronisieren(const QString &ordner)
{
    Deskriptor d(::open(pfadBytes(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd() >= 0)
        ::fsync(d.fd());
}

// Reads a whole file through the checksum; false when it cannot be read to its end.
bool summeLesen(const QString &pfad, Pruefsumme &summe, char *puffer)
{
    Deskriptor d(::open(pfadBytes(pfad).constData(), O_RDONLY | O_CLOEXEC));
    if (d.fd() < 0)
        return false;
    ::posix_fadvise(d.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    for (;;) {
        const ssize_t n = ::read(d.fd(), puffer, kStueck);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        summe.dazu(reinterpret_cast<const unsigned char *>(puffer), size_t(n));
    }
}

bool belegt(const QString &pfad)
{
    struct stat st;
    return ::lstat(pfadBytes(pfad).constData(), &st) == 0;
}

bool istDatei(const QString &pfad)
{
    struct stat st;
    return ::stat(pfadBytes(pfad).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The n-th candidate for a name: IMG_0001.JPG, IMG_0001_2.JPG, IMG_0001_3.JPG, …
QString kandidat(const QString &name, int n)
{
    if (n <= 1)
        return name;
    const int punkt = name.lastIndexOf(QLatin1Char('.'));
    const QString basis = punkt > 0 ? name.left(punkt) : name;
    const QString ext = punkt > 0 ? name.mid(punkt) : QString();
    return basis + QLatin1Char('_') + QString::number(n) + ext;
}

enum class Ausgang { Kopiert, Vorhanden, NichtUeberprueft, OrdnerUnbrauchbar };

// What makes a photo the same shot: its EXIF capture time (with sub-seconds) and camera model.
// Turning a photo in the archive rewrites its bytes but keeps these.
struct Aufnahme
{
    QByteArray zeit; // DateTimeOriginal; empty when the file has none
    QByteArray unterSekunden; // SubSecTimeOriginal
    QByteArray modell;

    bool bekannt() const { return !zeit.isEmpty(); }
    bool operator==(const Aufnahme &o) const
    {
        return zeit == o.zeit && unterSekunden == o.unterSekunden && modell == o.modell;
    }
};

// EXIF sits in the first segments; the largest possible APP1 segment plus what may come
// before it fits in this, so a photo is never read whole for it.
constexpr qint64 kExifKopf = 128 * 1024;

Aufnahme aufnahmeLesen(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray kopf = f.read(kExifKopf);
    return { ExifText(kopf, 0x9003), ExifText(kopf, 0x9291), ExifText(kopf, 0x0110) };
}

// The file in the archive holds the camera file's photo: the same shot when the camera file
// tells its capture time, else the same bytes. The camera file's EXIF is read only when a name
// is taken, and then once.
class GleichesFoto
{
public:
    explicit GleichesFoto(const QString &quelle)
        : m_quelle(quelle)
    { }

    bool operator()(const QString &archiv)
    {
        if (!istDatei(archiv))
            return false;
        if (!m_gelesen) {
            m_kamera = aufnahmeLesen(m_quelle);
            m_gelesen = true;
        }
        if (m_kamera.bekannt())
            return aufnahmeLesen(archiv) == m_kamera;
        return GleicherInhalt(m_quelle, archiv);
    }

private:
    QString m_quelle;
    Aufnahme m_kamera;
    bool m_gelesen = false;
};

class Kopierer
{
public:
    Kopierer(const TkelHerunterladenAuftrag &auftrag)
        : m_auftrag(auftrag)
        , m_puffer(new char[kStueck])
    { }

    // Copies quelle into the folder under its name or the next free one; ziel receives the path.
    Ausgang kopieren(const QString &quelle, const QString &ordner, const QString &name, QString &ziel)
    {
        GleichesFoto gleichesFoto(quelle);
        for (int n = 1;; ++n) {
            ziel = ordner + kandidat(name, n);
            if (belegt(ziel)) {
                // A killed run may have left a temporary copy for a name that is taken now.
                SchreibresteEntfernen(ziel);
                if (gleichesFoto(ziel))
                    return Ausgang::Vorhanden;
                continue;
            }
            switch (einsetzen(quelle, ziel)) {
            case Einsetzen::Fertig:
                break;
            case Einsetzen::NichtUeberprueft:
                return Ausgang::NichtUeberprueft;
            case Einsetzen::OrdnerUnbrauchbar:
                return Ausgang::OrdnerUnbrauchbar;
            case Einsetzen::Vergeben:
                // Taken while the copy was made: by the same photo the copy is not needed,
                // else the next name is tried.
                if (gleichesFoto(ziel))
                    return Ausgang::Vorhanden;
                continue;
            }
            break;
        }
        // The new name must be on disk before the camera file goes; without deleting, one
        // flush of each folder at the end of the run is enough.
        if (m_auftrag.loeschen)
            ordnerSynchronisieren(ordner);
        else
            m_offeneOrdner.insert(ordner);
        return Ausgang::Kopiert;
    }

    // The last copy that arrived is a JPEG photo.
    bool warFoto() const { return m_foto; }

    // Flushes the folders whose new names are not yet on disk.
    void ordnerAbschliessen()
    {
        for (const QString &o : std::as_const(m_offeneOrdner))
            ordnerSynchronisieren(o);
        m_offeneOrdner.clear();
    }

private:
    enum class Einsetzen { Fertig, NichtUeberprueft, OrdnerUnbrauchbar, Vergeben };

    // One copy through the atomic writer, so a copy cut short by a kill is a locked
    // temporary file that the next run removes; the copy gets its name only after it was
    // read back and matched, and never takes a name that exists.
    Einsetzen einsetzen(const QString &quelle, const QString &ziel)
    {
        Deskriptor q(::open(pfadBytes(quelle).constData(), O_RDONLY | O_CLOEXEC));
        if (q.fd() < 0)
            werfenGelesen(quelle, errno);
        struct stat qs;
        if (::fstat(q.fd(), &qs) != 0)
            werfenGelesen(quelle, errno);
        ::posix_fadvise(q.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);

        // Synced here before the read-back, so the writer need not sync again.
        TkelAtomarDatei datei(ziel, TkelAtomarDatei::Sicherung::NurAtomar);
        if (!datei.oeffnen()) {
            switch (datei.fehlerart()) {
            case TkelAtomarDatei::Fehlerart::OrdnerFehlt:
            case TkelAtomarDatei::Fehlerart::OrdnerSchreibgeschuetzt:
                return Einsetzen::OrdnerUnbrauchbar;
            case TkelAtomarDatei::Fehlerart::IstOrdner:
                return Einsetzen::Vergeben;
            default:
                werfenMitGrund(ziel, "angelegt", datei.fehler());
            }
        }
        const int fd = datei.deskriptor();

        Pruefsumme gelesen;
        off64_t geschrieben = 0;
        unsigned char kopf[3] = {};
        size_t kopfLaenge = 0;
        for (;;) {
            const ssize_t r = m_auftrag.lesen ? m_auftrag.lesen(q.fd(), m_puffer.get(), kStueck)
                                              : ::read(q.fd(), m_puffer.get(), kStueck);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                werfenGelesen(quelle, errno);
            }
            if (r == 0)
                break;
            for (ssize_t i = 0; kopfLaenge < sizeof kopf && i < r; ++i)
                kopf[kopfLaenge++] = static_cast<unsigned char>(m_puffer[size_t(i)]);
            gelesen.dazu(reinterpret_cast<const unsigned char *>(m_puffer.get()), size_t(r));
            schreibenGanz(fd, ziel, m_puffer.get(), size_t(r));
            // Write-back of this chunk starts now, while the next one is read, so the fsync
            // below waits only for the last chunks instead of the whole file.
            ::sync_file_range(fd, geschrieben, r, SYNC_FILE_RANGE_WRITE);
            geschrieben += r;
        }

        // The camera file's time, to the nanosecond.
        const struct timespec zeiten[2] = { qs.st_atim, qs.st_mtim };
        ::futimens(fd, zeiten);
        if (::fsync(fd) != 0)
            werfen(ziel, "geschrieben", errno);

        // A file that changed while it was read (or a read cut short) is no copy to trust.
        bool gut = gelesen.laenge() == uint64_t(qs.st_size);
        if (gut) {
            Pruefsumme zurueck;
            gut = summeLesen(datei.temporaer(), zurueck, m_puffer.get()) && zurueck.laenge() == gelesen.laenge()
                && zurueck.wert() == gelesen.wert();
        }
        if (!gut)
            return Einsetzen::NichtUeberprueft;
        m_foto = jpegAnfang(kopf, kopfLaenge);
        if (datei.einsetzen(QDateTime(), TkelAtomarDatei::Ersetzen::Nein))
            return Einsetzen::Fertig;
        if (datei.fehlerart() == TkelAtomarDatei::Fehlerart::ZielVorhanden)
            return Einsetzen::Vergeben;
        werfenMitGrund(ziel, "angelegt", datei.fehler());
    }

    void schreibenGanz(int fd, const QString &ziel, const char *daten, size_t laenge)
    {
        while (laenge > 0) {
            const ssize_t w = m_auftrag.schreiben ? m_auftrag.schreiben(fd, daten, laenge) : ::write(fd, daten, laenge);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                werfen(ziel, "geschrieben", errno);
            }
            if (w == 0)
                werfen(ziel, "geschrieben", ENOSPC);
            daten += w;
            laenge -= size_t(w);
        }
    }

    const TkelHerunterladenAuftrag &m_auftrag;
    std::unique_ptr<char[]> m_puffer;
    QSet<QString> m_offeneOrdner;
    bool m_foto = false;
};

// Creates the year and the day folder below the base folder, one level at a time, and flushes
// the new entries, so that a photo renamed into a new folder is not lost with the folder after
// a power cut. The base folder itself is never made: missing, it is a disk or share that is not
// mounted, and a path made in its place would hide the photos under the mount point.
bool tagesOrdnerAnlegen(const QString &ziel, const QString &ordner)
{
    if (VerzeichnisVorhanden(ordner, nullptr))
        return true;
    const QString grenze = QDir::cleanPath(ziel);
    const QStringList teile = QDir::cleanPath(ordner).mid(grenze.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString weg = grenze;
    for (const QString &teil : teile) {
        const QString oben = weg;
        weg += QLatin1Char('/') + teil;
        if (::mkdir(pfadBytes(weg).constData(), 0777) == 0)
            ordnerSynchronisieren(oben);
        else if (errno != EEXIST || !VerzeichnisVorhanden(weg, nullptr))
            return false;
    }
    return true;
}

} // namespace

QString TkelHerunterladenErgebnis::Meldungstext() const
{
    QString text = QLatin1String("Es wurden ") + QString::number(anzahl) + QLatin1String(" Dateien heruntergeladen.");
    for (const QString &pfad : nichtUeberprueft)
        text += QLatin1String("\r") + pfad + QStringLiteral(" nicht überprüft, auf der Kamera gelassen.");
    return text;
}

QString TkelHerunterladenErgebnis::FehlerMeldungstext(const QString &grund, bool loeschen) const
{
    QString text = QStringLiteral("Fehler beim Herunterladen der Bilder.\rKopiert und überprüft: ")
        + QString::number(fotos) + (fotos == 1 ? QStringLiteral(" Foto") : QStringLiteral(" Fotos"));
    const int andere = anzahl - fotos;
    if (andere > 0)
        text += QStringLiteral(" und ") + QString::number(andere)
            + (andere == 1 ? QStringLiteral(" andere Datei") : QStringLiteral(" andere Dateien"));
    text += QLatin1Char('.');
    if (!grund.isEmpty())
        text += QLatin1Char('\r') + grund;
    for (const QString &pfad : nichtUeberprueft)
        text += QLatin1String("\r") + pfad + QStringLiteral(" nicht überprüft, auf der Kamera gelassen.");
    text += loeschen ? QStringLiteral("\rAuf der Kamera wurden nur kopierte und überprüfte Dateien gelöscht; "
                                      "jedes nicht kopierte Foto ist noch auf der Kamera.")
                     : QStringLiteral("\rAuf der Kamera wurde nichts gelöscht; jedes nicht kopierte Foto ist noch "
                                      "auf der Kamera.");
    return text;
}

QStringList KameraDateien(const QString &kamera)
{
    QStringList liste;
    if (!kamera.isEmpty())
        DateienToItems(MitSchraegstrich(kamera), QStringLiteral("*.*"), liste, true);
    return liste;
}

QString DatumFrage(const QString &kamera, const QStringList &dateien)
{
    auto text = [&](const QString &name) {
        QDateTime t;
        if (!name.isEmpty())
            t = Dateidatum(MitSchraegstrich(kamera) + name);
        if (!t.isValid())
            t = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        return DatumText(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
    };
    const QString t1 = text(dateien.isEmpty() ? QString() : dateien.constFirst());
    const QString t2 = text(dateien.isEmpty() ? QString() : dateien.constLast());
    return QLatin1String("Die Fotos sind zwischen dem ") + t1 + QLatin1String("\r") + QLatin1String("und dem ") + t2
        + QStringLiteral(" aufgenommen worden.\r") + QStringLiteral("Ist das richtig so?");
}

QString TagesOrdner(const QString &ziel, const QDateTime &zeit, Datumsform form, int korrekturTage)
{
    const QDate tag = zeit.date().addDays(korrekturTage);
    return MitSchraegstrich(ziel) + JahrText(tag) + QLatin1Char('/') + DatumsName(tag, form) + QLatin1Char('/');
}

bool GleicherInhalt(const QString &a, const QString &b)
{
    const QFileInfo ia(a), ib(b);
    if (!ia.isFile() || !ib.isFile() || ia.size() != ib.size())
        return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 stueck = 1 << 20;
    for (;;) {
        const QByteArray x = fa.read(stueck);
        const QByteArray y = fb.read(stueck);
        if (x != y)
            return false;
        if (x.isEmpty())
            return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
    }
}

TkelHerunterladenErgebnis Herunterladen(TkelUiServices &ui, TkelFortschritt &meter,
    const TkelHerunterladenAuftrag &auftrag, const std::function<void(const QString &name)> &gezeigt)
{
    TkelHerunterladenErgebnis ergebnis;
    bool gestartet = false;
    Kopierer kopierer(auftrag);
    try {
        const QString c = MitSchraegstrich(auftrag.kamera);
        const QString z = MitSchraegstrich(auftrag.ziel);
        // A camera folder that is gone is an error, not an empty camera.
        if (!VerzeichnisVorhanden(c, nullptr))
            throw TkelFehler(QStringLiteral("Das Verzeichnis\r") + c + QStringLiteral("\rist nicht vorhanden."));
        const QStringList dateien = KameraDateien(c);
        meter.StartWarten(int(dateien.size()), true);
        gestartet = true;
        auto ohneSchreibrechte = [&](const QString &ordner) {
            kopierer.ordnerAbschliessen();
            Fehlermeldung(ui, QStringLiteral("Sie haben keine Schreibrechte für \r") + ordner);
            ergebnis.ohneSchreibrechte = true;
            meter.Beenden(false);
            return ergebnis;
        };
        if (!VerzeichnisVorhanden(z, nullptr))
            return ohneSchreibrechte(z);
        for (const QString &name : dateien) {
            if (meter.Abgebrochen()) {
                ergebnis.abgebrochen = true;
                break;
            }
            const QString quelle = c + name;
            const QDateTime zeit = Dateidatum(quelle);
            if (!zeit.isValid())
                werfenGelesen(quelle, ENOENT);
            const QString d = TagesOrdner(z, zeit, auftrag.form, auftrag.korrekturTage);
            if (!tagesOrdnerAnlegen(z, d))
                return ohneSchreibrechte(VerzeichnisVorhanden(z, nullptr) ? d : z);
            if (auftrag.vorDerKopie)
                auftrag.vorDerKopie(name);
            QString ziel;
            switch (kopierer.kopieren(quelle, d, name, ziel)) {
            case Ausgang::Vorhanden:
                break;
            case Ausgang::NichtUeberprueft:
                ergebnis.nichtUeberprueft.append(quelle);
                break;
            case Ausgang::OrdnerUnbrauchbar:
                return ohneSchreibrechte(VerzeichnisVorhanden(z, nullptr) ? d : z);
            case Ausgang::Kopiert:
                ++ergebnis.anzahl;
                if (kopierer.warFoto())
                    ++ergebnis.fotos;
                ergebnis.kopiert.append(ziel);
                if (gezeigt)
                    gezeigt(name);
                if (auftrag.loeschen && ::unlink(pfadBytes(quelle).constData()) != 0 && errno != ENOENT)
                    Fehlermeldung(ui,
                        QStringLiteral("Die Datei \r") + quelle + QStringLiteral("\r konnte nicht gelöscht werden."));
                break;
            }
            meter.Schritt();
        }
        if (!ergebnis.abgebrochen && meter.Abgebrochen())
            ergebnis.abgebrochen = true;
        kopierer.ordnerAbschliessen();
        meter.Beenden(false);
    } catch (const TkelAbbruch &) {
        kopierer.ordnerAbschliessen();
        if (gestartet)
            meter.Beenden(false);
        throw;
    } catch (...) {
        // Every name made so far must be on disk before the user is told it arrived.
        kopierer.ordnerAbschliessen();
        if (gestartet)
            meter.Beenden(false);
        QString grund;
        try {
            throw;
        } catch (const TkelFehler &f) {
            grund = f.text();
        } catch (const std::bad_alloc &) {
            grund = QStringLiteral("Für diese Aktion ist nicht genügend Arbeitsspeicher vorhanden.");
        } catch (const std::exception &f) {
            grund = QString::fromLocal8Bit(f.what());
        } catch (...) {
            grund = QStringLiteral("Unbekannter Fehler");
        }
        ergebnis.fehlgeschlagen = true;
        Fehlermeldung(ui, ergebnis.FehlerMeldungstext(grund, auftrag.loeschen));
    }
    return ergebnis;
}

QStringList KameraWurzeln()
{
    QStringList wurzeln;
    const QStringList bereiche = { QStringLiteral("/media/"), QStringLiteral("/run/media/") };
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &v : volumes) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString wurzel = MitSchraegstrich(v.rootPath());
        for (const QString &b : bereiche) {
            if (wurzel.startsWith(b) && wurzel.size() > b.size())
                wurzeln.append(wurzel);
        }
    }
    // Cameras that speak PTP/MTP appear as gvfs mounts below one FUSE mount per user.
    const QString gvfs = QStringLiteral("/run/user/") + QString::number(::getuid()) + QStringLiteral("/gvfs/");
    QStringList mounts;
    VerzeichnisseToItems(gvfs, mounts);
    for (const QString &m : std::as_const(mounts))
        wurzeln.append(gvfs + m + QLatin1Char('/'));
    return wurzeln;
}

QStringList KameraVorschlaege(const QStringList &wurzeln)
{
    QStringList vorschlaege;
    auto mitDateien = [](const QString &ordner) {
        QStringList dateien;
        DateienToItems(ordner, QStringLiteral("*"), dateien, true);
        return !dateien.isEmpty();
    };
    for (const QString &w : wurzeln) {
        const QString wurzel = MitSchraegstrich(w);
        QStringList ordner;
        VerzeichnisseToItems(wurzel, ordner);
        // Some gvfs camera mounts put the card's folders one level down ("store_00010001").
        QStringList ebenen = { wurzel };
        for (const QString &o : std::as_const(ordner)) {
            if (o.startsWith(QLatin1String("store_"), Qt::CaseInsensitive))
                ebenen.append(wurzel + o + QLatin1Char('/'));
        }
        for (const QString &ebene : std::as_const(ebenen)) {
            QStringList namen;
            VerzeichnisseToItems(ebene, namen);
            for (const QString &n : std::as_const(namen)) {
                if (n.compare(QLatin1String("DCIM"), Qt::CaseInsensitive) != 0)
                    continue;
                const QString dcim = ebene + n + QLatin1Char('/');
                if (mitDateien(dcim))
                    vorschlaege.append(dcim);
                QStringList unter;
                VerzeichnisseToItems(dcim, unter);
                for (const QString &u : std::as_const(unter)) {
                    const QString pfad = dcim + u + QLatin1Char('/');
                    if (mitDateien(pfad))
                        vorschlaege.append(pfad);
                }
            }
        }
    }
    TextSortieren(vorschlaege);
    return vorschlaege;
}

QStringList KameraVorschlaege()
{
    return KameraVorschlaege(KameraWurzeln());
}
