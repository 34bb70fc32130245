/*
 * Drives the photo album's main window end to end under QtTest. Each slot writes a fresh project
 * settings file and builds a Tam_Main through starten, with a FakeUiServices that records beeps,
 * message boxes, clipboard text and file-dialog titles and hands out queued answers. It then sends
 * keys or triggers actions and compares the window, the Browse position and the files on disk.
 * initTestCase lays out a shared archive of empty .jpg files in two years and four days; slots
 * that need another layout build their own under a QTemporaryDir. Modal dialogs are answered by
 * beiDialog, which must be armed before the key or action that opens them, and faults on disk come
 * from chmod, a tiny tmpfs or a killed child process of this same program.
 */
#include "archive/alb_album.h"
#include "archive/alb_titel.h"
#include "archive/alb_tools.h"
#include "framework/ke7_textdatei.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_keycombobox.h"
#include "widgets/ke7_keylistbox.h"
#include "framework/ke7_parameterwerte.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "widgets/pexedit.h"
#include "imaging/ke7_foto.h"
#include "imaging/ke7_uebersicht.h"
#include "imaging/ke7_uebersichtmodell.h"
#include "mainwindow/alb_browse.h"
#include "mainwindow/alb_main.h"
#include "mainwindow/alb_parglobal.h"
#include "mainwindow/alb_titeleingabe.h"
#include "search/alb_suche.h"
#include "transfer/alb_kamera.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "widgets/ke7_application.h"
#include "framework/ke7_error.h"
#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_keycombomodel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QDirIterator>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

// Project name appended as /Projekt= on every start, so the program reads and writes this
// project's settings file only.
const QString kProjekt = QStringLiteral("maintest");

// Full path of that project's settings file; einstellungen deletes and rewrites it before each
// start, so no state carries from one slot to the next.
QString iniDatei()
{
    return IniFolder() + ProjektIniDateiName(kProjekt);
}

// Reads one stored value as the program left it; "<fehlt>" comes back when the key is absent,
// which grundpfadSchalter uses to show that nothing was saved.
QString wert(const QString &sektion, const QString &key)
{
    return TpexIniFile(iniDatei()).readString(sektion, key, QStringLiteral("<fehlt>"));
}

