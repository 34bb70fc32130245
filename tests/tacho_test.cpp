/*
 * Tests the progress meter TkelTacho against fake UI services and a hand-set clock. It covers the
 * window layout for each option mix, the count and time lines, titles, cancel confirmation, the
 * closing message, nested meters, disabling of other windows, and the silent meter
 * TkelFortschrittStumm. All meters share one static window, reached through
 * TkelTacho::Fortschrittsfenster(), and a nesting level, TkelTacho::Ebene(). Each test must
 * therefore end every meter with Beenden, because cleanup expects level -1 and no window.
 */
#include "widgets/ke7_tacho.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Finds a label by object name in the shared window, or returns null when no meter is running.
QLabel *zeile(const char *name)
{
    QWidget *f = TkelTacho::Fortschrittsfenster();
    return f ? f->findChild<QLabel *>(QLatin1String(name)) : nullptr;
}

// Falls back to "(keine)" so a missing window or label shows up as a readable mismatch instead of
// a null dereference.
QString zaehlZeile()
{
    QLabel *la = zeile("la_Caption");
    return la ? la->text() : QStringLiteral("(keine)");
}

// Returns null when the window was built without doCancel; layout relies on this to check that the
// button is left out.
QPushButton *abbruchKnopf()
{
    QWidget *f = TkelTacho::Fortschrittsfenster();
    return f ? f->findChild<QPushButton *>(QStringLiteral("bb_Abbruch")) : nullptr;
}

} // namespace

class TachoTest : public QObject
{
    Q_OBJECT
private:
    FakeUiServices ui;
    // Test clock in milliseconds, read by any meter passed to stellen; tests advance it by hand to
    // drive the time lines.
    qint64 uhr = 0;

    void stellen(TkelTacho &t)
    {
        // The lambda captures this, so the meter reads the current uhr at every call rather than a
        // copy taken here.
        t.setUhr([this] { return uhr; });
    }

private slots:
    void init()
    {
        // A fresh fake per test, so recorded boxes, queued answers and beeps never carry over.
        ui = FakeUiServices();
        uhr = 1'000'000;
    }
    void cleanup()
    {
        // A failed check must not leave the shared window to the next test.
        QCOMPARE(TkelTacho::Ebene(), -1);
        QVERIFY(!TkelTacho::Fortschrittsfenster());
    }

    // Heights follow from the parts shown. The bar alone is 43 high at top 14, and the caption
    // line adds 18 (61, bar at 32). The two time lines add 36 (97, bar at 68), and the button adds
    // 30 (127). So "Zeiten und Abbruch" is 43 + 36 + 30 = 109, with the bar at 14 + 36 = 50.
    void layout_data()
    {
        QTest::addColumn<int>("optionen");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<int>("balkenOben");
        QTest::addColumn<bool>("knopf");
        using O = TkelTachoOption;
        QTest::newRow("alle Teile") << int(TkelTacho::StandardOptions) << 127 << 68 << true;
        QTest::newRow("ohne Abbruch") << int(TkelTachoOptions(O::doLabel) | O::doZeit) << 97 << 68 << false;
        QTest::newRow("nur Zeile") << int(TkelTachoOptions(O::doLabel)) << 61 << 32 << false;
        QTest::newRow("nur Balken") << 0 << 43 << 14 << false;
        QTest::newRow("Zeiten und Abbruch") << int(TkelTachoOptions(O::doZeit) | O::doCancel) << 109 << 50 << true;
    }
    void layout()
    {
        QFETCH(int, optionen);
        TkelTacho t(nullptr, ui);
        t.setOptions(TkelTachoOptions::fromInt(optionen));
        t.NeustartWarten(10);
        QWidget *f = TkelTacho::Fortschrittsfenster();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QTEST(f->height(), "hoehe");
        QCOMPARE(f->width(), 364);
        auto *balken = f->findChild<QProgressBar *>(QStringLiteral("pb_Fortschritt"));
        QVERIFY(balken);
        // Left margin 14 plus width 337 leaves 13 of the 364-wide window on the right.
        QCOMPARE(balken->geometry(), QRect(14, balken->y(), 337, 15));
        QTEST(balken->y(), "balkenOben");
        QFETCH(bool, knopf);
        QCOMPARE(abbruchKnopf() != nullptr, knopf);
        if (knopf)
            QCOMPARE(abbruchKnopf()->geometry(), QRect(145, balken->y() + 25, 75, 25));
        t.Beenden(false);
    }

