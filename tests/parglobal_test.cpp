/*
 * Tests the global settings dialog Tam_ParGlobal against a FakeUiServices object, which answers
 * folder and font requests from queues and records message boxes, their texts and beeps. Each test
 * starts without the shared ini file, so a dialog built first sees only defaults, and a later
 * dialog reads what an earlier one wrote, as a following program run would. Modal runs go through
 * bearbeitenMit: it feeds steps from a timer while Bearbeiten blocks, so a step that leaves the
 * dialog open lets the next step inspect it. Results are checked through the accessors, the
 * Tam_ParGlobal ini section and the recorded messages.
 */
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_groupbox.h"
#include "widgets/ke7_parameter.h"
#include "framework/ke7_parameterwerte.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "widgets/pexedit.h"
#include "mainwindow/alb_parglobal.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The ini section that holds every persisted key of the dialog; wert and sectionExists read it
// back.
const QString Sektion = QStringLiteral("Tam_ParGlobal");
// The exact text expected when OK is pressed with no base folder or a relative one.
const QString GrundFehlt = QStringLiteral("Bitte wählen Sie ein Grundverzeichnis aus.");

// The parts are joined with \r. For an empty name, the case where no HTML folder was ever chosen,
// nothing stands between the two \r.
QString fehltText(const QString &ordner)
{
    return QStringLiteral("Das Verzeichnis\r") + ordner + QStringLiteral("\rwurde nicht gefunden.");
}

// Records where the font dialog started.
class SchriftUi : public FakeUiServices
{
public:
    // The font that each call received, that is, the font the dialog offered as the dialog's
    // start, recorded before the base class answers.
    QList<QFont> startSchriften;
    bool schriftWaehlen(QFont &font) override
    {
        startSchriften.append(font);
        // Passes the call on, so the queued answers are used, and a call with an empty queue
        // counts as cancelled, just as without the recording.
        return FakeUiServices::schriftWaehlen(font);
    }
};

// Runs Bearbeiten and, while the dialog shows, one step per timer tick. Steps that run out
// while the dialog is still open, or five seconds, end it with Abbruch and set `haengt`.
bool bearbeitenMit(Tam_ParGlobal &dlg, const QList<std::function<void()>> &schritte, bool &haengt)
{
    haengt = false;
    int naechster = 0;
    QElapsedTimer uhr;
    uhr.start();
    QTimer takt;
    takt.setInterval(10);
    // Runs on every tick. Ticks that come before Bearbeiten has shown the dialog, or after the
    // dialog has closed, do nothing, so the first step waits for the modal loop.
    QObject::connect(&takt, &QTimer::timeout, &dlg, [&] {
        if (!dlg.isVisible())
            return;
        // Each tick uses one step. If the dialog is still visible on the tick after the last step,
        // or after five seconds, the run counts as hanging. Example: with one step that triggers
        // OK and accepts, the dialog hides, later ticks return early, and haengt stays false.
        if (naechster < schritte.size() && uhr.elapsed() < 5000) {
            schritte.at(naechster++)();
            return;
        }
        haengt = true;
        // Closes the dialog so that Bearbeiten returns and the test does not block forever.
        dlg.reject();
    });
    // The timer must run before Bearbeiten, because Bearbeiten does not return until the dialog
    // closes.
    takt.start();
    return dlg.Bearbeiten();
}

} // namespace

class ParGlobalTest : public QObject
{
    Q_OBJECT

private:
    // Holds both test folders for the whole run and is removed together with the test object.
    QTemporaryDir m_ordner;
    // The name contains a space and an umlaut and ends with a slash. The stored value is compared
    // with it character for character.
    QString m_grund;
    QString m_html;

    // The file named by SetSharedIniFileName in init, which is the file the dialog reads and
    // writes.
    static QString iniDatei() { return SharedIniFileName(); }
    static QString wert(const QString &key)
    {
        // Opens the file again on every call, so the result shows what is on disk right now. A
        // missing key yields "<fehlt>" and so fails every comparison.
        return TpexIniFile(iniDatei()).readString(Sektion, key, QStringLiteral("<fehlt>"));
    }

