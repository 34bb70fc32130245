#pragma once

#include "framework/ke7_keyitem.h"

#include <QString>
#include <QStringList>

// Album files (".kelAlbum"): one photo per line, relative to the base folder (year/day/file),
// or the full path for a photo outside it. Beside each album the program keeps a temporary
// copy (".~kelAlbum") that follows every change of the copy list.

inline constexpr const char *AlbumExtension = ".kelAlbum";
inline constexpr const char *AlbumTempExtension = ".~kelAlbum";

// The album's temporary file: extension replaced by ".~kelAlbum" (appended when there is none).
QString AlbumTempDateiname(const QString &albumDatei);

// The longest album name (the file name without ".kelAlbum") in bytes of the file system's
// encoding for which the numbered temporary copies (name + "_0001" + ".~kelAlbum") still fit
// the file system's 255 bytes, and so every file the program keeps beside the album.
inline constexpr int AlbumNameMaxBytes = 255 - 5 - 10;

// True when the album's numbered temporary copies fit the file system's name limit.
bool AlbumNamePasst(const QString &albumDatei);
// The name cut at the end, on a character boundary, to at most AlbumNameMaxBytes bytes.
QString AlbumNameKuerzen(const QString &name);

// Writes the entries in list order, replacing the file atomically; throws TkelFehler (the old
// file then stays as it was). An empty list gives a 0-byte file.
void AlbumSpeichern(const QString &albumDatei, const QStringList &eintraege);
// The same into the album's temporary file.
void AlbumZwischenspeichern(const QString &albumDatei, const QStringList &eintraege);

struct TkelAlbumLadenErgebnis
{
    TkelKeyItems items; // key = full path of the photo, text = the entry to store
    QString sicherung; // the backup copy made before reading, empty when none was made
};

// Reads an album: first a backup into the first free temporary name, then the lines sorted
// ignoring letter case, each resolved against the base folder (as stored, as a full path,
// or by its last three elements under the current base folder); unresolvable lines and
// duplicates (ignoring letter case) are dropped. Windows albums (backslashes, CR LF,
// Windows-1252) load as well. A missing album gives an empty list; an unreadable one
// throws TkelFehler.
TkelAlbumLadenErgebnis AlbumLaden(const QString &albumDatei, const QString &grundpfad);

// The entries of the album's temporary file, resolved as AlbumLaden resolves them, without a
// backup copy (a restored list must not leave a second temporary file behind).
TkelAlbumLadenErgebnis AlbumTempLaden(const QString &albumDatei, const QString &grundpfad);
// Whether the album's temporary file holds a list the album does not: it exists, is not
// older than the album, and its entries differ from the album's (a missing album counts as
// empty). A program that was killed, or whose user declined to save, leaves such a file.
bool AlbumTempMitAenderungen(const QString &albumDatei);
