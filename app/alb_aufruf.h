#pragma once

#include <QString>
#include <QStringList>

// The command line as the program reads it before the main window exists. Its own switches
// in the usual Linux form (-h/--help, --version, --demo) are taken out; the main window's
// switches (/Projekt=, /Systemdatum=, /8X6, /Grundpfad=) and the album file pass on
// unchanged, because the main window reads them itself. Anything else that looks like a
// switch is refused, so a mistyped switch is not silently ignored.

enum class Aufrufart {
    Starten, // start the program with `argumente`
    Hilfe, // print HilfeText() and end with 0
    Version, // print the version and end with 0
    Fehler, // print `fehler` to the error output and end with kAufrufFehlerCode
};

// Exit code of a refused command line (unknown switch).
constexpr int kAufrufFehlerCode = 2;

struct TkelAufruf
{
    Aufrufart art = Aufrufart::Starten;
    bool demo = false;
    // The arguments the main window gets: all but the program's own switches and a "--".
    QStringList argumente;
    // The message for Aufrufart::Fehler, one or more lines without a final line break.
    QString fehler;
};

// Reads the arguments (without the program itself). Help and version win over everything
// else; then the first unknown switch is an error. After "--" nothing counts as a switch.
// Qt's own options (-platform, -style, ...) must have been removed before, except for the
// first look that only asks for help or version.
TkelAufruf AufrufLesen(const QStringList &argumente);

// The arguments without Qt's own options (-platform offscreen, -style=Fusion, --display :1,
// ...), with their values, as the GUI classes would take them out. Lets the command line be
// judged before a window system is asked for: without a display Qt aborts the process.
QStringList OhneQtSchalter(const QStringList &argumente);

// The usage text of --help (German, lines ended by \n).
QString HilfeText();

// The text of --version: program version, Qt version and the folder the shipped data files
// come from (`datenordner`, or a note that none was found when it is empty).
QString VersionText(const QString &datenordner);
