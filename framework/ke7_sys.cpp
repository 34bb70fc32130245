/*
 * Gathers the application's system helpers: message and question boxes routed through
 * TkelUiServices, probes and changes on files and folders, copies, special folders, file dialogs,
 * running external programs, the clipboard and a nested busy indication. Most file helpers take an
 * optional TkelUiServices pointer and report a failure only when it is non-null. Copies go either
 * through a one-element TkelKopierStapel or through KopieSchreiben and the TkelAtomarDatei it
 * returns. Two pieces of state are shared by every call: the busy nesting depth and the list of
 * extra data folders searched by DatenOrdner. Folder results are given a trailing '/' by
 * mitSchraegstrich, so callers can append file names directly.
 */
#include "framework/ke7_sys.h"

#include "framework/ke7_atomar.h"
#include "framework/ke7_error.h"
#include "framework/ke7_kopierstapel.h"
#include "framework/ke7_str.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>
#include <utility>

namespace {

// Nesting depth of WartenBeginn/WartenEnde. Only the step from 0 to 1 and back to 0 switches the
// busy cursor.
int s_wartenTiefe = 0;

QStringList &zusaetzlicheDatenOrdner()
{
    // A function-local static is built on its first call, so the list exists whenever
    // DatenOrdnerHinzufuegen or DatenOrdner first uses it.
    static QStringList ordner;
    return ordner;
}

QString mitSchraegstrich(const QString &folder)
{
    // An empty name stays empty rather than becoming "/", the root. "a/b" becomes "a/b/", and
    // "a/b/" is returned unchanged.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool istDatei(const QFileInfo &fi)
{
    // exists() follows links, so a dangling link is no file here. Any entry that is not a folder
    // counts as a file.
    return fi.exists() && !fi.isDir();
}

// A name is taken when anything lies there, a dangling link included.
bool belegt(const QString &path)
{
    const QFileInfo fi(path);
    // exists() follows the link and is false for a dangling one; isSymLink() still reports it as
    // taken.
    return fi.exists() || fi.isSymLink();
}

// "Read-only" is judged from the mode bits, not from access(): root may write everywhere,
// yet a file nobody is meant to write stays protected for root as well.
bool schreibgeschuetzt(const QFileInfo &fi)
{
    return !(fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

QString mitPunkt(const QString &extension)
{
    // "jpg" becomes ".jpg"; ".jpg" and "" come back as they are.
    if (extension.isEmpty() || extension.startsWith(QLatin1Char('.')))
        return extension;
    return QLatin1Char('.') + extension;
}

QString ordnerTeil(const QString &path)
{
    // Everything up to and including the last '/'. "a/b.txt" gives "a/". Without a '/',
    // lastIndexOf returns -1, so left(0) gives an empty string.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Turns a Windows file pattern (only * and ? are wildcards) into a regular expression.
QRegularExpression musterRegex(const QString &muster)
{
    QString rx;
    // Every character except * and ? is escaped, so a '.' or '+' in a name matches only itself.
    // For example "*.JP?" becomes ".*\.JP." and matches "bild.jpg".
    for (const QChar c : muster) {
        if (c == QLatin1Char('*'))
            rx += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // The anchored pattern must match the whole file name, and letter case is ignored.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

// ---- Messages ---------------------------------------------------------------------------

QString Formatieren(const QString &format, const QStringList &argumente)
{
    QString ergebnis;
    ergebnis.reserve(format.size());
    // n counts the placeholders consumed so far and picks the matching argument.
    int n = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A '%' at the very end, or one followed by anything other than %, s or d, is copied as it
        // stands. In "50%x" the '%' and the 'x' are both kept.
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar f = format.at(i + 1);
            if (f == QLatin1Char('%')) {
                ergebnis += QLatin1Char('%');
                ++i;
                continue;
            }
            if (f == QLatin1Char('s') || f == QLatin1Char('d')) {
                if (n < argumente.size())
                    ergebnis += argumente.at(n);
                // n grows even when the argument is missing. So "%s von %d" with {"3"} gives "3
                // von ".
                ++n;
                ++i;
                continue;
            }
        }
        ergebnis += c;
    }
    return ergebnis;
}

void Meldung(TkelUiServices &ui, const QString &text)
{
    ui.nachricht(TkelUiServices::Art::Information, text);
}

void MeldungFmt(TkelUiServices &ui, const QString &format, const QStringList &argumente)
{
    Meldung(ui, Formatieren(format, argumente));
}

void Fehlermeldung(TkelUiServices &ui, const QString &text)
{
    // The beep comes before the error box is shown.
    ui.beep();
    ui.nachricht(TkelUiServices::Art::Fehler, text);
}

bool Frage(TkelUiServices &ui, const QString &text)
{
    return ui.frage(text);
}

bool FrageFmt(TkelUiServices &ui, const QString &format, const QStringList &argumente)
{
    return Frage(ui, Formatieren(format, argumente));
}

bool UeberschreibenFrage(TkelUiServices &ui, const QString &path)
{
    // A path holding only blanks is no valid target, so the answer is false without asking.
    if (TrimBlanks(path).isEmpty())
        return false;
    if (!DateiVorhanden(path, nullptr))
        return true;
    // "\r" is the line break inside every message text in this file.
    return FrageFmt(ui, QStringLiteral("Die Datei %s existiert bereits.\rSoll sie überschrieben werden ?"), { path });
}

void VerzeichnisFehltMeldung(TkelUiServices &ui, const QString &folder)
{
    Fehlermeldung(ui, QLatin1String("Das Verzeichnis\r") + folder + QLatin1String("\rwurde nicht gefunden."));
}

void NichtUnterstuetztMeldung(TkelUiServices &ui)
{
    Meldung(ui, QStringLiteral("Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt."));
}

namespace {

void internenFehlerMelden(TkelUiServices &ui, const QString &modul, const QString &text)
{
    // InternerFehler and FehlerAnzeigen share this text. This helper itself never throws, so
    // FehlerAnzeigen can use it and stay silent afterwards.
    const QString meldung = QLatin1String("Interner Fehler im Modul [") + modul + QLatin1String("]\r\r") + text
        + QLatin1String("\r\rBenachrichtigen Sie bitte Ihren Systemadministrator.");
    // The text goes to the clipboard before the box appears, and the box then names that step.
    ui.setClipboardText(meldung);
    Fehlermeldung(ui, meldung + QLatin1String("\r\rDie Fehlernachricht wurde ins Clipboard (Zwischenablage) kopiert."));
}

} // namespace

void InternerFehler(TkelUiServices &ui, const QString &modul, const QString &text)
{
    internenFehlerMelden(ui, modul, text);
    // Whoever ends the command treats TkelAbbruch as already reported; FehlerAnzeigen shows
    // nothing for it, so the message appears once.
    throw TkelAbbruch();
}

void FehlerAnzeigen(TkelUiServices &ui, std::exception_ptr fehler) noexcept
{
    try {
        // The outer try keeps the noexcept promise even when showing the message throws. The inner
        // rethrow lets the catch clauses sort the error by its type.
        try {
            std::rethrow_exception(fehler);
        } catch (const TkelFehler &f) {
            Fehlermeldung(ui, f.text());
        } catch (const TkelAbbruch &) {
        } catch (const std::bad_alloc &) {
            // std::bad_alloc derives from std::exception, so it must be caught before the general
            // std::exception clause.
            Fehlermeldung(ui, QStringLiteral("Für diese Aktion ist nicht genügend Arbeitsspeicher vorhanden."));
        } catch (const std::exception &f) {
            internenFehlerMelden(ui, QStringLiteral("kelAlbum"), QString::fromLocal8Bit(f.what()));
        } catch (...) {
            internenFehlerMelden(ui, QStringLiteral("kelAlbum"), QStringLiteral("Unbekannter Fehler"));
        }
    } catch (...) {
        // The display itself failed (no memory left for a message box): nothing more can be told.
    }
}

// ---- Files and folders ------------------------------------------------------------------

bool DateiVorhanden(const QString &path, TkelUiServices *meldung)
{
    // An empty path is rejected before it reaches QFileInfo.
    const bool ok = !path.isEmpty() && istDatei(QFileInfo(path));
    if (!ok && meldung)
        Fehlermeldung(*meldung, QLatin1String("Datei\r") + path + QLatin1String("\rnicht vorhanden."));
    return ok;
}

bool NurDateiVorhanden(const QString &path, TkelUiServices *meldung)
{
    const int schnitt = path.lastIndexOf(QLatin1Char('/'));
    const QString muster = path.mid(schnitt + 1);
    bool ok = false;
    if (muster.contains(QLatin1Char('*')) || muster.contains(QLatin1Char('?'))) {
        QDir dir(schnitt >= 0 ? path.left(schnitt + 1) : QStringLiteral("."));
        const QRegularExpression rx = musterRegex(muster);
        // Hidden and system entries are listed too. Sorting by name with letter case ignored gives
        // a fixed "first" entry.
        const QFileInfoList eintraege = dir.entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &fi : eintraege) {
            if (rx.match(fi.fileName()).hasMatch()) {
                // Only the first matching entry decides. If it is a folder, the result is false
                // even when a later entry is a file.
                ok = !fi.isDir();
                break;
            }
        }
    } else {
        // A path ending in '/' leaves an empty name and so gives false.
        ok = !muster.isEmpty() && istDatei(QFileInfo(path));
    }
    if (!ok && meldung)
        Fehlermeldung(*meldung, QLatin1String("Datei\r") + path + QLatin1String("\rnicht vorhanden."));
    return ok;
}

void DateiPflicht(TkelUiServices &ui, const QString &path)
{
    // DateiVorhanden has already shown the message, so the TkelAbbruch that follows stays silent.
    if (!DateiVorhanden(path, &ui))
        throw TkelAbbruch();
}

bool VerzeichnisVorhanden(const QString &folder, TkelUiServices *meldung)
{
    const QString f = mitSchraegstrich(folder);
    // An empty name would be the root folder; it stands for "no folder chosen".
    const bool ok = !TrimBlanks(f).isEmpty() && QFileInfo(f).isDir();
    if (!ok && meldung)
        VerzeichnisFehltMeldung(*meldung, f);
    return ok;
}

bool VerzeichnisErstellen(const QString &folder, TkelUiServices *meldung)
{
    // An existing folder needs no creation and gives no message.
    if (VerzeichnisVorhanden(folder, nullptr))
        return true;
    if (!TrimBlanks(folder).isEmpty())
        QDir().mkpath(folder);
    if (meldung)
        meldung->ereignisseVerarbeiten();
    const bool ok = VerzeichnisVorhanden(folder, nullptr);
    if (!ok && meldung)
        Meldung(
            *meldung, QLatin1String("Das Verzeichnis\r") + folder + QLatin1String("\rkonnte nicht erstellt werden."));
    return ok;
}

bool VerzeichnisBeschreibbar(const QString &folder, TkelUiServices *meldung)
{
    const QString f = mitSchraegstrich(folder);
    if (!VerzeichnisVorhanden(f, nullptr)) {
        if (meldung)
            VerzeichnisFehltMeldung(*meldung, f);
        return false;
    }
    // A folder without any write bit is read-only for every user, root included, as files are.
    const QFileDevice::Permissions schreiben
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Pruefdateiname returns a name that is not yet taken, without its extension. For folder "/x/"
    // this could be "/x/@kel0000.tmp".
    QFile probe(f + Pruefdateiname(f, QStringLiteral(".tmp")) + QLatin1String(".tmp"));
    // With NewOnly the open fails if the name became taken in the meantime, so an existing file is
    // never truncated. A folder without any write bit fails before any probe is made.
    bool ok = (QFileInfo(f).permissions() & schreiben) && probe.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (ok) {
        probe.close();
        // close() flushes the file, so a failure while flushing shows up in error().
        ok = probe.error() == QFileDevice::NoError;
        // The probe file is removed after every successful open, whatever close() reported.
        probe.remove();
    }
    if (!ok && meldung)
        Fehlermeldung(*meldung, QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\r") + f);
    return ok;
}

bool DateiBeschreibbar(const QString &path, TkelUiServices *meldung)
{
    const QFileInfo fi(path);
    // The folder comes from the path text. A bare name such as "bild.jpg" has none, so
    // absolutePath() supplies the current folder.
    const QString folder = mitSchraegstrich(ordnerTeil(path).isEmpty() ? fi.absolutePath() : ordnerTeil(path));
    if (!VerzeichnisVorhanden(folder, nullptr)) {
        if (meldung)
            VerzeichnisFehltMeldung(*meldung, folder);
        return false;
    }
    bool ok = false;
    QFile probe(path);
    // belegt also counts a dangling link, so such a name takes the branch for an existing file
    // rather than the create-and-delete probe.
    if (belegt(path)) {
        // An existing file keeps its content: the caller may still fail before it writes.
        if (!fi.isDir() && !schreibgeschuetzt(fi) && probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            probe.close();
            ok = true;
        }
    } else if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe.close();
        probe.remove();
        ok = true;
    }
    if (!ok && meldung)
        Fehlermeldung(*meldung,
            QStringLiteral("Sie haben keine Schreibrechte für die Datei\r") + path
                + QLatin1String("\rEventuell wird die Datei von einem anderen Programm benutzt."));
    return ok;
}

bool DateiLoeschen(const QString &path)
{
    const QFileInfo fi(path);
    // An empty path, a folder or a name with nothing there counts as already gone, so the result
    // is true.
    if (path.isEmpty() || fi.isDir() || !belegt(path))
        return true;
    // A link is removed without looking at the write bits that QFileInfo reports for it.
    if (!fi.isSymLink() && schreibgeschuetzt(fi))
        return false;
    QFile::remove(path);
    // Success is judged by whether anything is left under the name, not by the return value of
    // remove().
    return !belegt(path);
}

bool AlleDateienLoeschen(const QString &folder)
{
    if (TrimBlanks(folder).isEmpty())
        return true;
    bool ok = true;
    // Without QDir::Hidden, hidden files are not listed, and QDir::Files leaves sub-folders out.
    const QFileInfoList dateien = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : dateien) {
        // A failure does not stop the loop: the remaining files are still deleted, and only the
        // result becomes false.
        if (schreibgeschuetzt(fi) || !QFile::remove(fi.absoluteFilePath()))
            ok = false;
    }
    return ok;
}

bool InPapierkorb(TkelUiServices &ui, const QString &path)
{
    if (!DateiVorhanden(path, &ui))
        return false;
    if (!Frage(ui, QLatin1String("Soll die Datei\r") + path + QLatin1String("\rin den Papierkorb verschoben werden ?")))
        return false;
    // Qt 6.4 puts the trash below a data folder that it does not create itself, and then
    // may report a relative trash path for a file it did not really trash.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString imPapierkorb;
    bool ok = QFile::moveToTrash(path, &imPapierkorb);
    // A relative path is taken as failure. If the file has left its place and sits at that path
    // resolved against the current folder, it is renamed back, but only when the original name is
    // still free.
    if (ok && QDir::isRelativePath(imPapierkorb)) {
        ok = false;
        const QString wohin = QDir::current().absoluteFilePath(imPapierkorb);
        if (!belegt(path) && belegt(wohin))
            QFile::rename(wohin, path);
    }
    if (!ok)
        Fehlermeldung(ui,
            QLatin1String("Die Datei\r") + path
                + QStringLiteral("\rkann nicht in den Papierkorb verschoben werden.\rSie wurde nicht gelöscht."));
    return ok;
}

bool DateiKopieren(const QString &quelle, const QString &ziel, bool nurAtomar)
{
    if (!nurAtomar) {
        // A batch of one: the same flush, rename and folder flush as every durable copy.
        TkelKopierStapel stapel;
        // Abschliessen completes the one-element batch. The result is whatever Kopieren reported.
        const bool kopiert = stapel.Kopieren(quelle, ziel);
        stapel.Abschliessen();
        return kopiert;
    }
    // With NurAtomar the copy goes to a temporary file. A null result means nothing was copied and
    // the target was left alone.
    const std::unique_ptr<TkelAtomarDatei> temp = KopieSchreiben(quelle, ziel, TkelAtomarDatei::Sicherung::NurAtomar);
    if (!temp)
        return false;
    // einsetzen() moves the finished temporary file onto the target. A failure throws with the
    // target path and the writer's error text.
    if (!temp->einsetzen())
        throw KopieNichtGeschrieben(ziel, temp->fehler());
    return true;
}

bool KopierenWennFehlt(const QString &quelle, const QString &ziel, bool ueberschreiben)
{
    TkelKopierStapel stapel;
    // A one-element batch again, so the same completion step runs as for every other copy.
    const bool kopiert = stapel.KopierenWennFehlt(quelle, ziel, ueberschreiben);
    stapel.Abschliessen();
    return kopiert;
}

bool KopierenWennNeuer(const QString &quelle, const QString &ziel)
{
    TkelKopierStapel stapel;
    const bool kopiert = stapel.KopierenWennNeuer(quelle, ziel);
    stapel.Abschliessen();
    return kopiert;
}

bool QuelleNeuer(const QString &quelle, const QString &ziel)
{
    const QFileInfo zi(ziel);
    // A missing target is checked first, so the answer is true even when the source is missing
    // too.
    if (ziel.isEmpty() || !istDatei(zi))
        return true;
    const QFileInfo qi(quelle);
    if (quelle.isEmpty() || !istDatei(qi))
        return false;
    // Full millisecond precision here, unlike the two-second times of Dateidatum.
    return qi.lastModified() > zi.lastModified();
}

QDateTime ZweiSekundenZeit(const QDateTime &zeit)
{
    if (!zeit.isValid())
        return QDateTime();
    qint64 ms = zeit.toMSecsSinceEpoch();
    // C++ % truncates toward zero, so a time before the epoch gives a negative remainder. For
    // -1500 ms the remainder is -1500, corrected to 500, giving -2000 ms; for 5300 ms the
    // remainder is 1300, giving 4000 ms.
    qint64 rest = ms % 2000;
    if (rest < 0)
        rest += 2000;
    ms -= rest;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

QDateTime Dateidatum(const QString &path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !istDatei(fi))
        return QDateTime();
    return ZweiSekundenZeit(fi.lastModified());
}

void DateidatumSetzen(const QString &path, const QDateTime &zeit)
{
    if (!zeit.isValid() || !DateiVorhanden(path, nullptr))
        return;
    QFile f(path);
    // The file is opened only to obtain a handle for setFileTime, and nothing is written. If the
    // open fails, the time stays as it was and no error is reported.
    if (f.open(QIODevice::ReadOnly))
        f.setFileTime(ZweiSekundenZeit(zeit), QFileDevice::FileModificationTime);
}

void DateidatumUebertragen(const QString &von, const QString &nach)
{
    if (DateiVorhanden(nach, nullptr))
        DateidatumSetzen(nach, Dateidatum(von));
}

QString FreierName(const QString &folder, const QString &basis, const QString &extension)
{
    const QString f = mitSchraegstrich(folder);
    const QString ext = mitPunkt(extension);
    // The plain base name is tried first, before any number is appended.
    if (!belegt(f + basis + ext))
        return basis;
    for (qint64 i = 1;; ++i) {
        // rightJustified pads to at least four digits and never cuts: 1 gives "0001", and 12345
        // stays "12345". With base "bild" and extension "jpg", the names tried are bild.jpg,
        // bild_0001.jpg, bild_0002.jpg and so on.
        const QString name = basis + QLatin1Char('_') + QString::number(i).rightJustified(4, QLatin1Char('0'));
        if (!belegt(f + name + ext))
            return name;
    }
}

QString FreierPfad(const QString &path)
{
    if (!belegt(path))
        return path;
    const QString folder = ordnerTeil(path);
    const QString datei = path.mid(folder.size());
    // Only the file name part is searched, so a dot in a folder name does not count. "x.tar.gz"
    // splits into "x.tar" and ".gz"; a name without a dot gets an empty extension.
    const int punkt = datei.lastIndexOf(QLatin1Char('.'));
    const QString basis = punkt >= 0 ? datei.left(punkt) : datei;
    const QString ext = punkt >= 0 ? datei.mid(punkt) : QString();
    return folder + FreierName(folder, basis, ext) + ext;
}

QString Pruefdateiname(const QString &folder, const QString &extension)
{
    const QString f = mitSchraegstrich(folder);
    const QString ext = mitPunkt(extension);
    // Numbering starts at 0 here, unlike FreierName, and there is no unnumbered first try.
    for (qint64 i = 0;; ++i) {
        const QString name = QLatin1String("@kel") + QString::number(i).rightJustified(4, QLatin1Char('0'));
        if (!belegt(f + name + ext))
            return name;
    }
}

// ---- Special folders --------------------------------------------------------------------

QString TempOrdner()
{
    const QString t = QDir::tempPath();
    // The result of mkpath is ignored; the path is returned either way.
    QDir().mkpath(t);
    return mitSchraegstrich(t);
}

static QString benutzerOrdner(QStandardPaths::StandardLocation art)
{
    const QString p = QStandardPaths::writableLocation(art);
    // An empty or missing standard location falls back to the home folder.
    if (!p.isEmpty() && QFileInfo(p).isDir())
        return mitSchraegstrich(p);
    return mitSchraegstrich(QDir::homePath());
}

QString DokumenteOrdner()
{
    return benutzerOrdner(QStandardPaths::DocumentsLocation);
}

QString BilderOrdner()
{
    return benutzerOrdner(QStandardPaths::PicturesLocation);
}

QString ProgrammUnterordner(const QString &name)
{
    const QString p = DokumenteOrdner() + mitSchraegstrich(name);
    // The folder is created on every call, and the path is returned even if creation failed.
    QDir().mkpath(p);
    return p;
}

QString ProgrammOrdner()
{
    // applicationDirPath() needs a QCoreApplication instance. Without one the result is empty, and
    // DatenOrdner then looks up names relative to the current folder.
    if (!QCoreApplication::instance())
        return QString();
    return mitSchraegstrich(QCoreApplication::applicationDirPath());
}

void DatenOrdnerHinzufuegen(const QString &folder)
{
    // cleanPath makes "a/./b" and "a/b/" the same entry, so neither is added twice. An empty input
    // stays empty and is skipped.
    const QString f = mitSchraegstrich(QDir::cleanPath(folder));
    if (!f.isEmpty() && !zusaetzlicheDatenOrdner().contains(f))
        zusaetzlicheDatenOrdner().append(f);
}

QString DatenOrdner(const QString &name)
{
    const QString programm = ProgrammOrdner();
    QStringList orte;
    orte << programm;
    orte << zusaetzlicheDatenOrdner();
    if (!programm.isEmpty())
        orte << mitSchraegstrich(QDir::cleanPath(programm + QLatin1String("../share/kelalbum")));
#ifdef KEL_INSTALL_PREFIX
    orte << QStringLiteral(KEL_INSTALL_PREFIX "/share/kelalbum/");
#endif
    for (const QString &ort : std::as_const(orte)) {
        const QFileInfo fi(ort + name);
        // The first place holding the name wins. A folder comes back with '/', a file without one.
        if (fi.isDir())
            return mitSchraegstrich(fi.filePath());
        if (fi.exists())
            return fi.filePath();
    }
    // When nothing is found, the path beside the program is returned, whether or not it exists.
    return programm + name;
}

// ---- Dialogs ----------------------------------------------------------------------------

bool VerzeichnisWaehlen(TkelUiServices &ui, QString &folder)
{
    // The caller's folder is changed only after the user confirms.
    QString f = folder;
    if (!ui.verzeichnisWaehlen(QStringLiteral("Verzeichnis wählen"), f))
        return false;
    folder = mitSchraegstrich(f);
    return true;
}

static bool dateiDialog(TkelUiServices &ui, bool speichern, const QString &titel, const QString &maske, QString &path)
{
    QString filter = maske;
    // ".txt" becomes "*.txt" with the default suffix "txt". For "*.*" the suffix "*" holds a
    // wildcard and is dropped; a mask without any dot gives no suffix.
    if (filter.startsWith(QLatin1Char('.')))
        filter.prepend(QLatin1Char('*'));
    QString suffix;
    const int punkt = filter.lastIndexOf(QLatin1Char('.'));
    if (punkt >= 0) {
        suffix = filter.mid(punkt + 1);
        if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
            suffix.clear();
    }
    QString p = path;
    const bool ok = speichern ? ui.dateiSpeichern(titel, filter, suffix, p) : ui.dateiOeffnen(titel, filter, suffix, p);
    if (ok)
        path = p;
    return ok;
}

bool DateiOeffnenDialog(TkelUiServices &ui, const QString &titel, const QString &maske, QString &path)
{
    return dateiDialog(ui, false, titel, maske, path);
}

bool DateiSpeichernDialog(TkelUiServices &ui, const QString &titel, const QString &maske, QString &path)
{
    return dateiDialog(ui, true, titel, maske, path);
}

// ---- Processes --------------------------------------------------------------------------

bool Ausfuehren(
    const QString &programm, const QStringList &parameter, const QString &folder, TkelUiServices *meldung, int *code)
{
    // The 3 remains when the program name is empty or the process never starts.
    int ergebnis = 3;
    if (!programm.isEmpty()) {
        QProcess p;
        // The tool writes to our own terminal, as it would in a console of its own.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programm, parameter);
        if (p.waitForStarted(-1)) {
            // Closing the write channel ends the tool's standard input, so a tool that reads input
            // sees its end instead of waiting for it.
            p.closeWriteChannel();
            p.waitForFinished(-1);
            // A crash gives -1, since the exit code is then meaningless.
            ergebnis = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        }
    }
    if (code)
        *code = ergebnis;
    // 0 and codes above 32 count as success, so exit code 1 fails and exit code 40 succeeds.
    const bool ok = ergebnis == 0 || ergebnis > 32;
    if (!ok && meldung)
        MeldungFmt(*meldung,
            QStringLiteral("Bei der Ausführung von \r%s\r%s\r%s\rist folgender Fehler aufgetreten :\r%s"),
            { programm, parameter.join(QLatin1Char(' ')), folder, Ausfuehrungsfehlertext(ergebnis) });
    return ok;
}

QString Ausfuehrungsfehlertext(int code)
{
    // 0 and 42 give no text. Any code not listed, such as 7, gives "Unbekannter Fehler (7)".
    switch (code) {
    case 0:
    case 42:
        return QString();
    case 2:
        return QStringLiteral("Datei nicht gefunden.");
    case 3:
        return QStringLiteral("Das angegebene Verzeichnis/Datei existiert nicht.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("Windows 95 only: There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The filename association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral(
            "The DDE transaction could not be completed because other DDE transactions were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given filename extension.");
    case 32:
        return QStringLiteral("The specified dynamic-link library was not found.");
    default:
        return QLatin1String("Unbekannter Fehler (") + QString::number(code) + QLatin1Char(')');
    }
}

// ---- Clipboard --------------------------------------------------------------------------

void ZwischenablageText(TkelUiServices &ui, const QString &text)
{
    ui.setClipboardText(text);
}

void ListeInZwischenablage(TkelUiServices &ui, const QStringList &liste)
{
    QString text;
    // Every line, the last one included, ends with CR LF; an empty list gives an empty text.
    for (const QString &zeile : liste)
        text += zeile + QLatin1String("\r\n");
    ui.setClipboardText(text);
}

// ---- Busy indication --------------------------------------------------------------------

void WartenBeginn(TkelUiServices &ui, const QString &text)
{
    // The hint is replaced at every level, while the cursor is switched only at the outermost.
    ui.setHinweis(text.isEmpty() ? QStringLiteral("Bitte warten ...") : text);
    if (s_wartenTiefe == 0)
        ui.setWarteCursor(true);
    ++s_wartenTiefe;
    // The UI processes events so that the hint and the cursor appear before the busy work begins.
    ui.ereignisseVerarbeiten();
}

void WartenEnde(TkelUiServices &ui)
{
    // An unmatched end must not take away a cursor that nobody set.
    if (s_wartenTiefe > 0) {
        --s_wartenTiefe;
        if (s_wartenTiefe == 0)
            ui.setWarteCursor(false);
    }
    // The hint is cleared at every end, inner levels included, not only at the outermost.
    ui.setHinweis(QString());
    ui.ereignisseVerarbeiten();
}

void HinweisSetzen(TkelUiServices &ui, const QString &text)
{
    ui.setHinweis(text);
    ui.ereignisseVerarbeiten();
}

int WartenTiefe()
{
    return s_wartenTiefe;
}
