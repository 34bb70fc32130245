#pragma once

#include <QLatin1String>
#include <QString>

// The title stores beside the photos: Album.dat in each day folder, Verzeichnis.dat in each
// year folder and in the base folder. All are ini files read and written through PexIni.

inline constexpr QLatin1String kAlbumDat("Album.dat");
inline constexpr QLatin1String kVerzeichnisDat("Verzeichnis.dat");
// The title of a day that has none.
inline constexpr QLatin1String kOhneTitel("(ohne Titel)");

// Path of the title store `name` in `ordner` (with or without trailing '/'): the name in
// upper case when such a file exists (ALBUM.DAT), else a file whose name equals `name`
// ignoring letter case (the exact spelling preferred), else ordner + name as written.
QString TitelDateiPfad(const QString &ordner, const QString &name);

// The year's Verzeichnis.dat as TitelDateiPfad finds it (VERZEICHNIS.DAT copied from Windows
// included). The day list, titling, the rebuild and the export all use this one file.
QString JahresDateiPfad(const QString &jahresOrdner);

// The name under which a day folder stands in the year and base stores (section of the year
// file, key of the base file). It is the folder name itself, unless the ini rules could not
// give that name back: then each offending character (']', '=', CR, LF anywhere, '[' or ';'
// at the start, blanks at either end) is written as '/' and two hex digits, for example
// "20120401 Geburtstag [Oma/5D". No folder name holds '/', so the form can never be another
// day's name, and a program that does not know it keeps it as an ordinary name.
QString TitelstoreName(const QString &tagName);
// The day folder name of a store name: TitelstoreName undone (other names come back as they are).
QString TagAusTitelstoreName(const QString &storeName);

// [TITEL] TITELNAME of the day folder's Album.dat; "(ohne Titel)" when the file, the section
// or the key is missing. An existing empty value gives an empty title.
QString AlbumTitelLesen(const QString &tagOrdner);
// AlbumTitelLesen(jahresOrdner + tagName) for a year folder open as `jahresFd` (a descriptor
// of the folder `jahresOrdner`): the same title, with the store found by the same rules, at a
// fraction of the path lookups. For readers of every day of a year.
QString AlbumTitelLesenIn(int jahresFd, const QString &jahresOrdner, const QString &tagName);