    void layout_alleTeile()
    {
        TkelTacho t(nullptr, ui);
        t.setCaption(QStringLiteral("Jahre lesen"));
        t.Start(QStringLiteral("Titelliste"), 20, true);
        QWidget *f = TkelTacho::Fortschrittsfenster();
        QCOMPARE(f->windowTitle(), QStringLiteral("Titelliste"));
        QCOMPARE(zeile("la_Caption")->geometry(), QRect(14, 14, 337, 13));
        QCOMPARE(zeile("la_Restzeit")->geometry(), QRect(14, 32, 337, 13));
        QCOMPARE(zeile("la_Verstrichen")->geometry(), QRect(14, 50, 337, 13));
        QCOMPARE(zaehlZeile(), QStringLiteral("Jahre lesen"));
        QCOMPARE(zeile("la_Restzeit")->text(), QStringLiteral("Vorbereitung ..."));
        QCOMPARE(zeile("la_Verstrichen")->text(), QStringLiteral("Vorbereitung ..."));
        // Closing the window is refused while the meter runs, and the window stays on screen.
        QVERIFY(!f->close());
        QVERIFY(f->isVisible());
        t.Beenden(false);
    }

    // The line reads steps / total = percent with two decimals, a comma as decimal mark and dots
    // for thousands. A total of 0 yields 0,00 % instead of dividing. Steps beyond the total are
    // not capped, so 12 of 1 gives 1.200,00 %.
    void countZeile_data()
    {
        QTest::addColumn<int>("gesamt");
        QTest::addColumn<int>("schritte");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 von 20") << 20 << 5 << "5 / 20 = 25,00 %";
        QTest::newRow("Gesamt 0") << 0 << 1 << "1 / 0 = 0,00 %";
        QTest::newRow("Drittel") << 3 << 1 << "1 / 3 = 33,33 %";
        QTest::newRow("fertig") << 4 << 4 << "4 / 4 = 100,00 %";
        QTest::newRow("Tausender") << 1 << 12 << "12 / 1 = 1.200,00 %";
    }
    void countZeile()
    {
        QFETCH(int, gesamt);
        QFETCH(int, schritte);
        TkelTacho t(nullptr, ui);
        t.StartWarten(gesamt, true);
        for (int i = 0; i < schritte; ++i)
            t.Schritt();
        QTEST(zaehlZeile(), "text");
        QCOMPARE(t.Position(), schritte);
        auto *balken = TkelTacho::Fortschrittsfenster()->findChild<QProgressBar *>();
        // The bar keeps a non-empty range even when the total is 0.
        QVERIFY(balken->minimum() < balken->maximum());
        t.Beenden(false);
    }

    void captionUndTitel()
    {
        TkelTacho t(nullptr, ui);
        t.StartEinfach(false);
        QCOMPARE(TkelTacho::Fortschrittsfenster()->windowTitle(), QStringLiteral("Bitte warten..."));
        t.setCaption(QStringLiteral("2019"));
        QCOMPARE(zaehlZeile(), QStringLiteral("2019"));
        // SchrittMitTitel both steps and retitles the window. StartEinfach has a maximum of 1, so
        // one step reads 100 %.
        t.SchrittMitTitel(QStringLiteral("D:/Fotos/2019/Verzeichnis.dat"));
        QCOMPARE(TkelTacho::Fortschrittsfenster()->windowTitle(), QStringLiteral("D:/Fotos/2019/Verzeichnis.dat"));
        QCOMPARE(zaehlZeile(), QStringLiteral("1 / 1 = 100,00 %"));
        // A restart resets the position to 0, takes the new maximum and puts back the default
        // title.
        t.NeustartWarten(8);
        QCOMPARE(TkelTacho::Fortschrittsfenster()->windowTitle(), QStringLiteral("Bitte warten..."));
        QCOMPARE(t.Position(), 0);
        QCOMPARE(t.Max(), 8);
        t.Beenden(false);
    }