    // The base and HTML folders as the user picks them with the "..." buttons.
    void ordnerWaehlen(Tam_ParGlobal &dlg, FakeUiServices &ui, const QString &grund, const QString &html)
    {
        // Each answer must be queued before its Waehlen, because Waehlen asks the UI services for
        // a folder. The first answer goes to the base folder and the second to the HTML folder.
        ui.verzeichnisAntworten.enqueue(grund);
        dlg.ED_GRUNDPFAD->Waehlen();
        ui.verzeichnisAntworten.enqueue(html);
        dlg.ED_EXPORTTOHTML_PFAD->Waehlen();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_ordner.isValid());
        m_grund = m_ordner.path() + QStringLiteral("/Fotos Ä/");
        m_html = m_ordner.path() + QStringLiteral("/web/");
        QVERIFY(QDir().mkpath(m_grund));
        QVERIFY(QDir().mkpath(m_html));
    }

    void init()
    {
        // Each test starts with no settings file, so a dialog sees only the defaults unless the
        // test writes entries first.
        SetSharedIniFileName(QStringLiteral("kelAlbum_partest.ini"));
        QFile::remove(iniDatei());
        SetSharedIniFileName(QStringLiteral("kelAlbum_partest.ini"));
    }

    void ersterStart()
    {
        FakeUiServices ui;
        Tam_ParGlobal dlg(ui);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Einstellungen für kelAlbum"));
        QCOMPARE(dlg.size(), QSize(608, 329));
        // The dialog does not save its own position and size.
        QVERIFY(!dlg.PAR->FormPosSizeSave());
        // Only controls tagged 99 are saved. The two loops below check that the six persisted
        // controls carry that tag and that the others carry 0.
        QCOMPARE(dlg.PAR->TagInclusive(), 99);
        QCOMPARE(dlg.bb_OK->text(), QStringLiteral("Speichern"));
        QCOMPARE(dlg.bb_Cancel->text(), QStringLiteral("Abbruch"));

        const QStringList persistiert = { "ED_GRUNDPFAD", "cx_GrosseFotosAnpassen", "cx_DatumMitWochentag",
            "ed_DropDownCount", "ED_EXPORTTOHTML_ENABLED", "ED_EXPORTTOHTML_PFAD" };
        for (const QString &name : persistiert) {
            QObject *control = dlg.findChild<QObject *>(name);
            QVERIFY2(control, qPrintable(name));
            QCOMPARE(tag(control), 99);
        }
        for (const char *name : { "bb_Font", "la_Font", "la_ini", "la_exe", "gb_Grund" }) {
            QObject *control = dlg.findChild<QObject *>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            QCOMPARE(tag(control), 0);
        }
        QCOMPARE(dlg.bb_Font->text(), QStringLiteral("Auswählen"));
        QCOMPARE(
            dlg.la_Font->text(), QStringLiteral("ÄÖÜß äöüß §$% Wer das lesen kann hat die richtige Schrift gewählt."));

        QCOMPARE(dlg.Grundpfad(), QString());
        // The base folder's chooser also saves its list of keys, which appears as
        // ED_GRUNDPFAD_Keys_00 once the settings are saved.
        QVERIFY(dlg.ED_GRUNDPFAD->kelPAR_Save_Keys());
        QVERIFY(dlg.GrosseFotosAnpassen());
        QVERIFY(dlg.MitWochentag());
        QCOMPARE(dlg.Zeilenzahl(), 10);
        QCOMPARE(dlg.ed_DropDownCount->text(), QStringLiteral("10"));
        QCOMPARE(dlg.GrosseSchrift().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(dlg.GrosseSchrift().pointSize(), 8);
        // The box is ticked, yet the HTML export is not active while no HTML folder is chosen.
        QVERIFY(dlg.ED_EXPORTTOHTML_ENABLED->isChecked());
        QVERIFY(!dlg.HtmlExportAktiv());
        QCOMPARE(dlg.HtmlExportPfad(), QString());
        QCOMPARE(dlg.la_ini->text(), iniDatei());
        QCOMPARE(dlg.la_exe->text(), QCoreApplication::applicationFilePath());
        // A first start shows no message.
        QVERIFY(ui.boxes.isEmpty());
    }

    // Everything the dialog keeps, written on "Speichern" and read back by the next program run.
    void speichernUndWiederLaden()
    {
        const QFont tv(QStringLiteral("DejaVu Serif"), 20, QFont::Bold);
        {
            FakeUiServices ui;
            Tam_ParGlobal dlg(ui);
            ordnerWaehlen(dlg, ui, m_grund, m_html);
            dlg.cx_GrosseFotosAnpassen->setChecked(false);
            dlg.ed_DropDownCount->setText(QStringLiteral("5"));
            ui.schriftAntworten.enqueue(tv);
            dlg.bb_Font->click();
            QCOMPARE(dlg.GrosseSchrift().family(), tv.family());

            bool haengt = false;
            // The one step accepts through OK, which saves. The dialog then hides, so no hang is
            // reported.
            QVERIFY(bearbeitenMit(dlg, { [&] { dlg.ax_OK->trigger(); } }, haengt));
            QVERIFY(!haengt);
            QVERIFY(ui.boxes.isEmpty());
            QCOMPARE(dlg.Zeilenzahl(), 5);

            const QStringList keys = TpexIniFile(iniDatei()).readSection(Sektion);
            const QStringList erwartet = { "ED_GRUNDPFAD", "ED_GRUNDPFAD_Keys_00", "cx_GrosseFotosAnpassen",
                "cx_DatumMitWochentag", "ed_DropDownCount", "ED_EXPORTTOHTML_ENABLED", "ED_EXPORTTOHTML_PFAD",
                "ED_EXPORTTOHTML_PFAD_Keys_00", "GROSSE_SCHRIFT" };
            // The keys appear in this order. Both folder controls add a _Keys_00 entry next to
            // their value.
            QCOMPARE(keys, erwartet);
            QCOMPARE(wert(QStringLiteral("ED_GRUNDPFAD")), m_grund);
            QCOMPARE(wert(QStringLiteral("ED_GRUNDPFAD_Keys_00")), KeyListEntry(m_grund, m_grund));
            QCOMPARE(wert(QStringLiteral("cx_GrosseFotosAnpassen")), QStringLiteral("0"));
            QCOMPARE(wert(QStringLiteral("cx_DatumMitWochentag")), QStringLiteral("1"));
            QCOMPARE(wert(QStringLiteral("ed_DropDownCount")), QStringLiteral("5"));
            QCOMPARE(wert(QStringLiteral("ED_EXPORTTOHTML_ENABLED")), QStringLiteral("1"));
            QCOMPARE(wert(QStringLiteral("ED_EXPORTTOHTML_PFAD")), m_html);
            // The format is family;size;style;colour. Bold gives a style of 1, and the italic test
            // below writes 2. The colour field keeps its stored value, because the font dialog
            // chooses no colour.
            QCOMPARE(wert(QStringLiteral("GROSSE_SCHRIFT")), QStringLiteral("DejaVu Serif;20;1;-16777208"));
        }

        FakeUiServices ui;
        Tam_ParGlobal dlg(ui);
        QCOMPARE(dlg.Grundpfad(), m_grund);
        QVERIFY(!dlg.GrosseFotosAnpassen());
        QVERIFY(dlg.MitWochentag());
        QCOMPARE(dlg.Zeilenzahl(), 5);
        QCOMPARE(dlg.GrosseSchrift().family(), tv.family());
        QCOMPARE(dlg.GrosseSchrift().pointSize(), 20);
        QVERIFY(dlg.GrosseSchrift().bold());
        QVERIFY(dlg.HtmlExportAktiv());
        QCOMPARE(dlg.HtmlExportPfad(), m_html);
        // Unticking the box turns the export off at once, and the path accessor then returns an
        // empty string.
        dlg.ED_EXPORTTOHTML_ENABLED->setChecked(false);
        QVERIFY(!dlg.HtmlExportAktiv());
        QCOMPARE(dlg.HtmlExportPfad(), QString());
        QVERIFY(ui.boxes.isEmpty());
    }

    void htmlOrdnerFehlt_data()
    {
        QTest::addColumn<bool>("gewaehlt");
        QTest::addColumn<bool>("abschalten");
        // gewaehlt: the HTML folder was chosen and then deleted. abschalten: the user answers the
        // error by unticking the group rather than by supplying a folder.
        QTest::newRow("erster Start, Gruppe aus") << false << true;
        QTest::newRow("erster Start, Ordner gewählt") << false << false;
        QTest::newRow("gelöschter Ordner, Gruppe aus") << true << true;
        QTest::newRow("gelöschter Ordner, neu angelegt") << true << false;
    }

    void htmlOrdnerFehlt()
    {
        QFETCH(bool, gewaehlt);
        QFETCH(bool, abschalten);
        const QString weg = m_ordner.path() + QStringLiteral("/weg/");
        QVERIFY(QDir().mkpath(weg));
        FakeUiServices ui;
        Tam_ParGlobal dlg(ui);
        ui.verzeichnisAntworten.enqueue(m_grund);
        dlg.ED_GRUNDPFAD->Waehlen();
        if (gewaehlt) {
            ui.verzeichnisAntworten.enqueue(weg);
            dlg.ED_EXPORTTOHTML_PFAD->Waehlen();
        }
        // The chosen folder no longer exists when OK is first pressed. Without a choice, the
        // missing folder has an empty name.
        QVERIFY(QDir(weg).removeRecursively());
        const QString ordner = gewaehlt ? weg : QString();

        bool offen = false;
        bool haengt = false;
        // The first OK reports the missing folder and leaves the dialog open. The second step
        // notes that the dialog is still open, repairs the cause, and presses OK again.
        const bool ok = bearbeitenMit(dlg,
            { [&] { dlg.ax_OK->trigger(); },
                [&] {
                    offen = dlg.isVisible();
                    if (abschalten) {
                        dlg.ED_EXPORTTOHTML_ENABLED->setChecked(false);
                    } else if (gewaehlt) {
                        // Creating the deleted folder again is enough for the second OK to
                        // succeed.
                        QDir().mkpath(weg);
                    } else {
                        ui.verzeichnisAntworten.enqueue(m_html);
                        dlg.ED_EXPORTTOHTML_PFAD->Waehlen();
                    }
                    dlg.ax_OK->trigger();
                } },
            haengt);
        QVERIFY(!haengt);
        QVERIFY(ok);
        QVERIFY(offen);
        // Exactly one message, so the second OK passed without any complaint.
        QCOMPARE(ui.texte(), QStringList { fehltText(ordner) });
        QCOMPARE(ui.boxes.first().art, TkelUiServices::Art::Fehler);
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(
            wert(QStringLiteral("ED_EXPORTTOHTML_ENABLED")), abschalten ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(dlg.HtmlExportAktiv(), !abschalten);
        QDir(weg).removeRecursively();
    }

    // Without a base folder, or with a relative one, the year folders would land in the
    // working folder.
    void leererGrundpfadWirdAbgelehnt_data()
    {
        QTest::addColumn<QString>("grund");
        QTest::newRow("none") << QString();
        QTest::newRow("relative") << QStringLiteral("Fotos/");
    }

    void leererGrundpfadWirdAbgelehnt()
    {
        QFETCH(QString, grund);
        FakeUiServices ui;
        Tam_ParGlobal dlg(ui);
        // With the HTML export off, only the base folder check can refuse the save.
        dlg.ED_EXPORTTOHTML_ENABLED->setChecked(false);
        if (!grund.isEmpty()) {
            // The relative path is put in directly, without the chooser, and becomes the current
            // entry.
            dlg.ED_GRUNDPFAD->AddDirectory(grund);
            dlg.ED_GRUNDPFAD->SetDirectory(grund);
            QCOMPARE(dlg.Grundpfad(), grund);
        }
        bool offen = false;
        bool haengt = false;
        const bool ok = bearbeitenMit(dlg,
            { [&] {
                 // Keys reach the dialog's shortcuts only once it is active (slow on a busy machine).
                 QVERIFY(QTest::qWaitForWindowActive(&dlg));
                 // F2 acts as OK through the dialog's shortcut.
                 QTest::keyClick(&dlg, Qt::Key_F2);
             },
                [&] {
                    offen = dlg.isVisible();
                    // Escape cancels, so Bearbeiten returns false after the refused OK.
                    QTest::keyClick(&dlg, Qt::Key_Escape);
                } },
            haengt);
        QVERIFY(!haengt);
        QVERIFY(!ok);
        QVERIFY(offen);
        QCOMPARE(ui.texte(), QStringList { GrundFehlt });
        QCOMPARE(ui.boxes.first().art, TkelUiServices::Art::Fehler);
        // A refused save followed by a cancel writes nothing at all.
        QVERIFY(!TpexIniFile(iniDatei()).sectionExists(Sektion));
    }

    // "Abbruch" reverts nothing: the accessors return the changes, and the end of the program
    // saves them.
    void abbruchBehaeltWerte_data()
    {
        QTest::addColumn<bool>("schliessen");
        QTest::newRow("Abbruch") << false;
        QTest::newRow("Schließen des Fensters") << true;
    }

    void abbruchBehaeltWerte()
    {
        QFETCH(bool, schliessen);
        const QFont tv(QStringLiteral("DejaVu Sans Mono"), 28);
        {
            FakeUiServices ui;
            Tam_ParGlobal dlg(ui);
            bool haengt = false;
            // All changes are made while the dialog runs modally. The single step then closes it
            // by Abbruch or through the window.
            const bool ok = bearbeitenMit(dlg, { [&] {
                ordnerWaehlen(dlg, ui, m_grund, m_html);
                dlg.cx_DatumMitWochentag->setChecked(false);
                dlg.ed_DropDownCount->setText(QStringLiteral("7"));
                ui.schriftAntworten.enqueue(tv);
                dlg.bb_Font->click();
                if (schliessen)
                    dlg.close();
                else
                    dlg.ax_Cancel->trigger();
            } },
                haengt);
            QVERIFY(!haengt);
            QVERIFY(!ok);
            QCOMPARE(dlg.Grundpfad(), m_grund);
            QVERIFY(!dlg.MitWochentag());
            QCOMPARE(dlg.Zeilenzahl(), 7);
            QCOMPARE(dlg.GrosseSchrift().family(), tv.family());
            QCOMPARE(dlg.HtmlExportPfad(), m_html);
            // The accessors already return the new values, yet nothing has reached the file.
            QVERIFY(!TpexIniFile(iniDatei()).sectionExists(Sektion));
        }
        // The values appear in the file only once the dialog is destroyed at the end of the block.
        QCOMPARE(wert(QStringLiteral("ED_GRUNDPFAD")), m_grund);
        QCOMPARE(wert(QStringLiteral("cx_DatumMitWochentag")), QStringLiteral("0"));
        QCOMPARE(wert(QStringLiteral("ed_DropDownCount")), QStringLiteral("7"));
        QCOMPARE(wert(QStringLiteral("GROSSE_SCHRIFT")), QStringLiteral("DejaVu Sans Mono;28;0;-16777208"));
    }

    // The font dialog starts with its own last choice of this run, never with the stored TV font.
    // The font dialog has no colour: a new TV font keeps the stored colour.
    void neueSchriftBehaeltFarbe()
    {
        // The colour field 255 reads back as red, as the next check shows.
        TpexIniFile(iniDatei()).writeString(Sektion, QStringLiteral("GROSSE_SCHRIFT"), QStringLiteral("Arial;24;0;255"));
        FakeUiServices ui;
        Tam_ParGlobal dlg(ui);
        QCOMPARE(dlg.GrosseSchriftFarbe(), QColor(Qt::red));
        ui.schriftAntworten.enqueue(QFont(QStringLiteral("DejaVu Serif"), 30));
        dlg.bb_Font->click();
        QCOMPARE(dlg.GrosseSchrift().pointSize(), 30);
        QCOMPARE(dlg.GrosseSchriftFarbe(), QColor(Qt::red));
        // The sample label shows the kept colour, too.
        QCOMPARE(dlg.la_Font->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    void schriftdialogStartetMitEigenerWahl()
    {
        // A style of 2 makes the stored font italic.
        TpexIniFile(iniDatei())
            .writeString(Sektion, QStringLiteral("GROSSE_SCHRIFT"), QStringLiteral("DejaVu Serif;30;2;255"));
        SchriftUi ui;
        Tam_ParGlobal dlg(ui);
        QCOMPARE(dlg.GrosseSchrift().family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(dlg.GrosseSchrift().italic());

        const QFont erste(QStringLiteral("DejaVu Sans"), 16);
        ui.schriftAntworten.enqueue(erste);
        dlg.bb_Font->click();
        // The queue is now empty, so this second request is declined.
        dlg.bb_Font->click(); // cancelled: the TV font stays
        QCOMPARE(ui.startSchriften.size(), 2);
        // The first request started from the default font, not from the stored DejaVu Serif.
        QCOMPARE(ui.startSchriften.at(0).family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(ui.startSchriften.at(0).pointSize(), 8);
        // The second request started from the first choice of this run.
        QCOMPARE(ui.startSchriften.at(1).family(), erste.family());
        QCOMPARE(ui.startSchriften.at(1).pointSize(), 16);
        QCOMPARE(dlg.GrosseSchrift().family(), erste.family());
        QVERIFY(!dlg.GrosseSchrift().italic());
    }

    // A damaged settings file neither stops the dialog nor leaves unusable values.
    void beschaedigteEintraege()
    {
        TpexIniFile ini(iniDatei());
        // A non-numeric size and a non-numeric row count.
        ini.writeString(Sektion, QStringLiteral("GROSSE_SCHRIFT"), QStringLiteral("Arial;groß;0;0"));
        ini.writeString(Sektion, QStringLiteral("ed_DropDownCount"), QStringLiteral("viele"));
        FakeUiServices ui;
        Tam_ParGlobal dlg(ui);
        // The two damaged entries together raise a single error box.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.first().art, TkelUiServices::Art::Fehler);
        QCOMPARE(dlg.GrosseSchrift().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(dlg.Zeilenzahl(), 10);
        dlg.ed_DropDownCount->setText(QStringLiteral("0"));
        // A row count of 0 reads as 1.
        QCOMPARE(dlg.Zeilenzahl(), 1);
    }
};

KEL_TEST_MAIN(ParGlobalTest)
#include "parglobal_test.moc"
