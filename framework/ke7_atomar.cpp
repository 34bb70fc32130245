/*
 * Replaces a file atomically by writing a hidden temporary file beside the target and renaming it
 * over the target. The constructor resolves a symbolic link once. After that the steps run in a
 * fixed order: oeffnen() checks the target, removes unlocked leftovers and creates a locked
 * temporary file with the target's mode. schreiben() fills it, and einsetzen() sets its time,
 * flushes it, renames it and closes it. m_temp and m_fd record whether a temporary file and its
 * descriptor are still open, and verwerfen() (also run by the destructor) removes both. Every
 * failure goes through fehlschlag(), which records a Fehlerart and a German text and returns
 * false.
 */
#include "framework/ke7_atomar.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used only for the warning of OrdnerSichern().
Q_LOGGING_CATEGORY(lcAtomar, "kel.framework")

constexpr mode_t kSchreibBits = S_IWUSR | S_IWGRP | S_IWOTH;
// Keeps the temporary name well below the file system's limit of 255 bytes (not characters:
// a name in Chinese of 85 characters is at that limit already).
constexpr qsizetype kNamensBytes = 100;

// The path as file-name bytes in the local 8-bit encoding, for the POSIX calls below.
QByteArray kodiert(const QString &pfad)
{
    return QFile::encodeName(pfad);
}

QString ordnerVon(const QString &pfad)
{
    return QFileInfo(pfad).absolutePath();
}

// Cuts to 100 characters, then drops characters until the encoded name fits in 100 bytes, taking
// two at a time when the last is a low surrogate so a pair is never split. In a UTF-8 locale, 60
// Chinese characters (180 bytes) end as 33 (99 bytes).
QString praefix(const QString &ziel)
{
    QString name = QFileInfo(ziel).fileName().left(kNamensBytes);
    while (kodiert(name).size() > kNamensBytes)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    return QLatin1String(".~") + name + QLatin1Char('.');
}

