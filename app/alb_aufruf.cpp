/*
 * Sorts the command line in two passes, before and after Qt sees it. OhneQtSchalter drops Qt's own
 * options and their values, so the first pass can judge the rest without a display. AufrufLesen
 * then splits what remains into the program's own switches, the arguments handed on to the main
 * window, and an error for the first unknown switch. Help and version are only noted while reading
 * and decided at the end, so they win over an error found earlier. The help and version texts are
 * built here as well.
 */
#include "app/alb_aufruf.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

namespace {

// The main window's switches: an argument beginning with one of these, in any letter case.
const char *const kFensterSchalter[] = { "/Projekt=", "/Grundpfad=", "/Systemdatum=", "/8X6", "8X6" };

// A prefix match in any letter case, so "/projekt=x" counts; the bare "8X6" also accepts any
// argument beginning with those letters, such as "8x6abc".
bool istFensterSchalter(const QString &argument)
{
    for (const char *schalter : kFensterSchalter) {
        if (argument.startsWith(QLatin1String(schalter), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// "-x", "--xyz" and the Windows form "/Name" or "/Name=Wert". A path like "/daten/a.kelAlbum"
// or an existing file or folder ("/tmp") is no switch, so an album beside / still opens.
bool siehtAusWieSchalter(const QString &argument)
{
    // A lone "-" is not a switch and passes on as an argument.
    if (argument.size() > 1 && argument.startsWith(QLatin1Char('-')))
        return true;
    // The name after the slash must start with a letter and hold only letters and digits up to an
    // optional "=". "/Projekt=a" matches; "/daten/a.kelAlbum" does not, because of its second
    // slash.
    static const QRegularExpression windowsForm(QStringLiteral("^/[A-Za-z][A-Za-z0-9]*(=.*)?$"));
    return windowsForm.match(argument).hasMatch() && !QFileInfo::exists(argument);
}

// Qt's options that take the next argument as their value (or "=value"), and those that
// stand alone; both accepted with one or two dashes, as Qt does.
const char *const kQtMitWert[] = { "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowtitle", "qwindowicon", "display", "geometry", "title", "name", "session", "style", "stylesheet",
    "qmljsdebugger", "fn", "font", "bg", "background", "fg", "foreground", "btn", "button", "visual", "ncols", "cmap",
    "im", "inputstyle", "qwindowstate" };
const char *const kQtAllein[] = { "widgetcount", "reverse", "nograb", "dograb", "sync", "testability" };

QString qtName(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return QString();
    // Strips one or two dashes and cuts at the first "=": "--style=Fusion" gives "style". An
    // argument without a dash gives an empty name, which matches no list entry.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.left(name.indexOf(QLatin1Char('=')) < 0 ? name.size() : name.indexOf(QLatin1Char('=')));
}

} // namespace

QStringList OhneQtSchalter(const QStringList &argumente)
{
    QStringList rest;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString &argument = argumente.at(i);
        // "--" is kept together with everything after it, so AufrufLesen still sees the marker and
        // treats the rest as plain arguments.
        if (argument == QLatin1String("--")) {
            rest.append(argumente.mid(i));
            break;
        }
        const QString name = qtName(argument);
        bool genommen = false;
        for (const char *q : kQtMitWert) {
            if (name == QLatin1String(q)) {
                genommen = true;
                // Without "=", the following argument is the value and is skipped. When the option
                // is last, i passes the end and the loop stops.
                if (!argument.contains(QLatin1Char('=')))
                    ++i; // the value follows
                break;
            }
        }
        // Runs even after a match in kQtMitWert; the "||" keeps genommen true once it is set.
        for (const char *q : kQtAllein)
            genommen = genommen || name == QLatin1String(q);
        if (!genommen)
            rest.append(argument);
    }
    return rest;
}

TkelAufruf AufrufLesen(const QStringList &argumente)
{
    TkelAufruf aufruf;
    bool hilfe = false;
    bool version = false;
    bool nurNochDateien = false;
    for (const QString &argument : argumente) {
        if (nurNochDateien) {
            // After "--", even "--help" is taken as an ordinary argument.
            aufruf.argumente.append(argument);
        } else if (argument == QLatin1String("--")) {
            nurNochDateien = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            hilfe = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (argument == QLatin1String("--demo")) {
            aufruf.demo = true;
        } else if (istFensterSchalter(argument) || !siehtAusWieSchalter(argument)) {
            aufruf.argumente.append(argument);
        } else if (aufruf.fehler.isEmpty()) {
            aufruf.fehler = QStringLiteral("kelalbum: unbekannter Schalter „%1“\n"
                                           "Die möglichen Schalter zeigt: kelalbum --help")
                                .arg(argument);
        }
    }
    // Precedence is help, then version, then error, else Starten. "--version -x" therefore gives
    // Version and not Fehler.
    if (hilfe)
        aufruf.art = Aufrufart::Hilfe;
    else if (version)
        aufruf.art = Aufrufart::Version;
    else if (!aufruf.fehler.isEmpty())
        aufruf.art = Aufrufart::Fehler;
    return aufruf;
}

QString HilfeText()
{
    return QStringLiteral("Aufruf: kelalbum [ALBUMDATEI.kelAlbum] [SCHALTER ...]\n"
                          "\n"
                          "kelAlbum zeigt und ordnet ein Fotoarchiv: Grundverzeichnis / Jahr / Tag / Fotos.\n"
                          "\n"
                          "  ALBUMDATEI.kelAlbum      als erstes Argument: öffnet diese Albumdatei\n"
                          "  /Projekt=NAME            Projekt mit eigener Einstellungsdatei kelAlbum_NAME.ini\n"
                          "                           und eigenem Grundverzeichnis\n"
                          "  /Systemdatum=TT.MM.JJJJ  arbeitet mit diesem Datum statt dem heutigen\n"
                          "  /8X6                     Hauptfenster in 800 x 600 Pixeln, mittig\n"
                          "  --demo                   legt ein Beispielarchiv im Cache-Ordner an\n"
                          "                           (~/.cache/kelalbum-demo) und zeigt es\n"
                          "  -h, --help               zeigt diese Hilfe\n"
                          "  --version                zeigt die Version und den Ordner der mitgelieferten Dateien\n"
                          "\n"
                          "Schalter mit / gelten in jeder Groß- und Kleinschreibung. Dazu kommen die\n"
                          "Schalter von Qt wie -platform oder -style.\n"
                          "\n"
                          "Rückgabewerte:\n"
                          "  0  normal beendet, auch wenn beim ersten Start kein Grundverzeichnis gewählt wurde\n"
                          "  1  /Grundpfad= wird nicht mehr unterstützt, oder das Beispielarchiv\n"
                          "     konnte nicht angelegt werden\n"
                          "  2  unbekannter Schalter\n");
}

QString VersionText(const QString &datenordner)
{
    // KEL_VERSION is joined to the literal at compile time, so it must be defined as a string
    // literal.
    return QStringLiteral("kelAlbum " KEL_VERSION "\n") + QStringLiteral("Qt ") + QLatin1String(qVersion())
        + QLatin1Char('\n') + QStringLiteral("Mitgelieferte Dateien: ")
        + (datenordner.isEmpty() ? QStringLiteral("nicht gefunden") : datenordner) + QLatin1Char('\n');
}