    // The time lines follow the clock at most once a second.
    void zeitZeilen()
    {
        TkelTacho t(nullptr, ui);
        stellen(t);
        // After 1000 ms and 1 of 20 steps the estimate is 1 s per step times 19 left, giving
        // 00:00:19.
        t.StartWarten(20, true);
        uhr += 1000;
        t.Schritt();
        QCOMPARE(zeile("la_Restzeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:19 "));
        QCOMPARE(zeile("la_Verstrichen")->text(), QStringLiteral("verstrichene Zeit = 00:00:01 "));
        uhr += 1000;
        // At 2000 ms only 1000 ms have passed since the last update, which is not more than a
        // second, so both lines keep their old text.
        t.Schritt();
        QCOMPARE(zeile("la_Verstrichen")->text(), QStringLiteral("verstrichene Zeit = 00:00:01 "));
        uhr += 1;
        t.Schritt();
        // At 2001 ms, 3 steps took 2.001 s; the 17 left need 2.001 / 3 × 17 ≈ 11.3 s, shown as
        // 00:00:11.
        QCOMPARE(zeile("la_Restzeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:11 "));
        QCOMPARE(zeile("la_Verstrichen")->text(), QStringLiteral("verstrichene Zeit = 00:00:02 "));
        QCOMPARE(zaehlZeile(), QStringLiteral("3 / 20 = 15,00 %"));

        // A new phase estimates from its own start.
        uhr += 60'000;
        // After the restart, 1 of 4 steps in 3 s leaves 3 × 3 = 9 s. The elapsed line counts from
        // the phase start, 3 s, not from the first start.
        t.Neustart(QStringLiteral("Phase 2"), 4);
        uhr += 3000;
        t.Schritt();
        QCOMPARE(zeile("la_Restzeit")->text(), QStringLiteral("verbleibende Zeit = 00:00:09 "));
        QCOMPARE(zeile("la_Verstrichen")->text(), QStringLiteral("verstrichene Zeit = 00:00:03 "));
        t.Beenden(false);
        // Beenden(false) shows no message box.
        QCOMPARE(ui.boxes.size(), 0);
    }

