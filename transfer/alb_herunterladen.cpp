#include "transfer/alb_herunterladen.h"

#include "framework/ke7_date.h"
#include "framework/ke7_dir.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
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

QString systemGrund(int fehler)
{
    return QString::fromLocal8Bit(std::strerror(fehler));
}

[[noreturn]] void werfen(const QString &pfad, const char *was, int fehler)
{
    QString text = QLatin1String("Die Datei\r") + pfad + QLatin1String("\rkann nicht ") + QLatin1String(was)
        + QLatin1String(" werden.");
    if (fehler != 0)
        text += QLatin1String("\r") + systemGrund(fehler);
    throw TkelFehler(text);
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

enum class Ausgang { Kopiert, Vorhanden, NichtUeberprueft };

// The hidden temporary file of one copy; removed unless it was renamed into place.
class Temp
{
public:
    explicit Temp(const QString &ordner, const QString &name)
    {
        const QString basis = ordner + QLatin1String(".~") + name.left(100) + QLatin1Char('.');
        for (int versuch = 0; versuch < 100 && m_fd < 0; ++versuch) {
            m_pfad = basis
                + QString::number(QRandomGenerator::global()->generate() & 0xffffff, 16).rightJustified(6, '0');
            m_fd = ::open(pfadBytes(m_pfad).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        m_fehler = m_fd < 0 ? errno : 0;
    }
    ~Temp()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_pfad.isEmpty() && !m_eingesetzt)
            ::unlink(pfadBytes(m_pfad).constData());
    }
    Temp(const Temp &) = delete;
    Temp &operator=(const Temp &) = delete;

    int fd() const { return m_fd; }
    int fehler() const { return m_fehler; }
    const QString &pfad() const { return m_pfad; }
    int schliessen()
    {
        const int r = ::close(m_fd);
        m_fd = -1;
        return r;
    }
    void eingesetzt() { m_eingesetzt = true; }

private:
    QString m_pfad;
    int m_fd = -1;
    int m_fehler = 0;
    bool m_eingesetzt = false;
};

// Renames the temporary file to ziel unless ziel exists; never replaces anything. Returns 0, or
// EEXIST when the name is taken, or another errno.
int ohneErsetzen(const QString &von, const QString &ziel)
{
    const QByteArray a = pfadBytes(von), b = pfadBytes(ziel);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // File systems without that rename flag: a hard link fails on a taken name as well.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // No hard links either (FAT, exFAT): the name was checked free a moment ago.
    if (belegt(ziel))
        return EEXIST;
    return ::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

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
        int n = 1;
        for (;; ++n) {
            ziel = ordner + kandidat(name, n);
            if (!belegt(ziel))
                break;
            if (istDatei(ziel) && GleicherInhalt(quelle, ziel))
                return Ausgang::Vorhanden;
        }

        Deskriptor q(::open(pfadBytes(quelle).constData(), O_RDONLY | O_CLOEXEC));
        if (q.fd() < 0)
            werfen(quelle, "gelesen", errno);
        struct stat qs;
        if (::fstat(q.fd(), &qs) != 0)
            werfen(quelle, "gelesen", errno);
        ::posix_fadvise(q.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);

        Temp temp(ordner, name);
        if (temp.fd() < 0)
            werfen(ziel, "angelegt", temp.fehler());

        Pruefsumme gelesen;
        off64_t geschrieben = 0;
        for (;;) {
            const ssize_t r = ::read(q.fd(), m_puffer.get(), kStueck);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                werfen(quelle, "gelesen", errno);
            }
            if (r == 0)
                break;
            gelesen.dazu(reinterpret_cast<const unsigned char *>(m_puffer.get()), size_t(r));
            schreibenGanz(temp, ziel, m_puffer.get(), size_t(r));
            // Write-back of this chunk starts now, while the next one is read, so the fsync
            // below waits only for the last chunks instead of the whole file.
            ::sync_file_range(temp.fd(), geschrieben, r, SYNC_FILE_RANGE_WRITE);
            geschrieben += r;
        }

        // The camera file's time, to the nanosecond.
        const struct timespec zeiten[2] = { qs.st_atim, qs.st_mtim };
        ::futimens(temp.fd(), zeiten);
        if (::fsync(temp.fd()) != 0)
            werfen(ziel, "geschrieben", errno);
        if (temp.schliessen() != 0)
            werfen(ziel, "geschrieben", errno);

        // A file that changed while it was read (or a read cut short) is no copy to trust.
        bool gut = gelesen.laenge() == uint64_t(qs.st_size);
        if (gut) {
            Pruefsumme zurueck;
            gut = summeLesen(temp.pfad(), zurueck, m_puffer.get()) && zurueck.laenge() == gelesen.laenge()
                && zurueck.wert() == gelesen.wert();
        }
        if (!gut)
            return Ausgang::NichtUeberprueft;

        for (;; ++n) {
            ziel = ordner + kandidat(name, n);
            const int r = ohneErsetzen(temp.pfad(), ziel);
            if (r == 0)
                break;
            if (r != EEXIST)
                werfen(ziel, "angelegt", r);
            // Taken in the meantime: by the same photo the copy is not needed.
            if (istDatei(ziel) && GleicherInhalt(temp.pfad(), ziel))
                return Ausgang::Vorhanden;
        }
        temp.eingesetzt();
        // The new name must be on disk before the camera file goes; without deleting, one
        // flush of each folder at the end of the run is enough.
        if (m_auftrag.loeschen)
            ordnerSynchronisieren(ordner);
        else
            m_offeneOrdner.insert(ordner);
        return Ausgang::Kopiert;
    }

    // Flushes the folders whose new names are not yet on disk.
    void ordnerAbschliessen()
    {
        for (const QString &o : std::as_const(m_offeneOrdner))
            ordnerSynchronisieren(o);
        m_offeneOrdner.clear();
    }

