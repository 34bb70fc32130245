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

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

QString fehlerText(const QString &pfad, const char *was, const QString &grund)
{
    QString text = QLatin1String("Die Datei\r") + pfad + QLatin1String("\rkann nicht ") + QLatin1String(was)
        + QLatin1String(" werden.");
    if (!grund.isEmpty())
        text += QLatin1String("\r") + grund;
    return text;
}

[[noreturn]] void werfenMitGrund(const QString &pfad, const char *was, const QString &grund)
{
    throw TkelFehler(fehlerText(pfad, was, grund));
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

// One copy of a batch: written to its hidden temporary file, which stays open (and locked)
// until the batch is flushed, checked and renamed.
struct Posten
{
    QString quelle; // the camera file
    QString name; // its name
    QString ordner; // the day folder, with trailing '/'
    int nummer = 1; // the number of the name tried (IMG_0001_2.JPG is 2)
    std::unique_ptr<TkelAtomarDatei> datei;
    uint64_t laenge = 0; // what was read from the camera
    uint64_t summe = 0;
    bool foto = false;

    QString ziel() const { return ordner + kandidat(name, nummer); }
};

// How a copy of the batch ended.
struct Abschluss
{
    enum class Art { Kopiert, Vorhanden, NichtUeberprueft, Vergeben, Fehler } art;
    Posten posten;
    QString fehler; // Fehler: the German text (file and reason)
};

class Kopierer
{
public:
    Kopierer(const TkelHerunterladenAuftrag &auftrag)
        : m_auftrag(auftrag)
        , m_puffer(new char[kStueck])
        , m_pufferLaufend(new char[kStueck])
    { }

    enum class Ausgang { ImStapel, Vorhanden, NichtUeberprueft, OrdnerUnbrauchbar };

    // Copies quelle to a temporary file for its name in the folder or the next free one, from
    // candidate `ab` on, and adds it to the open batch. A name that a copy not yet named holds
    // counts as taken by a different photo.
    Ausgang kopieren(const QString &quelle, const QString &ordner, const QString &name, int ab = 1)
    {
        GleichesFoto gleichesFoto(quelle);
        for (int n = ab;; ++n) {
            const QString ziel = ordner + kandidat(name, n);
            if (m_offen.namen.contains(ziel) || m_namenLaufend.contains(ziel))
                continue;
            if (belegt(ziel)) {
                // A killed run may have left a temporary copy for a name that is taken now.
                SchreibresteEntfernen(ziel);
                if (gleichesFoto(ziel))
                    return Ausgang::Vorhanden;
                continue;
            }
            Posten p;
            p.quelle = quelle;
            p.name = name;
            p.ordner = ordner;
            p.nummer = n;
            switch (schreiben(p)) {
            case Schreiben::Fertig:
                m_offen.namen.insert(ziel);
                m_offen.bytes += p.laenge;
                m_offen.posten.push_back(std::move(p));
                return Ausgang::ImStapel;
            case Schreiben::NichtUeberprueft:
                return Ausgang::NichtUeberprueft;
            case Schreiben::OrdnerUnbrauchbar:
                return Ausgang::OrdnerUnbrauchbar;
            case Schreiben::Vergeben:
                if (gleichesFoto(ziel))
                    return Ausgang::Vorhanden;
                continue;
            }
        }
    }

    bool stapelVoll() const
    {
        const int dateien = m_auftrag.stapelDateien > 0 ? m_auftrag.stapelDateien : 1;
        return int(m_offen.posten.size()) >= dateien
            || m_offen.bytes >= uint64_t(std::max<qint64>(m_auftrag.stapelBytes, 1));
    }
    bool leer() const { return m_offen.posten.empty() && !m_laufend.valid(); }

    // Closes the open batch and hands it to a worker that finishes it while the next batch is
    // copied: its flush waits for the disk and its read-back costs the copying no time. Returns
    // the batch handed over before, once finished (empty for the first).
    std::vector<Abschluss> weiterreichen()
    {
        std::vector<Abschluss> fertig = warten();
        m_namenLaufend = m_offen.namen;
        m_laufend = std::async(std::launch::async,
            [this, stapel = std::move(m_offen)]() mutable { return abschliessen(stapel, m_pufferLaufend.get()); });
        m_offen = Stapel();
        return fertig;
    }

    // Finishes every copy made so far (the end of the list, a cancel, a failure).
    std::vector<Abschluss> alleAbschliessen()
    {
        std::vector<Abschluss> fertig = warten();
        for (Abschluss &a : abschliessen(m_offen, m_puffer.get()))
            fertig.push_back(std::move(a));
        return fertig;
    }

    // Drops the copies not yet named without a trace (their temporary files go); what the
    // worker named stays, and its camera files with it.
    void verwerfen()
    {
        try {
            warten();
        } catch (...) {
            // Already failing; the copies the worker did not name are gone with it.
        }
        m_offen = Stapel();
    }

private:
    enum class Schreiben { Fertig, NichtUeberprueft, OrdnerUnbrauchbar, Vergeben };

    struct Stapel
    {
        std::vector<Posten> posten;
        QSet<QString> namen; // the names its copies will take
        uint64_t bytes = 0;
    };

    std::vector<Abschluss> warten()
    {
        m_namenLaufend.clear();
        return m_laufend.valid() ? m_laufend.get() : std::vector<Abschluss>();
    }

    // Finishes a batch: waits until every copy is on disk (write-back was started while they
    // were written, so the journal commits of the batch coalesce into the first fsync), reads
    // each back and compares it with what was read from the camera, renames it without
    // replacing anything, and flushes each folder that got a name once. Only then may the
    // caller delete camera files. One copy that fails does not stop the others. Runs on the
    // worker or, for the last batch, on the caller's thread; `puffer` is its own.
    std::vector<Abschluss> abschliessen(Stapel &s, char *puffer)
    {
        std::vector<Posten> stapel;
        stapel.swap(s.posten);
        s = Stapel();

        std::vector<Abschluss> ergebnis;
        ergebnis.reserve(stapel.size());
        QSet<QString> ordner;
        for (Posten &p : stapel) {
            Abschluss a { Abschluss::Art::Kopiert, std::move(p), QString() };
            TkelAtomarDatei &datei = *a.posten.datei;
            if (::fsync(datei.deskriptor()) != 0) {
                a.art = Abschluss::Art::Fehler;
                a.fehler = fehlerText(a.posten.ziel(), "geschrieben", SystemFehlertext(errno));
                datei.verwerfen();
            }
            ergebnis.push_back(std::move(a));
        }
        for (Abschluss &a : ergebnis) {
            if (a.art != Abschluss::Art::Kopiert)
                continue;
            TkelAtomarDatei &datei = *a.posten.datei;
            Pruefsumme zurueck;
            if (!summeLesen(datei.temporaer(), zurueck, puffer) || zurueck.laenge() != a.posten.laenge
                || zurueck.wert() != a.posten.summe) {
                a.art = Abschluss::Art::NichtUeberprueft;
                datei.verwerfen();
                continue;
            }
            if (datei.einsetzen(QDateTime(), TkelAtomarDatei::Ersetzen::Nein)) {
                ordner.insert(a.posten.ordner);
            } else if (datei.fehlerart() == TkelAtomarDatei::Fehlerart::ZielVorhanden) {
                a.art = Abschluss::Art::Vergeben;
            } else {
                a.art = Abschluss::Art::Fehler;
                a.fehler = fehlerText(a.posten.ziel(), "angelegt", datei.fehler());
            }
        }
        for (const QString &o : std::as_const(ordner))
            ordnerSynchronisieren(o);
        // A name taken while the batch was written: by the same shot the copy is not needed.
        for (Abschluss &a : ergebnis) {
            if (a.art == Abschluss::Art::Vergeben && GleichesFoto(a.posten.quelle)(a.posten.ziel()))
                a.art = Abschluss::Art::Vorhanden;
            a.posten.datei.reset();
        }
        return ergebnis;
    }

    // The copy through the atomic writer, so a copy cut short by a kill is a locked temporary
    // file that the next run removes.
    Schreiben schreiben(Posten &p)
    {
        Deskriptor q(::open(pfadBytes(p.quelle).constData(), O_RDONLY | O_CLOEXEC));
        if (q.fd() < 0)
            werfenGelesen(p.quelle, errno);
        struct stat qs;
        if (::fstat(q.fd(), &qs) != 0)
            werfenGelesen(p.quelle, errno);
        ::posix_fadvise(q.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);

        // Flushed with its batch before the read-back, so the writer need not sync again.
        const QString ziel = p.ziel();
        auto datei = std::make_unique<TkelAtomarDatei>(ziel, TkelAtomarDatei::Sicherung::NurAtomar);
        if (!datei->oeffnen()) {
            switch (datei->fehlerart()) {
            case TkelAtomarDatei::Fehlerart::OrdnerFehlt:
            case TkelAtomarDatei::Fehlerart::OrdnerSchreibgeschuetzt:
                return Schreiben::OrdnerUnbrauchbar;
            case TkelAtomarDatei::Fehlerart::IstOrdner:
                return Schreiben::Vergeben;
            default:
                werfenMitGrund(ziel, "angelegt", datei->fehler());
            }
        }
        const int fd = datei->deskriptor();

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
                werfenGelesen(p.quelle, errno);
            }
            if (r == 0)
                break;
            for (ssize_t i = 0; kopfLaenge < sizeof kopf && i < r; ++i)
                kopf[kopfLaenge++] = static_cast<unsigned char>(m_puffer[size_t(i)]);
            gelesen.dazu(reinterpret_cast<const unsigned char *>(m_puffer.get()), size_t(r));
            schreibenGanz(fd, ziel, m_puffer.get(), size_t(r));
            // Write-back of this chunk starts now, while the next one is read, so the flush of
            // the batch waits only for the last chunks instead of whole files.
            ::sync_file_range(fd, geschrieben, r, SYNC_FILE_RANGE_WRITE);
            geschrieben += r;
        }

        // The camera file's time, to the nanosecond.
        const struct timespec zeiten[2] = { qs.st_atim, qs.st_mtim };
        ::futimens(fd, zeiten);

        // A file that changed while it was read (or a read cut short) is no copy to trust.
        if (gelesen.laenge() != uint64_t(qs.st_size))
            return Schreiben::NichtUeberprueft;
        p.laenge = gelesen.laenge();
        p.summe = gelesen.wert();
        p.foto = jpegAnfang(kopf, kopfLaenge);
        p.datei = std::move(datei);
        return Schreiben::Fertig;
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
    std::unique_ptr<char[]> m_pufferLaufend; // the worker's
    Stapel m_offen; // being copied
    QSet<QString> m_namenLaufend; // the names of the batch the worker finishes
    // Last, so that it is waited for before anything the worker uses goes.
    std::future<std::vector<Abschluss>> m_laufend;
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

    // Books the finished copies; a copy whose name was taken meanwhile goes into the open batch
    // under the next free name. Returns the first failure, after every other copy was booked
    // (and its camera file deleted when asked).
    auto buchen = [&](std::vector<Abschluss> fertig) {
        QString ersterFehler;
        for (Abschluss &a : fertig) {
            const Posten &p = a.posten;
            switch (a.art) {
            case Abschluss::Art::Kopiert:
                ++ergebnis.anzahl;
                if (p.foto)
                    ++ergebnis.fotos;
                ergebnis.kopiert.append(p.ziel());
                if (auftrag.loeschen && ::unlink(pfadBytes(p.quelle).constData()) != 0 && errno != ENOENT)
                    Fehlermeldung(ui,
                        QStringLiteral("Die Datei \r") + p.quelle + QStringLiteral("\r konnte nicht gelöscht werden."));
                break;
            case Abschluss::Art::Vorhanden:
                break;
            case Abschluss::Art::NichtUeberprueft:
                ergebnis.nichtUeberprueft.append(p.quelle);
                break;
            case Abschluss::Art::Vergeben:
                try {
                    switch (kopierer.kopieren(p.quelle, p.ordner, p.name, p.nummer + 1)) {
                    case Kopierer::Ausgang::ImStapel:
                    case Kopierer::Ausgang::Vorhanden:
                        break;
                    case Kopierer::Ausgang::NichtUeberprueft:
                        ergebnis.nichtUeberprueft.append(p.quelle);
                        break;
                    case Kopierer::Ausgang::OrdnerUnbrauchbar:
                        if (ersterFehler.isEmpty())
                            ersterFehler = QStringLiteral("Sie haben keine Schreibrechte für \r") + p.ordner;
                        break;
                    }
                } catch (const TkelFehler &f) {
                    if (ersterFehler.isEmpty())
                        ersterFehler = f.text();
                }
                break;
            case Abschluss::Art::Fehler:
                if (ersterFehler.isEmpty())
                    ersterFehler = a.fehler;
                break;
            }
        }
        return ersterFehler;
    };
    // Finishes and books every copy made so far.
    auto stapelAbschliessen = [&] {
        QString ersterFehler;
        while (!kopierer.leer()) {
            const QString fehler = buchen(kopierer.alleAbschliessen());
            if (ersterFehler.isEmpty())
                ersterFehler = fehler;
        }
        if (!ersterFehler.isEmpty())
            throw TkelFehler(ersterFehler);
    };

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
            stapelAbschliessen();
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
            switch (kopierer.kopieren(quelle, d, name)) {
            case Kopierer::Ausgang::ImStapel:
                if (gezeigt)
                    gezeigt(name);
                break;
            case Kopierer::Ausgang::Vorhanden:
                break;
            case Kopierer::Ausgang::NichtUeberprueft:
                ergebnis.nichtUeberprueft.append(quelle);
                break;
            case Kopierer::Ausgang::OrdnerUnbrauchbar:
                return ohneSchreibrechte(VerzeichnisVorhanden(z, nullptr) ? d : z);
            }
            meter.Schritt();
            if (kopierer.stapelVoll()) {
                const QString fehler = buchen(kopierer.weiterreichen());
                if (!fehler.isEmpty())
                    throw TkelFehler(fehler);
            }
        }
        // A cancel keeps every copy made before it.
        stapelAbschliessen();
        if (!ergebnis.abgebrochen && meter.Abgebrochen())
            ergebnis.abgebrochen = true;
        meter.Beenden(false);
    } catch (const TkelAbbruch &) {
        try {
            stapelAbschliessen();
        } catch (...) {
            // The cancel by an earlier message ends the command all the same.
        }
        if (gestartet)
            meter.Beenden(false);
        throw;
    } catch (...) {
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
        // The copies of the batch made before the failure are whole: they are checked, named
        // and booked like any other, so the message counts them and nothing is left half done.
        try {
            stapelAbschliessen();
        } catch (const TkelFehler &) {
            // The failure that ended the run is the one the user needs to know.
        } catch (...) {
            kopierer.verwerfen();
        }
        if (gestartet)
            meter.Beenden(false);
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