    void abbruch()
    {
        TkelTacho t(nullptr, ui);
        t.StartWarten(10, true);
        QPushButton *knopf = abbruchKnopf();
        QVERIFY(knopf);

        // A "no" to the confirmation leaves the run going and the button usable; a "yes" sets the
        // flag and disables the button. Each click asks once, hence two boxes.
        ui.antworten.enqueue(false);
        QTest::mouseClick(knopf, Qt::LeftButton);
        QCOMPARE(ui.letzterText(), QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?"));
        QVERIFY(!t.Abgebrochen());
        QVERIFY(knopf->isEnabled());

        ui.antworten.enqueue(true);
        QTest::mouseClick(knopf, Qt::LeftButton);
        QVERIFY(t.Abgebrochen());
        QVERIFY(!knopf->isEnabled());
        QCOMPARE(ui.boxes.size(), 2);

        // Restarting re-enables the button but keeps the cancel flag, and so does Beenden; only a
        // fresh Start clears it.
        t.NeustartWarten(5);
        QVERIFY(knopf->isEnabled());
        QVERIFY(t.Abgebrochen());
        t.Beenden(false);
        QVERIFY(t.Abgebrochen());
        t.StartWarten(3, true);
        QVERIFY(!t.Abgebrochen());
        t.Beenden(false);
    }

    // A click that waits in the event queue is handled inside the next step.
    void abbruchWaehrendSchritt()
    {
        TkelTacho t(nullptr, ui);
        t.StartWarten(10, true);
        ui.antworten.enqueue(true);
        // The queued click waits in the event queue until Schritt processes pending events.
        QMetaObject::invokeMethod(abbruchKnopf(), &QPushButton::click, Qt::QueuedConnection);
        QVERIFY(!t.Abgebrochen());
        t.Schritt();
        QVERIFY(t.Abgebrochen());
        t.Beenden(false);
    }

    void schlussMeldung_data()
    {
        QTest::addColumn<qint64>("dauer");
        QTest::addColumn<bool>("abgebrochen");
        QTest::addColumn<QString>("text");
        // The message is the window title, then " nach hh:mm:ss", then "beendet." or
        // "abgebrochen."; 133000 ms gives 00:02:13. Hours wrap at 24, so 25 h 1 s shows 01:00:01.
        QTest::newRow("beendet") << qint64(133'000) << false << "Bitte warten... nach 00:02:13 beendet.";
        QTest::newRow("abgebrochen") << qint64(65'000) << true << "Bitte warten... nach 00:01:05 abgebrochen.";
        QTest::newRow("über einen Tag") << qint64(25 * 3600'000 + 1000) << false
                                        << "Bitte warten... nach 01:00:01 beendet.";
    }
    void schlussMeldung()
    {
        QFETCH(qint64, dauer);
        QFETCH(bool, abgebrochen);
        TkelTacho t(nullptr, ui);
        stellen(t);
        t.StartWarten(10, true);
        t.setAbgebrochen(abgebrochen);
        uhr += dauer;
        t.Beenden(true);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.first().art, TkelUiServices::Art::Information);
        QTEST(ui.letzterText(), "text");
        // With a window open the message comes without a beep.
        QCOMPARE(ui.beeps, 0);
    }

    void schlussMeldungOhneFenster()
    {
        TkelTacho t(nullptr, ui);
        stellen(t);
        // Ending a meter that never started still reports: one beep, an empty title before " nach"
        // and zero elapsed time.
        t.Beenden(true);
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(ui.letzterText(), QStringLiteral(" nach 00:00:00 beendet."));
    }

    // An inner start raises the level and reuses the outer window, keeping its title and cancel
    // button. Steps by either meter are ignored while the inner one runs; after it ends, the outer
    // meter counts again.
    void verschachtelt()
    {
        TkelTacho a(nullptr, ui);
        TkelTacho b(nullptr, ui);
        a.Start(QStringLiteral("A"), 10, true);
        QCOMPARE(TkelTacho::Ebene(), 0);
        QWidget *fenster = TkelTacho::Fortschrittsfenster();
        b.Start(QStringLiteral("B"), 5, false);
        QCOMPARE(TkelTacho::Ebene(), 1);
        QCOMPARE(TkelTacho::Fortschrittsfenster(), fenster);
        QCOMPARE(fenster->windowTitle(), QStringLiteral("A"));
        b.SchrittMitTitel(QStringLiteral("vom inneren"));
        a.Schritt();
        QCOMPARE(fenster->windowTitle(), QStringLiteral("A"));
        QCOMPARE(a.Position(), 0);
        QCOMPARE(b.Position(), 0);
        QVERIFY(abbruchKnopf());
        b.Beenden(false);
        QCOMPARE(TkelTacho::Ebene(), 0);
        QCOMPARE(TkelTacho::Fortschrittsfenster(), fenster);
        a.Schritt();
        QCOMPARE(zaehlZeile(), QStringLiteral("1 / 10 = 10,00 %"));
        a.Beenden(false);
        QCOMPARE(TkelTacho::Ebene(), -1);
        QVERIFY(!TkelTacho::Fortschrittsfenster());
    }

    // With doModal the shown main window is disabled, while the progress window and its button
    // stay enabled. Ending re-enables only what was enabled before, so schonGesperrt stays
    // disabled and the never-shown window is still enabled afterwards.
    void andereFensterGesperrt()
    {
        QWidget haupt;
        haupt.show();
        QWidget schonGesperrt;
        schonGesperrt.setEnabled(false);
        schonGesperrt.show();
        QWidget unsichtbar;

        TkelTacho t(&haupt, ui);
        t.StartWarten(3, true);
        QVERIFY(!haupt.isEnabled());
        QVERIFY(!schonGesperrt.isEnabled());
        QVERIFY(TkelTacho::Fortschrittsfenster()->isEnabled());
        QVERIFY(abbruchKnopf()->isEnabled());
        t.Schritt();
        t.Beenden(false);
        QVERIFY(haupt.isEnabled());
        QVERIFY(!schonGesperrt.isEnabled());
        QVERIFY(unsichtbar.isEnabled());

        // Without doModal nothing is disabled.
        t.setOptions(TkelTachoOption::doLabel);
        t.NeustartWarten(2);
        QVERIFY(haupt.isEnabled());
        t.Beenden(false);
    }

    void optionenNurWennInaktiv()
    {
        TkelTacho t(nullptr, ui);
        t.StartWarten(3, false);
        // While the meter runs, setOptions has no effect. Options still shows the standard set
        // without doCancel, because the start asked for no button.
        t.setOptions(TkelTachoOption::doCancel);
        QCOMPARE(
            t.Options(), TkelTachoOptions(TkelTacho::StandardOptions) & ~TkelTachoOptions(TkelTachoOption::doCancel));
        // A second start asking for the button keeps the running layout.
        t.StartWarten(3, true);
        QVERIFY(!abbruchKnopf());
        t.Beenden(false);
        t.setOptions(TkelTachoOption::doCancel);
        QCOMPARE(t.Options(), TkelTachoOptions(TkelTachoOption::doCancel));
    }

    void zerstoerenBeendet()
    {
        QWidget haupt;
        haupt.show();
        auto *t = new TkelTacho(&haupt, ui);
        t->StartWarten(3, true);
        QVERIFY(!haupt.isEnabled());
        // Deleting a running meter ends it: the level drops to -1 and the parent is enabled again.
        delete t;
        QCOMPARE(TkelTacho::Ebene(), -1);
        QVERIFY(haupt.isEnabled());
    }

    void stumm()
    {
        // The silent meter records calls instead of showing anything. A step before any start is
        // not counted, and abbrechenNach = 2 makes Abgebrochen true after the second step.
        // beiSchritt runs once per step, and Beenden(true) counts a message. A later start with
        // abbrechenNach = -1 clears the flag, and both start forms record the default title.
        TkelFortschrittStumm s;
        s.abbrechenNach = 2;
        s.Schritt();
        QCOMPARE(s.schritte, 0);
        s.StartWarten(5, true);
        QVERIFY(s.mitAbbruch);
        int positionen = 0;
        s.beiSchritt = [&positionen](int) { ++positionen; };
        for (int i = 0; i < 5 && !s.Abgebrochen(); ++i)
            s.SchrittMitTitel(QString::number(i));
        QCOMPARE(s.schrittTitel, (QStringList { "0", "1" }));
        QCOMPARE(positionen, 2);
        s.Beenden(true);
        QCOMPARE(s.meldungen, 1);
        QVERIFY(s.Abgebrochen());
        s.abbrechenNach = -1;
        s.StartEinfach(false);
        QVERIFY(!s.Abgebrochen());
        QCOMPARE(s.startTitel, (QStringList { "Bitte warten...", "Bitte warten..." }));
        s.Beenden(false);
        QCOMPARE(s.beendet, 2);
    }
};

KEL_TEST_MAIN(TachoTest)
#include "tacho_test.moc"
