#pragma once

#include <QString>
#include <QStringList>

// Mirrors the copy list into the album's temporary file after every change, so that a
// killed program loses nothing the user collected. The list changes one step at a time:
// photos are added at its end, or entries are removed. Added photos are appended to the
// file in one write, without rewriting the thousands of lines already there; any other
// change (and the first call for an album) replaces the file atomically and durably.
// Either way the file holds the whole list when the call returns.
class TkelAlbumSpiegel
{
public:
    // Throws TkelFehler when the file can be neither appended to nor replaced.
    void Schreiben(const QString &albumDatei, const QStringList &eintraege);
    // The next call replaces the file (after the album was loaded or saved anew).
    void Vergessen() { m_anzahl = -1; }

private:
    bool anhaengen(const QString &datei, const QStringList &eintraege);

    QString m_datei;
    qsizetype m_anzahl = -1;
    QString m_letzter;
    bool m_utf8 = false;
};
