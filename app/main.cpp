#include "app/alb_aufruf.h"
#include "framework/ke7_error.h"
#include "framework/ke7_parameterwerte.h"
#include "widgets/ke7_application.h"
#include "framework/ke7_sys.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "mainwindow/alb_main.h"
#include "widgets/ke7_qtuiservices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>

namespace {

const QString kDemoProjekt = QStringLiteral("demo");
// Raised whenever the sample archive changes, so a demo archive made by an older version is
// made anew instead of being reused.
const QString kBeispielStand = QStringLiteral("2");
const QString kBeispielMarke = QStringLiteral(".kelalbum-beispiel");

// The sample archive generator: the installed one first, so an installed program never runs
// a script of a source tree that happens to lie where it was built; then the source tree the
// program was built from, then beside a built program.
QString BeispielSkript()
{
    const QString bin = QCoreApplication::applicationDirPath();
    QStringList orte;
    orte << bin + QStringLiteral("/../share/kelalbum/scripts");
#ifdef KEL_SCRIPTS_DIR
    orte << QStringLiteral(KEL_SCRIPTS_DIR);
#endif
    orte << bin + QStringLiteral("/../scripts") << bin + QStringLiteral("/../../scripts");
    for (const QString &ort : std::as_const(orte)) {
        const QString skript = ort + QStringLiteral("/make-sample-archive");
        if (QFileInfo(skript).isFile())
            return QDir::cleanPath(skript);
    }
    return QString();
}

QByteArray dateiInhalt(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prepares the demo: the sample archive in the cache folder (made once, then reused) and
// the demo project's settings pointing at it. False after a message when that fails.
bool DemoVorbereiten(TkelUiServices &ui)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString archiv = cache + QStringLiteral("/kelalbum-demo/");
    if (dateiInhalt(archiv + kBeispielMarke) != kBeispielStand.toLatin1()) {
        const QString skript = BeispielSkript();
        if (skript.isEmpty()) {
            Meldung(ui,
                QStringLiteral("Das Beispielarchiv kann nicht erstellt werden:\rDas Skript "
                               "make-sample-archive wurde nicht gefunden."));
            return false;
        }
        QDir(archiv).removeRecursively();
        QDir().mkpath(cache);
        QProcess prozess;
        prozess.setProcessChannelMode(QProcess::MergedChannels);
        prozess.start(QStringLiteral("python3"), { skript, archiv });
        const bool ok
            = prozess.waitForFinished(-1) && prozess.exitStatus() == QProcess::NormalExit && prozess.exitCode() == 0;
        if (!ok) {
            Meldung(ui,
                QStringLiteral("Das Beispielarchiv konnte nicht erstellt werden:\r")
                    + QString::fromLocal8Bit(prozess.readAll()).trimmed() + QLatin1Char('\r') + prozess.errorString());
            QDir(archiv).removeRecursively();
            return false;
        }
        QFile marke(archiv + kBeispielMarke);
        if (marke.open(QIODevice::WriteOnly))
            marke.write(kBeispielStand.toLatin1());
    }
    SetCompanyFolderName(QStringLiteral("tarnel"));
    SetProductFolderName(QStringLiteral("kelAlbum"));
    TpexIniFile ini(IniFolder() + ProjektIniDateiName(kDemoProjekt));
    const QString sektion = QStringLiteral("Tam_ParGlobal");
    try {
        ini.writeString(sektion, QStringLiteral("ED_GRUNDPFAD"), archiv);
        ini.writeString(sektion, QStringLiteral("ED_GRUNDPFAD_Keys_00"), KeyListEntry(archiv, archiv));
        ini.writeString(sektion, QStringLiteral("ED_EXPORTTOHTML_ENABLED"), QStringLiteral("0"));
    } catch (const TkelFehler &fehler) {
        Fehlermeldung(ui, fehler.text());
        return false;
    }
    return true;
}

// The folder the shipped data files come from: the one that holds the icons every build ships.
QString MitgelieferteDateien()
{
    const QString icons = DatenOrdner(QStringLiteral("icons"));
    if (!QFileInfo(icons).isDir())
        return QString();
    return QDir::cleanPath(icons + QStringLiteral("/..")) + QLatin1Char('/');
}

void ausgeben(std::FILE *ziel, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), ziel);
    std::fflush(ziel);
}

} // namespace

int main(int argc, char *argv[])
{
    // Help, version and an unknown switch are answered before any window system is asked
    // for, so they work on a console without a display as well (Qt would abort there).
    {
        QStringList roh;
        for (int i = 1; i < argc; ++i)
            roh.append(QString::fromLocal8Bit(argv[i]));
        const TkelAufruf vorab = AufrufLesen(OhneQtSchalter(roh));
        if (vorab.art == Aufrufart::Hilfe || vorab.art == Aufrufart::Version) {
            QCoreApplication kern(argc, argv);
            ausgeben(stdout, vorab.art == Aufrufart::Hilfe ? HilfeText() : VersionText(MitgelieferteDateien()));
            return 0;
        }
        if (vorab.art == Aufrufart::Fehler) {
            ausgeben(stderr, vorab.fehler + QLatin1Char('\n'));
            return kAufrufFehlerCode;
        }
    }

    // The file dialogs write dates in the system locale's form; the program speaks German,
    // so they do too (a set LC_ALL is the user's explicit choice and stays).
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "de_DE.UTF-8");
    TkelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelAlbum"));
    QApplication::setOrganizationName(QStringLiteral("tarnel"));
    // Wayland shells match the window to the desktop entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.tarnel.kelalbum"));
    // The window's own icon, for window managers that do not look at the desktop entry.
    QIcon symbol;
    for (const int groesse : { 48, 128, 256 })
        symbol.addFile(QStringLiteral(":/symbol/%1.png").arg(groesse), QSize(groesse, groesse));
    QApplication::setWindowIcon(symbol);

    // Qt has taken its own options (-platform, -style, ...) out by now.
    const TkelAufruf aufruf = AufrufLesen(QCoreApplication::arguments().mid(1));
    if (aufruf.art == Aufrufart::Fehler) {
        ausgeben(stderr, aufruf.fehler + QLatin1Char('\n'));
        return kAufrufFehlerCode;
    }

    // Dates are always dd.MM.yyyy and numbers German, whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RoamingFestlegen(QCoreApplication::applicationDirPath());

    QTranslator qtDeutsch;
    if (qtDeutsch.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
            QStringLiteral("/usr/share/qt6/translations"))
        || qtDeutsch.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtDeutsch);

    TkelQtUiServices ui;
    app.setUiServices(&ui);
    const auto ohneUi = qScopeGuard([&app] { app.setUiServices(nullptr); });
    QStringList argumente = aufruf.argumente;
    if (aufruf.demo) {
        if (!DemoVorbereiten(ui))
            return 1;
        argumente.append(QStringLiteral("/Projekt=") + kDemoProjekt);
    }

    int code = 0;
    {
        Tam_Main hauptfenster(ui, argumente);
        if (hauptfenster.EndeCode() >= 0)
            return hauptfenster.EndeCode();
        ui.setHauptfenster(&hauptfenster);
        hauptfenster.show();
        hauptfenster.activateWindow();
        code = app.exec();
        ui.setHauptfenster(nullptr);
    }
    return code;
}
