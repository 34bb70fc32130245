#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Ini files with the Windows profile-file rules (GetPrivateProfileString /
// WritePrivateProfileString): case-insensitive names, first section and first key win,
// quotes stripped on reading, values cut to 2047 characters, edits made in place so every
// other byte of the file survives, Windows-1252 or UTF-16LE text. There is no cache: every
// call reads the file from disk, and every write is atomic and durable before it returns.
// Used for the settings file and the title stores.
namespace PexIni {

// R(s,k,def). Missing file, section or key give `def` (trailing blanks of def removed).
QString lesen(const QString &datei, const QString &section, const QString &key, const QString &def = QString());
// R(s,k,def) of a file holding `roh`: the value lesen gives for it, found by reading only as
// far as the key. For a reader of one key in thousands of small files.
QString lesenAusDaten(const QByteArray &roh, const QString &section, const QString &key, const QString &def = QString());
// R(s,k,def) of the regular file open as `fd`, `groesse` bytes by its fstat (read from where
// it stands; not closed here): `def` when it cannot be read. `ordner` + `name` name it in
// warnings.
QString lesenOffen(int fd, qint64 groesse, const QString &ordner, const QByteArray &name, const QString &section,
    const QString &key, const QString &def = QString());
// Keys of the first matching section in file order (comments and lines without '=' left out).
QStringList schluessel(const QString &datei, const QString &section);
// Every section header in file order, duplicates included.
QStringList sektionen(const QString &datei);
// A header of that name exists (also with no key under it).
bool sektionVorhanden(const QString &datei, const QString &section);
bool schluesselVorhanden(const QString &datei, const QString &section, const QString &key);

// W(s,k,v). False when the folder is missing, the file is read-only or cannot be replaced,
// a name could not be read back, or the value holds CR or LF. On false the file is unchanged.
// A value, section or key that Windows-1252 cannot hold turns the file into UTF-16LE.
bool schreiben(const QString &datei, const QString &section, const QString &key, const QString &value);
struct Eintrag
{
    QString section;
    QString key;
    QString wert;
};
// Several W(s,k,v) in order, with the result of separate calls but one read and one write
// of the file. False, with the file unchanged, when any one of them would be refused.
bool schreibenMehrere(const QString &datei, const QList<Eintrag> &eintraege);

// One step of a change made in one write: W(s,k,v), W(s,k,NULL) or E(s).
struct Schritt
{
    enum class Art { Schreiben, SchluesselLoeschen, SektionLoeschen };
    Art art;
    QString section;
    QString key;
    QString wert;
};
// The steps in order, with the result of separate calls, in one read and one atomic write:
// an erase followed by writes never leaves the file with the erase alone. False, with the
// file unchanged, when any step would be refused or the write fails.
bool aendern(const QString &datei, const QList<Schritt> &schritte);

// A file's new content, built and checked in memory before anything is written, so that a
// change of several files can be refused before the first of them changes.
class Entwurf
{
public:
    // The steps applied to the file as it is now, or, with `ganzNeu`, to no file at all: the
    // file is then replaced whole (one atomic rename, its mode kept) by what the steps write.
    Entwurf(const QString &datei, const QList<Schritt> &schritte, bool ganzNeu = false);
    // False when a step would be refused or the old file cannot be read (unless `ganzNeu`).
    bool gueltig() const { return m_gueltig; }
    QString datei() const { return m_datei; }
    // Writes the content atomically and durably; true without a write when nothing changes
    // (a missing file that receives nothing is not created). False, with the file unchanged,
    // when not valid or when the write fails.
    bool schreiben() const;

private:
    QString m_datei;
    bool m_gueltig = false;
    bool m_altGelesen = false;
    bool m_nichtsZuTun = false;
    QByteArray m_alt;
    QByteArray m_neu;
};
// Why the last write of this thread that reached the disk was refused ("Auf dem Datenträger
// ist nicht genügend Speicherplatz.", "Die Datei ist schreibgeschützt."); empty after a
// success and when the names or the value were refused.
QString letzterFehler();
// For every section header in file order: its name, and the value of `key` in the first
// section of that name as R(s,k,"") would give it (empty when missing).
QList<Eintrag> alleWerte(const QString &datei, const QString &key);
// Every key of the first section of that name in file order, with its value as R(s,k,"")
// gives it (a repeated key reads like its first occurrence): a whole section in one read.
QList<Eintrag> sektionWerte(const QString &datei, const QString &section);

// W(s,k,NULL)
bool schluesselLoeschen(const QString &datei, const QString &section, const QString &key);
// E(s): true also when file or section is missing (then nothing is created).
bool sektionLoeschen(const QString &datei, const QString &section);

// Windows-1252 with the undefined bytes mapped to U+0081 etc., so decode/encode round-trips.
QString vonCp1252(const QByteArray &bytes);
// Returns false in *ok when a character has no Windows-1252 byte.
QByteArray nachCp1252(const QString &text, bool *ok = nullptr);
bool inCp1252(const QString &text);

} // namespace PexIni

// The settings file of one project: the same rules, but a refused write raises
// TkelFehler("In <path> kann nicht geschrieben werden"). The file holds single-line values
// only: a value's line breaks (CR LF, CR or LF) are written as one blank each, so a pasted
// text can never make a whole window's write fail.
class TpexIniFile
{
public:
    explicit TpexIniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Integer rule of the settings file: decimal, "0x"/"0X"/"$" hexadecimal; otherwise `def`.
    int readInteger(const QString &section, const QString &key, int def) const;
    QStringList readSection(const QString &section) const;
    QStringList readSections() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Between these two calls, writes, deletes and erases are collected and then made as one
    // atomic, durable write with the result of separate calls (a window erases its section
    // and saves dozens of keys at once). Reads in between do not see the collected changes.
    // Abschliessen throws like a write and then leaves the file as it was; a collection that
    // is dropped (destructor, exception) writes nothing.
    void SammelnBeginnen();
    void SammelnAbschliessen();
    void SammelnVerwerfen();

private:
    [[noreturn]] void schreibFehler() const;
    void ausfuehren(const PexIni::Schritt &schritt);
    QString m_fileName;
    bool m_sammeln = false;
    QList<PexIni::Schritt> m_gesammelt;
};
