#include "archive/alb_albumspiegel.h"

#include "archive/alb_album.h"
#include "framework/ke7_atomar.h"
#include "framework/ke7_textdatei.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void TkelAlbumSpiegel::Schreiben(const QString &albumDatei, const QStringList &eintraege)
{
    const QString datei = AlbumTempDateiname(albumDatei);
    if (anhaengen(datei, eintraege))
        return;
    // Replaced whole: the state is only taken over once the file holds the list.
    m_anzahl = -1;
    const QByteArray bytes = TextdateiKodieren(eintraege);
    DateiAtomarSchreiben(datei, bytes);
    m_datei = datei;
    m_anzahl = eintraege.size();
    m_letzter = eintraege.isEmpty() ? QString() : eintraege.constLast();
    m_utf8 = bytes.startsWith("\xEF\xBB\xBF");
}

bool TkelAlbumSpiegel::anhaengen(const QString &datei, const QStringList &eintraege)
{
    // Only a list that grew at its end since the file was last written can be appended to.
    if (m_anzahl < 1 || datei != m_datei || eintraege.size() < m_anzahl
        || eintraege.at(m_anzahl - 1) != m_letzter)
        return false;
    if (eintraege.size() == m_anzahl)
        return true;
    QByteArray bytes;
    for (qsizetype i = m_anzahl; i < eintraege.size(); ++i) {
        const QString &zeile = eintraege.at(i);
        if (!m_utf8 && TextBrauchtUtf8(zeile))
            return false; // the whole file changes its form
        bytes += m_utf8 ? (zeile + QStringLiteral("\r\n")).toUtf8() : TextdateiKodieren({ zeile });
    }
    // A file that became read-only is refused by the atomic replacement with its message.
    TkelAtomarDatei pruefung(datei);
    if (!pruefung.pruefen())
        return false;
    // The file must still be the one written: no O_CREAT, so a vanished file is written anew.
    const int fd = ::open(QFile::encodeName(datei).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat vorher;
    if (::fstat(fd, &vorher) != 0) {
        ::close(fd);
        return false;
    }
    ssize_t geschrieben;
    do
        geschrieben = ::write(fd, bytes.constData(), size_t(bytes.size()));
    while (geschrieben < 0 && errno == EINTR);
    if (geschrieben != ssize_t(bytes.size())) {
        // A short write (a full disk) must not leave a cut line behind: back to the old end,
        // and the caller replaces the file (or reports why it cannot). A kill in the middle
        // of the write can still cut the line being added; every earlier line stays whole,
        // and the album's reader drops a line that names no photo.
        [[maybe_unused]] const int gekuerzt = ::ftruncate(fd, vorher.st_size);
        ::close(fd);
        m_anzahl = -1;
        return false;
    }
    ::close(fd);
    m_anzahl = eintraege.size();
    m_letzter = eintraege.constLast();
    return true;
}