private:
    void schreibenGanz(Temp &temp, const QString &ziel, const char *daten, size_t laenge)
    {
        while (laenge > 0) {
            const ssize_t w = m_auftrag.schreiben ? m_auftrag.schreiben(temp.fd(), daten, laenge)
                                                  : ::write(temp.fd(), daten, laenge);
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
};

// Creates the day folder with its missing parents and flushes the new entries, so that a
// photo renamed into a new folder is not lost with the folder after a power cut.
bool tagesOrdnerAnlegen(const QString &ziel, const QString &ordner)
{
    if (VerzeichnisVorhanden(ordner, nullptr))
        return true;
    QStringList neu;
    QString weg = QDir::cleanPath(ordner);
    const QString grenze = QDir::cleanPath(ziel);
    while (weg.size() > grenze.size() && !VerzeichnisVorhanden(weg, nullptr)) {
        neu.prepend(weg);
        weg = QFileInfo(weg).path();
    }
    if (!VerzeichnisErstellen(ordner, nullptr) || !VerzeichnisVorhanden(ordner, nullptr))
        return false;
    for (const QString &n : std::as_const(neu))
        ordnerSynchronisieren(QFileInfo(n).path());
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
        for (const QString &name : dateien) {
            if (meter.Abgebrochen()) {
                ergebnis.abgebrochen = true;
                break;
            }
            const QString quelle = c + name;
            const QDateTime zeit = Dateidatum(quelle);
            if (!zeit.isValid())
                werfen(quelle, "gelesen", ENOENT);
            const QString d = TagesOrdner(z, zeit, auftrag.form, auftrag.korrekturTage);
            if (!tagesOrdnerAnlegen(z, d)) {
                kopierer.ordnerAbschliessen();
                Fehlermeldung(ui, QStringLiteral("Sie haben keine Schreibrechte für \r") + d);
                ergebnis.ohneSchreibrechte = true;
                meter.Beenden(false);
                return ergebnis;
            }
            if (auftrag.vorDerKopie)
                auftrag.vorDerKopie(name);
            QString ziel;
            switch (kopierer.kopieren(quelle, d, name, ziel)) {
            case Ausgang::Vorhanden:
                break;
            case Ausgang::NichtUeberprueft:
                ergebnis.nichtUeberprueft.append(quelle);
                break;
            case Ausgang::Kopiert:
                ++ergebnis.anzahl;
                ergebnis.kopiert.append(ziel);
                if (gezeigt)
                    gezeigt(name);
                if (auftrag.loeschen && ::unlink(pfadBytes(quelle).constData()) != 0 && errno != ENOENT)
                    Fehlermeldung(ui, QStringLiteral("Die Datei \r") + quelle + QStringLiteral("\r konnte nicht gelöscht werden."));
                break;
            }
            meter.Schritt();
        }
        if (!ergebnis.abgebrochen && meter.Abgebrochen())
            ergebnis.abgebrochen = true;
        kopierer.ordnerAbschliessen();
        meter.Beenden(false);
    } catch (...) {
        kopierer.ordnerAbschliessen();
        if (gestartet)
            meter.Beenden(false);
        Meldung(ui, QStringLiteral("Fehler beim Herunterladen der Bilder."));
        throw;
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