// Only lowercase hex is accepted, which is what QString::number(…, 16) produces in oeffnen().
bool istSechsHex(QStringView s)
{
    if (s.size() != 6)
        return false;
    for (const QChar c : s) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

// Returns 0 or the errno of the failing open or fsync.
int ordnerSynchronisieren(const QString &ordner)
{
    const int fd = ::open(kodiert(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int ergebnis = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return ergebnis;
}

// rename() replaces a taken name in one step; returns 0 or errno.
int umbenennen(const QString &von, const QString &nach)
{
    return ::rename(kodiert(von).constData(), kodiert(nach).constData()) == 0 ? 0 : errno;
}

// A rename that fails with EEXIST on a taken name instead of replacing it.
int umbenennenOhneErsetzen(const QString &von, const QString &nach)
{
    const QByteArray a = kodiert(von), b = kodiert(nach);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These three errors mean the flag itself is unsupported; any other error is final.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // File systems without that rename flag: a hard link fails on a taken name as well.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // No hard links either (FAT, exFAT): the name is checked just before the rename.
    struct stat s {};
    if (::lstat(b.constData(), &s) == 0)
        return EEXIST;
    return umbenennen(von, nach);
}

} // namespace

QString SystemFehlertext(int fehlerNummer)
{
    switch (fehlerNummer) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    case EIO:
        return QStringLiteral("Beim Zugriff auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    default:
        return QString::fromLocal8Bit(std::strerror(fehlerNummer));
    }
}

// A name that begins with ".~" is judged only by our own pattern and never by the foreign one. Its
// last dot must lie past index 2: ".~a.txt.0a1b2c" has it at 7 and matches, while ".~.0a1b2c" has
// it at 2 and does not. The foreign pattern matches "foto.jpg.AbC12x" but not "foto.jpg".
bool IstSchreibtemporaer(const QString &dateiname)
{
    if (dateiname.startsWith(QLatin1String(".~"))) {
        const qsizetype punkt = dateiname.lastIndexOf(QLatin1Char('.'));
        return punkt > 2 && istSechsHex(QStringView(dateiname).mid(punkt + 1));
    }
    static const QRegularExpression fremd(QStringLiteral("^[^.].*\\.[^.]+\\.[A-Za-z0-9]{6}$"));
    return fremd.match(dateiname).hasMatch();
}

// canonicalFilePath() is empty for a dangling link or a loop, so m_ziel then keeps the link's own
// path.
TkelAtomarDatei::TkelAtomarDatei(const QString &ziel, Sicherung sicherung)
    : m_ziel(ziel)
    , m_sicherung(sicherung)
{
    // The file a link names is replaced, not the link; a dangling link or a loop is replaced
    // itself, as nothing else can be meant.
    const QFileInfo fi(ziel);
    if (fi.isSymLink()) {
        const QString echt = fi.canonicalFilePath();
        if (!echt.isEmpty())
            m_ziel = echt;
    }
}

TkelAtomarDatei::~TkelAtomarDatei()
{
    verwerfen();
}

// Always returns false, so callers can return its result directly; fehlerNummer is read only for
// Fehlerart::System.
bool TkelAtomarDatei::fehlschlag(Fehlerart art, int fehlerNummer)
{
    m_fehlerart = art;
    switch (art) {
    case Fehlerart::Keiner:
        m_fehler.clear();
        break;
    case Fehlerart::OrdnerFehlt:
        m_fehler = QStringLiteral("Das Verzeichnis existiert nicht.");
        break;
    case Fehlerart::IstOrdner:
        m_fehler = QStringLiteral("Unter diesem Namen besteht ein Verzeichnis.");
        break;
    case Fehlerart::Schreibgeschuetzt:
        m_fehler = QStringLiteral("Die Datei ist schreibgeschützt.");
        break;
    case Fehlerart::OrdnerSchreibgeschuetzt:
        m_fehler = QStringLiteral("Das Verzeichnis ist schreibgeschützt.");
        break;
    case Fehlerart::System:
        m_fehler = SystemFehlertext(fehlerNummer);
        break;
    case Fehlerart::ZielVorhanden:
        m_fehler = QStringLiteral("Die Datei ist bereits vorhanden.");
        break;
    }
    return false;
}

// Any lstat failure of the target counts as "no file yet" and passes. By now a link is only a
// dangling one or a loop, so it skips the write checks.
bool TkelAtomarDatei::pruefen()
{
    m_fehlerart = Fehlerart::Keiner;
    m_fehler.clear();
    const QByteArray ordner = kodiert(ordnerVon(m_ziel));
    struct stat o {};
    if (::stat(ordner.constData(), &o) != 0 || !S_ISDIR(o.st_mode))
        return fehlschlag(Fehlerart::OrdnerFehlt, ENOENT);
    // Mode bits first, so root is refused too; access() then speaks for an ordinary user.
    if (!(o.st_mode & kSchreibBits) || ::access(ordner.constData(), W_OK | X_OK) != 0)
        return fehlschlag(Fehlerart::OrdnerSchreibgeschuetzt, EACCES);
    const QByteArray ziel = kodiert(m_ziel);
    struct stat z {};
    if (::lstat(ziel.constData(), &z) != 0)
        return true;
    if (S_ISDIR(z.st_mode))
        return fehlschlag(Fehlerart::IstOrdner, EISDIR);
    // A rename needs no right on the file itself, so a file the user may not write would
    // otherwise be replaced all the same.
    if (!S_ISLNK(z.st_mode) && (!(z.st_mode & kSchreibBits) || ::access(ziel.constData(), W_OK) != 0))
        return fehlschlag(Fehlerart::Schreibgeschuetzt, EACCES);
    return true;
}

// Only names that are exactly the prefix plus six lowercase hex digits are touched. O_NOFOLLOW
// makes a link of that name fail to open, so it is skipped. The write-only open covers a leftover
// without read permission.
void TkelAtomarDatei::temporaereAufraeumen()
{
    const QString ordner = ordnerVon(m_ziel);
    const QString vorne = praefix(m_ziel);
    DIR *d = ::opendir(kodiert(ordner).constData());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name.size() != vorne.size() + 6 || !name.startsWith(vorne) || !istSechsHex(QStringView(name).right(6)))
            continue;
        const QByteArray pfad = kodiert(ordner + QLatin1Char('/') + name);
        int fd = ::open(pfad.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            fd = ::open(pfad.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat s {};
        // A living writer holds its lock until its rename is done; only a dead one's file
        // can be locked here.
        if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(pfad.constData());
        ::close(fd);
    }
    ::closedir(d);
}

// verwerfen() runs first, so a second oeffnen() drops the earlier temporary file instead of
// leaking it.
bool TkelAtomarDatei::oeffnen()
{
    verwerfen();
    if (!pruefen())
        return false;
    temporaereAufraeumen();

    const QString vorne = ordnerVon(m_ziel) + QLatin1Char('/') + praefix(m_ziel);
    // O_EXCL never reuses a taken name: EEXIST draws a new suffix (up to 100 draws), and any other
    // error ends the attempt.
    for (int versuch = 0; versuch < 100 && m_fd < 0; ++versuch) {
        const QString name
            = vorne + QString::number(QRandomGenerator::global()->generate() & 0xffffff, 16).rightJustified(6, '0');
        const int fd = ::open(kodiert(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = name;
        } else if (errno != EEXIST) {
            return fehlschlag(errno == EACCES ? Fehlerart::OrdnerSchreibgeschuetzt : Fehlerart::System, errno);
        }
    }
    if (m_fd < 0)
        return fehlschlag(Fehlerart::System, EEXIST);
    ::flock(m_fd, LOCK_EX);

    // The new file is the old one with a new content: same mode bits exactly, and the same
    // owner and group where the process may give them (root may; a user may keep the group).
    struct stat alt {};
    // m_ziel is already resolved, so stat reads the real file. Without an existing regular target,
    // m_neuModus applies, or with -1 the 0666 that the umask leaves.
    if (::stat(kodiert(m_ziel).constData(), &alt) == 0 && S_ISREG(alt.st_mode)) {
        struct stat neu {};
        if (::fstat(m_fd, &neu) == 0 && (neu.st_uid != alt.st_uid || neu.st_gid != alt.st_gid)) {
            // A user who does not own the file cannot give it away; the second call then tries the
            // group alone, which works when the user belongs to it.
            if (::fchown(m_fd, alt.st_uid, alt.st_gid) != 0 && neu.st_gid != alt.st_gid)
                (void)::fchown(m_fd, uid_t(-1), alt.st_gid);
        }
        // After the owner: a change of owner clears the set-id bits.
        if (::fchmod(m_fd, alt.st_mode & 07777) != 0) {
            const int fehler = errno;
            verwerfen();
            return fehlschlag(Fehlerart::System, fehler);
        }
    } else if (m_neuModus >= 0 && ::fchmod(m_fd, mode_t(m_neuModus)) != 0) {
        const int fehler = errno;
        verwerfen();
        return fehlschlag(Fehlerart::System, fehler);
    }
    return true;
}

// Partial writes loop until everything is written, and EINTR retries. A write of 0 bytes counts as
// a full disk.
bool TkelAtomarDatei::schreiben(const char *daten, qint64 laenge)
{
    if (m_fd < 0)
        return fehlschlag(Fehlerart::System, EBADF);
    while (laenge > 0) {
        const ssize_t n = ::write(m_fd, daten, size_t(laenge));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fehlschlag(Fehlerart::System, errno);
        }
        if (n == 0)
            return fehlschlag(Fehlerart::System, ENOSPC);
        daten += n;
        laenge -= n;
    }
    return true;
}

bool TkelAtomarDatei::einsetzen(const QDateTime &zeit, Ersetzen ersetzen)
{
    if (m_fd < 0)
        return fehlschlag(Fehlerart::System, EBADF);
    // The time is set before the fsync, so the flush carries it.
    zeitSetzen(zeit);
    if (m_sicherung == Sicherung::Dauerhaft && !sichern())
        return false;
    // Renamed while the lock is still held, so no cleaner takes the file in between.
    const int fehler = ersetzen == Ersetzen::Ja ? umbenennen(m_temp, m_ziel) : umbenennenOhneErsetzen(m_temp, m_ziel);
    // With Ersetzen::Nein a taken name drops the new file at once.
    if (fehler == EEXIST && ersetzen == Ersetzen::Nein) {
        verwerfen();
        return fehlschlag(Fehlerart::ZielVorhanden, fehler);
    }
    // The temporary file and descriptor stay, so the caller may retry or the destructor removes
    // them.
    if (fehler != 0)
        return fehlschlag(Fehlerart::System, fehler);
    // Cleared before closing, so a later verwerfen() does not unlink the path that no longer
    // belongs to this object.
    m_temp.clear();
    ::close(m_fd);
    m_fd = -1;
    if (m_sicherung == Sicherung::Dauerhaft)
        OrdnerSichern(ordnerVon(m_ziel));
    return true;
}

// UTIME_OMIT leaves the access time unchanged.
void TkelAtomarDatei::zeitSetzen(const QDateTime &zeit)
{
    if (m_fd < 0 || !zeit.isValid())
        return;
    const qint64 ms = zeit.toMSecsSinceEpoch();
    timespec zeiten[2];
    zeiten[0].tv_sec = 0;
    zeiten[0].tv_nsec = UTIME_OMIT;
    // Rounds down for negative times: ms = −1500 gives (−1500 − 999) / 1000 = −2 seconds and
    // (−1500 + 2000) × 10⁶ = 500000000 ns, while 1500 gives 1 s and 500000000 ns.
    zeiten[1].tv_sec = time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    zeiten[1].tv_nsec = long((ms - qint64(zeiten[1].tv_sec) * 1000) * 1000000);
    (void)::futimens(m_fd, zeiten);
}

bool TkelAtomarDatei::sichern()
{
    if (m_fd < 0)
        return fehlschlag(Fehlerart::System, EBADF);
    if (::fsync(m_fd) != 0)
        return fehlschlag(Fehlerart::System, errno);
    return true;
}

// Both fields are reset, so repeated calls, and the destructor after a successful einsetzen(), do
// nothing.
void TkelAtomarDatei::verwerfen()
{
    if (!m_temp.isEmpty()) {
        ::unlink(kodiert(m_temp).constData());
        m_temp.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool DateiAtomarErsetzen(const QString &ziel, const QByteArray &bytes, QString *grund, TkelAtomarDatei::Sicherung sicherung)
{
    TkelAtomarDatei datei(ziel, sicherung);
    // The chain stops at the first failure, whose text is then in fehler(). On failure the
    // object's destructor removes the temporary file.
    const bool ok = datei.oeffnen() && datei.schreiben(bytes) && datei.einsetzen();
    if (!ok && grund)
        *grund = datei.fehler();
    return ok;
}

void OrdnerSichern(const QString &ordner)
{
    const int fehler = ordnerSynchronisieren(ordner);
    // EINVAL comes from file systems that cannot flush a folder; it is silent, and every other
    // error only logs a warning.
    if (fehler != 0 && fehler != EINVAL)
        qCWarning(lcAtomar, "fsync of the folder %s failed: %s", qUtf8Printable(ordner), std::strerror(fehler));
}

void SchreibresteEntfernen(const QString &ziel)
{
    // The constructor resolves a link first, so the leftovers beside the real file are found.
    // pruefen() is not run, so a read-only target does not block the cleanup.
    TkelAtomarDatei(ziel).temporaereAufraeumen();
}