// Runs `antwort` on the modal dialog of type D as soon as it shows (polled with a limit of a
// minute: on a loaded machine the window may take seconds to become active before the dialog).
template <class D> void beiDialog(std::function<void(D *)> antwort)
{
    // Counter and timer live on the heap because the lambda outlives this call; both are released
    // inside the lambda when it ends by success or timeout. 6000 ticks of 10 ms make the
    // one-minute limit.
    auto *zaehler = new int(0);
    auto *uhr = new QTimer;
    uhr->setInterval(10);
    // antwort is captured by value, so the caller's std::function may go out of scope before the
    // dialog appears.
    QObject::connect(uhr, &QTimer::timeout, [uhr, zaehler, antwort] {
        // The dialog's own exec loop keeps processing timer events, so this check runs while the
        // call that opened the dialog is still blocked.
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            // Stopped before antwort runs, because antwort may process events while clicking, and
            // a later tick must not find the dialog again and answer twice.
            uhr->stop();
            uhr->deleteLater();
            delete zaehler;
            antwort(d);
        } else if (++*zaehler > 6000) {
            uhr->stop();
            uhr->deleteLater();
            delete zaehler;
            // On timeout whatever modal widget is active is closed, so the blocked caller returns
            // and the slot fails on its checks instead of hanging.
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    // Started here, before the triggering call: once the dialog's exec runs, the caller can start
    // nothing more.
    uhr->start();
}

// Every entry below `ordner` with its size, mode and modification time: an archive that must
// not change compares equal before and after.
QStringList archivStand(const QString &ordner)
{
    QStringList stand;
    // Hidden and system entries are included so that a stray temporary or lock file left in the
    // archive also shows as a difference.
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        // One line per entry: path, size, permission bits in hex and modification time in
        // milliseconds since the epoch.
        stand.append(fi.filePath() + QLatin1Char(' ') + QString::number(fi.size()) + QLatin1Char(' ')
            + QString::number(int(fi.permissions()), 16) + QLatin1Char(' ')
            + QString::number(fi.lastModified().toMSecsSinceEpoch()));
    }
    // Sorted because QDirIterator gives no fixed order; two snapshots of an unchanged tree compare
    // equal only after sorting.
    stand.sort();
    return stand;
}

// Switches a whole tree between writable and read-only: folders get 0755 or 0555, files 0644 or
// 0444. The root is listed first and all paths are gathered before any mode changes; chmod's
// result is not checked.
void rechteRekursiv(const QString &ordner, bool schreibbar)
{
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList pfade { ordner };
    while (it.hasNext())
        pfade.append(it.next());
    for (const QString &p : std::as_const(pfade)) {
        const bool ordnerIst = QFileInfo(p).isDir();
        const mode_t modus = ordnerIst ? (schreibbar ? 0755 : 0555) : (schreibbar ? 0644 : 0444);
        ::chmod(QFile::encodeName(p).constData(), modus);
    }
}

// A tmpfs of a few hundred KB, unmounted on every path.
class KleinePlatte
{
public:
    // Mounts a 512 KB tmpfs at pfad; m_ok becomes true only when the process runs as root and the
    // mount call returned 0, so without root nothing is mounted.
    explicit KleinePlatte(const QString &pfad)
        : m_pfad(pfad)
    {
        QDir().mkpath(pfad);
        m_ok = ::geteuid() == 0
            && ::mount("tmpfs", QFile::encodeName(pfad).constData(), "tmpfs", 0, "size=512k,mode=0755") == 0;
    }
    // MNT_DETACH detaches the mount even while a file on it is still open; nothing is unmounted
    // when the mount never happened.
    ~KleinePlatte()
    {
        if (m_ok)
            ::umount2(QFile::encodeName(m_pfad).constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    // Fills the file system to the last byte: 4096-byte blocks until one is written short, then
    // single bytes until one fails. Unbuffered so every write reaches the file system at once and
    // the loop that caused a failure sees it.
    void auffuellen() const
    {
        QFile f(m_pfad + QStringLiteral("/.voll"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size()) { }
        const QByteArray byte(1, 'x');
        while (f.write(byte) == 1) { }
    }

private:
    // Mount point, kept for the unmount.
    QString m_pfad;
    // True only after a successful mount; decides whether the destructor unmounts.
    bool m_ok = false;
};

} // namespace

// QtTest runs the private slots below in declaration order, each one with a _data partner once per
// data row.
class MainTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Archive root with a trailing '/', e.g. "<tmp>/Fotos/"; keys in the program compare equal to
    // m_grund + "2011/20110101", so the slash matters.
    QString m_grund;

    // Creates a day folder below m_grund and zero-byte photo files in it; a failed open ends only
    // this helper, recorded as a failure.
    void tag(const QString &pfad, const QStringList &fotos) const
    {
        QDir().mkpath(m_grund + pfad);
        for (const QString &f : fotos) {
            QFile datei(m_grund + pfad + QLatin1Char('/') + f);
            QVERIFY(datei.open(QIODevice::WriteOnly));
        }
    }

    // The project's settings: the test archive as base folder, HTML publishing off, and the
    // main window's section as given.
    void einstellungen(const QString &grund, const QList<QPair<QString, QString>> &main = {})
    {
        // Removed first so keys from an earlier slot, such as a remembered day or album, cannot
        // carry over.
        QFile::remove(iniDatei());
        TpexIniFile ini(iniDatei());
        if (!grund.isEmpty()) {
            // The base folder is stored both as the value and as the first entry of its key list.
            ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD"), grund);
            ini.writeString(
                QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_GRUNDPFAD_Keys_00"), KeyListEntry(grund, grund));
        }
        // Publishing stays off unless a slot turns it on, as veroeffentlichenAusDemMenue does.
        ini.writeString(
            QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_EXPORTTOHTML_ENABLED"), QStringLiteral("0"));
        // Extra keys of the main window's section, e.g. {"cb_Jahre", m_grund + "2011"} to choose
        // the start year.
        for (const auto &kv : main)
            ini.writeString(QStringLiteral("Tam_Main"), kv.first, kv.second);
    }

    // The project switch goes last; per the "last wins" row of schalter, it holds even when
    // argumente names another project.
    std::unique_ptr<Tam_Main> starten(FakeUiServices &ui, QStringList argumente = {})
    {
        argumente.append(QStringLiteral("/Projekt=") + kProjekt);
        auto w = std::make_unique<Tam_Main>(ui, argumente);
        // An end code below zero means the window stays open: slots expect -1 for a normal start,
        // 0 after "Abbruch" on a first start and 1 for a refused switch. Only then is it shown and
        // activated, since key clicks go to the focus widget of the active window.
        if (w->EndeCode() < 0) {
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w.get()))
                qWarning("main window not active");
        }
        return w;
    }

    // File name only, e.g. ".../2011/20110101/a.jpg" gives "a.jpg", so comparisons ignore the
    // temporary folder.
    static QString name(const QString &pfad) { return QFileInfo(pfad).fileName(); }

private slots:
    void initTestCase()
    {
        // QTemporaryDir may fail to create its folder; every later path depends on it.
        QVERIFY(m_dir.isValid());
        m_grund = m_dir.path() + QStringLiteral("/Fotos/");
        // Shared archive: 2011 has days with 2 and 1 photos, 2012 days with 3 and 2, eight empty
        // .jpg files in all. Slots that change an archive build their own instead.
        tag(QStringLiteral("2011/20110101"), { "a.jpg", "b.jpg" });
        tag(QStringLiteral("2011/20110202"), { "c.jpg" });
        tag(QStringLiteral("2012/20120101"), { "d.jpg", "e.jpg", "f.jpg" });
        tag(QStringLiteral("2012/20120303"), { "g.jpg", "h.jpg" });
    }

    // Each row gives the keys pressed from a.jpg, one letter each (' ' Space, '<' Backspace, 'D'
    // PageDown, 'U' PageUp, 'E' End, 'H' Home, 'a' A, 'e' E), then the expected day, photo and
    // number of beeps.
    void startUndTasten_data()
    {
        QTest::addColumn<QString>("tasten");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("bild");
        QTest::addColumn<int>("beeps");

        QTest::newRow("start") << ""
                               << "2011/20110101"
                               << "a.jpg" << 0;
        // One Space from a.jpg reaches b.jpg within the same day, without a beep.
        QTest::newRow("Space") << " "
                               << "2011/20110101"
                               << "b.jpg" << 0;
        // The second Space leaves the last photo of 20110101 and lands on c.jpg, the only photo of
        // 20110202, with one beep for the day end.
        QTest::newRow("Space over the day end") << "  "
                                                << "2011/20110202"
                                                << "c.jpg" << 1;
        // The third Space crosses from 2011 into 2012 and lands on 20120303, the newest day, not
        // the first; the count goes from 1 to 3, so crossing the year costs two beeps here.
        QTest::newRow("Space over the year end") << "   "
                                                 << "2012/20120303"
                                                 << "g.jpg" << 3;
        // Backspace before the very first photo stays on a.jpg and is answered with three beeps.
        QTest::newRow("Backspace at the start of the archive") << "<"
                                                               << "2011/20110101"
                                                               << "a.jpg" << 3;
        // PageDown then PageUp comes back to a.jpg without a beep.
        QTest::newRow("Page Down, Page Up") << "DU"
                                            << "2011/20110101"
                                            << "a.jpg" << 0;
        // Two PageDowns from 20110101 end on 20120303 g.jpg with a single beep.
        QTest::newRow("Page Down twice") << "DD"
                                         << "2012/20120303"
                                         << "g.jpg" << 1;
        // End then Home returns to the first photo of the day.
        QTest::newRow("End, Home") << "EH"
                                   << "2011/20110101"
                                   << "a.jpg" << 0;
        QTest::newRow("End") << "E"
                             << "2011/20110101"
                             << "b.jpg" << 0;
        // The letter A after Space goes back from b.jpg to a.jpg as Home does; the next row's
        // letter E reaches b.jpg as End does.
        QTest::newRow("A after Space") << " a"
                                       << "2011/20110101"
                                       << "a.jpg" << 0;
        QTest::newRow("e") << "e"
                           << "2011/20110101"
                           << "b.jpg" << 0;
    }

    void startUndTasten()
    {
        QFETCH(QString, tasten);
        QFETCH(QString, tag);
        QFETCH(QString, bild);
        QFETCH(int, beeps);

        // The remembered year and day put every row at 2011/20110101 a.jpg before any key.
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2011" }, { "cb_Tage", m_grund + "2011/20110101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        QCOMPARE(w->EndeCode(), -1);
        // The start phase must be over before keys are sent, or they would reach a window that is
        // still loading.
        QVERIFY(!w->Startphase());
        // The "next photo" button holds the focus after the start; every key below goes to
        // whatever has the focus.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->bb_BildVor));
        for (const QChar c : std::as_const(tasten)) {
            // The progress window of a title store rebuild took the activation; a desktop
            // hands it back by itself.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->bb_BildVor));
            switch (c.unicode()) {
            case ' ':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                break;
            case '<':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
                break;
            case 'D':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
                break;
            case 'U':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
                break;
            case 'E':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
                break;
            case 'H':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
                break;
            case 'a':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
                break;
            case 'e':
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_E);
                break;
            }
        }
        // The year key is the first four characters of the day, e.g. "2012/20120303".left(4) gives
        // "2012".
        QCOMPARE(w->cb_Tage->Key(), m_grund + tag);
        QCOMPARE(w->cb_Jahre->Key(), m_grund + tag.left(4));
        QCOMPARE(name(w->foto->BildDateiname()), bild);
        // The caption is the browse prefix followed by the full path of the photo shown.
        QCOMPARE(w->windowTitle(), Tam_Browse::Titelprefix() + w->foto->BildDateiname());
        // The photo list widget mirrors Browse: same count, and its selected row equals the Browse
        // index.
        QCOMPARE(w->lb_Fotos->count(), int(w->Browse().Fotos().size()));
        QCOMPARE(w->lb_Fotos->currentRow(), w->Browse().FotoIndex());
        QCOMPARE(ui.beeps, beeps);
        // No row expects a message box; a beep is the only complaint the keys may cause.
        QVERIFY(ui.boxes.isEmpty());
    }

    void layoutUndBefehle()
    {
        // No remembered year or day, so the start picks the newest ones.
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        // Nothing remembered: the newest year and day.
        QCOMPARE(w->cb_Tage->Key(), m_grund + QStringLiteral("2012/20120303"));
        QCOMPARE(w->Grundpfad(), m_grund);
        QCOMPARE(w->VerzeichnisDat(), m_grund + QStringLiteral("Verzeichnis.dat"));
        QVERIFY(w->isMaximized());
        QVERIFY(w->pa_Top->isVisible());
        QVERIFY(!w->pa_L->isVisible());
        QVERIFY(!w->pa_Copy->isVisible());
        QCOMPARE(w->lb_Fotos->font().family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(w->lb_Fotos->font().pointSize(), 10);
        QCOMPARE(w->foto->Hintergrundfarbe(), QColor(Qt::black));

        QStringList knoepfe;
        // Direct children of the top bar only, in child order, so buttons nested deeper do not
        // count.
        for (QToolButton *k : w->pa_Top->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            knoepfe << k->text();
        QCOMPARE(knoepfe, QStringList({ "<<<", "<<", "<", "*", "#", "?", ">", ">>", ">>>" }));
        QCOMPARE(w->ax_TagZur->toolTip(), QStringLiteral("vorheriger Tag "));
        QCOMPARE(w->ax_Einstellungen->shortcut(), QKeySequence(Qt::Key_NumberSign));
        QCOMPARE(w->ax_Beenden->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(w->ax_DiaShow_Start->shortcut(), QKeySequence(Qt::Key_F8));

        // The view's own two entries, then the window's in their order.
        QStringList menue;
        for (QAction *a : w->foto->Menue()->actions())
            menue << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        const QStringList erwartet = { "ax_TagesAnfang", "ax_TagesEnde", "ax_TitelEingeben", "ax_DiaShow_Start",
            "ax_Kamera", "-", "ax_Rotate_R", "ax_Rotate_L", "-", "ax_SaveAs", "ax_BildLoeschen", "-",
            "ax_ExportTitelToTxt", "ax_kelAlbumOeffnen", "ax_DateinameToClipboard", "ax_GrosseSchrift",
            "ax_Bilderliste", "ax_AlleBilderAuswaehlen", "-", "ax_HTMLCreator", "ax_HTMLCreator_All", "ax_MailTo",
            "ax_SaveForMail", "ax_SaveAs1920", "ax_AlleBilderInDropbox" };
        // Only the tail as long as erwartet is compared; entries before it are not checked.
        QCOMPARE(menue.mid(menue.size() - erwartet.size()), erwartet);
        // The rotate commands show only when a jpegtran program was found; ohneJpegtran covers the
        // case without it.
        QCOMPARE(w->ax_Rotate_R->isVisible(), !w->JpegtranDatei().isEmpty());
        QVERIFY(!w->ax_HTMLCreator->isVisible());

        // The photo list panel and the file name command.
        w->ax_Bilderliste->trigger();
        QVERIFY(w->pa_L->isVisible());
        // The current day 20120303 holds g.jpg and h.jpg.
        QCOMPARE(w->lb_Fotos->count(), 2);
        w->lb_Fotos->setCurrentRow(1);
        // Selecting a row in the list shows that photo in the main view.
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("h.jpg"));
        const int beeps = ui.beeps;
        w->ax_DateinameToClipboard->trigger();
        QCOMPARE(ui.clipboard, m_grund + QStringLiteral("2012/20120303/h.jpg"));
        // Copying the file name is acknowledged with one beep, so the count is taken just before.
        QCOMPARE(ui.beeps, beeps + 1);
        w->ax_GrosseSchrift->trigger();
        QCOMPARE(w->cb_Tage->font().family(), w->ParGlobal()->GrosseSchrift().family());
        QCOMPARE(w->cb_Jahre->font().pointSize(), w->ParGlobal()->GrosseSchrift().pointSize());
        // In the big font the top bar is limited to the day box's height plus 10 pixels.
        QCOMPARE(w->pa_Top->maximumHeight(), w->cb_Tage->sizeHint().height() + 10);
        w->ax_GrosseSchrift->trigger();
        // The second toggle returns to the window's own font; the third below turns it on again,
        // so "Ja" is stored on close.
        QCOMPARE(w->cb_Tage->font().pointSize(), w->font().pointSize());
        w->ax_GrosseSchrift->trigger();

        // Picking a year lands on its newest day.
        w->cb_Jahre->Modell().Change(QStringLiteral("2011"));
        QCOMPARE(w->cb_Tage->Key(), m_grund + QStringLiteral("2011/20110202"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->bb_BildVor));

        // Destroying the window writes its settings; the checks below read them back from the
        // file.
        w.reset();
        QCOMPARE(wert("Tam_Main", "cb_Jahre"), m_grund + QStringLiteral("2011"));
        QCOMPARE(wert("Tam_Main", "cb_Tage"), m_grund + QStringLiteral("2011/20110202"));
        QCOMPARE(wert("Tam_Main", "ax_Bilderliste"), QStringLiteral("Ja"));
        QCOMPARE(wert("Tam_Main", "ax_GrosseSchrift"), QStringLiteral("Ja"));
        // Panel sizes stored when none were set before: 185 for the photo list, 182 for the copy
        // panel, 111 for the copy preview.
        QCOMPARE(wert("Tam_Main", "pa_L"), QStringLiteral("185"));
        QCOMPARE(wert("Tam_Main", "pa_Copy"), QStringLiteral("182"));
        QCOMPARE(wert("Tam_Main", "foto_copy"), QStringLiteral("111"));
        // The default file targets lie in a kelAlbum folder; only their endings are checked.
        QVERIFY(wert("Tam_Main", "Titel exportieren nach").endsWith(QStringLiteral("/kelAlbum/kelAlbumAlleTitel.txt")));
        QVERIFY(wert("Tam_Main", "kelAlbum speichern in").endsWith(QStringLiteral("/kelAlbum/Album.kelAlbum")));
        QVERIFY(wert("Tam_Main", "ax_AlleBilderInDropbox").endsWith(QLatin1Char('/')));
    }

    void diashowUndEsc()
    {
        // Start on 2012/20120101 d.jpg, the first of its three photos.
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2012" }, { "cb_Tage", m_grund + "2012/20120101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("d.jpg"));

        // F8 starts the show at a 5000 ms interval, hides the top bar and drops the window frame.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QVERIFY(w->DiashowLaeuft());
        QCOMPARE(w->Timer->interval(), 5000);
        QVERIFY(!w->pa_Top->isVisible());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        // The photo shown by the start itself has the plain caption.
        QCOMPARE(w->windowTitle(), Tam_Browse::Titelprefix() + m_grund + QStringLiteral("2012/20120101/e.jpg"));
        // Fires the timer's timeout at once instead of waiting five seconds; the next photo,
        // f.jpg, then carries the show's caption.
        QMetaObject::invokeMethod(w->Timer, "timeout");
        QCOMPARE(w->windowTitle(),
            QStringLiteral("kelAlbum [9.30]  Diashow ") + m_grund + QStringLiteral("2012/20120101/f.jpg"));

        // Esc ends the show first: one more photo, the top bar and the border come back.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Esc goes to the focus widget if there is one, else to the window itself, since the
        // frameless show may leave no focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
        QVERIFY(!w->DiashowLaeuft());
        QVERIFY(w->isVisible());
        QVERIFY(w->pa_Top->isVisible());
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        // The photo after f.jpg is g.jpg of 20120303, the next day, so crossing the day end gives
        // the single beep counted below.
        QCOMPARE(w->windowTitle(), Tam_Browse::Titelprefix() + m_grund + QStringLiteral("2012/20120303/g.jpg"));
        QCOMPARE(ui.beeps, 1);

        // The second Esc ends the program.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // F6 shows the day as tiles in place of the photo: the keys move in the grid, Return shows
    // the marked photo, Esc leaves without ending the program, Space walks on into the next
    // day's grid, and the photo commands act on the marked tile.
    void uebersicht()
    {
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2012" }, { "cb_Tage", m_grund + "2012/20120101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("d.jpg"));
        // F6 on d.jpg opens the grid of its day: three tiles, the current one at index 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QVERIFY(w->ue_Uebersicht->isVisible());
        QVERIFY(!w->foto->isVisible());
        QVERIFY(w->ax_Uebersicht->isChecked());
        QCOMPARE(w->ue_Uebersicht->Modell()->rowCount(), 3);
        QCOMPARE(name(w->ue_Uebersicht->MarkiertesFoto()), QStringLiteral("d.jpg"));
        QCOMPARE(w->ue_Uebersicht->Modell()->Aktuell(), 0);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(name(w->ue_Uebersicht->MarkiertesFoto()), QStringLiteral("f.jpg"));
        // The commands of the photo's menu take the marked tile.
        w->ax_DateinameToClipboard->trigger();
        QCOMPARE(ui.clipboardText(), m_grund + QStringLiteral("2012/20120101/f.jpg"));
        // The main view follows the marked tile, so the command and the view agree.
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("f.jpg"));

        // Home then Right marks e.jpg, the second tile; Return shows it and closes the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!w->ue_Uebersicht->isVisible());
        QVERIFY(w->foto->isVisible());
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("e.jpg"));
        // Closing the grid empties its model, so no tiles are kept while the photo view is on.
        QCOMPARE(w->ue_Uebersicht->Modell()->rowCount(), 0);

        // Esc leaves the grid on the photo shown; the program goes on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        // Right marks f.jpg, but Esc leaves on e.jpg, the photo shown when the grid was opened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(w->foto->isVisible());
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("e.jpg"));

        // Space at the end of the day: the next day's grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        // From e.jpg at index 1 one Space marks index 2, f.jpg, the last tile; the next Space
        // walks into the two-tile grid of 20120303 with g.jpg marked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w->ue_Uebersicht->Modell()->Aktuell(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(w->ue_Uebersicht->isVisible());
        QCOMPARE(w->ue_Uebersicht->Modell()->rowCount(), 2);
        QCOMPARE(name(w->ue_Uebersicht->MarkiertesFoto()), QStringLiteral("g.jpg"));
        // Backspace on the first tile goes back to the grid of 20120101 with its last tile, f.jpg,
        // marked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(w->ue_Uebersicht->Modell()->rowCount(), 3);
        QCOMPARE(name(w->ue_Uebersicht->MarkiertesFoto()), QStringLiteral("f.jpg"));
        // The empty files of this archive are tiles too, grey with their names.
        QTRY_VERIFY_WITH_TIMEOUT(w->ue_Uebersicht->Modell()->IstGeladen(0), 10000);
        // F6 again closes the grid, and the main view shows the marked f.jpg.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QVERIFY(w->foto->isVisible());
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("f.jpg"));
    }

    // A held Space moves the position with every repeated press but decodes only the photo
    // reached when the queued presses are done.
    void gehalteneTaste()
    {
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2012" }, { "cb_Tage", m_grund + "2012/20120101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        // simulateEvent takes press or release, key, modifiers, text, the auto-repeat flag and a
        // delay of -1 for none.
        QWidget *knopf = QApplication::focusWidget();
        QCOMPARE(knopf, static_cast<QWidget *>(w->bb_BildVor));
        // The first, non-repeated press is decoded at once: e.jpg is shown.
        QTest::simulateEvent(knopf, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false, -1);
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("e.jpg"));
        // Two repeated presses and the release move the position e to f and over the day end to g;
        // the caption already names g.jpg while the view still holds e.jpg.
        QTest::simulateEvent(knopf, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true, -1);
        QTest::simulateEvent(knopf, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true, -1);
        QTest::simulateEvent(knopf, false, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false, -1);
        QCOMPARE(w->cb_Tage->Key(), m_grund + QStringLiteral("2012/20120303"));
        QCOMPARE(w->windowTitle(), Tam_Browse::Titelprefix() + m_grund + QStringLiteral("2012/20120303/g.jpg"));
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("e.jpg"));
        // Within five seconds the decoding catches up with the position Browse holds.
        QTRY_COMPARE_WITH_TIMEOUT(w->foto->BildDateiname(), w->Browse().Bild(), 5000);
        // One beep, for crossing from 20120101 to 20120303.
        QCOMPARE(ui.beeps, 1);
    }

    // Esc in an open drop-down list closes the list only; the program ends on the next Esc.
    void escImOffenenAuswahlfeld()
    {
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        // Both selectors in turn; the window must survive Esc in each open list.
        for (TkelKeyComboBox *box : { w->cb_Jahre, w->cb_Tage }) {
            box->showPopup();
            QWidget *liste = QApplication::activePopupWidget();
            QVERIFY(liste);
            QTest::keyClick(liste, Qt::Key_Escape);
            // The popup closes asynchronously, so the check retries until it is gone.
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY(w->isVisible());
        }
        // Activation goes back to the main window so that the final Esc reaches its focus widget.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // A failure inside a handler that the event loop called (here a selector changed by its
    // own key) is shown as a message; the window lives on with the change made.
    void fehlerInEreignisbehandlung()
    {
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2012" }, { "cb_Tage", m_grund + "2012/20120101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        // The application object reports failures thrown from event handlers; pointing it at ui
        // makes the message land in ui.boxes.
        auto *app = qobject_cast<TkelApplication *>(qApp);
        QVERIFY(app);
        app->setUiServices(&ui);
        // The guard is declared after ui and so runs before ui is destroyed, leaving no dangling
        // pointer in the application for later slots.
        const auto ohneUi = qScopeGuard([app] { app->setUiServices(nullptr); });
        // Connected after the window's own handlers; Qt calls slots in connection order, so the
        // window's change of day is done before this one throws.
        connect(&w->cb_Jahre->Modell(), &TkelKeyComboModel::OnChange, w.get(),
            [] { throw TkelFehler(QStringLiteral("Die Datei\rX\rkann nicht geschrieben werden.")); });
        w->cb_Jahre->setFocus();
        // Up in the year box moves from 2012 to 2011, whose newest day, 20110202, the last check
        // finds selected.
        QTest::keyClick(w->cb_Jahre, Qt::Key_Up);
        QCOMPARE(ui.letzterText(), QStringLiteral("Die Datei\rX\rkann nicht geschrieben werden."));
        QCOMPARE(ui.beeps, 1);
        QVERIFY(w->isVisible());
        QCOMPARE(w->cb_Tage->Key(), m_grund + QStringLiteral("2011/20110202"));
    }

    // X and Y of the photo menu work whatever has the focus in the window.
    void xUndYUeberall()
    {
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->bb_BildVor));
        QVERIFY(!w->foto->Stretch());
        // X turns stretching on; Y then turns on "fit large" and stretching off, so the two
        // exclude each other.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QVERIFY(w->foto->Stretch());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
        QVERIFY(w->foto->Grossanpassen());
        QVERIFY(!w->foto->Stretch());
    }

    void titelEingeben()
    {
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2012" }, { "cb_Tage", m_grund + "2012/20120101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        // Armed before F4, whose dialog blocks until the lambda clicks OK.
        beiDialog<Tam_TitelEingabe>([](Tam_TitelEingabe *d) {
            d->ed_Titel->setText(QStringLiteral("Neujahr am See"));
            d->bb_OK->click();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(w->Browse().TagesTitel(), QStringLiteral("Neujahr am See"));
        // The day box text is the day's display form, then " - ", then the new title.
        QCOMPARE(w->cb_Tage->currentText(),
            TagAnzeige(QStringLiteral("20120101"), w->ParGlobal()->MitWochentag())
                + QStringLiteral(" - Neujahr am See"));
        QVERIFY(ui.boxes.isEmpty());
    }

    // A settings file that refuses the write: the typed title still reaches the stores, and
    // the refusal is told.
    void titelMitSchreibgeschuetzterEinstellungsdatei()
    {
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2012" }, { "cb_Tage", m_grund + "2012/20120303" } });
        FakeUiServices ui;
        auto w = starten(ui);
        auto *app = qobject_cast<TkelApplication *>(qApp);
        app->setUiServices(&ui);
        const auto ohneUi = qScopeGuard([app] { app->setUiServices(nullptr); });
        // The settings file becomes read-only for everyone; the guard gives the owner write access
        // back so later slots can delete and rewrite it.
        QVERIFY(QFile::setPermissions(iniDatei(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const auto schreibbar = qScopeGuard([] { QFile::setPermissions(iniDatei(), QFile::ReadOwner | QFile::WriteOwner); });
        beiDialog<Tam_TitelEingabe>([](Tam_TitelEingabe *d) {
            d->ed_Titel->setText(QStringLiteral("Geburtstag"));
            d->bb_OK->click();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(w->Browse().TagesTitel(), QStringLiteral("Geburtstag"));
        // The title still reaches the day's own store although the settings file refused the
        // write.
        QCOMPARE(AlbumTitelLesen(m_grund + QStringLiteral("2012/20120303/")), QStringLiteral("Geburtstag"));
        QCOMPARE(ui.boxes.size(), 1);
        // Exactly one error box, and its text names the settings file.
        QCOMPARE(ui.boxes.constFirst().art, TkelUiServices::Art::Fehler);
        QVERIFY(ui.letzterText().contains(iniDatei()));
    }

    // F4 during the show: the show waits while the title dialog is open, and the title goes
    // to the day named in the dialog's caption even when the window moved on meanwhile.
    void titelWaehrendDiashow()
    {
        // An archive of its own: two days of 2012 with a.jpg and b.jpg each.
        QTemporaryDir dir;
        const QString grund = dir.path() + QStringLiteral("/Fotos/");
        for (const char *tag : { "2012/20120101", "2012/20120202" }) {
            QDir().mkpath(grund + QLatin1String(tag));
            for (const char *f : { "/a.jpg", "/b.jpg" })
                kelDateiSchreiben(grund + QLatin1String(tag) + QLatin1String(f), QByteArray());
        }
        einstellungen(grund, { { "cb_Jahre", grund + "2012" }, { "cb_Tage", grund + "2012/20120101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        // F8 on a.jpg starts the show on b.jpg.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QVERIFY(w->DiashowLaeuft());
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("b.jpg"));
        QString caption;
        QString gezeigtImDialog;
        // Inside the open dialog: one timer tick, then Browse moves to the next day before OK, so
        // the checks show where the title goes when the window moved meanwhile.
        beiDialog<Tam_TitelEingabe>([&](Tam_TitelEingabe *d) {
            caption = d->windowTitle();
            QMetaObject::invokeMethod(w->Timer, "timeout");
            // Taken right after the tick: still b.jpg, so the show did not advance while the
            // dialog was open.
            gezeigtImDialog = w->foto->BildDateiname();
            w->Browse().TagVor();
            d->ed_Titel->setText(QStringLiteral("Neujahr"));
            d->bb_OK->click();
        });
        // Sent to the window itself, because the show hides the top bar whose button usually holds
        // the focus.
        QTest::keyClick(w.get(), Qt::Key_F4);
        // The caption names the day folder with its trailing slash.
        QCOMPARE(caption, grund + QStringLiteral("2012/20120101/"));
        QCOMPARE(name(gezeigtImDialog), QStringLiteral("b.jpg"));
        QCOMPARE(AlbumTitelLesen(grund + QStringLiteral("2012/20120101/")), QStringLiteral("Neujahr"));
        QCOMPARE(AlbumTitelLesen(grund + QStringLiteral("2012/20120202/")), QStringLiteral("(ohne Titel)"));
        QCOMPARE(w->cb_Tage->Key(), grund + QStringLiteral("2012/20120202"));
        // The day box now shows 20120202, so its current text lacks the title; the list entry of
        // 20120101 carries it.
        QVERIFY(!w->cb_Tage->currentText().contains(QStringLiteral("Neujahr")));
        QVERIFY(w->cb_Tage->Items().join(QLatin1Char('|')).contains(QStringLiteral(" - Neujahr")));

        // F8 while the show runs moves on at once and gives the photo the full time.
        QMetaObject::invokeMethod(w->Timer, "timeout");
        QTest::keyClick(w.get(), Qt::Key_F8);
        QCOMPARE(w->foto->BildDateiname(), grund + QStringLiteral("2012/20120202/b.jpg"));
        QVERIFY(w->DiashowLaeuft());
        // More than 4000 of the 5000 ms remain, so F8 restarted the timer for the new photo.
        QVERIFY(w->Timer->remainingTime() > 4000);
        QVERIFY(ui.boxes.isEmpty());
    }

    // F8 in an archive without a photo starts nothing.
    void diashowOhneFotos()
    {
        QTemporaryDir dir;
        const QString grund = dir.path() + QStringLiteral("/Fotos/");
        // The day folder exists but holds no file.
        QDir().mkpath(grund + QStringLiteral("2012/20120101"));
        einstellungen(grund);
        FakeUiServices ui;
        auto w = starten(ui);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QVERIFY(!w->DiashowLaeuft());
        QVERIFY(w->pa_Top->isVisible());
        // No beep either: F8 simply does nothing.
        QCOMPARE(ui.beeps, 0);
    }

    // "Speichern" takes the settings over and lists the selected year again with its newest
    // day; "Abbruch" leaves the window as it is.
    void einstellungenSpeichernUndAbbruch()
    {
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2012" }, { "cb_Tage", m_grund + "2012/20120101" } });
        FakeUiServices ui;
        auto w = starten(ui);
        // The weekday is shown by default; 2012-01-01 appears as a Sunday.
        QVERIFY(w->ParGlobal()->MitWochentag());
        const QString mit = w->cb_Tage->currentText();
        QVERIFY(mit.contains(QStringLiteral(", Sonntag")));

        // Clearing the box and then cancelling must change neither the day list nor Browse.
        beiDialog<Tam_ParGlobal>([](Tam_ParGlobal *d) {
            d->cx_DatumMitWochentag->setChecked(false);
            d->bb_Cancel->click();
        });
        w->ax_Einstellungen->trigger();
        QCOMPARE(w->cb_Tage->currentText(), mit);
        QCOMPARE(w->cb_Tage->Key(), m_grund + QStringLiteral("2012/20120101"));
        QVERIFY(w->Browse().MitWochentag());

        // The second opening finds the box cleared, and OK applies it.
        beiDialog<Tam_ParGlobal>([](Tam_ParGlobal *d) {
            QVERIFY(!d->cx_DatumMitWochentag->isChecked());
            d->bb_OK->click();
        });
        w->ax_Einstellungen->trigger();
        // Applying the settings lists the year again and lands on its newest day, 20120303, and
        // its first photo, g.jpg.
        QCOMPARE(w->cb_Tage->Key(), m_grund + QStringLiteral("2012/20120303"));
        // No entry keeps ", ", which precedes the weekday.
        for (const QString &text : w->cb_Tage->Items())
            QVERIFY2(!text.contains(QStringLiteral(", ")), qPrintable(text));
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("g.jpg"));

        // Turned on again: every entry shows the weekday once more.
        beiDialog<Tam_ParGlobal>([](Tam_ParGlobal *d) {
            d->cx_DatumMitWochentag->setChecked(true);
            d->bb_OK->click();
        });
        w->ax_Einstellungen->trigger();
        for (const QString &text : w->cb_Tage->Items())
            QVERIFY2(text.contains(QStringLiteral(", ")), qPrintable(text));
        QVERIFY(ui.boxes.isEmpty());
    }

    // The TV font shows in its stored colour, the normal font in the window's.
    void tvSchriftMitFarbe()
    {
        einstellungen(m_grund);
        // A stored big font of point size 24 whose text colour the checks below expect to be red.
        TpexIniFile(iniDatei()).writeString(
            QStringLiteral("Tam_ParGlobal"), QStringLiteral("GROSSE_SCHRIFT"), QStringLiteral("Arial;24;0;255"));
        FakeUiServices ui;
        auto w = starten(ui);
        // The normal text colour, taken before the big font is on, to compare with after switching
        // back.
        const QColor normal = w->cb_Tage->lineEdit()->palette().color(QPalette::Text);
        QVERIFY(normal != QColor(Qt::red));
        w->ax_GrosseSchrift->trigger();
        for (TkelKeyComboBox *box : { w->cb_Jahre, w->cb_Tage }) {
            QCOMPARE(box->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
            QCOMPARE(box->font().pointSize(), 24);
        }
        w->ax_GrosseSchrift->trigger();
        // Switching back restores the normal colour as well as the font.
        QCOMPARE(w->cb_Tage->lineEdit()->palette().color(QPalette::Text), normal);
    }

    // Files a real archive holds beside its photos, browsed over in the window: each shows
    // the photo or the empty view with the caption right, the next key works, nothing hangs,
    // and memory stays bounded.
    void schlechteDateienImFenster()
    {
        QTemporaryDir dir;
        const QString grund = dir.path() + QStringLiteral("/Fotos/");
        // A day folder whose name carries a suffix after the date.
        const QString tag = grund + QStringLiteral("2012/20120505 Kaputt/");
        QVERIFY(QDir().mkpath(tag));
        // kelFotoOrdner holds sample photos; canon is a complete JPEG that serves as the base for
        // several cases.
        const QString fotos = kelFotoOrdner() + QLatin1Char('/');
        const QByteArray canon = kelDateiLesen(fotos + QStringLiteral("Canon_40D.jpg"));
        QVERIFY(!canon.isEmpty());

        // Zero bytes, then plain text under a .jpg name.
        kelDateiSchreiben(tag + QStringLiteral("a leer.jpg"), QByteArray());
        kelDateiSchreiben(tag + QStringLiteral("b text.jpg"), "Das ist kein Foto.\r\n");
        QImage bild(64, 48, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        // A PNG stored under a .jpg name.
        QVERIFY(bild.save(tag + QStringLiteral("c png.jpg"), "PNG"));
        // The first 2048 bytes of a real JPEG, cut off mid-stream.
        kelDateiSchreiben(tag + QStringLiteral("d abgeschnitten.jpg"),
            kelDateiLesen(fotos + QStringLiteral("Reconyx_HC500_Hyperfire.jpg")).left(2048));
        // A 1 x 1 picture saved as JPEG.
        QVERIFY(bild.scaled(1, 1).save(tag + QStringLiteral("e 1x1.jpg"), "JPEG"));
        // A small file that declares 60000 x 60000 pixels in its frame header.
        QByteArray riesig = canon;
        // "\xFF\xC0" is the JPEG start-of-frame marker; after it come two length bytes and one
        // precision byte, then the height at offset 5 and the width at offset 7, two bytes each,
        // big-endian.
        const int sof = riesig.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(sof > 0);
        // Height and width both get the same two bytes, the 60000 of the comment above, while the
        // rest of the file stays canon's.
        for (int i : { sof + 5, sof + 7 }) {
            riesig[i] = char(0xEA);
            riesig[i + 1] = char(0x60);
        }
        kelDateiSchreiben(tag + QStringLiteral("f riesig.jpg"), riesig);
        // ImageMagick's convert makes a CMYK JPEG; if it is missing or fails within a minute,
        // mitCmyk is false and that name leaves the expected list.
        QProcess convert;
        convert.start(QStringLiteral("convert"), { QStringLiteral("-size"), QStringLiteral("64x48"),
            QStringLiteral("xc:orange"), QStringLiteral("-colorspace"), QStringLiteral("CMYK"),
            tag + QStringLiteral("g cmyk.jpg") });
        const bool mitCmyk = convert.waitForFinished(60000) && convert.exitCode() == 0;
        // Non-ASCII letters in the name, content a valid JPEG.
        kelDateiSchreiben(tag + QStringLiteral("h Größe ä ö.jpg"), canon);
        // A folder with a .jpg name and a symlink that points at itself; neither appears in the
        // expected list.
        QVERIFY(QDir().mkpath(tag + QStringLiteral("i ordner.jpg")));
        QVERIFY(QFile::link(tag + QStringLiteral("j schleife.jpg"), tag + QStringLiteral("j schleife.jpg")));
        // Valid at first, deleted below while it is shown.
        kelDateiSchreiben(tag + QStringLiteral("k gelöscht.jpg"), canon);
        QVERIFY(QFile::copy(fotos + QStringLiteral("corrupted.jpg"), tag + QStringLiteral("l corrupted.jpg")));

        einstellungen(grund, { { "cb_Jahre", grund + "2012" }, { "cb_Tage", grund + "2012/20120505 Kaputt" } });
        FakeUiServices ui;
        auto w = starten(ui);
        // Expected in name order, which the prefixes a to l set, with i and j absent.
        QStringList erwartet = { "a leer.jpg", "b text.jpg", "c png.jpg", "d abgeschnitten.jpg", "e 1x1.jpg",
            "f riesig.jpg", "g cmyk.jpg", "h Größe ä ö.jpg", "k gelöscht.jpg", "l corrupted.jpg" };
        if (!mitCmyk)
            erwartet.removeAll(QStringLiteral("g cmyk.jpg"));
        QStringList gelistet;
        for (const QString &f : w->Browse().Fotos())
            gelistet << name(f);
        QCOMPARE(gelistet, erwartet);

        // Each photo is awaited up to 10 s since decoding may lag; then the caption is checked and
        // Space pressed unless it is the last.
        for (int i = 0; i < erwartet.size(); ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(name(w->foto->BildDateiname()), erwartet.at(i), 10000);
            QCOMPARE(w->windowTitle(), Tam_Browse::Titelprefix() + tag + erwartet.at(i));
            if (erwartet.at(i) == QLatin1String("k gelöscht.jpg")) {
                // Deleted while it is shown: the view keeps going, the next key works.
                QVERIFY(QFile::remove(tag + erwartet.at(i)));
                // Shows the now missing file again; this must not disturb the next key.
                w->foto->Anzeigen();
            }
            // Lets pending events run before the window is made active again for the next key.
            QCoreApplication::processEvents();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            if (i + 1 < erwartet.size())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        // Backspace from the last photo shows the one before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTRY_COMPARE_WITH_TIMEOUT(name(w->foto->BildDateiname()), erwartet.at(erwartet.size() - 2), 10000);
        QVERIFY(ui.boxes.isEmpty());
        // No file of this folder makes the window beep or show a message.
        QCOMPARE(ui.beeps, 0);

        // Peak memory of the whole run stays far below what a 60000 x 60000 picture would take.
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        for (const QByteArray &zeile : status.readAll().split('\n'))
            if (zeile.startsWith("VmHWM:"))
                QVERIFY2(zeile.simplified().split(' ').value(1).toLongLong() < 2LL * 1024 * 1024, zeile.constData());
    }

    // ---- Copy list ----

    // Insert asks once for the album, adds the photo, moves on (over a day end with its beep),
    // and the temporary file holds the list after every press, so a killed program loses
    // nothing. A photo already listed is not added twice but still moves on.
    void kopierlisteEinfuegen()
    {
        // Start at 2011/20110101 a.jpg; album and temporary file are removed so that the first
        // Insert must ask for the album.
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2011" }, { "cb_Tage", m_grund + "2011/20110101" } });
        const QString album = m_dir.path() + QStringLiteral("/Alben/Reise.kelAlbum");
        QDir().mkpath(m_dir.path() + QStringLiteral("/Alben"));
        QFile::remove(album);
        // The temporary file beside the album that holds the list until the album is saved.
        const QString temp = AlbumTempDateiname(album);
        QFile::remove(temp);
        FakeUiServices ui;
        auto w = starten(ui);
        QVERIFY(!w->AlbumOffen());
        // The queued answer is returned by the next file dialog the program opens.
        ui.dateiAntworten.enqueue(album);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        // End moves to b.jpg, the last photo of the day.
        QTest::keyClick(w.get(), Qt::Key_End);
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("b.jpg"));
        // The first Insert asks for the album, adds b.jpg and moves on over the day end to c.jpg.
        QTest::keyClick(w.get(), Qt::Key_Insert);
        QCOMPARE(ui.dialogTitel, QStringList { QStringLiteral("kelAlbum speichern in") });
        QVERIFY(w->AlbumOffen());
        QVERIFY(w->pa_Copy->isVisible());
        QCOMPARE(w->AlbumDatei(), album);
        // Items show paths relative to the base folder; KeyList holds the full paths.
        QCOMPARE(w->lb_copy->Items(), QStringList { QStringLiteral("2011/20110101/b.jpg") });
        QCOMPARE(w->lb_copy->KeyList(), QStringList { m_grund + QStringLiteral("2011/20110101/b.jpg") });
        QCOMPARE(w->la_copy->text(), QStringLiteral("Reise 1 Bilder ausgewählt."));
        QCOMPARE(w->foto_copy->BildDateiname(), m_grund + QStringLiteral("2011/20110101/b.jpg"));
        QCOMPARE(w->foto->BildDateiname(), m_grund + QStringLiteral("2011/20110202/c.jpg"));
        QCOMPARE(ui.beeps, 1);
        // Each entry is a relative path ended by CRLF; the album itself is not written yet.
        QCOMPARE(kelDateiLesen(temp), QByteArray("2011/20110101/b.jpg\r\n"));
        QVERIFY(!QFileInfo::exists(album));

        const auto taste = [&w](Qt::Key k) {
            // A title store rebuild's progress window may have taken the activation.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            QTest::keyClick(w.get(), k);
        };
        // Insert on c.jpg adds it and moves past the end of 2011.
        taste(Qt::Key_Insert);
        QCOMPARE(kelDateiLesen(temp), QByteArray("2011/20110101/b.jpg\r\n2011/20110202/c.jpg\r\n"));
        // Past the year's end the view lands on the next year's newest day.
        QCOMPARE(w->foto->BildDateiname(), m_grund + QStringLiteral("2012/20120303/g.jpg"));
        // Insert on g.jpg adds it and moves on to h.jpg.
        taste(Qt::Key_Insert);
        // Back to g.jpg: the duplicate adds nothing, the album is changed, the view moves on.
        taste(Qt::Key_Backspace);
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("g.jpg"));
        taste(Qt::Key_Insert);
        // Three entries, b, c and g: the repeated g was not added again.
        QCOMPARE(w->lb_copy->KeyCount(), 3);
        QVERIFY(w->AlbumGeaendert());
        QCOMPARE(name(w->foto->BildDateiname()), QStringLiteral("h.jpg"));
        // The album was asked for only once in the whole run.
        QCOMPARE(ui.dialogTitel.size(), 1);
        QVERIFY(ui.boxes.isEmpty());
        // One beep for the day end and two for the year crossing, as in the key table.
        QCOMPARE(ui.beeps, 3);

        // Closing and answering No: the album file stays as it was, the temporary file keeps the list.
        ui.antworten.enqueue(false);
        w->close();
        QCOMPARE(ui.letzterText(), QStringLiteral("Wollen Sie die Änderungen an ") + album + QStringLiteral(" speichern?"));
        QVERIFY(!QFileInfo::exists(album));
        // The temporary file still holds the three entries; the album file was never created.
        QCOMPARE(kelDateiLesen(temp),
            QByteArray("2011/20110101/b.jpg\r\n2011/20110202/c.jpg\r\n2012/20120303/g.jpg\r\n"));
    }

    // "Alle Bilder …" on an untitled day suggests the day text without the untitled mark,
    // made safe for a file name; "Speichern" saves and closes, also without changes; the
    // album reopens with the next start (as first argument) and by "Kopierliste öffnen".
    void kopierlisteAlleBilderSpeichernOeffnen()
    {
        QTemporaryDir dir;
        const QString grund = dir.path() + QStringLiteral("/Fotos/");
        // One untitled day with x.jpg, y.jpg and z.jpg.
        QDir().mkpath(grund + QStringLiteral("2012/20120315"));
        for (const char *f : { "x.jpg", "y.jpg", "z.jpg" })
            kelDateiSchreiben(grund + QStringLiteral("2012/20120315/") + QLatin1String(f), QByteArray());
        const QString alben = dir.path() + QStringLiteral("/Alben/");
        QDir().mkpath(alben);
        // A remembered album path, whose folder the suggestion below uses.
        einstellungen(grund, { { "kelAlbum speichern in", alben + "Album.kelAlbum" } });
        FakeUiServices ui;
        auto w = starten(ui);
        // 15.03.2012 is a Thursday, and the day has no title yet.
        QCOMPARE(w->cb_Tage->currentText(), QStringLiteral("15.03.2012, Donnerstag - (ohne Titel)"));
        // The suggestion expected for that day text: "15_03_2012_Donnerstag" in the remembered
        // folder.
        const QString album = alben + QStringLiteral("15_03_2012_Donnerstag.kelAlbum");
        ui.dateiAntworten.enqueue(album);
        // All of the day's photos are added; the preview shows the last, z.jpg.
        w->ax_AlleBilderAuswaehlen->trigger();
        QCOMPARE(ui.dialogVorgaben, QStringList { album });
        QCOMPARE(w->lb_copy->Items(),
            QStringList({ "2012/20120315/x.jpg", "2012/20120315/y.jpg", "2012/20120315/z.jpg" }));
        QCOMPARE(w->foto_copy->BildDateiname(), grund + QStringLiteral("2012/20120315/z.jpg"));
        QCOMPARE(w->la_copy->text(), QStringLiteral("15_03_2012_Donnerstag 3 Bilder ausgewählt."));

        // Removing the last entry selects the new last one.
        w->lb_copy->SetKey(grund + QStringLiteral("2012/20120315/z.jpg"));
        w->ax_kelAlbumDel->trigger();
        QCOMPARE(w->lb_copy->Key(), grund + QStringLiteral("2012/20120315/y.jpg"));
        QCOMPARE(w->foto_copy->BildDateiname(), grund + QStringLiteral("2012/20120315/y.jpg"));
        // The temporary file follows the removal at once.
        QCOMPARE(kelDateiLesen(AlbumTempDateiname(album)), QByteArray("2012/20120315/x.jpg\r\n2012/20120315/y.jpg\r\n"));

        // Save writes the album, closes it and clears the changed flag.
        w->bb_kelAlbumSpeichern->click();
        QVERIFY(!w->AlbumOffen());
        QVERIFY(!w->AlbumGeaendert());
        QCOMPARE(kelDateiLesen(album), QByteArray("2012/20120315/x.jpg\r\n2012/20120315/y.jpg\r\n"));
        w.reset();
        // The window remembers the saved album as the next suggestion.
        QCOMPARE(wert("Tam_Main", "kelAlbum speichern in"), album);

        // The next start with the album as first argument shows it; "Speichern" without a
        // change still writes it and closes.
        auto w2 = starten(ui, { album });
        QVERIFY(w2->AlbumOffen());
        QCOMPARE(w2->lb_copy->KeyCount(), 2);
        QCOMPARE(w2->la_copy->text(), QStringLiteral("15_03_2012_Donnerstag 2 Bilder ausgewählt."));
        // The file is deleted first so that its reappearance shows Save wrote it though nothing
        // changed.
        QFile::remove(album);
        w2->ax_kelAlbumSpeichern->trigger();
        QCOMPARE(kelDateiLesen(album), QByteArray("2012/20120315/x.jpg\r\n2012/20120315/y.jpg\r\n"));
        QVERIFY(!w2->AlbumOffen());

        // Open it again from the menu; removing the only entry leaves the preview as it was.
        ui.dateiAntworten.enqueue(album);
        w2->ax_kelAlbumOeffnen->trigger();
        // Opening uses a file dialog with its own caption.
        QCOMPARE(ui.dialogTitel.constLast(), QStringLiteral("kelAlbum laden aus"));
        QVERIFY(w2->AlbumOffen());
        // Two removals: first x, then y, which was selected after x went.
        w2->lb_copy->SetKey(grund + QStringLiteral("2012/20120315/x.jpg"));
        w2->ax_kelAlbumDel->trigger();
        w2->ax_kelAlbumDel->trigger();
        QCOMPARE(w2->lb_copy->KeyCount(), 0);
        QCOMPARE(w2->foto_copy->BildDateiname(), grund + QStringLiteral("2012/20120315/y.jpg"));
        QCOMPARE(w2->la_copy->text(), QStringLiteral("15_03_2012_Donnerstag 0 Bilder ausgewählt."));

        // Closing with Yes saves.
        ui.antworten.enqueue(true);
        w2->close();
        // Yes writes the now empty list: a zero-byte file.
        QCOMPARE(kelDateiLesen(album), QByteArray());
        // Across both windows this was the only question asked.
        QCOMPARE(ui.texte(), QStringList { QStringLiteral("Wollen Sie die Änderungen an ") + album + QStringLiteral(" speichern?") });
    }

    // An opened album shows its first entry at once, at start and from the menu; the entry
    // can be removed right away, and a second album does not show the first one's photo.
    void kopierlisteOeffnenZeigtErstenEintrag()
    {
        QTemporaryDir dir;
        const QString grund = dir.path() + QStringLiteral("/Fotos/");
        const QString tag = grund + QStringLiteral("2012/20120315/");
        QDir().mkpath(tag);
        for (const char *f : { "x.jpg", "y.jpg", "z.jpg" })
            kelDateiSchreiben(tag + QLatin1String(f), QByteArray());
        const QString a = dir.path() + QStringLiteral("/A.kelAlbum");
        const QString b = dir.path() + QStringLiteral("/B.kelAlbum");
        // The file lists y before x, yet the window is expected to show x first.
        kelDateiSchreiben(a, "2012/20120315/y.jpg\r\n2012/20120315/x.jpg\r\n");
        kelDateiSchreiben(b, "2012/20120315/z.jpg\r\n");
        einstellungen(grund);
        FakeUiServices ui;
        auto w = starten(ui, { a });
        QVERIFY(w->AlbumOffen());
        QCOMPARE(w->lb_copy->Key(), tag + QStringLiteral("x.jpg"));
        QCOMPARE(w->foto_copy->BildDateiname(), tag + QStringLiteral("x.jpg"));
        // Removing x leaves y, which both the list and the preview show.
        w->ax_kelAlbumDel->trigger();
        QCOMPARE(w->lb_copy->Items(), QStringList { QStringLiteral("2012/20120315/y.jpg") });
        QCOMPARE(w->foto_copy->BildDateiname(), tag + QStringLiteral("y.jpg"));

        // Opening B replaces A's list; the preview must switch to z.jpg.
        ui.dateiAntworten.enqueue(b);
        w->ax_kelAlbumOeffnen->trigger();
        QCOMPARE(w->AlbumDatei(), b);
        QCOMPARE(w->lb_copy->Key(), tag + QStringLiteral("z.jpg"));
        QCOMPARE(w->foto_copy->BildDateiname(), tag + QStringLiteral("z.jpg"));
        w->ax_kelAlbumDel->trigger();
        QCOMPARE(w->lb_copy->KeyCount(), 0);
        QVERIFY(ui.boxes.isEmpty());
    }

    // A day title far longer than a file name may be: the suggested album name is cut so that
    // the album and its temporary copies can be written; a name typed too long is refused
    // with a message before anything is collected.
    void kopierlisteLangerTitel()
    {
        QTemporaryDir dir;
        const QString grund = dir.path() + QStringLiteral("/Fotos/");
        const QString tag = grund + QStringLiteral("2012/20120315/");
        QDir().mkpath(tag);
        kelDateiSchreiben(tag + QStringLiteral("x.jpg"), QByteArray());
        QString titel;
        // Twelve copies of the 25-character phrase; trimmed, a title of 299 characters.
        for (int i = 0; i < 12; ++i)
            titel += QStringLiteral("Wanderung über die Höhen ");
        // Written as Latin-1 into the day's Album.dat under [TITEL].
        kelDateiSchreiben(tag + QStringLiteral("Album.dat"),
            QByteArray("[TITEL]\r\nTITELNAME=") + titel.trimmed().toLatin1() + QByteArray("\r\n"));
        const QString alben = dir.path() + QStringLiteral("/Alben/");
        QDir().mkpath(alben);
        einstellungen(grund, { { "kelAlbum speichern in", alben + "Album.kelAlbum" } });
        FakeUiServices ui;
        auto w = starten(ui);
        QVERIFY(w->cb_Tage->currentText().contains(QStringLiteral("Wanderung über die Höhen")));

        // Typed too long: a message, nothing opened.
        ui.dateiAntworten.enqueue(alben + QString(241, QLatin1Char('a')) + QStringLiteral(".kelAlbum"));
        w->ax_AlleBilderAuswaehlen->trigger();
        QVERIFY(!w->AlbumOffen());
        QCOMPARE(w->lb_copy->KeyCount(), 0);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.letzterText().contains(QStringLiteral("zu lang")), qPrintable(ui.letzterText()));
        QVERIFY(QDir(alben).isEmpty());

        // The dialog's suggestion from that attempt is read back.
        const QString vorschlag = ui.dialogVorgaben.constLast();
        const QString name = QFileInfo(vorschlag).completeBaseName();
        // The suggested base name takes more than 230 and at most 240 bytes; with
        // "_0001.~kelAlbum" (15 bytes), the numbered form seen in
        // kopierlisteOeffnenMitNeueremTemp, 240 + 15 gives 255 bytes.
        QVERIFY(QFile::encodeName(name).size() <= 240);
        QVERIFY(QFile::encodeName(name).size() > 230);
        // The suggestion is a prefix of the file-name form of the day text.
        QVERIFY(Dateiname(w->cb_Tage->currentText()).startsWith(name));
        ui.dateiAntworten.enqueue(vorschlag);
        w->ax_AlleBilderAuswaehlen->trigger();
        QVERIFY(w->AlbumOffen());
        // Still only the box of the refused name.
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(QFileInfo::exists(AlbumTempDateiname(vorschlag)));
        w->bb_kelAlbumSpeichern->click();
        QCOMPARE(kelDateiLesen(vorschlag), QByteArray("2012/20120315/x.jpg\r\n"));
        // Opened again beside its temporary file, it gets a numbered backup copy.
        ui.dateiAntworten.enqueue(vorschlag);
        w->ax_kelAlbumOeffnen->trigger();
        QVERIFY(w->AlbumOffen());
        QCOMPARE(w->lb_copy->KeyCount(), 1);
        QCOMPARE(ui.boxes.size(), 1);
    }

    // An album folder that cannot take the file: the message, nothing opened, nothing added.
    void kopierlisteOrdnerNichtBeschreibbar()
    {
        einstellungen(m_grund);
        const QString ordner = m_dir.path() + QStringLiteral("/NurLesen/");
        QDir().mkpath(ordner);
        // Read and search permission for owner and others, no write: no file can be created in it.
        QVERIFY(QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        // Owner write restored so QTemporaryDir can delete the folder at the end.
        const auto zurueck = qScopeGuard([ordner] {
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        FakeUiServices ui;
        auto w = starten(ui);
        // The photo shown before Insert; it must not move when the album cannot be opened.
        const QString bild = w->foto->BildDateiname();
        ui.dateiAntworten.enqueue(ordner + QStringLiteral("A.kelAlbum"));
        QTest::keyClick(w.get(), Qt::Key_Insert);
        QVERIFY(!w->AlbumOffen());
        QCOMPARE(w->lb_copy->KeyCount(), 0);
        QCOMPARE(w->foto->BildDateiname(), bild);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.letzterText().contains(QStringLiteral("Schreibrechte")));
        // "A.~kelAlbum" is the temporary-file form of the album name; it must not exist either.
        QVERIFY(!QFileInfo::exists(ordner + QStringLiteral("A.~kelAlbum")));
    }

    // Every run has a work folder of its own, 0700, and removes only that one at its end; a
    // link planted at the old shared name leads nowhere.
    void arbeitsordner()
    {
        einstellungen(m_grund);
        const QString fremd = m_dir.path() + QStringLiteral("/fremd/");
        QDir().mkpath(fremd);
        kelDateiSchreiben(fremd + QStringLiteral("wertvoll.txt"), "bleibt");
        // A fixed path under the temp folder, made from this program's own file name.
        const QString alterName = TempOrdner() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        // An earlier run of this test binary may have left a folder of that name.
        QFile::remove(alterName);
        QDir(alterName).removeRecursively();
        // A symlink at that name leads into fremd; a run that used the path would write into or
        // delete fremd.
        QVERIFY(QFile::link(fremd, alterName));
        const auto weg = qScopeGuard([alterName] { QFile::remove(alterName); });

        FakeUiServices ui;
        // Two windows at once must get two distinct folders.
        auto w1 = starten(ui);
        auto w2 = starten(ui);
        const QString o1 = w1->Arbeitsordner();
        const QString o2 = w2->Arbeitsordner();
        QVERIFY(!o1.isEmpty());
        QVERIFY(o1 != o2);
        for (const QString &o : { o1, o2 }) {
            const QFileInfo fi(o);
            QVERIFY2(fi.isDir() && !fi.isSymLink(), qPrintable(o));
            QVERIFY(!fi.canonicalFilePath().startsWith(QFileInfo(fremd).canonicalFilePath()));
            // No group or other permission bits are set.
            QCOMPARE(fi.permissions()
                    & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther),
                QFile::Permissions());
            QVERIFY(fi.permissions() & QFile::WriteOwner);
        }
        // A file inside o1 shows that the folder goes away with its content.
        kelDateiSchreiben(o1 + QStringLiteral("mail.jpg"), "x");
        w1.reset();
        QVERIFY(!QFileInfo::exists(o1));
        QVERIFY(QFileInfo::exists(o2));
        w2.reset();
        QVERIFY(!QFileInfo::exists(o2));
        // The file behind the planted link is untouched.
        QCOMPARE(kelDateiLesen(fremd + QStringLiteral("wertvoll.txt")), QByteArray("bleibt"));
    }

    void kameraImportNeuesJahr_data()
    {
        QTest::addColumn<bool>("leer");
        // Row "year not listed" has 2012 with one day; row "empty archive" has no year at all.
        QTest::newRow("year not listed") << false;
        QTest::newRow("empty archive") << true;
    }

    // A download into a year that was not listed shows that year and its new day at once.
    void kameraImportNeuesJahr()
    {
        QFETCH(bool, leer);
        QTemporaryDir dir;
        const QString grund = dir.path() + QStringLiteral("/Fotos/");
        QDir().mkpath(grund);
        if (!leer) {
            QDir().mkpath(grund + QStringLiteral("2012/20120315"));
            kelDateiSchreiben(grund + QStringLiteral("2012/20120315/x.jpg"), QByteArray());
        }
        einstellungen(grund);
        FakeUiServices ui;
        auto w = starten(ui);
        QCOMPARE(w->cb_Jahre->KeyList().size(), leer ? 0 : 1);
        const QString neu = grund + QStringLiteral("2013/20130101/");
        // The camera dialog is modal; the lambda leaves what a download leaves and closes it, and
        // the checks run once the trigger returns.
        beiDialog<Tam_Kamera>([neu](Tam_Kamera *d) {
            // What a download leaves: a new year folder with a day and its photo.
            QDir().mkpath(neu);
            kelDateiSchreiben(neu + QStringLiteral("IMG_0001.JPG"), QByteArray());
            d->close();
        });
        w->ax_Kamera->trigger();
        QVERIFY(w->cb_Jahre->KeyList().contains(grund + QStringLiteral("2013")));
        QCOMPARE(w->cb_Jahre->currentText(), QStringLiteral("2013"));
        QCOMPARE(w->cb_Tage->KeyList(), QStringList { grund + QStringLiteral("2013/20130101") });
        QCOMPARE(w->Browse().TagesOrdner(), neu);
        QCOMPARE(w->Browse().Bild(), neu + QStringLiteral("IMG_0001.JPG"));
    }

    void archivNichtBeschreibbar_data()
    {
        QTest::addColumn<bool>("voll");
        QTest::addColumn<QString>("grund");
        QTest::newRow("read-only") << false << QStringLiteral("Das Archiv ist schreibgeschützt.");
        QTest::newRow("full disk") << true << QStringLiteral("Der Datenträger ist voll.");
    }

    // An archive without title stores that cannot take them opens: its days come from the
    // folders, the user is told once why titles cannot be saved, and nothing on it changes.
    // Titling and the rebuild keep their messages when asked for.
    void archivNichtBeschreibbar()
    {
        QFETCH(bool, voll);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        // Declared after dir, so it is destroyed first and the tmpfs is unmounted before the
        // temporary folder is removed.
        std::unique_ptr<KleinePlatte> platte;
        QString wurzel = dir.path() + QStringLiteral("/platte");
        if (voll) {
            platte = std::make_unique<KleinePlatte>(wurzel);
            // Mounting needs root; without it the full-disk row is skipped.
            if (!platte->ok())
                QSKIP("mounting a small file system needs root");
        }
        const QString grund2 = wurzel + QStringLiteral("/Fotos/");
        // Three days in two years, each with a 1-byte photo; the third day has a suffix after the
        // date.
        for (const char *t : { "2011/20110101", "2012/20120101", "2012/20120303_Urlaub" }) {
            QDir().mkpath(grund2 + QLatin1String(t));
            kelDateiSchreiben(grund2 + QLatin1String(t) + QStringLiteral("/a.jpg"), QByteArray("x"));
        }
        kelDateiSchreiben(grund2 + QStringLiteral("2012/20120303_Urlaub/Album.dat"),
            QByteArray("[TITEL]\r\nTITELNAME=Ostsee\r\n"));
        // Either the disk is filled to the last byte or the whole tree becomes read-only; the
        // guard below makes it writable again for cleanup.
        if (voll)
            platte->auffuellen();
        else
            rechteRekursiv(grund2, false);
        const auto zurueck = qScopeGuard([&] { rechteRekursiv(grund2, true); });
        // Snapshot before the start, compared with the one taken after the window is gone.
        const QStringList vorher = archivStand(grund2);

        einstellungen(grund2);
        FakeUiServices ui;
        auto w = starten(ui);
        QCOMPARE(w->EndeCode(), -1);
        // Two years from the folders, the days of 2012 listed though no title store could be
        // written.
        QCOMPARE(w->cb_Jahre->KeyCount(), 2);
        QCOMPARE(w->cb_Tage->KeyList(),
            QStringList({ grund2 + "2012/20120101", grund2 + "2012/20120303_Urlaub" }));
        // The title of the existing Album.dat still shows.
        QVERIFY(w->cb_Tage->Items().constLast().endsWith(QStringLiteral(" - Ostsee")));
        QCOMPARE(w->foto->BildDateiname(), grund2 + QStringLiteral("2012/20120303_Urlaub/a.jpg"));
        // Exactly one information box, naming the archive and this row's reason.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.constFirst().art, TkelUiServices::Art::Information);
        QVERIFY2(ui.letzterText().contains(grund2) && ui.letzterText().contains(grund), qPrintable(ui.letzterText()));

        // Another year of the same archive: its days too, without a second message.
        w->ax_JahrZur->trigger();
        QCOMPARE(w->cb_Tage->KeyList(), QStringList { grund2 + "2011/20110101" });
        QCOMPARE(w->foto->BildDateiname(), grund2 + QStringLiteral("2011/20110101/a.jpg"));
        QCOMPARE(ui.boxes.size(), 1);

        // Asked to write, the writers still say that they cannot.
        beiDialog<Tam_TitelEingabe>([](Tam_TitelEingabe *d) {
            d->ed_Titel->setText(QStringLiteral("Neujahr"));
            d->bb_OK->click();
        });
        // Asked explicitly, each writer fails with an error box: first the title, then the rebuild
        // of the store.
        w->ax_TitelEingeben->trigger();
        QCOMPARE(ui.boxes.size(), 2);
        QCOMPARE(ui.boxes.constLast().art, TkelUiServices::Art::Fehler);
        w->ax_RefreshVerzeichnisDat->trigger();
        QCOMPARE(ui.boxes.size(), 3);
        QCOMPARE(ui.boxes.constLast().art, TkelUiServices::Art::Fehler);
        // 2011 still has its single day after the failed rebuild.
        QCOMPARE(w->cb_Tage->KeyCount(), 1);
        // Destroying the window runs its close-time saving; the archive must still match the
        // snapshot.
        w.reset();
        QCOMPARE(archivStand(grund2), vorher);
    }

    // Run only as the child of kopierlisteNachAbsturz: inserts three photos into a new album
    // in the parent's settings, says so, and waits to be killed.
    void kindFuegtEinUndWartet()
    {
        // The parent passes its config folder, album path and ready-file path in the environment.
        const QString konfig = qEnvironmentVariable("KEL_KIND_KONFIG");
        if (konfig.isEmpty())
            QSKIP("runs as the child of kopierlisteNachAbsturz only");
        // The parent's config folder, so both processes use one settings file.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfig));
        FakeUiServices ui;
        auto w = starten(ui);
        // The first insertion asks for the album; the queued answer names it.
        ui.dateiAntworten.enqueue(qEnvironmentVariable("KEL_KIND_ALBUM"));
        // Each trigger adds the current photo and moves on; from 2011/20110101 a.jpg that gives a,
        // b, then c of the next day.
        for (int i = 0; i < 3; ++i)
            w->ax_BildAuswaehlen->trigger();
        QCOMPARE(w->lb_copy->KeyCount(), 3);
        // The ready file tells the parent that the three entries were added.
        kelDateiSchreiben(qEnvironmentVariable("KEL_KIND_BEREIT"), QByteArray("3"));
        // Waits two minutes; the parent kills it long before.
        QTest::qWait(120000);
    }

    void kopierlisteNachAbsturz_data()
    {
        // "Ja" restores the list, "Nein" discards it.
        QTest::addColumn<bool>("wiederherstellen");
        QTest::newRow("Ja") << true;
        QTest::newRow("Nein") << false;
    }

    // A program killed with unsaved photos in its copy list: the next start offers the list
    // back; Ja opens it with its changes pending and "Speichern" writes the album itself (no
    // numbered temporary copy); Nein removes the temporary file.
    void kopierlisteNachAbsturz()
    {
        QFETCH(bool, wiederherstellen);
        QTemporaryDir dir;
        const QString album = dir.path() + QStringLiteral("/Alben/Ferien.kelAlbum");
        QDir().mkpath(dir.path() + QStringLiteral("/Alben"));
        const QString bereit = dir.path() + QStringLiteral("/bereit");
        // Written before the child starts, so the child begins at 2011/20110101 a.jpg.
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2011" }, { "cb_Tage", m_grund + "2011/20110101" } });

        QProcess kind;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("KEL_KIND_KONFIG"), qEnvironmentVariable("XDG_CONFIG_HOME"));
        umgebung.insert(QStringLiteral("KEL_KIND_ALBUM"), album);
        umgebung.insert(QStringLiteral("KEL_KIND_BEREIT"), bereit);
        kind.setProcessEnvironment(umgebung);
        // The child's own test report would only confuse this one's.
        kind.setStandardOutputFile(QProcess::nullDevice());
        // Given a slot name, QtTest runs only that slot besides initTestCase.
        kind.start(QCoreApplication::applicationFilePath(), { QStringLiteral("kindFuegtEinUndWartet") });
        QVERIFY(kind.waitForStarted());
        // Polls every 50 ms for up to 1200 rounds, one minute, stopping early if the child ends.
        for (int i = 0; i < 1200 && !QFileInfo::exists(bereit) && kind.state() == QProcess::Running; ++i)
            QTest::qWait(50);
        QVERIFY2(QFileInfo::exists(bereit), "the child did not insert its photos");
        // SIGKILL ends the child without any close handling, so the album stays unwritten and only
        // the temporary file remains.
        QVERIFY(::kill(pid_t(kind.processId()), SIGKILL) == 0);
        QVERIFY(kind.waitForFinished());
        QVERIFY(!QFileInfo::exists(album));
        QVERIFY(QFileInfo::exists(AlbumTempDateiname(album)));

        FakeUiServices ui;
        // The queued answer replies to the restore question asked during the start.
        ui.antworten.enqueue(wiederherstellen);
        auto w = starten(ui);
        // The parts of the message are separated by \r.
        QCOMPARE(ui.texte(),
            QStringList { QStringLiteral("Die Kopierliste\r") + album
                + QStringLiteral("\rmit 3 Bildern wurde nicht gespeichert.\rSoll die ungesicherte Kopierliste "
                                 "wiederhergestellt werden?") });
        const QStringList eingefuegt = { "2011/20110101/a.jpg", "2011/20110101/b.jpg", "2011/20110202/c.jpg" };
        if (!wiederherstellen) {
            QVERIFY(!w->AlbumOffen());
            QVERIFY(!QFileInfo::exists(AlbumTempDateiname(album)));
            // Destroyed first so the next start sees what this one left.
            w.reset();
            // Nothing is offered again.
            FakeUiServices ui2;
            auto w2 = starten(ui2);
            QVERIFY(ui2.boxes.isEmpty());
            return;
        }
        QVERIFY(w->AlbumOffen());
        QVERIFY(w->AlbumGeaendert());
        QCOMPARE(w->AlbumDatei(), album);
        QCOMPARE(w->lb_copy->Items(), eingefuegt);
        QCOMPARE(w->la_copy->text(), QStringLiteral("Ferien 3 Bilder ausgewählt."));
        w->ax_kelAlbumSpeichern->trigger();
        QCOMPARE(TextdateiLesen(album), eingefuegt);
        // Beside the album the folder holds "Ferien.~kelAlbum", the temporary file, and no
        // numbered copy.
        QCOMPARE(QDir(dir.path() + QStringLiteral("/Alben")).entryList(QDir::Files),
            QStringList({ "Ferien.kelAlbum", "Ferien.~kelAlbum" }));
        // Only the restore question was shown.
        QCOMPARE(ui.boxes.size(), 1);
        w.reset();
        FakeUiServices ui2;
        auto w2 = starten(ui2);
        QVERIFY(ui2.boxes.isEmpty());
        QVERIFY(!w2->AlbumOffen());
    }

    // Opening an album whose temporary file is newer and holds more asks the same; Ja lists
    // the temporary file's entries with the changes pending.
    void kopierlisteOeffnenMitNeueremTemp()
    {
        einstellungen(m_grund);
        QTemporaryDir dir;
        const QString album = dir.path() + QStringLiteral("/Urlaub.kelAlbum");
        // The album has one entry, and its time is set a minute back so that the temporary file
        // written next is newer.
        kelDateiSchreiben(album, QByteArray("2011/20110101/a.jpg\r\n"));
        QFile a(album);
        QVERIFY(a.open(QIODevice::ReadWrite));
        QVERIFY(a.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        a.close();
        kelDateiSchreiben(AlbumTempDateiname(album), QByteArray("2011/20110101/a.jpg\r\n2012/20120101/d.jpg\r\n"));
        FakeUiServices ui;
        auto w = starten(ui);
        // Nothing is asked at start; the question comes only when the album is opened.
        QVERIFY(ui.boxes.isEmpty());
        ui.dateiAntworten.enqueue(album);
        ui.antworten.enqueue(true);
        w->ax_kelAlbumOeffnen->trigger();
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.letzterText().contains(QStringLiteral("mit 2 Bildern wurde nicht gespeichert.")));
        QVERIFY(w->AlbumOffen());
        QVERIFY(w->AlbumGeaendert());
        QCOMPARE(w->lb_copy->Items(), QStringList({ "2011/20110101/a.jpg", "2012/20120101/d.jpg" }));
        // Taking the list back makes no numbered copy.
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/Urlaub_0001.~kelAlbum")));
        // The album as it is now on disk with the list: opening it again asks nothing.
        w->ax_kelAlbumSpeichern->trigger();
        ui.dateiAntworten.enqueue(album);
        w->ax_kelAlbumOeffnen->trigger();
        // Still one box: the second opening asks nothing.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(w->lb_copy->KeyCount(), 2);
        QVERIFY(!w->AlbumGeaendert());
    }

    void einstellungenUndExport()
    {
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        // The drop-down row count follows the Zeilenzahl setting.
        QCOMPARE(w->cb_Jahre->maxVisibleItems(), w->ParGlobal()->Zeilenzahl());
        beiDialog<Tam_ParGlobal>([](Tam_ParGlobal *d) {
            d->ed_DropDownCount->setText(QStringLiteral("3"));
            d->bb_OK->click();
        });
        // '#' is the settings shortcut and opens the dialog armed above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_NumberSign);
        QCOMPARE(w->ParGlobal()->Zeilenzahl(), 3);
        QCOMPARE(w->cb_Tage->maxVisibleItems(), 3);
        // The new row count also holds after the day list is rebuilt for another year.
        w->cb_Jahre->Modell().Change(QStringLiteral("2011"));
        QCOMPARE(w->cb_Tage->maxVisibleItems(), 3);

        const QString ziel = m_dir.path() + QStringLiteral("/Alle Titel.txt");
        ui.dateiAntworten.enqueue(ziel);
        w->ax_ExportTitelToTxt->trigger();
        // The export asks for its target with that caption, and the chosen file is remembered.
        QCOMPARE(ui.dialogTitel.constLast(), QStringLiteral("Alle Titel exportieren nach:"));
        QCOMPARE(w->TitelExportDatei(), ziel);
        QFile datei(ziel);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // The export starts with the full path of the first year folder and a CRLF, in UTF-8.
        QVERIFY(datei.readAll().startsWith((m_grund + QStringLiteral("2011\r\n")).toUtf8()));
        // The export leaves the position alone.
        QCOMPARE(w->cb_Tage->Key(), m_grund + QStringLiteral("2011/20110202"));
        QVERIFY(ui.boxes.isEmpty());
    }

    void veroeffentlichenAusDemMenue()
    {
        // Switched on in the settings, the photo menu's two entries publish the selected year or all.
        const QString web = m_dir.path() + QStringLiteral("/www/");
        QDir().mkpath(web);
        einstellungen(m_grund);
        {
            TpexIniFile ini(iniDatei());
            ini.writeString(
                QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_EXPORTTOHTML_ENABLED"), QStringLiteral("1"));
            ini.writeString(QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_EXPORTTOHTML_PFAD"), web);
            ini.writeString(
                QStringLiteral("Tam_ParGlobal"), QStringLiteral("ED_EXPORTTOHTML_PFAD_Keys_00"), KeyListEntry(web, web));
        }
        // KEL_DATA names a data folder that is added before the start.
        DatenOrdnerHinzufuegen(qEnvironmentVariable("KEL_DATA"));
        FakeUiServices ui;
        auto w = starten(ui);
        QVERIFY(w->ax_HTMLCreator->isVisible());
        QVERIFY(w->ax_HTMLCreator_All->isVisible());
        // Publishing the selected year writes 2012 with its day page and no 2011 folder.
        w->ax_HTMLCreator->trigger();
        QVERIFY(QFile::exists(web + QStringLiteral("index.html")));
        QVERIFY(QFile::exists(web + QStringLiteral("2012/20120303/index.html")));
        QVERIFY(!QFile::exists(web + QStringLiteral("2011")));
        // The command for all years adds the 2011 pages.
        w->ax_HTMLCreator_All->trigger();
        QVERIFY(QFile::exists(web + QStringLiteral("2011/20110202/index.html")));
        // Each run ends with its summary; the fixture's photos are empty files, which it names
        // as left out.
        const QStringList texte = ui.texte();
        // One summary per publishing run, two in all.
        QCOMPARE(texte.size(), 2);
        for (const QString &t : texte) {
            QVERIFY2(t.startsWith(QStringLiteral("Das Veröffentlichen ist beendet.\r\rTagesseiten geschrieben: ")),
                qPrintable(t));
            QVERIFY2(t.contains(QStringLiteral("Diese Fotos lassen sich nicht lesen und fehlen auf den Seiten:\r2012/")),
                qPrintable(t));
        }
        QVERIFY(w->isVisible());
    }

    void ohneJpegtran()
    {
        // PATH points at an empty folder during the start only, so no jpegtran is found; the old
        // PATH returns right after.
        QTemporaryDir leer;
        const QByteArray pfad = qgetenv("PATH");
        qputenv("PATH", leer.path().toLocal8Bit());
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        qputenv("PATH", pfad);
        QVERIFY(w->JpegtranDatei().isEmpty());
        QVERIFY(!w->ax_Rotate_R->isVisible());
        QVERIFY(!w->ax_Rotate_L->isVisible());
        const QString vorher = w->foto->BildDateiname();
        // Ctrl+R changes nothing here and shows no box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(w->foto->BildDateiname(), vorher);
        QVERIFY(ui.boxes.isEmpty());
    }

    void grundpfadSchalter_data()
    {
        // The switch is matched whatever its case; a blank value counts as absent.
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("ende");
        QTest::newRow("refused") << "/GRUNDPFAD=/daten/fotos" << 1;
        QTest::newRow("blank value ignored") << "/Grundpfad=  " << -1;
    }

    void grundpfadSchalter()
    {
        QFETCH(QString, argument);
        QFETCH(int, ende);
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui, { argument });
        QCOMPARE(w->EndeCode(), ende);
        // Refused: the message, end code 1, and cb_Jahre never written, so wert gives its
        // "<fehlt>" default.
        if (ende == 1) {
            QCOMPARE(ui.texte(),
                QStringList(QStringLiteral("Der Startparameter /Grundpfad= wird nicht mehr "
                                           "unterstützt.\rBenutzen Sie stattdessen den Startparameter "
                                           "/Projekt=")));
            w.reset();
            QCOMPARE(wert("Tam_Main", "cb_Jahre"), QStringLiteral("<fehlt>"));
        } else {
            QVERIFY(ui.boxes.isEmpty());
        }
    }

    void albumArgument_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("album");
        // The first argument is trimmed and its extension matched in any case.
        QTest::newRow("first, blanks and case") << QStringList { " /daten/Reise.KELALBUM " } << "/daten/Reise.KELALBUM";
        // Only the first argument is taken as an album.
        QTest::newRow("second is not looked at") << QStringList { "/8X6", "/daten/Reise.kelAlbum" } << "";
        QTest::newRow("other extension") << QStringList { "/daten/Reise.txt" } << "";
    }

    // The album named first is remembered for the copy list; garbage sizes fall back.
    void albumArgument()
    {
        QFETCH(QStringList, argumente);
        QFETCH(QString, album);
        // Invalid panel sizes: a negative number and text.
        einstellungen(m_grund, { { "pa_L", "-5" }, { "pa_Copy", "kaputt" } });
        FakeUiServices ui;
        auto w = starten(ui, argumente);
        QCOMPARE(w->StartAlbum(), album);
        QCOMPARE(w->EndeCode(), -1);
        w.reset();
        // Both fall back to their defaults, which are written on close.
        QCOMPARE(wert("Tam_Main", "pa_L"), QStringLiteral("185"));
        QCOMPARE(wert("Tam_Main", "pa_Copy"), QStringLiteral("182"));
    }

    void schalter_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("projekt");
        QTest::addColumn<QString>("datei");
        // Folder and extension are stripped and the name lower-cased; the file is "kelAlbum_" plus
        // the project.
        QTest::newRow("folder and extension") << QStringList { "/Projekt=C:\\Daten\\Familie.ini" } << "familie"
                                              << "kelAlbum_familie.ini";
        QTest::newRow("lower-case switch") << QStringList { "/projekt=Reisen" } << "reisen"
                                           << "kelAlbum_reisen.ini";
        // No switch gives an empty project and the plain "kelAlbum.ini".
        QTest::newRow("none") << QStringList {} << ""
                              << "kelAlbum.ini";
        // The last switch counts, with its blanks trimmed.
        QTest::newRow("last wins") << QStringList { "/Projekt=a", "/Projekt= b " } << "b"
                                   << "kelAlbum_b.ini";
    }

    void schalter()
    {
        QFETCH(QStringList, argumente);
        QFETCH(QString, projekt);
        QFETCH(QString, datei);
        // SchalterWert picks the value of the switch, and ProjektName turns it into the project
        // name.
        const QString p = Tam_Main::ProjektName(Tam_Main::SchalterWert(argumente, QStringLiteral("/Projekt=")));
        QCOMPARE(p, projekt);
        QCOMPARE(ProjektIniDateiName(p), datei);
    }

    void ersterStart_data()
    {
        QTest::addColumn<bool>("speichern");
        QTest::addColumn<bool>("getippt");
        // "Speichern" picks an existing folder by dialog, "Abbruch" cancels, "typed, missing"
        // types the name of a folder that does not exist.
        QTest::newRow("Speichern") << true << false;
        QTest::newRow("Abbruch") << false << false;
        QTest::newRow("typed, missing") << true << true;
    }

    // A first start without a base folder: the settings dialog asks; the folder and the year
    // folder of the working date are created, or the program ends on "Abbruch".
    void ersterStart()
    {
        QFETCH(bool, speichern);
        QFETCH(bool, getippt);
        // No base folder is stored, so the start opens the settings dialog.
        einstellungen(QString());
        // The row's tag in the path gives each row a folder of its own.
        const QString neu = m_dir.path() + QStringLiteral("/Neu ") + QTest::currentDataTag() + QLatin1Char('/');
        FakeUiServices ui;
        // Armed before starten because the dialog opens during construction.
        beiDialog<Tam_ParGlobal>([&ui, neu, speichern, getippt](Tam_ParGlobal *d) {
            if (!speichern) {
                d->bb_Cancel->click();
                return;
            }
            if (getippt) {
                // Typed in full, without the trailing '/', into a folder that does not exist.
                d->ED_GRUNDPFAD->Combo()->setFocus();
                QTest::keyClicks(d->ED_GRUNDPFAD->Combo(), neu.chopped(1));
                d->bb_OK->click();
                return;
            }
            QDir().mkpath(neu);
            // Answers the folder dialog that Waehlen opens.
            ui.verzeichnisAntworten.enqueue(neu);
            d->ED_GRUNDPFAD->Waehlen();
            // The base folder is gone again by the time the dialog closes.
            QDir(neu).removeRecursively();
            d->bb_OK->click();
        });
        // The fixed date makes 2030 the working year.
        auto w = starten(ui, { QStringLiteral("/Systemdatum=01.01.2030") });
        if (!speichern) {
            // Cancelling ends the program with code 0 and creates nothing.
            QCOMPARE(w->EndeCode(), 0);
            QVERIFY(!QFileInfo::exists(neu));
            return;
        }
        QCOMPARE(w->EndeCode(), -1);
        QCOMPARE(w->Arbeitsdatum(), QDate(2030, 1, 1));
        // Typed without a slash, the base folder still comes back with its trailing '/'.
        QCOMPARE(w->Grundpfad(), neu);
        // The year folder of the working date is created, so the year box has one entry and the
        // day box none.
        QVERIFY(QFileInfo(neu + QStringLiteral("2030")).isDir());
        QCOMPARE(w->cb_Jahre->KeyCount(), 1);
        QCOMPARE(w->cb_Tage->KeyCount(), 0);
        QVERIFY(w->foto->BildDateiname().isEmpty());
        // No photo, so the caption is the bare prefix.
        QCOMPARE(w->windowTitle(), Tam_Browse::Titelprefix());
        // How to begin, under "Keine Fotos gefunden".
        QCOMPARE(w->cb_Tage->currentText(), QStringLiteral("Keine Fotos gefunden"));
        QVERIFY(w->la_ErsteSchritte->isVisible());
        for (const char *teil : { "F9", "„#“", "rechte Maustaste" })
            QVERIFY2(w->la_ErsteSchritte->text().contains(QString::fromUtf8(teil)), teil);
        // The chosen folder is saved to the settings.
        QCOMPARE(wert("Tam_ParGlobal", "ED_GRUNDPFAD"), neu);
    }

    // An archive with photos shows no first steps.
    void keineErstenSchritteMitFotos()
    {
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        QVERIFY(!w->foto->BildDateiname().isEmpty());
        QVERIFY(!w->la_ErsteSchritte->isVisible());
    }

    // Return in the title field saves as F2 does.
    void titelMitReturn()
    {
        einstellungen(m_grund, { { "cb_Jahre", m_grund + "2011" }, { "cb_Tage", m_grund + "2011/20110202" } });
        FakeUiServices ui;
        auto w = starten(ui);
        beiDialog<Tam_TitelEingabe>([](Tam_TitelEingabe *d) {
            d->ed_Titel->setText(QStringLiteral("Winterwanderung"));
            // Return in the title field closes the dialog with the title saved.
            QTest::keyClick(d->ed_Titel, Qt::Key_Return);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(w->Browse().TagesTitel(), QStringLiteral("Winterwanderung"));
        QCOMPARE(AlbumTitelLesen(m_grund + QStringLiteral("2011/20110202/")), QStringLiteral("Winterwanderung"));
        // Esc still cancels.
        beiDialog<Tam_TitelEingabe>([](Tam_TitelEingabe *d) {
            d->ed_Titel->setText(QStringLiteral("verworfen"));
            // Esc discards the typed text; the earlier title remains.
            QTest::keyClick(d->ed_Titel, Qt::Key_Escape);
        });
        w->ax_TitelEingeben->trigger();
        QCOMPARE(w->Browse().TagesTitel(), QStringLiteral("Winterwanderung"));
        QVERIFY(ui.boxes.isEmpty());
    }

    // F1 lists the keys of the part of the window that has the focus, from its actions.
    void tastenhilfe()
    {
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        // Waits 10 ms for the help window to appear, then looks for a visible top-level widget
        // named "Tastenhilfe"; nullptr if there is none.
        const auto hilfe = [] {
            QTest::qWait(10);
            for (QWidget *f : QApplication::topLevelWidgets()) {
                if (f->objectName() == QLatin1String("Tastenhilfe") && f->isVisible())
                    return f;
            }
            return static_cast<QWidget *>(nullptr);
        };
        // One line per top-level tree item: key, " = ", caption.
        const auto zeilen = [](QWidget *h) {
            QStringList z;
            auto *baum = h->findChild<QTreeWidget *>();
            for (int i = 0; baum && i < baum->topLevelItemCount(); ++i)
                z.append(baum->topLevelItem(i)->text(0) + QLatin1String(" = ") + baum->topLevelItem(i)->text(1));
            return z;
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QWidget *h = hilfe();
        QVERIFY(h);
        QCOMPARE(h->windowTitle(), QStringLiteral("Tasten: Hauptfenster"));
        const QStringList liste = zeilen(h);
        QVERIFY2(liste.contains(QStringLiteral("F9 = Kamera")), qPrintable(liste.join(QLatin1Char('\n'))));
        QVERIFY(liste.contains(QStringLiteral("F4 = Titel eingeben")));
        // Every key of the window is listed with its caption, and nothing else.
        int mitTaste = 0;
        // Each visible action with a shortcut must be listed in its native key text; matching the
        // count too shows that no other lines exist.
        for (QAction *a : w->findChildren<QAction *>()) {
            if (a->shortcut().isEmpty() || !a->isVisible())
                continue;
            ++mitTaste;
            const QString zeile = a->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(" = ") + a->text();
            QVERIFY2(liste.contains(zeile), qPrintable(zeile));
        }
        QCOMPARE(liste.size(), mitTaste);
        // Esc closes the help, not the program.
        QTest::keyClick(h, Qt::Key_Escape);
        QVERIFY(!hilfe());
        QCOMPARE(w->EndeCode(), -1);
        QVERIFY(w->isVisible());

        // The slide show names itself.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Started by its action; F1 during the show names the show's help.
        w->ax_DiaShow_Start->trigger();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY(hilfe());
        QCOMPARE(hilfe()->windowTitle(), QStringLiteral("Tasten: Diashow"));
        hilfe()->close();
        // The show is stopped before the copy panel is tried.
        w->ax_DiaShow_Stop->trigger();

        // The copy panel.
        ui.dateiAntworten.enqueue(m_dir.path() + QStringLiteral("/Tasten.kelAlbum"));
        // Opens an album through the queued file answer so the copy panel exists.
        QVERIFY(w->AlbumSicherstellen(QString()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->lb_copy->setFocus();
        QTest::keyClick(w->lb_copy, Qt::Key_F1);
        QVERIFY(hilfe());
        QCOMPARE(hilfe()->windowTitle(), QStringLiteral("Tasten: Kopierliste"));
        hilfe()->close();
    }

    // The windows beside the main window: F1 lists their keys, Esc closes them like a dialog.
    void fensterDanebenHilfeUndEsc()
    {
        einstellungen(m_grund);
        FakeUiServices ui;
        auto w = starten(ui);
        // Two further windows, search for 1 January 2012 and camera, each checked alone.
        Tam_Suche suche(ui, QDate(2012, 1, 1));
        Tam_Kamera kamera(ui);
        for (QWidget *f : { static_cast<QWidget *>(&suche), static_cast<QWidget *>(&kamera) }) {
            f->show();
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            QWidget *ziel = QApplication::focusWidget() ? QApplication::focusWidget() : f;
            QTest::keyClick(ziel, Qt::Key_F1);
            QWidget *h = nullptr;
            for (QWidget *t : QApplication::topLevelWidgets()) {
                if (t->objectName() == QLatin1String("Tastenhilfe") && t->isVisible())
                    h = t;
            }
            QVERIFY(h);
            // The help window is a child of the window it describes.
            QCOMPARE(h->parentWidget(), f);
            h->close();
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            ziel = QApplication::focusWidget() ? QApplication::focusWidget() : f;
            QTest::keyClick(ziel, Qt::Key_Escape);
            // Esc hides the window; on failure its class name is printed.
            QVERIFY2(!f->isVisible(), f->metaObject()->className());
        }
        // The main window outlives both and keeps running.
        QVERIFY(w->isVisible());
        QCOMPARE(w->EndeCode(), -1);
    }

};

KEL_TEST_MAIN(MainTest)
#include "main_test.moc"
